/*
 * Draws tool-bar buttons. TTbButtonGlyph cuts a bitmap strip into state pictures, builds the ones
 * the strip lacks on first use and caches them, then lays out and draws the picture, the caption
 * and the drop-down mark. TTbSpeedButton keeps the press, group and mouse-inside state and turns
 * it into a state for the glyph. It paints the frame and face into the off-screen FDrawImage and
 * copies that to its own canvas. Grouped buttons keep each other in step through the
 * CM_TBBUTTONPRESSED broadcast sent through their parent. TButtonImage draws a raised button into
 * any canvas with the same glyph code.
 */
#include "tbctrls.h"
#include "drawutils.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/sysmetrics.h"

namespace {

// Count of live TTbSpeedButton objects; the destructor frees gPattern when it drops to zero, so
// the shared pattern exists only while some button does.
int gButtonCount = 0;
std::unique_ptr<TBitmap> gPattern;

bool Designing(const TComponent* c) { return c->ComponentState() & csDesigning; }

// The greyed look of a picture while the mouse is elsewhere: black, white and the
// transparent colour stay, navy turns black, dark colours the shadow and light ones the face.
void RecolourInactive(TBitmap& picture, TColor transparent) {
    // The palette bit is masked off before conversion, so the key compares with the colours built
    // from pixel channels below.
    const int key = ColorToRGB(transparent & ~kPaletteBit);
    const quint32 face = ColorToQColor(clBtnFace).rgb(), shadow = ColorToQColor(clBtnShadow).rgb();
    QImage& image = picture.Image();
    for (int y = 0; y < image.height(); ++y) {
        // Reading a scan line as quint32 values requires the image to hold a 32-bit pixel format.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int colour = RGB(qRed(p), qGreen(p), qBlue(p));
            if (colour == clBlack || colour == clWhite || colour == key) continue;
            if (colour == 0x800000) line[x] = qRgb(0, 0, 0);
            else line[x] = qRed(p) + qGreen(p) + qBlue(p) < 385 ? shadow : face;
        }
    }
    // The pixels were changed through raw scan lines, so the bitmap is told explicitly.
    picture.Changed();
}

}  // namespace

// ================================================================ TTbButtonGlyph

TTbButtonGlyph::TTbButtonGlyph() : FOriginal(std::make_unique<TBitmap>()) {
    // Editing the strip in place through Glyph() also reaches SourceChanged, which drops the cache
    // and notifies.
    FOriginal->OnChange = [this](TObject*) { SourceChanged(); };
}

TTbButtonGlyph::~TTbButtonGlyph() = default;

void TTbButtonGlyph::ClearCache() {
    FBuilt.clear();
    // FIndexes maps each TTbButtonState to its slot in FBuilt; -1 marks a state whose picture is
    // not built yet.
    for (int& i : FIndexes) i = -1;
}

void TTbButtonGlyph::Changed() {
    if (OnChange) OnChange(this);
}

void TTbButtonGlyph::SourceChanged() {
    // SetGlyph sets this flag around its Assign, so that Assign's own change notice does not clear
    // and notify a second time.
    if (FSettingGlyph) return;
    FTransparentColor = FOriginal->TransparentColor();
    ClearCache();
    Changed();
}

void TTbButtonGlyph::SetGlyph(const TBitmap* glyph) {
    ClearCache();
    FSettingGlyph = true;
    FOriginal->Assign(glyph);
    FSettingGlyph = false;
    const int w = FOriginal->Width(), h = FOriginal->Height();
    if (h >= 1) {
        FTransparentColor = FOriginal->TransparentColor();
        // A strip narrower than one picture (width 0 included) keeps the count: it never
        // becomes 0, which every later division would meet.
        if (w >= h && w % h == 0) {
            const int n = w / h;
            // A 64x16 strip gives 4 pictures; a 96x16 strip gives 6, which is above 5, so the
            // whole strip counts as one picture.
            FNumGlyphs = n < 6 ? n : 1;
        }
    }
    Changed();
}

void TTbButtonGlyph::SetNumGlyphs(TTbNumGlyphs value) {
    // Zero, negative and unchanged values are ignored; anything above 5 is clamped to match the
    // five cache slots.
    if (value <= 0 || value == FNumGlyphs) return;
    FNumGlyphs = std::min(value, 5);
    ClearCache();
    Changed();
}

