/*
 * Keeps a table's rows in a TCDSData shared by a dataset and its cursor clones, and gives TDataSet
 * the view it navigates. FOrder holds every live row id sorted by the current index, and FView is
 * the part of FOrder that the filter lets through. Each change to the shared rows raises Version.
 * A cursor whose FViewVersion lags behind rebuilds its lists on its next SyncView, while its own
 * posts and deletes patch FOrder and FView in place and then catch the version up. Selecting an
 * index fills FIndexSlots and marks the order stale, and key searches binary-search FView with the
 * same comparison the sort used.
 */
#include "clientdataset.h"
#include "platform/rtl/platformtexts.h"
#include "packet.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <deque>

// The rows shared by a table and its cursor clones. A row id is Base + its position, so ids
// are never reused after EmptyDataSet and a stale bookmark finds nothing.
struct TCDSRow {
    // One value per field definition, in definition order; a bound data field's slot indexes this
    // vector.
    std::vector<QVariant> Values;
    // Deleted rows stay in place so that every later row keeps its id; RowData hides them.
    bool Deleted = false;
};

struct TCDSData {
    // The definitions that every cursor on this data assigns to its FieldDefs when it opens.
    std::vector<TFieldDef> Defs;
    std::deque<TCDSRow> Rows;
    // The id of Rows[0]; EmptyDataSet raises it by the number of rows it drops.
    qint64 Base = 0;
    // Raised on every change to Rows. Each cursor compares it with its own FViewVersion and
    // FOrderVersion to learn that another cursor changed the shared data.
    quint64 Version = 1;
};

