// The platform grid: the scroll bars in its frame, their mouse, and the timer that repeats
// scrolling while a button is held.

#include "grids.h"
#include "platform/ui/window/forms.h"

#include <algorithm>

namespace {

// Timer intervals: the first repeat of a held arrow or page press waits RepeatDelay, and BarRepeat
// uses RepeatInterval afterwards.
constexpr int RepeatDelay = 400;   // before a held scroll arrow repeats
constexpr int RepeatInterval = 100;

}  // namespace

// ================================================================ scroll bars

bool TCustomGrid::ScrollBarVisible(bool vertical) const {
    // A bar shows only when FScrollBars allows it and its range is not empty. Max equal to Min
    // hides it.
    const bool allowed = vertical ? (FScrollBars == ssVertical || FScrollBars == ssBoth)
                                  : (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
    const TBarState& s = vertical ? FVertBar : FHorzBar;
    return allowed && s.Max > s.Min;
}

int TCustomGrid::ScrollPos(bool vertical) const { return (vertical ? FVertBar : FHorzBar).Pos; }
int TCustomGrid::ScrollMin(bool vertical) const { return (vertical ? FVertBar : FHorzBar).Min; }
int TCustomGrid::ScrollMax(bool vertical) const { return (vertical ? FVertBar : FHorzBar).Max; }

TRect TCustomGrid::BorderInsets() const {
    // The result holds four insets, not a rectangle: 2 pixels per side for a single border, plus
    // ScrollBarSize on the right for the vertical bar and at the bottom for the horizontal one.
    const int b = FBorderStyle == bsSingle ? 2 : 0;
    return Rect(b, b, b + (ScrollBarVisible(true) ? ScrollBarSize : 0),
                b + (ScrollBarVisible(false) ? ScrollBarSize : 0));
}

void TCustomGrid::SetScrollRange(bool vertical, int min, int max, int page) {
    TBarState& s = vertical ? FVertBar : FHorzBar;
    // Max is raised to min. An unchanged min, max and page returns without repainting, and the
    // position is clamped into the new range.
    max = std::max(min, max);
    if (s.Min == min && s.Max == max && s.Page == page) return;
    const bool wasVisible = ScrollBarVisible(vertical);
    s.Min = min;
    s.Max = max;
    s.Page = page;
    s.Pos = std::clamp(s.Pos, min, max);
    Invalidate();
    // A bar that appears or disappears changes the client size. Inside UpdateScrollRange that
    // notice is deferred through FClientChangePending and sent once at the end.
    if (ScrollBarVisible(vertical) != wasVisible) {
        if (FUpdatingScrollRange) FClientChangePending = true;
        else ClientSizeChanged();
    }
}

void TCustomGrid::SetScrollPos(bool vertical, int pos) {
    TBarState& s = vertical ? FVertBar : FHorzBar;
    pos = std::clamp(pos, s.Min, s.Max);
    if (pos == s.Pos) return;
    s.Pos = pos;
    Invalidate();
}

void TCustomGrid::UpdateScrollRange() {
    // The guard stops re-entry, for example from a client size change caused by the bars
    // themselves.
    if (FUpdatingScrollRange) return;
    FUpdatingScrollRange = true;
    FClientChangePending = false;
    try {
        // A bar that comes or goes changes the room for the other: settle in a few rounds.
        for (int round = 0; round < 3; ++round) {
            // Showing one bar shrinks the room and may call for the other. Rounds stop early once
            // neither bar's visibility changed.
            const bool h = ScrollBarVisible(false), v = ScrollBarVisible(true);
            for (bool vertical : {false, true}) {
                int min = 0, max = 0, page = 0;
                CalcScrollRange(vertical, min, max, page);
                SetScrollRange(vertical, min, max, page);
            }
            if (h == ScrollBarVisible(false) && v == ScrollBarVisible(true)) break;
        }
        UpdateScrollPos();
    } catch (...) {
        // The flag is reset before rethrowing so that later updates are not blocked for good.
        FUpdatingScrollRange = false;
        throw;
    }
    FUpdatingScrollRange = false;
    // More room may leave the view scrolled past what is needed.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    // The top-left is pulled back to the furthest useful position.
    MoveTopLeft(std::min(FTopLeft.X, maxTopLeft.X), std::min(FTopLeft.Y, maxTopLeft.Y));
    if (FClientChangePending) {
        FClientChangePending = false;
        ClientSizeChanged();
    }
}

void TCustomGrid::CalcScrollRange(bool vertical, int& min, int& max, int& page) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    min = 0;
    // The range counts scrollable positions from zero. Example: 2 fixed rows and a max top row of
    // 10 give 0 to 8. Page 0 leaves the thumb length to FrameBar.
    max = std::max(0, vertical ? maxTopLeft.Y - FFixedRows : maxTopLeft.X - FFixedCols);
    page = 0;
}