TSize TTbButtonGlyph::GlyphSize() const {
    // An empty or zero-sized strip reports 0x0, which StatePicture takes as nothing to draw.
    if (FOriginal->Empty() || FOriginal->Width() == 0 || FOriginal->Height() == 0) return TSize{};
    // Each picture is one FNumGlyphs-th of the width: a 64x16 strip holding 4 pictures gives
    // 16x16.
    return TSize{FOriginal->Width() / FNumGlyphs, FOriginal->Height()};
}

TBitmap* TTbButtonGlyph::StatePicture(TTbButtonState state) {
    // A strip of 1 or 2 pictures has no pressed picture, so tbsDown shares the up picture and its
    // cache slot.
    if (state == tbsDown && FNumGlyphs < 3) state = tbsUp;
    const int index = static_cast<int>(state);
    if (FIndexes[index] != -1) return FBuilt[static_cast<size_t>(FIndexes[index])].get();
    const TSize size = GlyphSize();
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    auto picture = std::make_unique<TBitmap>(size.cx, size.cy);
    picture->Canvas()->Brush()->SetColor(clBtnFace);
    picture->Canvas()->FillRect(Rect(0, 0, size.cx, size.cy));
    // The enum order is the strip order; a state beyond the strip's count uses picture 0. For
    // example, tbsExclusive (3) needs 4 pictures, so with 3 it takes the up picture.
    const int part = index < FNumGlyphs ? index : 0;
    auto copyPart = [&](int n) {
        picture->LoadFromImage(FOriginal->Image().copy(n * size.cx, 0, size.cx, size.cy));
    };
    switch (state) {
    case tbsUp:
    case tbsDown:
    case tbsExclusive: copyPart(part); break;
    case tbsDisabled:
        // Two or more pictures mean the strip carries its own disabled picture at index 1.
        if (FNumGlyphs >= 2) {
            copyPart(part);
        } else {
            // With one picture, the disabled look is the first picture-sized part of
            // MakeDisabledGlyph applied to the whole strip.
            const auto disabled = MakeDisabledGlyph(*FOriginal);
            picture->LoadFromImage(disabled->Image().copy(0, 0, size.cx, size.cy));
        }
        break;
    case tbsInactive:
        // Only a five-picture strip carries an inactive picture; otherwise the up picture is
        // greyed by RecolourInactive.
        if (FNumGlyphs == 5) {
            copyPart(part);
        } else {
            copyPart(0);
            RecolourInactive(*picture, FTransparentColor);
        }
        break;
    }
    // FBuilt owns the built pictures until ClearCache, so the returned pointer is valid only until
    // then.
    FBuilt.push_back(std::move(picture));
    FIndexes[index] = static_cast<int>(FBuilt.size()) - 1;
    return FBuilt.back().get();
}

