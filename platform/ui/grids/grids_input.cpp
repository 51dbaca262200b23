// The platform grid: the current cell, keyboard and mouse, and the in-place editor's life.

#include "grids.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

constexpr int DragInterval = 60;   // automatic scrolling while selecting or moving

}  // namespace

// ================================================================ hooks

bool TCustomGrid::SelectCell(int col, int row) {
    (void)col;
    (void)row;
    // Default hooks accept every cell, key and drag and give no text or mask; derived grids
    // override them to veto or supply data.
    return true;
}

bool TCustomGrid::CanEditAcceptKey(QChar key) {
    (void)key;
    return true;
}

bool TCustomGrid::CanGridAcceptKey(unsigned short key, TShiftState shift) {
    (void)key;
    (void)shift;
    return true;
}

bool TCustomGrid::CanEditModify() { return FCanEditModify; }

bool TCustomGrid::CanEditShow() {
    // The editor can appear only with editing on and row selection off (the mask test), editor
    // mode active, not at design time, and either always shown or the grid being the active
    // control.
    return (FOptions & (goRowSelect | goEditing)) == goEditing && FEditorMode &&
           !(ComponentState() & csDesigning) && ((FOptions & goAlwaysShowEditor) || IsActiveControl());
}

QString TCustomGrid::GetEditText(int col, int row) {
    (void)col;
    (void)row;
    return QString();
}

void TCustomGrid::SetEditText(int col, int row, const QString& value) {
    (void)col;
    (void)row;
    (void)value;
}

QString TCustomGrid::GetEditMask(int col, int row) {
    (void)col;
    (void)row;
    return QString();
}

int TCustomGrid::GetEditLimit() { return 0; }

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::BeginColumnDrag(int& origin, int& destination, TPoint mouse) {
    (void)origin, (void)destination, (void)mouse;
    return true;
}
bool TCustomGrid::CheckColumnDrag(int& origin, int& destination, TPoint mouse) {
    (void)origin, (void)destination, (void)mouse;
    return true;
}
bool TCustomGrid::EndColumnDrag(int& origin, int& destination, TPoint mouse) {
    (void)origin, (void)destination, (void)mouse;
    return true;
}
bool TCustomGrid::BeginRowDrag(int& origin, int& destination, TPoint mouse) {
    (void)origin, (void)destination, (void)mouse;
    return true;
}
bool TCustomGrid::CheckRowDrag(int& origin, int& destination, TPoint mouse) {
    (void)origin, (void)destination, (void)mouse;
    return true;
}
bool TCustomGrid::EndRowDrag(int& origin, int& destination, TPoint mouse) {
    (void)origin, (void)destination, (void)mouse;
    return true;
}

// With a parent form the form's active control decides; without one the focused window or any of
// its ancestors being the grid counts.
bool TCustomGrid::IsActiveControl() const {
    if (TCustomForm* form = ParentForm()) return form->ActiveControl() == this;
    for (TWinControl* w = GetFocus(); w; w = w->Parent())
        if (w == this) return true;
    return false;
}

// ================================================================ the current cell

void TCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
    // Rejects coordinates outside the grid, fixed cells included, by throwing; a SelectCell veto
    // then leaves everything unchanged.
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        throw EInvalidGridOperation(QString::fromLatin1(SGridIndexOutOfRange));
    if (!SelectCell(col, row)) return;
    // The old selection is kept so SelectionMoved can repaint both the area left and the area
    // entered.
    const TGridRect old = Selection();
    FCurrent = {col, row};
    if (!(FOptions & goAlwaysShowEditor)) HideEditor();
    // Example with 5 columns and 1 fixed under row select: the anchor goes to column 4 and the
    // current cell to column 1, so the selection covers the whole row.
    if (moveAnchor || !(FOptions & goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions & goRowSelect) FAnchor.X = FColCount - 1;
    }
    if (FOptions & goRowSelect) FCurrent.X = FFixedCols;
    if (show) ClampInView(FCurrent);
    SelectionMoved(old);
}

