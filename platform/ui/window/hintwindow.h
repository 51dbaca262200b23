#pragma once
// The small window that shows a control's short hint when the mouse rests over it.

#include "platform/ui/window/forms.h"

class THintWindow : public TCustomForm {
    RTL_CLASS(THintWindow, TCustomForm)
public:
    explicit THintWindow(TComponent* owner = nullptr);
    // Shows the text under the screen rectangle it belongs to (the mouse pointer's), or
    // where the screen leaves room for it beside that.
    void ActivateHint(const TRect& owner, const QString& text);
    void ReleaseHint();

protected:
    void PaintWindow(TCanvas& canvas) override;
};

// Watches where the mouse rests and shows or hides the hint window (HintPause milliseconds).
class THintTracker {
public:
    static constexpr quint32 HintPause = 500;
    // How far below the point of the mouse pointer its picture reaches: a hint goes under it.
    static constexpr int kPointerHeight = 20;
    void MouseAt(TControl* control, TPoint screenPoint);
    void Cancel();
    // Shows the hint when its pause is over; true when it did something.
    bool Tick();
    // Milliseconds until Tick has something to do (-1 when nothing is waiting for it).
    int NextDelay() const;
    THintWindow* Window() const { return FWindow; }
    void Forget(TControl* control);

private:
    TControl* FControl = nullptr;
    TPoint FPoint;
    quint32 FSince = 0;
    bool FShown = false;
    THintWindow* FWindow = nullptr;
};
