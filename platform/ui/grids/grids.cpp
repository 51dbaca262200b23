// The platform grid: size, geometry, the view, and moving columns and rows. The scroll bars are
// in grids_scroll.cpp, painting in grids_paint.cpp, keyboard, mouse and the in-place editor's
// life in grids_input.cpp, and the editor itself, the draw grid and the string grid in
// grids_cells.cpp.

#include "grids.h"
#include "platform/ui/window/forms.h"

#include <algorithm>
#include <limits>

// The corners come out in order whatever the order of the two cells: (3,1) and (1,4) give Left 1,
// Top 1, Right 3, Bottom 4.
TGridRect GridRect(TGridCoord a, TGridCoord b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Both ends count, so a cell on the rectangle's edge is inside it.
bool PointInGridRect(int col, int row, const TGridRect& rect) {
    return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

// Reading through the grid means an index with no width or height of its own gets the default.
int TGridAxisDrawInfo::Extent(int index) const {
    return Vertical ? Grid->RowHeights(index) : Grid->ColWidths(index);
}

namespace {

// Because it never returns, a caller can rely on the index being valid on the line after a check
// that calls it.
[[noreturn]] void InvalidOp(const char* message) { throw EInvalidGridOperation(QString::fromLatin1(message)); }

// The cell position after a column (row) moved from one index to another.
void MoveAdjust(int& pos, int from, int to) {
    // Only positions between the two indices shift, by one towards the old place. Moving 1 to 4
    // turns 1 into 4, 3 into 2, and leaves 0 and 5 alone. A position of -1 is never changed.
    if (pos == from) pos = to;
    else if (from < to && pos > from && pos <= to) --pos;
    else if (from > to && pos >= to && pos < from) ++pos;
}

template <class T>
void MoveItem(std::vector<T>& v, int from, int to) {
    // An empty vector means every item is at its default, so there is nothing to move. A non-empty
    // one has one item per column or row, so both indices are in range once the caller has checked
    // them against the count.
    if (v.empty()) return;
    // The item is copied by value before the erase shifts the elements; for std::vector<bool> an
    // element is only a proxy. For [a,b,c,d,e] with from 1 and to 3: the erase gives [a,c,d,e],
    // and the insert gives [a,c,d,b,e].
    const T item = v[static_cast<size_t>(from)];
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, item);
}

}  // namespace

// ================================================================ construction

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    // The grid reports its own clicks: on a cell it moves to, not on every button release.
    FControlStyle = (FControlStyle | csCaptureMouse | csOpaque | csDoubleClicks) & ~csClickEvents;
    // The view, the current cell and the anchor all start at the first scrolling cell.
    FTopLeft = FCurrent = FAnchor = {FFixedCols, FFixedRows};
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() {
    // The editor's pointer to its grid is cleared before it is freed, so it no longer refers to a
    // grid under destruction.
    if (FInplaceEdit) {
        FInplaceEdit->SetGrid(nullptr);
        FreeAndNil(FInplaceEdit);
    }
}

void TCustomGrid::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // An editor freed by someone else leaves no pointer behind for the destructor or later calls
    // to use.
    if (operation == TOperation::opRemove && component == FInplaceEdit) FInplaceEdit = nullptr;
}

// ================================================================ size and look

