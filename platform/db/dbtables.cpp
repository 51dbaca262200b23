/*
 * Builds engine-backed datasets on TDataSet. TDBDataSet opens its database by name on first use
 * through TDbEngine. It opens a cursor from the subclass's CreateHandle, turns the cursor's field
 * descriptions into field defs, and rebuilds the cursor's view after each post, delete or filter
 * change. TTable opens a named table in index order and supports ranges and key searches. It
 * follows a master source through an internal TMasterLink that reapplies a key range whenever the
 * master record changes. TQuery takes its parameter names from the :name markers in its SQL text,
 * and TStoredProc takes both SQL and parameter names from the engine's stored-procedure registry.
 */
#include "dbtables.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Engine types without a case become ftString, and Blob maps to ftGraphic.
TFieldType FieldTypeOf(TEngFieldType t) {
    switch (t) {
    case TEngFieldType::SmallInt: return TFieldType::ftSmallint;
    case TEngFieldType::Word: return TFieldType::ftWord;
    case TEngFieldType::Integer: return TFieldType::ftInteger;
    case TEngFieldType::AutoInc: return TFieldType::ftAutoInc;
    case TEngFieldType::Boolean: return TFieldType::ftBoolean;
    case TEngFieldType::Float: return TFieldType::ftFloat;
    case TEngFieldType::Currency: return TFieldType::ftCurrency;
    case TEngFieldType::BCD: return TFieldType::ftBCD;
    case TEngFieldType::Date: return TFieldType::ftDate;
    case TEngFieldType::Time: return TFieldType::ftTime;
    case TEngFieldType::DateTime: return TFieldType::ftDateTime;
    case TEngFieldType::Memo: return TFieldType::ftMemo;
    case TEngFieldType::Blob: return TFieldType::ftGraphic;
    default: return TFieldType::ftString;
    }
}

// Field types without an engine counterpart are sent as String, so a round trip can change the
// type.
TEngFieldType EngineTypeOf(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint: return TEngFieldType::SmallInt;
    case TFieldType::ftWord: return TEngFieldType::Word;
    case TFieldType::ftInteger: return TEngFieldType::Integer;
    case TFieldType::ftAutoInc: return TEngFieldType::AutoInc;
    case TFieldType::ftBoolean: return TEngFieldType::Boolean;
    case TFieldType::ftFloat: return TEngFieldType::Float;
    case TFieldType::ftCurrency: return TEngFieldType::Currency;
    case TFieldType::ftBCD: return TEngFieldType::BCD;
    case TFieldType::ftDate: return TEngFieldType::Date;
    case TFieldType::ftTime: return TEngFieldType::Time;
    case TFieldType::ftDateTime: return TEngFieldType::DateTime;
    case TFieldType::ftMemo: return TEngFieldType::Memo;
    case TFieldType::ftGraphic: return TEngFieldType::Blob;
    default: return TEngFieldType::String;
    }
}

// Splits on ';', trims each part and drops blanks: "A; ;B " gives [A, B].
QStringList SplitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(u';'))
        if (!n.trimmed().isEmpty()) out << n.trimmed();
    return out;
}

// Library code reaches these by name.
[[maybe_unused]] const bool kPublished = [] {
    TPublished<TDBDataSet>().String("DatabaseName", &TDBDataSet::DatabaseName, &TDBDataSet::SetDatabaseName);
    using T = TTable;
    TPublished<T>()
        .String("TableName", &T::TableName, &T::SetTableName)
        .String("IndexName", &T::IndexName, &T::SetIndexName)
        .String("IndexFieldNames", &T::IndexFieldNames, &T::SetIndexFieldNames)
        .String("MasterFields", &T::MasterFields, &T::SetMasterFields);
    return true;
}();

// Always throws; setters that need a closed dataset call it.
[[noreturn]] void ClosedOnly() {
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

}  // namespace

// ================================================================ parameters

