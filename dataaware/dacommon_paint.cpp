// The helpers of Dacommon that work on windows: painting of cell buttons, the mouse and the
// keyboard.
#include "dacommon.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"

bool daIsPaintCopy(TControlState state) { return (state & csPaintCopy) != 0; }

void daDrawEllipsisButton(TCanvas* canvas, const TRect& rect, TButtonState state, bool enabled,
                          TControlState controlState) {
    (void)enabled;
    const bool pushed = state == TButtonState::bsDown && !daIsPaintCopy(controlState);
    TRect r = rect;
    canvas->DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE | (pushed ? BF_FLAT : 0u));
    const int side = std::max(1, (rect.Width() + 1) / 8);
    int x = rect.Left + (rect.Width() - side) / 2;
    int y = rect.Top + (rect.Height() - side) / 2;
    if (!pushed) {
        --x;
        --y;
    }
    for (int dx : {-2 * side, 0, 2 * side}) canvas->PatBlt(Bounds(x + dx, y, side, side), BLACKNESS);
}

void daDrawComboButton(TCanvas* canvas, const TRect& rect, TButtonState state, bool enabled,
                       TControlState controlState) {
    unsigned flags = DFCS_SCROLLCOMBOBOX;
    if (!enabled) flags |= DFCS_INACTIVE;
    else if (state != TButtonState::bsUp && !daIsPaintCopy(controlState)) flags |= DFCS_PUSHED | DFCS_FLAT;
    canvas->DrawFrameControl(rect, DFC_SCROLL, flags);
}

void daNotifyDesigner(TComponent* component) { (void)component; }

void daReleaseMouseButton() {
    TCustomForm* form = Screen->ActiveForm();
    if (!form) return;
    if (form->ControlState() & csLButtonDown) {
        PostMessage(form, WM_LBUTTONUP);
        return;
    }
    for (int i = 0; i < form->ControlCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(form->Controls(i));
        if (w && (w->ControlState() & csLButtonDown)) {
            PostMessage(w, WM_LBUTTONUP);
            return;
        }
    }
}

void daSimulateKeyStroke(TWinControl* window, int key, int modifierKey) {
    uint8_t saved[256];
    GetKeyboardState(saved);
    uint8_t pressed[256];
    std::copy(saved, saved + 256, pressed);
    pressed[modifierKey & 0xFF] = 129;
    pressed[key & 0xFF] = 129;
    SetKeyboardState(pressed);
    // The state is back before the keys are read: an Alt the message itself carries.
    const intptr_t keyData = 1 | (modifierKey == VK_MENU ? KF_ALTDOWN : 0);
    PostMessage(window, WM_KEYDOWN, key, keyData);
    PostMessage(window, WM_KEYUP, key, keyData);
    SetKeyboardState(saved);
}

TdaHourGlass::TdaHourGlass() {
    if (!Screen) return;
    FSaved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
}

TdaHourGlass::~TdaHourGlass() {
    if (Screen) Screen->SetCursor(FSaved);
}

bool daCheckFilterEscape(TDataSet* dataSet) {
    // The keys the desktop holds too: while the filter runs nobody else hands them over.
    Application->TakeDesktopInput();
    // Only an Escape is taken: whatever else the user typed meanwhile is still to be read.
    TMessage m;
    if (!Application->TakeKeyMessageIf(m, [](const TMessage& k) { return k.Msg == WM_KEYDOWN && k.WParam == VK_ESCAPE; }))
        return false;
    daSetFilterEnabled(dataSet, false);
    return true;
}