void TCustomGrid::MoveColRow(int col, int row, bool moveAnchor, bool show) {
    MoveCurrent(col, row, moveAnchor, show);
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::MoveAnchor(TGridCoord anchor) {
    // Without range selection the anchor and current cell cannot differ, so moving the anchor
    // becomes a full move.
    if (!(FOptions & goRangeSelect)) {
        MoveCurrent(anchor.X, anchor.Y, true, true);
        return;
    }
    const TGridRect old = Selection();
    FAnchor = anchor;
    if (FOptions & goRowSelect) FAnchor.X = FColCount - 1;
    // Scrolls the extending end of the selection into view, not the current cell.
    ClampInView(anchor);
    SelectionMoved(old);
}

void TCustomGrid::SetCol(int col) {
    // Moving the anchor as well collapses any range to the single new cell.
    if (col != Col()) FocusCell(col, Row(), true);
}

void TCustomGrid::SetRow(int row) {
    if (row != Row()) FocusCell(Col(), row, true);
}

// ================================================================ the editor

void TCustomGrid::SetEditorMode(bool on) {
    if (!on) {
        HideEditor();
        return;
    }
    ShowEditor();
    // ShowEditor selects all text when it loads a cell; deselecting afterwards leaves the caret at
    // the end instead.
    if (FInplaceEdit) FInplaceEdit->Deselect();
}

void TCustomGrid::ShowEditor() {
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    FEditorMode = false;
    HideEdit();
}

void TCustomGrid::ShowEditorChar(QChar ch) {
    ShowEditor();
    // The character is posted rather than sent, so it reaches the editor after it has finished
    // appearing and loading its text.
    if (FInplaceEdit && FInplaceEdit->Visible()) PostMessage(FInplaceEdit, WM_CHAR, ch.unicode(), 0);
}

void TCustomGrid::UpdateText() {
    if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGrid::InvalidateEditor() {
    FInplaceCol = -1;
    FInplaceRow = -1;
    UpdateEdit();
}

void TCustomGrid::EditorFollowsRow(int oldRow) {
    // Applies only when the editor is bound to the current column and the old row, and the row
    // really changed. It rebinds to the new row and moves the editor without reloading its text.
    if (!FInplaceEdit || FInplaceRow != oldRow || FInplaceCol != Col() || oldRow == Row()) return;
    FInplaceRow = Row();
    if (FInplaceEdit->Visible()) FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TCustomGrid::HideEdit() {
    if (!FInplaceEdit) return;
    // Writing the text back may throw; the error is held until the editor is unbound and hidden,
    // so a failed write never leaves a visible editor tied to a cell.
    std::exception_ptr error;
    try {
        UpdateText();
    } catch (...) {
        error = std::current_exception();
    }
    FInplaceCol = -1;
    FInplaceRow = -1;
    FInplaceEdit->Hide();
    if (error) std::rethrow_exception(error);
}

void TCustomGrid::UpdateEdit() {
    if (!CanEditShow()) return;
    auto updateEditor = [this] {
        FInplaceCol = Col();
        FInplaceRow = Row();
        FInplaceEdit->UpdateContents();
        // Modifying is allowed whenever the editor's length limit is non-negative; CanEditModify
        // reports this flag to the editor's key handling.
        FCanEditModify = FInplaceEdit->MaxLength() >= 0;
        FInplaceEdit->SelectAll();
    };
    // The editor is created on first need. Contents are reloaded only when the current cell
    // differs from the bound one, so InvalidateEditor's -1 values force a reload.
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
        updateEditor();
    } else if (Col() != FInplaceCol || Row() != FInplaceRow) {
        HideEdit();
        updateEditor();
    }
    // Checked again because loading contents runs overridable hooks and event handlers that may
    // change whether the editor can show.
    if (CanEditShow()) FInplaceEdit->Move(CellRect(Col(), Row()));
}

// ================================================================ keyboard

void TCustomGrid::KeyDown(unsigned short& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (!CanGridAcceptKey(key, shift)) key = 0;
    if (key == 0) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Page sizes count fully visible scrollable cells and never drop below 1. Example: LeftCol 2
    // and last fully visible column 6 give a page width of 4.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - LeftCol());
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - TopRow());
    const bool rowSelect = FOptions & goRowSelect;
    TGridCoord topLeft = FTopLeft, current = FCurrent;
    if (shift & ssCtrl) {
        switch (key) {
        // Ctrl+Up and Ctrl+Down scroll the view by a row without moving the current cell.
        case VK_UP: --topLeft.Y; break;
        case VK_DOWN: ++topLeft.Y; break;
        case VK_LEFT:
            if (!rowSelect) {
                current.X -= pageWidth;
                topLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                current.X += pageWidth;
                topLeft.X += pageWidth;
            }
            break;
        case VK_PRIOR: current.Y = TopRow(); break;
        case VK_NEXT: current.Y = info.Vert.LastFullVisibleCell; break;
        case VK_HOME: current = {FFixedCols, FFixedRows}; break;
        case VK_END: current = {FColCount - 1, FRowCount - 1}; break;
        default: break;
        }
    } else {
        switch (key) {
        case VK_UP: --current.Y; break;
        case VK_DOWN: ++current.Y; break;
        case VK_LEFT:
            // Under row selection Left and Right scroll the view, since the current column is
            // pinned to the first scrollable one.
            if (rowSelect) --topLeft.X;
            else --current.X;
            break;
        case VK_RIGHT:
            if (rowSelect) ++topLeft.X;
            else ++current.X;
            break;
        case VK_NEXT:
            current.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            current.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect) current.Y = FFixedRows;
            else current.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect) current.Y = FRowCount - 1;
            else current.X = FColCount - 1;
            break;
        case VK_TAB:
            if (shift & ssAlt) break;
            // Walks the tab stops, wrapping to the next (previous) row; past the last cell (before
            // the first) the keyboard goes on to the next control.
            for (int steps = 0; steps <= FColCount; ++steps) {
                if (shift & ssShift) {
                    if (--current.X < FFixedCols) {
                        current.X = FColCount - 1;
                        if (--current.Y < FFixedRows) {
                            TabOut(false);
                            return;
                        }
                    }
                } else if (++current.X >= FColCount) {
                    current.X = FFixedCols;
                    if (++current.Y >= FRowCount) {
                        TabOut(true);
                        return;
                    }
                }
                if (TabStops(current.X) || current.X == FCurrent.X) break;
            }
            // Shift only chose the direction; clearing it makes FocusCell move the anchor too, so
            // Shift+Tab does not extend the selection.
            shift &= ~ssShift;
            break;
        case VK_F2: SetEditorMode(true); break;
        case VK_ESCAPE:
            if (FEditorMode && !(FOptions & goAlwaysShowEditor)) HideEditor();
            break;
        default: break;
        }
    }
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    // The max keeps the upper bound at least the fixed count, which std::clamp needs when all
    // cells fit and the computed maximum falls below it.
    topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(FFixedCols, maxTopLeft.X));
    topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(FFixedRows, maxTopLeft.Y));
    if (topLeft != FTopLeft) MoveTopLeft(topLeft.X, topLeft.Y);
    current.X = std::clamp(current.X, FFixedCols, FColCount - 1);
    current.Y = std::clamp(current.Y, FFixedRows, FRowCount - 1);
    // Shift+movement keeps the anchor, extending the selection; plain movement moves both.
    if (current != FCurrent) FocusCell(current.X, current.Y, !(shift & ssShift));
}

