// The drop-down window of a menu: its lines, their layout and their look.
#include "menutrack.h"

#include <algorithm>

namespace {

constexpr int kSeparatorHeight = 8;
constexpr int kShortCutGap = 16;
constexpr int kMinWidth = 80;

// Lines are the text height plus 4 pixels, so text 13 pixels high gives 17-pixel lines. The mark
// columns use the same 17 pixels as their width.
int LineHeight() { return MenuTextHeight() + 4; }
// The check mark's column on the left and the sub-menu arrow's on the right.
int MarkColumn() { return LineHeight(); }

void Fill(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(r);
}

// A tick seven pixels wide and three thick, centred in r.
void DrawCheck(TCanvas& canvas, const TRect& r, TColor color) {
    static const int kDrop[7] = {2, 3, 4, 3, 2, 1, 0};
    // Each of the seven one-pixel columns is 3 pixels tall and starts kDrop[i] below y.
    const int x = r.Left + (r.Width() - 7) / 2, y = r.Top + (r.Height() - 7) / 2;
    for (int i = 0; i < 7; ++i) Fill(canvas, Rect(x + i, y + kDrop[i], x + i + 1, y + kDrop[i] + 3), color);
}

// A small triangle pointing right, centred in r.
void DrawSubMenuArrow(TCanvas& canvas, const TRect& r, TColor color) {
    const int x = r.Left + (r.Width() - 4) / 2, cy = r.Top + r.Height() / 2;
    // Column i runs from cy-3+i to cy+4-i, giving heights 7, 5, 3 and 1, which taper to a point on
    // the right.
    for (int i = 0; i < 4; ++i) Fill(canvas, Rect(x + i, cy - 3 + i, x + i + 1, cy + 4 - i), color);
}

void DrawLineText(TCanvas& canvas, const QString& text, TRect r, unsigned flags, TColor color) {
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(color);
    canvas.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | flags);
}

}  // namespace

// The window has no border and no border icons. Its frame is painted by PaintNonClient.
TMenuDropDown::TMenuDropDown() : TForm(nullptr) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBorderIcons(0);
    SetColor(clMenu);
}

void TMenuDropDown::SetItems(const std::vector<TMenuItem*>& items) {
    FItems = items;
    FSelected = -1;
    // FTops is a running sum: FTops[k] is the top of line k and FTops[Count()] is the full height.
    // Item, separator, item with 17-pixel lines gives 0, 17, 25, 42.
    FTops.assign(1, 0);
    TCanvas measure;
    measure.SetFont(MenuFont());
    FTextWidth = FShortCutWidth = 0;
    for (TMenuItem* item : FItems) {
        FTops.push_back(FTops.back() + (item->IsLine() ? kSeparatorHeight : LineHeight()));
        if (item->IsLine()) continue;
        FTextWidth = std::max(FTextWidth, measure.TextWidth(StripHotkey(item->Caption())));
        FShortCutWidth = std::max(FShortCutWidth, measure.TextWidth(ShortCutToText(item->ShortCut())));
    }
    // The width is the check column, the widest caption, then the gap plus the widest shortcut if
    // any item has one, then the arrow column, but never less than 80. For example, 17 + 60 + 16 +
    // 40 + 17 = 150.
    const int width = std::max(kMinWidth, MarkColumn() + FTextWidth + (FShortCutWidth ? kShortCutGap + FShortCutWidth : 0) +
                                              MarkColumn());
    const TRect in = BorderInsets();
    // The window keeps its position and grows or shrinks to fit the lines plus the border insets.
    SetBounds(Left(), Top(), width + in.Left + in.Right, FTops.back() + in.Top + in.Bottom);
    Invalidate();
}

TMenuItem* TMenuDropDown::Item(int line) const {
    return line >= 0 && line < Count() ? FItems[static_cast<size_t>(line)] : nullptr;
}

TRect TMenuDropDown::ItemRect(int line) const {
    if (line < 0 || line >= Count()) return TRect{};
    // A line spans the whole client width, between its own top and the next line's top.
    return Rect(0, FTops[static_cast<size_t>(line)], ClientWidth(), FTops[static_cast<size_t>(line) + 1]);
}

bool TMenuDropDown::Selectable(int line) const {
    const TMenuItem* item = Item(line);
    return item && !item->IsLine();
}

int TMenuDropDown::LineAt(TPoint p) const {
    if (!PtInRect(ClientRect(), p)) return -1;
    for (int line = 0; line < Count(); ++line)
        if (PtInRect(ItemRect(line), p)) return Selectable(line) ? line : -1;
    return -1;
}

