/*
 * Shows a control's short hint in a borderless topmost window after the mouse has rested HintPause
 * milliseconds over it. THintTracker is driven from outside: MouseAt records each position and
 * restarts the wait when the control changes, NextDelay says how long to wait, and Tick shows the
 * hint once per control. The window is created on first need, owned by Application, and reused;
 * Forget drops pointers to a control that goes away.
 */
#include "hintwindow.h"
#include "popup.h"
#include "platform/rtl/services.h"

THintWindow::THintWindow(TComponent* owner) : TCustomForm(owner) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetColor(clInfoBk);
    Font()->SetColor(clInfoText);
}

void THintWindow::ActivateHint(const TRect& owner, const QString& text) {
    SetCaption(text);
    TCanvas measure;
    measure.Font()->Assign(Font());
    // The text is measured wrapped to 300 pixels; the 6 and 4 added below leave the 3 and 2 pixel
    // insets PaintWindow draws within.
    TRect r = Rect(0, 0, 300, 0);
    measure.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SetBoundsRect(PlacePopup(owner, Point(r.Width() + 6, r.Height() + 4)));
    ShowNoActivate();
    Invalidate();
}

void THintWindow::ReleaseHint() {
    if (Visible()) Hide();
}

void THintWindow::PaintWindow(TCanvas& canvas) {
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    canvas.Brush()->SetColor(clBlack);
    canvas.FrameRect(ClientRect());
    TRect r = InflateRect(ClientRect(), -3, -2);
    canvas.Brush()->SetStyle(bsClear);
    canvas.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintTracker::MouseAt(TControl* control, TPoint screenPoint) {
    FPoint = screenPoint;
    // Moving within the same control only updates the point, so the wait is not restarted.
    if (control == FControl) return;
    Cancel();
    FControl = control;
    FSince = Clock().GetTickCount();
}

void THintTracker::Cancel() {
    if (FWindow) FWindow->ReleaseHint();
    FShown = false;
    FControl = nullptr;
}

void THintTracker::Forget(TControl* control) {
    if (control == FControl) FControl = nullptr;
    if (control == FWindow) FWindow = nullptr;
}

int THintTracker::NextDelay() const {
    if (!FControl || FShown || !Application->ShowHint()) return -1;
    // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound.
    const quint32 waited = Clock().GetTickCount() - FSince;
    return waited >= HintPause ? 0 : static_cast<int>(HintPause - waited);
}

bool THintTracker::Tick() {
    if (NextDelay() != 0) return false;
    // Marked shown before the checks, so a control with hints off or an empty hint is not tried
    // again until the mouse reaches another control.
    FShown = true;
    if (!FControl->ShowHint()) return false;
    const QString text = GetShortHint(FControl->Hint());
    if (text.isEmpty()) return false;
    if (!FWindow) FWindow = new THintWindow(Application);
    // Below the mouse pointer, as the desktop places tool tips.
    FWindow->ActivateHint(Rect(FPoint.X, FPoint.Y, FPoint.X, FPoint.Y + kPointerHeight), text);
    return true;
}
