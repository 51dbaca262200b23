#include "scrolling.h"
#include "sysmetrics.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace {

// A control that lays others out in its own area (a panel, a group box, a page control and its
// pages); a scrolling one shows its own bars instead.
const TWinControl* Container(const TControl* c) {
    const auto* w = dynamic_cast<const TWinControl*>(c);
    if (!w || !(w->ControlStyle() & csAcceptsControls) || dynamic_cast<const TScrollingWinControl*>(w)) return nullptr;
    return w;
}

TPoint NeededSize(const TWinControl* container);

// How far what a container holds reaches, in its client coordinates moved by the offset: the far
// edges of the controls of their own size (laid along the near edges, or not aligned), and what a
// container filling the rest needs in turn (a page control and its pages). The bars along the
// edges (a tool bar, a status bar) follow the size and lay out what they hold themselves.
TPoint ContentExtent(const TWinControl* parent, int dx, int dy) {
    TPoint extent{0, 0};
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        const TAlign a = c->Align();
        if (a == TAlign::alNone || a == TAlign::alLeft) extent.X = std::max(extent.X, c->Left() + c->Width() + dx);
        if (a == TAlign::alNone || a == TAlign::alTop) extent.Y = std::max(extent.Y, c->Top() + c->Height() + dy);
        const TWinControl* inner = a == TAlign::alClient ? Container(c) : nullptr;
        if (!inner) continue;
        const TPoint need = NeededSize(inner);
        if (need.X > 0) extent.X = std::max(extent.X, c->Left() + need.X + dx);
        if (need.Y > 0) extent.Y = std::max(extent.Y, c->Top() + need.Y + dy);
    }
    return extent;
}

// The size a container needs for all it holds to show: its content, with the frame round its
// client area and the margin its layout keeps beyond (a page control's round its pages).
TPoint NeededSize(const TWinControl* container) {
    const TPoint content = ContentExtent(container, 0, 0);
    const TRect in = container->BorderInsets();
    TRect layout = container->ClientRect();
    container->AdjustClientRect(layout);
    const int right = in.Left + in.Right + std::max(0, container->ClientWidth() - layout.Right);
    const int bottom = in.Top + in.Bottom + std::max(0, container->ClientHeight() - layout.Bottom);
    return {content.X > 0 ? content.X + right : 0, content.Y > 0 ? content.Y + bottom : 0};
}

}  // namespace

void TControlScrollBar::SetPosition(int position) { FControl->MoveTo(FVertical, position); }

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}

void TScrollingWinControl::SetAutoScroll(bool on) {
    if (on == FAutoScroll) return;
    FAutoScroll = on;
    UpdateScrollBars();
}

TRect TScrollingWinControl::BorderInsets() const {
    TRect in = FrameInsets();
    if (FVert.FShown) in.Right += ScrollBarSize;
    if (FHorz.FShown) in.Bottom += ScrollBarSize;
    return in;
}

void TScrollingWinControl::AdjustClientRect(TRect& rect) const {
    // Aligned controls are laid out over the whole content, scrolled with it.
    const int width = FHorz.FShown ? std::max(FHorz.FRange, rect.Width()) : rect.Width();
    const int height = FVert.FShown ? std::max(FVert.FRange, rect.Height()) : rect.Height();
    rect = Bounds(rect.Left - FHorz.FPosition, rect.Top - FVert.FPosition, width, height);
}

void TScrollingWinControl::CalcAutoRange(int& width, int& height) const {
    const TPoint extent = ContentExtent(this, FHorz.FPosition, FVert.FPosition);
    width = extent.X;
    height = extent.Y;
}