void TMenuDropDown::SetSelected(int line) {
    // A separator or out-of-range line clears the selection. An unchanged selection skips the
    // repaint.
    if (!Selectable(line)) line = -1;
    if (line == FSelected) return;
    FSelected = line;
    Invalidate();
}

int TMenuDropDown::Step(int direction) const {
    const int n = Count();
    // With nothing selected, the start is -1 or n, so the first step lands on the first or last
    // line. With n = 3 and direction 1, (-1 + 1 + 3) % 3 = 0; with direction -1, (3 - 1 + 3) % 3 =
    // 2.
    int line = FSelected < 0 ? (direction > 0 ? -1 : n) : FSelected;
    // Separators and disabled lines are skipped. After n tries with no hit the result is -1. With
    // no lines the loop does not run, so it never takes % 0.
    for (int i = 0; i < n; ++i) {
        line = (line + direction + n) % n;
        if (Selectable(line) && Item(line)->Enabled()) return line;
    }
    return -1;
}

void TMenuDropDown::Dispatch(TMessage& m) {
    switch (m.Msg) {
    // Activation messages stop here and never reach TForm::Dispatch.
    case WM_ACTIVATE:
        return;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN:
        // The capture brings every press here, wherever it is: the menu decides by the screen point.
        TMenuTracker::Get().Mouse(m.Msg, ClientToScreen(Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam))));
        return;
    default:
        TForm::Dispatch(m);
    }
}

void TMenuDropDown::PaintNonClient(TCanvas& canvas) {
    // The frame covers the whole window rectangle, not just the client area.
    TRect r = Rect(0, 0, Width(), Height());
    Fill(canvas, r, clMenu);
    canvas.DrawEdge(r, EDGE_RAISED, BF_RECT);
}

void TMenuDropDown::PaintWindow(TCanvas& canvas) {
    Fill(canvas, ClientRect(), clMenu);
    canvas.SetFont(MenuFont());
    for (int line = 0; line < Count(); ++line) PaintItem(canvas, line);
}

void TMenuDropDown::PaintItem(TCanvas& canvas, int line) {
    const TMenuItem* item = Item(line);
    const TRect r = ItemRect(line);
    if (item->IsLine()) {
        // A separator is two one-pixel lines at its middle, shadow above and highlight below.
        const int y = r.Top + r.Height() / 2 - 1;
        Fill(canvas, Rect(r.Left + 1, y, r.Right - 1, y + 1), clBtnShadow);
        Fill(canvas, Rect(r.Left + 1, y + 1, r.Right - 1, y + 2), clBtnHighlight);
        return;
    }
    const bool selected = line == FSelected;
    Fill(canvas, r, selected ? clHighlight : clMenu);
    const TColor ink = !item->Enabled() ? clGrayText : selected ? clHighlightText : clMenuText;
    const int mark = MarkColumn();
    // The text area leaves the mark column free on both sides. The caption is drawn left-aligned
    // and the shortcut right-aligned in that same area.
    const TRect text = Rect(r.Left + mark, r.Top, r.Right - mark, r.Bottom);
    const QString shortCut = ShortCutToText(item->ShortCut());
    // A greyed item not under the highlight is embossed: a light copy one pixel down and right.
    const bool embossed = !item->Enabled() && !selected;
    // Only embossed lines run pass 0, the light copy offset by one pixel. Pass 1 always draws the
    // real ink unshifted.
    for (int pass = embossed ? 0 : 1; pass < 2; ++pass) {
        const int d = pass == 0 ? 1 : 0;
        const TColor color = pass == 0 ? clBtnHighlight : ink;
        DrawLineText(canvas, item->Caption(), OffsetRect(text, d, d), DT_LEFT, color);
        if (!shortCut.isEmpty()) DrawLineText(canvas, shortCut, OffsetRect(text, d, d), DT_RIGHT | DT_NOPREFIX, color);
    }
    if (item->Checked()) DrawCheck(canvas, Rect(r.Left, r.Top, r.Left + mark, r.Bottom), ink);
    // The item's root menu is passed in, so a main menu's window menu gets the arrow even when it
    // has no sub-items.
    if (HasDropDown(item->GetParentMenu(), item)) DrawSubMenuArrow(canvas, Rect(r.Right - mark, r.Top, r.Right, r.Bottom), ink);
}
