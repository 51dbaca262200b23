// The lookup combo's drop-down: the lookup list, the popup grid and the arrow button.
#include "dadblook.h"

#include "dataaware/dacommon.h"
#include "dataaware/dalocate.h"
#include "dataaware/datable.h"
#include "platform/ui/window/appcore.h"

namespace {

// Returns an empty string for a null field, so ReadTexts can run while the second or third field
// is unset.
QString TextOf(const TField* field) { return field ? field->AsString() : QString(); }

// Counts Page Up, Page Down, End, Home, Up and Down as moving keys; Left and Right are not among
// them.
bool IsMovingKey(unsigned short key) {
    switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_UP: case VK_DOWN: return true;
    default: return false;
    }
}

}  // namespace

// ================================================================ TdaDBLookupList

TdaDBLookupList::TdaDBLookupList(TComponent* owner)
    : TdaCustomDBGrid(owner), FLookupSource(new TDataSource(this)), FFieldLink(std::make_unique<TFieldDataLink>()) {
    // The list fires its own click, once it has taken the clicked record's texts.
    FControlStyle &= ~csClickEvents;
    // When the bound field changes, the list moves to its value; when the link writes its record,
    // the list's lookup text goes back into the field.
    FFieldLink->OnDataChange = [this](TObject*) { FieldDataChange(); };
    FFieldLink->OnUpdateData = [this](TObject*) { FieldUpdateData(); };
    // The grid always shows FLookupSource, and SetLookupTable only swaps that source's dataset, so
    // the grid's binding stays the same.
    SetDataSource(FLookupSource);
    SetLookupOptions(0);
    TdaCustomDBGrid::SetOptions(dgRowSelect);
}

// The callbacks are cleared before the link is detached, so detaching cannot run FieldDataChange
// or FieldUpdateData on a list that is being destroyed.
TdaDBLookupList::~TdaDBLookupList() {
    FFieldLink->OnDataChange = nullptr;
    FFieldLink->OnUpdateData = nullptr;
    FFieldLink->SetDataSource(nullptr);
}

TDataSet* TdaDBLookupList::LookupTable() const { return FLookupSource->DataSet(); }

// A null source or table passes. Otherwise it throws when the field source is the list's own
// lookup source or shows the same dataset as the lookup table. Example: a combo bound to table T
// with T as its lookup table throws here.
void TdaDBLookupList::CheckSources(TDataSource* fieldSource, TDataSet* table) const {
    if (!fieldSource || !table) return;
    if (fieldSource == FLookupSource || fieldSource->DataSet() == table)
        throw EInvalidOperation(QString::fromLatin1(SdaDuplicateSources));
}

void TdaDBLookupList::SetLookupTable(TDataSet* table) {
    if (table == LookupTable()) return;
    // A popup grid checks against its combo's data source, and a standalone list checks against
    // its own field source.
    CheckSources(FCombo ? FCombo->DataSource() : FieldSource(), table);
    // Only the library's table follows its master while the list searches it.
    const auto* engine = dynamic_cast<const TTable*>(table);
    // This is only a warning: a detail TTable that is not a TdaTable is still set as the lookup
    // table.
    if (engine && engine->MasterSource() && !dynamic_cast<const TdaTable*>(table))
        daShowMessage(QString::fromLatin1(SdaDetailLookupNeedsDaTable), daMsgWarning);
    FLookupSource->SetDataSet(table);
}

void TdaDBLookupList::SetFieldSource(TDataSource* source) {
    // The check runs before linking, so a throw leaves the previous source linked.
    CheckSources(source, LookupTable());
    FFieldLink->SetDataSource(source);
}

void TdaDBLookupList::SetLookupField(const QString& names) {
    if (names == FLookupField) return;
    FLookupField = names;
    // While the grid link is inactive, only the name is stored; LinkActive resolves the fields
    // later.
    if (!DataLink()->Active()) return;
    SetupFields();
    MoveToCurrentValue(false);
}

// Row selection is always kept, and only the line and title flags come from the options. Any other
// grid option set earlier is dropped.
void TdaDBLookupList::SetLookupOptions(TdaDBLookupListOptions options) {
    FLookupOptions = options;
    TdaDBGridOptions grid = dgRowSelect;
    if (options & loColLines) grid |= dgColLines;
    if (options & loRowLines) grid |= dgRowLines;
    if (options & loTitles) grid |= dgTitles;
    TdaCustomDBGrid::SetOptions(grid);
}

