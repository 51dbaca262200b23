#include "popup.h"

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
