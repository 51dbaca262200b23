/*
 * A list box and a combo box drawn by the control itself, with a shared type-ahead search that
 * turns quick keystrokes into an item index. TCustomListBox keeps a current index, an anchor and
 * per-item marks, and rebuilds them by text whenever its TStringList changes; scrolling is counted
 * in items, and row geometry is measured per item for lbOwnerDrawVariable. The combo box is an
 * edit whose drop-down is a no-activate popup form holding a TComboListBox, refilled from the
 * combo's Items on each drop. The list only moves a highlight, and CloseList(true) copies it back
 * through Select, which fires Click and then Change.
 */
#include "lists.h"
#include "platform/ui/window/popup.h"
#include "platform/ui/window/appcore.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"

#include <QFontMetrics>
#include <algorithm>

// ================================================================ TTypeAhead

int TTypeAhead::Next(const TStringList& items, int current, QChar ch) {
    const quint32 now = GetTickCount();
    // Unsigned subtraction stays correct when the tick counter wraps; a gap of more than 1000
    // ticks starts a new prefix.
    if (now - FLastTick > 1000) FPrefix.clear();
    FLastTick = now;
    FPrefix += ch;
    const int n = items.Count();
    // The prefix has already grown, so typing into an empty list still counts toward the next
    // search.
    if (n == 0) return -1;
    const auto starts = [&](int i, const QString& prefix) { return items.Strings(i).startsWith(prefix, Qt::CaseInsensitive); };
    // A longer prefix is searched from current itself, so an item that still matches stays
    // selected as more letters are typed.
    if (FPrefix.size() > 1) {
        for (int k = 0; k < n; ++k) {
            const int i = (std::max(current, 0) + k) % n;
            if (starts(i, FPrefix)) return i;
        }
        // A prefix made of one repeated letter that matches nothing falls through to stepping;
        // e.g. items apple, avocado, banana with current 0: "aa" matches none, so the loop below
        // moves to avocado.
        if (FPrefix.count(FPrefix[0]) != FPrefix.size()) return -1;
    }
    for (int k = 1; k <= n; ++k) {
        // The double modulo maps current -1 to item 0 when k is 1; k == n wraps back to current,
        // so a lone match selects itself again.
        const int i = ((current + k) % n + n) % n;
        if (starts(i, QString(ch))) return i;
    }
    return -1;
}

// ================================================================ TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomControl(owner), FItems(std::make_unique<TStringList>()) {
    // OnClick follows the selection, not the mouse.
    FControlStyle &= ~(csClickEvents | csSetCaption);
    // FIntegralHeight is still false here, so the default size is taken as given.
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
    // Items reports before and after each change, so the selection can be saved by text and found
    // again.
    FItems->OnChanging = [this](TObject*) { ItemsChanging(); };
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() {
    // FItems is destroyed after this body, so any notification it raised then would reach a box
    // already half torn down.
    FItems->OnChanging = nullptr;
    FItems->OnChange = nullptr;
}

void TCustomListBox::SetItems(const TStringList* items) {
    // A null list is ignored rather than clearing the items.
    if (items) FItems->Assign(items);
}

void TCustomListBox::ItemsChanging() {
    // Only text is kept, because indexes can shift while the items change.
    FRememberedItem = FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : QString();
    FRememberedMarks.clear();
    // Bounded by both sizes in case FMarks and the item count have drifted apart.
    for (size_t i = 0; i < FMarks.size() && static_cast<int>(i) < FItems->Count(); ++i)
        if (FMarks[i]) FRememberedMarks << FItems->Strings(static_cast<int>(i));
}

void TCustomListBox::ItemsChanged() {
    const int n = FItems->Count();
    FHeightsValid = false;
    if (FItemIndex >= 0) {
        // E.g. items A, B, C with C current and X inserted first: index 2 now holds B, so the
        // search finds C at 3; a removed item leaves -1.
        const bool stays = FItemIndex < n && FItems->Strings(FItemIndex) == FRememberedItem;
        if (!stays) {
            FItemIndex = -1;
            for (int i = 0; i < n && FItemIndex < 0; ++i)
                if (FItems->Strings(i) == FRememberedItem) FItemIndex = i;
        }
    }
    FMarks.assign(static_cast<size_t>(n), false);
    // Each remembered text marks the first matching item not yet marked, so two marked duplicates
    // stay two marked items.
    for (const QString& s : FRememberedMarks)
        for (int i = 0; i < n; ++i)
            if (!FMarks[static_cast<size_t>(i)] && FItems->Strings(i) == s) {
                FMarks[static_cast<size_t>(i)] = true;
                break;
            }
    FRememberedMarks.clear();
    // With no items left the anchor becomes -1.
    FAnchorIndex = std::min(FAnchorIndex, n - 1);
    // Fewer items can lower the largest valid top index.
    FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
    Invalidate();
}

