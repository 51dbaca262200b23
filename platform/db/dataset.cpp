/*
 * Implements the cursor behaviour that datasets share: field binding, opening and closing, a
 * window of rows over a display order, editing, key entry, bookmarks, search and filtering. The
 * subclass supplies rows through ViewCount, ViewRowId, ViewPosOf, RowData, SyncView and
 * RebuildView, and stores changes through InternalPost and InternalDelete. The display order is
 * the view plus, during an insert, a placeholder at FInsertPos whose id is kNewRowId. The window
 * covers FRecCount display rows starting at FTop, and the cursor sits at FTop + FActiveRecord.
 * Field reads go through ActiveValues, whose source depends on FState, and changes are reported to
 * the data sources through DataEvent.
 */
#include "dataset.h"
#include "datasource.h"
#include "platform/db/filterexpr.h"
#include "platform/rtl/exceptions.h"

#include <QVarLengthArray>
#include <algorithm>

using DS = TDataSetState;

namespace {
[[noreturn]] void NotEditing() {
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}
bool InEditModes(DS s) { return s == DS::dsEdit || s == DS::dsInsert; }
}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
    // Sources and fields outlive nothing of ours: tell them now, while we are still whole.
    const auto sources = FDataSources;
    for (TDataSource* s : sources) s->DataSetDestroyed();
    FState = DS::dsInactive;
    DestroyDynamicFields();
    // The fields left are persistent ones: they are detached from the dataset, not deleted.
    for (TField* f : FFields) f->FDataSet = nullptr;
    FFields.clear();
    FieldListChanged();
}

// ---------------------------------------------------------------- fields

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index out of range (%1)").arg(index));
    return FFields[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(const QString& name) const {
    // Looked up thousands of times per calculation: by hash, as written first.
    if (!FFieldNamesValid) {
        FFieldsByName.clear();
        FFieldsByFoldedName.clear();
        // Filling the maps from the last field to the first lets the first field with a given name
        // win, since a later insert replaces an earlier one.
        for (auto it = FFields.rbegin(); it != FFields.rend(); ++it) {
            FFieldsByName.insert((*it)->FFieldName, *it);
            FFieldsByFoldedName.insert((*it)->FFieldName.toCaseFolded(), *it);
        }
        FFieldNamesValid = true;
    }
    // An exact-case match is preferred; otherwise names compare case-folded, so "NAME" finds a
    // field called Name.
    if (TField* f = FFieldsByName.value(name)) return f;
    return FFieldsByFoldedName.value(name.toCaseFolded());
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) {
        const QString owner = Name().isEmpty() ? QString() : Name() + QStringLiteral(": ");
        throw EDatabaseError(owner + QStringLiteral("Field '%1' not found").arg(name));
    }
    return f;
}

std::vector<TField*> TDataSet::GetFieldList(const QString& names) const {
    std::vector<TField*> list;
    // Names are separated by semicolons and trimmed, and empty parts are skipped, so "A; ;B" gives
    // A and B. Any unknown name raises.
    for (const QString& part : names.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) list.push_back(FieldByName(name));
    }
    return list;
}

QStringList TDataSet::FieldNames() const {
    QStringList names;
    for (TField* f : FFields) names << f->FFieldName;
    return names;
}

void TDataSet::CreateFieldsFromDefs() {
    // Any field not listed as dynamic is persistent. If there is one, the persistent set is kept
    // as it is and no fields are created from the definitions.
    const bool persistent = std::any_of(FFields.begin(), FFields.end(), [&](TField* f) {
        return std::find(FDynamicFields.begin(), FDynamicFields.end(), f) == FDynamicFields.end();
    });
    if (!persistent) {
        DestroyDynamicFields();
        for (const TFieldDef& def : FFieldDefs.List()) {
            TField* f = CreateField(this, def.DataType, def.Size);
            f->FFieldName = def.Name;
            f->FRequired = def.Required;
            f->FDataSet = this;
            FFields.push_back(f);
            FDynamicFields.push_back(f);
            FieldListChanged();
        }
    }
    BindFields();
}

void TDataSet::SetFieldDefsFromFields() {
    // Only data fields become definitions; calculated and lookup fields have no stored column.
    FFieldDefs.Clear();
    for (TField* f : FFields)
        if (f->FFieldKind == TFieldKind::fkData)
            FFieldDefs.Add(f->FFieldName, f->FDataType, f->FSize, f->FRequired);
}

