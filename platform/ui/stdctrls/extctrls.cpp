/*
 * Implements the extended controls: a panel framed by bevels, a bevel line or box, a radio group,
 * a button with a picture, an image, an up-down spinner, a splitter, a canned animation and a
 * shape. Each owned helper object (item list, glyph, picture, pen, brush, timer) reports changes
 * through an OnChange or timer handler that rebuilds or repaints its control, and each destructor
 * detaches that handler before the helper is destroyed with the control. The radio group makes one
 * button per item. The up-down takes over its associate's WindowProc to read and write the
 * associate's text. The splitter resizes the sibling beside it as the mouse drags, and the
 * animation steps frames on a timer.
 */
#include "extctrls.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/window/forms.h"

#include <cmath>
#include <numbers>

namespace {

// Intervals of the up-down's repeat timer: the first tick comes after FirstRepeatDelay, and the
// tick handler then switches the timer to RepeatInterval for every later tick.
constexpr unsigned FirstRepeatDelay = 400, RepeatInterval = 100;

// The point of a mouse message: x from the low word of LParam and y from the high word, each read
// as signed.
TPoint MousePoint(const TMessage& m) { return Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam)); }

// Lowered puts the shadow colour at the top left and the highlight at the bottom right, and raised
// swaps them. Any other value gives the background colour on both sides, so the frame still takes
// its width but shows as a plain band.
void BevelColors(TBevelCut bevel, TColor background, TColor& topLeft, TColor& bottomRight) {
    switch (bevel) {
    case bvLowered: topLeft = clBtnShadow; bottomRight = clBtnHighlight; break;
    case bvRaised: topLeft = clBtnHighlight; bottomRight = clBtnShadow; break;
    default: topLeft = bottomRight = background; break;
    }
}

// Leaves the canvas brush solid and in this colour for whatever is drawn next.
void FillSolid(TCanvas& c, const TRect& r, TColor color) {
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(color);
    c.FillRect(r);
}

}  // namespace

// ================================================================ TPanel

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    FControlStyle |= csAcceptsControls | csOpaque;
    SetBounds(0, 0, 185, 41);
}

// The bevel and border widths decide the client rectangle the children align in
// (AdjustClientRect), so children are aligned again as well as repainted.
void TPanel::Changed() {
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    if (bevel == FBevelInner) return;
    FBevelInner = bevel;
    Changed();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    if (bevel == FBevelOuter) return;
    FBevelOuter = bevel;
    Changed();
}

void TPanel::SetBevelWidth(int width) {
    // A bevel is at least one pixel wide. The border may be zero.
    width = std::max(1, width);
    if (width == FBevelWidth) return;
    FBevelWidth = width;
    Changed();
}

void TPanel::SetBorderWidth(int width) {
    width = std::max(0, width);
    if (width == FBorderWidth) return;
    FBorderWidth = width;
    Changed();
}

// Alignment only moves the caption, so a repaint is enough and no realign is needed.
void TPanel::SetAlignment(TTextAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

// Takes the border and each bevel in use off every side. Example: border 2 and both bevels of
// width 1 give an inset of 4, so a 185 by 41 client becomes 177 by 33.
void TPanel::AdjustClientRect(TRect& rect) const {
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    rect = InflateRect(rect, -inset, -inset);
}

// The frames are drawn from the outside in: outer bevel, the border as a band of the background
// colour, inner bevel. These are the same widths AdjustClientRect adds up. The fill and the
// caption then take the rectangle left after them.
void TPanel::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    TColor topLeft, bottomRight;
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, Color(), topLeft, bottomRight);
        c.Frame3D(r, topLeft, bottomRight, FBevelWidth);
    }
    c.Frame3D(r, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, Color(), topLeft, bottomRight);
        c.Frame3D(r, topLeft, bottomRight, FBevelWidth);
    }
    FillSolid(c, r, Color());
    // The caption sits on one line centred vertically. Left is the default, so only centre and
    // right need a flag.
    unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    if (FAlignment == TTextAlignment::taCenter) flags |= DT_CENTER;
    else if (FAlignment == TTextAlignment::taRightJustify) flags |= DT_RIGHT;
    DrawControlText(c, Caption(), r, flags, Enabled());
}

