/*
 * Carries a dataset's records into the platform grid, and the grid's keys, mouse, scrolling and
 * editing back into the dataset. TGridDataLink forwards each link event to the grid's hook of the
 * same kind. TDBGrid rebuilds its columns in LayoutChanged and its rows in UpdateRowCount, and
 * FollowActiveRecord keeps the grid's row on the link's active record. FEditText holds the
 * editor's text, and FEditModified marks it as pending until UpdateData writes it into the
 * selected field. FAppendedRow marks a record the grid appended itself, so that one left untouched
 * can be cancelled.
 */
#include "dbgrids.h"
#include "platform/db/fieldtypes.h"

#include <algorithm>

namespace {

// The width that LayoutChanged gives column 0 when the indicator is shown.
constexpr int IndicatorWidth = 11;

}  // namespace

// ================================================================ TGridDataLink

void TGridDataLink::ActiveChanged() { FGrid->LinkActive(Active()); }
void TGridDataLink::DataSetChanged() { FGrid->DataChanged(); }
void TGridDataLink::DataSetScrolled(int distance) { FGrid->Scroll(distance); }
void TGridDataLink::EditingChanged() { FGrid->EditingChanged(); }
void TGridDataLink::LayoutChanged() { FGrid->LayoutChanged(); }
void TGridDataLink::RecordChanged(TField* field) { FGrid->RecordChanged(field); }
void TGridDataLink::UpdateData() { FGrid->UpdateData(); }

// ================================================================ TCustomDBGrid

void TCustomDBGrid::SetDataSource(TDataSource* source) {
    if (source == DataSource()) return;
    // The old source drops its free notification before the link moves on, so its destruction no
    // longer reaches this grid.
    if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
    DataLink()->SetDataSource(source);
    if (source) source->FreeNotification(this);
    // The layout follows the link's new state, including the inactive state after a null source.
    LinkActive(DataLink()->Active());
}

void TCustomDBGrid::ReleaseDataSource() {
    if (TDataSource* source = DataSource()) source->RemoveFreeNotification(this);
    // LinkActive is not called here, so no layout runs while the grid is being destroyed.
    DataLink()->SetDataSource(nullptr);
}

void TCustomDBGrid::Notification(TComponent* component, TOperation operation) {
    TCustomGrid::Notification(component, operation);
    // SetDataSource(nullptr) both lets go of the source and lays the grid out for an inactive
    // link.
    if (operation == TOperation::opRemove && component == DataSource()) SetDataSource(nullptr);
}

void TCustomDBGrid::SetReadOnly(bool on) {
    if (on == FReadOnly) return;
    FReadOnly = on;
    // Turning read-only on closes an open editor; turning it off does not reopen one.
    if (on) HideEditor();
}

int TCustomDBGrid::VisibleDataRowCount() const { return RowsThatFit(); }

QString TCustomDBGrid::GetEditText(int col, int row) {
    (void)row;
    // The row is ignored, so the text is always the current record's field. The indicator column
    // and any column past the fields give an empty text.
    const TField* field = Fields(col - FIndicatorOffset);
    FEditText = field ? field->Text() : QString();
    return FEditText;
}

void TCustomDBGrid::SetEditText(int col, int row, const QString& value) {
    (void)col;
    (void)row;
    // The text is only kept here; CanEditModify marks it pending and UpdateData writes it into the
    // field.
    FEditText = value;
}

int TCustomDBGrid::GetEditLimit() {
    const TField* field = SelectedField();
    // Only string fields limit the editor, to the field's size; other types, and no field, give 0.
    return field && field->DataType() == TFieldType::ftString ? field->Size() : 0;
}

void TCustomDBGrid::MovePage(bool down, bool toEnd) {
    const TGridDataLink* link = DataLink();
    // With 10 buffered records and the active one at 3, down moves 10-1-3 = 6 to the last buffered
    // record, and up moves -3 to the first.
    if (toEnd) MoveBy(down ? link->RecordCount() - 1 - link->ActiveRecord() : -link->ActiveRecord());
    else MoveBy(down ? VisibleDataRowCount() : -VisibleDataRowCount());
}