void TDataSet::BindFields() {
    // FDataFields starts with one slot per definition, so data fields end up in definition order
    // whatever their order in FFields. Slots that no field took are dropped at the end.
    FDataFields.assign(static_cast<size_t>(FFieldDefs.Count()), nullptr);
    FCalcFields.clear();
    for (TField* f : FFields) {
        if (f->FFieldKind == TFieldKind::fkData) {
            const int i = FFieldDefs.IndexOf(f->FFieldName);
            if (i < 0) {
                f->FSlot = -1;
                throw EDatabaseError(QStringLiteral("%1: Field '%2' not found")
                                         .arg(Name().isEmpty() ? ClassName() : Name(), f->FFieldName));
            }
            const TFieldDef& def = FFieldDefs.Items(i);
            // A field must match its column's type; string fields also take their size from the
            // definition.
            if (def.DataType != f->FDataType)
                throw EDatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                                         .arg(f->FFieldName, FieldTypeName(f->FDataType),
                                              FieldTypeName(def.DataType)));
            f->FSlot = i;
            f->FFieldNo = i + 1;
            if (f->FDataType == TFieldType::ftString) f->FSize = def.Size;
            FDataFields[static_cast<size_t>(i)] = f;
        } else {
            // Fields other than data fields number their slots in FCalcValues and get FieldNo 0.
            f->FSlot = static_cast<int>(FCalcFields.size());
            f->FFieldNo = 0;
            FCalcFields.push_back(f);
        }
    }
    FDataFields.erase(std::remove(FDataFields.begin(), FDataFields.end(), nullptr), FDataFields.end());
}

void TDataSet::DestroyDynamicFields() {
    // The member list is emptied before any field is deleted, so it never holds a deleted field.
    const auto dynamic = FDynamicFields;
    FDynamicFields.clear();
    FieldListChanged();
    for (TField* f : dynamic) {
        FFields.erase(std::remove(FFields.begin(), FFields.end(), f), FFields.end());
        f->FDataSet = nullptr;
        delete f;
    }
}

// ---------------------------------------------------------------- open and close

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::SetActive(bool active) {
    if (active == Active()) return;
    if (active) {
        RunEvent(BeforeOpen);
        // Cached filter expressions hold the column slots of an earlier open, and those slots may
        // differ now.
        FFilterCache.clear();
        try {
            // The dsOpening state lets DisplayCount report rows while InternalOpen and RebuildView
            // run, before the state becomes browse.
            FState = DS::dsOpening;
            InternalOpen();
            // The filter is parsed before the view is built, because RebuildView consults it for
            // each row.
            if (FFiltered) PrepareFilter();
            RebuildView();
        } catch (...) {
            FState = DS::dsInactive;
            FFilterExpr.reset();
            try { InternalClose(); } catch (...) {}
            throw;
        }
        FInsertPos = -1;
        FEditRowId = -1;
        ResyncAtPos(0, TResyncMode::Top);
        FBof = true;
        FEof = DisplayCount() == 0;
        SetState(DS::dsBrowse);
        RunEvent(AfterOpen);
    } else {
        // Closing clears the edit state and the window, and the state becomes inactive before
        // InternalClose releases the rows.
        RunEvent(BeforeClose);
        FInsertPos = -1;
        FEditRowId = -1;
        FEditValues.clear();
        SetState(DS::dsInactive);
        InternalClose();
        FFilterExpr.reset();
        FFilterCache.clear();
        ClearWindow();
        FBof = FEof = true;
        RunEvent(AfterClose);
    }
}

// Every state change clears FModified and is reported as deUpdateState; setting the same state
// does nothing.
void TDataSet::SetState(DS state) {
    if (FState == state) return;
    FState = state;
    FModified = false;
    DataEvent(TDataEvent::deUpdateState, 0);
}

bool TDataSet::IsEmpty() const { return !Active() || DisplayCount() == 0; }

// ---------------------------------------------------------------- the window

void TDataSet::ClearWindow() {
    FTop = 0;
    FRecCount = 0;
    FActiveRecord = 0;
    FCalcRowId = -1;
}

// The insert placeholder counts as a row, so a view of 5 rows during an insert gives 6.
int TDataSet::DisplayCount() const {
    if (!Active() && FState != DS::dsOpening) return 0;
    return ViewCount() + (FInsertPos >= 0 ? 1 : 0);
}

// Maps a display position to a row id. With FInsertPos 2, position 2 is kNewRowId, position 3 is
// view row 2 and position 1 is view row 1. An out-of-range position gives -1.
qint64 TDataSet::DisplayRowId(int pos) const {
    if (FInsertPos >= 0) {
        if (pos == FInsertPos) return kNewRowId;
        if (pos > FInsertPos) --pos;
    }
    if (pos < 0 || pos >= ViewCount()) return -1;
    return ViewRowId(pos);
}

// Works as the inverse of DisplayRowId: view positions at or after the placeholder move down by
// one.
int TDataSet::DisplayPosOf(qint64 id) const {
    if (id == kNewRowId) return FInsertPos;
    if (id < 0) return -1;
    const int p = ViewPosOf(id);
    if (p < 0) return -1;
    return FInsertPos >= 0 && p >= FInsertPos ? p + 1 : p;
}

qint64 TDataSet::CurrentRowId() const {
    if (FRecCount == 0) return -1;
    return DisplayRowId(FTop + FActiveRecord);
}