void TCustomListBox::SetItemIndex(int index) {
    const int n = FItems->Count();
    if (index < -1 || index >= n) index = -1;
    // In MultiSelect, setting the same index still runs when other marks must be cleared; e.g.
    // three marks and SetItemIndex(current) leave one.
    const bool marksChange = FMultiSelect && SelCount() != (index >= 0 ? 1 : 0);
    if (index == FItemIndex && !marksChange) return;
    FItemIndex = index;
    // A later Shift-click extends from the item set here.
    FAnchorIndex = index;
    if (FMultiSelect) {
        FMarks.assign(static_cast<size_t>(n), false);
        if (index >= 0) FMarks[static_cast<size_t>(index)] = true;
    }
    ScrollIntoView(index);
    Invalidate();
}

// Sorting reorders the items; ItemsChanged then follows the selection by text.
void TCustomListBox::SetSorted(bool on) { FItems->SetSorted(on); }

void TCustomListBox::SetMultiSelect(bool on) {
    if (on == FMultiSelect) return;
    FMultiSelect = on;
    // Switching either way keeps only the current item selected.
    FMarks.assign(static_cast<size_t>(FItems->Count()), false);
    if (on && FItemIndex >= 0) FMarks[static_cast<size_t>(FItemIndex)] = true;
    FAnchorIndex = FItemIndex;
    Invalidate();
}