void TCustomDBGrid::ScrollLineDown() { MoveBy(1); }

// With a scroll minimum of 0, thumb position 0 becomes record number 1.
void TCustomDBGrid::ScrollToThumb(TDataSet* dataSet, int pos) { dataSet->SetRecNo(pos - ScrollMin(true) + 1); }

void TCustomDBGrid::ScrollMessage(bool vertical, unsigned code, int pos) {
    TDataSet* ds = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
    // Horizontal scrolling, and any scrolling without an active dataset, stays with the platform
    // grid.
    if (!vertical || !ds) {
        TCustomGrid::ScrollMessage(vertical, code, pos);
        return;
    }
    switch (code) {
    case SB_LINEUP: MoveBy(-1); break;
    case SB_LINEDOWN: ScrollLineDown(); break;
    case SB_PAGEUP: MovePage(false, false); break;
    case SB_PAGEDOWN: MovePage(true, false); break;
    case SB_THUMBPOSITION: ScrollToThumb(ds, pos); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    default: break;
    }
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    (void)shift;
    (void)mousePos;
    // Each notch moves one record whatever the shift state or position, and the wheel is reported
    // as handled.
    MoveBy(1);
    return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    (void)shift;
    (void)mousePos;
    MoveBy(-1);
    return true;
}

// ================================================================ TDBGrid

TDBGrid::TDBGrid(TComponent* owner) : TCustomDBGrid(owner), FDataLink(std::make_unique<TGridDataLink>(this)) {
    SetDefaultDrawing(false);  // the cells paint all of themselves
    SetColCount(2);
    SetRowCount(2);
    // The platform grid's options are set before the first layout reads them.
    ApplyGridOptions();
    LayoutChanged();
}

TDBGrid::~TDBGrid() {
    // Destroying comes first, so the link events raised while the source is released return early.
    Destroying();
    ReleaseDataSource();
}

void TDBGrid::SetOptions(TDBGridOptions options) {
    if (options == FOptions) return;
    FOptions = options;
    ApplyGridOptions();
    LayoutChanged();
}

void TDBGrid::ApplyGridOptions() {
    // Column sizing and moving are always on. Row selection wins over editing, so a grid with both
    // options set gets no goEditing.
    TGridOptions o = goColSizing | goColMoving;
    if (FOptions & dgColLines) o |= goFixedVertLine | goVertLine;
    if (FOptions & dgRowLines) o |= goFixedHorzLine | goHorzLine;
    if (FOptions & dgTabs) o |= goTabs;
    if (FOptions & dgRowSelect) o |= goRowSelect;
    else if (FOptions & dgEditing) o |= goEditing;
    TCustomGrid::SetOptions(o);
}

TField* TDBGrid::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) return nullptr;
    return FFields[static_cast<size_t>(index)];
}

void TDBGrid::SetSelectedIndex(int index) {
    const int col = index + FIndicatorOffset;
    // A negative index, an index past the columns, or the column already current leaves the focus
    // where it is.
    if (col >= FIndicatorOffset && col < ColCount() && col != Col()) FocusCell(col, Row(), true);
}

QString TDBGrid::ColumnTitle(int index) const {
    const TField* field = Fields(index);
    return field ? field->DisplayLabel().replace(u'~', u' ') : QString();
}

bool TDBGrid::Editable() const {
    TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    // Every condition must hold: an active dataset, neither the grid nor the link read-only,
    // dgEditing set, and a dataset that can be modified.
    return ds && !FReadOnly && (FOptions & dgEditing) && !FDataLink->ReadOnly() && ds->CanModify();
}

// ================================================================ layout