void TCustomGrid::UpdateScrollPos() {
    // Positions are offsets from the first scrollable column and row, matching CalcScrollRange.
    SetScrollPos(false, LeftCol() - FFixedCols);
    SetScrollPos(true, TopRow() - FFixedRows);
}

void TCustomGrid::ScrollMessage(bool vertical, unsigned code, int pos) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo& a = vertical ? info.Vert : info.Horz;
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    const int fixed = vertical ? FFixedRows : FFixedCols;
    const int last = std::max(fixed, vertical ? maxTopLeft.Y : maxTopLeft.X);
    const int current = vertical ? TopRow() : LeftCol();
    // A page is the count of fully visible scrolling cells past the first, and is at least 1.
    // Example: first 3 and last full 12 give 9.
    const int page = std::max(1, a.LastFullVisibleCell - a.FirstGridCell);
    int target = current;
    switch (code) {
    case SB_LINEUP: target = current - 1; break;
    case SB_LINEDOWN: target = current + 1; break;
    case SB_PAGEUP: target = current - page; break;
    case SB_PAGEDOWN: target = current + page; break;
    case SB_THUMBTRACK:
        // Dragging moves the grid live only with goThumbTracking. The final SB_THUMBPOSITION moves
        // it either way.
        if (!(FOptions & goThumbTracking)) return;
        target = fixed + pos - ScrollMin(vertical);
        break;
    case SB_THUMBPOSITION: target = fixed + pos - ScrollMin(vertical); break;
    case SB_TOP: target = fixed; break;
    case SB_BOTTOM: target = last; break;
    // Other codes, such as SB_ENDSCROLL, leave the view as it is.
    default: return;
    }
    // The target is clamped between the first scrollable index and the last top-left; last is
    // never below fixed.
    target = std::clamp(target, fixed, last);
    if (vertical) MoveTopLeft(LeftCol(), target);
    else MoveTopLeft(target, TopRow());
}

TFrameScrollBar TCustomGrid::FrameBar(bool vertical) const {
    TFrameScrollBar bar;
    bar.Vertical = vertical;
    // A hidden bar keeps default bounds and values and only its orientation set.
    if (!ScrollBarVisible(vertical)) return bar;
    const TRect client = ClientRect();
    bar.Bounds = vertical ? Rect(client.Right, 0, client.Right + ScrollBarSize, client.Bottom)
                          : Rect(0, client.Bottom, client.Right, client.Bottom + ScrollBarSize);
    const TBarState& s = vertical ? FVertBar : FHorzBar;
    bar.Max = s.Max - s.Min;
    // FBarTracking is 1 for the vertical bar, 2 for the horizontal one, and 0 when neither is
    // held. While the thumb is dragged, the bar shows the drag position instead of Pos.
    const bool tracking = FBarTracking == (vertical ? 1 : 2) && FBarPart == SB_THUMBTRACK;
    bar.Position = (tracking ? FBarTrackPos : s.Pos) - s.Min;
    if (s.Page > 0) {
        bar.Page = s.Page;
    } else {
        // A thumb about as long as the bar is thick, as the classic bars have.
        const int length = vertical ? bar.Bounds.Height() : bar.Bounds.Width();
        // The track is the bar length minus two arrow buttons, each ScrollBarSize or half the
        // length if shorter. Page is then scaled so the thumb is about ScrollBarSize long.
        // Example: size 16, length 200 and Max 100 give track 168 and Page 1600/152 = 10.
        const int track = length - 2 * std::min(ScrollBarSize, length / 2);
        bar.Page = track > ScrollBarSize ? std::max(1, ScrollBarSize * bar.Max / (track - ScrollBarSize)) : 1;
    }
    return bar;
}

void TCustomGrid::PaintNonClient(TCanvas& canvas) {
    if (FBorderStyle == bsSingle) {
        TRect r = Rect(0, 0, Width(), Height());
        canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    }
    const TRect in = BorderInsets();
    // The bars are laid out in client coordinates, so the origin is moved past the border insets
    // and restored at the end.
    canvas.MoveOrigin(in.Left, in.Top);
    FrameBar(true).Paint(canvas);
    FrameBar(false).Paint(canvas);
    // With both bars shown, the square where they meet is filled.
    if (ScrollBarVisible(true) && ScrollBarVisible(false)) {
        const TRect client = ClientRect();
        canvas.Brush()->SetColor(clBtnFace);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.FillRect(Rect(client.Right, client.Bottom, client.Right + ScrollBarSize, client.Bottom + ScrollBarSize));
    }
    canvas.MoveOrigin(-in.Left, -in.Top);
}

// ================================================================ timer

void TCustomGrid::StartTimer(int interval) {
    // The timer is created on first use. Disabling and re-enabling restarts the countdown with the
    // new interval.
    if (!FTimer) {
        FTimer = std::make_unique<TTimer>();
        FTimer->SetOnTimer([this](TObject*) { TimerTick(); });
    }
    FTimer->SetEnabled(false);
    FTimer->SetInterval(static_cast<unsigned>(interval));
    FTimer->SetEnabled(true);
}