void TdaDBLookupList::SetupFields() {
    // All four pointers are cleared first, so an inactive table leaves no field set.
    FDisplayField = FLookupFieldObj = FSecondField = FThirdField = nullptr;
    const TDataSet* table = LookupTable();
    if (!table || !table->Active()) return;
    // The names are split on ';', for example "Code;Name;City". The first name must exist or this
    // throws, but a missing second or third name just stays null. Splitting an empty string still
    // gives one empty element, so names[0] is always valid.
    const QStringList names = FLookupField.split(u';');
    if (!names[0].isEmpty()) {
        FLookupFieldObj = table->FindField(names[0]);
        if (!FLookupFieldObj)
            throw EInvalidOperation(QString::fromLatin1(SdaLookupFieldNotFound).arg(QStringLiteral("Error"), FLookupField));
    }
    if (names.size() > 1) FSecondField = table->FindField(names[1]);
    if (names.size() > 2) FThirdField = table->FindField(names[2]);
    // The display field is the part before the tab in the first selected entry; without one it
    // falls back to the lookup field.
    if (Selected()->Count() > 0) FDisplayField = table->FindField(Selected()->Strings(0).section(u'\t', 0, 0));
    if (!FDisplayField) FDisplayField = FLookupFieldObj;
}

void TdaDBLookupList::ReadTexts() {
    // Copies the lookup table's current record into the four texts, which HighlightCell later
    // compares rows against.
    FDisplayText = TextOf(FDisplayField);
    FLookupText = TextOf(FLookupFieldObj);
    FSecondText = TextOf(FSecondField);
    FThirdText = TextOf(FThirdField);
}

bool TdaDBLookupList::FindLookupRecord(const QString& value, const QString& fieldName) {
    // A popup grid searches through its combo, using the combo's case-sensitivity option; a
    // standalone list does an exact daFindValue on the lookup table.
    if (FCombo) return FCombo->FindValue(value, fieldName, FCombo->SeqSearchOptions() & ssoCaseSensitive, false);
    return daFindValue(LookupTable(), value, fieldName, daMatchExact, true);
}

void TdaDBLookupList::SetLookupValue(const QString& value) {
    // The check comes first, so a throw leaves FLookupText unchanged.
    CheckSources(FCombo ? FCombo->DataSource() : FieldSource(), LookupTable());
    FLookupText = value;
    MoveToCurrentValue(false);
}

// A TdaTable lookup table goes on an index that begins with the fields; a detail table's combo
// then searches on the last of them and finds the current record's value again.
void TdaDBLookupList::PutOnIndex(const QString& fields) {
    auto* table = dynamic_cast<TdaTable*>(LookupTable());
    // Nothing happens without a TdaTable, a combo or field names, or when the table has a query.
    if (!table || !FCombo || fields.isEmpty() || daTableHasQuery(table)) return;
    table->SetLookupIndex(fields);
    if (!table->MasterSource()) return;
    // For a detail table, the combo searches on the last indexed field: "Cust;Order" gives
    // "Order". The combo then searches for the current record's value of that field, which keeps
    // the record it already has.
    FCombo->FSearchFieldName = fields.section(u';', -1);
    if (const TField* f = table->FindField(FCombo->FSearchFieldName))
        FCombo->FindTableValue(f->AsString(), FCombo->FSearchFieldName, false);
}