bool TCustomListBox::Selected(int index) const {
    // Out-of-range indexes throw instead of answering false.
    if (index < 0 || index >= FItems->Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FMultiSelect ? FMarks[static_cast<size_t>(index)] : index == FItemIndex;
}

void TCustomListBox::SetSelected(int index, bool on) {
    if (index < 0 || index >= FItems->Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (!FMultiSelect) {
        // Without MultiSelect, clearing an item that is not current changes nothing.
        if (on) SetItemIndex(index);
        else if (index == FItemIndex) SetItemIndex(-1);
        return;
    }
    // Only the mark changes; the current index, the anchor and OnClick stay untouched.
    FMarks[static_cast<size_t>(index)] = on;
    Invalidate();
}

int TCustomListBox::SelCount() const {
    if (!FMultiSelect) return -1;
    return static_cast<int>(std::count(FMarks.begin(), FMarks.end(), true));
}

// Indexes outside the items are ignored. changed starts as a move of the current item; marks are
// compared after.
void TCustomListBox::SelectByUser(int index, TShiftState shift) {
    const int n = FItems->Count();
    if (index < 0 || index >= n) return;
    bool changed = index != FItemIndex;
    if (FMultiSelect) {
        const std::vector<bool> before = FMarks;
        // The anchor stays put, so repeated Shift-clicks pivot on it: anchor 2 then Shift-click 5
        // marks 2 to 5, and Shift-click 0 next marks 0 to 2. Shift with no anchor falls to the
        // branches below.
        if ((shift & ssShift) && FAnchorIndex >= 0) {
            // Ctrl+Shift adds the range to the existing marks instead of replacing them.
            if (!(shift & ssCtrl)) FMarks.assign(static_cast<size_t>(n), false);
            for (int i = std::min(FAnchorIndex, index); i <= std::max(FAnchorIndex, index); ++i)
                FMarks[static_cast<size_t>(i)] = true;
        } else if (shift & ssCtrl) {
            FMarks[static_cast<size_t>(index)] = !FMarks[static_cast<size_t>(index)];
            FAnchorIndex = index;
        } else {
            FMarks.assign(static_cast<size_t>(n), false);
            FMarks[static_cast<size_t>(index)] = true;
            FAnchorIndex = index;
        }
        changed = changed || before != FMarks;
    } else {
        FAnchorIndex = index;
    }
    FItemIndex = index;
    ScrollIntoView(index);
    Invalidate();
    // OnClick fires only when the current item or the marks differ.
    if (changed) Click();
}

// --- geometry

int TCustomListBox::ItemHeight() const {
    // The owner-drawn styles use the property; only lbStandard measures the font.
    if (FStyle != lbStandard) return FItemHeight;
    // Cached until a font change zeroes it; at least 1 so divisions by the height are safe.
    if (FFontHeight <= 0) FFontHeight = std::max(1, QFontMetrics(Font()->ToQFont()).height());
    return FFontHeight;
}

void TCustomListBox::SetItemHeight(int height) {
    // Heights of zero or less are ignored.
    if (height <= 0 || height == FItemHeight) return;
    FItemHeight = height;
    FHeightsValid = false;
    // Re-applying the current bounds lets SetBounds snap to the new row height.
    ApplyIntegralHeight();
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    FHeightsValid = false;
    ApplyIntegralHeight();
    Invalidate();
}

void TCustomListBox::SetIntegralHeight(bool on) {
    if (on == FIntegralHeight) return;
    FIntegralHeight = on;
    ApplyIntegralHeight();
}

void TCustomListBox::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    ApplyIntegralHeight();
    Invalidate();
}

// SetBounds is where the integral rounding happens, so passing the current size re-runs it.
void TCustomListBox::ApplyIntegralHeight() { SetBounds(Left(), Top(), Width(), Height()); }

void TCustomListBox::SetBounds(int left, int top, int width, int height) {
    if (FIntegralHeight && FStyle != lbOwnerDrawVariable) {
        const int border = 2 * BorderWidth(), h = ItemHeight();
        // Rounds the inner height down to whole rows, at least one: with bsSingle (4 px of border)
        // and 16 px rows, 97 becomes 4 + 5 * 16 = 84. Rows of differing height are left alone.
        height = border + std::max(1, (height - border) / h) * h;
    }
    TCustomControl::SetBounds(left, top, width, height);
}

void TCustomListBox::MeasureItem(int index, int& height) {
    // height arrives as ItemHeight's property value and keeps it when no handler changes it.
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

int TCustomListBox::HeightOf(int index) const {
    if (FStyle != lbOwnerDrawVariable) return ItemHeight();
    // All heights are measured at once and cached until items, style, item height or font change.
    if (!FHeightsValid) {
        FHeights.clear();
        for (int i = 0; i < FItems->Count(); ++i) {
            int h = FItemHeight;
            // MeasureItem is virtual and non-const, so the cache fill casts away const to call it.
            const_cast<TCustomListBox*>(this)->MeasureItem(i, h);
            // Heights below 1 are raised to 1, so every row takes space.
            FHeights.push_back(std::max(1, h));
        }
        FHeightsValid = true;
    }
    // Indexes outside the cache get the property's height.
    return index >= 0 && index < static_cast<int>(FHeights.size()) ? FHeights[static_cast<size_t>(index)] : FItemHeight;
}

int TCustomListBox::TotalHeight() const {
    if (FStyle != lbOwnerDrawVariable) return FItems->Count() * ItemHeight();
    int total = 0;
    for (int i = 0; i < FItems->Count(); ++i) total += HeightOf(i);
    return total;
}

// ViewHeight comes from Height() and the border only, so the test does not depend on the client
// area that the scroll bar narrows.
bool TCustomListBox::HasScrollBar() const { return TotalHeight() > ViewHeight(); }

TRect TCustomListBox::BorderInsets() const {
    const int b = BorderWidth();
    TRect in = Rect(b, b, b, b);
    // The bar takes a strip at the right of the client area, where PaintNonClient draws it.
    if (HasScrollBar()) in.Right += ScrollBarSize;
    return in;
}

// Walks back from the last item while items still fit whole; e.g. ten 16 px items in an 80 px view
// give 5.
int TCustomListBox::MaxTopIndex() const {
    const int n = FItems->Count();
    int top = n, used = 0;
    while (top > 0 && used + HeightOf(top - 1) <= ViewHeight()) used += HeightOf(--top);
    // When even the last item is taller than the view, top reaches n and is clamped to n - 1; no
    // items give 0.
    return std::clamp(top, 0, std::max(0, n - 1));
}

int TCustomListBox::VisibleItemCount() const {
    const int n = FItems->Count();
    int count = 0, y = 0;
    for (int i = FTopIndex; i < n; ++i) {
        y += HeightOf(i);
        if (y > ClientHeight()) break;
        ++count;
    }
    // A first item only partly in view still counts as one.
    return std::max(count, FTopIndex < n ? 1 : 0);
}

void TCustomListBox::SetTopIndex(int index) {
    // Every scroll path passes through this clamp, so TopIndex stays between 0 and MaxTopIndex.
    index = std::clamp(index, 0, MaxTopIndex());
    if (index == FTopIndex) return;
    FTopIndex = index;
    Invalidate();
}

void TCustomListBox::ScrollIntoView(int index) {
    if (index < 0 || index >= FItems->Count()) return;
    if (index < FTopIndex) {
        SetTopIndex(index);
        return;
    }
    int top = FTopIndex, bottom = 0;
    // bottom is the pixel bottom of index measured from the current top.
    for (int i = top; i <= index; ++i) bottom += HeightOf(i);
    while (top < index && bottom > ClientHeight()) bottom -= HeightOf(top++);
    SetTopIndex(top);
}

TRect TCustomListBox::ItemRect(int index) const {
    int y = 0;
    // Items above the top get negative y, so the rect may lie outside the client area.
    if (index >= FTopIndex)
        for (int i = FTopIndex; i < index; ++i) y += HeightOf(i);
    else
        for (int i = index; i < FTopIndex; ++i) y -= HeightOf(i);
    return Rect(0, y, ClientWidth(), y + HeightOf(index));
}

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
    const int n = FItems->Count();
    // Only Y is tested; any X maps to a row.
    if (p.Y < 0) return -1;
    int y = 0;
    for (int i = FTopIndex; i < n; ++i) {
        const int h = HeightOf(i);
        if (p.Y < y + h) return i;
        y += h;
    }
    // A point below the last item answers Count() unless existing is asked for.
    return existing ? -1 : n;
}

int TCustomListBox::TrackedItem(TPoint p) const {
    const int n = FItems->Count();
    if (n == 0) return -1;
    // Above the list the item before the top is chosen, so selecting it scrolls up one row per
    // mouse move.
    if (p.Y < 0) return std::max(0, FTopIndex - 1);
    // Below the list the first item past the wholly visible ones is chosen; e.g. top 3 with 5
    // visible gives 8, capped at the last item.
    if (p.Y >= ClientHeight()) return std::min(n - 1, FTopIndex + VisibleItemCount());
    const int i = ItemAtPos(p, true);
    // Empty space below the last item tracks the last item.
    return i < 0 ? n - 1 : i;
}

void TCustomListBox::Resize() {
    // A new height can change MaxTopIndex, so the top is clamped again.
    SetTopIndex(FTopIndex);
    TCustomControl::Resize();
}

// --- scrolling

TFrameScrollBar TCustomListBox::ScrollBar() const {
    TFrameScrollBar bar;
    // A default bar is returned when everything fits.
    if (!HasScrollBar()) return bar;
    // Bounds start at the client's right edge; PaintNonClient moves the origin past the border
    // before painting it.
    bar.Bounds = Rect(ClientWidth(), 0, ClientWidth() + ScrollBarSize, ClientHeight());
    // Position, Max and Page count items, not pixels.
    bar.Position = FTopIndex;
    bar.Max = MaxTopIndex();
    bar.Page = VisibleItemCount();
    return bar;
}

void TCustomListBox::Scroll(int code) {
    // A page is at least one item even when none is wholly visible.
    const int page = std::max(1, VisibleItemCount());
    switch (code) {
    case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
    case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
    case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
    case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
    case SB_TOP: SetTopIndex(0); break;
    case SB_BOTTOM: SetTopIndex(MaxTopIndex()); break;
    // Thumb codes carry a position and are handled in DefaultHandler.
    default: break;
    }
}

bool TCustomListBox::ScrollBarMouse(TMessage& m) {
    // The bar is tested first so a press on it never selects an item.
    return FBarMouse.Mouse(
        m, ClientRect(), {ScrollBar()}, [this](bool, int code) { Scroll(code); },
        [this](bool, int position) { SetTopIndex(position); });
}

// --- messages

void TCustomListBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_FONTCHANGED:
        // Zero makes ItemHeight measure the new font on its next call.
        FFontHeight = 0;
        FHeightsValid = false;
        // The new row height can change the rounded height.
        ApplyIntegralHeight();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Losing or gaining focus ends a drag-select, and the repaint shows or hides the focus
        // rectangle.
        FTracking = false;
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(m);
}

