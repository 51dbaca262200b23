#pragma once
// A windowed control whose content may reach beyond its client area (a form on a small screen,
// the documents area of an MDI frame): it shows scroll bars in its frame that reach the far
// controls, and scrolls the control that takes the focus into view (the automatic scroll).

#include "platform/ui/window/controls.h"
#include "platform/ui/window/framescrollbar.h"

class TScrollingWinControl;

// One of the two scroll bars of a scrolling control: how far its content reaches (Range), how
// far it is scrolled (Position, 0 at the content's start) and whether it shows.
class TControlScrollBar {
public:
    TControlScrollBar(TScrollingWinControl* control, bool vertical) : FControl(control), FVertical(vertical) {}
    int Position() const { return FPosition; }
    // Scrolls the content; kept between 0 and the range less the part in view.
    void SetPosition(int position);
    int Range() const { return FRange; }
    bool IsScrollBarVisible() const { return FShown; }
    // The step of a click on an arrow.
    static constexpr int Increment = 8;

private:
    friend class TScrollingWinControl;
    TScrollingWinControl* FControl;
    bool FVertical;
    int FPosition = 0;
    int FRange = 0;
    bool FShown = false;
};

class TScrollingWinControl : public TWinControl {
    RTL_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* owner = nullptr);

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool on);
    TControlScrollBar* HorzScrollBar() { return &FHorz; }
    TControlScrollBar* VertScrollBar() { return &FVert; }
    const TControlScrollBar* HorzScrollBar() const { return &FHorz; }
    const TControlScrollBar* VertScrollBar() const { return &FVert; }
    // Scrolls as little as shows the whole of a control inside (as much of it as fits).
    void ScrollInView(const TControl* control);
    // Moves the content by the distances (the children that scroll with it).
    void ScrollBy(int dx, int dy);
    // Scrolls to the positions on the two bars.
    void ScrollTo(int horizontal, int vertical);
    // Measures the content again and shows or hides the bars as it needs.
    void UpdateScrollBars();

    // The frame's insets and the bars'.
    TRect BorderInsets() const override;
    void AdjustClientRect(TRect& rect) const override;
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    // What lies outside the client area besides the bars (a caption, a menu bar).
    virtual TRect FrameInsets() const { return TRect{}; }
    // How wide and high the content is, measured from its start (scrolled or not).
    virtual void CalcAutoRange(int& width, int& height) const;
    // A child that moves as the content scrolls (an icon at the bottom of the area does not).
    virtual bool ScrollsWithContent(const TControl* child) const;
    // Whether the bars may show at all.
    virtual bool CanScroll() const { return FAutoScroll; }
    void AlignControls(TControl* control, TRect& rect) override;

private:
    friend class TControlScrollBar;
    TFrameScrollBar FrameBar(bool vertical) const;
    bool BarMouse(TMessage& m);
    void ScrollMessage(bool vertical, unsigned code, int position);
    void MoveTo(bool vertical, int position);

    bool FAutoScroll = true;
    TControlScrollBar FHorz{this, false};
    TControlScrollBar FVert{this, true};
    TFrameScrollMouse FBarMouse;
    bool FUpdatingBars = false;
    bool FLayingOut = false;
    bool FBarHeld = false;  // a press on a bar holds the mouse until it is released
};