void TdaDBLookupList::MoveToCurrentValue(bool reposition) {
    // FFound is reset first, so every early return reports that nothing was found.
    FFound = false;
    if (FCombo && !FCombo->Visible()) return;
    TDataSet* table = LookupTable();
    if (!table || !table->Active() || !FLookupFieldObj) return;
    auto* engineTable = dynamic_cast<TdaTable*>(table);
    const bool lookupLine = FCombo && FCombo->HasLookupLine();
    // BeginBusy is paired with EndBusy in TDone's destructor, so every later return, including the
    // dsSetKey one, and any exception ends the busy state.
    if (engineTable) engineTable->BeginBusy();
    struct TDone {
        TdaTable* T;
        ~TDone() {
            if (T) T->EndBusy();
        }
    } done{engineTable};
    if (!lookupLine) PutOnIndex(FLookupField);
    if (table->State() == TDataSetState::dsSetKey) return;
    // The value comes from the combo's field for a popup, or from the list's own field link
    // otherwise.
    const TField* field = FCombo ? FCombo->Field() : FFieldLink->Field();
    const auto displayIndex = [&] {
        // Only a repositioning search with OrderByDisplay switches the table to an index on the
        // display field, and only after the record has been found.
        if (reposition && FCombo && FCombo->OrderByDisplay() && FDisplayField) PutOnIndex(FDisplayField->FieldName());
    };
    // There are three cases. A lookup line on a master-less TdaTable with a non-lookup field is
    // prepared by daPrepareLookupTable. Any other lookup line searches by its link pairs. Without
    // a lookup line, the list searches the lookup field for the field's value or for FLookupText.
    if (lookupLine && field && engineTable && !engineTable->MasterSource() && field->FieldKind() != TFieldKind::fkLookup) {
        QString name;
        FFound = daPrepareLookupTable(field->DataSet(), engineTable, field->FieldName(), name);
    } else if (lookupLine && field) {
        // A field described by a LookupFields line: the last link pair decides.
        const QStringList pairs = daGetLookupLinkLine(field->DataSet(), field->FieldName()).split(u';');
        PutOnIndex(FLookupField);
        if (pairs.size() >= 2) {
            // The second-to-last entry names the field in the data set and the last entry names
            // the field in the lookup table. Example: "A;B;C;D" reads C's value and searches D.
            const TField* dataSide = field->DataSet()->FindField(pairs[pairs.size() - 2]);
            FFound = dataSide && FCombo->FindTableValue(dataSide->AsString(), pairs.back(), false);
        }
        displayIndex();
    } else {
        const bool unbound = !FCombo || !FCombo->DataSource() || !FCombo->DataSource()->DataSet();
        // For an unbound combo whose display field is the lookup field, the typed text becomes the
        // value that is searched.
        if (FCombo && unbound && FDisplayField == FLookupFieldObj) FLookupText = FDisplayText = FCombo->Text();
        const QString value = field ? field->AsString() : FLookupText;
        FFound = FindLookupRecord(value, FLookupFieldObj->FieldName());
        if (reposition && FCombo) {
            FCombo->FFound = FFound;
            FCombo->FLastSearch = FCombo->Text();
            // An empty text, taken from the edit text or the lookup text depending on
            // TextEditable, counts as found for the combo.
            if ((FCombo->TextEditable() ? FCombo->Text() : FLookupText).isEmpty()) FCombo->FFound = true;
        }
        displayIndex();
    }
    if (FFound) {
        ReadTexts();
        return;
    }
    // When nothing is found, the table goes to its first record and the lookup texts are cleared;
    // the second and third texts are cleared only if those fields exist. The display text is kept.
    table->First();
    FLookupText.clear();
    if (FSecondField) FSecondText.clear();
    if (FThirdField) FThirdText.clear();
    Invalidate();
}

void TdaDBLookupList::SetDisplayValue(const QString& value) {
    // A repeated value is skipped unless the grid's current row is the first data row.
    if (value == FDisplayText && Row() != TitleRows()) return;
    FFound = false;
    if (!DataLink()->Active() || !FDisplayField) return;
    FFoundRow = -1;
    // The search uses the current FLookupText, before the new display value has been stored.
    if (FLookupFieldObj) FFound = FindLookupRecord(FLookupText, FLookupFieldObj->FieldName());
    if (FCombo) {
        FCombo->FFound = FFound;
        FCombo->FLastSearch = FCombo->Text();
        if ((FCombo->TextEditable() ? FCombo->Text() : FLookupText).isEmpty()) FCombo->FFound = true;
    }
    FDisplayText = value;
    // When the display field is the lookup field, the value itself becomes the lookup text.
    // Otherwise the lookup text is the found record's key, or both texts are cleared if nothing
    // was found.
    if (FDisplayField == FLookupFieldObj) {
        FLookupText = FDisplayText;
    } else if (!FFound) {
        FDisplayText.clear();
        FLookupText.clear();
    } else {
        FLookupText = FLookupFieldObj->AsString();
    }
}

void TdaDBLookupList::ListClick() {
    // Nothing happens unless the list can be edited and has a display field. On a click it marks
    // the field link modified, takes the record's texts and remembers its buffer row.
    if (!CanEditList() || !FDisplayField) return;
    if (FFieldLink->Field()) FFieldLink->Modified_();
    ReadTexts();
    FFoundRow = DataLink()->ActiveRecord();
    if (OnClick) OnClick(this);
}