// ================================================================ TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle |= csReplicatable;
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape shape) {
    if (shape == FShape) return;
    FShape = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

// The box draws one frame, light on one side and dark on the other. The frame shape draws two
// one-pixel frames offset by a pixel, the second colour below right and the first colour above
// left. This gives an etched outline. Each line shape draws two one-pixel lines side by side along
// its edge, with the first colour on the outer side for top and left and on the inner side for
// bottom and right. The spacer draws nothing.
void TBevel::Paint() {
    TCanvas& c = *Canvas();
    const int w = Width(), h = Height();
    // A lowered bevel has its dark line first (top or left), a raised one its light line.
    const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r;
    switch (FShape) {
    case bsBox:
        r = Rect(0, 0, w, h);
        c.Frame3D(r, first, second, 1);
        break;
    case bsFrame:
        r = Rect(1, 1, w, h);
        c.Frame3D(r, second, second, 1);
        r = Rect(0, 0, w - 1, h - 1);
        c.Frame3D(r, first, first, 1);
        break;
    case bsTopLine:
        FillSolid(c, Rect(0, 0, w, 1), first);
        FillSolid(c, Rect(0, 1, w, 2), second);
        break;
    case bsBottomLine:
        FillSolid(c, Rect(0, h - 2, w, h - 1), first);
        FillSolid(c, Rect(0, h - 1, w, h), second);
        break;
    case bsLeftLine:
        FillSolid(c, Rect(0, 0, 1, h), first);
        FillSolid(c, Rect(1, 0, 2, h), second);
        break;
    case bsRightLine:
        FillSolid(c, Rect(w - 2, 0, w - 1, h), first);
        FillSolid(c, Rect(w - 1, 0, w, h), second);
        break;
    case bsSpacer:
        break;
    }
}

// ================================================================ TRadioGroup

class TGroupButton : public TRadioButton {
    RTL_CLASS(TGroupButton, TRadioButton)
public:
    // Each button is owned by and placed in the group. After the radio button's own click it
    // reports back, so the group learns which button was chosen.
    explicit TGroupButton(TRadioGroup* group) : TRadioButton(group), FGroup(group) { SetParent(group); }
    void Click() override {
        TRadioButton::Click();
        FGroup->ButtonClick(this);
    }

private:
    TRadioGroup* FGroup;
};

// Any change to the item list rebuilds the buttons.
TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner), FItems(std::make_unique<TStringList>()) {
    FItems->OnChange = [this](TObject*) { UpdateButtons(); };
}

// Detaching here means that any change notice the item list sends while it is destroyed after this
// body calls nothing on the group.
TRadioGroup::~TRadioGroup() { FItems->OnChange = nullptr; }

TRadioButton* TRadioGroup::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FButtons[static_cast<size_t>(index)];
}

// Clamped to -1 (none checked) through the last button. Example: with three buttons, 7 becomes 2.
// With no buttons, every value becomes -1. The old button is unchecked before the new one is
// checked.
void TRadioGroup::SetItemIndex(int index) {
    index = std::clamp(index, -1, ButtonCount() - 1);
    if (index == FItemIndex) return;
    if (FItemIndex >= 0) FButtons[static_cast<size_t>(FItemIndex)]->SetChecked(false);
    FItemIndex = index;
    // Checking the button reports back through ButtonClick, which fires OnClick.
    if (index >= 0) FButtons[static_cast<size_t>(index)]->SetChecked(true);
}

// Between 1 and 16 columns.
void TRadioGroup::SetColumns(int columns) {
    columns = std::clamp(columns, 1, 16);
    if (columns == FColumns) return;
    FColumns = columns;
    ArrangeButtons();
    Invalidate();
}

// While UpdateButtons sets the check marks, their reports are ignored, so rebuilding neither moves
// ItemIndex nor fires OnClick. Otherwise the index is the button's place in the list.
void TRadioGroup::ButtonClick(TGroupButton* button) {
    if (FUpdating) return;
    FItemIndex = static_cast<int>(std::find(FButtons.begin(), FButtons.end(), button) - FButtons.begin());
    Click();
}

// Surplus buttons are freed from the end, and missing ones are created with the group's enabled
// state. ItemIndex keeps its value unless it now lies past the last item. Example: index 4 with
// the items cut to three becomes 2, and an empty list gives -1. Captions and check marks are set
// again for every button.
void TRadioGroup::UpdateButtons() {
    FUpdating = true;
    const size_t count = static_cast<size_t>(FItems->Count());
    while (FButtons.size() > count) {
        FreeAndNil(FButtons.back());
        FButtons.pop_back();
    }
    while (FButtons.size() < count) {
        FButtons.push_back(new TGroupButton(this));
        FButtons.back()->SetEnabled(Enabled());
    }
    FItemIndex = std::min(FItemIndex, static_cast<int>(count) - 1);
    for (size_t i = 0; i < count; ++i) {
        FButtons[i]->SetCaption(FItems->Strings(static_cast<int>(i)));
        FButtons[i]->SetChecked(static_cast<int>(i) == FItemIndex);
    }
    FUpdating = false;
    ArrangeButtons();
}

// Fills columns top to bottom and then left to right. Example: 5 buttons in 2 columns on a 200 by
// 105 group with a 15-pixel caption give 3 per column, each 95 wide and 28 high. Buttons 0 to 2
// sit at x 8 and buttons 3 and 4 at x 103. The 85 pixels of height leave 1 over, and half of that
// (0 here) is added to the top of 16.
void TRadioGroup::ArrangeButtons() {
    if (FButtons.empty()) return;
    const int count = ButtonCount();
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int buttonWidth = (Width() - 10) / FColumns;
    const int captionHeight = CaptionHeight();
    const int space = Height() - captionHeight - 5;
    const int buttonHeight = space / perColumn;
    const int top = captionHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        FButtons[static_cast<size_t>(i)]->SetBounds((i / perColumn) * buttonWidth + 8,
                                                    (i % perColumn) * buttonHeight + top, buttonWidth, buttonHeight);
}

void TRadioGroup::Resize() {
    TGroupBox::Resize();
    ArrangeButtons();
}

// A change of enabled state reaches every button and then the base class. A new font is handled by
// the base class first, because ArrangeButtons measures the caption height.
void TRadioGroup::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_ENABLEDCHANGED:
        for (TGroupButton* b : FButtons) b->SetEnabled(Enabled());
        break;
    case CM_FONTCHANGED:
        TGroupBox::Dispatch(m);
        ArrangeButtons();
        return;
    default:
        break;
    }
    TGroupBox::Dispatch(m);
}