void TTbButtonGlyph::CalcButtonLayout(TCanvas& canvas, const TRect& client, bool mark, int margin, int spacing,
                                      TButtonLayout layout, const QString& caption, TPoint& glyphPos,
                                      TRect& textBounds) const {
    const int clientW = client.Width(), clientH = client.Height();
    TSize glyph = GlyphSize();
    TRect measured;
    if (!caption.isEmpty()) {
        measured = Rect(0, 0, clientW, 0);
        // DT_CALCRECT only measures: the rectangle starts client-wide and zero-high and comes back
        // sized to the text, wrapped if FWordWrap is set. Both here and in Draw the caption is cut
        // to 255 characters, so measuring and drawing agree.
        canvas.DrawText(caption.left(255), measured, DT_CALCRECT | DT_CENTER | (FWordWrap ? DT_WORDBREAK : 0u));
    }
    TSize text{measured.Width(), measured.Height()};
    if (mark) {
        // The drop-down mark needs room: 9 pixels after the text when there is no glyph or the
        // glyph is on the left, otherwise 6 pixels beside the glyph.
        if (glyph.cx == 0 || glyph.cy == 0 || layout == blGlyphLeft) text.cx += 9;
        else if (glyph.cx > 0) glyph.cx += 6;
    }
    const bool sideways = layout == blGlyphLeft || layout == blGlyphRight;
    TPoint textPos;
    if (sideways) {
        // The cross axis is centred here; the layout switch below sets the main axis.
        glyphPos.Y = clientH / 2 - glyph.cy / 2;
        textPos.Y = clientH / 2 - text.cy / 2;
    } else {
        glyphPos.X = clientW / 2 - glyph.cx / 2;
        textPos.X = clientW / 2 - text.cx / 2;
    }
    // With no text or no glyph there is no gap between them.
    if (text.cx == 0 || glyph.cx == 0) spacing = 0;
    const int extent = sideways ? clientW : clientH;
    const int glyphExtent = sideways ? glyph.cx : glyph.cy;
    const int textExtent = sideways ? text.cx : text.cy;
    if (margin == -1) {
        if (spacing == -1) {
            // For example, sideways with client 60 wide, glyph 16 and text 20: margin = spacing =
            // (60-36)/3 = 8, so the glyph sits at 8 and the text at 32, leaving 8 on the far side.
            margin = (extent - (glyphExtent + textExtent)) / 3;
            spacing = margin;
        } else {
            // With spacing given, glyph, gap and text are centred as a group: extent 60 with
            // 16+4+20 = 40 gives margin 30-20 = 10.
            margin = extent / 2 - (glyphExtent + spacing + textExtent) / 2;
        }
    } else if (spacing == -1) {
        // With margin given, the text is centred in the room after margin and glyph: extent 60,
        // margin 4, glyph 16 and text 20 give spacing 20-10 = 10.
        spacing = (extent - margin - glyphExtent) / 2 - textExtent / 2;
    }
    switch (layout) {
    case blGlyphLeft:
        glyphPos.X = margin;
        textPos.X = glyphPos.X + glyph.cx + spacing;
        break;
    case blGlyphRight:
        glyphPos.X = clientW - margin - glyph.cx;
        textPos.X = glyphPos.X - spacing - text.cx;
        break;
    case blGlyphTop:
        glyphPos.Y = margin;
        textPos.Y = glyphPos.Y + glyph.cy + spacing;
        break;
    case blGlyphBottom:
        glyphPos.Y = clientH - margin - glyph.cy;
        textPos.Y = glyphPos.Y - spacing - text.cy;
        break;
    }
    // Positions so far are relative to client; both are moved into canvas coordinates, and
    // measured keeps its size while it is shifted to the text position.
    glyphPos = Point(glyphPos.X + client.Left, glyphPos.Y + client.Top);
    textBounds = OffsetRect(measured, textPos.X + client.Left, textPos.Y + client.Top);
}

void TTbButtonGlyph::DrawPopupMark(TCanvas& canvas, int x, int y, bool disabled) {
    auto triangle = [&](int ox, int oy, TColor colour) {
        // Four rows, each one pixel narrower on both sides (7, 5, 3 and 1 pixels wide), run from y
        // - 1 down to y + 2.
        for (int i = 0; i < 4; ++i)
            for (int px = ox + i; px <= ox + 6 - i; ++px) canvas.SetPixels(px, oy - 1 + i, colour);
    };
    if (disabled) {
        // A disabled mark is a white copy one pixel down-right under a grey one; an enabled mark
        // is drawn in white only.
        triangle(x + 1, y + 1, clWhite);
        triangle(x, y, clGrayText);
    } else {
        triangle(x, y, clWhite);
    }
}