void TCustomGrid::ChangeSize(int colCount, int rowCount) {
    const int oldCols = FColCount, oldRows = FRowCount;
    if (colCount == oldCols && rowCount == oldRows) return;
    FColCount = colCount;
    FRowCount = rowCount;
    // At least one column (row) stays scrolling: with 3 fixed columns and a new count of 2, one
    // fixed column is left.
    FFixedCols = std::min(FFixedCols, colCount - 1);
    FFixedRows = std::min(FFixedRows, rowCount - 1);
    // Sizes kept one by one grow with the default or are cut; empty vectors stay empty, meaning
    // all at the default.
    if (!FColWidths.empty()) FColWidths.resize(static_cast<size_t>(colCount), FDefaultColWidth);
    if (!FTabStops.empty()) FTabStops.resize(static_cast<size_t>(colCount), true);
    if (!FRowHeights.empty()) FRowHeights.resize(static_cast<size_t>(rowCount), FDefaultRowHeight);
    auto clampCell = [&](TGridCoord& c) {
        c.X = std::clamp(c.X, 0, colCount - 1);
        c.Y = std::clamp(c.Y, 0, rowCount - 1);
    };
    clampCell(FCurrent);
    clampCell(FAnchor);
    // Under goRowSelect the anchor sits on the last column, so the selection spans the whole row.
    if (FOptions & goRowSelect) FAnchor.X = colCount - 1;
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, colCount - 1);
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, rowCount - 1);
    // An editor left on a column or row that no longer exists is hidden.
    if (FInplaceCol >= colCount || FInplaceRow >= rowCount) HideEdit();
    // Descendants learn of the new size before the scroll range, the repaint and the editor are
    // brought up to date, so anything they keep per cell matches the new counts by then.
    SizeChanged(oldCols, oldRows);
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetColCount(int count) {
    // A count of 0 or less becomes 1.
    ChangeSize(std::max(1, count), FRowCount);
}

void TCustomGrid::SetRowCount(int count) {
    ChangeSize(FColCount, std::max(1, count));
}

