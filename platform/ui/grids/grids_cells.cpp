// The in-place editor, the draw grid and the string grid.

#include "grids.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"

#include <algorithm>

// ================================================================ TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner) {
    SetBorderStyle(bsNone);
    SetTabStop(false);
    SetVisible(false);
}

TInplaceEdit::~TInplaceEdit() = default;

// While attached to a grid the editor reports the grid in its place, so code asking for the active
// control sees the grid rather than the editor.
TWinControl* TInplaceEdit::ActiveRoleControl() {
    if (FGrid) return FGrid;
    return this;
}

// Loads mask, text and length limit for the grid's current cell through the grid's overridable
// hooks. The flag stays raised for the whole load so that Change, fired by SetText, does not write
// the text straight back into the grid. The catch clears the flag before rethrowing, so a failing
// hook cannot leave later typing cut off from the grid.
void TInplaceEdit::UpdateContents() {
    if (!FGrid) return;
    FUpdatingContents = true;
    try {
        SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
        SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
        SetMaxLength(FGrid->GetEditLimit());
    } catch (...) {
        FUpdatingContents = false;
        throw;
    }
    FUpdatingContents = false;
}

void TInplaceEdit::Move(const TRect& loc) { InternalMove(loc, true); }

void TInplaceEdit::UpdateLoc(const TRect& loc) { InternalMove(loc, false); }

// An empty rectangle hides the editor instead of shrinking it to nothing. Focus is taken only when
// asked for and only if the grid itself holds focus, so repositioning never steals the keyboard
// from another control.
void TInplaceEdit::InternalMove(const TRect& loc, bool focus) {
    if (loc.IsEmpty()) {
        Hide();
        return;
    }
    SetBoundsRect(loc);
    if (!Visible()) SetVisible(true);
    Invalidate();
    if (focus && FGrid && FGrid->Focused()) ::SetWindowFocus(this);
}

void TInplaceEdit::Hide() {
    if (Visible()) SetVisible(false);
}

void TInplaceEdit::VisibleChanging() {
    // Hiding the focused editor hands the keyboard back to the grid; the form's active control
    // was the grid all along.
    if (Visible() && FGrid && Focused()) ::SetWindowFocus(FGrid);
}

void TInplaceEdit::Deselect() {
    const int end = GetTextLen();
    SetSelection(end, end);
}

void TInplaceEdit::GridKeyDown(unsigned short& key, TShiftState shift) {
    if (FGrid) FGrid->KeyDown(key, shift);
}

void TInplaceEdit::GridKeyPress(QChar& key) {
    if (FGrid) FGrid->KeyPress(key);
}

void TInplaceEdit::KeyDown(unsigned short& key, TShiftState shift) {
    if (!FGrid) {
        TCustomEdit::KeyDown(key, shift);
        return;
    }
    auto sendToGrid = [&] {
        FGrid->KeyDown(key, shift);
        key = 0;
    };
    auto gridEvent = [&] {
        if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, key, shift);
    };
    // With an always-shown editor the arrows leave the text at its ends.
    const bool forward = FGrid->Options() & goAlwaysShowEditor;
    const bool ctrl = shift & ssCtrl;
    // Example with text "abc" (len 3): caret after the last character (start 3, end 3) gives
    // rightSide only; everything selected (start 0, end 3) gives both leftSide and rightSide;
    // caret before the first character gives leftSide only.
    const int len = GetTextLen(), start = SelStart(), end = SelStart() + SelLength();
    const bool leftSide = start == 0 && (end == 0 || end == len);
    const bool rightSide = (start == 0 || end == start) && end == len;
    switch (key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: case VK_RETURN:
        sendToGrid();
        break;
    case VK_INSERT:
        if (shift == 0) sendToGrid();
        break;
    case VK_LEFT: case VK_HOME:
        if (forward && (ctrl || leftSide)) sendToGrid();
        break;
    case VK_RIGHT: case VK_END:
        if (forward && (ctrl || rightSide)) sendToGrid();
        break;
    case VK_F2:
        gridEvent();
        // The grid's handler may clear or replace F2; when it leaves F2 untouched the editor only
        // drops its selection, putting the caret at the end, and the key goes no further.
        if (key == VK_F2) {
            Deselect();
            return;
        }
        break;
    case VK_TAB:
        if (!(shift & ssAlt)) sendToGrid();
        break;
    case VK_DELETE:
        // Ctrl+Delete deletes the record, never the text after the caret.
        if (ctrl) sendToGrid();
        break;
    default:
        break;
    }
    // Whatever changes the text puts the record into edit first, or changes nothing.
    if (key != 0 && ChangesText(key, shift) && !FGrid->CanEditModify()) key = 0;
    // Keys the grid took were zeroed above, so only keys the editor still owns reach the grid's
    // OnKeyDown handler and then the edit's own processing.
    if (key != 0) {
        gridEvent();
        if (key != 0) TCustomEdit::KeyDown(key, shift);
    }
}