TRect TTbButtonGlyph::Draw(TCanvas& canvas, const TRect& client, TTbButtonState state, bool mark, int margin,
                           int spacing, TButtonLayout layout, const QString& caption) {
    TPoint glyphPos;
    TRect textBounds;
    CalcButtonLayout(canvas, client, mark, margin, spacing, layout, caption, glyphPos, textBounds);
    TSize drawn;
    // StatePicture returns nullptr for an empty strip; then no picture is drawn and drawn stays
    // 0x0.
    if (TBitmap* picture = StatePicture(state)) {
        DrawBitmapTransparent(canvas, glyphPos.X, glyphPos.Y, *picture, FTransparentColor);
        drawn = TSize{picture->Width(), picture->Height()};
    }
    const bool disabled = state == tbsDisabled;
    if (!caption.isEmpty()) {
        // The brush and font changes stay between SaveState and RestoreState, so the caller's
        // canvas keeps its settings.
        canvas.SaveState();
        canvas.Brush()->SetStyle(bsClear);
        const unsigned flags = DT_CENTER | DT_VCENTER | (FWordWrap ? DT_WORDBREAK : 0u);
        const QString text = caption.left(255);
        if (disabled) {
            // Disabled text uses the same two-layer look: white offset by one pixel, then grey on
            // top.
            TRect r = OffsetRect(textBounds, 1, 1);
            canvas.Font()->SetColor(clWhite);
            canvas.DrawText(text, r, flags);
            r = textBounds;
            canvas.Font()->SetColor(clGray);
            canvas.DrawText(text, r, flags);
        } else {
            TRect r = textBounds;
            canvas.DrawText(text, r, flags);
        }
        canvas.RestoreState();
    }
    if (mark) {
        // The mark follows the glyph unless there is none or the glyph is on the left; in those
        // cases CalcButtonLayout made room after the text instead.
        if (!FOriginal->Empty() && FOriginal->Width() >= 1 && layout != blGlyphLeft)
            DrawPopupMark(canvas, glyphPos.X + drawn.cx + 1, glyphPos.Y + drawn.cy / 2, disabled);
        else
            DrawPopupMark(canvas, textBounds.Right + 3, textBounds.Top + textBounds.Height() / 2, disabled);
    }
    return textBounds;
}

// ================================================================ TTbSpeedButton

TTbSpeedButton::TTbSpeedButton(TComponent* owner)
    : TGraphicControl(owner), FGlyph(std::make_unique<TTbButtonGlyph>()), FDrawImage(std::make_unique<TBitmap>()) {
    // The button captures the mouse while pressed, paints every pixel itself and receives double
    // clicks.
    FControlStyle = csCaptureMouse | csOpaque | csDoubleClicks;
    SetBounds(0, 0, 25, 25);
    // Any change to the strip, including one made through Glyph(), repaints the button.
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
    ++gButtonCount;
}

TTbSpeedButton::~TTbSpeedButton() {
    if (--gButtonCount == 0) gPattern.reset();
}

int TTbSpeedButton::InstanceCount() { return gButtonCount; }

TBitmap* TTbSpeedButton::SharedPattern() {
    // Created on first use by any button that is held down and not flat.
    if (!gPattern) gPattern = MakeCheckerPattern(clBtnFace, clWhite);
    return gPattern.get();
}

void TTbSpeedButton::SetAllowAllUp(bool on) {
    if (on == FAllowAllUp) return;
    FAllowAllUp = on;
    GroupChanged();
}

void TTbSpeedButton::SetGroupIndex(int index) {
    if (index == FGroupIndex) return;
    FGroupIndex = index;
    GroupChanged();
}

void TTbSpeedButton::GroupChanged() {
    // Ungrouped buttons and buttons without a parent tell nobody.
    if (FGroupIndex == 0 || !Parent()) return;
    // The group travels as WParam and the sender as LParam; ButtonPressed reads them back.
    TMessage m{CM_TBBUTTONPRESSED, FGroupIndex, reinterpret_cast<intptr_t>(this), 0};
    Parent()->Broadcast(m);
}

void TTbSpeedButton::SetDown(bool on) {
    // Only grouped buttons can stay down: for group 0, any request becomes up.
    if (FGroupIndex == 0) on = false;
    if (on == FDown) return;
    // A grouped button is released by pressing another, unless all may be up.
    if (FDown && !FAllowAllUp) return;
    FDown = on;
    FState = on ? tbsExclusive : tbsUp;
    Invalidate();
    // Going down tells the group, so another member that is down goes up.
    if (on) GroupChanged();
}

void TTbSpeedButton::ButtonPressed(TMessage& m) {
    auto* sender = reinterpret_cast<TTbSpeedButton*>(m.LParam);
    // Only members of the same group react, and the sender skips its own message.
    if (m.WParam != FGroupIndex || !Parent() || sender == this || !sender) return;
    // Another member went down, so this one is released directly, bypassing SetDown's all-up rule
    // and sending no broadcast of its own.
    if (sender->Down() && FDown) {
        FDown = false;
        FState = tbsUp;
        Invalidate();
    }
    // AllowAllUp is copied from the sender, so setting it on one member spreads to the whole
    // group.
    FAllowAllUp = sender->AllowAllUp();
}