void TCustomGrid::SetFixedCols(int count) {
    // An unchanged count returns before the checks; a negative count or one not below the column
    // count throws.
    if (count == FFixedCols) return;
    if (count < 0) InvalidOp(SGridIndexOutOfRange);
    if (count >= FColCount) InvalidOp(SFixedColTooBig);
    FFixedCols = count;
    // The view, the current column and the anchor all go back to the first scrolling column.
    FTopLeft.X = FCurrent.X = FAnchor.X = count;
    if (FOptions & goRowSelect) FAnchor.X = FColCount - 1;
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetFixedRows(int count) {
    if (count == FFixedRows) return;
    if (count < 0) InvalidOp(SGridIndexOutOfRange);
    if (count >= FRowCount) InvalidOp(SFixedRowTooBig);
    FFixedRows = count;
    FTopLeft.Y = FCurrent.Y = FAnchor.Y = count;
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetFixedColor(TColor color) {
    if (color == FFixedColor) return;
    FFixedColor = color;
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    width = GridExtent(width);
    // The only early return is for the same width with no widths set one by one. Otherwise every
    // column set by hand, say one of 100, falls back to the new default.
    if (width == FDefaultColWidth && FColWidths.empty()) return;
    FColWidths.clear();
    FDefaultColWidth = width;
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    height = GridExtent(height);
    if (height == FDefaultRowHeight && FRowHeights.empty()) return;
    FRowHeights.clear();
    FDefaultRowHeight = height;
    RowHeightsChanged();
    InvalidateGrid();
}

int TCustomGrid::ColWidths(int index) const {
    // Any index outside the stored widths, including when none are stored, gives the default
    // rather than an error.
    if (index < 0 || index >= static_cast<int>(FColWidths.size())) return FDefaultColWidth;
    return FColWidths[static_cast<size_t>(index)];
}

int TCustomGrid::RowHeights(int index) const {
    if (index < 0 || index >= static_cast<int>(FRowHeights.size())) return FDefaultRowHeight;
    return FRowHeights[static_cast<size_t>(index)];
}

void TCustomGrid::SetColWidths(int index, int width) {
    if (index < 0 || index >= FColCount) InvalidOp(SGridIndexOutOfRange);
    width = GridExtent(width);
    // The width is compared with the column's effective width, so setting the default width on an
    // all-default grid does not create the vector.
    if (width == ColWidths(index)) return;
    // The vector is made full size on the first width that differs, so MoveItem and ChangeSize can
    // index any column.
    if (FColWidths.empty()) FColWidths.assign(static_cast<size_t>(FColCount), FDefaultColWidth);
    FColWidths[static_cast<size_t>(index)] = width;
    InvalidateGrid();
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int index, int height) {
    if (index < 0 || index >= FRowCount) InvalidOp(SGridIndexOutOfRange);
    height = GridExtent(height);
    if (height == RowHeights(index)) return;
    if (FRowHeights.empty()) FRowHeights.assign(static_cast<size_t>(FRowCount), FDefaultRowHeight);
    FRowHeights[static_cast<size_t>(index)] = height;
    InvalidateGrid();
    RowHeightsChanged();
}

bool TCustomGrid::TabStops(int index) const {
    // Columns with no entry stop for Tab.
    if (index < 0 || index >= static_cast<int>(FTabStops.size())) return true;
    return FTabStops[static_cast<size_t>(index)];
}

void TCustomGrid::SetTabStops(int index, bool on) {
    if (index < 0 || index >= FColCount) InvalidOp(SGridIndexOutOfRange);
    // Since all columns start on, the vector is only built when a column is first turned off.
    if (on == TabStops(index)) return;
    if (FTabStops.empty()) FTabStops.assign(static_cast<size_t>(FColCount), true);
    FTabStops[static_cast<size_t>(index)] = on;
}

void TCustomGrid::SetGridLineWidth(int width) {
    // The width is clamped to 0..MaxGridExtent. It changes where every cell lies, hence the new
    // scroll range and editor position.
    width = GridExtent(width);
    if (width == FGridLineWidth) return;
    FGridLineWidth = width;
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

int TCustomGrid::GridWidth() const {
    TGridDrawInfo info;
    CalcFixedInfo(info);
    qint64 w = 0;
    // The sum runs in 64 bits and is capped at the int maximum. With the default five columns of
    // 64 and a line of 1, the width is 325. The line counts only when a vertical line option is
    // on.
    for (int i = 0; i < FColCount; ++i) w += ColWidths(i) + info.Horz.EffectiveLineWidth;
    return static_cast<int>(std::min<qint64>(w, std::numeric_limits<int>::max()));
}

int TCustomGrid::GridHeight() const {
    TGridDrawInfo info;
    CalcFixedInfo(info);
    qint64 h = 0;
    for (int i = 0; i < FRowCount; ++i) h += RowHeights(i) + info.Vert.EffectiveLineWidth;
    return static_cast<int>(std::min<qint64>(h, std::numeric_limits<int>::max()));
}

void TCustomGrid::SetOptions(TGridOptions options) {
    // goRowSelect removes goAlwaysShowEditor before the comparison, so asking for both is the same
    // as asking for goRowSelect alone.
    if (options & goRowSelect) options &= ~goAlwaysShowEditor;
    if (options == FOptions) return;
    FOptions = options;
    // Outside editor mode the editor is shown or hidden as goAlwaysShowEditor says. Inside it,
    // losing goEditing or gaining goRowSelect hides the editor.
    if (!FEditorMode) {
        if (options & goAlwaysShowEditor) ShowEditor();
        else HideEditor();
    } else if (!(options & goEditing) || (options & goRowSelect)) {
        HideEditor();
    }
    // The current cell is entered again with the anchor moving too, so the selection is rebuilt
    // under the new options.
    if (options & goRowSelect) MoveCurrent(Col(), Row(), true, false);
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetScrollBars(TScrollStyle bars) {
    if (bars == FScrollBars) return;
    // Visibility is read before the change, because only a bar that appears or vanishes alters the
    // client area.
    const bool h = ScrollBarVisible(false), v = ScrollBarVisible(true);
    FScrollBars = bars;
    Invalidate();
    UpdateScrollRange();
    if (h != ScrollBarVisible(false) || v != ScrollBarVisible(true)) ClientSizeChanged();
}

void TCustomGrid::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    Invalidate();
    // The border changes the client area without changing the bounds.
    ClientSizeChanged();
}

void TCustomGrid::SetDefaultDrawing(bool on) {
    if (on == FDefaultDrawing) return;
    FDefaultDrawing = on;
    InvalidateGrid();
}

void TCustomGrid::ColWidthsChanged() {
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGrid::RowHeightsChanged() {
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGrid::SizeChanged(int oldColCount, int oldRowCount) {
    (void)oldColCount;
    (void)oldRowCount;
}

// ================================================================ geometry

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& info) const {
    auto fixedAxis = [&](TGridAxisDrawInfo& a, TGridOptions lines, int fixedCount, int first, int count, bool vertical) {
        a.Grid = this;
        a.Vertical = vertical;
        // The vertical-line options belong to the horizontal axis, since vertical lines separate
        // columns. Either option gives the full width to fixed and scrolling cells alike.
        a.EffectiveLineWidth = (FOptions & lines) ? FGridLineWidth : 0;
        a.FixedBoundary = 0;
        // The fixed cells are summed with their lines: one fixed column of 64 with a line of 1
        // ends at 65.
        for (int i = 0; i < fixedCount; ++i) a.FixedBoundary += a.Extent(i) + a.EffectiveLineWidth;
        a.FixedCellCount = fixedCount;
        a.FirstGridCell = first;
        a.GridCellCount = count;
    };
    fixedAxis(info.Horz, goFixedVertLine | goVertLine, FFixedCols, FTopLeft.X, FColCount, false);
    fixedAxis(info.Vert, goFixedHorzLine | goHorzLine, FFixedRows, FTopLeft.Y, FRowCount, true);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    CalcFixedInfo(info);
    auto calcAxis = [](TGridAxisDrawInfo& a, int extent) {
        a.GridExtent = extent;
        a.GridBoundary = a.FixedBoundary;
        a.FullVisBoundary = a.FixedBoundary;
        // The last fully visible cell starts at the first cell in view even when that cell does
        // not fit, which keeps VisibleColCount and VisibleRowCount at least one.
        a.LastFullVisibleCell = a.FirstGridCell;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            a.GridBoundary += a.Extent(i) + a.EffectiveLineWidth;
            // A cell still counts as fully visible when only its trailing line is cut off. With an
            // extent of 200, a fixed end of 65 and cells of 64 plus 1, the ends are 130, 195 and
            // then 260. 260 is past 201, so GridBoundary becomes 200 and FullVisBoundary stays
            // 195.
            if (a.GridBoundary > a.GridExtent + a.EffectiveLineWidth) {
                a.GridBoundary = a.GridExtent;
                break;
            }
            a.LastFullVisibleCell = i;
            a.FullVisBoundary = a.GridBoundary;
        }
    };
    const TRect client = ClientRect();
    calcAxis(info.Horz, client.Width());
    calcAxis(info.Vert, client.Height());
}

TGridCoord TCustomGrid::CalcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const {
    auto calc = [](const TGridAxisDrawInfo& a, int n) {
        if (n < 0) return -1;
        int start = a.FirstGridCell, line = a.FixedBoundary;
        // Points before the fixed boundary are found among the fixed cells, counted from 0. Other
        // points are found from the first cell in view, counted from the fixed boundary.
        if (n < a.FixedBoundary) {
            start = 0;
            line = 0;
        }
        const int stop = n < a.FixedBoundary ? a.FixedCellCount : a.GridCellCount;
        // A point on a line belongs to the cell before it. With a fixed end of 65, first cell 3
        // and widths of 64 plus 1, x = 100 falls before 130 and so gives column 3. A point past
        // the last cell gives -1.
        for (int i = start; i < stop; ++i) {
            line += a.Extent(i) + a.EffectiveLineWidth;
            if (n < line) return i;
        }
        return -1;
    };
    return {calc(info.Horz, x), calc(info.Vert, y)};
}

TGridCoord TCustomGrid::CalcMaxTopLeft(TGridCoord coord, const TGridDrawInfo& info) const {
    // The walk goes back from the cell, taking each extent away from the client end, and keeps the
    // smallest index that still fits after the fixed area. With an extent of 200, a line of 1, a
    // fixed end of 65 and widths of 64, coord 5 gives 201 minus 65 = 136, then 71, then 6, which
    // is below 65. The result is 4. The result is never below the fixed count.
    auto maxCell = [](const TGridAxisDrawInfo& a, int start) {
        int result = start;
        int line = a.GridExtent + a.EffectiveLineWidth;
        for (int i = start; i >= a.FixedCellCount; --i) {
            line -= a.Extent(i) + a.EffectiveLineWidth;
            if (line < a.FixedBoundary) break;
            result = i;
        }
        return std::max(result, a.FixedCellCount);
    };
    return {maxCell(info.Horz, coord.X), maxCell(info.Vert, coord.Y)};
}

// Only drawn cells count: fixed cells measured from 0, and scrolling cells from FirstGridCell
// onward. A partly visible last cell counts, because the loop stops only once a cell starts at or
// past the client end. Cells scrolled out of view give no span.
bool TCustomGrid::AxisSpan(const TGridAxisDrawInfo& a, int first, int last, bool includeLine,
                           int& start, int& end) const {
    bool found = false;
    const int line = includeLine ? a.EffectiveLineWidth : 0;
    auto take = [&](int pos, int extent) {
        if (!found) start = pos;
        found = true;
        end = pos + extent + line;
    };
    int pos = 0;
    for (int i = 0; i < a.FixedCellCount && i <= last; ++i) {
        const int e = a.Extent(i);
        if (i >= first) take(pos, e);
        pos += e + a.EffectiveLineWidth;
    }
    pos = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < a.GridCellCount && i <= last && pos < a.GridExtent; ++i) {
        const int e = a.Extent(i);
        if (i >= first) take(pos, e);
        pos += e + a.EffectiveLineWidth;
    }
    return found;
}

TRect TCustomGrid::GridRectToScreenRect(const TGridRect& rect, bool includeLine) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TRect r;
    // If either axis has no visible cell in the range, the rectangle is empty.
    if (!AxisSpan(info.Horz, rect.Left, rect.Right, includeLine, r.Left, r.Right)) return TRect{};
    if (!AxisSpan(info.Vert, rect.Top, rect.Bottom, includeLine, r.Top, r.Bottom)) return TRect{};
    return r;
}

TRect TCustomGrid::CellRect(int col, int row) const {
    return GridRectToScreenRect({col, row, col, row}, false);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord c = CalcCoordFromPoint(x, y, info);
    // A miss on either axis makes both -1, so callers check a single outside value.
    if (c.X < 0) c.Y = -1;
    else if (c.Y < 0) c.X = -1;
    return c;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

int TCustomGrid::VisibleColCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // LastFullVisibleCell is never below LeftCol, so the count is at least one.
    return info.Horz.LastFullVisibleCell - LeftCol() + 1;
}

int TCustomGrid::VisibleRowCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.LastFullVisibleCell - TopRow() + 1;
}