// ================================================================ TBitBtn

namespace {

// The caption and modal result a kind brings. An "&" marks the caption's accelerator letter.
struct TKindDefaults {
    const char* Caption;
    int ModalResult;
};

// bkCustom, and any value not listed, gives an empty caption and mrNone, but SetKind never applies
// these to bkCustom.
TKindDefaults KindDefaults(TBitBtnKind kind) {
    switch (kind) {
    case bkOK: return {"OK", mrOk};
    case bkCancel: return {"Cancel", mrCancel};
    case bkHelp: return {"&Help", mrNone};
    case bkYes: return {"&Yes", mrYes};
    case bkNo: return {"&No", mrNo};
    case bkClose: return {"&Close", mrNone};
    case bkAbort: return {"Abort", mrAbort};
    case bkRetry: return {"&Retry", mrRetry};
    case bkIgnore: return {"&Ignore", mrIgnore};
    case bkAll: return {"&All", mrAll};
    case bkCustom: break;
    }
    return {"", mrNone};
}

}  // namespace

// Any change to the glyph bitmap recounts its cells and repaints.
TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), FGlyph(std::make_unique<TBitmap>()) {
    FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
}

TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

// Takes the number of cells from a strip whose width is a whole multiple of its height, up to 4.
// Example: 64 by 16 gives 4 and 48 by 16 gives 3. For 40 by 16 the count set before stays. The
// height check also keeps the division off zero.
void TBitBtn::GlyphChanged() {
    const int w = FGlyph->Width(), h = FGlyph->Height();
    if (h > 0 && w % h == 0 && w / h <= 4) FNumGlyphs = w / h;
    Invalidate();
}

// One to four cells.
void TBitBtn::SetNumGlyphs(int count) {
    count = std::clamp(count, 1, 4);
    if (count == FNumGlyphs) return;
    FNumGlyphs = count;
    Invalidate();
}

// Choosing a kind other than bkCustom overwrites Default (on for OK and Yes), Cancel (on for
// Cancel and No), the caption and the modal result. bkCustom keeps all four as they are.
void TBitBtn::SetKind(TBitBtnKind kind) {
    if (kind == FKind) return;
    FKind = kind;
    if (kind != bkCustom) {
        const TKindDefaults d = KindDefaults(kind);
        SetDefault(kind == bkOK || kind == bkYes);
        SetCancel(kind == bkCancel || kind == bkNo);
        SetCaption(QString::fromUtf8(d.Caption));
        SetModalResult(d.ModalResult);
    }
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout layout) {
    if (layout == FLayout) return;
    FLayout = layout;
    Invalidate();
}

void TBitBtn::SetSpacing(int spacing) {
    if (spacing == FSpacing) return;
    FSpacing = spacing;
    Invalidate();
}

void TBitBtn::SetMargin(int margin) {
    if (margin == FMargin) return;
    FMargin = margin;
    Invalidate();
}

void TBitBtn::Click() {
    TButton::Click();
    // After the inherited click, whose modal result would undo the close of a modal form.
    if (FKind == bkClose)
        if (TCustomForm* form = ParentForm()) form->Close();
}

// The glyph is a strip of FNumGlyphs equal cells, and index picks one by its left edge. The normal
// cell is drawn keyed on the glyph's transparent colour.
void TBitBtn::DrawGlyph(TCanvas& canvas, int x, int y, int index, bool embossed) {
    const int w = FGlyph->Width() / FNumGlyphs, h = FGlyph->Height();
    const QImage part = FGlyph->Image().copy(index * w, 0, w, h);
    // Colours are compared as RGB alone, with the alpha byte masked off, just as the pixels are at
    // the loop below.
    const QRgb key = ColorToQColor(FGlyph->TransparentColor()).rgb() & 0xFFFFFF;
    TBitmap bitmap;
    if (!embossed) {
        bitmap.LoadFromImage(part);
        bitmap.SetTransparentColor(FGlyph->TransparentColor());
        bitmap.SetTransparent(true);
        canvas.Draw(x, y, bitmap);
        return;
    }
    // The picture's dark parts (neither transparent nor white), light below right, grey above.
    constexpr TColor blank = clFuchsia;
    const auto shape = [&](TColor ink) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                const QRgb p = part.pixel(px, py) & 0xFFFFFF;
                image.setPixel(px, py, ColorToQColor(p != key && p != 0xFFFFFF ? ink : blank).rgb());
            }
        bitmap.LoadFromImage(image);
        bitmap.SetTransparentColor(blank);
        bitmap.SetTransparent(true);
    };
    // The highlight copy goes one pixel down and right first, and the shadow copy is drawn over
    // it, so only a light edge shows below right.
    shape(clBtnHighlight);
    canvas.Draw(x + 1, y + 1, bitmap);
    shape(clBtnShadow);
    canvas.Draw(x, y, bitmap);
}