void TDataSet::ResyncAtPos(int pos, TResyncMode mode) {
    FCalcRowId = -1;
    const int count = DisplayCount();
    if (count == 0) {
        ClearWindow();
        return;
    }
    pos = std::clamp(pos, 0, count - 1);
    int a = 0;
    switch (mode) {
    // Keep holds the active row on the same window line when possible.
    case TResyncMode::Keep: a = std::min(FActiveRecord, FBufferCount - 1); break;
    case TResyncMode::Center: a = (FBufferCount - 1) / 2; break;
    case TResyncMode::Top: a = 0; break;
    case TResyncMode::Bottom: a = FBufferCount - 1; break;
    }
    // Near the start there are too few rows above pos, so the line is reduced to pos.
    a = std::min(a, pos);
    int top = pos - a;
    if (top + FBufferCount > count) top = std::max(0, count - FBufferCount);
    FTop = top;
    FRecCount = std::min(FBufferCount, count - top);
    FActiveRecord = pos - top;
}

// A row that is no longer displayed leaves the cursor at its current position, clamped to the rows
// that remain.
void TDataSet::ResyncOn(qint64 id, TResyncMode mode) {
    int p = DisplayPosOf(id);
    if (p < 0) p = FTop + FActiveRecord;
    ResyncAtPos(p, mode);
}

void TDataSet::SetWindowActiveRecord(int index) {
    // Out-of-range or unchanged indexes are ignored; a change drops the cached calculated values.
    if (index >= 0 && index < FRecCount && index != FActiveRecord) {
        FActiveRecord = index;
        FCalcRowId = -1;
    }
}

void TDataSet::AddDataSource(TDataSource* source) {
    // Adding the same source twice has no effect.
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
        FDataSources.push_back(source);
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source),
                       FDataSources.end());
    UpdateBufferCount();
}

// The window holds as many rows as the largest link asks for, and at least one. When that count
// changes while the dataset is open, the window is placed again around the same position.
void TDataSet::UpdateBufferCount() {
    int wanted = 1;
    for (TDataSource* s : FDataSources)
        for (int i = 0; i < s->LinkCount(); ++i)
            wanted = std::max(wanted, s->Links(i)->BufferCount());
    if (wanted == FBufferCount) return;
    FBufferCount = wanted;
    if (Active()) {
        const int pos = FTop + FActiveRecord;
        ResyncAtPos(pos, TResyncMode::Keep);
    }
}

// ---------------------------------------------------------------- navigation

void TDataSet::First() {
    CheckBrowseMode();
    RunEvent(BeforeScroll);
    // Syncing first brings a change made through another cursor into the view before the cursor
    // goes to the top.
    SyncView();
    ResyncAtPos(0, TResyncMode::Top);
    FBof = true;
    FEof = DisplayCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    RunEvent(BeforeScroll);
    SyncView();
    ResyncAtPos(DisplayCount() - 1, TResyncMode::Bottom);
    FEof = true;
    FBof = DisplayCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    // A rebuilt view can move the current row, so the window is placed on that row again before
    // the distance is applied.
    if (SyncView()) ResyncOn(CurrentRowId(), TResyncMode::Keep);
    // Moving forward at Eof, moving backward at Bof, or moving by zero returns 0 without scroll
    // events.
    if (!((distance > 0 && !FEof) || (distance < 0 && !FBof))) return 0;
    RunEvent(BeforeScroll);
    FBof = FEof = false;
    const int count = DisplayCount();
    if (count == 0) {
        FBof = FEof = true;
        DataEvent(TDataEvent::deDataSetChange, 0);
        RunEvent(AfterScroll);
        return 0;
    }
    const int current = FTop + FActiveRecord;
    // The target is computed in long long, so a huge distance cannot overflow; it is then clamped,
    // setting Eof or Bof. With 10 rows, current position 8 and distance 5, the target 13 becomes 9
    // and Eof is set.
    long long target = static_cast<long long>(current) + distance;
    if (target >= count) {
        target = count - 1;
        FEof = true;
    } else if (target < 0) {
        target = 0;
        FBof = true;
    }
    const int pos = static_cast<int>(target);
    int shift = 0;
    // The window scrolls only as far as needed. With FTop 0, four full buffers and target 6, the
    // shift is 6 - 3 = 3, so FTop becomes 3 and the active record is the last line.
    if (pos >= FTop + FRecCount) shift = pos - (FTop + FBufferCount - 1);
    else if (pos < FTop) shift = pos - FTop;
    FTop += shift;
    FRecCount = std::min(FBufferCount, count - FTop);
    FActiveRecord = pos - FTop;
    FCalcRowId = -1;
    DataEvent(TDataEvent::deDataSetScroll, shift);
    RunEvent(AfterScroll);
    // The result is the distance actually moved, which is shorter when the target was clamped.
    return pos - current;
}