// Without a field source the list is always editable; with one, it is editable only while the
// field link is editing.
bool TdaDBLookupList::CanEditList() { return !FieldSource() || FFieldLink->Editing(); }

// --- the list as a control of its own

void TdaDBLookupList::FieldDataChange() {
    if (const TField* field = FFieldLink->Field()) SetLookupValue(field->AsString());
}

void TdaDBLookupList::FieldUpdateData() {
    if (TField* field = FFieldLink->Field()) field->SetAsString(FLookupText);
}

void TdaDBLookupList::Loaded() {
    TdaCustomDBGrid::Loaded();
    // After streaming, the list moves once to the bound field's value.
    FieldDataChange();
}

void TdaDBLookupList::Notification(TComponent* component, TOperation operation) {
    TdaCustomDBGrid::Notification(component, operation);
    // When the field source is removed, the link is detached so it no longer points at that
    // source.
    if (operation == TOperation::opRemove && component == FFieldLink->DataSource()) FFieldLink->SetDataSource(nullptr);
}

// --- layout

void TdaDBLookupList::LinkActive(bool value) {
    TdaCustomDBGrid::LinkActive(value);
    if (value) SetupFields();
}

void TdaDBLookupList::LayoutChanged() {
    TdaCustomDBGrid::LayoutChanged();
    // The fields are not set up again while the component is being destroyed.
    if (DataLink()->Active() && !IsDestroying()) {
        SetupFields();
        WidenLastColumn();
    }
}

void TdaDBLookupList::Resize() {
    TdaCustomDBGrid::Resize();
    if (Showing()) WidenLastColumn();
}

void TdaDBLookupList::ColWidthsChanged() {
    // The list widens its own last column: that is no width the user chose for the field.
    if (FWidening) TCustomGrid::ColWidthsChanged();
    else TdaCustomDBGrid::ColWidthsChanged();
}

// The widths of all columns but the last are added up, plus one pixel each when column lines show.
// Example: client width 200, first column 80 with lines gives others=81 and width=200-81-1=118;
// the last column grows to 118 only if it is narrower. The column is never shrunk, and nothing
// changes when the other columns come within 15 pixels of the client width.
void TdaDBLookupList::WidenLastColumn() {
    const int columns = FieldCount();
    if (columns == 0 || FWidening) return;
    const int line = (FLookupOptions & loColLines) ? 1 : 0;
    int others = 0;
    for (int c = 0; c < columns - 1; ++c) others += ColWidths(IndicatorOffset() + c) + line;
    if (columns > 1 && others >= ClientWidth() - 15) return;
    const int width = ClientWidth() - others - line;
    if (width <= ColWidths(IndicatorOffset() + columns - 1)) return;
    // FWidening blocks re-entry and sends ColWidthsChanged to TCustomGrid. It is reset on an
    // exception as well.
    FWidening = true;
    try {
        SetColWidths(IndicatorOffset() + columns - 1, width);
    } catch (...) {
        FWidening = false;
        throw;
    }
    FWidening = false;
}

// --- painting and scrolling

bool TdaDBLookupList::HighlightCell(int col, int row, const QString& value, TGridDrawState state) {
    (void)col;
    (void)value;
    (void)state;
    // Title rows never highlight. During a mouse selection the current row highlights; otherwise
    // the row highlights whose lookup, second and third values match the stored texts.
    if (row < TitleRows()) return false;
    if (FSelecting) return row == Row();
    if (!FLookupFieldObj) return false;
    return FLookupFieldObj->AsString() == FLookupText && (!FSecondField || FSecondField->AsString() == FSecondText) &&
           (!FThirdField || FThirdField->AsString() == FThirdText);
}

void TdaDBLookupList::InvalidateFoundRow() {
    // FFoundRow counts data rows only, so the title rows are added to get the grid row.
    if (FFoundRow >= 0) InvalidateRow(TitleRows() + FFoundRow);
}

void TdaDBLookupList::Scroll(int distance) {
    TdaCustomDBGrid::Scroll(distance);
    if (FFoundRow < 0 || distance == 0) return;
    // The remembered row follows the scroll: row 3 scrolled by 2 becomes 1. A row that leaves the
    // visible rows is forgotten as -1.
    FFoundRow -= distance;
    if (FFoundRow < 0 || FFoundRow >= VisibleDataRowCount()) FFoundRow = -1;
}