void TCustomListBox::DefaultHandler(TMessage& m) {
    // Only mouse messages carry a point here; for the rest p is not used.
    const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
    const int n = FItems->Count();
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // Arrow and character keys stay with the list instead of moving dialog focus.
        m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_KEYDOWN: {
        if (n == 0) return;
        // A page keeps one item of overlap; e.g. current 10 with 6 visible gives 5, so PgDn asks
        // for 15, clamped to the last item.
        const int current = FItemIndex, page = std::max(1, VisibleItemCount() - 1);
        int target = current;
        switch (m.WParam) {
        // With nothing selected, Up and Down both land on item 0.
        case VK_UP: case VK_LEFT: target = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: case VK_RIGHT: target = current + 1; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = n - 1; break;
        case VK_PRIOR: target = current - page; break;
        case VK_NEXT: target = current + page; break;
        default: return;
        }
        // Only Shift passes through, so Ctrl with an arrow acts like a plain arrow.
        SelectByUser(std::clamp(target, 0, n - 1), KeyDataToShiftState(m.LParam) & ssShift);
        return;
    }
    case WM_CHAR: {
        const QChar ch(static_cast<char16_t>(m.WParam));
        // Control characters do no type-ahead.
        if (ch.unicode() < 32) return;
        const int index = FTypeAhead.Next(*FItems, FItemIndex, ch);
        // No shift is passed, so in MultiSelect a typed match selects that item alone.
        if (index >= 0) SelectByUser(index, 0);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (ScrollBarMouse(m)) return;
        if (!Focused() && CanFocus()) SetFocus();
        const int index = ItemAtPos(p, true);
        // A press below the last item selects nothing but still starts tracking.
        if (index >= 0) SelectByUser(index, KeysToShiftState(m.WParam) & (ssShift | ssCtrl));
        FTracking = true;
        return;
    }
    case WM_MOUSEMOVE:
        if (ScrollBarMouse(m)) return;
        if (FTracking && (m.WParam & MK_LBUTTON)) {
            const int index = TrackedItem(p);
            // In MultiSelect the drag acts as Shift, extending from the anchor that the press set.
            if (index >= 0) SelectByUser(index, FMultiSelect ? TShiftState(ssShift) : 0u);
        } else {
            // A move without the button ends any drag, even when the release happened outside the
            // box.
            FTracking = false;
        }
        return;
    case WM_LBUTTONUP:
        if (ScrollBarMouse(m)) return;
        FTracking = false;
        return;
    case WM_VSCROLL: {
        const int code = static_cast<int>(m.WParam & 0xFFFF);
        // Thumb messages carry the item position in the high word of WParam.
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) SetTopIndex(static_cast<int>((m.WParam >> 16) & 0xFFFF));
        else Scroll(code);
        return;
    }
    case WM_MOUSEWHEEL:
        // The signed delta is in the high word; positive scrolls up, and multiplying before
        // dividing keeps small deltas from rounding straight to zero.
        SetTopIndex(FTopIndex - HiWordSigned(m.WParam) * WHEEL_SCROLL_LINES / WHEEL_DELTA);
        // A result of 1 reports the wheel message as handled.
        m.Result = 1;
        return;
    default:
        TCustomControl::DefaultHandler(m);
    }
}