// Returns a 1-based position in the view that ignores the insert placeholder. It returns -1 while
// the dataset is closed or empty, or when the cursor is on the new row.
int TDataSet::RecNo() const {
    if (!Active() || FRecCount == 0) return -1;
    const qint64 id = CurrentRowId();
    if (id == kNewRowId) return -1;
    const int p = ViewPosOf(id);
    return p < 0 ? -1 : p + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    SyncView();
    if (ViewCount() == 0) return;
    // Out-of-range numbers are clamped: 0 goes to the first row, and a number past the end goes to
    // the last row.
    const int pos = std::clamp(recNo - 1, 0, ViewCount() - 1);
    if (pos + 1 == RecNo()) return;
    RunEvent(BeforeScroll);
    ResyncAtPos(pos, TResyncMode::Center);
    FBof = FEof = false;
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterScroll);
}

int TDataSet::RecordCount() const {
    if (!Active()) return 0;
    // The method is const but may rebuild the view, and it re-places the cursor only in browse
    // state.
    auto* self = const_cast<TDataSet*>(this);
    if (FState == DS::dsBrowse && self->SyncView()) self->ResyncOn(CurrentRowId(), TResyncMode::Keep);
    return ViewCount();
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    const qint64 id = CurrentRowId();
    // The view is rebuilt even when it is current, and the cursor stays on the same row if that
    // row is still shown.
    RebuildView();
    ResyncOn(id, TResyncMode::Keep);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

// ---------------------------------------------------------------- editing

const QVariant* TDataSet::ActiveValues() const {
    // Picks where field values come from. It uses the key buffer during key entry and the row
    // under test while filtering. While calculating, it uses the edit buffer for the edited row
    // and the stored row otherwise. In other states it uses the current display row, or the edit
    // buffer when that row is being edited.
    switch (FState) {
    case DS::dsSetKey: return FKeyBuffer.data();
    case DS::dsFilter: return RowData(FFilterRowId);
    case DS::dsCalcFields:
        return FCalcRowId == FEditRowId && !FEditValues.empty() ? FEditValues.data() : RowData(FCalcRowId);
    default: break;
    }
    if (FRecCount == 0) return nullptr;
    const qint64 id = DisplayRowId(FTop + FActiveRecord);
    if (InEditModes(FState) && id == FEditRowId) return FEditValues.data();
    return id >= 0 ? RowData(id) : nullptr;
}

// Data fields index into ActiveValues. Other fields read FCalcValues, which is recomputed whenever
// the current row differs from the row it was computed for.
const QVariant* TDataSet::FieldSlot(const TField* field) const {
    if (field->FSlot < 0) return nullptr;
    if (field->FFieldKind == TFieldKind::fkData) {
        const QVariant* values = ActiveValues();
        return values ? values + field->FSlot : nullptr;
    }
    if (FState == DS::dsCalcFields) return &FCalcValues[static_cast<size_t>(field->FSlot)];
    const qint64 id = CurrentRowId();
    if (id == -1) return nullptr;
    if (FCalcRowId != id) CalculateFields(id);
    return &FCalcValues[static_cast<size_t>(field->FSlot)];
}

// Runs OnCalcFields in the dsCalcFields state, with cleared values for row id. A call made while a
// calculation is already running only clears the values and does not run the handler again. The
// saved state comes back even when the handler raises.
void TDataSet::CalculateFields(qint64 id) const {
    auto* self = const_cast<TDataSet*>(this);
    FCalcValues.assign(FCalcFields.size(), QVariant());
    FCalcRowId = id;
    if (FInCalc) return;
    const DS saved = FState;
    FInCalc = true;
    self->FState = DS::dsCalcFields;
    try {
        self->DoOnCalcFields();
    } catch (...) {
        self->FState = saved;
        FInCalc = false;
        throw;
    }
    self->FState = saved;
    FInCalc = false;
}

// Takes this dataset's key field values on the current row and looks them up in the other dataset.
// The result is invalid when that dataset is missing or closed, or when this one has no row.
QVariant TDataSet::LookupFieldValue(const TField* field) const {
    TDataSet* lookup = field->LookupDataSet();
    if (!lookup || !lookup->Active() || FRecCount == 0) return QVariant();
    QVariantList keys;
    for (TField* k : GetFieldList(field->KeyFields())) keys << k->Value();
    return lookup->Lookup(field->LookupKeyFields(), keys, field->LookupResultField());
}

// Chooses the buffer to write. It writes the key buffer during key entry, the edit buffer only
// when the cursor is on the edited row, and a calculated value only inside OnCalcFields; any other
// case raises. Calculated values are set without events.
void TDataSet::SetFieldValue(TField* field, QVariant value) {
    QVariant* slot = nullptr;
    if (field->FFieldKind == TFieldKind::fkData) {
        if (FState == DS::dsSetKey) {
            slot = &FKeyBuffer[static_cast<size_t>(field->FSlot)];
        } else if (InEditModes(FState) && CurrentRowId() == FEditRowId) {
            if (field->FReadOnly)
                throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
            slot = &FEditValues[static_cast<size_t>(field->FSlot)];
        } else {
            NotEditing();
        }
    } else if (field->FFieldKind == TFieldKind::fkCalculated && FState == DS::dsCalcFields) {
        slot = &FCalcValues[static_cast<size_t>(field->FSlot)];
    } else {
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    }
    if (FState == DS::dsCalcFields) {
        *slot = std::move(value);
        return;
    }
    // OnValidate sees the new value in place and rejects it by raising, which restores the old
    // value. Key entry skips both validation and OnChange.
    if (field->OnValidate && FState != DS::dsSetKey) {
        const QVariant old = *slot;
        *slot = std::move(value);
        try {
            field->OnValidate(field);
        } catch (...) {
            *slot = old;
            throw;
        }
    } else {
        *slot = std::move(value);
    }
    // The deFieldChange event marks the record modified for data fields in edit modes, and it
    // drops cached calculated values.
    DataEvent(TDataEvent::deFieldChange, reinterpret_cast<intptr_t>(field));
    if (field->OnChange && FState != DS::dsSetKey) field->OnChange(field);
}

// Append places the new row after the last one; Insert places it at the current position, or at 0
// when the dataset is empty. The edit buffer gets one invalid value per definition.
void TDataSet::BeginInsertAppend(bool append) {
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    RunEvent(BeforeInsert);
    RunEvent(BeforeScroll);
    SyncView();
    const int count = ViewCount();
    const qint64 previous = CurrentRowId();
    int pos = append ? count : (FRecCount == 0 ? 0 : FTop + FActiveRecord);
    FInsertPos = pos;
    FEditRowId = kNewRowId;
    FEditValues.assign(static_cast<size_t>(FFieldDefs.Count()), QVariant());
    ResyncAtPos(pos, append ? TResyncMode::Bottom : TResyncMode::Keep);
    FBof = FEof = false;
    SetState(DS::dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        FInsertPos = -1;
        FEditRowId = -1;
        FEditValues.clear();
        SetState(DS::dsBrowse);
        ResyncOn(previous, TResyncMode::Keep);
        DataEvent(TDataEvent::deDataSetChange, 0);
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a record left
    // at its defaults instead of posting it.
    FModified = false;
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterInsert);
    RunEvent(AfterScroll);
}

void TDataSet::Append() { BeginInsertAppend(true); }
void TDataSet::Insert() { BeginInsertAppend(false); }

void TDataSet::DoOnNewRecord() { RunEvent(OnNewRecord); }
void TDataSet::DoOnCalcFields() { RunEvent(OnCalcFields); }
void TDataSet::DoBeforePost() { RunEvent(BeforePost); }

// Editing while already editing does nothing, and an empty dataset starts an insert instead. The
// edit buffer is a copy of the stored row, with one value per definition.
void TDataSet::Edit() {
    if (InEditModes(FState)) return;
    CheckActive();
    if (DisplayCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    RunEvent(BeforeEdit);
    const qint64 id = CurrentRowId();
    const QVariant* row = RowData(id);
    if (!row) throw EDatabaseError(QStringLiteral("Record not found"));
    FEditRowId = id;
    FEditValues.assign(row, row + FFieldDefs.Count());
    SetState(DS::dsEdit);
    DataEvent(TDataEvent::deRecordChange, 0);
    RunEvent(AfterEdit);
}

void TDataSet::UpdateRecord() {
    if (!InEditModes(FState) && FState != DS::dsSetKey) NotEditing();
    // This event is sent so that data sources can store pending values before the record is read.
    DataEvent(TDataEvent::deUpdateRecord, 0);
}

void TDataSet::Post() {
    // During key entry, Post only ends it; nothing is stored.
    if (FState == DS::dsSetKey) {
        DataEvent(TDataEvent::deCheckBrowseMode, 0);
        EndSetKey();
        return;
    }
    UpdateRecord();
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    DoBeforePost();
    // Every required data field must hold a valid value. Focus goes to the first field that lacks
    // one before the error, and the record stays in edit mode.
    for (TField* f : FDataFields) {
        if (f->FRequired && !FEditValues[static_cast<size_t>(f->FSlot)].isValid()) {
            f->FocusControl();
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
        }
    }
    // The position is taken before InternalPost, which may move the row elsewhere under the index.
    const int pos = FTop + FActiveRecord;
    // A new row is posted under id -1, and InternalPost returns its real id.
    const qint64 id = InternalPost(FEditRowId == kNewRowId ? -1 : FEditRowId, FEditValues);
    FInsertPos = -1;
    FEditRowId = -1;
    FEditValues.clear();
    // A posted row the filter hides leaves the cursor on its neighbour.
    if (DisplayPosOf(id) >= 0) ResyncOn(id, TResyncMode::Keep);
    else ResyncAtPos(pos, TResyncMode::Keep);
    // A row the index moved away from an end no longer stands at it: the next move goes on.
    const int now = FTop + FActiveRecord;
    if (now > 0) FBof = false;
    if (now < DisplayCount() - 1) FEof = false;
    SetState(DS::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterPost);
}

void TDataSet::Cancel() {
    // Key entry is left by a plain state change.
    if (FState == DS::dsSetKey) {
        SetState(DS::dsBrowse);
        return;
    }
    if (!InEditModes(FState)) return;
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    RunEvent(BeforeCancel);
    const bool wasInsert = FState == DS::dsInsert;
    const qint64 edited = FEditRowId;
    const int pos = FTop + FActiveRecord;
    FInsertPos = -1;
    FEditRowId = -1;
    FEditValues.clear();
    // An insert's placeholder disappears, so the cursor stays at the same position, which now
    // holds the following row; an edit returns to the edited row.
    if (wasInsert) ResyncAtPos(pos, TResyncMode::Keep);
    else ResyncOn(edited, TResyncMode::Keep);
    SetState(DS::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterCancel);
}

// Deleting during an insert or key entry only cancels it. In edit mode, the edited row is deleted
// and its pending changes are discarded. The cursor stays at the same position, which then holds
// the next row, or the last row when the deleted row was last.
void TDataSet::Delete() {
    CheckActive();
    if (FState == DS::dsInsert || FState == DS::dsSetKey) {
        Cancel();
        return;
    }
    if (DisplayCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    RunEvent(BeforeDelete);
    RunEvent(BeforeScroll);
    const qint64 id = FState == DS::dsEdit ? FEditRowId : CurrentRowId();
    const int pos = FTop + FActiveRecord;
    InternalDelete(id);
    FEditRowId = -1;
    FEditValues.clear();
    ResyncAtPos(pos, TResyncMode::Keep);
    SetState(DS::dsBrowse);
    FBof = false;
    // An empty result sets both Bof and Eof.
    FEof = DisplayCount() == 0;
    if (FEof) FBof = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterDelete);
    RunEvent(AfterScroll);
}

void TDataSet::AppendRecord(const QVariantList& values) {
    Append();
    PostValues(values);
}

void TDataSet::InsertRecord(const QVariantList& values) {
    Insert();
    PostValues(values);
}

// Values match fields by position, and a value at a non-data field's position is skipped. If
// setting or posting fails while inserting, the new record is cancelled before the error
// propagates.
void TDataSet::PostValues(const QVariantList& values) {
    try {
        for (int i = 0; i < values.size() && i < FieldCount(); ++i)
            if (FFields[static_cast<size_t>(i)]->FFieldKind == TFieldKind::fkData)
                FFields[static_cast<size_t>(i)]->SetValue(values[i]);
        Post();
    } catch (...) {
        if (FState == DS::dsInsert) Cancel();
        throw;
    }
}

void TDataSet::ClearFields() {
    if (!InEditModes(FState)) NotEditing();
    for (TField* f : FDataFields) f->Clear();
}

// Settles pending work before an operation that moves or rereads rows: a changed record is posted,
// an unchanged one is cancelled, and key entry is ended.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    switch (FState) {
    case DS::dsEdit:
    case DS::dsInsert:
        UpdateRecord();
        if (FModified) Post();
        else Cancel();
        break;
    case DS::dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- key buffer

void TDataSet::BeginSetKey(bool clear) {
    // The key buffer holds one value per definition; it is reset when asked, or when the number of
    // definitions has changed.
    CheckBrowseMode();
    if (clear || FKeyBuffer.size() != static_cast<size_t>(FFieldDefs.Count()))
        FKeyBuffer.assign(static_cast<size_t>(FFieldDefs.Count()), QVariant());
    FKeySavedState = FState;
    SetState(DS::dsSetKey);
}

// Fills the key buffer from values, in field order, and the number of key fields is the shorter of
// the two lengths. Two values for a 3-field index search on the first 2 fields. A value that fails
// to set ends key entry before the error propagates.
void TDataSet::AssignKey(const std::vector<TField*>& fields, const QVariantList& values) {
    CheckActive();
    BeginSetKey(true);
    const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(values.size()), fields.size()));
    try {
        for (int i = 0; i < count; ++i) fields[static_cast<size_t>(i)]->SetValue(values[i]);
    } catch (...) {
        Cancel();
        throw;
    }
    FKeyFieldCount = count;
}