int TCustomGrid::RowsThatFit() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const int line = info.Vert.EffectiveLineWidth;
    // The last row's line may fall outside the area, so one line is added to the room. With a
    // height of 120, a fixed end of 25 and a line of 1: 96 / 25 = 3 rows. The std::max guards
    // against dividing by zero when the default height and the line are both 0.
    const int room = info.Vert.GridExtent - info.Vert.FixedBoundary + line;
    return std::max(1, room / std::max(1, FDefaultRowHeight + line));
}

// The current cell and the anchor may be any two opposite corners.
TGridRect TCustomGrid::Selection() const { return GridRect(FCurrent, FAnchor); }

void TCustomGrid::SetSelection(const TGridRect& rect) {
    // The old selection is taken before the change, so SelectionMoved can repaint both the old and
    // the new areas.
    const TGridRect old = Selection();
    FAnchor = {rect.Left, rect.Top};
    FCurrent = {rect.Right, rect.Bottom};
    SelectionMoved(old);
}

void TCustomGrid::SelectionMoved(const TGridRect& oldSel) {
    InvalidateGridRect(oldSel);
    InvalidateGridRect(Selection());
}

// ================================================================ the view

void TCustomGrid::SetLeftCol(int col) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The furthest the view can go is the top-left that shows the last cell wholly at the right
    // (bottom) edge. The value is clamped between the first scrolling column and that left column.
    const int maxLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info).X;
    MoveTopLeft(std::clamp(col, FFixedCols, std::max(FFixedCols, maxLeft)), TopRow());
}