// Pressed content moves one pixel down and right. Along the layout axis, a margin or spacing of -1
// is worked out from the room left. With both at -1 they share it equally: room 75, glyph 16 and
// text 30 give 9 each, so the glyph starts at 9 and the text at 34. With only the margin at -1,
// the block is centred. With only the spacing at -1, spacing takes half of what the margin leaves.
// The other axis is always centred.
void TBitBtn::PaintContent(TCanvas& canvas, const TRect& face, bool pushed) {
    const TRect area = pushed ? OffsetRect(face, 1, 1) : face;
    const bool hasGlyph = !FGlyph->Empty();
    const int gw = hasGlyph ? FGlyph->Width() / FNumGlyphs : 0, gh = hasGlyph ? FGlyph->Height() : 0;
    TRect extent = Rect(0, 0, 0, 0);
    // Measures the caption without drawing it. An empty caption keeps a 0 by 0 extent, and with it
    // no text is drawn.
    if (!Caption().isEmpty()) canvas.DrawText(Caption(), extent, DT_SINGLELINE | DT_CALCRECT);
    const int tw = extent.Width(), th = extent.Height();

    const bool sideways = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int room = sideways ? area.Width() : area.Height();
    const int glyphLength = sideways ? gw : gh, textLength = sideways ? tw : th;
    // Spacing only separates two things, so it is zero when the glyph or the text is missing.
    int spacing = (gw == 0 || tw == 0) ? 0 : FSpacing;
    int margin = FMargin;
    if (margin == -1 && spacing == -1) {
        margin = spacing = (room - glyphLength - textLength) / 3;
    } else if (margin == -1) {
        margin = (room - glyphLength - spacing - textLength + 1) / 2;
    } else if (spacing == -1) {
        spacing = (room - margin - glyphLength - textLength) / 2;
    }
    const bool glyphFirst = FLayout == blGlyphLeft || FLayout == blGlyphTop;
    // With the glyph last, it sits a margin from the far end and the text ends a spacing before
    // it.
    const int glyphAt = glyphFirst ? margin : room - margin - glyphLength;
    const int textAt = glyphFirst ? margin + glyphLength + spacing : glyphAt - spacing - textLength;
    TPoint glyph, text;
    if (sideways) {
        glyph = Point(area.Left + glyphAt, area.Top + (area.Height() - gh) / 2);
        text = Point(area.Left + textAt, area.Top + (area.Height() - th) / 2);
    } else {
        glyph = Point(area.Left + (area.Width() - gw) / 2, area.Top + glyphAt);
        text = Point(area.Left + (area.Width() - tw) / 2, area.Top + textAt);
    }
    // The disabled cell is used when there are at least two cells, and the pushed cell when there
    // are at least three. A single-cell glyph on a disabled button is drawn embossed instead.
    if (hasGlyph) {
        int index = 0;
        if (!Enabled() && FNumGlyphs > 1) index = 1;
        else if (pushed && FNumGlyphs > 2) index = 2;
        DrawGlyph(canvas, glyph.X, glyph.Y, index, !Enabled() && FNumGlyphs == 1);
    }
    if (tw > 0)
        DrawControlText(canvas, Caption(), Bounds(text.X, text.Y, tw, th), DT_SINGLELINE | DT_NOCLIP, Enabled());
}

// ================================================================ TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
    // Any change to the picture applies the transparency setting, resizes under AutoSize and
    // repaints.
    FControlStyle |= csReplicatable;
    SetBounds(0, 0, 105, 105);
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() { FPicture->OnChange = nullptr; }