void TDataSet::EndSetKey() {
    if (FState != DS::dsSetKey) return;
    SetState(DS::dsBrowse);
}

void TDataSet::GotoFoundRow(qint64 id) {
    RunEvent(BeforeScroll);
    // A found row is centred in the window.
    ResyncOn(id, TResyncMode::Center);
    FBof = FEof = false;
    DataEvent(TDataEvent::deDataSetChange, 0);
    RunEvent(AfterScroll);
}

// ---------------------------------------------------------------- controls and events

void TDataSet::DisableControls() {
    // Calls nest; only the outermost call records the state and the event to send when controls
    // are enabled.
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = TDataEvent::deDataSetChange;
    }
    ++FDisableCount;
}

// Only the call that brings the count to 0 notifies. A state change since disabling is reported,
// and if the dataset was open both then and now, the recorded event is sent once.
void TDataSet::EnableControls() {
    if (FDisableCount == 0) return;
    if (--FDisableCount > 0) return;
    if (FDisableState != FState) DataEvent(TDataEvent::deUpdateState, 0);
    if (FDisableState != DS::dsInactive && FState != DS::dsInactive) DataEvent(FEnableEvent, 0);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
    if (event == TDataEvent::deFieldChange) {
        auto* field = reinterpret_cast<TField*>(info);
        if (field->FFieldKind == TFieldKind::fkData && InEditModes(FState)) FModified = true;
        FCalcRowId = -1;
    }
    // While controls are disabled, events are not sent, and a close or layout change upgrades the
    // event sent on enabling to deLayoutChange.
    if (FDisableCount == 0) {
        // A copy on the stack: a source may leave the list while it is told.
        const QVarLengthArray<TDataSource*, 8> sources(FDataSources.begin(), FDataSources.end());
        for (TDataSource* s : sources) s->DataEvent(event, info);
    } else if ((event == TDataEvent::deUpdateState && FState == DS::dsInactive) ||
               event == TDataEvent::deLayoutChange) {
        FEnableEvent = TDataEvent::deLayoutChange;
    }
}