void TCustomGrid::StopTimer() {
    if (FTimer) FTimer->SetEnabled(false);
}

void TCustomGrid::TimerTick() {
    // A held scroll bar part takes precedence over any grid mouse state.
    if (FBarTracking) {
        BarRepeat();
        return;
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TPoint p = FLastMouse;
    switch (FGridState) {
    case gsColMoving:
        MoveAndScroll(p.X, CalcCoordFromPoint(p.X, p.Y, info).X, info, false, p);
        break;
    case gsRowMoving:
        MoveAndScroll(p.Y, CalcCoordFromPoint(p.X, p.Y, info).Y, info, true, p);
        break;
    case gsSelecting: {
        TGridScrollDirection direction = 0;
        // Selection scrolls left or up while the pointer is over fixed cells, and right or down
        // past the last fully visible ones.
        if (p.X < info.Horz.FixedBoundary) direction |= sdLeft;
        else if (p.X > info.Horz.FullVisBoundary) direction |= sdRight;
        if (p.Y < info.Vert.FixedBoundary) direction |= sdUp;
        else if (p.Y > info.Vert.FullVisBoundary) direction |= sdDown;
        if (direction) TimedScroll(direction);
        break;
    }
    default:
        // States with no timed action stop the timer.
        StopTimer();
        break;
    }
}

// ================================================================ the frame's scroll bars

bool TCustomGrid::ScrollBarMouse(TMessage& m) {
    // Coordinates are read as signed, so positions left of or above the origin stay negative.
    const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
    auto send = [this](bool vertical, unsigned code, int pos) {
        Perform(vertical ? WM_VSCROLL : WM_HSCROLL, code, pos);
    };
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A press inside the client area, or one made while a bar is already held, goes on to
        // normal handling.
        if (FBarTracking || PtInRect(ClientRect(), p)) return false;
        for (bool vertical : {true, false}) {
            const TFrameScrollBar bar = FrameBar(vertical);
            const int code = bar.HitTest(p);
            // A negative hit code means the press missed this bar.
            if (code < 0) continue;
            FBarTracking = vertical ? 1 : 2;
            FBarPart = code;
            FLastMouse = p;
            SetMouseCapture(true);
            if (code == SB_THUMBTRACK) {
                const TRect thumb = bar.ThumbRect();
                // The pointer's offset within the thumb is kept so the thumb stays under the same
                // spot while dragged.
                FBarThumbOffset = vertical ? p.Y - thumb.Top : p.X - thumb.Left;
                FBarTrackPos = ScrollPos(vertical);
            } else {
                // An arrow or page press scrolls once at once, then repeats after RepeatDelay.
                send(vertical, static_cast<unsigned>(code), 0);
                StartTimer(RepeatDelay);
            }
            return true;
        }
        return true;  // the frame and the corner take presses silently
    }
    case WM_MOUSEMOVE:
        if (!FBarTracking) return false;
        FLastMouse = p;
        if (FBarPart == SB_THUMBTRACK) {
            const bool vertical = FBarTracking == 1;
            const TFrameScrollBar bar = FrameBar(vertical);
            const int along = vertical ? p.Y - FBarThumbOffset - bar.Bounds.Top : p.X - FBarThumbOffset - bar.Bounds.Left;
            // The thumb's start along the bar is turned into a zero-based bar position, then
            // shifted back into the range. A message is sent only when the position changes.
            const int pos = bar.PositionForThumbAt(along) + ScrollMin(vertical);
            if (pos != FBarTrackPos) {
                FBarTrackPos = pos;
                Invalidate();
                send(vertical, SB_THUMBTRACK, pos);
            }
        }
        return true;
    case WM_LBUTTONUP:
        if (!FBarTracking) return false;
        {
            const bool vertical = FBarTracking == 1;
            const bool thumb = FBarPart == SB_THUMBTRACK;
            // Tracking is cleared before the messages go out, so the bar shows the real position
            // again. A thumb drag ends with SB_THUMBPOSITION and then SB_ENDSCROLL.
            FBarTracking = 0;
            FBarPart = -1;
            StopTimer();
            SetMouseCapture(false);
            Invalidate();
            if (thumb) send(vertical, SB_THUMBPOSITION, FBarTrackPos);
            send(vertical, SB_ENDSCROLL, 0);
        }
        return true;
    default:
        return false;
    }
}

void TCustomGrid::BarRepeat() {
    const bool vertical = FBarTracking == 1;
    // A held thumb does not repeat.
    if (FBarPart == SB_THUMBTRACK) return;
    // The part repeats only while the pointer is still over it. The timer keeps running, so
    // repeats resume if the pointer returns.
    if (FrameBar(vertical).HitTest(FLastMouse) == FBarPart)
        Perform(vertical ? WM_VSCROLL : WM_HSCROLL, static_cast<unsigned>(FBarPart), 0);
    StartTimer(RepeatInterval);
}