namespace {

// Orders two cell values for an index. An invalid value sorts before any valid one, and two
// strings compare as text with the index's case option. Bool and byte-array values compare by the
// type of a, and everything else compares as doubles. Results are reduced to -1, 0 or 1: invalid
// against 5 gives -1, and "b" against "a" gives 1.
int CompareValue(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    const int ta = a.typeId();
    if (ta == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const auto* sa = static_cast<const QString*>(a.constData());
        const auto* sb = static_cast<const QString*>(b.constData());
        const int c = sa->compare(*sb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == QMetaType::Bool) return int(a.toBool()) - int(b.toBool());
    if (ta == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Numbers, and pairs of mixed types, compare after conversion to double.
    const double da = a.toDouble(), db = b.toDouble();
    return da < db ? -1 : (da > db ? 1 : 0);
}

[[noreturn]] void NoIndex() {
    throw EDatabaseError(QStringLiteral("No index currently active"));
}

}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

// Close can raise, and an exception must not leave a destructor, so any error is dropped.
TClientDataSet::~TClientDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

// ---------------------------------------------------------------- table definition

void TClientDataSet::CreateDataSet() {
    // Close releases any current data first, so the new table never shares rows with a previous
    // table or a clone source.
    Close();
    // With no definitions, the persistent data fields supply them; if there are none either,
    // nothing can be created.
    if (FieldDefs().Count() == 0) SetFieldDefsFromFields();
    if (FieldDefs().Count() == 0)
        throw EDatabaseError(QStringLiteral("Field definitions are required to create a dataset"));
    auto data = std::make_shared<TCDSData>();
    data->Defs = FieldDefs().List();
    FData = std::move(data);
    // If opening fails, the new empty table is released before the error is rethrown, and the
    // dataset stays closed.
    try {
        Open();
    } catch (...) {
        FData.reset();
        throw;
    }
}

void TClientDataSet::EmptyDataSet() {
    // Cancel drops any pending insert or edit, because it refers to rows that are about to vanish.
    CheckActive();
    Cancel();
    // Raising Base by the row count keeps ids unique. With Base 0 and three rows, Base becomes 3
    // and the next appended row gets id 3, so a bookmark to ids 0 to 2 finds nothing.
    FData->Base += static_cast<qint64>(FData->Rows.size());
    FData->Rows.clear();
    // The new version makes every clone sharing this data rebuild its view on its next SyncView.
    ++FData->Version;
    RebuildView();
    AfterFilterChange();
}

void TClientDataSet::InternalOpen() {
    if (!FData) throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // The definitions come from the data, so a clone takes the columns of its source.
    FieldDefs().Assign(FData->Defs);
    CreateFieldsFromDefs();
    // A named index is looked up case-insensitively, and a name with no definition falls back to
    // natural order instead of failing the open. Without a name, IndexFieldNames selects the
    // fields, and an empty list means no index.
    if (!FIndexName.isEmpty()) {
        auto it = std::find_if(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) {
            return d.Name.compare(FIndexName, Qt::CaseInsensitive) == 0;
        });
        if (it == FIndexDefs.end()) SelectIndex(QString(), 0);
        else SelectIndex(it->Fields, it->Options);
    } else {
        SelectIndex(FIndexFieldNames, 0);
    }
}

void TClientDataSet::InternalClose() {
    // Releasing FData drops only this cursor's share; the rows stay alive while a clone still
    // holds them.
    FData.reset();
    // The next open must sort again even if the version numbers happen to match.
    FOrderStale = true;
    FOrder.clear();
    FView.clear();
    FIndexSlots.clear();
    FIndexCaseInsensitive.clear();
    DestroyDynamicFields();
}

// ---------------------------------------------------------------- files

void TClientDataSet::LoadFromFile(const QString& fileName) {
    TPacket packet = ReadPacketFile(fileName);
    std::vector<TFieldDef> defs;
    for (const TPacketField& f : packet.Fields) defs.push_back({f.Name, f.DataType, f.Size, false});
    // Persistent fields must find their columns; check before anything changes.
    TFieldDefs check;
    check.Assign(defs);
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        // Only data fields that the dataset did not create itself are checked. A column missing
        // from the packet, or a column of another type, raises before the current data is touched.
        if (f->FieldKind() != TFieldKind::fkData || f->Owner() == this) continue;
        const int d = check.IndexOf(f->FieldName());
        if (d < 0 || check.Items(d).DataType != f->DataType())
            throw EDatabaseError(PlatformText(TPlatformText::PacketFieldError)
                                     .arg(fileName, f->FieldName()));
    }
    auto data = std::make_shared<TCDSData>();
    data->Defs = defs;
    for (auto& values : packet.Rows) {
        // Each row gets exactly one value per column: short rows are padded with invalid values,
        // and long rows are cut.
        values.resize(defs.size());
        data->Rows.push_back({std::move(values), false});
    }
    // These three values are kept to restore the dataset if opening the new data fails.
    const std::shared_ptr<TCDSData> previous = FData;
    const std::vector<TFieldDef> previousDefs = FieldDefs().List();
    const bool wasActive = Active();
    Close();
    FieldDefs().Assign(defs);
    FData = data;
    try {
        // On a failed open, the previous data and definitions come back. The dataset is reopened
        // only if it was open before, and a failure of that reopen is dropped so that the caller
        // sees the load error.
        Open();
    } catch (const Exception& e) {
        FData = previous;
        FieldDefs().Assign(previousDefs);
        if (wasActive && FData) {
            try { Open(); } catch (...) {}
        }
        throw EDatabaseError(PlatformText(TPlatformText::PacketReadError).arg(fileName, e.Message()));
    }
}

void TClientDataSet::SaveToFile(const QString& fileName) {
    // A pending edit is posted or cancelled first, so the file holds only stored values.
    if (Active()) CheckBrowseMode();
    if (!FData) throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // SyncView brings FOrder up to date when a clone has changed the shared rows.
    SyncView();
    TPacket packet;
    for (const TFieldDef& d : FData->Defs) packet.Fields.push_back({d.Name, d.DataType, d.Size});
    packet.Rows.reserve(FOrder.size());
    // Rows are written in the current index order and include rows the filter hides; deleted rows
    // are never in FOrder.
    for (qint64 id : FOrder) packet.Rows.push_back(FData->Rows[static_cast<size_t>(id - FData->Base)].Values);
    WritePacketFile(fileName, packet);
}

