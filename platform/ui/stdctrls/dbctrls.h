#pragma once
// Field-bound controls that show a field of the current record.

#include "platform/db/datasource.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/controls.h"

#include <memory>

// The picture held by a graphic field, in a sunken frame: at its natural size (centred unless
// Center is off, cut at the frame) or stretched over the whole frame. Bytes that are no
// picture show as no picture: a record that holds them is scrolled past without a word.
class TDBImage : public TCustomControl {
    RTL_CLASS(TDBImage, TCustomControl)
public:
    explicit TDBImage(TComponent* owner = nullptr);
    ~TDBImage() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString& name) { FDataLink->SetFieldName(name); }
    TField* Field() const { return FDataLink->Field(); }

    // The current record's picture; empty without a record, a field or a picture.
    TPicture* Picture() const { return FPicture.get(); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool on);
    bool Center() const { return FCenter; }
    void SetCenter(bool on);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);

    TRect BorderInsets() const override;

protected:
    void Paint() override;
    void PaintNonClient(TCanvas& canvas) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void LoadPicture();

    std::unique_ptr<TFieldDataLink> FDataLink;
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = true;
    TBorderStyle FBorderStyle = bsSingle;
};