bool TScrollingWinControl::ScrollsWithContent(const TControl*) const { return true; }

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
    // The content is measured once it is all laid out: a container inside that reports its
    // change midway would have the bars laid out again under this layout, which then went on
    // from where the content stood before.
    {
        const QScopedValueRollback layingOut(FLayingOut, true);
        TWinControl::AlignControls(control, rect);
    }
    UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
    if (FUpdatingBars || FLayingOut || IsLoading()) return;
    const QScopedValueRollback updating(FUpdatingBars, true);
    int width = 0, height = 0;
    const bool scrolls = CanScroll();
    if (scrolls) CalcAutoRange(width, height);
    const TRect frame = FrameInsets();
    const int roomX = Width() - frame.Left - frame.Right, roomY = Height() - frame.Top - frame.Bottom;
    bool horz = scrolls && width > roomX, vert = scrolls && height > roomY;
    // Each bar takes room from the other direction.
    if (horz && !vert) vert = scrolls && height > roomY - ScrollBarSize;
    if (vert && !horz) horz = scrolls && width > roomX - ScrollBarSize;
    const bool shownChanged = horz != FHorz.FShown || vert != FVert.FShown;
    const bool rangeChanged = width != FHorz.FRange || height != FVert.FRange;
    FHorz.FRange = width;
    FVert.FRange = height;
    FHorz.FShown = horz;
    FVert.FShown = vert;
    if (shownChanged) {
        // The client area changed: the aligned controls take the room it has now.
        Invalidate();
        TRect r = ClientRect();
        AdjustClientRect(r);
        AlignControls(nullptr, r);
    } else if (rangeChanged && (horz || vert)) {
        for (const bool vertical : {false, true}) InvalidateRect(FrameBar(vertical).Bounds);
    }
    // A bar that went, or a range that shrank, brings the content back into view.
    ScrollTo(FHorz.FPosition, FVert.FPosition);
}

void TScrollingWinControl::ScrollBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (ScrollsWithContent(c)) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    }
    EnableAlign();
    Invalidate();
}

void TScrollingWinControl::ScrollTo(int horizontal, int vertical) {
    MoveTo(false, horizontal);
    MoveTo(true, vertical);
}

void TScrollingWinControl::MoveTo(bool vertical, int position) {
    TControlScrollBar& bar = vertical ? FVert : FHorz;
    const int page = vertical ? ClientHeight() : ClientWidth();
    const int most = bar.FShown ? std::max(0, bar.FRange - page) : 0;
    position = std::clamp(position, 0, most);
    if (position == bar.FPosition) return;
    const int delta = bar.FPosition - position;
    bar.FPosition = position;
    ScrollBy(vertical ? 0 : delta, vertical ? delta : 0);
}

void TScrollingWinControl::ScrollInView(const TControl* control) {
    if (!control || control == this || !ContainsControl(control) || !control->Parent()) return;
    const TPoint parent = control->Parent()->ClientOrigin(), mine = ClientOrigin();
    const TRect r = Bounds(parent.X + control->Left() - mine.X, parent.Y + control->Top() - mine.Y, control->Width(),
                           control->Height());
    // The near edge wins when the control is larger than the view.
    const auto shift = [](int nearEdge, int farEdge, int view) {
        if (nearEdge < 0) return nearEdge;
        if (farEdge > view) return std::min(farEdge - view, nearEdge);
        return 0;
    };
    if (FHorz.FShown) MoveTo(false, FHorz.FPosition + shift(r.Left, r.Right, ClientWidth()));
    if (FVert.FShown) MoveTo(true, FVert.FPosition + shift(r.Top, r.Bottom, ClientHeight()));
}

TFrameScrollBar TScrollingWinControl::FrameBar(bool vertical) const {
    const TControlScrollBar& bar = vertical ? FVert : FHorz;
    TFrameScrollBar frame;
    frame.Vertical = vertical;
    if (!bar.FShown) return frame;
    const int w = ClientWidth(), h = ClientHeight();
    frame.Bounds = vertical ? Rect(w, 0, w + ScrollBarSize, h) : Rect(0, h, w, h + ScrollBarSize);
    frame.Page = std::max(1, vertical ? h : w);
    frame.Max = std::max(0, bar.FRange - frame.Page);
    frame.Position = bar.FPosition;
    return frame;
}