void TDBGrid::LayoutChanged() {
    // A call made while a layout runs, or while the grid is being destroyed, returns at once.
    if (FInLayout || IsDestroying()) return;
    FInLayout = true;
    try {
        FTitleOffset = (FOptions & dgTitles) ? 1 : 0;
        FIndicatorOffset = (FOptions & dgIndicator) ? 1 : 0;
        // A separate canvas with the grid's font measures text without touching the grid's own
        // canvas.
        TCanvas measure;
        measure.Font()->Assign(Font());
        const int textHeight = measure.TextHeight(QStringLiteral("W"));
        const int zero = measure.TextWidth(QStringLiteral("0"));
        FFields.clear();
        // Without an active link there are no fields, and the grid shows one empty data column.
        if (FDataLink->Active()) {
            TDataSet* ds = FDataLink->DataSet();
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i)->Visible()) FFields.push_back(ds->Fields(i));
        }
        // With the indicator and no fields this gives 2 columns; with 5 fields, 6.
        SetColCount(FIndicatorOffset + std::max(1, FieldCount()));
        SetFixedCols(FIndicatorOffset);
        if (FIndicatorOffset) {
            SetColWidths(0, IndicatorWidth);
            // Tabbing never stops on the indicator column.
            SetTabStops(0, false);
        }
        for (int i = 0; i < std::max(1, FieldCount()); ++i) {
            const TField* field = Fields(i);
            int width = DefaultColWidth();
            if (field) {
                // Wide arithmetic: a field may claim 2^31-1 characters (a string's size).
                width = GridExtent(qint64(field->DisplayWidth()) * zero + 4);
                // A title can widen its column but never narrow it.
                if (FTitleOffset) width = std::max(width, GridExtent(qint64(measure.TextWidth(ColumnTitle(i))) + 4));
            }
            SetColWidths(FIndicatorOffset + i, width);
            // Only columns whose field is neither read-only nor calculated are tab stops; the
            // empty column of a grid without fields is not.
            SetTabStops(FIndicatorOffset + i, field && !field->ReadOnly() && !field->Calculated());
        }
        // For a text height of 13 this gives rows 15 high, or 16 with row lines.
        SetDefaultRowHeight(textHeight + 2 + ((FOptions & dgRowLines) ? 1 : 0));
        // At least one row stays below the title row once it becomes fixed.
        if (RowCount() <= FTitleOffset) SetRowCount(FTitleOffset + 1);
        SetFixedRows(FTitleOffset);
        if (FTitleOffset) SetRowHeights(0, textHeight + 4);
        // The current column is kept off the indicator.
        if (Col() < FIndicatorOffset) MoveColRow(FIndicatorOffset, Row(), true, false);
        UpdateRowCount();
    } catch (...) {
        // Clearing the flag before rethrowing keeps later layouts from being blocked for good.
        FInLayout = false;
        throw;
    }
    FInLayout = false;
    // The scroll range and the repaint come after the flag is cleared and only when the layout
    // finished.
    UpdateScrollRange();
    InvalidateGrid();
}

void TDBGrid::UpdateRowCount() {
    // A nested call returns at once.
    if (FUpdatingRowCount) return;
    FUpdatingRowCount = true;
    try {
        int dataRows = 1;
        if (FDataLink->Active()) {
            // The link buffers as many records as rows fit. If 20 rows fit and the dataset holds 5
            // records there are 5 data rows; with no records there is 1 empty row.
            FDataLink->SetBufferCount(VisibleDataRowCount());
            dataRows = std::max(1, FDataLink->RecordCount());
        }
        SetRowCount(FTitleOffset + dataRows);
        FollowActiveRecord();
    } catch (...) {
        FUpdatingRowCount = false;
        throw;
    }
    FUpdatingRowCount = false;
}

void TDBGrid::FollowActiveRecord() {
    if (!FDataLink->Active()) return;
    // With a title row, active record 3 is grid row 4.
    const int row = FTitleOffset + FDataLink->ActiveRecord();
    if (row != Row() && row < RowCount()) MoveColRow(Col(), row, true, false);
}

void TDBGrid::Resize() {
    TCustomGrid::Resize();
    // A new size changes how many rows fit, so the buffer and the row count are worked out again.
    UpdateRowCount();
}

void TDBGrid::FontChanged() {
    TCustomGrid::FontChanged();
    LayoutChanged();
}

// ================================================================ data link events