void TdaDBLookupList::ScrollMessage(bool vertical, unsigned code, int pos) {
    if (!Showing() || !DataLink()->Active()) return;
    if (vertical && code == SB_LINEUP) {
        // Line up moves one record above the buffer's first row: with active record 2 it moves by
        // -3. Line down likewise moves one record past the last buffered row.
        DataLink()->MoveBy(-(DataLink()->ActiveRecord() + 1));
        return;
    }
    if (vertical && code == SB_LINEDOWN) {
        DataLink()->MoveBy(DataLink()->RecordCount() - DataLink()->ActiveRecord());
        return;
    }
    // A thumb drag forgets the found row.
    if (vertical && code == SB_THUMBPOSITION) FFoundRow = -1;
    TdaCustomDBGrid::ScrollMessage(vertical, code, pos);
}

bool TdaDBLookupList::DoMouseWheelDown(TShiftState, TPoint) {
    // Every wheel notch steps WHEEL_SCROLL_LINES lines through ScrollMessage and is always
    // reported as handled.
    for (int i = 0; i < WHEEL_SCROLL_LINES; ++i) ScrollMessage(true, SB_LINEDOWN, 0);
    return true;
}

bool TdaDBLookupList::DoMouseWheelUp(TShiftState, TPoint) {
    for (int i = 0; i < WHEEL_SCROLL_LINES; ++i) ScrollMessage(true, SB_LINEUP, 0);
    return true;
}

// --- keys

bool TdaDBLookupList::NavigationKeyAccepted(unsigned short& key, TShiftState shift) {
    // Insert is rejected, and keys other than the arrows and moving keys pass unchanged.
    if (key == VK_INSERT) return false;
    const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
    if (!arrow && !IsMovingKey(key)) return true;
    if (FFieldLink->Field()) FFieldLink->Edit();
    if (FCombo) FCombo->SetModified(true);
    // Left and Right take part too, but any arrow is rejected when the list cannot be edited.
    if (arrow && !CanEditList()) return false;
    if (!DataLink()->Active()) return true;
    // With a remembered row, the link first moves to it, so the key moves on from the highlighted
    // record.
    if (FFoundRow >= 0) {
        if (FFoundRow != DataLink()->ActiveRecord()) DataLink()->MoveBy(FFoundRow - DataLink()->ActiveRecord());
        return true;
    }
    if (FFound) {
        MoveToCurrentValue(true);
        return true;
    }
    // With neither a remembered row nor a found value, the list goes to the first record, calls
    // OnKeyDown with key 0, clicks that row and rejects the key.
    LookupTable()->First();
    if (OnKeyDown) {
        unsigned short none = 0;
        OnKeyDown(this, none, shift);
    }
    InvalidateRow(TitleRows());
    ListClick();
    return false;
}

void TdaDBLookupList::KeyDown(unsigned short& key, TShiftState shift) {
    if (!NavigationKeyAccepted(key, shift)) {
        key = 0;
        return;
    }
    // This is taken before the grid handles the key, because the grid may change the key. After a
    // moving key the list takes the new record through ListClick.
    const bool moving = IsMovingKey(key);
    TdaCustomDBGrid::KeyDown(key, shift);
    if (moving && CanEditList()) {
        Invalidate();
        ListClick();
    }
}

void TdaDBLookupList::KeyPress(QChar& key) {
    // Escape resets the field link, and any character from 32 upward starts editing the field.
    if (key == QChar(27)) FFieldLink->Reset();
    else if (key.unicode() >= 32 && FFieldLink->Field()) FFieldLink->Edit();
    TdaCustomDBGrid::KeyPress(key);
}

void TdaDBLookupList::DoEnter() {
    InvalidateFoundRow();
    TdaCustomDBGrid::DoEnter();
}

void TdaDBLookupList::DoExit() {
    // The link is asked to update its record before focus leaves.
    FFieldLink->UpdateRecord();
    InvalidateFoundRow();
    TdaCustomDBGrid::DoExit();
}

// --- mouse

int TdaDBLookupList::DataRowAt(int y) const {
    // Above the cells this gives -1. Title rows give negative values: with one title row, grid row
    // 3 is data row 2.
    const int row = MouseCoord(0, y).Y;
    return row < 0 ? -1 : row - TitleRows();
}

