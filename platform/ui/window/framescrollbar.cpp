/*
 * Lays out, paints and hit-tests a frame scroll bar, and turns left-button messages on a set of
 * such bars into scroll and thumb-drag callbacks. Each TFrameScrollBar method recomputes arrow,
 * track and thumb sizes through Measure from the current fields, so the drawn thumb, its hit area
 * and the drag mapping agree. TFrameScrollMouse keeps the held bar's index and the grab offset
 * from a thumb press until the release.
 */
#include "framescrollbar.h"

#include <algorithm>

namespace {

struct TBarMetrics {
    int Length = 0;     // along the bar
    int Arrow = 0;      // each arrow button
    int Track = 0;      // between the arrows
    int Thumb = 0;      // 0: no thumb
    int ThumbStart = 0; // from the bar's start
};

TBarMetrics Measure(const TFrameScrollBar& bar) {
    TBarMetrics m;
    const int thickness = bar.Vertical ? bar.Bounds.Width() : bar.Bounds.Height();
    m.Length = bar.Vertical ? bar.Bounds.Height() : bar.Bounds.Width();
    // Arrows are square with the bar's thickness but take at most half its length; e.g. thickness
    // 16 and length 20 give arrows of 10 and a track of 0.
    m.Arrow = std::min(thickness, m.Length / 2);
    m.Track = m.Length - 2 * m.Arrow;
    // A bar with Max 0, or a track under 8 pixels, gets no thumb and Thumb stays 0.
    if (bar.Active() && m.Track >= 8) {
        const int page = std::max(1, bar.Page);
        // The thumb's share of the track is Page over Max+Page, at least 8 pixels; e.g. track 100,
        // page 50, Max 150 gives 100*50/200 = 25. The long long product keeps large ranges from
        // overflowing int.
        m.Thumb = std::clamp(static_cast<int>(static_cast<long long>(m.Track) * page / (bar.Max + page)), 8, m.Track);
        const int room = m.Track - m.Thumb;
        const int pos = std::clamp(bar.Position, 0, bar.Max);
        // With room 75 and position 75 of Max 150, the thumb starts 37 pixels past the leading
        // arrow; Max is above 0 here because Active held.
        m.ThumbStart = m.Arrow + static_cast<int>(static_cast<long long>(room) * pos / bar.Max);
    }
    return m;
}

// The part of the bar from offset from to offset to along its length, at full thickness.
TRect Along(const TFrameScrollBar& bar, int from, int to) {
    const TRect& b = bar.Bounds;
    return bar.Vertical ? Rect(b.Left, b.Top + from, b.Right, b.Top + to) : Rect(b.Left + from, b.Top, b.Left + to, b.Bottom);
}

}  // namespace

TRect TFrameScrollBar::ThumbRect() const {
    const TBarMetrics m = Measure(*this);
    return m.Thumb > 0 ? Along(*this, m.ThumbStart, m.ThumbStart + m.Thumb) : TRect{};
}

void TFrameScrollBar::Paint(TCanvas& canvas) const {
    if (Bounds.IsEmpty()) return;
    const TBarMetrics m = Measure(*this);
    const unsigned inactive = Active() ? 0 : DFCS_INACTIVE;
    canvas.DrawFrameControl(Along(*this, 0, m.Arrow), DFC_SCROLL, (Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
    canvas.DrawFrameControl(Along(*this, m.Length - m.Arrow, m.Length), DFC_SCROLL,
                            (Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
    canvas.Brush()->SetColor(clBtnHighlight);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(Along(*this, m.Arrow, m.Length - m.Arrow));
    if (m.Thumb > 0) {
        TRect thumb = Along(*this, m.ThumbStart, m.ThumbStart + m.Thumb);
        canvas.DrawEdge(thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

int TFrameScrollBar::HitTest(TPoint p) const {
    if (!PtInRect(Bounds, p)) return -1;
    const TBarMetrics m = Measure(*this);
    const int c = Vertical ? p.Y - Bounds.Top : p.X - Bounds.Left;
    // Arrows are tested before the thumb, so they win; a track point on a bar with no thumb hits
    // nothing.
    if (c < m.Arrow) return SB_LINEUP;
    if (c >= m.Length - m.Arrow) return SB_LINEDOWN;
    if (m.Thumb == 0) return -1;
    if (c < m.ThumbStart) return SB_PAGEUP;
    if (c >= m.ThumbStart + m.Thumb) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

int TFrameScrollBar::PositionForThumbAt(int coordinate) const {
    const TBarMetrics m = Measure(*this);
    const int room = m.Track - m.Thumb;
    if (m.Thumb == 0 || room <= 0) return 0;
    // Inverts the thumb placement in Measure, rounding to nearest by adding half the room; e.g.
    // room 75, Max 150 and a coordinate 37 past the arrow give (5550+37)/75 = 74.
    const long long pos = (static_cast<long long>(coordinate - m.Arrow) * Max + room / 2) / room;
    return std::clamp(static_cast<int>(pos), 0, Max);
}

bool TFrameScrollMouse::Mouse(const TMessage& m, const TRect& client, const std::vector<TFrameScrollBar>& bars,
                              const TScroll& scroll, const TThumbTo& thumbTo) {
    const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (PtInRect(client, p)) return false;
        // Each bar under the point acts on the press; a thumb hit stores the bar and how far into
        // the thumb the press fell, so dragging keeps that offset.
        for (size_t i = 0; i < bars.size(); ++i) {
            const TFrameScrollBar& bar = bars[i];
            const int code = bar.HitTest(p);
            if (code == SB_THUMBTRACK) {
                const TRect thumb = bar.ThumbRect();
                FBar = static_cast<int>(i);
                FOffset = bar.Vertical ? p.Y - thumb.Top : p.X - thumb.Left;
            } else if (code >= 0) {
                scroll(bar.Vertical, code);
            }
        }
        // Outside the client area the press is claimed even when it hit no bar.
        return true;
    case WM_MOUSEMOVE: {
        // The index is checked against the list passed in now, since the bars are given afresh on
        // each call.
        if (FBar < 0 || FBar >= static_cast<int>(bars.size())) return false;
        const TFrameScrollBar& bar = bars[static_cast<size_t>(FBar)];
        const int along = bar.Vertical ? p.Y - bar.Bounds.Top : p.X - bar.Bounds.Left;
        // Subtracting the grab offset turns the mouse coordinate into the thumb's leading edge.
        thumbTo(bar.Vertical, bar.PositionForThumbAt(along - FOffset));
        return true;
    }
    case WM_LBUTTONUP:
        // A release is claimed only when it ends a thumb drag.
        if (FBar < 0) return false;
        FBar = -1;
        return true;
    default:
        return false;
    }
}