void TDBGrid::LinkActive(bool active) {
    if (IsDestroying()) return;
    // An inactive link closes the editor, and any pending text is dropped either way.
    if (!active) HideEditor();
    FEditModified = false;
    LayoutChanged();
}

void TDBGrid::DataChanged() {
    if (IsDestroying()) return;
    UpdateRowCount();
    FEditModified = false;
    // A visible editor takes up the changed field's text.
    if (InplaceEditor() && InplaceEditor()->Visible()) InvalidateEditor();
    UpdateScrollRange();
    InvalidateGrid();
}

void TDBGrid::Scroll(int distance) {
    (void)distance;
    if (IsDestroying()) return;
    FollowActiveRecord();
    if (EditorMode()) HideEditor();  // the editor belonged to another record
    UpdateScrollPos();
    InvalidateGrid();
}

void TDBGrid::EditingChanged() {
    // Once editing ends, the grid's appended record is no longer a fresh one.
    if (!FDataLink->Editing()) FAppendedRow = false;
    // Repaints the indicator so it shows the dataset's new state.
    if (FIndicatorOffset) InvalidateCell(0, Row());
}

void TDBGrid::RecordChanged(TField* field) {
    if (IsDestroying()) return;
    InvalidateRow(Row());
    TField* current = SelectedField();
    // The editor is refreshed only for a change to the selected field, or to the whole record
    // (null field), that actually differs from the text the grid holds.
    if (current && (!field || field == current) && InplaceEditor() && InplaceEditor()->Visible() &&
        current->Text() != FEditText) {
        InvalidateEditor();
        if (InplaceEditor()) InplaceEditor()->Deselect();
    }
    // Any text typed before the change is dropped as pending.
    FEditModified = false;
}

void TDBGrid::UpdateData() {
    // Without pending text the field keeps its value.
    if (!FEditModified) return;
    if (TField* field = SelectedField()) field->SetText(FEditText);
    FEditModified = false;
}

// ================================================================ editing

bool TDBGrid::SelectCell(int col, int row) {
    // Leaving a column writes what was typed in it into its field first.
    if (col != Col() && FEditModified && FDataLink->Active()) {
        // The link's UpdateRecord is how the pending text reaches the field before the column
        // changes.
        FDataLink->UpdateRecord();
        InvalidateRow(Row());
    }
    return TCustomGrid::SelectCell(col, row);
}

bool TDBGrid::CanEditShow() {
    const TField* field = SelectedField();
    // Blob fields get no in-place editor.
    return TCustomGrid::CanEditShow() && FDataLink->Active() && field && !field->IsBlob();
}

bool TDBGrid::CanEditAcceptKey(QChar key) {
    const TField* field = SelectedField();
    // Each typed character must be valid for the field.
    return FDataLink->Active() && field && field->IsValidChar(key);
}

bool TDBGrid::CanEditModify() {
    TField* field = SelectedField();
    if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly() || !field || !field->CanModify()) return false;
    // The dataset is put into edit state through the link; only if it really got there is the text
    // marked pending.
    FDataLink->Edit();
    if (!FDataLink->Editing()) return false;
    FEditModified = true;
    return true;
}

void TDBGrid::DoExit() {
    // Pending text is written first, then an appended row that was never touched is cancelled.
    if (FEditModified && FDataLink->Active()) FDataLink->UpdateRecord();
    // A new row left empty is no record.
    if (FDataLink->Active() && UntouchedAppend()) FDataLink->DataSet()->Cancel();
    TCustomGrid::DoExit();
}

// ================================================================ moving

int TDBGrid::MoveBy(int distance) {
    // A zero distance or an inactive link moves nothing and returns 0.
    return distance != 0 && FDataLink->Active() ? FDataLink->MoveBy(distance) : 0;
}

void TDBGrid::Append() {
    FDataLink->DataSet()->Append();
    // Only records added here are marked; a record inserted with the Insert key is not.
    FAppendedRow = true;
}

