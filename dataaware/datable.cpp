/*
 * Defines the library's engine table: a set of published properties, and the factory for lookup
 * tables, registered once at static initialization, plus the table methods themselves. The
 * daFilter lines are compiled into one engine expression when the cursor is prepared, or at once
 * while the table is open; the handle they give is dropped when the cursor closes. A non-empty
 * Query replaces the table: its first word is read when the cursor opens, and CreateHandle opens
 * it as QBE or as SQL. Searches and index switches hold the table busy through TBusy for their
 * whole run.
 */
#include "datable.h"

#include "dataaware/daintl.h"
#include "dataaware/dalocate.h"
#include "platform/rtl/exceptions.h"

namespace {

// Runs at static initialization. It registers the persisted properties by name with their getter
// and setter, and makes any table that a LookupFields line names a plain TdaTable, whatever its
// name.
[[maybe_unused]] const bool kPublished = [] {
    using T = TdaTable;
    TPublished<T> p;
    p.String("TableName", &T::TableName, &T::SetTableName);
    daPublishEngineSet(p);
    p.Strings("daFilter", &T::daFilter, &T::SetdaFilter)
        .Boolean("SyncSQLByRange", &T::SyncSQLByRange, &T::SetSyncSQLByRange)
        .Boolean("NarrowSearch", &T::NarrowSearch, &T::SetNarrowSearch)
        .Integer("NarrowSearchUpperChar", &T::NarrowSearchUpperChar, &T::SetNarrowSearchUpperChar)
        .Strings("Query", &T::Query, &T::SetQuery)
        .Boolean("ValidateWithMask", &T::ValidateWithMask, &T::SetValidateWithMask);
    // The tables that LookupFields lines name are library tables.
    daSetLookupTableFactory([](TComponent* owner, const QString&, const QString&) { return new TdaTable(owner); });
    return true;
}();

// Splits on ';', trims each piece and drops blank ones; "A; ;B " gives ["A", "B"].
QStringList SplitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(u';'))
        if (!n.trimmed().isEmpty()) out << n.trimmed();
    return out;
}

