#pragma once
// The classic scroll bars a control draws in its own frame, outside its client area (a memo's,
// a list's, a grid's, a form's), and the mouse on them.

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/types.h"
#include "platform/ui/window/messages.h"

#include <functional>
#include <vector>

// A classic scroll bar drawn in a control's frame, outside its client area: the look, and the
// part a point falls on. Positions run from 0 to Max; Page is how much of the range is in view.
struct TFrameScrollBar {
    bool Vertical = true;
    TRect Bounds;  // client coordinates (the bar lies in the non-client frame)
    int Position = 0;
    int Max = 0;
    int Page = 1;

    bool Active() const { return Max > 0; }
    TRect ThumbRect() const;
    // Draws on a canvas whose origin is the client area's top-left corner.
    void Paint(TCanvas& canvas) const;
    // SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK (the thumb), SB_PAGEDOWN, SB_LINEDOWN; -1 elsewhere.
    int HitTest(TPoint p) const;
    // The position that puts the thumb's leading edge at the given coordinate along the bar.
    int PositionForThumbAt(int coordinate) const;
};

// The mouse on the scroll bars in a control's frame: a press on an arrow or the track scrolls
// by that part, a press on the thumb grabs it, and the thumb follows the mouse until the button
// is released.
class TFrameScrollMouse {
public:
    using TScroll = std::function<void(bool vertical, int code)>;
    using TThumbTo = std::function<void(bool vertical, int position)>;
    // The bars as they stand now (one the control does not show has empty bounds). True when the
    // message was theirs: a press outside the client area, or a move or release with the thumb held.
    bool Mouse(const TMessage& m, const TRect& client, const std::vector<TFrameScrollBar>& bars,
               const TScroll& scroll, const TThumbTo& thumbTo);

private:
    int FBar = -1;  // the bar whose thumb is held
    int FOffset = 0;
};