// ---------------------------------------------------------------- bookmarks and search

TBookmark TDataSet::GetBookmark() const {
    // Any negative row id, a closed dataset or an empty window all give a bookmark with id -1.
    const qint64 id = Active() ? CurrentRowId() : -1;
    return TBookmark{id >= 0 ? id : -1};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    // A bookmark is valid only while its row exists and this cursor's view shows it, so a row that
    // another cursor deleted or that this filter hides is not valid.
    return Active() && bookmark && RowData(bookmark.Id) && ViewPosOf(bookmark.Id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    SyncView();
    if (!bookmark || DisplayPosOf(bookmark.Id) < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    GotoFoundRow(bookmark.Id);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    // Two null bookmarks are equal. If either row is not in the view, the result is 2, which is
    // not an ordering.
    if (a.IsNull() && b.IsNull()) return 0;
    const int pa = a ? ViewPosOf(a.Id) : -1;
    const int pb = b ? ViewPosOf(b.Id) : -1;
    if (pa < 0 || pb < 0) return 2;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// A null or invalid key matches only rows with no value. Strings compare whole, or as a prefix,
// with the case option, and a boolean field takes a string key compared case-insensitively with
// "true". Graphics compare as bytes. Everything else compares as a number, with string keys
// trimmed and parsed, so " 42 " matches 42 and an unparsable string matches nothing.
static bool LocateMatch(const TField* field, const QVariant& rowValue, const QVariant& key,
                        TLocateOptions options) {
    if (!key.isValid() || key.isNull()) return !rowValue.isValid();
    if (!rowValue.isValid()) return false;
    const TFieldType t = field->DataType();
    if (t == TFieldType::ftString || t == TFieldType::ftMemo) {
        const QString value = rowValue.toString();
        const QString wanted = key.toString();
        const Qt::CaseSensitivity cs = options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & loPartialKey) return value.startsWith(wanted, cs);
        return value.compare(wanted, cs) == 0;
    }
    if (t == TFieldType::ftBoolean) {
        if (key.typeId() == QMetaType::QString)
            return rowValue.toBool() == (key.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        return rowValue.toBool() == key.toBool();
    }
    if (t == TFieldType::ftGraphic) return rowValue.toByteArray() == key.toByteArray();
    bool ok = false;
    const double k = key.typeId() == QMetaType::QString ? key.toString().trimmed().toDouble(&ok)
                                                         : (ok = true, key.toDouble());
    return ok && rowValue.toDouble() == k;
}

// When a single key field is given a list with other than one value, the whole list becomes its
// one value, so the counts of values and fields agree.
static QVariantList KeyValues(const std::vector<TField*>& fields, const QVariantList& values) {
    if (fields.size() == 1 && values.size() != 1) return QVariantList{QVariant(values)};
    return values;
}

// Scans the view in order and moves to the first row whose key fields all match. A key field that
// is not a data field never matches, and the cursor stays put when nothing matches.
bool TDataSet::Locate(const QString& keyFields, const QVariantList& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    SyncView();
    const std::vector<TField*> fields = GetFieldList(keyFields);
    const QVariantList keys = KeyValues(fields, keyValues);
    if (fields.empty() || static_cast<size_t>(keys.size()) != fields.size()) return false;
    for (int pos = 0; pos < ViewCount(); ++pos) {
        const qint64 id = ViewRowId(pos);
        const QVariant* row = RowData(id);
        if (!row) continue;
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i) {
            TField* f = fields[i];
            all = f->FFieldKind == TFieldKind::fkData &&
                  LocateMatch(f, row[f->FSlot], keys[static_cast<int>(i)], options);
        }
        if (all) {
            GotoFoundRow(id);
            return true;
        }
    }
    return false;
}

// Works like Locate with exact, case-sensitive matching, but the cursor does not move. One result
// field gives its value, several give a list, and no match gives an invalid value.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariantList& keyValues,
                          const QString& resultFields) {
    CheckActive();
    SyncView();
    const std::vector<TField*> fields = GetFieldList(keyFields);
    const std::vector<TField*> results = GetFieldList(resultFields);
    const QVariantList keys = KeyValues(fields, keyValues);
    if (fields.empty() || static_cast<size_t>(keys.size()) != fields.size()) return QVariant();
    for (int pos = 0; pos < ViewCount(); ++pos) {
        const QVariant* row = RowData(ViewRowId(pos));
        if (!row) continue;
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i)
            all = fields[i]->FFieldKind == TFieldKind::fkData &&
                  LocateMatch(fields[i], row[fields[i]->FSlot], keys[static_cast<int>(i)], 0);
        if (!all) continue;
        if (results.size() == 1)
            return results[0]->FSlot >= 0 ? row[results[0]->FSlot] : QVariant();
        QVariantList out;
        for (TField* r : results) out << (r->FSlot >= 0 ? row[r->FSlot] : QVariant());
        return out;
    }
    return QVariant();
}