bool TDBGrid::TabColumn(bool forward) {
    int col = Col();
    // At most ColCount steps, so a grid with no tab stops still ends the loop.
    for (int steps = 0; steps < ColCount(); ++steps) {
        if (forward) {
            if (col < ColCount() - 1) {
                ++col;
            } else {
                // Past the last column: the first one of the next record, or a new one; an
                // empty new row is the last cell.
                TDataSet* ds = FDataLink->DataSet();
                // An untouched new row is the end: Tab leaves the grid instead of appending
                // another.
                if (UntouchedAppend()) return false;
                if (FDataLink->MoveBy(1) == 0) {
                    // Only at the dataset's end, with editing allowed, does Tab add a record;
                    // otherwise it leaves the grid.
                    if (!ds->Eof() || !Editable()) return false;
                    Append();
                }
                // The next or new record starts at the first data column.
                col = FIndicatorOffset;
            }
        } else if (col > FIndicatorOffset) {
            --col;
        } else {
            // Before the first data column Tab moves to the previous record's last column; at the
            // first record it leaves the grid.
            if (FDataLink->MoveBy(-1) == 0) return false;
            col = ColCount() - 1;
        }
        // Columns that are not tab stops are passed over.
        if (TabStops(col)) break;
    }
    if (col != Col()) FocusCell(col, Row(), true);
    return true;
}

bool TDBGrid::UntouchedAppend() const {
    const TDataSet* ds = FDataLink->DataSet();
    // This is true only for a record the grid appended, still in insert state, with nothing
    // changed in the dataset or the editor.
    return FAppendedRow && ds->State() == TDataSetState::dsInsert && !ds->Modified() && !FEditModified;
}

void TDBGrid::KeyDown(unsigned short& key, TShiftState shift) {
    TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    const bool ctrl = shift & ssCtrl;
    bool ours = false;
    switch (key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: ours = true; break;
    case VK_INSERT: ours = shift == 0; break;
    // Home and End move through the dataset only with Ctrl or in row selection; otherwise they
    // stay with the platform grid.
    case VK_HOME: case VK_END: ours = ctrl || (FOptions & dgRowSelect); break;
    case VK_TAB: ours = !(shift & ssAlt); break;
    default: break;
    }
    // Without a dataset, and for any other key, the platform grid handles it.
    if (!ds || !ours) {
        TCustomGrid::KeyDown(key, shift);
        return;
    }
    TWinControl::KeyDown(key, shift);  // OnKeyDown
    // An OnKeyDown handler that cleared the key ends it here.
    if (key == 0) return;
    const bool untouchedInsert = ds->State() == TDataSetState::dsInsert && !ds->Modified() && !FEditModified;
    // With a buffer of 20 holding 5 records, active record 4 is the last row. With 20 records and
    // active record 19 it is not, since more may follow.
    const bool lastRow = FAppendedRow || (FDataLink->ActiveRecord() == FDataLink->RecordCount() - 1 &&
                                          FDataLink->RecordCount() < FDataLink->BufferCount());
    switch (key) {
    case VK_UP:
        if (ctrl) MovePage(false, true);
        else if (untouchedInsert && lastRow) ds->Cancel();
        else MoveBy(-1);
        break;
    case VK_DOWN:
        if (ctrl) {
            MovePage(true, true);
        } else if (untouchedInsert) {
            if (!lastRow) ds->Cancel();  // an empty new row at the end stays for typing
        } else {
            ds->Next();
            // Down past the last record appends one when editing is allowed.
            if (ds->Eof() && Editable()) Append();
        }
        break;
    case VK_PRIOR: MovePage(false, ctrl); break;
    case VK_NEXT: MovePage(true, ctrl); break;
    case VK_HOME: ds->First(); break;
    case VK_END: ds->Last(); break;
    case VK_INSERT:
        // The new record is inserted at the current position.
        if (Editable()) ds->Insert();
        break;
    case VK_ESCAPE:
        // Escape works in two stages: the first press drops the typed text, and a press with
        // nothing typed cancels the dataset's edit or insert.
        if (FEditModified) {
            // The typed text goes; the field's comes back.
            FEditModified = false;
            if (InplaceEditor() && InplaceEditor()->Visible()) InvalidateEditor();
        } else if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert) {
            ds->Cancel();
        }
        HideEditor();
        break;
    case VK_TAB:
        // Tab past the grid's last cell, or Shift+Tab before its first, moves focus out of the
        // grid.
        if (!TabColumn(!(shift & ssShift))) TabOut(!(shift & ssShift));
        break;
    default: break;
    }
}

