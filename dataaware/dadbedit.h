#pragma once
// The picture-mask settings every library edit owns. Bound (its owner an edit of the library
// showing a field) it reads and writes the dataset's PictureMasks line for that field; unbound
// it keeps its own values.

#include "platform/rtl/component.h"

#include <QString>

class TDataSet;

class TdaDBPicture : public TPersistent {
    RTL_CLASS(TdaDBPicture, TPersistent)
public:
    explicit TdaDBPicture(TComponent* owner);

    TComponent* Owner() const { return FOwner; }
    // The owner is a TdaDBCustomEdit with a data source, a dataset and a DataField.
    bool Bound() const;

    QString PictureMask() const;
    void SetPictureMask(const QString& value);
    bool AutoFill() const;
    void SetAutoFill(bool value);
    // Never for a bound picture: the dataset's masks are checked before every post.
    bool AllowInvalidExit() const;
    void SetAllowInvalidExit(bool value);

    // Copies PictureMask and AutoFill as read; AllowInvalidExit stays.
    void Assign(const TPersistent* Source) override;

private:
    TDataSet* BoundDataSet(QString& fieldName) const;

    QString FMask;
    bool FAutoFill = true;
    bool FAllowInvalidExit = false;
    TComponent* FOwner;
};
