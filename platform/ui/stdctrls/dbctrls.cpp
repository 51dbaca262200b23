/*
 * Reloads the picture whenever the data link reports a data change: the current record's field
 * bytes are decoded into a bitmap and handed to the picture, whose change event repaints the
 * control. Bytes that fail to decode, or a missing field, data set or record, leave the picture
 * empty. Paint fills the client area and then draws the bitmap at its natural size, centred, or
 * stretched over the client area. SetDataSource and Notification work as a pair: the control asks
 * to hear when its source is freed, and then drops it from the link. The destructor unhooks both
 * callbacks and detaches the source before the members go.
 */
#include "dbctrls.h"
#include "platform/ui/graphics/canvas.h"

TDBImage::TDBImage(TComponent* owner)
    : TCustomControl(owner), FDataLink(std::make_unique<TFieldDataLink>()), FPicture(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    SetColor(clWindow);
    SetTabStop(true);
    FDataLink->OnDataChange = [this](TObject*) { LoadPicture(); };
    FPicture->OnChange = [this](TObject*) { Invalidate(); };
}

TDBImage::~TDBImage() {
    Destroying();
    // The callbacks are cleared before the source is detached, so nothing reaches LoadPicture or
    // Invalidate on a control that is being destroyed.
    FDataLink->OnDataChange = nullptr;
    FDataLink->SetDataSource(nullptr);
    FPicture->OnChange = nullptr;
}

void TDBImage::SetDataSource(TDataSource* source) {
    if (source == FDataLink->DataSource()) return;
    // The old source no longer needs to tell this control when it is freed.
    if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(source);
    if (source) source->FreeNotification(this);
}

void TDBImage::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // Going through SetDataSource also drops the notification, so the link never keeps a freed
    // source.
    if (operation == TOperation::opRemove && component == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBImage::LoadPicture() {
    TField* field = FDataLink->Field();
    const TDataSet* dataSet = FDataLink->DataSet();
    // No field, no data set or an empty data set all give empty bytes, and those clear the
    // picture.
    const QByteArray bytes = field && dataSet && !dataSet->IsEmpty() ? field->AsBytes() : QByteArray();
    if (bytes.isEmpty()) {
        FPicture->Clear();
        return;
    }
    // The bytes are decoded into a local bitmap before the picture is touched, so a decoding
    // failure only clears the picture.
    TBitmap bitmap;
    try {
        bitmap.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic&) {
        // Every scroll onto such a record would raise again: it simply has no picture.
        FPicture->Clear();
        return;
    }
    FPicture->SetBitmap(&bitmap);
}

void TDBImage::SetStretch(bool on) {
    if (on == FStretch) return;
    FStretch = on;
    Invalidate();
}

void TDBImage::SetCenter(bool on) {
    if (on == FCenter) return;
    FCenter = on;
    Invalidate();
}

void TDBImage::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    Realign();
    Invalidate();
}

// A two-pixel inset on each side leaves room for the sunken edge that PaintNonClient draws.
TRect TDBImage::BorderInsets() const { return FBorderStyle == bsSingle ? Rect(2, 2, 2, 2) : TRect{}; }

void TDBImage::PaintNonClient(TCanvas& canvas) {
    if (FBorderStyle != bsSingle) return;
    TRect r = Rect(0, 0, Width(), Height());
    canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
}

void TDBImage::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect c = ClientRect();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(c);
    TBitmap* bitmap = FPicture->Graphic();
    if (!bitmap) return;
    TRect dest = Bounds(0, 0, bitmap->Width(), bitmap->Height());
    if (FStretch) dest = c;
    else if (FCenter) dest = OffsetRect(dest, (c.Width() - bitmap->Width()) / 2, (c.Height() - bitmap->Height()) / 2);
    canvas.StretchDraw(dest, *bitmap);
}