void TScrollingWinControl::ScrollMessage(bool vertical, unsigned code, int position) {
    const TControlScrollBar& bar = vertical ? FVert : FHorz;
    const int page = vertical ? ClientHeight() : ClientWidth();
    switch (code) {
    case SB_LINEUP: MoveTo(vertical, bar.FPosition - TControlScrollBar::Increment); break;
    case SB_LINEDOWN: MoveTo(vertical, bar.FPosition + TControlScrollBar::Increment); break;
    case SB_PAGEUP: MoveTo(vertical, bar.FPosition - page); break;
    case SB_PAGEDOWN: MoveTo(vertical, bar.FPosition + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: MoveTo(vertical, position); break;
    case SB_TOP: MoveTo(vertical, 0); break;
    case SB_BOTTOM: MoveTo(vertical, bar.FRange); break;
    default: break;
    }
}

bool TScrollingWinControl::BarMouse(TMessage& m) {
    const bool press = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK;
    if (!press && m.Msg != WM_MOUSEMOVE && m.Msg != WM_LBUTTONUP) return false;
    const TFrameScrollBar bars[] = {FrameBar(true), FrameBar(false)};
    if (press) {
        const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
        // The corner between the two bars takes the press silently.
        const TRect corner = Bounds(ClientWidth(), ClientHeight(), ScrollBarSize, ScrollBarSize);
        const bool inCorner = FHorz.FShown && FVert.FShown && PtInRect(corner, p);
        if (!PtInRect(bars[0].Bounds, p) && !PtInRect(bars[1].Bounds, p) && !inCorner) return false;
    } else if (!FBarHeld) {
        return false;
    }
    FBarMouse.Mouse(
        m, ClientRect(), {bars[0], bars[1]}, [this](bool vertical, int code) { ScrollMessage(vertical, code, 0); },
        [this](bool vertical, int position) { MoveTo(vertical, position); });
    // The thumb follows the mouse wherever it goes until the button is released.
    if (press) {
        FBarHeld = true;
        SetMouseCapture(true);
    } else if (m.Msg == WM_LBUTTONUP) {
        FBarHeld = false;
        SetMouseCapture(false);
    }
    return true;
}

void TScrollingWinControl::WndProc(TMessage& m) {
    // The bars lie outside the client area, where a control scrolled beyond it may still be:
    // they have the mouse first.
    if (BarMouse(m)) return;
    TWinControl::WndProc(m);
}

void TScrollingWinControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollMessage(m.Msg == WM_VSCROLL, static_cast<unsigned>(m.WParam), static_cast<int>(m.LParam));
        return;
    case WM_MOUSEWHEEL:
        // Turned over a control that does not scroll, the content scrolls: up and down when it
        // can, else sideways.
        if (FVert.FShown || FHorz.FShown) {
            const int turns = HiWordSigned(m.WParam) / WHEEL_DELTA;
            const bool vertical = FVert.FShown;
            const TControlScrollBar& bar = vertical ? FVert : FHorz;
            MoveTo(vertical, bar.FPosition - turns * WHEEL_SCROLL_LINES * TControlScrollBar::Increment);
            m.Result = 1;
            return;
        }
        break;
    case WM_NCPAINT: {
        TWinControl::Dispatch(m);
        if (!FHorz.FShown && !FVert.FShown) return;
        auto& canvas = *reinterpret_cast<TCanvas*>(m.WParam);
        const TRect in = BorderInsets();
        canvas.SaveState();
        const TPoint o = canvas.Origin();
        canvas.SetOrigin(o.X + in.Left, o.Y + in.Top);
        FrameBar(true).Paint(canvas);
        FrameBar(false).Paint(canvas);
        if (FHorz.FShown && FVert.FShown) {
            canvas.Brush()->SetColor(clBtnFace);
            canvas.Brush()->SetStyle(bsSolid);
            canvas.FillRect(Rect(ClientWidth(), ClientHeight(), ClientWidth() + ScrollBarSize,
                                 ClientHeight() + ScrollBarSize));
        }
        canvas.RestoreState();
        return;
    }
    case CM_FOCUSCHANGED:
        // The control that takes the focus comes into view.
        if (FAutoScroll) ScrollInView(reinterpret_cast<const TControl*>(m.LParam));
        break;
    default:
        break;
    }
    TWinControl::Dispatch(m);
}