void TInplaceEdit::KeyPress(QChar& key) {
    if (!FGrid) {
        TCustomEdit::KeyPress(key);
        return;
    }
    FGrid->KeyPress(key);
    const char16_t c = key.unicode();
    // Printable characters are first offered to the grid's filter; a refused one is dropped with a
    // beep before any other case runs.
    if (c >= 32 && !FGrid->CanEditAcceptKey(key)) {
        key = QChar();
        MessageBeep(0);
    }
    switch (key.unicode()) {
    case u'\t':
    case 27:
        key = QChar();
        break;
    // Enter toggles between select-all and a bare caret at the end, and is always swallowed so the
    // edit never inserts it.
    case u'\r':
        if (SelStart() == 0 && SelLength() == GetTextLen()) Deselect();
        else SelectAll();
        key = QChar();
        break;
    case 0:
        break;
    default:
        // Backspace, paste (Ctrl+V), cut (Ctrl+X) and printable characters change the text.
        if ((key.unicode() == 8 || key.unicode() == 22 || key.unicode() == 24 || key.unicode() >= 32) &&
            !FGrid->CanEditModify())
            key = QChar();
        break;
    }
    if (!key.isNull()) TCustomEdit::KeyPress(key);
}

void TInplaceEdit::KeyUp(unsigned short& key, TShiftState shift) {
    if (FGrid) FGrid->KeyUp(key, shift);
    else TCustomEdit::KeyUp(key, shift);
}

void TInplaceEdit::DblClick() {
    if (FGrid) FGrid->DblClick();
    else TCustomEdit::DblClick();
}

void TInplaceEdit::Change() {
    TCustomEdit::Change();
    // Typing writes through to the grid at once, but only while the editor is bound to a cell;
    // HideEdit and InvalidateEditor set the cell to -1, which stops writes to a stale cell.
    if (FGrid && !FUpdatingContents && FGrid->FInplaceCol != -1 && FGrid->FInplaceRow != -1)
        FGrid->SetEditText(FGrid->FInplaceCol, FGrid->FInplaceRow, Text());
}

void TInplaceEdit::DefaultHandler(TMessage& m) {
    TCustomEdit::DefaultHandler(m);
    // Asking for tabs lets Tab reach KeyDown above, which passes it to the grid to move between
    // cells.
    if (m.Msg == WM_GETDLGCODE && FGrid && (FGrid->Options() & goTabs)) m.Result |= DLGC_WANTTAB;
}

// ================================================================ TDrawGrid

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

bool TDrawGrid::SelectCell(int col, int row) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

QString TDrawGrid::GetEditMask(int col, int row) {
    QString mask;
    if (OnGetEditMask) OnGetEditMask(this, col, row, mask);
    return mask;
}

QString TDrawGrid::GetEditText(int col, int row) {
    QString text;
    if (OnGetEditText) OnGetEditText(this, col, row, text);
    return text;
}

void TDrawGrid::SetEditText(int col, int row, const QString& value) {
    if (OnSetEditText) OnSetEditText(this, col, row, value);
}