// A change notice that arrives while the transparency is being applied is ignored, so applying it
// cannot recurse. AutoSize follows the picture only when it has a positive width and height.
void TImage::PictureChanged() {
    if (FChanging) return;
    FChanging = true;
    if (TBitmap* bitmap = FPicture->Graphic()) bitmap->SetTransparent(FTransparent);
    FChanging = false;
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

void TImage::SetStretch(bool on) {
    if (on == FStretch) return;
    FStretch = on;
    Invalidate();
}

void TImage::SetCenter(bool on) {
    if (on == FCenter) return;
    FCenter = on;
    Invalidate();
}

void TImage::SetTransparent(bool on) {
    if (on == FTransparent) return;
    FTransparent = on;
    PictureChanged();
}

// Switching AutoSize on resizes at once. Switching it off leaves the size as it is.
void TImage::SetAutoSize(bool on) {
    if (on == FAutoSize) return;
    FAutoSize = on;
    if (on) PictureChanged();
}

// Stretch fills the client area and wins over Center. Otherwise the picture keeps its own size, at
// the top left or centred. A picture larger than the control gets negative offsets: 145 pixels in
// a 105-pixel control start at -20.
void TImage::Paint() {
    TBitmap* bitmap = FPicture->Graphic();
    if (!bitmap) return;
    TRect dest = Bounds(0, 0, bitmap->Width(), bitmap->Height());
    if (FStretch) dest = ClientRect();
    else if (FCenter) dest = OffsetRect(dest, (Width() - bitmap->Width()) / 2, (Height() - bitmap->Height()) / 2);
    Canvas()->StretchDraw(dest, *bitmap);
}

// ================================================================ TUpDown

TUpDown::TUpDown(TComponent* owner) : TCustomControl(owner), FRepeat(std::make_unique<TTimer>()) {
    // The control sends no click events of its own. Its repeat timer steps only while the pointer
    // is still over the pressed button.
    FControlStyle &= ~(csDoubleClicks | csClickEvents);
    SetBounds(0, 0, 16, 24);
    FRepeat->SetEnabled(false);
    FRepeat->SetOnTimer([this](TObject*) {
        FRepeat->SetInterval(RepeatInterval);
        if (FTrackingOver) Step(FTrackButton);
    });
}

// Gives the associate its own WindowProc back.
TUpDown::~TUpDown() { Unhook(); }

// Raising Min past Max raises Max with it, and the position is clamped again. Example: 0 to 10 at
// 5 with SetMin(20) gives 20 to 20 at 20, and the associate shows 20.
void TUpDown::SetMin(int v) {
    if (v == FMin) return;
    FMin = v;
    FMax = std::max(FMax, v);
    SetPosition(FPosition);
}

void TUpDown::SetMax(int v) {
    if (v == FMax) return;
    FMax = v;
    FMin = std::min(FMin, v);
    SetPosition(FPosition);
}

// Clamped into the range. Only a real change rewrites the associate's text, and neither OnChanging
// nor OnClick fires here.
void TUpDown::SetPosition(int v) {
    v = std::clamp(v, FMin, FMax);
    if (v == FPosition) return;
    FPosition = v;
    UpdateAssociate();
}

void TUpDown::SetThousands(bool on) {
    if (on == FThousands) return;
    FThousands = on;
    UpdateAssociate();
}

void TUpDown::SetOrientation(TUDOrientation orientation) {
    if (orientation == FOrientation) return;
    FOrientation = orientation;
    Invalidate();
}

// The old associate's WindowProc is restored before FAssociate changes, because Unhook reads it.
// The free notification clears the pointer when the associate goes. The new one's WindowProc is
// saved and replaced so that its messages pass through AssociateProc first.
void TUpDown::SetAssociate(TWinControl* control) {
    if (control == FAssociate) return;
    if (control == this) throw EInvalidOperation(QStringLiteral("An up-down control cannot be its own associate"));
    Unhook();
    if (FAssociate) RemoveFreeNotification(FAssociate);
    FAssociate = control;
    if (!control) return;
    FreeNotification(control);
    FAssociateProc = control->WindowProc;
    control->WindowProc = [this](TMessage& m) { AssociateProc(m); };
    // When both share a parent, the spinner takes its own width from the associate and sits flush
    // on the chosen side at the same height. Example: an edit at 10 that is 121 wide, with a
    // 16-wide spinner on the right, becomes 105 wide, and the spinner sits at 115.
    if (control->Parent() && control->Parent() == Parent()) {
        const int w = Width();
        const TRect r = control->BoundsRect();
        if (FAlignButton == udRight) {
            control->SetBounds(r.Left, r.Top, r.Width() - w, r.Height());
            SetBounds(r.Right - w, r.Top, w, r.Height());
        } else {
            control->SetBounds(r.Left + w, r.Top, r.Width() - w, r.Height());
            SetBounds(r.Left, r.Top, w, r.Height());
        }
    }
    UpdateAssociate();
}

void TUpDown::Unhook() {
    if (FAssociate && FAssociateProc) FAssociate->WindowProc = FAssociateProc;
    FAssociateProc = nullptr;
}

// A destroyed associate is only forgotten. Its WindowProc is not touched.
void TUpDown::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FAssociate) {
        FAssociate = nullptr;
        FAssociateProc = nullptr;
    }
}

// With ArrowKeys, Up and Down step the spinner and never reach the associate. Every other message
// goes to the saved handler. Answering WM_GETDLGCODE with DLGC_WANTARROWS keeps the arrow keys in
// the associate, where they are not taken for moving between controls.
void TUpDown::AssociateProc(TMessage& m) {
    if (FArrowKeys && m.Msg == WM_KEYDOWN && (m.WParam == VK_UP || m.WParam == VK_DOWN)) {
        Step(m.WParam == VK_UP ? btNext : btPrev);
        return;
    }
    const auto original = FAssociateProc;  // the message may unhook us
    original(m);
    if (FArrowKeys && m.Msg == WM_GETDLGCODE) m.Result |= DLGC_WANTARROWS;
}

// Separators are inserted every three digits from the right of the absolute value. Example:
// "1234567" gets one at 4 and then at 1, giving "1,234,567" with a comma separator. The sign goes
// in front afterwards. The absolute value is taken as long long so that the most negative int
// still has one.
void TUpDown::UpdateAssociate() {
    if (!FAssociate) return;
    QString digits = QString::number(std::abs(static_cast<long long>(FPosition)));
    if (FThousands)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, FormatSettings().ThousandSeparator);
    FAssociate->SetText(FPosition < 0 ? u'-' + digits : digits);
}

// Separators and surrounding blanks are dropped before parsing. Unparsable text leaves the
// position as it was, and a number outside the range is clamped. The text is not rewritten here.
void TUpDown::ReadAssociate() {
    if (!FAssociate) return;
    QString text = FAssociate->Text().trimmed();
    text.remove(FormatSettings().ThousandSeparator);
    int value = 0;
    if (TryStrToInt(text, value)) FPosition = std::clamp(value, FMin, FMax);
}

// OnChanging vetoes the step by clearing allow.
bool TUpDown::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType button) {
    if (OnClick) OnClick(this, button);
}

