/*
 * A borderless topmost form that shows without becoming active, and the placement rule for popups.
 * Popup hands activation back to the previously active window after Show, and Dispatch drops
 * WM_ACTIVATE.
 */
#include "popup.h"

#include <algorithm>

TPopupWindow::TPopupWindow(TComponent* owner) : TForm(owner) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBorderIcons(0);
    SetFormStyle(TFormStyle::fsStayOnTop);
}

void TPopupWindow::Popup(const TRect& screenBounds) {
    SetBoundsRect(screenBounds);
    TCustomForm* active = Application->ActiveWindow();
    Show();
    // Showing a form activates it; the window that was active stays so instead.
    if (active != this) Application->ActivateForm(active);
}

void TPopupWindow::Dispatch(TMessage& m) {
    if (m.Msg == WM_ACTIVATE) return;
    TForm::Dispatch(m);
}

void TPopupWindow::PaintNonClient(TCanvas& canvas) {
    canvas.Brush()->SetColor(clWindowFrame);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FrameRect(Rect(0, 0, Width(), Height()));
}

TRect PlacePopup(const TRect& owner, TPoint size, bool fromRight) {
    const int width = Screen->Width(), height = Screen->Height();
    int x = fromRight ? owner.Right - size.X : owner.Left;
    if (!fromRight && x + size.X > width) x = owner.Right - size.X;
    if (fromRight && x < 0) x = owner.Left;
    int y = owner.Bottom;
    // Flips above only when it overflows below and fits above; e.g. screen height 768, owner 680
    // to 700, size 100: y becomes 580.
    if (y + size.Y > height && owner.Top - size.Y >= 0) y = owner.Top - size.Y;
    // The final clamp keeps it on screen; a popup larger than the screen sits at 0.
    x = std::clamp(x, 0, std::max(0, width - size.X));
    y = std::clamp(y, 0, std::max(0, height - size.Y));
    return Bounds(x, y, size.X, size.Y);
}