void TTbSpeedButton::SetDropDownMenu(TPopupMenu* menu) {
    if (menu == FDropDownMenu) return;
    FDropDownMenu = menu;
    // FreeNotification has the menu report its removal to Notification, which clears the pointer.
    if (menu) menu->FreeNotification(this);
    if (FMarkDropDown) Invalidate();
}

void TTbSpeedButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDropDownMenu) {
        FDropDownMenu = nullptr;
        Invalidate();
    }
}

void TTbSpeedButton::SetFlat(bool on) {
    if (on == FFlat) return;
    FFlat = on;
    Invalidate();
}

void TTbSpeedButton::SetGlyph(const TBitmap* glyph) {
    FGlyph->SetGlyph(glyph);
    Invalidate();
}

void TTbSpeedButton::SetGrayedInactive(bool on) {
    if (on == FGrayedInactive) return;
    FGrayedInactive = on;
    Invalidate();
}

void TTbSpeedButton::SetLayout(TButtonLayout layout) {
    if (layout == FLayout) return;
    FLayout = layout;
    Invalidate();
}

void TTbSpeedButton::SetMargin(int margin) {
    if (margin == FMargin || margin < -1) return;
    FMargin = margin;
    Invalidate();
}

void TTbSpeedButton::SetMarkDropDown(bool on) {
    if (on == FMarkDropDown) return;
    FMarkDropDown = on;
    Invalidate();
}

void TTbSpeedButton::SetNumGlyphs(TTbNumGlyphs value) {
    // The value is clamped before comparing, so 7 on a five-picture glyph counts as unchanged.
    value = std::min(value, 5);
    if (value <= 0 || value == FGlyph->NumGlyphs()) return;
    FGlyph->SetNumGlyphs(value);
    Invalidate();
}

void TTbSpeedButton::SetSpacing(int spacing) {
    if (spacing == FSpacing) return;
    FSpacing = spacing;
    Invalidate();
}