void TCustomGrid::SetTopRow(int row) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const int maxTop = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info).Y;
    MoveTopLeft(LeftCol(), std::clamp(row, FFixedRows, std::max(FFixedRows, maxTop)));
}

void TCustomGrid::MoveTopLeft(int left, int top) {
    // An unchanged view returns early, so TopLeftChanged is not raised for nothing.
    if (left == FTopLeft.X && top == FTopLeft.Y) return;
    const TGridCoord old = FTopLeft;
    FTopLeft = {left, top};
    TopLeftMoved(old);
}

void TCustomGrid::TopLeftMoved(TGridCoord oldTopLeft) {
    (void)oldTopLeft;
    // The scroll bars and the painting follow the new view before descendants hear of it through
    // TopLeftChanged.
    UpdateScrollPos();
    InvalidateGrid();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {
    // Only an editor that holds the current cell's text follows it; one left from another cell
    // would show that cell's text here.
    if (FEditorMode && FInplaceEdit && FInplaceCol == Col() && FInplaceRow == Row())
        FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TCustomGrid::ClampInView(TGridCoord coord) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Fixed cells are always in view, so they never scroll. Each axis is checked on its own.
    const bool outX = coord.X >= FFixedCols && (coord.X < LeftCol() || coord.X > info.Horz.LastFullVisibleCell);
    const bool outY = coord.Y >= FFixedRows && (coord.Y < TopRow() || coord.Y > info.Vert.LastFullVisibleCell);
    if (!outX && !outY) return;
    const TGridCoord maxTopLeft = CalcMaxTopLeft(coord, info);
    TGridCoord topLeft = FTopLeft;
    // A cell before the view becomes the first one in view; a cell after it is shown at the far
    // edge through CalcMaxTopLeft.
    if (outX) topLeft.X = coord.X < LeftCol() ? coord.X : maxTopLeft.X;
    if (outY) topLeft.Y = coord.Y < TopRow() ? coord.Y : maxTopLeft.Y;
    MoveTopLeft(topLeft.X, topLeft.Y);
}

void TCustomGrid::Resize() {
    TCustomControl::Resize();
    // While FUpdatingScrollRange is set the range is not worked out again here, so a resize raised
    // during that update does not restart it.
    if (!FUpdatingScrollRange) UpdateScrollRange();
    UpdateEdit();
}

void TCustomGrid::ClientSizeChanged() {
    // A client change raised while one is being handled is ignored. The flag is cleared on an
    // exception too, so later changes are still handled.
    if (FInClientChange) return;
    FInClientChange = true;
    try {
        Resize();
    } catch (...) {
        FInClientChange = false;
        throw;
    }
    FInClientChange = false;
}

// ================================================================ moving columns and rows

void TCustomGrid::MoveColumn(int from, int to) {
    // Equal indices return before the checks. The widths, tab stops, current cell, anchor and
    // editor column all move with the column, while an editor column of -1 stays -1. Descendants
    // move their own data in ColumnMoved.
    if (from == to) return;
    if (from < 0 || to < 0 || from >= FColCount || to >= FColCount) InvalidOp(SGridIndexOutOfRange);
    MoveItem(FColWidths, from, to);
    MoveItem(FTabStops, from, to);
    MoveAdjust(FCurrent.X, from, to);
    MoveAdjust(FAnchor.X, from, to);
    MoveAdjust(FInplaceCol, from, to);
    ColumnMoved(from, to);
    // Without stored widths every column has the default width, so no extent changed.
    if (!FColWidths.empty()) ColWidthsChanged();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::MoveRow(int from, int to) {
    if (from == to) return;
    if (from < 0 || to < 0 || from >= FRowCount || to >= FRowCount) InvalidOp(SGridIndexOutOfRange);
    MoveItem(FRowHeights, from, to);
    MoveAdjust(FCurrent.Y, from, to);
    MoveAdjust(FAnchor.Y, from, to);
    MoveAdjust(FInplaceRow, from, to);
    RowMoved(from, to);
    if (!FRowHeights.empty()) RowHeightsChanged();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::DeleteColumn(int index) {
    // The column goes to the end, and the smaller count then cuts it off along with its width, tab
    // stop and any data a descendant resizes in SizeChanged. With only one column the count stays
    // at max(1, 0) = 1, so the column stays.
    MoveColumn(index, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TCustomGrid::DeleteRow(int index) {
    // As with columns: the row is moved last and then cut off, and a single row remains.
    MoveRow(index, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}

void TCustomGrid::ColumnMoved(int from, int to) {
    (void)from;
    (void)to;
}

void TCustomGrid::RowMoved(int from, int to) {
    (void)from;
    (void)to;
}