void TDBGrid::KeyPress(QChar& key) {
    // The field may exchange the key for another before the grid sees it.
    if (const TField* field = SelectedField()) key = field->EditKey(key);
    // This is read before the platform grid handles the key, since that can change the key or the
    // editor mode.
    const bool enterInEditor = key == u'\r' && EditorMode();
    TCustomGrid::KeyPress(key);
    // Enter in the editor commits pending text at once.
    if (enterInEditor && FEditModified && FDataLink->Active()) {
        FDataLink->UpdateRecord();
        InvalidateRow(Row());
    }
}

void TDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TGridCoord cell = MouseCoord(x, y);
    // Inactive links, other buttons, double clicks, column sizing, clicks left of the columns and
    // clicks on the title row go to the platform grid.
    if (!FDataLink->Active() || button != TMouseButton::mbLeft || (shift & ssDouble) || Sizing(x, y) ||
        cell.X < 0 || cell.Y < FTitleOffset) {
        TCustomGrid::MouseDown(button, shift, x, y);
        return;
    }
    // A data row: the dataset moves there, and the grid's row follows it.
    HideEdit();
    if (!(ComponentState() & csDesigning) && CanFocus()) {
        SetFocus();
        // If the grid did not become the active control, the mouse is released and the click goes
        // no further.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    // A click on the current cell opens its editor.
    if (cell.Y == Row() && cell.X == Col()) {
        ShowEditor();
    } else {
        // Clicking grid row 5 while on row 2 moves the dataset 3 records.
        MoveBy(cell.Y - Row());
        // A click in the indicator column moves the record but keeps the column.
        if (cell.X >= FIndicatorOffset && cell.X != Col()) MoveColRow(cell.X, Row(), true, true);
        UpdateEdit();
    }
    Click();
    // The platform grid's own mouse handling is passed over; TCustomControl's is called directly.
    TCustomControl::MouseDown(button, shift, x, y);
}

void TDBGrid::ColumnMoved(int from, int to) {
    TField* moved = Fields(from - FIndicatorOffset);
    const TField* target = Fields(to - FIndicatorOffset);
    // The field takes the target's index, so the field order follows the columns.
    if (moved && target) moved->SetIndex(target->Index());
    TCustomGrid::ColumnMoved(from, to);
}

// ================================================================ scrolling

void TDBGrid::CalcScrollRange(bool vertical, int& min, int& max, int& page) {
    if (!vertical) {
        TCustomGrid::CalcScrollRange(vertical, min, max, page);
        return;
    }
    // The vertical bar stands for the records: its position is the current one.
    min = max = page = 0;
    TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    // A dataset that is not sequenced has no record numbers, so it gets no range.
    if (!ds || !ds->IsSequenced()) return;
    const int count = ds->RecordCount();
    // With 50 records and 20 rows fitting the range is 0..49; with 15 records it stays 0.
    if (count > VisibleDataRowCount()) max = count - 1;
}

void TDBGrid::UpdateScrollPos() {
    SetScrollPos(false, LeftCol() - FixedCols());
    // Record 1 is at position 0, and record numbers below 1 stay at 0.
    if (FDataLink->Active()) SetScrollPos(true, std::max(0, FDataLink->DataSet()->RecNo() - 1));
}

// ================================================================ painting

bool TDBGrid::Highlighted(TGridDrawState state) const {
    const bool focused = Focused() || (InplaceEditor() && InplaceEditor()->Focused());
    // A selected cell is highlighted while the grid or its editor has focus, or always with
    // dgAlwaysShowSelection.
    return (state & gdSelected) && (focused || (FOptions & dgAlwaysShowSelection));
}