TParam* TParams::FindParam(const QString& name) {
    // The lookup ignores case and returns the first match.
    for (TParam& p : FItems)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name) {
    if (TParam* p = FindParam(name)) return p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// An unknown name is appended with the given type. An existing one keeps its old type when
// ftUnknown is passed.
void TParams::SetValue(const QString& name, const QVariant& value, TFieldType type) {
    TParam* p = FindParam(name);
    if (!p) {
        FItems.push_back({name, type, value});
        return;
    }
    p->Value = value;
    if (type != TFieldType::ftUnknown) p->DataType = type;
}

// The list is rebuilt in the order of names. Values and types are kept for names already present,
// and parameters not named are dropped.
void TParams::SetNames(const QStringList& names) {
    std::vector<TParam> items;
    for (const QString& n : names) {
        const TParam* old = FindParam(n);
        items.push_back(old ? *old : TParam{n, TFieldType::ftUnknown, {}});
    }
    FItems = std::move(items);
}

std::map<QString, QVariant> TParams::EngineValues() const {
    std::map<QString, QVariant> out;
    for (const TParam& p : FItems) {
        QVariant v = p.Value;
        const TEngFieldType t = EngineTypeOf(p.DataType);
        // Date and time values are passed to the engine as text made from their double value. Keys
        // carry a colon prefix, so "Id" becomes ":Id".
        if (v.isValid() && (t == TEngFieldType::Date || t == TEngFieldType::Time || t == TEngFieldType::DateTime))
            v = EngDateToText(t, v.toDouble());
        out[u':' + p.Name] = v;
    }
    return out;
}

// ================================================================ TDBDataSet

TDBDataSet::TDBDataSet(TComponent* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() {
    // Exceptions from Close are swallowed here.
    try {
        Close();
    } catch (...) {
    }
}

void TDBDataSet::SetDatabaseName(const QString& name) {
    if (name == FDatabaseName) return;
    // Renaming is refused while open. The cached database is released so the next DBHandle opens
    // the new name.
    if (Active()) ClosedOnly();
    FDatabaseName = name;
    FDatabase.reset();
}

TEngDatabase* TDBDataSet::DBHandle() {
    // The database is opened lazily on first use and then reused.
    if (!FDatabase) FDatabase = TDbEngine::Instance().OpenDatabase(FDatabaseName);
    return FDatabase.get();
}

bool TDBDataSet::IsSQLBased() {
    // A database that fails to open counts as not SQL-based instead of raising.
    try {
        return DBHandle()->IsSQLBased();
    } catch (const Exception&) {
        return false;
    }
}

void TDBDataSet::OpenCursor() {
    FHandle = CreateHandle();
    FieldDefs().Clear();
    for (const TEngFieldDesc& f : FHandle->Fields()) {
        const TFieldType type = FieldTypeOf(f.Type);
        // String fields with no positive engine size get 255; for example Size 0 becomes 255.
        // Other types keep the engine size.
        const int size = type == TFieldType::ftString ? (f.Size > 0 ? f.Size : 255) : f.Size;
        FieldDefs().Add(f.Name, type, size, f.Required);
    }
    CreateFieldsFromDefs();
    // A new cursor starts with no local filter registered.
    FLocalFilter = 0;
    PrepareCursor();
}

void TDBDataSet::CloseCursor() {
    FHandle.reset();
    FLocalFilter = 0;
}

void TDBDataSet::InternalOpen() {
    try {
        // A partly opened handle is dropped before the error is passed on.
        OpenCursor();
    } catch (...) {
        FHandle.reset();
        throw;
    }
}

void TDBDataSet::InternalClose() {
    CloseCursor();
    DestroyDynamicFields();
}

void TDBDataSet::SyncLocalFilter() {
    // Filter and OnFilterRecord run as one more of the cursor's record callbacks.
    const bool wanted = FFiltered && (FFilterExpr || FOnFilterRecord);
    // The filter callback is registered once and its id kept. It is dropped when neither Filter
    // nor OnFilterRecord is wanted any more.
    if (wanted && FLocalFilter == 0) {
        FLocalFilter = FHandle->AddFilter([this](qint64 id) { return RowPassesFilter(id); }, 1000);
        FHandle->ActivateFilter(FLocalFilter, true);
    } else if (!wanted && FLocalFilter != 0) {
        FHandle->DropFilter(FLocalFilter);
        FLocalFilter = 0;
    }
}

void TDBDataSet::RebuildView() {
    if (!FHandle) return;
    SyncLocalFilter();
    // The refresh runs after the filter is synced, so the view reflects the current filter.
    FHandle->Refresh();
    DoAfterFetch();
}

void TDBDataSet::ResyncCursor() {
    if (!Active()) return;
    CheckBrowseMode();
    // The current bookmark is remembered across the rebuild. If that record is no longer in view,
    // the cursor moves to the top.
    const TBookmark current = GetBookmark();
    RebuildView();
    ResyncOn(current.Id, TResyncMode::Keep);
    if (current && ViewPosOf(current.Id) < 0) ResyncAtPos(0, TResyncMode::Top);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

qint64 TDBDataSet::InternalPost(qint64 id, std::vector<QVariant>& values) {
    // A negative id marks a new row and returns the engine's new id. Otherwise the row is updated
    // and its own id is returned.
    const qint64 stored = id < 0 ? FHandle->Insert(values) : (FHandle->Update(id, values), id);
    RebuildView();
    return stored;
}

void TDBDataSet::InternalDelete(qint64 id) {
    FHandle->Delete(id);
    RebuildView();
}

// ================================================================ TTable

// Follows the master dataset's record: the detail range is set again on every change.
class TTable::TMasterLink : public TDataLink {
public:
    explicit TMasterLink(TTable* table) : FTable(table) {}

protected:
    void ActiveChanged() override { FTable->ApplyMasterRange(); }
    void RecordChanged(TField* field) override {
        // Only whole-record changes (a null field) reapply the range; single-field edits in the
        // master do not.
        if (!field) FTable->ApplyMasterRange();
    }

private:
    TTable* FTable;
};

TTable::TTable(TComponent* owner) : TDBDataSet(owner), FMasterLink(std::make_unique<TMasterLink>(this)) {}

TTable::~TTable() {
    try {
        Close();
    } catch (...) {
    }
    // The master link is released only after Close has run.
    FMasterLink.reset();
}

void TTable::SetTableName(const QString& name) {
    if (name == FTableName) return;
    if (Active()) ClosedOnly();
    FTableName = name;
    // Index defs belong to the old table and are cleared.
    FIndexDefs.clear();
}

void TTable::ResetTableSettings() {
    FTableName.clear();
    FIndexFieldNames.clear();
    FMasterFields.clear();
    FIndexDefs.clear();
    // Free notification from the old master source stops before the link is dropped.
    if (TDataSource* old = MasterSource()) old->RemoveFreeNotification(this);
    FMasterLink->SetDataSource(nullptr);
}

void TTable::SetTableType(TTableType type) {
    if (Active()) ClosedOnly();
    FTableType = type;
}

std::optional<TEngDriver> TTable::DriverType() const {
    switch (FTableType) {
    case TTableType::ttParadox: return TEngDriver::Paradox;
    case TTableType::ttDBase: return TEngDriver::DBase;
    case TTableType::ttFoxPro: return TEngDriver::FoxPro;
    case TTableType::ttASCII: return TEngDriver::Ascii;
    case TTableType::ttDefault: break;
    }
    // ttDefault passes no driver to the engine.
    return std::nullopt;
}

void TTable::UpdateIndexDefs() {
    std::vector<TIndexDef> defs;
    if (!FTableName.isEmpty())
        for (const TEngIndexDesc& d : DBHandle()->TableIndexes(FTableName)) {
            TIndexOptions o = 0;
            if (d.Primary) o |= ixPrimary;
            if (d.Unique) o |= ixUnique;
            if (d.Descending) o |= ixDescending;
            if (d.CaseInsensitive) o |= ixCaseInsensitive;
            defs.push_back({d.Name, d.Fields.join(u';'), o});
        }
    FIndexDefs = std::move(defs);
}

TField* TTable::IndexFields(int i) const {
    if (i < 0 || i >= IndexFieldCount()) throw EDatabaseError(QStringLiteral("Field index out of range (%1)").arg(i));
    return FIndexFields[static_cast<size_t>(i)];
}

void TTable::RequireIndex() const {
    if (FIndexFields.empty()) throw EDatabaseError(QStringLiteral("No index currently active"));
}

std::unique_ptr<TEngCursor> TTable::CreateHandle() {
    if (FTableName.isEmpty()) throw EDatabaseError(QStringLiteral("%1: Missing TableName property").arg(Name()));
    // The dataset's ReadOnly flag is passed to the engine when the table is opened.
    return DBHandle()->OpenTable(FTableName, DriverType(), ReadOnly());
}

void TTable::OpenCursor() {
    // Fields must exist before ApplyIndex looks them up by name, and the index must exist before
    // the master range uses it.
    TDBDataSet::OpenCursor();
    UpdateIndexDefs();
    ApplyIndex();
    if (FMasterLink->Active()) ApplyMasterRange();
}

void TTable::CloseCursor() {
    // Index fields point into fields that closing may destroy.
    FIndexFields.clear();
    TDBDataSet::CloseCursor();
}

// Puts the cursor in the order of the current index (the primary key when none is named).
void TTable::ApplyIndex() {
    QStringList fields;
    TIndexOptions options = 0;
    if (!FIndexFieldNames.isEmpty()) {
        // Options come from the index def whose field list matches, ignoring case; a later match
        // overrides an earlier one. With no match the options stay 0.
        fields = SplitNames(FIndexFieldNames);
        for (const TIndexDef& d : FIndexDefs)
            if (SplitNames(d.Fields).join(u';').compare(fields.join(u';'), Qt::CaseInsensitive) == 0) options = d.Options;
    } else {
        // With no name given, a def named PrimaryKey or any def marked ixPrimary is taken,
        // whichever comes first.
        const QString wanted = FIndexName.isEmpty() ? QStringLiteral("PrimaryKey") : FIndexName;
        auto it = std::find_if(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) {
            return d.Name.compare(wanted, Qt::CaseInsensitive) == 0 || (FIndexName.isEmpty() && (d.Options & ixPrimary));
        });
        // A named index that is missing throws. With no name and no primary key, there are no
        // fields and the cursor gets an empty order.
        if (it == FIndexDefs.end() && !FIndexName.isEmpty())
            throw EDatabaseError(QStringLiteral("Index not found: %1").arg(FIndexName));
        if (it != FIndexDefs.end()) {
            fields = SplitNames(it->Fields);
            options = it->Options;
        }
    }
    std::vector<TField*> indexFields;
    // FIndexFields is replaced only after SetOrder, so the member state changes last.
    for (const QString& f : fields) indexFields.push_back(FieldByName(f));
    Handle()->SetOrder(fields, options & ixCaseInsensitive, options & ixDescending);
    // Changing the order drops any active range; a master range is reapplied by the callers.
    Handle()->CancelRange();
    FIndexFields = std::move(indexFields);
    FCaseInsensitive = options & ixCaseInsensitive;
    FDescending = options & ixDescending;
}

// An index changed while open: the new order, on the same record.
void TTable::ChangeIndex() {
    if (!Active()) return;
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    ApplyIndex();
    if (FMasterLink->Active()) ApplyMasterRange();
    RebuildView();
    ResyncOn(current.Id, TResyncMode::Keep);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

// An index that cannot be taken leaves the old one in place.
void TTable::SwitchIndex(const QString& name, const QString& fields) {
    // On failure the old name and field list are restored and, if open, the old order is reapplied
    // before the error is passed on.
    const QString oldName = FIndexName, oldFields = FIndexFieldNames;
    FIndexName = name;
    FIndexFieldNames = fields;
    try {
        ChangeIndex();
    } catch (...) {
        FIndexName = oldName;
        FIndexFieldNames = oldFields;
        if (Active()) ApplyIndex();
        throw;
    }
}

void TTable::SetIndexName(const QString& name) {
    // The same name still switches when field names are set, so setting IndexName clears an index
    // chosen by fields.
    if (name != FIndexName || !FIndexFieldNames.isEmpty()) SwitchIndex(name, QString());
}

void TTable::SetIndexFieldNames(const QString& names) {
    if (names != FIndexFieldNames) SwitchIndex(QString(), names);
}

TDataSource* TTable::MasterSource() const { return FMasterLink->DataSource(); }

void TTable::SetMasterSource(TDataSource* source) {
    if (source == MasterSource()) return;
    // A table cannot follow a source attached to itself.
    if (source && source->DataSet() == this) throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    if (TDataSource* old = MasterSource()) old->RemoveFreeNotification(this);
    FMasterLink->SetDataSource(source);
    if (source) source->FreeNotification(this);
    // Removing the master while open lifts its range and goes to the first record.
    if (Active() && !source) {
        Handle()->CancelRange();
        RebuildView();
        First();
    }
}

void TTable::SetMasterFields(const QString& names) {
    // There is no closed check; the range is reapplied at once when possible.
    FMasterFields = names;
    ApplyMasterRange();
}

void TTable::Notification(TComponent* component, TOperation operation) {
    TDBDataSet::Notification(component, operation);
    if (operation == TOperation::opRemove && component == MasterSource()) FMasterLink->SetDataSource(nullptr);
}

void TTable::ApplyMasterRange() {
    // This is a no-op unless the table is open, the master link is active and master fields are
    // named.
    if (!Active() || !FMasterLink->Active() || FMasterFields.isEmpty()) return;
    TDataSet* master = FMasterLink->DataSet();
    QVariantList key;
    // The key holds the master's current value of each named field; for example "CustNo" gives one
    // value.
    for (const QString& name : SplitNames(FMasterFields)) key << master->FieldByName(name)->Value();
    if (key.size() > IndexFieldCount())
        throw EDatabaseError(QStringLiteral("%1: more master fields than index fields").arg(Name()));
    key = Coerced(key);
    // Equal low and high bounds select only the rows matching the leading index fields.
    Handle()->SetRange(key, key);
    RebuildView();
    ResyncAtPos(0, TResyncMode::Top);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

// Key values converted as the index fields hold them.
QVariantList TTable::Coerced(const QVariantList& values) const {
    QVariantList out;
    // Values are written into the index fields in key state and read back converted. The key state
    // is then cancelled, on errors as well.
    auto* self = const_cast<TTable*>(this);
    self->BeginSetKey(true);
    try {
        for (int i = 0; i < values.size() && i < IndexFieldCount(); ++i) {
            FIndexFields[static_cast<size_t>(i)]->SetValue(values[i]);
            out << FIndexFields[static_cast<size_t>(i)]->Value();
        }
    } catch (...) {
        self->Cancel();
        throw;
    }
    self->Cancel();
    return out;
}

void TTable::SetRange(const QVariantList& start, const QVariantList& end) {
    CheckBrowseMode();
    RequireIndex();
    // The start and end values are converted separately, so each may hold fewer values than there
    // are index fields.
    Handle()->SetRange(Coerced(start), Coerced(end));
    RebuildView();
    First();
}

void TTable::CancelRange() {
    CheckBrowseMode();
    if (!Handle() || !Handle()->HasRange()) return;
    Handle()->CancelRange();
    // With a master attached, cancelling a user range brings back the master's range instead of
    // the full table.
    if (FMasterLink->Active()) {
        ApplyMasterRange();
        return;
    }
    const TBookmark current = GetBookmark();
    RebuildView();
    ResyncOn(current.Id, TResyncMode::Keep);
    if (current && ViewPosOf(current.Id) < 0) ResyncAtPos(0, TResyncMode::Top);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

bool TTable::HasRange() const { return Handle() && Handle()->HasRange(); }

void TTable::SetKey() {
    CheckActive();
    BeginSetKey(true);
    // SetKey resets the field count to 0, so SeekKey then uses every index field. EditKey keeps
    // the count.
    FKeyFieldCount = 0;
}

void TTable::EditKey() {
    CheckActive();
    BeginSetKey(false);
}

QVariantList TTable::KeyValues(int count) {
    QVariantList key;
    // FieldNo is 1-based: an index field with FieldNo 3 reads KeyBuffer()[2].
    for (int i = 0; i < count; ++i) key << KeyBuffer()[static_cast<size_t>(FIndexFields[static_cast<size_t>(i)]->FieldNo() - 1)];
    return key;
}

bool TTable::SeekKey(bool exact) {
    RequireIndex();
    // A pending key edit is finished before searching.
    if (State() == TDataSetState::dsSetKey) EndSetKey();
    CheckBrowseMode();
    // Example: FKeyFieldCount 3 on a two-field index uses 2 fields. A count of 0 uses both.
    const int n = FKeyFieldCount > 0 ? std::min(FKeyFieldCount, IndexFieldCount()) : IndexFieldCount();
    // An inexact search asks the engine for the nearest position. A negative position means
    // nothing was found.
    const int pos = Handle()->FindKey(KeyValues(n), !exact);
    if (pos < 0) return false;
    GotoFoundRow(Handle()->IdAt(pos));
    return true;
}

bool TTable::GotoKey() { return SeekKey(true); }

void TTable::GotoNearest() {
    // When no nearest row is found in a non-empty table, the cursor moves to the last record.
    if (!SeekKey(false) && !IsEmpty()) Last();
}

bool TTable::FindKey(const QVariantList& values) {
    CheckActive();
    RequireIndex();
    // FindKey rejects extra values; FindNearest passes them to AssignKey unchecked.
    if (values.size() > IndexFieldCount()) throw EDatabaseError(QStringLiteral("Too many key values for index"));
    AssignKey(FIndexFields, values);
    return GotoKey();
}

void TTable::FindNearest(const QVariantList& values) {
    CheckActive();
    RequireIndex();
    AssignKey(FIndexFields, values);
    GotoNearest();
}

void TTable::CreateTable() {
    if (Active()) ClosedOnly();
    // Without field defs, the defs are taken from the existing fields.
    if (FieldDefs().Count() == 0) SetFieldDefsFromFields();
    std::vector<TEngFieldDesc> fields;
    for (const TFieldDef& d : FieldDefs().List()) {
        const TEngFieldType t = EngineTypeOf(d.DataType);
        fields.push_back({d.Name, t, d.Size, d.Required});
    }
    std::vector<TEngIndexDesc> indexes;
    for (const TIndexDef& d : FIndexDefs)
        indexes.push_back({d.Name, SplitNames(d.Fields), (d.Options & ixPrimary) != 0, (d.Options & ixUnique) != 0,
                           (d.Options & ixDescending) != 0, (d.Options & ixCaseInsensitive) != 0});
    DBHandle()->CreateTable(FTableName, fields, indexes);
}

// ================================================================ TQuery

TQuery::TQuery(TComponent* owner) : TDBDataSet(owner), FSQL(std::make_unique<TStringList>()) {}

TQuery::~TQuery() {
    try {
        Close();
    } catch (...) {
    }
}

void TQuery::SetSQL(const TStringList* lines) {
    Close();
    if (lines) FSQL->Assign(lines);
    else FSQL->Clear();
    SQLChanged();
}

void TQuery::SQLChanged() {
    // A colon counts only when followed by an identifier and not preceded by a colon or word
    // character. So "id = :Id AND x::int" yields just "Id".
    static const QRegularExpression param(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QStringList names;
    auto it = param.globalMatch(FSQL->Text());
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        // Duplicates are dropped ignoring case, keeping the first spelling.
        if (!names.contains(n, Qt::CaseInsensitive)) names << n;
    }
    FParams.SetNames(names);
}

std::unique_ptr<TEngCursor> TQuery::CreateHandle() {
    if (FSQL->Count() == 0) throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(Name()));
    return DBHandle()->OpenQuery(FSQL->Text(), FParams.EngineValues(), FRequestLive);
}

void TQuery::ExecSQL() {
    if (FSQL->Count() == 0) throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(Name()));
    DBHandle()->Execute(FSQL->Text(), FParams.EngineValues());
}

bool TQuery::MapsToIndex(const QString& fields, bool caseInsensitive) const {
    // An answer is a copy: it carries no index of its own.
    (void)fields;
    (void)caseInsensitive;
    return false;
}

// ================================================================ TStoredProc

TStoredProc::TStoredProc(TComponent* owner) : TDBDataSet(owner) {}

void TStoredProc::SetStoredProcName(const QString& name) {
    if (Active()) ClosedOnly();
    FName = name;
    // The name is stored even when no such procedure exists; only then are the parameter names
    // left unchanged.
    if (const auto proc = TDbEngine::Instance().StoredProc(name)) FParams.SetNames(proc->Params);
}

TEngStoredProc TStoredProc::Procedure() const {
    const auto proc = TDbEngine::Instance().StoredProc(FName);
    if (!proc) throw EDBEngineError(engErrGeneral, QStringLiteral("Stored procedure not found: %1").arg(FName));
    return *proc;
}

std::unique_ptr<TEngCursor> TStoredProc::CreateHandle() {
    // The procedure is looked up again at each open, so a missing one throws here.
    return DBHandle()->OpenQuery(Procedure().Sql, FParams.EngineValues());
}

void TStoredProc::ExecProc() { DBHandle()->Execute(Procedure().Sql, FParams.EngineValues()); }

// ================================================================ TSession

void TSession::GetAliasNames(TStringList* list) const {
    list->Clear();
    for (const QString& n : TDbEngine::Instance().AliasNames()) list->Add(n);
}

bool TSession::IsAlias(const QString& name) const { return TDbEngine::Instance().IsAlias(name); }

void TSession::GetTableNames(const QString& databaseName, TStringList* list) const {
    list->Clear();
    for (const QString& n : TDbEngine::Instance().OpenDatabase(databaseName)->TableNames()) list->Add(n);
}

void TSession::AddPassword(const QString& password) { TDbEngine::Instance().AddPassword(password); }

void TSession::RemoveAllPasswords() { TDbEngine::Instance().RemoveAllPasswords(); }

bool TSession::GetPassword() {
    bool go = false;
    // The result stays false unless the callback sets it.
    if (OnPassword) OnPassword(this, go);
    return go;
}

TSession* Session() {
    // A function-local static, created on first call and shared by every caller.
    static TSession session;
    return &session;
}