// ---------------------------------------------------------------- filtering

std::shared_ptr<const TFilterExpression> TDataSet::ParseFilter(const QString& text) {
    // Parsed expressions are cached by text, at most 16 of them, with the oldest dropped first.
    // Field names resolve only to data-field slots; other names resolve to nothing, and the parser
    // decides what that means.
    for (auto& entry : FFilterCache)
        if (entry.first == text) return entry.second;
    auto resolve = [this](const QString& name) -> std::optional<TFilterFieldRef> {
        const TField* f = FindField(name);
        if (!f || f->FFieldKind != TFieldKind::fkData || f->FSlot < 0) return std::nullopt;
        return TFilterFieldRef{f->FSlot, f->FDataType};
    };
    std::shared_ptr<const TFilterExpression> expr = TFilterExpression::Parse(text, resolve);
    if (FFilterCache.size() >= 16) FFilterCache.erase(FFilterCache.begin());
    FFilterCache.emplace_back(text, expr);
    return expr;
}

void TDataSet::PrepareFilter() { FFilterExpr = ParseFilter(FFilterText); }

// A row passes only if the expression, when there is one, and the OnFilterRecord handler, when
// set, both accept it. A row with no data fails the expression.
bool TDataSet::RowPassesFilter(qint64 id) {
    if (!FFiltered) return true;
    if (FFilterExpr) {
        const QVariant* row = RowData(id);
        if (!row || !FFilterExpr->Evaluate(row)) return false;
    }
    return !FOnFilterRecord || FilterRecord(id);
}