void TCustomGrid::TabOut(bool forward) {
    if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, forward, true);
}

void TCustomGrid::KeyPress(QChar& key) {
    TCustomControl::KeyPress(key);
    // Unless the editor is always shown, Enter toggles it and is swallowed.
    if (!(FOptions & goAlwaysShowEditor) && key == u'\r') {
        if (FEditorMode) HideEditor();
        else ShowEditor();
        key = QChar();
    }
}

// ================================================================ mouse

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs, const TGridDrawInfo& info) const {
    state = gsNormal;
    index = -1;
    TGridOptions options = FOptions;
    // At design time both sizing kinds are allowed whatever the options.
    if (ComponentState() & csDesigning) options |= goColSizing | goRowSizing;
    if (!(options & (goColSizing | goRowSizing))) return;
    // A border takes the press a few pixels either side of its line.
    auto axisState = [&](const TGridAxisDrawInfo& a, int pos, TGridState newState) {
        const int lw = a.EffectiveLineWidth;
        int range = lw, back = 0;
        // A hit zone narrower than 7 pixels is widened to 7, starting back pixels before the line.
        // Example: line width 1 gives back 3, so for a line at 100 any position from 97 to 104
        // hits it.
        if (range < 7) {
            range = 7;
            back = (range - lw) / 2;
        }
        int line = a.FixedBoundary;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            line += a.Extent(i);
            if (line > a.GridBoundary) break;
            if (pos >= line - back && pos <= line - back + range) {
                state = newState;
                sizingPos = line;
                // The offset keeps the dragged line at the same distance from the pointer as at
                // the press, so it does not jump.
                sizingOfs = line - pos;
                index = i;
                return;
            }
            line += lw;
        }
    };
    // Columns are sized only from within the fixed header rows, and rows only from within the
    // fixed columns.
    if (x > info.Horz.FixedBoundary && (options & goColSizing)) {
        if (y >= info.Vert.FixedBoundary) return;
        axisState(info.Horz, x, gsColSizing);
    } else if (y > info.Vert.FixedBoundary && (options & goRowSizing)) {
        if (x >= info.Horz.FixedBoundary) return;
        axisState(info.Vert, y, gsRowSizing);
    }
}