void TTbSpeedButton::SetStyle(TButtonStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TTbSpeedButton::SetTransparent(bool on) {
    if (on == FTransparent) return;
    FTransparent = on;
    Invalidate();
}

void TTbSpeedButton::SetWordWrap(bool on) {
    if (on == FGlyph->WordWrap()) return;
    FGlyph->SetWordWrap(on);
    Invalidate();
}

void TTbSpeedButton::Click() { TGraphicControl::Click(); }

void TTbSpeedButton::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_TBBUTTONPRESSED:
        ButtonPressed(m);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // A disabled button ignores enter and leave; CM_ENABLEDCHANGED re-reads the mouse position
        // once it changes.
        if (Enabled()) {
            const bool inside = m.Msg == CM_MOUSEENTER;
            if (inside != FMouseInside) {
                FMouseInside = inside;
                // Only a flat button looks different while the mouse is over it.
                if (FFlat) Invalidate();
            }
        }
        break;
    case CM_ENABLEDCHANGED:
        UpdateTracking();
        Invalidate();
        break;
    case CM_SYSCOLORCHANGE:
        // Built pictures contain system colours such as face and shadow, so they are rebuilt after
        // a colour change.
        FGlyph->ClearCache();
        Invalidate();
        break;
    case CM_DIALOGCHAR:
        // The caption's accelerator key clicks the button; Result 1 marks the key handled and
        // skips the base dispatch.
        if (Enabled() && IsAccel(QChar(static_cast<char16_t>(m.WParam)), Caption())) {
            Click();
            m.Result = 1;
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // An open drop-down menu has the mouse.
        if (FMenuTracking) return;
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(m);
}

bool TTbSpeedButton::OnButton(int x, int y) const {
    return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

void TTbSpeedButton::UpdateTracking() {
    const bool inside = Enabled() && Application && Application->MouseControl() == this;
    if (inside == FMouseInside) return;
    FMouseInside = inside;
    if (FFlat) Invalidate();
}

void TTbSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    // The first press on a button that has not yet seen the mouse only lights it up and is not
    // treated as a press.
    if (!FMouseInside && Enabled()) {
        FMouseInside = true;
        Invalidate();
        return;
    }
    if (button != TMouseButton::mbLeft || !Enabled()) return;
    // A button held down by its group keeps the exclusive look while pressed.
    if (!FDown) {
        FState = tbsDown;
        Invalidate();
    }
    FDragging = true;
    // The menu opens during the press; FDragging stays set so that closing the menu finishes the
    // release.
    if (FDropDownMenu && !Designing(this)) DropDown(x, y);
}

void TTbSpeedButton::DropDown(int x, int y) {
    FMenuTracking = true;
    TPopupMenu* menu = FDropDownMenu;
    menu->SetPopupComponent(this);
    // The menu stays open after Popup returns: the press ends once it closes, and the click
    // that closed it over this button does not press it again.
    const TNotifyEvent previous = menu->OnClose;
    menu->OnClose = [this, menu, previous, x, y](TObject* sender) {
        // Restoring the previous handler first makes this hook run once.
        menu->OnClose = previous;
        try {
            if (previous) previous(sender);
        } catch (...) {
            // If the earlier handler throws, tracking still ends, so the button does not go on
            // ignoring presses.
            FMenuTracking = false;
            throw;
        }
        // The release uses the press position, so it counts as a click; FMenuTracking is still
        // true there, so FinishRelease toggles a grouped button but fires no Click.
        if (FDragging) FinishRelease(x, y);
        unsigned msg = 0;
        TPoint p;
        // The first peek (false) only looks; the second (true) removes the press, and only when
        // its screen point lands on the button.
        if (Application && Application->PeekMouseMessage(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, msg, p, false)) {
            const TPoint local = ScreenToClient(p);
            if (OnButton(local.X, local.Y)) Application->PeekMouseMessage(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, msg, p, true);
        }
        FMenuTracking = false;
    };
    // The menu opens at the button's bottom-left corner, one pixel further left.
    const TPoint at = ClientToScreen(Point(-1, Height()));
    try {
        menu->Popup(at.X, at.Y);
    } catch (...) {
        // If Popup throws, the hook is removed and tracking ends, so the wrapped handler never
        // runs.
        menu->OnClose = previous;
        FMenuTracking = false;
        throw;
    }
}

void TTbSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging) return;
    // While dragging, the look follows the mouse: pressed over the button and up outside it; a
    // button held down by its group stays exclusive.
    const TTbButtonState state = FDown ? tbsExclusive : (OnButton(x, y) ? tbsDown : tbsUp);
    if (state == FState) return;
    FState = state;
    Invalidate();
}

void TTbSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button == TMouseButton::mbLeft && FDragging) FinishRelease(x, y);
    else if (button != TMouseButton::mbLeft) UpdateTracking();
}

void TTbSpeedButton::FinishRelease(int x, int y) {
    FDragging = false;
    const bool clicked = OnButton(x, y);
    FState = tbsUp;
    if (FGroupIndex != 0) {
        // A grouped button toggles on a release inside it; SetDown refuses to lift it when the
        // group does not allow all up.
        if (clicked) SetDown(!FDown);
        // Still down when the group keeps one down: it shows held down again.
        if (FDown) FState = tbsExclusive;
    }
    Invalidate();
    if (clicked && !FMenuTracking) Click();
    UpdateTracking();
}

void TTbSpeedButton::DblClick() {
    if (FMenuTracking) return;
    // OnDblClick reaches only a button that is down, and never while its menu is open.
    if (FDown) TGraphicControl::DblClick();
}