// ---------------------------------------------------------------- rows and the view

const QVariant* TClientDataSet::RowData(qint64 id) const {
    // Returns the stored values of a live row. It returns null for ids below Base (dropped by
    // EmptyDataSet), for ids beyond the end, and for rows marked deleted. Rows is a deque, so
    // appending rows does not move existing rows.
    if (!FData || id < FData->Base) return nullptr;
    const size_t i = static_cast<size_t>(id - FData->Base);
    if (i >= FData->Rows.size()) return nullptr;
    const TCDSRow& row = FData->Rows[i];
    return row.Deleted ? nullptr : row.Values.data();
}

// Compares two rows on the first fieldCount index fields only, so a key search can match a prefix.
// With an index on Name;Age and fieldCount 1, rows that differ only in Age compare equal.
// Descending negates the first difference found.
int TClientDataSet::CompareRows(const QVariant* a, const QVariant* b, int fieldCount) const {
    for (int k = 0; k < fieldCount; ++k) {
        const int slot = FIndexSlots[static_cast<size_t>(k)];
        int c = CompareValue(a[slot], b[slot], FIndexCaseInsensitive[static_cast<size_t>(k)]);
        if (c != 0) return FIndexDescending ? -c : c;
    }
    return 0;
}

// Gives a strict total order for sorting: rows whose keys compare equal, or rows without data,
// fall back to id order. With no index, the order is plain id order.
bool TClientDataSet::RowLess(qint64 a, qint64 b) const {
    if (!FIndexSlots.empty()) {
        const QVariant* ra = RowData(a);
        const QVariant* rb = RowData(b);
        if (ra && rb) {
            const int c = CompareRows(ra, rb, static_cast<int>(FIndexSlots.size()));
            if (c != 0) return c < 0;
        }
    }
    return a < b;  // equal keys keep the order in which rows were added
}

void TClientDataSet::RebuildView() {
    FView.clear();
    if (!FData) {
        FOrder.clear();
        return;
    }
    // A new filter keeps the order: only new data or another index sorts again.
    if (FOrderStale || FOrderVersion != FData->Version) {
        // Every live row id is collected in id order and then sorted by the index; with no index,
        // id order is kept.
        FOrder.clear();
        FOrder.reserve(FData->Rows.size());
        for (size_t i = 0; i < FData->Rows.size(); ++i)
            if (!FData->Rows[i].Deleted) FOrder.push_back(FData->Base + static_cast<qint64>(i));
        if (!FIndexSlots.empty())
            std::sort(FOrder.begin(), FOrder.end(), [this](qint64 a, qint64 b) { return RowLess(a, b); });
        FOrderVersion = FData->Version;
        FOrderStale = false;
    }
    // The filter runs over the sorted order, so FView stays in index order.
    FView.reserve(FOrder.size());
    for (qint64 id : FOrder)
        if (RowPassesFilter(id)) FView.push_back(id);
    FViewVersion = FData->Version;
}

// Returns true when the view was rebuilt, which tells callers that positions may have changed and
// the cursor must be placed again.
bool TClientDataSet::SyncView() {
    if (!FData || FViewVersion == FData->Version) return false;
    RebuildView();
    return true;
}

// Finds a row's position in FView by trying, in turn, the last position asked for, the position
// equal to the id minus Base, a binary search by key, and a linear scan. It returns -1 when the
// row is gone or filtered out. With Base 10 and id 13, FView[3] is checked before any search.
int TClientDataSet::ViewPosOf(qint64 id) const {
    if (FViewHint < FView.size() && FView[FViewHint] == id) return static_cast<int>(FViewHint);
    if (!RowData(id)) return -1;
    // Rows added in key order and neither filtered nor deleted stand where they were added.
    if (const size_t added = static_cast<size_t>(id - FData->Base); added < FView.size() && FView[added] == id) {
        FViewHint = added;
        return static_cast<int>(added);
    }
    auto it = std::lower_bound(FView.begin(), FView.end(), id,
                               [this](qint64 a, qint64 b) { return RowLess(a, b); });
    if (it != FView.end() && *it == id) {
        FViewHint = static_cast<size_t>(it - FView.begin());
        return static_cast<int>(FViewHint);
    }
    // A view that another cursor made stale may be out of key order: look the slow way.
    auto found = std::find(FView.begin(), FView.end(), id);
    return found == FView.end() ? -1 : static_cast<int>(found - FView.begin());
}