bool TDataSet::FilterRecord(qint64 id) {
    // The handler starts with accept set to true and may clear it.
    return TestRecord(id, [this] {
        bool accept = true;
        FOnFilterRecord(this, accept);
        return accept;
    });
}

// Runs test with the dataset in dsFilter on row id, so field reads inside it see that row through
// ActiveValues. The state and row id are restored afterwards, also when test raises, which lets
// tests nest.
bool TDataSet::TestRecord(qint64 id, const std::function<bool()>& test) {
    const DS saved = FState;
    const qint64 savedId = FFilterRowId;
    FState = DS::dsFilter;
    FFilterRowId = id;
    bool result = false;
    try {
        result = test();
    } catch (...) {
        FState = saved;
        FFilterRowId = savedId;
        throw;
    }
    FState = saved;
    FFilterRowId = savedId;
    return result;
}

void TDataSet::AfterFilterChange() {
    // Any filter change returns the cursor to the first row.
    ResyncAtPos(0, TResyncMode::Top);
    FBof = true;
    FEof = DisplayCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::SetFilter(const QString& text) {
    if (text == FFilterText) return;
    // While a filter is in force, the new text is applied at once and the view is rebuilt.
    // Otherwise the text is only stored, and it is parsed when filtering is switched on or the
    // dataset opens.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        auto expr = ParseFilter(text);  // a bad text changes nothing
        FFilterText = text;
        FFilterExpr = std::move(expr);
        RebuildView();
        AfterFilterChange();
    } else {
        FFilterText = text;
        FFilterExpr.reset();
    }
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == FFiltered) return;
    if (Active()) {
        CheckBrowseMode();
        // Turning filtering on parses the current text. Turning it off keeps the parsed
        // expression, which RowPassesFilter ignores while FFiltered is false.
        if (filtered) FFilterExpr = ParseFilter(FFilterText);
        FFiltered = filtered;
        RebuildView();
        AfterFilterChange();
    } else {
        FFiltered = filtered;
    }
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& handler) {
    FOnFilterRecord = handler;
    // A new handler takes effect at once when filtering is on.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        RebuildView();
        AfterFilterChange();
    }
}