void TDrawGrid::ColumnMoved(int from, int to) {
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TDrawGrid::RowMoved(int from, int to) {
    if (OnRowMoved) OnRowMoved(this, from, to);
}

void TDrawGrid::TopLeftChanged() {
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// ================================================================ TStringGrid

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {
    // Cells are stored row-major, FCells[row][col], sized to the grid's current counts.
    FCells.assign(static_cast<size_t>(RowCount()), std::vector<TCell>(static_cast<size_t>(ColCount())));
}

TStringGrid::~TStringGrid() = default;

// Returns null for any coordinate outside the stored cells, including negative ones; callers
// decide whether that is an empty result or an error.
TStringGrid::TCell* TStringGrid::CellAt(int col, int row) {
    if (col < 0 || row < 0 || row >= static_cast<int>(FCells.size()) ||
        col >= static_cast<int>(FCells[static_cast<size_t>(row)].size()))
        return nullptr;
    return &FCells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

const TStringGrid::TCell* TStringGrid::CellAt(int col, int row) const {
    return const_cast<TStringGrid*>(this)->CellAt(col, row);
}

QString TStringGrid::Cells(int col, int row) const {
    const TCell* cell = CellAt(col, row);
    return cell ? cell->Text : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    TCell* cell = CellAt(col, row);
    if (!cell) throw EInvalidGridOperation(QString::fromLatin1(SGridIndexOutOfRange));
    // Setting the same text again is a no-op, so no repaint or editor refresh happens.
    if (cell->Text == text) return;
    cell->Text = text;
    InvalidateCell(col, row);
    // A cell changed from code shows in an editor open on it; typing into it does not loop back.
    if (FEditUpdate == 0 && col == Col() && row == Row() && InplaceEditor() && InplaceEditor()->Visible())
        InvalidateEditor();
}

TObject* TStringGrid::Objects(int col, int row) const {
    const TCell* cell = CellAt(col, row);
    return cell ? cell->Object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
    TCell* cell = CellAt(col, row);
    if (!cell) throw EInvalidGridOperation(QString::fromLatin1(SGridIndexOutOfRange));
    cell->Object = object;
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // The default text is drawn two pixels in from the cell's top-left corner before the user
    // handler runs, so a handler can paint over it.
    if (DefaultDrawing()) Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    TDrawGrid::DrawCell(col, row, rect, state);
}

QString TStringGrid::GetEditText(int col, int row) {
    QString text = Cells(col, row);
    if (OnGetEditText) OnGetEditText(this, col, row, text);
    return text;
}

void TStringGrid::SetEditText(int col, int row, const QString& value) {
    // The counter stays raised while the cell is written so SetCells does not call
    // InvalidateEditor for a change that came from the editor itself, which would reload its text
    // and reset the caret. It is lowered on both the normal and the exception path.
    ++FEditUpdate;
    try {
        SetCells(col, row, value);
    } catch (...) {
        --FEditUpdate;
        throw;
    }
    --FEditUpdate;
    TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::ColumnMoved(int from, int to) {
    for (auto& row : FCells) {
        // Rows too short for either index are skipped. Example, row [A,B,C,D], from 1 to 3:
        // erasing B gives [A,C,D] and inserting at 3 gives [A,C,D,B]; from 3 to 1 gives [A,D,B,C].
        if (from >= static_cast<int>(row.size()) || to >= static_cast<int>(row.size())) continue;
        const TCell cell = row[static_cast<size_t>(from)];
        row.erase(row.begin() + from);
        row.insert(row.begin() + to, cell);
    }
    TDrawGrid::ColumnMoved(from, to);
}

void TStringGrid::RowMoved(int from, int to) {
    if (from < static_cast<int>(FCells.size()) && to < static_cast<int>(FCells.size())) {
        auto row = std::move(FCells[static_cast<size_t>(from)]);
        FCells.erase(FCells.begin() + from);
        FCells.insert(FCells.begin() + to, std::move(row));
    }
    TDrawGrid::RowMoved(from, to);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    // Existing cells keep their (col, row) position; new rows and columns get default cells and
    // cut ones are dropped.
    FCells.resize(static_cast<size_t>(RowCount()));
    for (auto& row : FCells) row.resize(static_cast<size_t>(ColCount()));
    TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}