void TClientDataSet::InsertSorted(std::vector<qint64>& list, qint64 id) const {
    // Rows are most often added in key order: then the new one goes last, with no search.
    auto it = !list.empty() && !RowLess(id, list.back())
                  ? list.end()
                  : std::upper_bound(list.begin(), list.end(), id, [this](qint64 a, qint64 b) { return RowLess(a, b); });
    // When the list is the view, the insert position becomes the hint, since Post next looks up
    // the row just stored.
    it = list.insert(it, id);
    if (&list == &FView) FViewHint = static_cast<size_t>(it - list.begin());
}

// Finds the row by key first. If the list is not in order for the row's current values, the binary
// search can miss and a linear scan takes over. An id that is not present is ignored.
void TClientDataSet::EraseSorted(std::vector<qint64>& list, qint64 id) const {
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [this](qint64 a, qint64 b) { return RowLess(a, b); });
    if (it == list.end() || *it != id) it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

// A negative id appends a new row, and any other id updates that row. The caller's values are
// moved into a new row, or swapped into an edited one, so that after an edit the vector holds the
// replaced values. FOrder and FView are patched in place and the versions caught up, so no full
// rebuild follows.
qint64 TClientDataSet::InternalPost(qint64 id, std::vector<QVariant>& values) {
    // The lists must match the data before they are patched, or an earlier change made through a
    // clone would be lost.
    SyncView();
    qint64 posted = id;
    if (id < 0) {
        FData->Rows.push_back({std::move(values), false});
        // The new id is Base plus the row's index. With Base 5 and two rows before, the row lands
        // at index 2 and gets id 7.
        posted = FData->Base + static_cast<qint64>(FData->Rows.size()) - 1;
    } else {
        const QVariant* old = RowData(id);
        // Another cursor may have deleted the row or emptied the table since the edit began.
        if (!old) throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
        const bool wasVisible = ViewPosOf(id) >= 0;
        // An edit that keeps the index key keeps the row's place: only the filter may move it.
        const bool sameKey = CompareRows(old, values.data(), static_cast<int>(FIndexSlots.size())) == 0;
        // With no index, fieldCount is 0, so every edit counts as keeping the key.
        if (sameKey) {
            FData->Rows[static_cast<size_t>(id - FData->Base)].Values.swap(values);
            ++FData->Version;
            const bool visible = RowPassesFilter(id);
            if (wasVisible && !visible) EraseSorted(FView, id);
            else if (!wasVisible && visible) InsertSorted(FView, id);
            FViewVersion = FOrderVersion = FData->Version;
            return id;
        }
        // The row is taken out under its old key before the swap, so the binary search in
        // EraseSorted still finds it.
        EraseSorted(FOrder, id);
        EraseSorted(FView, id);
        FData->Rows[static_cast<size_t>(id - FData->Base)].Values.swap(values);
    }
    ++FData->Version;
    InsertSorted(FOrder, posted);
    // A row the filter rejects goes into FOrder but not into FView.
    if (RowPassesFilter(posted)) InsertSorted(FView, posted);
    FViewVersion = FOrderVersion = FData->Version;
    return posted;
}

// Marks the row deleted instead of removing it, so later rows keep their ids and their positions
// in Rows. A row that is already gone is ignored.
void TClientDataSet::InternalDelete(qint64 id) {
    SyncView();
    if (!RowData(id)) return;
    EraseSorted(FOrder, id);
    EraseSorted(FView, id);
    FData->Rows[static_cast<size_t>(id - FData->Base)].Deleted = true;
    ++FData->Version;
    FViewVersion = FOrderVersion = FData->Version;
}