bool TCustomGrid::Sizing(int x, int y) const {
    TGridState state = FGridState;
    // During a drag the current state answers; otherwise the pointer position is tested as if
    // pressed.
    if (state == gsNormal) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        int index = 0, pos = 0, ofs = 0;
        CalcSizingState(x, y, state, index, pos, ofs, info);
    }
    return state != gsNormal;
}

int TCustomGrid::ResizeLine(const TGridAxisDrawInfo& a) const {
    int start = a.FixedBoundary;
    // Sums extents and line widths up to the sized cell to find its start. Example: fixed boundary
    // 50, first grid cell 1, sized cell 2, extent 64, line width 1: start is 115, and a sizing
    // position of 200 gives a size of 85.
    for (int i = a.FirstGridCell; i < FSizingIndex; ++i) start += a.Extent(i) + a.EffectiveLineWidth;
    return FSizingPos - start;
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Any press first commits and hides the editor.
    HideEdit();
    const bool designing = ComponentState() & csDesigning;
    if (!designing && (CanFocus() || !ParentForm())) {
        SetFocus();
        // If focusing did not make the grid the active control, the press is abandoned and mouse
        // capture released.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    FLastMouse = Point(x, y);
    if (button == TMouseButton::mbLeft && !(shift & ssDouble)) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        // A press on a border starts sizing and takes precedence over cell hits.
        CalcSizingState(x, y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, info);
        if (FGridState != gsNormal) {
            Invalidate();
            return;
        }
        const TGridCoord hit = CalcCoordFromPoint(x, y, info);
        if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
            if (FOptions & goEditing) {
                // In editing grids a press on the current cell opens the editor, any other cell
                // becomes current with its editor; no drag-selection starts.
                if (hit == FCurrent) ShowEditor();
                else {
                    MoveCurrent(hit.X, hit.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                FGridState = gsSelecting;
                StartTimer(DragInterval);
                if (shift & ssShift) MoveAnchor(hit);
                else MoveCurrent(hit.X, hit.Y, true, true);
            }
        } else if ((FOptions & goRowMoving) && hit.X >= 0 && hit.X < FFixedCols && hit.Y >= FFixedRows) {
            FMoveIndex = FMovePos = hit.Y;
            if (BeginRowDrag(FMoveIndex, FMovePos, Point(x, y))) {
                FGridState = gsRowMoving;
                Invalidate();
                StartTimer(DragInterval);
            }
        } else if ((FOptions & goColMoving) && hit.Y >= 0 && hit.Y < FFixedRows && hit.X >= FFixedCols) {
            FMoveIndex = FMovePos = hit.X;
            if (BeginColumnDrag(FMoveIndex, FMovePos, Point(x, y))) {
                FGridState = gsColMoving;
                Invalidate();
                StartTimer(DragInterval);
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::BeginSelecting(TPoint mouse) {
    FLastMouse = mouse;
    FGridState = gsSelecting;
    StartTimer(DragInterval);
}

void TCustomGrid::EndSelecting() {
    FGridState = gsNormal;
    StopTimer();
}

void TCustomGrid::MoveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, bool vertical, TPoint mousePt) {
    const TGridAxisDrawInfo& a = vertical ? info.Vert : info.Horz;
    // Nothing changes when the target is unchanged or already at the first or last movable cell
    // with the pointer beyond that end.
    if (cellHit == FMovePos) return;
    if (FMovePos == a.FixedCellCount && mouse < a.FixedBoundary) return;
    if (FMovePos == a.GridCellCount - 1 && mouse > a.GridBoundary) return;
    // Before the fixed area the view scrolls back a line when possible and the target becomes the
    // first visible cell; past the fully visible area it scrolls forward only while the target is
    // the last visible cell and more cells follow.
    if (mouse < a.FixedBoundary) {
        if (FMovePos > a.FixedCellCount) {
            ScrollMessage(vertical, SB_LINEUP, 0);
            CalcDrawInfo(info);
        }
        cellHit = a.FirstGridCell;
    } else if (mouse >= a.FullVisBoundary) {
        if (FMovePos == a.LastFullVisibleCell && FMovePos < a.GridCellCount - 1) {
            ScrollMessage(vertical, SB_LINEDOWN, 0);
            CalcDrawInfo(info);
        }
        cellHit = a.LastFullVisibleCell;
    } else if (cellHit < 0) {
        cellHit = FMovePos;
    }
    cellHit = std::clamp(cellHit, a.FixedCellCount, a.GridCellCount - 1);
    // The Check hook may change or refuse the target; a refusal keeps the last accepted position.
    const bool accepted = vertical ? CheckRowDrag(FMoveIndex, cellHit, mousePt)
                                   : CheckColumnDrag(FMoveIndex, cellHit, mousePt);
    if (accepted) FMovePos = cellHit;
    Invalidate();
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    FLastMouse = Point(x, y);
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (FGridState) {
    case gsSelecting: {
        const TGridCoord hit = CalcCoordFromPoint(x, y, info);
        // The selection extends only to real scrollable cells at most one past the last fully
        // visible one, and only when the anchor actually changes.
        if (hit.X >= FFixedCols && hit.Y >= FFixedRows && hit.X <= info.Horz.LastFullVisibleCell + 1 &&
            hit.Y <= info.Vert.LastFullVisibleCell + 1 && hit.X < FColCount && hit.Y < FRowCount && hit != FAnchor)
            MoveAnchor(hit);
        break;
    }
    case gsColMoving:
        MoveAndScroll(x, CalcCoordFromPoint(x, y, info).X, info, false, Point(x, y));
        break;
    case gsRowMoving:
        MoveAndScroll(y, CalcCoordFromPoint(x, y, info).Y, info, true, Point(x, y));
        break;
    case gsColSizing:
    case gsRowSizing:
        // The sizing line follows the pointer plus the offset saved at the press; the size is
        // applied only on release.
        FSizingPos = (FGridState == gsColSizing ? x : y) + FSizingOfs;
        Invalidate();
        break;
    default:
        UpdateSizingCursor(x, y, info);
        break;
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The state is reset before handling so any reentrant call sees a normal grid; selection
    // restores it briefly so the final MouseMove extends to the release point.
    const TGridState state = FGridState;
    FGridState = gsNormal;
    StopTimer();
    try {
        switch (state) {
        case gsSelecting:
            FGridState = gsSelecting;
            MouseMove(shift, x, y);
            FGridState = gsNormal;
            UpdateEdit();
            Click();
            break;
        case gsColSizing:
        case gsRowSizing: {
            Invalidate();
            TGridDrawInfo info;
            CalcDrawInfo(info);
            const bool cols = state == gsColSizing;
            const int size = ResizeLine(cols ? info.Horz : info.Vert);
            // Sizes of 1 pixel or less and out-of-range indexes are ignored.
            if (size > 1 && FSizingIndex >= 0 && FSizingIndex < (cols ? FColCount : FRowCount)) {
                if (cols) SetColWidths(FSizingIndex, size);
                else SetRowHeights(FSizingIndex, size);
            }
            break;
        }
        case gsColMoving:
            Invalidate();
            // The move is committed only if the End hook accepts and the position actually
            // changed.
            if (EndColumnDrag(FMoveIndex, FMovePos, Point(x, y)) && FMoveIndex != FMovePos)
                MoveColumn(FMoveIndex, FMovePos);
            UpdateEdit();
            break;
        case gsRowMoving:
            Invalidate();
            if (EndRowDrag(FMoveIndex, FMovePos, Point(x, y)) && FMoveIndex != FMovePos)
                MoveRow(FMoveIndex, FMovePos);
            UpdateEdit();
            break;
        default:
            UpdateEdit();
            break;
        }
    } catch (...) {
        FGridState = gsNormal;
        throw;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::UpdateSizingCursor(int x, int y, const TGridDrawInfo& info) {
    TGridState state = gsNormal;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(x, y, state, index, pos, ofs, info);
    const bool over = state != gsNormal;
    // Acting only on a change matters: saving the cursor twice would store the split cursor and it
    // could never be restored.
    if (over == FSizeCursor) return;
    if (over) {
        FSavedCursor = Cursor();
        SetCursor(state == gsColSizing ? crHSplit : crVSplit);
    } else {
        SetCursor(FSavedCursor);
    }
    FSizeCursor = over;
}

void TCustomGrid::TimedScroll(TGridScrollDirection direction) {
    TGridCoord anchor = FAnchor;
    // Each direction bit moves the anchor one cell, never into fixed cells or past the last cell.
    if ((direction & sdLeft) && FAnchor.X > FFixedCols) --anchor.X;
    if ((direction & sdRight) && FAnchor.X < FColCount - 1) ++anchor.X;
    if ((direction & sdUp) && FAnchor.Y > FFixedRows) --anchor.Y;
    if ((direction & sdDown) && FAnchor.Y < FRowCount - 1) ++anchor.Y;
    if (anchor != FAnchor) MoveAnchor(anchor);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    (void)shift;
    (void)mousePos;
    // Each wheel step moves the current row by one, stopping at the first scrollable row and the
    // last row.
    if (Row() < FRowCount - 1) SetRow(Row() + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    (void)shift;
    (void)mousePos;
    if (Row() > FFixedRows) SetRow(Row() - 1);
    return true;
}

// ================================================================ messages

void TCustomGrid::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Presses and moves on the grid's own scroll bars are consumed before any cell handling.
        if (ScrollBarMouse(m)) return;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        ScrollMessage(m.Msg == WM_VSCROLL, static_cast<unsigned>(m.WParam), static_cast<int>(m.LParam));
        return;
    case WM_MOUSEWHEEL: {
        // A row for each turn of the wheel.
        const int delta = HiWordSigned(m.WParam);
        const TShiftState shift = KeysToShiftState(m.WParam & 0xFFFF);
        const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
        // Example with WHEEL_DELTA 120: a delta of -240 moves down two rows, and a delta of 60
        // still moves up one row; a zero delta does nothing.
        for (int turn = std::max(1, std::abs(delta) / WHEEL_DELTA); turn > 0 && delta != 0; --turn)
            delta < 0 ? DoMouseWheelDown(shift, p) : DoMouseWheelUp(shift, p);
        m.Result = 1;
        return;
    }
    case WM_CHAR: {
        const char16_t c = static_cast<char16_t>(m.WParam);
        // With editing on, backspace or a printable character opens the editor and is forwarded to
        // it; it is consumed only if the editor actually showed, otherwise normal handling
        // continues.
        if ((FOptions & goEditing) && (c == 8 || c >= 32)) {
            ShowEditorChar(QChar(c));
            if (FInplaceEdit && FInplaceEdit->Visible()) return;
        }
        break;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        // Cancelling ends any drag, sizing or scroll-bar tracking and stops the auto-scroll timer.
        if (FGridState != gsNormal || FBarTracking) {
            FGridState = gsNormal;
            FBarTracking = 0;
            FBarPart = -1;
            StopTimer();
            Invalidate();
        }
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(m);
    switch (m.Msg) {
    case WM_SETFOCUS:
        InvalidateGridRect(Selection());
        // WParam is the window that lost or gains focus; focus moving between the grid and its
        // editor neither reloads nor hides the editor.
        if (!FInplaceEdit || reinterpret_cast<TWinControl*>(m.WParam) != FInplaceEdit) UpdateEdit();
        break;
    case WM_KILLFOCUS:
        InvalidateGridRect(Selection());
        if (FInplaceEdit && reinterpret_cast<TWinControl*>(m.WParam) != FInplaceEdit) FInplaceEdit->Hide();
        break;
    default:
        break;
    }
}

void TCustomGrid::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_GETDLGCODE) {
        unsigned code = DLGC_WANTARROWS;
        // Under row selection the grid asks only for arrows; tabs and characters are wanted only
        // when the matching options are on.
        if (!(FOptions & goRowSelect)) {
            if (FOptions & goTabs) code |= DLGC_WANTTAB;
            if (FOptions & goEditing) code |= DLGC_WANTCHARS;
        }
        m.Result = code;
        return;
    }
    TCustomControl::DefaultHandler(m);
}