// --- painting

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    // An owner-drawn style with no handler still gets the default drawing.
    if (FStyle != lbStandard && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas& canvas = *Canvas();
    // Paint has already set the brush to the item's background.
    canvas.FillRect(rect);
    // A clear brush keeps the text from painting a second background.
    canvas.Brush()->SetStyle(bsClear);
    const QString text = FItems->Strings(index);
    // Text sits 2 px in and is centred vertically, never above the row's top.
    canvas.TextRect(rect, rect.Left + 2, rect.Top + std::max(0, (rect.Height() - canvas.TextHeight(text)) / 2), text);
}

void TCustomListBox::Paint() {
    TCanvas& canvas = *Canvas();
    const int n = FItems->Count(), width = ClientWidth(), height = ClientHeight();
    int y = 0;
    // Rows are drawn from the top until one starts below the client area.
    for (int i = FTopIndex; i < n && y < height; ++i) {
        const TRect r = Rect(0, y, width, y + HeightOf(i));
        TOwnerDrawState state = 0;
        if (Selected(i)) state |= odSelected;
        if (Focused() && i == FItemIndex) state |= odFocused;
        if (!Enabled()) state |= odDisabled;
        // Saving per item keeps a handler's canvas changes from reaching the next row.
        canvas.SaveState();
        canvas.Font()->Assign(Font());
        canvas.Brush()->SetColor((state & odSelected) ? clHighlight : Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Font()->SetColor((state & odSelected) ? clHighlightText : (Enabled() ? Font()->Color() : clGrayText));
        try {
            DrawItem(i, r, state);
        } catch (...) {
            canvas.RestoreState();
            throw;
        }
        canvas.RestoreState();
        // The focus rectangle comes after the restore, over whatever the item drew.
        if (state & odFocused) canvas.DrawFocusRect(r);
        y = r.Bottom;
    }
    // The space below the last item is filled with the box colour.
    if (y < height) {
        canvas.Brush()->SetColor(Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.FillRect(Rect(0, y, width, height));
    }
}

void TCustomListBox::PaintNonClient(TCanvas& canvas) {
    if (FBorderStyle == bsSingle) {
        TRect r = Rect(0, 0, Width(), Height());
        canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    }
    if (!HasScrollBar()) return;
    canvas.SaveState();
    // The origin moves past the border, so the bar's Bounds land just inside it.
    canvas.MoveOrigin(BorderWidth(), BorderWidth());
    ScrollBar().Paint(canvas);
    canvas.RestoreState();
}

// ================================================================ the drop-down

// The list in the drop-down: the mouse only moves its highlight, and a release on an item
// chooses it. It never takes the focus.
class TComboListBox : public TCustomListBox {
    RTL_CLASS(TComboListBox, TCustomListBox)
public:
    // The drop-down is borderless and out of the tab order.
    TComboListBox(TComponent* owner, TCustomComboBox* combo) : TCustomListBox(owner), FCombo(combo) {
        SetBorderStyle(bsNone);
        SetTabStop(false);
    }
    void DefaultHandler(TMessage& m) override {
        const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
        switch (m.Msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE: case WM_LBUTTONUP: {
            // Scroll bar presses and drags are handled before any item logic.
            if (ScrollBarMouse(m)) return;
            const bool inside = PtInRect(ClientRect(), p);
            if (m.Msg == WM_LBUTTONUP) {
                // Only a release over an item chooses it; a release elsewhere leaves the list
                // open.
                if (inside && ItemAtPos(p, true) >= 0) FCombo->CloseList(true);
                return;
            }
            // With the button held, TrackedItem lets a drag past the edges scroll; without it only
            // hovering inside moves the highlight.
            const int index = (m.WParam & MK_LBUTTON) ? TrackedItem(p) : (inside ? ItemAtPos(p, true) : -1);
            // SetItemIndex fires no OnClick, so the combo box learns of the choice only when the
            // list closes.
            if (index >= 0) SetItemIndex(index);
            return;
        }
        default:
            // Keys go to the list box's handler, which the combo box reaches through Perform.
            TCustomListBox::DefaultHandler(m);
        }
    }

private:
    TCustomComboBox* FCombo;
};

// ================================================================ TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomEdit(owner), FItems(std::make_unique<TStringList>()) {
    // OnClick comes from Select instead of from presses.
    FControlStyle &= ~csClickEvents;
    FChangeOnSetText = false;
    // Only the size is set; the position stays.
    SetBounds(Left(), Top(), 145, 21);
    // Only OnChange is hooked, since the combo box keeps no selection to save by text before a
    // change.
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() {
    FItems->OnChange = nullptr;
    // The popup is the owner of FList, so this ends the drop-down while the combo box is still
    // whole.
    FPopup.reset();
}

TCustomListBox* TCustomComboBox::DropDownList() const { return FList; }
TCustomForm* TCustomComboBox::DropDownForm() const { return FPopup.get(); }

void TCustomComboBox::SetItems(const TStringList* items) {
    if (items) FItems->Assign(items);
}

void TCustomComboBox::SetSorted(bool on) { FItems->SetSorted(on); }

// Values below 1 become 1.
void TCustomComboBox::SetDropDownCount(int count) { FDropDownCount = std::max(1, count); }

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    if (style == FStyle) return;
    // The list closes before the style changes.
    CloseList(false);
    FStyle = style;
    SetCursor(style == csDropDownList ? crDefault : crIBeam);
    // Switching to csDropDownList keeps the text only when it names an item, else clears it.
    const QString adjusted = AdjustText(Text());
    if (adjusted != Text()) SetText(adjusted);
    LayoutChanged();
}

void TCustomComboBox::ItemsChanged() {
    // An open drop-down gets the new items at once.
    if (FDroppedDown && FList) FList->Items()->Assign(FItems.get());
    const int index = FItems->IndexOf(Text());
    // A list without an edit part cannot keep text that is no longer an item.
    if (FStyle == csDropDownList && index < 0 && !Text().isEmpty()) SetText(QString());
    // Set after SetText, so the index found here is the one kept.
    FItemIndex = index;
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems->Count()) index = -1;
    // The flag stops AdjustText and TextChanged from looking the text up again, so with duplicate
    // texts the chosen index sticks instead of the first match.
    FSettingIndex = true;
    FItemIndex = index;
    try {
        SetText(index >= 0 ? FItems->Strings(index) : QString());
    } catch (...) {
        // The flag is cleared on failure too, or later text changes would stop updating the index.
        FSettingIndex = false;
        throw;
    }
    FSettingIndex = false;
    // Set again in case SetText changed it.
    FItemIndex = index;
    // With an edit part the whole text is selected, ready to type over.
    if (FStyle == csDropDown) SelectAll();
    Invalidate();
}