void TdaDBLookupList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // If focusing did not make this list the form's active control, the press is dropped and mouse
    // capture is released.
    if (!Designing() && CanFocus() && TabStop()) {
        SetFocus();
        if (const TCustomForm* form = GetParentForm(this); form && form->ActiveControl() != this) {
            SetMouseCapture(false);
            return;
        }
    }
    // Double clicks are ignored. A left press on a buffered data row starts a selection, repaints
    // the old and new rows and moves the link there.
    if (shift & ssDouble) return;
    const int dataRow = DataRowAt(y);
    if (button == TMouseButton::mbLeft && DataLink()->Active() && FDisplayField && dataRow >= 0 &&
        dataRow < DataLink()->RecordCount()) {
        if (FFieldLink->Field()) FFieldLink->Edit();
        FSelecting = true;
        BeginSelecting(Point(x, y));
        if (FFoundRow != dataRow) {
            InvalidateFoundRow();
            InvalidateRow(TitleRows() + dataRow);
        }
        DataLink()->MoveBy(dataRow - DataLink()->ActiveRecord());
        FFoundRow = dataRow;
    }
    // This calls TCustomControl directly, so the grid's own mouse-down handling is skipped.
    TCustomControl::MouseDown(button, shift, x, y);
}

void TdaDBLookupList::MouseMove(TShiftState shift, int x, int y) {
    TdaCustomDBGrid::MouseMove(shift, x, y);
    if (!FSelecting || !DataLink()->Active()) return;
    // While the button is held, the link follows the grid's current row within the buffered
    // records.
    const int dataRow = Row() - TitleRows();
    if (dataRow >= 0 && dataRow < DataLink()->RecordCount() && dataRow != DataLink()->ActiveRecord()) {
        DataLink()->MoveBy(dataRow - DataLink()->ActiveRecord());
        FFoundRow = dataRow;
    }
}

void TdaDBLookupList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!FSelecting) {
        TdaCustomDBGrid::MouseUp(button, shift, x, y);
        return;
    }
    // The last move is applied before the selection ends, so the click takes the row under the
    // release point.
    MouseMove(shift, x, y);
    FSelecting = false;
    EndSelecting();
    FFoundRow = DataLink()->ActiveRecord();
    Invalidate();
    ListClick();
    TCustomControl::MouseUp(button, shift, x, y);
}

// ================================================================ TdaPopupGrid

TdaPopupGrid::TdaPopupGrid(TComponent* owner, TdaDBCustomLookupCombo* combo) : TdaDBLookupList(owner) {
    FCombo = combo;
    // The popup grid gets no tab stop and no border.
    SetTabStop(false);
    SetBorderStyle(bsNone);
}

// The popup grid is editable exactly when its combo can edit.
bool TdaPopupGrid::CanEditList() { return FCombo->CanEdit(); }

void TdaPopupGrid::LinkActive(bool value) {
    TdaDBLookupList::LinkActive(value);
    if (!value || IsDestroying()) return;
    // Once the fields are set up, the grid moves to the combo's value and lets the combo refresh
    // its data.
    MoveToCurrentValue(false);
    FCombo->DataChange();
}

void TdaPopupGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A bound combo's record goes into edit before the selection starts.
    if (FCombo->DataSource() && FCombo->DataSource()->DataSet()) FCombo->DataLink()->Edit();
    TdaDBLookupList::MouseDown(button, shift, x, y);
}

void TdaPopupGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TdaDBLookupList::MouseUp(button, shift, x, y);
    // A left release closes the popup and accepts the choice.
    if (button == TMouseButton::mbLeft) FCombo->CloseUp(true);
}

// ================================================================ TdaComboButton

TdaComboButton::TdaComboButton(TComponent* owner, TdaDBCustomLookupCombo* combo) : TSpeedButton(owner), FCombo(combo) {
    FControlStyle |= csReplicatable;
}

void TdaComboButton::Paint() {
    bool defaultDraw = true;
    // The combo may draw the button itself and clear defaultDraw to skip the standard speed-button
    // painting.
    FCombo->DrawDropDownButton(*Canvas(), ClientRect(), defaultDraw, State(), Enabled());
    if (defaultDraw) TSpeedButton::Paint();
}

void TdaComboButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseDown(button, shift, x, y);
    // The combo is told of a left press only after the button has handled it.
    if (button == TMouseButton::mbLeft) FCombo->ButtonPressed();
}
