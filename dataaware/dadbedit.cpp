#include "dadbedit.h"

#include "dataaware/dacommon.h"

TdaDBPicture::TdaDBPicture(TComponent* owner) : FOwner(owner) {}

TDataSet* TdaDBPicture::BoundDataSet(QString& fieldName) const {
    if (!daIsKindOf(FOwner, QStringLiteral("TdaDBCustomEdit"))) return nullptr;
    TDataSource* source = daGetDataSource(FOwner);
    if (!source || !source->DataSet()) return nullptr;
    fieldName = daGetDataField(FOwner);
    return fieldName.isEmpty() ? nullptr : source->DataSet();
}

bool TdaDBPicture::Bound() const {
    QString field;
    return BoundDataSet(field) != nullptr;
}

QString TdaDBPicture::PictureMask() const {
    QString field;
    const TDataSet* ds = BoundDataSet(field);
    if (!ds) return FMask;
    QString mask;
    bool autoFill = false, useInGrid = false;
    daGetPictureMask(ds, field, true, mask, autoFill, useInGrid);
    return mask;
}

void TdaDBPicture::SetPictureMask(const QString& value) {
    QString field;
    TDataSet* ds = BoundDataSet(field);
    FMask = value;
    if (!ds) return;
    daSetPictureMask(ds, field, value, FAutoFill, false, true, false, false);
    daNotifyDesigner(FOwner);
}

bool TdaDBPicture::AutoFill() const {
    QString field;
    const TDataSet* ds = BoundDataSet(field);
    if (!ds) return FAutoFill;
    QString mask;
    bool autoFill = false, useInGrid = false;
    daGetPictureMask(ds, field, true, mask, autoFill, useInGrid);
    return mask.isEmpty() ? FAutoFill : autoFill;
}

void TdaDBPicture::SetAutoFill(bool value) {
    FAutoFill = value;
    QString field;
    TDataSet* ds = BoundDataSet(field);
    if (ds) daSetPictureMask(ds, field, QString(), value, false, false, true, false);
}

bool TdaDBPicture::AllowInvalidExit() const { return Bound() ? false : FAllowInvalidExit; }

void TdaDBPicture::SetAllowInvalidExit(bool value) {
    if (!Bound()) FAllowInvalidExit = value;
}

void TdaDBPicture::Assign(const TPersistent* Source) {
    if (const auto* other = dynamic_cast<const TdaDBPicture*>(Source)) {
        SetPictureMask(other->PictureMask());
        SetAutoFill(other->AutoFill());
        return;
    }
    TPersistent::Assign(Source);
}