QString TCustomComboBox::AdjustText(const QString& text) const {
    const QString s = TCustomEdit::AdjustText(text);
    if (FStyle != csDropDownList || FSettingIndex) return s;
    // A list without an edit part shows only its items.
    const int index = FItems->IndexOf(s);
    // Text that is not an item becomes empty.
    return index >= 0 ? FItems->Strings(index) : QString();
}

void TCustomComboBox::TextChanged(bool byUser) {
    (void)byUser;
    // Typed text that matches an item makes it current; anything else gives -1.
    if (!FSettingIndex) FItemIndex = FItems->IndexOf(Text());
}

void TCustomComboBox::Select(int index) {
    // The text is in place before OnClick and OnChange run.
    SetItemIndex(index);
    Click();
    Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::SetDroppedDown(bool on) {
    if (on == FDroppedDown) return;
    if (on) OpenList();
    else CloseList(false);
}

void TCustomComboBox::OpenList() {
    TCustomForm* form = ParentForm();
    // Nothing drops without a form, a parent, a showing control and enabled input.
    if (!form || !Parent() || !Showing() || !Enabled()) return;
    if (!Focused() && CanFocus()) SetFocus();
    // OnDropDown runs before the list is built, so items it adds appear.
    DropDown();
    // The popup and its list are made once and reused on later drops.
    if (!FPopup) {
        FPopup = std::make_unique<TPopupWindow>();
        FList = new TComboListBox(FPopup.get(), this);
        FList->SetParent(FPopup.get());
        FList->SetAlign(TAlign::alClient);
    }
    FList->SetFont(Font());
    FList->SetColor(Color());
    // Font, colour and items are copied on every drop, so changes since the last one show.
    FList->Items()->Assign(FItems.get());
    // Between one row and DropDownCount; e.g. 20 items, count 8 and 16 px rows give 8 * 16 + 2 =
    // 130 px.
    const int rows = std::clamp(FItems->Count(), 1, FDropDownCount);
    const int height = rows * FList->ItemHeight() + 2;
    const TPoint origin = Parent()->ClientToScreen(Point(Left(), Top()));
    // PlacePopup gets the combo's screen rectangle and the wanted size.
    FPopup->SetBoundsRect(PlacePopup(Bounds(origin.X, origin.Y, Width(), Height()), Point(Width(), height)));
    // csDropDown highlights the item matching the typed text; csDropDownList uses the index.
    FList->SetItemIndex(FStyle == csDropDown ? FItems->IndexOf(Text()) : FItemIndex);
    // With nothing highlighted the list starts at its first row.
    if (FList->ItemIndex() < 0) FList->SetTopIndex(0);

    FDroppedDown = true;
    // Type-ahead starts a fresh prefix for each open and close.
    FTypeAhead.Reset();
    // The combo box's form stays the active one, and the combo box keeps the focus.
    FPopup->ShowNoActivate();
    Invalidate();
}

void TCustomComboBox::CloseList(bool accept) {
    if (!FDroppedDown) return;
    // The flag clears first, so any call that re-enters while hiding returns at once.
    FDroppedDown = false;
    // The highlight is read before the popup hides.
    const int chosen = FList ? FList->ItemIndex() : -1;
    if (FPopup) FPopup->Hide();
    FTypeAhead.Reset();
    Invalidate();
    // Nothing happens when the chosen item already matches both the index and the text; edited
    // text differing from the item still counts as a change.
    if (accept && chosen >= 0 && (chosen != FItemIndex || Text() != FItems->Strings(chosen))) Select(chosen);
    // OnCloseUp comes after any selection.
    CloseUp();
}

int TCustomComboBox::ListItemAt(TPoint p) const {
    if (!FDroppedDown || !FList) return -1;
    // The point goes through screen coordinates because the list lives on another form.
    const TPoint q = FList->ScreenToClient(ClientToScreen(p));
    return PtInRect(FList->ClientRect(), q) ? FList->ItemAtPos(q, true) : -1;
}

TRect TCustomComboBox::ButtonRect() const {
    const TRect r = ClientRect();
    // The button is a strip ScrollBarSize wide at the right, never past the left edge.
    return Rect(std::max(r.Left, r.Right - ScrollBarSize), r.Top, r.Right, r.Bottom);
}

TRect TCustomComboBox::EditRect() const {
    TRect r = ClientRect();
    r.Right = ButtonRect().Left;
    return r;
}

bool TCustomComboBox::EditKeyDown(unsigned short key, TShiftState shift) {
    const bool alt = shift & ssAlt;
    // F4, or Alt with Up or Down, toggles the list.
    if ((key == VK_F4 && !alt) || ((key == VK_DOWN || key == VK_UP) && alt)) {
        SetDroppedDown(!FDroppedDown);
        return true;
    }
    // Other Alt combinations go on unhandled.
    if (alt) return false;
    const bool list = FStyle == csDropDownList;
    if (FDroppedDown) {
        switch (key) {
        case VK_RETURN: CloseList(true); return true;
        case VK_ESCAPE: CloseList(false); return true;
        case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
            // The list's own key handling moves its highlight; nothing is chosen until the list
            // closes.
            FList->Perform(WM_KEYDOWN, key);
            return true;
        case VK_HOME: case VK_END:
            // With an edit part, Home and End move the caret instead.
            if (!list) break;
            FList->Perform(WM_KEYDOWN, key);
            return true;
        default: break;
        }
    } else {
        const int n = FItems->Count(), page = std::max(1, FDropDownCount - 1);
        // -2 marks a key that is not list navigation.
        int target = -2;
        switch (key) {
        // From no selection (-1) both Up and Down land on item 0.
        case VK_UP: target = std::max(0, FItemIndex - 1); break;
        case VK_DOWN: target = FItemIndex + 1; break;
        case VK_HOME: if (list) target = 0; break;
        case VK_END: if (list) target = n - 1; break;
        // A page is DropDownCount - 1 rows; e.g. index 3 with count 8 gives PgDn 10, clamped to
        // the last item.
        case VK_PRIOR: if (list) target = FItemIndex - page; break;
        case VK_NEXT: if (list) target = FItemIndex + page; break;
        default: break;
        }
        if (target != -2) {
            target = std::clamp(target, 0, n - 1);
            // The key is consumed even when nothing changes.
            if (n > 0 && (target != FItemIndex || Text() != FItems->Strings(target))) Select(target);
            return true;
        }
    }
    // Without an edit part there is no caret to move and no text to edit.
    if (list) return true;
    return TCustomEdit::EditKeyDown(key, shift);
}

void TCustomComboBox::EditChar(QChar ch) {
    const char16_t c = ch.unicode();
    // Enter, Escape and Tab never reach the edit part.
    if (c == u'\r' || c == 27 || c == u'\t') return;
    if (FStyle != csDropDownList) {
        TCustomEdit::EditChar(ch);
        return;
    }
    // Control characters do no type-ahead.
    if (c < 32) return;
    if (FDroppedDown) {
        const int index = FTypeAhead.Next(*FList->Items(), FList->ItemIndex(), ch);
        // While dropped, typing only moves the highlight; closing chooses it.
        if (index >= 0) FList->SetItemIndex(index);
    } else {
        const int index = FTypeAhead.Next(*FItems, FItemIndex, ch);
        // While closed, a typed match selects at once and fires the events.
        if (index >= 0 && index != FItemIndex) Select(index);
    }
}

void TCustomComboBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_CANCELMODE: {
        // A press anywhere else on the form closes the list; one on the combo box toggles it.
        const auto* sender = reinterpret_cast<const TControl*>(m.LParam);
        if (sender != this && !(FPopup && FPopup->ContainsControl(sender))) CloseList(false);
        break;
    }
    case WM_KILLFOCUS:
        // Losing focus cancels the list without choosing.
        CloseList(false);
        break;
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        // Hiding or disabling the box closes its list.
        if (!Visible() || !Enabled()) CloseList(false);
        break;
    default:
        break;
    }
    TCustomEdit::Dispatch(m);
}