// The first words of a list of fields are the wanted names, ignoring case.
bool BeginsWith(const QStringList& fields, const QStringList& wanted) {
    // A list shorter than the wanted names cannot begin with them. An empty wanted list matches
    // any list.
    if (fields.size() < wanted.size()) return false;
    for (int i = 0; i < wanted.size(); ++i)
        if (fields[i].compare(wanted[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

// Pairs BeginBusy with EndBusy even when the search returns early or throws, so Busy() counts only
// searches still running.
struct TBusy {
    TdaTable& Table;
    explicit TBusy(TdaTable& t) : Table(t) { Table.BeginBusy(); }
    ~TBusy() { Table.EndBusy(); }
};

}  // namespace

TdaTable::TdaTable(TComponent* owner)
    : TdaEngineDataSet(owner), FDaFilter(std::make_unique<TStringList>()), FQuery(std::make_unique<TStringList>()) {}

// Close may throw, and a destructor must not, so its exceptions are swallowed. FDestroying is set
// before the close runs.
TdaTable::~TdaTable() {
    FDestroying = true;
    try {
        Close();
    } catch (...) {
    }
}

void TdaTable::SetTableName(const QString& name) {
    TTable::SetTableName(name);
    // Only a non-empty name clears Query; setting an empty name leaves the query text as it is.
    if (!name.isEmpty()) FQuery->Clear();
}

void TdaTable::SetQuery(const TStringList* lines) {
    // The cursor is closed first, so the new text takes effect at the next open. Only non-empty
    // lines clear the table settings.
    if (Active()) Close();
    if (lines && lines->Count() > 0) ClearTableSettings();
    if (lines) FQuery->Assign(lines);
    else FQuery->Clear();
}

void TdaTable::ClearTableSettings() { ResetTableSettings(); }

void TdaTable::SetdaFilter(const TStringList* lines) {
    if (lines) FDaFilter->Assign(lines);
    else FDaFilter->Clear();
    // While closed or opening, nothing is installed here; PrepareCursor installs the filter on the
    // next open. When installing fails, the user is warned but the lines are kept.
    if (!Active() || State() == TDataSetState::dsOpening) return;
    if (!daSetFilterExpression(daJoinFilterLines(FDaFilter.get()), this, FExpressionHandle, false))
        daShowMessage(QString::fromLatin1(SdaFailToSetFilter), daMsgWarning);
}

bool TdaTable::IsSequenced() const {
    // A table with any daFilter text counts as not sequenced, even when the base says it is.
    return TdaEngineDataSet::IsSequenced() && daJoinFilterLines(FDaFilter.get()).isEmpty();
}

void TdaTable::OpenCursor() {
    if (FQuery->Count() > 0) {
        // The first word decides, ignoring case: "Query ..." is QBE, and any other text is SQL.
        // With Query empty, FQueryKind keeps its last value.
        const QString first = FQuery->Strings(0).trimmed().section(u' ', 0, 0).toLower();
        FQueryKind = first == u"query" ? QStringLiteral("QBE") : QStringLiteral("SQL");
    }
    TdaEngineDataSet::OpenCursor();
    // The Paradox flag and the picture cache belong to this opening, so a reopened table reads its
    // pictures again.
    FIsParadox = IsParadoxTable();
    FPictures.clear();
    FPicturesRead = false;
}

std::unique_ptr<TEngCursor> TdaTable::CreateHandle() {
    if (FQuery->Count() == 0) return TdaEngineDataSet::CreateHandle();
    ClearTableSettings();
    TdaHourGlass wait;
    // QBE runs through the engine instance, and SQL opens on the database handle with no
    // parameters.
    if (FQueryKind == u"QBE") return TDbEngine::Instance().ExecuteQBE(*DBHandle(), FQuery->Text(), false, false);
    return DBHandle()->OpenQuery(FQuery->Text(), {});
}

void TdaTable::CloseCursor() {
    // The expression handle belongs to the closed cursor. Resetting it makes the next open compile
    // the filter again.
    FExpressionHandle = 0;
    TdaEngineDataSet::CloseCursor();
    if (FQuery->Count() > 0) ClearTableSettings();
}

void TdaTable::PrepareCursor() {
    TTable::PrepareCursor();
    const QString joined = daJoinFilterLines(FDaFilter.get());
    // With no filter text and no OnFilter event there is nothing to install.
    if (joined.isEmpty() && !OnFilter()) return;
    daSetFilterExpression(joined, this, FExpressionHandle, true);
    if (OnFilter()) InstallCallback();
}

bool TdaTable::CurrentMatches(const QStringList& values) const {
    // An empty table matches nothing. Each value is compared with the index field at the same
    // position, ignoring case. An empty value list matches any current record.
    if (IsEmpty()) return false;
    for (int i = 0; i < values.size(); ++i)
        if (IndexFields(i)->AsString().toLower() != values[i].toLower()) return false;
    return true;
}

bool TdaTable::FindKeyValues(const QStringList& values) {
    if (!Active() || IndexFieldCount() == 0) return false;
    if (values.size() > IndexFieldCount()) {
        daShowMessage(QStringLiteral("Table ") + Name() + QStringLiteral(": FindKey has too many lookup values for index ") +
                          IndexName(),
                      daMsgWarning);
        return false;
    }
    TBusy busy(*this);
    try {
        // On SQL with SyncSQLByRange the table is narrowed to the exact key instead of being
        // searched. Success means the record current after SetRange matches. An empty first value
        // drops the range and reports no match.
        if (IsSQLBased() && FSyncSQLByRange) {
            if (CurrentMatches(values)) return true;
            if (values.isEmpty() || values[0].isEmpty()) {
                CancelRange();
                return false;
            }
            const QVariantList key(values.begin(), values.end());
            SetRange(key, key);
            return CurrentMatches(values);
        }
        // NarrowSearch ranges are cancelled first, so FindKey searches the whole table.
        if (FNarrowSearch) CancelRange();
        if (CurrentMatches(values)) return true;
        return FindKey(QVariantList(values.begin(), values.end()));
    } catch (const EConvertError&) {
        return false;  // a value the index field cannot hold is in no record
    }
}

QString TdaTable::IndexForFields(const QString& names) {
    const QStringList wanted = SplitNames(names);
    if (wanted.isEmpty()) return QStringLiteral("?");
    // Index definitions are loaded only when there are none yet and the table has a name.
    if (IndexDefs().empty() && !TableName().isEmpty()) UpdateIndexDefs();
    // Case-insensitive first, exactly as long first.
    for (const bool exact : {true, false})
        for (const bool caseInsensitive : {true, false})
            for (const TIndexDef& d : IndexDefs()) {
                const QStringList fields = SplitNames(d.Fields);
                if (((d.Options & ixCaseInsensitive) != 0) != caseInsensitive) continue;
                // In the exact pass the field count must equal the names' count. In the other pass
                // the index must have strictly more fields. For example, with wanted "Name" and
                // indexes "Name;City" (case-insensitive) and "Name" (case-sensitive), the exact
                // case-sensitive pass returns "Name" before the longer index is ever tried.
                if (exact ? fields.size() != wanted.size() : fields.size() <= wanted.size()) continue;
                if (BeginsWith(fields, wanted)) return d.Name;
            }
    return QStringLiteral("?");
}

void TdaTable::SetLookupIndex(const QString& names) {
    TBusy busy(*this);
    QStringList current;
    for (int i = 0; i < IndexFieldCount(); ++i) current << IndexFields(i)->FieldName();
    // A search is needed when the order comes from IndexFieldNames, when the current index fields
    // do not begin with the names, or when there are none. The index is then set only if one was
    // found and it differs, or if IndexFieldNames must give way to it.
    if (!IndexFieldNames().isEmpty() || !BeginsWith(current, SplitNames(names)) || current.isEmpty()) {
        const QString name = IndexForFields(names);
        if (name != u"?" && (name != IndexName() || !IndexFieldNames().isEmpty())) SetIndexName(name);
    }
}

bool TdaTable::LocateValue(const QString& value, const QString& fieldName, bool caseSensitive, bool partial) {
    TBusy busy(*this);
    return daLocateRecord(true, this, fieldName, value, partial ? daMatchStart : daMatchExact, caseSensitive);
}

void TdaTable::ResetRange() {
    // The bookmark is taken before the reopen and restored only if it is still valid afterwards;
    // otherwise the table stays on whatever record the reopen gives.
    if (daGlobalIntl()->ReopenOnRangeReset() && IsSQLBased()) {
        const TBookmark current = GetBookmark();
        Close();
        Open();
        if (BookmarkValid(current)) GotoBookmark(current);
        return;
    }
    CancelRange();
}

bool TdaTable::IsDBaseTable() const {
    // An explicit dBase type, or the default type with a ".DBF" name in any case.
    return TableType() == TTableType::ttDBase ||
           (TableType() == TTableType::ttDefault && TableName().endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive));
}

bool TdaTable::IsParadoxTable() const {
    const QString lower = TableName().toLower();
    return TableType() == TTableType::ttParadox ||
           (TableType() == TTableType::ttDefault && lower.contains(QLatin1String(".db")) && lower.endsWith(u'b'));
}

QString TdaTable::TablePicture(const QString& fieldName) {
    // Non-Paradox and unnamed tables have no pictures.
    if (!FIsParadox || TableName().isEmpty()) return QString();
    // Read once per opening: every post asks for every field.
    if (!FPicturesRead) {
        try {
            FPictures = DBHandle()->ValidityPictures(TableName());
        } catch (const Exception&) {
            return QString();
        }
        FPicturesRead = true;
    }
    // The first field whose name matches, ignoring case, gives the picture.
    for (const auto& [field, picture] : FPictures)
        if (field.compare(fieldName, Qt::CaseInsensitive) == 0) return picture;
    return QString();
}