// ---------------------------------------------------------------- indexes

void TClientDataSet::AddIndex(const QString& name, const QString& fields, TIndexOptions options) {
    // Names must be non-blank and unique regardless of case. While the dataset is open, the field
    // list is checked at once; while it is closed, the fields are checked only when this index is
    // selected on open.
    if (name.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Index name missing"));
    for (const TIndexDef& d : FIndexDefs)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(name));
    if (Active()) GetFieldList(fields);  // names every missing field
    FIndexDefs.push_back({name, fields, options});
}

// Deleting the current index switches to natural order, which re-sorts the rows if the dataset is
// open.
void TClientDataSet::DeleteIndex(const QString& name) {
    auto it = std::find_if(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) {
        return d.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == FIndexDefs.end()) throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    const bool current = FIndexName.compare(name, Qt::CaseInsensitive) == 0;
    FIndexDefs.erase(it);
    if (current) SetIndexName(QString());
}

// Turns a semicolon list of field names into column slots for comparisons. Only data fields with a
// column qualify, and each slot is FieldNo minus one. The case option applies to every field, and
// descending applies to the whole key. The order is only marked stale here; callers rebuild the
// view.
void TClientDataSet::SelectIndex(const QString& fields, TIndexOptions options) {
    std::vector<int> indexSlots;
    for (TField* f : GetFieldList(fields)) {
        if (f->FieldKind() != TFieldKind::fkData || f->FieldNo() <= 0)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be used in an index").arg(f->FieldName()));
        indexSlots.push_back(f->FieldNo() - 1);
    }
    FIndexSlots = std::move(indexSlots);
    FOrderStale = true;
    FIndexCaseInsensitive.assign(FIndexSlots.size(), (options & ixCaseInsensitive) != 0);
    FIndexDescending = (options & ixDescending) != 0;
}

// An empty name selects natural order, and any other name must match a definition. IndexName and
// IndexFieldNames exclude each other, so setting one clears the other.
void TClientDataSet::SetIndexName(const QString& name) {
    const TIndexDef* def = nullptr;
    for (const TIndexDef& d : FIndexDefs)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0) def = &d;
    if (!name.isEmpty() && !def) throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    // While the dataset is closed, the name is only stored, and InternalOpen applies it.
    if (!Active()) {
        FIndexName = name;
        FIndexFieldNames.clear();
        return;
    }
    // Pending edits are settled first, and after the re-sort the cursor stays on the same row.
    CheckBrowseMode();
    const qint64 current = CurrentRowId();
    SelectIndex(def ? def->Fields : QString(), def ? def->Options : 0);
    FIndexName = name;
    FIndexFieldNames.clear();
    RebuildView();
    ResyncOn(current, TResyncMode::Keep);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