void TDBGrid::DrawIndicator(TCanvas& canvas, const TRect& rect) {
    const int cx = rect.Left + rect.Width() / 2, cy = rect.Top + rect.Height() / 2;
    canvas.Brush()->SetColor(clBlack);
    canvas.Pen()->SetColor(clBlack);
    // Called only for the active record's row while the link is active, so a dataset exists.
    switch (FDataLink->DataSet()->State()) {
    case TDataSetState::dsEdit:  // an I-beam
        canvas.FillRect(Rect(cx - 1, cy - 5, cx + 1, cy + 5));
        canvas.FillRect(Rect(cx - 3, cy - 5, cx + 3, cy - 4));
        canvas.FillRect(Rect(cx - 3, cy + 4, cx + 3, cy + 5));
        break;
    case TDataSetState::dsInsert:  // an asterisk
        canvas.FillRect(Rect(cx - 3, cy, cx + 3, cy + 1));
        canvas.FillRect(Rect(cx - 1, cy - 2, cx + 1, cy + 3));
        for (int d : {-2, 2}) {
            // Moving the right-hand dots one pixel left sets them evenly around the two-pixel bar:
            // for cx 5 they land at 3 and 6.
            canvas.SetPixels(cx + d - (d > 0 ? 1 : 0), cy - 2, clBlack);
            canvas.SetPixels(cx + d - (d > 0 ? 1 : 0), cy + 2, clBlack);
        }
        break;
    default:  // the current record: a triangle pointing right
        canvas.Polygon({Point(cx - 2, cy - 5), Point(cx + 3, cy), Point(cx - 2, cy + 5)});
        break;
    }
}

void TDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas& canvas = *Canvas();
    // Negative values mark the indicator column and the title row.
    const int dataCol = col - FIndicatorOffset, dataRow = row - FTitleOffset;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Font()->Assign(Font());
    if (state & gdFixed) {
        canvas.Brush()->SetColor(FixedColor());
        canvas.FillRect(rect);
        if (dataRow < 0 && dataCol >= 0) {
            canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, ColumnTitle(dataCol));
        } else if (dataCol < 0 && dataRow >= 0 && FDataLink->Active() && dataRow == FDataLink->ActiveRecord() &&
                   FDataLink->RecordCount() > 0) {
            DrawIndicator(canvas, rect);
        }
        unsigned sides = 0;
        if (FOptions & dgColLines) sides |= BF_LEFT | BF_RIGHT;
        if (FOptions & dgRowLines) sides |= BF_TOP | BF_BOTTOM;
        // The raised edges follow the line options: left and right with column lines, top and
        // bottom with row lines.
        DrawRaisedCellEdges(canvas, rect, sides);
        return;
    }
    const bool highlight = Highlighted(state);
    canvas.Brush()->SetColor(highlight ? clHighlight : Color());
    if (highlight) canvas.Font()->SetColor(clHighlightText);
    canvas.FillRect(rect);
    TField* field = Fields(dataCol);
    // Rows past the buffered records are painted empty.
    if (FDataLink->Active() && field && dataRow < FDataLink->RecordCount()) {
        // Paint the row's record, then give the dataset its current record back.
        const int saved = FDataLink->ActiveRecord();
        FDataLink->SetActiveRecord(dataRow);
        QString text;
        try {
            text = field->DisplayText();
        } catch (...) {
            // The active record is given back even when reading the text throws.
            FDataLink->SetActiveRecord(saved);
            throw;
        }
        FDataLink->SetActiveRecord(saved);
        int x = rect.Left + 2;
        // Right-aligned text ends 3 pixels from the right edge; centred text is centred in the
        // cell's width.
        if (field->Alignment() == TAlignment::taRightJustify) x = rect.Right - canvas.TextWidth(text) - 3;
        else if (field->Alignment() == TAlignment::taCenter) x = rect.Left + (rect.Width() - canvas.TextWidth(text)) / 2;
        canvas.TextRect(rect, x, rect.Top + 2, text);
    }
    // A focus frame marks the focused cell only outside row selection.
    if (highlight && (state & gdFocused) && !(FOptions & dgRowSelect)) canvas.DrawFocusRect(rect);
}