void TCustomComboBox::DefaultHandler(TMessage& m) {
    const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
    switch (m.Msg) {
    case WM_GETDLGCODE:
        TCustomEdit::DefaultHandler(m);
        // While dropped, every key, Enter and Escape included, stays with the box.
        if (FDroppedDown) m.Result |= DLGC_WANTALLKEYS;
        return;
    case WM_SYSKEYDOWN:
        // Alt combinations arrive as system keys, so they get the same handling as ordinary
        // key-downs.
        if (EditKeyDown(static_cast<unsigned short>(m.WParam), KeyDataToShiftState(m.LParam))) return;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Without an edit part the whole box is the button; otherwise only the button strip is.
        if (FStyle == csDropDownList || PtInRect(ButtonRect(), p)) {
            if (!Focused() && CanFocus()) SetFocus();
            SetDroppedDown(!FDroppedDown);
            return;
        }
        // A press in the edit part closes the list and goes on to place the caret.
        CloseList(false);
        break;
    case WM_MOUSEMOVE:
        // Pressed on the combo box and dragged into the list: the highlight follows.
        if (FDroppedDown && (m.WParam & MK_LBUTTON)) {
            const int index = ListItemAt(p);
            if (index >= 0) FList->SetItemIndex(index);
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (FDroppedDown) {
            const int index = ListItemAt(p);
            if (index >= 0) {
                // The item under the release is highlighted first, because CloseList chooses the
                // list's current item.
                FList->SetItemIndex(index);
                CloseList(true);
            }
        }
        // The release still reaches the edit's own handler.
        break;
    default:
        break;
    }
    TCustomEdit::DefaultHandler(m);
}

void TCustomComboBox::PaintWindow(TCanvas& canvas) {
    canvas.Brush()->SetColor(BackgroundColor());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(ClientRect());
    if (FStyle == csDropDownList) {
        // The selected item is drawn inside the edit rectangle, inset by a pixel and clipped to
        // it.
        const TRect inner = InflateRect(EditRect(), -1, -1);
        // The highlight shows only while focused with the list closed.
        const bool focusLook = Focused() && !FDroppedDown;
        canvas.SaveState();
        canvas.IntersectClipRect(inner);
        if (focusLook) {
            canvas.Brush()->SetColor(clHighlight);
            canvas.FillRect(inner);
        }
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(!Enabled() ? clGrayText : focusLook ? clHighlightText : Font()->Color());
        // The text is centred vertically on one line height, never above the top.
        canvas.TextOut(inner.Left + 1, inner.Top + std::max(0, (inner.Height() - LineHeight()) / 2), Text());
        canvas.RestoreState();
        // The focus rectangle is drawn after the clip is restored.
        if (focusLook) canvas.DrawFocusRect(inner);
    } else {
        PaintText(canvas);
    }
    // The button looks pushed while dropped and inactive while disabled.
    canvas.DrawFrameControl(ButtonRect(), DFC_SCROLL,
                            DFCS_SCROLLCOMBOBOX | (FDroppedDown ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
}