// A step past either end goes to the other end with Wrap, or stops at the end without it. Example:
// 0 to 10 at 9 with Increment 3 gives 0 or 10. At 10 without Wrap the position stays, yet the text
// is rewritten and OnClick still fires.
void TUpDown::Step(TUDBtnType button) {
    // What was typed into the associate counts as the position to step from.
    ReadAssociate();
    if (!CanChange()) return;
    int next = FPosition + (button == btNext ? FIncrement : -FIncrement);
    if (next > FMax) next = FWrap ? FMin : FMax;
    if (next < FMin) next = FWrap ? FMax : FMin;
    FPosition = next;
    UpdateAssociate();
    Click(button);
}

// Vertical: the upper half steps up. Horizontal: the right half steps up. An odd size splits as
// ButtonRect does: at height 25, rows 0 to 11 are up.
TUDBtnType TUpDown::ButtonAt(int x, int y) const {
    if (FOrientation == udVertical) return y < Height() / 2 ? btNext : btPrev;
    return x >= Width() / 2 ? btNext : btPrev;
}

TRect TUpDown::ButtonRect(TUDBtnType button) const {
    const int w = Width(), h = Height();
    if (FOrientation == udVertical) return button == btNext ? Rect(0, 0, w, h / 2) : Rect(0, h / 2, w, h);
    return button == btNext ? Rect(w / 2, 0, w, h) : Rect(0, 0, w / 2, h);
}

// A press steps once at once and starts the repeat timer. Moving off the pressed button shows it
// raised and pauses repeating until the pointer comes back. Release or cancel ends tracking. Every
// message then goes on to the base handler.
void TUpDown::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN: {
        const TPoint p = MousePoint(m);
        FTracking = true;
        FTrackButton = ButtonAt(p.X, p.Y);
        FTrackingOver = true;
        Invalidate();
        Step(FTrackButton);
        FRepeat->SetInterval(FirstRepeatDelay);
        FRepeat->SetEnabled(true);
        break;
    }
    case WM_MOUSEMOVE:
        if (FTracking) {
            const TPoint p = MousePoint(m);
            const bool over = PtInRect(ButtonRect(FTrackButton), p);
            if (over != FTrackingOver) {
                FTrackingOver = over;
                Invalidate();
            }
        }
        break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        FTracking = FTrackingOver = false;
        FRepeat->SetEnabled(false);
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::DefaultHandler(m);
}

void TUpDown::Paint() {
    TCanvas& c = *Canvas();
    const bool vertical = FOrientation == udVertical;
    const unsigned inactive = Enabled() ? 0u : DFCS_INACTIVE;
    for (TUDBtnType button : {btNext, btPrev}) {
        const unsigned arrow = vertical ? (button == btNext ? DFCS_SCROLLUP : DFCS_SCROLLDOWN)
                                        : (button == btNext ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT);
        // A button is drawn pressed only while it is tracked and the pointer is over it.
        const bool pushed = FTracking && FTrackingOver && FTrackButton == button;
        c.DrawFrameControl(ButtonRect(button), DFC_SCROLL, arrow | inactive | (pushed ? DFCS_PUSHED : 0u));
    }
}

// ================================================================ TSplitter

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    // Starts 3 pixels wide, aligned left, with the cursor for a left or right splitter.
    FControlStyle &= ~csClickEvents;
    SetBounds(0, 0, 3, 100);
    SetAlign(TAlign::alLeft);
    SetCursor(crHSplit);
}

void TSplitter::UpdateCursor() {
    // Only the splitter's own cursors follow the side it lies on.
    if (Cursor() == crHSplit || Cursor() == crVSplit) SetCursor(Horizontal() ? crHSplit : crVSplit);
}

void TSplitter::Resize() {
    TGraphicControl::Resize();
    UpdateCursor();
}

// The cursor is brought up to date on entry, before the base class handles it.
void TSplitter::Dispatch(TMessage& m) {
    if (m.Msg == CM_MOUSEENTER) UpdateCursor();
    TGraphicControl::Dispatch(m);
}

// Probes one pixel beyond the splitter's edge on its aligned side (left of it for alLeft, just
// past its right edge for alRight) and returns the first visible sibling containing that point. A
// collapsed sibling is widened by one pixel toward the splitter so that its edge still contains
// the probe point.
TControl* TSplitter::FindControl() const {
    const TWinControl* parent = Parent();
    if (!parent) return nullptr;
    TPoint p;
    switch (Align()) {
    case TAlign::alLeft: p = Point(Left() - 1, Top()); break;
    case TAlign::alRight: p = Point(Left() + Width(), Top()); break;
    case TAlign::alTop: p = Point(Left(), Top() - 1); break;
    case TAlign::alBottom: p = Point(Left(), Top() + Height()); break;
    default: return nullptr;
    }
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible()) continue;
        TRect r = c->BoundsRect();
        // A control squeezed to nothing can still be pulled open.
        if (r.Width() == 0) {
            if (Align() == TAlign::alLeft) --r.Left;
            else ++r.Right;
        }
        if (r.Height() == 0) {
            if (Align() == TAlign::alTop) --r.Top;
            else ++r.Bottom;
        }
        if (PtInRect(r, p)) return c;
    }
    return nullptr;
}

