/*
 * Drives a window-less push button through three looks held in FState. MouseDown arms a drag and
 * shows it pressed, MouseMove switches between pressed and up as the pointer leaves or re-enters
 * the client area, and MouseUp ends the drag and restores up. While Down is set, the mouse never
 * changes the look. Every setter returns early when nothing changes and otherwise repaints, and
 * Paint takes the edge and glyph offset from FState alone.
 */
#include "buttons.h"
#include "platform/ui/graphics/canvas.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {
    FControlStyle = (FControlStyle | csCaptureMouse | csDoubleClicks) & ~csSetCaption;
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap* glyph) {
    FGlyph->Assign(glyph);
    Invalidate();
}

void TSpeedButton::SetDown(bool on) {
    if (on == FDown) return;
    FDown = on;
    // Paint treats bsExclusive like bsDown; clearing Down returns to up even during a drag.
    SetState(on ? TButtonState::bsExclusive : TButtonState::bsUp);
}

void TSpeedButton::SetFlat(bool on) {
    if (on == FFlat) return;
    FFlat = on;
    Invalidate();
}

void TSpeedButton::SetState(TButtonState state) {
    if (state == FState) return;
    FState = state;
    Invalidate();
}

void TSpeedButton::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(r);
    const bool pressed = FState == TButtonState::bsDown || FState == TButtonState::bsExclusive;
    if (pressed) canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    else if (!FFlat) canvas.DrawEdge(r, EDGE_RAISED, BF_RECT);
    if (FGlyph->Empty()) return;
    // Pressed shifts the glyph one pixel right and down: a 16x16 glyph in the 23x22 default button
    // lands at (3,3), or (4,4) pressed.
    const int offset = pressed ? 1 : 0;
    const int x = (Width() - FGlyph->Width()) / 2 + offset, y = (Height() - FGlyph->Height()) / 2 + offset;
    canvas.BrushCopy(Bounds(x, y, FGlyph->Width(), FGlyph->Height()), *FGlyph,
                     Rect(0, 0, FGlyph->Width(), FGlyph->Height()), clWhite);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft || !Enabled()) return;
    FDragging = true;
    // A Down button keeps its bsExclusive look through the drag.
    if (!FDown) SetState(TButtonState::bsDown);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging || FDown) return;
    SetState(PtInRect(ClientRect(), Point(x, y)) ? TButtonState::bsDown : TButtonState::bsUp);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FDragging && button == TMouseButton::mbLeft) {
        FDragging = false;
        if (!FDown) SetState(TButtonState::bsUp);
    }
    // The look is already restored when the inherited handler runs.
    TGraphicControl::MouseUp(button, shift, x, y);
}
