#pragma once
// A window that drops over the others (the list of a combo box, a lookup list): top-level,
// topmost, with only a thin frame, and never the active window, so the keyboard stays with
// the control that opened it and a press elsewhere on that control's form reaches the control
// as a cancel-mode notice.

#include "platform/ui/window/forms.h"

class TPopupWindow : public TForm {
    RTL_CLASS(TPopupWindow, TForm)
public:
    explicit TPopupWindow(TComponent* owner = nullptr);

    // Shows the window at screen bounds; the active window stays active.
    void Popup(const TRect& screenBounds);
    void ClosePopup() { Hide(); }

    TRect BorderInsets() const override { return Rect(1, 1, 1, 1); }
    void Dispatch(TMessage& message) override;

protected:
    void PaintNonClient(TCanvas& canvas) override;
};

// Where a popup of a size stands beside the screen rectangle of what it belongs to (a control,
// the mouse pointer): under it from its left edge (its right edge, fromRight), over it where
// there is no room below, and ending at its right edge (starting at its left) where there is no
// room on that side; wholly on the screen in any case.
TRect PlacePopup(const TRect& owner, TPoint size, bool fromRight = false);