// Records the control, the press point in parent coordinates and the control's starting size, so
// later moves need only the distance travelled.
void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    FControl = FindControl();
    if (!FControl) return;
    TWinControl* parent = Parent();
    FDownPos = Point(Left() + x, Top() + y);
    FMoved = false;
    const bool horizontal = Horizontal();
    FStartSize = horizontal ? FControl->Width() : FControl->Height();
    // What the controls on the same two edges leave free, less MinSize for the rest.
    TRect client = parent->ClientRect();
    parent->AdjustClientRect(client);
    FMaxSize = (horizontal ? client.Width() : client.Height()) - FMinSize;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        const TAlign a = c->Align();
        if (horizontal && (a == TAlign::alLeft || a == TAlign::alRight)) FMaxSize -= c->Width();
        if (!horizontal && (a == TAlign::alTop || a == TAlign::alBottom)) FMaxSize -= c->Height();
    }
    // The loop also took off the resized control's size when it is aligned to one of those edges,
    // and adding the start size back gives it that room. Example: a 400-wide client, MinSize 30,
    // and left-aligned widths 100 (the control) and 3 (the splitter) with a right-aligned 80 give
    // 287.
    FMaxSize += FStartSize;
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FControl) return;
    const TPoint p = Point(Left() + x, Top() + y);
    int delta = 0;
    switch (Align()) {
    // The delta is positive when the drag moves away from the control, so the control grows:
    // rightward for alLeft, leftward for alRight.
    case TAlign::alLeft: delta = p.X - FDownPos.X; break;
    case TAlign::alRight: delta = FDownPos.X - p.X; break;
    case TAlign::alTop: delta = p.Y - FDownPos.Y; break;
    case TAlign::alBottom: delta = FDownPos.Y - p.Y; break;
    default: return;
    }
    // The upper bound is never below MinSize, so a parent too small to give room still keeps the
    // control at MinSize.
    const int size = std::clamp(FStartSize + delta, FMinSize, std::max(FMinSize, FMaxSize));
    const bool horizontal = Horizontal();
    if (size == (horizontal ? FControl->Width() : FControl->Height())) return;
    if (horizontal) FControl->SetWidth(size);
    else FControl->SetHeight(size);
    FMoved = true;
}

// Ends the drag. OnMoved fires only if some move changed the size.
void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft || !FControl) return;
    FControl = nullptr;
    if (FMoved && OnMoved) OnMoved(this);
}

void TSplitter::Paint() { FillSolid(*Canvas(), ClientRect(), Color()); }

// ================================================================ TAnimate

TAnimate::TAnimate(TComponent* owner) : TCustomControl(owner), FTimer(std::make_unique<TTimer>()) {
    // Starts with the timer stopped. The timer only advances frames.
    SetBounds(0, 0, 100, 80);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FrameInterval);
    FTimer->SetOnTimer([this](TObject*) { NextFrame(); });
}

TAnimate::~TAnimate() = default;

// Any playback stops. Frames count from 1, or 0 when there is no animation, and the range becomes
// the whole animation. A real animation also sizes the control to one frame.
void TAnimate::SetCommonAVI(TCommonAVI avi) {
    if (avi == FCommonAVI) return;
    Stop();
    FCommonAVI = avi;
    const int first = avi == aviNone ? 0 : 1;
    FFrame = FStartFrame = first;
    FStopFrame = FrameCount();
    if (avi != aviNone) SetBounds(Left(), Top(), FrameWidth, FrameHeight);
    Invalidate();
}

void TAnimate::CheckFrame(int frame) const {
    if (frame < 1 || frame > FrameCount())
        throw EInvalidArgument(QStringLiteral("Frame %1 is out of range").arg(frame));
}

void TAnimate::SetStartFrame(int frame) {
    CheckFrame(frame);
    FStartFrame = frame;
}

void TAnimate::SetStopFrame(int frame) {
    CheckFrame(frame);
    FStopFrame = frame;
}

// Starting plays the stored range and repetition count.
void TAnimate::SetActive(bool on) {
    if (on == FActive) return;
    if (on) Play(FStartFrame, FStopFrame, FRepetitions);
    else Stop();
}

// Both frames must be in range, and the stop frame is never before the start. A count of 0 or
// below repeats for ever, because NextFrame only stops when it is positive. OnStart fires only
// when playback was not already running.
void TAnimate::Play(int fromFrame, int toFrame, int count) {
    if (FCommonAVI == aviNone) throw EInvalidOperation(QStringLiteral("No animation to play"));
    CheckFrame(fromFrame);
    CheckFrame(toFrame);
    FStartFrame = fromFrame;
    FStopFrame = std::max(fromFrame, toFrame);
    FRepetitions = std::max(0, count);
    FPlayed = 0;
    FFrame = fromFrame;
    Invalidate();
    const bool wasActive = FActive;
    FActive = true;
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
    if (!wasActive && OnStart) OnStart(this);
}

// Does nothing when not playing, so OnStop fires once per run.
void TAnimate::Stop() {
    if (!FActive) return;
    FActive = false;
    FTimer->SetEnabled(false);
    if (OnStop) OnStop(this);
}

void TAnimate::Seek(int frame) {
    CheckFrame(frame);
    Stop();
    FFrame = frame;
    Invalidate();
}

// Advances up to the stop frame, and each arrival there completes a pass. Example: frames 1 to 3
// with 2 repetitions show 1, 2, 3, 1, 2, 3 and then stop, leaving 3 shown.
void TAnimate::NextFrame() {
    if (FFrame < FStopFrame) {
        ++FFrame;
    } else {
        ++FPlayed;
        if (FRepetitions > 0 && FPlayed >= FRepetitions) {
            Stop();
            return;
        }
        FFrame = FStartFrame;
    }
    Invalidate();
}