TRect TTbSpeedButton::DrawButtonFrame(TCanvas& canvas, const TRect& client, bool down) {
    // Auto-detect follows NewStyleControls; each style has its own look for every combination of
    // flat and down.
    const bool newStyle = FStyle == bsNew || (FStyle == bsAutoDetect && NewStyleControls());
    TRect r = client;
    auto frame = [&](TColor topLeft, TColor bottomRight) { canvas.Frame3D(r, topLeft, bottomRight, 1); };
    if (!down) {
        if (!newStyle && !FFlat) {
            frame(clWindowFrame, clWindowFrame);
            frame(clBtnHighlight, clBtnShadow);
        } else if (!newStyle) {
            frame(clBtnHighlight, clWindowFrame);
        } else if (!FFlat) {
            frame(clBtnHighlight, clWindowFrame);
            frame(clBtnFace, clBtnShadow);
        } else {
            frame(clBtnHighlight, clBlack);
        }
    } else if (newStyle) {
        frame(clWindowFrame, clBtnHighlight);
        if (!FFlat) frame(clBtnShadow, clBtnFace);
    } else if (!FFlat) {
        frame(clWindowFrame, clWindowFrame);
        canvas.Pen()->SetColor(clBtnShadow);
        canvas.Pen()->SetStyle(psSolid);
        canvas.MoveTo(r.Left, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
    } else {
        frame(clBlack, clBtnHighlight);
    }
    // One more pixel is kept clear inside the frame.
    return InflateRect(r, -1, -1);
}

void TTbSpeedButton::Paint() {
    // The disabled look is derived from Enabled at paint time; at design time the button is always
    // drawn enabled.
    if (!Enabled() && !Designing(this)) {
        FState = tbsDisabled;
        FDragging = false;
    } else if (FState == tbsDisabled) {
        // When enabled again, a grouped button that is down returns to held down, and any other
        // button to up.
        FState = FDown && FGroupIndex != 0 ? tbsExclusive : tbsUp;
    }
    TTbButtonState painted = FState;
    // A flat button away from the mouse is painted inactive, and framed only while held down.
    if (FFlat && !FMouseInside && !Designing(this)) painted = tbsInactive;
    // Everything is drawn into FDrawImage and copied in one step at the end; each side is at least
    // 1, so a zero-sized control still has a bitmap.
    FDrawImage->SetSize(std::max(1, Width()), std::max(1, Height()));
    TCanvas& canvas = *FDrawImage->Canvas();
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(ClientRect());
    // When transparent, the parent's pixels cover the face fill.
    if (FTransparent) PaintParentBackground(this, canvas);
    const bool down = FState == tbsDown || FState == tbsExclusive;
    TRect inner = ClientRect();
    if (painted != tbsInactive || FState == tbsExclusive) inner = DrawButtonFrame(canvas, ClientRect(), down);
    // Pressed contents shift one pixel down-right.
    if (down) inner = OffsetRect(inner, 1, 1);
    // A held-down button that is not flat gets the shared checker pattern, one pixel short on the
    // right and bottom.
    if (FState == tbsExclusive && !FFlat) {
        canvas.Brush()->SetBitmap(SharedPattern());
        canvas.FillRect(Rect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
        canvas.Brush()->SetBitmap(nullptr);
        canvas.Brush()->SetColor(clBtnFace);
    }
    // A disabled button always shows its disabled picture; with GrayedInactive off the picture
    // ignores the mouse and only the frame follows it.
    const TTbButtonState drawn = FState == tbsDisabled || !FGrayedInactive ? FState : painted;
    // The drop-down mark shows only when a menu is set as well as MarkDropDown.
    FGlyph->Draw(canvas, inner, drawn, FMarkDropDown && FDropDownMenu, FMargin, FSpacing, FLayout, Caption());
    Canvas()->Draw(0, 0, *FDrawImage);
}

// ================================================================ TButtonImage

TButtonImage::TButtonImage() : FGlyph(std::make_unique<TTbButtonGlyph>()) {}
TButtonImage::~TButtonImage() = default;

void TButtonImage::DrawEx(TCanvas& canvas, int x, int y, int margin, int spacing, TButtonLayout layout,
                          const TFont* font) {
    // The outline comes from FButtonSize, 24x23 unless set.
    TRect r = Bounds(x, y, FButtonSize.X, FButtonSize.Y);
    canvas.SaveState();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(r);
    canvas.Frame3D(r, clBtnShadow, clWindowFrame, 1);
    canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
    if (font) canvas.Font()->Assign(font);
    // The picture is always drawn up and without a drop-down mark.
    FGlyph->Draw(canvas, r, tbsUp, false, margin, spacing, layout, FCaption);
    canvas.RestoreState();
}
