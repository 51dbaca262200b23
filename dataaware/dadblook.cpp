/*
 * A data-aware edit with a drop-down button that picks a value from a lookup table shown in a
 * popup grid. The field link brings the bound field's value in through DataChange and
 * SetLookupValue, which positions the list and shows the matching display text. UpdateData and
 * CloseUp write the chosen row back, covering a lookup line's link fields and the list's second
 * and third fields. Typing runs DoSearch, at once or after the timer, by the table's index when
 * one fits and otherwise record by record, and may complete the text or open the list. Remember
 * keeps the browse-state texts that Escape or a refused new value restore, and inside a data grid
 * navigation keys, Tab and Enter go to the grid.
 */
#include "dadblook.h"

#include "dataaware/dacommon.h"
#include "dataaware/dadbgrid.h"
#include "dataaware/dadotdot.h"
#include "dataaware/dalocate.h"
#include "dataaware/daquery.h"
#include "dataaware/datable.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"

#include <algorithm>

namespace {

// The grid and the picture reach the combo's data source and field by name.
[[maybe_unused]] const bool kPublished = [] {
    using T = TdaDBCustomLookupCombo;
    // Registration runs once during static initialisation, before any combo exists. It exposes
    // four properties, each through its getter and setter.
    TPublished<T>()
        .Object<TDataSource>("DataSource", &T::DataSource, &T::SetDataSource)
        .String("DataField", &T::DataField, &T::SetDataField)
        .String("LookupField", &T::LookupField, &T::SetLookupField)
        .Boolean("ReadOnly", &T::ReadOnly, &T::SetReadOnly);
    return true;
}();

// Sets a flag for the length of a call, whatever leaves it.
class TFlagGuard {
public:
    // The flag is set for the guard's life and reset to false on any exit, exceptions included,
    // not restored to its earlier value.
    explicit TFlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

bool InEditState(const TDataSet* ds) {
    // A null dataset counts as not editing.
    return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

// Sets a field's text when it differs; true when it did.
bool WriteWhenDifferent(TField* field, const QString& text) {
    // Comparing first keeps an unchanged field untouched, so the result reports a real write. A
    // null field returns false.
    if (!field || field->AsString() == text) return false;
    field->SetAsString(text);
    return true;
}

}  // namespace

TdaDBCustomLookupCombo::TdaDBCustomLookupCombo(TComponent* owner)
    : TCustomEdit(owner),
      FFieldLink(std::make_unique<TFieldDataLink>()),
      FPopup(std::make_unique<TPopupWindow>()),
      FTimer(std::make_unique<TTimer>()) {
    FControlStyle |= csReplicatable;
    // Each link event goes to a member method; the destructor clears these before detaching the
    // source.
    FFieldLink->OnDataChange = [this](TObject*) { DataChange(); };
    FFieldLink->OnEditingChange = [this](TObject*) { EditingChange(); };
    FFieldLink->OnUpdateData = [this](TObject*) { UpdateData(); };
    FFieldLink->OnActiveChange = [this](TObject*) { ActiveChange(); };
    // The link is told whether the combo took the focus.
    FFieldLink->OnFocusControl = [this] {
        if (!CanFocus()) return false;
        SetFocus();
        return true;
    };
    FHolder = new TWinControl(this);
    FHolder->SetControlStyle(FHolder->ControlStyle() | csReplicatable);
    // The holder is at least as wide as the scroll bar plus 4, and never under 17.
    FHolder->SetBounds(0, 0, std::max(ScrollBarSize + 4, 17), 17);
    FHolder->SetParent(this);
    FButton = new TdaComboButton(this, this);
    FButton->SetBounds(0, 0, std::max(ScrollBarSize, 15), 17);
    FButton->SetParent(FHolder);
    // The list belongs to the popup and fills it, and a click in it chooses the row.
    FList = new TdaPopupGrid(FPopup.get(), this);
    FList->SetParent(FPopup.get());
    FList->SetAlign(TAlign::alClient);
    FList->OnClick = [this](TObject*) { ChooseRecord(); };
    // The timer stays off until KeyUp starts it while the list is open.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(333);
    FTimer->SetOnTimer([this](TObject*) { DoSearch(); });
    SetHeight(25);
    LayoutButton();
}

TdaDBCustomLookupCombo::~TdaDBCustomLookupCombo() {
    // The timer goes first so no search fires. The callbacks are cleared before the source is
    // detached, so detaching calls nothing on the combo. FList is cleared before the popup that
    // owns it is destroyed.
    FTimer.reset();
    FFieldLink->OnDataChange = nullptr;
    FFieldLink->OnEditingChange = nullptr;
    FFieldLink->OnUpdateData = nullptr;
    FFieldLink->OnActiveChange = nullptr;
    FFieldLink->SetDataSource(nullptr);
    FList = nullptr;
    FPopup.reset();
}

// ================================================================ properties

void TdaDBCustomLookupCombo::SetDataSource(TDataSource* source) {
    // Returning early on the same source avoids registering the free notification twice.
    if (source == FFieldLink->DataSource()) return;
    // The free notification makes Notification drop the source when it is destroyed.
    if (TDataSource* old = FFieldLink->DataSource()) old->RemoveFreeNotification(this);
    FFieldLink->SetDataSource(source);
    if (source) source->FreeNotification(this);
}

void TdaDBCustomLookupCombo::SetDataField(const QString& name) {
    FFieldLink->SetFieldName(name);
    // A new data field may imply the lookup field.
    DeriveLookupField();
}

void TdaDBCustomLookupCombo::SetReadOnly(bool on) {
    FFieldLink->SetReadOnly(on);
    // The edit's own read-only also depends on style and edit state, through CanEdit.
    TCustomEdit::SetReadOnly(!CanEdit());
}

void TdaDBCustomLookupCombo::SetLookupTable(TDataSet* table) {
    FList->SetLookupTable(table);
    // The shown text is matched again against the new table.
    DataChange();
}

void TdaDBCustomLookupCombo::SetStyle(TdaDBLookupComboStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    // The style changes what TextEditable and CanEdit allow.
    TCustomEdit::SetReadOnly(!CanEdit());
    Invalidate();
}

bool TdaDBCustomLookupCombo::ShowButton() const { return FHolder->Visible(); }

void TdaDBCustomLookupCombo::SetShowButton(bool on) {
    if (on == ShowButton()) return;
    FHolder->SetVisible(on);
    LayoutButton();
    Invalidate();
}

void TdaDBCustomLookupCombo::Notification(TComponent* component, TOperation operation) {
    TCustomEdit::Notification(component, operation);
    // A removed data source is dropped, so the link holds no dead pointer.
    if (operation == TOperation::opRemove && component == FFieldLink->DataSource()) SetDataSource(nullptr);
}

void TdaDBCustomLookupCombo::Loaded() {
    // The button width is set again after loading, and DataChange follows the base Loaded because
    // it does nothing while loading.
    FButton->SetWidth(std::max(ScrollBarSize, 15));
    LayoutButton();
    TCustomEdit::Loaded();
    DataChange();
}

bool TdaDBCustomLookupCombo::TextEditable() const {
    // Example: a drop-down-list style without auto drop-down, with the list closed, is not
    // editable; any open list is.
    return ListVisible() || !(FStyle == TdaDBLookupComboStyle::csDropDownList && !FAutoDropDown);
}

// A lookup line is an entry of the dataset's lookup list with at least five ';' parts whose first
// part is this field's name.
bool TdaDBCustomLookupCombo::HasLookupLine() const {
    const TField* field = Field();
    const TStringList* lines = field ? daGetLookupFields(field->DataSet()) : nullptr;
    for (int i = 0; lines && i < lines->Count(); ++i) {
        const QStringList parts = lines->Strings(i).split(u';');
        if (parts.size() >= 5 && parts[0] == field->FieldName()) return true;
    }
    return false;
}

bool TdaDBCustomLookupCombo::CanEdit() {
    // The checks run in order: read-only; a closed drop-down list without auto drop; unbound,
    // which allows editing; editing link with editable text; no lookup line, which refuses; and
    // finally an editing dataset or auto-edit.
    if (ReadOnly()) return false;
    if (!ListVisible() && FStyle == TdaDBLookupComboStyle::csDropDownList && !FAutoDropDown) return false;
    if (!DataSource() || DataField().isEmpty()) return true;
    if (FFieldLink->Editing() && TextEditable()) return true;
    if (!HasLookupLine()) return false;
    return InEditState(DataSource()->DataSet()) || DataSource()->AutoEdit();
}

TdaCustomDBGrid* TdaDBCustomLookupCombo::GridParent() const { return dynamic_cast<TdaCustomDBGrid*>(Parent()); }

// A lookup field gives its key fields. Otherwise the link line's second item of each pair is taken
// up to the first empty one, so "a;x;b;y" gives "x;y".
void TdaDBCustomLookupCombo::DeriveLookupField() {
    const TField* field = Field();
    if (DataField().isEmpty() || !field) return;
    QString candidate;
    if (field->Lookup()) {
        candidate = field->LookupKeyFields();
    } else {
        const QString line = daGetLookupLinkLine(field->DataSet(), DataField());
        if (line.isEmpty()) return;
        const QStringList parts = line.split(u';');
        QStringList names;
        for (int i = 0; i + 1 < parts.size() && !parts[i + 1].isEmpty(); i += 2) names << parts[i + 1];
        candidate = names.join(u';');
    }
    if (candidate.isEmpty()) return;
    SetLookupField(candidate);
    FList->SetupFields();
}

// ================================================================ the data link

void TdaDBCustomLookupCombo::ActiveChange() {
    // Nothing happens while inactive. On activation the lookup field is derived again, and when
    // the list's link is active the list is cleared and refilled.
    if (!FFieldLink->Active()) return;
    DeriveLookupField();
    if (FList->DataLink()->Active()) {
        FList->SetLookupValue(QString());
        DataChange();
    }
}

// Entering or leaving edit state changes what CanEdit allows.
void TdaDBCustomLookupCombo::EditingChange() { TCustomEdit::SetReadOnly(!CanEdit()); }

void TdaDBCustomLookupCombo::Remember() {
    // The three texts are kept together, as RestoreRemembered puts back all three.
    FSavedText = Text();
    FSavedLookup = FList->LookupText();
    FSavedDisplay = FList->DisplayText();
}

void TdaDBCustomLookupCombo::Abandon() {
    // Resetting the link discards an unposted change to the field before the old texts return.
    if (Field()) FFieldLink->Reset();
    RestoreRemembered();
    TCustomEdit::SetModified(false);
}

void TdaDBCustomLookupCombo::CancelList() {
    if (!ListVisible()) return;
    CloseUp(false);
    Abandon();
}

void TdaDBCustomLookupCombo::RestoreRemembered() {
    FList->SetLookupText(FSavedLookup);
    FList->SetDisplayValue(FSavedDisplay);
    SetText(FSavedText);
}

void TdaDBCustomLookupCombo::DataChange() {
    // FWriting is set while the combo itself writes the field, so the change it causes leaves the
    // text alone. While loading, Loaded calls this later.
    if (FWriting || IsLoading()) return;
    const TField* field = Field();
    if (!field) {
        // At design time the combo shows its own name.
        SetText(ComponentState() & csDesigning ? Name() : QString());
        return;
    }
    // A field looked up through a detail table shows its own text.
    const auto* detail = dynamic_cast<const TdaTable*>(LookupTable());
    // With a lookup line and a detail table as lookup, the field's own string is shown without
    // searching the list.
    if (HasLookupLine() && detail && detail->MasterSource()) SetText(field->AsString());
    else SetLookupValue(field->AsString());
    // Only the browse state becomes the restore point, so an edit in progress never replaces it.
    if (DataSource()->DataSet()->State() == TDataSetState::dsBrowse) Remember();
    // Focused editable text is selected, so typing replaces it.
    if (Focused() && TextEditable()) SelectAll();
}

void TdaDBCustomLookupCombo::SetLookupValue(const QString& value) {
    const TDataSet* table = LookupTable();
    // Using the bound dataset as its own lookup table throws.
    if (table && DataSource() && DataSource()->DataSet() == table)
        throw EInvalidOperation(QString::fromLatin1(SdaDuplicateSources));
    // Nothing changes when the list and the text already hold the value.
    if (FList->LookupText() == value && Text() == value) return;
    // With the list's link inactive, the raw value is shown.
    if (!FList->DataLink()->Active()) {
        SetText(value);
        return;
    }
    FList->SetLookupValue(value);
    // A value the table lacks still shows when it is the text itself.
    if (FList->Found()) SetText(FList->DisplayText());
    else SetText(FList->DisplayField() == FList->LookupFieldObject() ? value : QString());
}

void TdaDBCustomLookupCombo::UpdateData() {
    TField* field = Field();
    if (!field) return;
    // Writes made here come back as data changes, which DataChange then ignores.
    TFlagGuard writing(FWriting);
    // With a lookup line and a found row, each pair copies the lookup record's field into this
    // dataset's field; for "a;x", a takes x.
    if (HasLookupLine() && FFound) {
        // The link fields of the line come from the lookup table's record.
        const QStringList pairs = daGetLookupLinkLine(field->DataSet(), field->FieldName()).split(u';');
        for (int i = 0; i + 1 < pairs.size(); i += 2) {
            const TField* source = LookupTable() ? LookupTable()->FindField(pairs[i + 1]) : nullptr;
            if (source) WriteWhenDifferent(field->DataSet()->FindField(pairs[i]), source->AsString());
        }
    } else if (FList->DisplayField() != FList->LookupFieldObject()) {
        WriteWhenDifferent(field, FList->LookupText());
    } else {
        WriteWhenDifferent(field, Text());
    }
    // The second and third fields are copied by name when a row was found or
    // CopyFieldsWithoutMatch allows it.
    if (FFound || CopyFieldsWithoutMatch()) {
        TDataSet* ds = field->DataSet();
        if (const TField* second = FList->SecondField())
            WriteWhenDifferent(ds->FindField(second->FieldName()), FList->SecondText());
        if (const TField* third = FList->ThirdField())
            WriteWhenDifferent(ds->FindField(third->FieldName()), FList->ThirdText());
    }
}

// ================================================================ searching

bool TdaDBCustomLookupCombo::FindValue(const QString& value, const QString& fieldName, bool caseSensitive,
                                       bool partial) {
    TDataSet* table = LookupTable();
    // An engine table searches itself.
    if (auto* engineTable = dynamic_cast<TdaTable*>(table))
        return engineTable->Active() && engineTable->LocateValue(value, fieldName, caseSensitive, partial);
    const TField* field = table && table->Active() ? table->FindField(fieldName) : nullptr;
    // A missing field or an empty table finds nothing.
    if (!field || table->IsEmpty()) return false;
    // A match on the current record returns true without moving.
    if (field->AsString() == value) {
        FList->Invalidate();
        return true;
    }
    // An empty value, or text the field's type rejects, fails without moving.
    if (value.isEmpty() || !daIsValidFieldTypeText(field, value)) {
        FList->Invalidate();
        return false;
    }
    // The current record is tried first; when case is ignored the value is upper-cased for
    // daMatchText.
    const int match = partial ? daMatchStart : daMatchExact;
    if (daMatchText(field->AsString(), caseSensitive ? value : AnsiUpperCase(value), match, caseSensitive)) return true;
    if (dynamic_cast<TdaQuery*>(table)) {
        const TCursor saved = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
        // A partial query search is case-insensitive, and an exact one passes no options; the
        // hourglass shows while it runs.
        const bool found = table->Locate(fieldName, {value}, partial ? (loCaseInsensitive | loPartialKey) : 0);
        Screen->SetCursor(saved);
        return found;
    }
    return daLocateRecord(true, table, fieldName, value, match, caseSensitive);
}

int TdaDBCustomLookupCombo::SearchKeyPosition() const {
    // 0 when there is no engine table or no search field, the field's index position ignoring
    // case, -1 when it is not in the index.
    const auto* table = dynamic_cast<const TdaTable*>(LookupTable());
    if (!table || FSearchFieldName.isEmpty()) return 0;
    for (int i = 0; table && i < table->IndexFieldCount(); ++i)
        if (table->IndexFields(i)->FieldName().toLower() == FSearchFieldName.toLower()) return i;
    return -1;
}

bool TdaDBCustomLookupCombo::IndexSearchApplies() const {
    const auto* table = dynamic_cast<const TdaTable*>(LookupTable());
    // An index search needs an active engine table with index definitions and at least one index
    // field.
    return table && table->Active() && !table->IndexDefs().empty() && table->IndexFieldCount() > 0;
}

bool TdaDBCustomLookupCombo::FindTableValue(const QString& value, const QString& fieldName, bool partial) {
    auto* table = dynamic_cast<TdaTable*>(LookupTable());
    const bool caseSensitive = FSeqSearchOptions & ssoCaseSensitive;
    if (!table || !table->Active()) return FindValue(value, fieldName, caseSensitive, partial);
    const TField* field = table->FindField(fieldName);
    if (!field) return false;
    auto matches = [&] {
        const QString text = field->AsString();
        return !table->IsEmpty() &&
               (partial ? text.startsWith(value, Qt::CaseInsensitive) : text.compare(value, Qt::CaseInsensitive) == 0);
    };
    // An exact match on the current record needs no search.
    if (!partial && !table->IsEmpty() && field->AsString().compare(value, Qt::CaseInsensitive) == 0) return true;
    int position = -1;
    if (table->MasterSource()) {
        // A detail table's key starts with its master fields.
        const int n = static_cast<int>(table->MasterFields().count(u';')) + 1;
        if (n < table->IndexFieldCount() && table->IndexFields(n)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            position = n;
        else
            return table->LocateValue(value, fieldName, caseSensitive, partial);
    } else {
        position = SearchKeyPosition();
        // The index must be on the field searched; otherwise the record walk.
        if (position < 0 || position >= table->IndexFieldCount() ||
            table->IndexFields(position)->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0)
            return FindValue(value, fieldName, caseSensitive, partial);
    }
    table->BeginBusy();
    // daIncrementalSearch moves the table, and matches() then checks the record it reached.
    daIncrementalSearch(table, value, position);
    table->EndBusy();
    return matches();
}

void TdaDBCustomLookupCombo::DoSearch() {
    // Stopping the timer leaves one search per pause.
    FTimer->SetEnabled(false);
    const TDataSet* table = LookupTable();
    const bool indexSearch = IndexSearchApplies();
    // The search is skipped when the text is unchanged since the last search, when there is no
    // active table, or when neither sequential nor index search is on.
    if (Text() == FLastSearched || !table || !table->Active() || (!(FSeqSearchOptions & ssoEnabled) && !indexSearch)) return;
    const TField* display = FList->DisplayField();
    if (!display) return;
    // Text that cannot be edited searches on the list's display text.
    const QString text = TextEditable() ? Text() : FList->DisplayText();
    // An open list or a pending drop searches by prefix; otherwise the value must match whole.
    const bool partial = ListVisible() || FPendingDrop;
    auto* engineTable = dynamic_cast<TdaTable*>(LookupTable());
    // With FOrderByDisplay, the index switches to the display field unless a range or master
    // limits the table.
    if (indexSearch && FOrderByDisplay && !engineTable->HasRange() && !engineTable->MasterSource())
        engineTable->SetLookupIndex(display->FieldName());
    const int position = indexSearch ? SearchKeyPosition() : -1;
    // When an index search applies but the search field is not in the index, FindTableValue
    // decides.
    if (indexSearch && position < 0) {
        FFound = FindTableValue(text, FSearchFieldName, partial);
    } else if (indexSearch) {
        // On the index: typed prefixes move to the nearest record, a closed list finds the key.
        if (partial) {
            engineTable->BeginBusy();
            daIncrementalSearch(engineTable, text, position);
            engineTable->EndBusy();
            FFound = !engineTable->IsEmpty() &&
                     engineTable->IndexFields(position)->AsString().startsWith(text, Qt::CaseInsensitive);
        } else {
            // The key is the current values of the index fields before position, then the text. At
            // position 2 that is fields 0 and 1 plus the text.
            QStringList key;
            for (int i = 0; i < position; ++i) key << engineTable->IndexFields(i)->AsString();
            FFound = engineTable->FindKeyValues(key << text);
        }
        // CloseUp shows FLastSearch when it accepts a new value unbound.
        FLastSearch = text;
        FList->FDisplayText = engineTable->IndexFields(position)->AsString();
    } else {
        FFound = FindValue(text, display->FieldName(), FSeqSearchOptions & ssoCaseSensitive, partial);
    }
    // With no match and the key field displayed, the lookup text is cleared and nothing is
    // completed.
    if (!FFound && display == FList->LookupFieldObject()) {
        FList->SetLookupText(QString());
        return;
    }
    FList->ReadTexts();
    // The keys that move in the list move on from the row found.
    FList->SetFoundRow(ListVisible() ? FList->DataLink()->ActiveRecord() : -1);
    // Completion keeps the typed prefix up to the caret and adds the rest of the found value:
    // "Ber" and "Berlin" give "Berlin". The selection is then set between the text's end and the
    // prefix.
    if (FShowMatchText && FFound && FLastSearched != QLatin1String(SdaNoCompletion)) {
        const int caret = CaretIndex();
        const QString prefix = caret == 0 ? Text() : Text().left(caret);
        const QString value = display->AsString();
        SetText(prefix + value.mid(prefix.size()));
        TCustomEdit::SetModified(true);
        // Both the edit and the field link are marked modified.
        if (FFieldLink->Editing()) FFieldLink->Modified_();
        SetSelection(static_cast<int>(Text().size()), static_cast<int>(prefix.size()));
        if (!ListVisible()) FList->SetFoundRow(0);
    }
    // Recording the completed text stops the next KeyUp from searching again on unchanged text.
    FLastSearched = Text();
}

void TdaDBCustomLookupCombo::TakeListRecord() {
    // A pending timed search runs now instead of taking a stale row.
    if (FTimer->Enabled()) {
        DoSearch();
        return;
    }
    const int row = FList->FoundRow();
    if (ListVisible() && row < 0) return;
    // The list moves by the distance to the found row, so from active row 2 to row 5 is MoveBy(3).
    if (row >= 0) FList->DataLink()->MoveBy(row - FList->DataLink()->ActiveRecord());
    FList->ReadTexts();
}

void TdaDBCustomLookupCombo::ChooseRecord() {
    // An unbound combo, or a bound one that is editing or modified, goes on. Editing is started,
    // and without a lookup line the method stops if it could not start.
    FFound = true;
    const bool bound = DataSource() != nullptr;
    if (bound && !FFieldLink->Editing() && !Modified()) return;
    FFieldLink->Edit();
    if (bound && !FFieldLink->Editing() && !HasLookupLine()) return;
    FFieldLink->Modified_();
    SetText(FList->DisplayText());
    SelectAll();
    ShowCaret();
    FLastSearched = Text();
}

// ================================================================ dropping down and closing up

void TdaDBCustomLookupCombo::DropDown() {
    TDataSet* table = LookupTable();
    // A missing or inactive table gives a warning and no list.
    if (!table) {
        daShowMessage(QString::fromLatin1(SdaNoLookupTable), daMsgWarning);
        return;
    }
    if (!table->Active()) {
        daShowMessage(QString::fromLatin1(SdaLookupTableInactive), daMsgWarning);
        return;
    }
    // An open list, or an edit 20 pixels wide or less, opens nothing.
    if (ListVisible() || Width() <= 20) return;
    FList->SetFoundRow(-1);
    // A text typed with the list closed: the list opens on the first row that text begins.
    const bool typedFirst = !FPendingDrop && TextEditable() && Modified() && !Text().isEmpty();
    // With no columns chosen, one is added from the first lookup field as name, width and label,
    // tab-separated.
    if (Selected()->Count() == 0)
        if (const TField* field = table->FindField(LookupField().section(u';', 0, 0)))
            Selected()->Add(field->FieldName() + u'\t' + IntToStr(field->DisplayWidth()) + u'\t' + field->DisplayLabel());
    // A pending drop leaves positioning to the search that caused it.
    if (!FPendingDrop) FList->MoveToCurrentValue(true);
    if (UseTFields()) daApplySelectedFields(table, Selected());
    FList->LayoutChanged();
    if (OnDropDown) OnDropDown(this);

    // The list shows the drop-down count of rows, or 1. Fewer records shrink it unless the table
    // searches by range: a count of 8 with 3 records gives 3 rows and no scroll bar.
    int rows = FDropDownCount > 0 ? FDropDownCount : 1;
    auto* ranged = dynamic_cast<TdaTable*>(table);
    const bool fewer = table->RecordCount() < rows && !(ranged && ranged->SearchesByRange());
    if (fewer) rows = std::max(1, table->RecordCount());
    FList->SetShowVertScrollBar(!fewer);
    const TRect frame = FPopup->BorderInsets();
    // The height is the rows plus the popup frame, and the title row when there is one.
    int height = rows * FList->DefaultRowHeight() + frame.Top + frame.Bottom;
    if (FList->TitleRows() > 0) height += FList->RowHeights(0);
    int columns = 0;
    for (int c = 0; c < FList->FieldCount(); ++c)
        columns += FList->ColWidths(c) + ((Options() & loColLines) ? 1 : 0);
    int width = FDropDownWidth > 0 ? FDropDownWidth : columns + ScrollBarSize + frame.Left + frame.Right;
    // Where the edit lies on the screen, through the same conversion as every popup.
    const TPoint origin = Parent() ? Parent()->ClientToScreen(Point(Left(), Top())) : ClientToScreen(Point(0, 0));
    const bool right = FDropDownAlignment == taRightJustify;
    // The width is capped by the screen and kept at least the edit's width minus 4. Left-aligned
    // at x 1800 on a 1920 screen, it is at most 118.
    width = std::min(width, right ? origin.X + Width() - 2 : Screen->Width() - origin.X - 2);
    width = std::max(width, Width() - 4);
    // Columns wider than the popup add room for a horizontal scroll bar.
    if (width <= columns && rows > 0) height += ScrollBarSize;
    const int bottom = origin.Y + Height() - (BorderStyle() == bsSingle ? 1 : 0);
    FPopup->Popup(PlacePopup(Rect(origin.X, origin.Y, origin.X + Width(), bottom), Point(width, height), right));
    if (fewer) SetSelStart(GetTextLen());

    // Without a lookup field, the list takes the edit's text as its lookup text.
    if (LookupField().isEmpty()) FList->SetLookupText(Text());
    FLastSearched = FList->DisplayText();
    if (typedFirst) {
        // Clearing the last search keeps DoSearch from skipping the typed text.
        FLastSearched.clear();
        DoSearch();
    }
    if (!Focused() && CanFocus()) SetFocus();
    ShowCaret();
    TCustomEdit::SetReadOnly(!CanEdit());
    // A query has no index to keep its place by: the list finds the value again.
    if (dynamic_cast<TdaQuery*>(table)) FList->MoveToCurrentValue(false);
    // A list opened by the button or by Alt+arrow selects the whole text.
    if (!FPendingDrop && !typedFirst && TextEditable()) SelectAll();
    Invalidate();
}

void TdaDBCustomLookupCombo::CloseUp(bool accept) {
    // Handlers and closing the popup can move focus, and WM_KILLFOCUS calls CloseUp again; the
    // flag makes such nested calls return.
    if (FInCloseUp) return;
    TFlagGuard closing(FInCloseUp);
    if (!ListVisible()) {
        // With the list closed, work is done only when OnNotInList is set and the text differs
        // from the remembered one.
        if (!OnNotInList || Text() == FSavedText) return;
        // A text typed with the list closed: the table must know it, or the handler take it.
        FPendingDrop = true;
        FLastSearched.clear();
        // With FPendingDrop set, DoSearch matches by prefix.
        DoSearch();
        FPendingDrop = false;
        if (!FFound && !Text().isEmpty()) {
            bool ok = true;
            OnNotInList(this, LookupTable(), Text(), ok);
            if (!ok) RestoreRemembered();
        }
        FSavedText = Text();
        return;
    }
    // Any mouse capture is cancelled before the popup closes.
    if (TControl* capture = GetCaptureControl()) capture->Perform(WM_CANCELMODE);
    TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
    const bool bound = ds != nullptr;
    const bool lookupLine = HasLookupLine();
    bool modified = false;
    bool refused = false;
    if (accept && !FFound) {
        // A bound combo that could not edit and has no lookup line accepts nothing new.
        if (!(bound && !FFieldLink->Editing() && !lookupLine)) {
            FPopup->ClosePopup();
            FFound = true;
            const bool displayIsLookup = FList->DisplayField() == FList->LookupFieldObject();
            // A drop-down list accepts a new value only through OnNotInList; other styles also
            // accept it when the key field is displayed.
            const bool newValue = FStyle == TdaDBLookupComboStyle::csDropDownList
                                      ? static_cast<bool>(OnNotInList)
                                      : (static_cast<bool>(OnNotInList) || displayIsLookup);
            if (newValue) {
                bool ok = true;
                if (OnNotInList && !Text().isEmpty()) OnNotInList(this, LookupTable(), Text(), ok);
                if (!ok) {
                    RestoreRemembered();
                    refused = true;
                } else {
                    FSavedText = Text();
                    // When the key field is displayed, the text itself becomes the key and is
                    // written if the dataset is editing.
                    if (displayIsLookup) {
                        FList->SetLookupText(Text());
                        FList->FDisplayText = Text();
                        TFlagGuard writing(FWriting);
                        if (InEditState(ds)) modified = WriteWhenDifferent(Field(), Text());
                    } else if (!lookupLine) {
                        FList->SetLookupText(FList->LookupFieldObject() ? FList->LookupFieldObject()->AsString() : QString());
                        if (!bound) SetText(FLastSearch);
                    }
                }
            }
        }
    } else if (accept) {
        // With a match: unbound shows and chooses the row, a lookup line goes through UpdateData,
        // and an editing link writes the second, third and key fields.
        if (!bound) {
            SetText(FList->DisplayText());
            if (FFound) ChooseRecord();
        } else if (lookupLine) {
            UpdateData();
        } else if (FFieldLink->Editing()) {
            TFlagGuard writing(FWriting);
            if (FFound) {
                if (const TField* second = FList->SecondField())
                    modified |= WriteWhenDifferent(ds->FindField(second->FieldName()), FList->SecondText());
                if (const TField* third = FList->ThirdField())
                    modified |= WriteWhenDifferent(ds->FindField(third->FieldName()), FList->ThirdText());
            }
            modified |= WriteWhenDifferent(Field(), FList->LookupText());
        }
    }
    // The popup is closed on every path that reaches here.
    FPopup->ClosePopup();
    Invalidate();
    if (!TextEditable()) HideCaret();
    if (refused) return;
    // After a write, a lookup table left in an edit state is cancelled, and the new texts become
    // the restore point.
    if (modified) {
        if (LookupTable() && LookupTable()->State() != TDataSetState::dsBrowse) LookupTable()->Cancel();
        Remember();
    }
    // Modified reports only the writes made here, and OnCloseUp receives the same flag.
    TCustomEdit::SetModified(modified);
    if (OnCloseUp) OnCloseUp(this, LookupTable(), ds, modified);
}

void TdaDBCustomLookupCombo::ButtonPressed() {
    // The combo must hold focus first; if it cannot take it, the press does nothing.
    if (!Focused()) {
        if (!CanFocus()) return;
        SetFocus();
        if (!Focused()) return;
    }
    if (!ListVisible()) {
        DropDown();
        return;
    }
    // An open list closes, accepting the row found.
    if (FFound) ChooseRecord();
    CloseUp(true);
}

// ================================================================ keys

bool TdaDBCustomLookupCombo::PassKeyToGrid(unsigned short& key, TShiftState shift) {
    TdaCustomDBGrid* grid = GridParent();
    // Keys go to the grid only when the combo sits in one with its list closed. A true result
    // means the key was consumed and zeroed.
    if (!grid || ListVisible()) return false;
    const bool always = grid->Options() & dgAlwaysShowEditor;
    const bool ctrl = shift & ssCtrl;
    const int start = SelStart(), length = SelLength(), size = GetTextLen();
    bool toGrid = false;
    switch (key) {
    // Escape goes to the grid only while nothing is modified; otherwise KeyPress undoes the
    // change.
    case VK_ESCAPE: toGrid = !Modified(); break;
    case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN: toGrid = !(shift & ssAlt); break;
    // In text "abc", a caret at 3 or a selection from 0 to 3 sends End or Right to the grid.
    case VK_END: case VK_RIGHT: toGrid = always && (ctrl || (start + length >= size && (length == 0 || start == 0))); break;
    // Home and Left go only from position 0, with no selection or the whole text selected.
    case VK_HOME: case VK_LEFT: toGrid = always && (ctrl || (start == 0 && (length == 0 || length == size))); break;
    case VK_INSERT: toGrid = shift == 0; break;  // Shift+Insert pastes, Ctrl+Insert copies
    case VK_DELETE: toGrid = ctrl; break;
    case VK_F2:
        if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
        // If the grid's handler left F2, the caret is placed at its own index.
        if (key == VK_F2) SetSelStart(CaretIndex());
        key = 0;
        return true;
    default: break;
    }
    // Text that cannot be edited sends all horizontal keys to the grid.
    if (!toGrid && !TextEditable()) toGrid = key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT;
    if (toGrid) {
        grid->SetFocus();
        // Alt is passed on in the key's flags.
        grid->Perform(WM_KEYDOWN, key, (shift & ssAlt) ? KF_ALTDOWN : 0);
        key = 0;
        return true;
    }
    // Other keys are shown to the grid's handler, which consumes them by zeroing them.
    if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
    return key == 0;
}

void TdaDBCustomLookupCombo::KeyDown(unsigned short& key, TShiftState shift) {
    // Alt is read from the keyboard, since shift may lack it.
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (PassKeyToGrid(key, shift) || key == 0) return;
    // With auto drop-down, an edit key on a closed list marks a drop for KeyUp to perform.
    if (daIsEditKey(key) && FAutoDropDown && !ListVisible()) FPendingDrop = true;
    TCustomEdit::KeyDown(key, shift);
    if (key == 0) return;
    const bool bound = DataSource() && DataSource()->DataSet();
    // Keys that change text start editing; when editing is not allowed, the key is dropped.
    if (key == VK_BACK || key == VK_INSERT || ChangesText(key, shift)) {
        if (TextEditable() && bound) FFieldLink->Edit();
        if (!CanEdit()) key = 0;
    }
    switch (key) {
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        // Horizontal keys are swallowed when the text cannot be edited and there is no lookup
        // line.
        if (!TextEditable() && !HasLookupLine()) key = 0;
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        // With the list open, paging and arrow keys move the list; this is skipped only for a
        // bound combo that could not edit and has no lookup line.
        if (ListVisible()) {
            if (bound) FFieldLink->Edit();
            if (!(bound && !FFieldLink->Editing() && !HasLookupLine())) FList->KeyDown(key, shift);
            key = 0;
        } else if (shift & ssAlt) {
            DropDown();
            key = 0;
        }
        break;
    case VK_ESCAPE:
        // Escape on an open list is swallowed here, and KeyPress closes the list.
        if (ListVisible()) key = 0;
        break;
    default:
        break;
    }
    // With completion on, Backspace and Delete on an open list mark the search so no completion
    // follows; other keys clear it.
    if (!FShowMatchText) return;
    if (key == VK_BACK || key == VK_DELETE) {
        if (ListVisible()) FLastSearched = QLatin1String(SdaNoCompletion);
    } else {
        FLastSearched.clear();
    }
}

void TdaDBCustomLookupCombo::KeyPress(QChar& key) {
    TCustomEdit::KeyPress(key);
    if (key.isNull()) return;
    const char16_t c = key.unicode();
    // Enter on an open list takes the found row, chooses it, closes the list and selects the text.
    if (c == u'\r' && ListVisible()) {
        TakeListRecord();
        if (FFound) ChooseRecord();
        CloseUp(true);
        SelectAll();
        ShowCaret();
        key = QChar();
        return;
    }
    // Escape closes without accepting and restores the texts. Focus returns to a parent grid
    // unless the list was open over editable text.
    if (c == 27) {
        const bool wasOpen = ListVisible();
        if (wasOpen) CloseUp(false);
        Abandon();
        SelectAll();
        if (!(TextEditable() && wasOpen))
            if (TdaCustomDBGrid* grid = GridParent()) grid->SetFocus();
        key = QChar();
        return;
    }
    // On a closed list, a character from 32 to 255 the field rejects beeps, unless auto drop-down
    // is on or the text cannot be edited.
    if (!ListVisible() && Field() && c >= 32 && c <= 255 && !Field()->IsValidChar(key) && !FAutoDropDown &&
        TextEditable()) {
        MessageBeep(0);
        key = QChar();
        return;
    }
    // Tab and Enter are swallowed so the edit does not take them as text.
    if (c == u'\t' || c == u'\r') {
        key = QChar();
        return;
    }
    // Backspace, Ctrl+V, Ctrl+X and printable characters start editing, or are dropped when
    // editing is not allowed.
    if (c == 8 || c == 22 || c == 24 || c >= 32) {
        if (TextEditable() && DataSource() && DataSource()->DataSet()) FFieldLink->Edit();
        if (!CanEdit()) key = QChar();
    }
}

void TdaDBCustomLookupCombo::KeyUp(unsigned short& key, TShiftState shift) {
    // With the clear key on a closed list, Delete and Backspace clear the field when editing
    // starts, or clear the shown value when unbound.
    if (FAllowClearKey && !ListVisible() && (key == VK_DELETE || key == VK_BACK)) {
        if (TField* field = Field()) {
            if (FFieldLink->Edit()) field->Clear();
        } else {
            SetLookupValue(QString());
        }
        key = 0;
        return;
    }
    TCustomEdit::KeyUp(key, shift);
    // A consumed key, a non-edit key or unchanged text stops here; a single character still
    // searches, so retyping the first letter works.
    if (key == 0 || (Text() == FLastSearched && Text().size() != 1) || !daIsEditKey(key)) return;
    if (ListVisible()) {
        // One search, a third of a second after the last key; half that for a table that
        // narrows itself by ranges as the user types.
        auto* table = dynamic_cast<TdaTable*>(LookupTable());
        FTimer->SetInterval(table && table->SearchesByRange() ? 166 : 333);
        // Turning the timer off and on restarts its interval, so the search waits for a pause in
        // typing.
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
        return;
    }
    if (Text().isEmpty()) return;
    // Without auto drop-down, completion searches on each key but Backspace and Delete; with it, a
    // search runs and the list opens. FPendingDrop makes both search by prefix.
    if (!FAutoDropDown && FShowMatchText && key != VK_BACK && key != VK_DELETE) {
        TFlagGuard pending(FPendingDrop);
        DoSearch();
    } else if (FAutoDropDown) {
        TFlagGuard pending(FPendingDrop);
        DoSearch();
        DropDown();
    }
    // The pending drop is cleared for every path.
    FPendingDrop = false;
}

// ================================================================ messages

void TdaDBCustomLookupCombo::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CN_KEYDOWN: {
        // At design time the key gets the default handling.
        if (ComponentState() & csDesigning) break;
        const auto key = static_cast<unsigned short>(m.WParam);
        TdaCustomDBGrid* grid = GridParent();
        // Escape over an open list outside a grid returns 0, so the form does not take it.
        if (key == VK_ESCAPE && ListVisible() && !grid) {
            m.Result = 0;  // not the form's: the combo's own key-down closes the list
            return;
        }
        // While a drop is pending the key gets the default handling.
        if (FPendingDrop) break;
        const bool enterToTab = grid && (grid->KeyOptions() & dgEnterToTab);
        // Tab, or Enter when the grid turns Enter into Tab, takes the row and closes the list.
        if (ListVisible() && (key == VK_TAB || (key == VK_RETURN && enterToTab))) {
            TakeListRecord();
            if (FFound) ChooseRecord();
            CloseUp(true);
            SelectAll();
            m.Result = 1;
            return;
        }
        // In a grid, Tab and Enter move the grid on from the editor.
        if (grid && (key == VK_TAB || key == VK_RETURN)) {
            grid->MoveOnFromEditor(key, m.LParam);
            m.Result = 1;
            return;
        }
        break;
    }
    case WM_KILLFOCUS:
        TCustomEdit::Dispatch(m);
        // Losing focus closes the list and accepts its row.
        CloseUp(true);
        return;
    case WM_SETFOCUS:
        TCustomEdit::Dispatch(m);
        if (!TextEditable()) HideCaret();
        return;
    case CM_CANCELMODE: {
        const auto* sender = reinterpret_cast<const TControl*>(m.LParam);
        // A cancel from any control outside the combo and its parts closes the list without
        // choosing.
        const bool own = sender == this || sender == FList || sender == FButton || sender == FHolder ||
                         sender == FPopup.get();
        // A press elsewhere chooses nothing: only Enter or a click in the list chooses a row.
        if (!own) CancelList();
        break;
    }
    case WM_PASTE:
    case WM_CUT:
        // Paste and cut start editing and are refused when editing is not allowed; a paste marks
        // the field modified.
        if (TextEditable() && DataSource() && DataSource()->DataSet()) FFieldLink->Edit();
        if (!CanEdit()) return;
        TCustomEdit::Dispatch(m);
        if (m.Msg == WM_PASTE) FFieldLink->Modified_();
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Editable text gets the normal click.
        if (TextEditable()) break;
        // A list to choose from: a press anywhere on the edit opens or closes it.
        if (CanFocus()) SetFocus();
        HideCaret();
        if (ListVisible()) CloseUp(true);
        else DropDown();
        return;
    case CM_GETDATALINK:
        // The message returns the combo's field link.
        m.Result = reinterpret_cast<intptr_t>(FFieldLink.get());
        return;
    case CM_ENABLEDCHANGED:
        // The button follows the combo's enabled state.
        FButton->SetEnabled(Enabled());
        break;
    default:
        break;
    }
    TCustomEdit::Dispatch(m);
}

void TdaDBCustomLookupCombo::Change() {
    // Edits mark the field modified only while the link is editing.
    if (FFieldLink->Editing()) FFieldLink->Modified_();
    TCustomEdit::Change();
}

void TdaDBCustomLookupCombo::DoEnter() {
    // On entry the texts become the restore point unless the list is open, and modified starts
    // false.
    if (!ListVisible()) Remember();
    FList->FDisplayText = Text();
    if (dynamic_cast<TdaDBGrid*>(Parent())) SelectAll();
    TCustomEdit::SetModified(false);
    TCustomEdit::DoEnter();
}

void TdaDBCustomLookupCombo::DoExit() {
    // Leaving posts the edit back through the link before the base exit.
    FFieldLink->UpdateRecord();
    TCustomEdit::DoExit();
    if (!TextEditable()) Invalidate();
}

// ================================================================ layout and painting

void TdaDBCustomLookupCombo::LayoutButton() {
    // The button is at least 15 pixels wide.
    daLayoutDropDownButton(this, FHolder, FButton, std::max(ScrollBarSize, 15));
    LayoutChanged();
}

void TdaDBCustomLookupCombo::Resize() {
    LayoutButton();
    TCustomEdit::Resize();
}

TRect TdaDBCustomLookupCombo::EditRect() const { return daDropDownEditRect(this, FHolder); }

void TdaDBCustomLookupCombo::DrawDropDownButton(TCanvas& canvas, const TRect& rect, bool& defaultDraw,
                                                TButtonState state, bool enabled) {
    daDrawComboButton(&canvas, rect, state, enabled, ControlState());
    // The button is drawn here, so the default drawing is turned off.
    defaultDraw = false;
}

void TdaDBCustomLookupCombo::PaintWindow(TCanvas& canvas) {
    auto* grid = dynamic_cast<TdaDBGrid*>(Parent());
    const bool gridFocused = grid && grid->Focused();
    const bool copy = ControlState() & csPaintCopy;
    // Editable text in an unfocused grid gets the normal edit paint, except when painting a copy.
    if (TextEditable() && !gridFocused && !copy) {
        TCustomEdit::PaintWindow(canvas);
        return;
    }
    canvas.Font()->Assign(Font());
    TRect r = ClientRect();
    // The text area stops at the button holder.
    if (ShowButton()) r.Right = FHolder->Left();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(r);
    // Highlight shows when a focused drop-down list or a focused grid holds the combo, never in a
    // paint copy.
    const bool highlight =
        !copy && ((Focused() && FStyle == TdaDBLookupComboStyle::csDropDownList) || gridFocused);
    if (highlight) {
        canvas.Brush()->SetColor(clHighlight);
        canvas.Font()->SetColor(clHighlightText);
        canvas.FillRect(InflateRect(r, -1, -1));
    }
    // A focused grid with a single border gives a margin of 3, and every other case 2.
    const int margin = gridFocused ? (BorderStyle() == bsSingle ? 3 : 2) : 2;
    // Without highlight, the text goes over the fill with no background of its own.
    canvas.Brush()->SetStyle(highlight ? bsSolid : bsClear);
    canvas.TextRect(InflateRect(r, -1, -1), r.Left + margin, margin, Text());
    if (highlight) canvas.DrawFocusRect(r);
}