namespace {

// The small pictures the animations are made of, drawn at offsets from x and y.
void DrawFolder(TCanvas& c, int x, int y) {
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clYellow);
    c.Rectangle(x, y + 3, x + 20, y + 17);
    c.Rectangle(x, y, x + 8, y + 4);
}

void DrawPage(TCanvas& c, int x, int y) {
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clWhite);
    c.Rectangle(x, y, x + 10, y + 13);
    for (int line = 3; line < 11; line += 3) {
        c.MoveTo(x + 2, y + line);
        c.LineTo(x + 8, y + line);
    }
}

void DrawBin(TCanvas& c, int x, int y) {
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clSilver);
    c.Polygon({Point(x, y), Point(x + 18, y), Point(x + 15, y + 20), Point(x + 3, y + 20)});
}

void DrawComputer(TCanvas& c, int x, int y) {
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clSilver);
    c.Rectangle(x, y, x + 22, y + 16);
    c.Brush()->SetColor(clTeal);
    c.Rectangle(x + 3, y + 3, x + 19, y + 13);
    c.Brush()->SetColor(clSilver);
    c.Rectangle(x + 4, y + 17, x + 18, y + 21);
}

}  // namespace

// The picture is centred in the control and drawn over a fill of the background. Nothing is drawn
// at frame 0.
void TAnimate::Paint() {
    TCanvas& c = *Canvas();
    FillSolid(c, ClientRect(), Color());
    if (FCommonAVI == aviNone || FFrame < 1) return;
    // Where the frame lies in its cycle, 0 to 1.
    const double t = double(FFrame - 1) / (AnimationFrames - 1);
    // The frame's top left is placed so the frame sits centred in the control.
    const int ox = (Width() - FrameWidth) / 2, oy = (Height() - FrameHeight) / 2;
    switch (FCommonAVI) {
    case aviFindFolder: case aviFindFile: case aviFindComputer: {
        if (FCommonAVI == aviFindFolder) DrawFolder(c, ox + 30, oy + 16);
        else if (FCommonAVI == aviFindFile) DrawPage(c, ox + 35, oy + 18);
        else DrawComputer(c, ox + 29, oy + 14);
        // The magnifier circles over what it searches.
        const double angle = t * 2 * std::numbers::pi;
        // The magnifier orbits (40, 25) of the frame on an ellipse 18 wide and 12 high, making one
        // turn over the animation.
        const int mx = ox + 40 + int(std::lround(18 * std::cos(angle))), my = oy + 25 + int(std::lround(12 * std::sin(angle)));
        c.Pen()->SetColor(clBlack);
        c.Pen()->SetWidth(2);
        c.MoveTo(mx + 5, my + 5);
        c.LineTo(mx + 10, my + 10);
        c.Pen()->SetWidth(1);
        c.Brush()->SetColor(clAqua);
        c.Ellipse(mx - 6, my - 6, mx + 7, my + 7);
        break;
    }
    default: {
        // A page travels in an arc from the folder on the left to the target on the right.
        DrawFolder(c, ox + 4, oy + 28);
        if (FCommonAVI == aviCopyFile || FCommonAVI == aviCopyFiles) DrawFolder(c, ox + 56, oy + 28);
        else DrawBin(c, ox + 57, oy + 25);
        // The page moves 50 pixels to the right and rises on a sine arc up to 20 pixels at
        // mid-way. For deleting and emptying, it is gone on the last frame.
        const int px = ox + 9 + int(std::lround(t * 50));
        const int py = oy + 22 - int(std::lround(std::sin(t * std::numbers::pi) * 20));
        const bool vanishing = FCommonAVI == aviDeleteFile || FCommonAVI == aviEmptyRecycle;
        if (!vanishing || FFrame < AnimationFrames) DrawPage(c, px, py);
        if (FCommonAVI == aviCopyFiles) DrawPage(c, px - 6, py + 4);
        break;
    }
    }
}

// ================================================================ TShape

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
    FControlStyle |= csReplicatable;
    SetBounds(0, 0, 65, 65);
    // Any change to the pen or the brush repaints.
    FPen->OnChange = [this](TObject*) { Invalidate(); };
    FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

void TShape::SetShape(TShapeType shape) {
    if (shape == FShape) return;
    FShape = shape;
    Invalidate();
}

// The outline is inset by half the pen width so a thick pen stays inside the control. Example: 65
// by 65 with pen 3 gives Rectangle(1, 1, 64, 64), and with pen 0 it gives 64 by 64 at 0. Square
// kinds take the shorter side and centre it. Rounded corners use a quarter of that side.
void TShape::Paint() {
    TCanvas& c = *Canvas();
    c.SetPen(FPen.get());
    c.SetBrush(FBrush.get());
    const int penWidth = FPen->Width();
    int x = penWidth / 2, y = x;
    int w = Width() - penWidth + 1, h = Height() - penWidth + 1;
    if (penWidth == 0) {
        --w;
        --h;
    }
    const int s = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
    case stRectangle: case stSquare: c.Rectangle(x, y, x + w, y + h); break;
    case stRoundRect: case stRoundSquare: c.RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse: case stCircle: c.Ellipse(x, y, x + w, y + h); break;
    }
}