// Works like SetIndexName, but takes a field list and uses default options.
void TClientDataSet::SetIndexFieldNames(const QString& names) {
    if (!Active()) {
        FIndexFieldNames = names;
        FIndexName.clear();
        return;
    }
    CheckBrowseMode();
    const qint64 current = CurrentRowId();
    SelectIndex(names, 0);
    FIndexFieldNames = names;
    FIndexName.clear();
    RebuildView();
    ResyncOn(current, TResyncMode::Keep);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

// Maps an index slot back to its field by FieldNo. It returns null when i is out of range or when
// no field has that number.
TField* TClientDataSet::IndexFields(int i) const {
    if (i < 0 || i >= IndexFieldCount()) return nullptr;
    const int slot = FIndexSlots[static_cast<size_t>(i)];
    for (int f = 0; f < FieldCount(); ++f)
        if (Fields(f)->FieldNo() == slot + 1) return Fields(f);
    return nullptr;
}

// ---------------------------------------------------------------- key search

void TClientDataSet::RequireIndex() const {
    if (FIndexSlots.empty()) NoIndex();
}

void TClientDataSet::SetKey() {
    CheckActive();
    BeginSetKey(true);
    // A count of 0 means the next search uses the whole index key.
    FKeyFieldCount = 0;
}

void TClientDataSet::EditKey() {
    CheckActive();
    // The previous key values are kept, so they can be changed in part.
    BeginSetKey(false);
}

// Binary-searches FView for the first row whose first fieldCount key fields are not below the key.
// The searched value 0 is unused; the lambda compares each row with the key. For keys A, B, B, C
// and key B, the result is 1.
int TClientDataSet::LowerBoundKey(const std::vector<QVariant>& key, int fieldCount) const {
    auto it = std::lower_bound(FView.begin(), FView.end(), 0, [&](qint64 id, int) {
        const QVariant* row = RowData(id);
        return row && CompareRows(row, key.data(), fieldCount) < 0;
    });
    return static_cast<int>(it - FView.begin());
}

// Ends key entry, settles edits and syncs the view, then searches on FKeyFieldCount fields, or on
// the whole key when that count is 0. An exact search needs the found row to equal the key on
// those fields. A nearest search goes to the first row at or above the key, or to the last row
// when every key is lower: with keys A and C, both key B and key D give C.
bool TClientDataSet::SeekKey(bool exact) {
    RequireIndex();
    if (State() == TDataSetState::dsSetKey) EndSetKey();
    CheckBrowseMode();
    SyncView();
    const int all = IndexFieldCount();
    const int n = FKeyFieldCount > 0 ? std::min(FKeyFieldCount, all) : all;
    const int pos = LowerBoundKey(KeyBuffer(), n);
    const int count = ViewCount();
    if (exact) {
        if (pos >= count) return false;
        const QVariant* row = RowData(FView[static_cast<size_t>(pos)]);
        if (!row || CompareRows(row, KeyBuffer().data(), n) != 0) return false;
    }
    // An empty view has no row to go to, even for a nearest search.
    if (count == 0) return false;
    GotoFoundRow(ViewRowId(std::min(pos, count - 1)));
    return true;
}

bool TClientDataSet::GotoKey() { return SeekKey(true); }
void TClientDataSet::GotoNearest() { SeekKey(false); }

bool TClientDataSet::FindKey(const QVariantList& values) {
    CheckActive();
    RequireIndex();
    // Fewer values than index fields search on a prefix of the key.
    if (values.size() > IndexFieldCount())
        throw EDatabaseError(QStringLiteral("Too many key values for index"));
    AssignKey(IndexFieldList(), values);
    return GotoKey();
}

void TClientDataSet::FindNearest(const QVariantList& values) {
    CheckActive();
    RequireIndex();
    AssignKey(IndexFieldList(), values);
    GotoNearest();
}

std::vector<TField*> TClientDataSet::IndexFieldList() const {
    std::vector<TField*> fields;
    for (int i = 0; i < IndexFieldCount(); ++i) fields.push_back(IndexFields(i));
    return fields;
}

// ---------------------------------------------------------------- clones

void TClientDataSet::CloneCursor(TClientDataSet* source, bool reset, bool keepSettings) {
    (void)keepSettings;
    // The clone shares the source's rows, so a post through either cursor raises the shared
    // version and the other cursor rebuilds its view at its next sync.
    if (!source || !source->Active() || !source->FData)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // This local reference keeps the rows alive across Close, which drops this cursor's own FData.
    const std::shared_ptr<TCDSData> data = source->FData;
    Close();
    FieldDefs().Assign(data->Defs);
    FIndexDefs = source->FIndexDefs;
    // With reset, the clone starts without an index or filter; otherwise it takes the source's
    // index and filter settings. The index definitions are copied either way.
    if (reset) {
        FIndexName.clear();
        FIndexFieldNames.clear();
        FFilterText.clear();
        FFiltered = false;
    } else {
        FIndexName = source->FIndexName;
        FIndexFieldNames = source->FIndexFieldNames;
        FFilterText = source->FFilterText;
        FFiltered = source->FFiltered;
    }
    FData = data;
    Open();
}
