#pragma once
// The library's engine table: the platform table with the per-field settings, lookup fields,
// filter expressions compiled for the engine (daFilter), a record filter driven by an event,
// and a QBE or SQL text that can stand in for the table (Query). The lookup combo, the record
// locate and the engine-table helpers call the searches and index choices below.

#include "dataaware/daengine.h"

class TdaTable;
using TdaTableFilterEvent = std::function<void(TdaTable* table, bool& Accept)>;

inline constexpr const char* SdaFailToSetFilter = "Fail to set filter";

class TdaTable : public TdaEngineDataSet<TTable, TdaTable> {
    RTL_CLASS(TdaTable, TTable)
public:
    explicit TdaTable(TComponent* owner = nullptr);
    ~TdaTable() override;

    // A table name empties Query.
    void SetTableName(const QString& name) override;
    // Filter expressions, one per line, joined with AND; installed at once while open.
    TStringList* daFilter() const { return FDaFilter.get(); }
    void SetdaFilter(const TStringList* lines);
    // A QBE text (first word "query") or an SQL text that replaces the table.
    TStringList* Query() const { return FQuery.get(); }
    void SetQuery(const TStringList* lines);
    // "QBE" or "SQL", decided when the cursor opens.
    QString QueryKind() const { return FQueryKind; }
    bool SyncSQLByRange() const { return FSyncSQLByRange; }
    void SetSyncSQLByRange(bool v) { FSyncSQLByRange = v; }
    bool NarrowSearch() const { return FNarrowSearch; }
    void SetNarrowSearch(bool v) { FNarrowSearch = v; }
    int NarrowSearchUpperChar() const { return FNarrowSearchUpperChar; }
    void SetNarrowSearchUpperChar(int v) { FNarrowSearchUpperChar = static_cast<quint16>(v); }

    bool IsSequenced() const override;

    // --- for lookups and the record locate
    // Values as texts on the current index; false with no index fields, or (after a warning)
    // with more values than the index has fields.
    bool FindKeyValues(const QStringList& values);
    // The index whose fields begin with these ";"-separated names, as its name; "?" for none.
    QString IndexForFields(const QString& names);
    // Puts the table on an index beginning with the names, unless its own already does.
    void SetLookupIndex(const QString& names);
    // The record locate on one field, from the first record.
    bool LocateValue(const QString& value, const QString& fieldName, bool caseSensitive, bool partial);
    // Drops the range: by reopening the table on an SQL database when daGlobalIntl says so.
    void ResetRange();
    // Typed searches narrow the table by ranges (NarrowSearch, or SyncSQLByRange on SQL).
    bool SearchesByRange() { return FNarrowSearch || (FSyncSQLByRange && IsSQLBased()); }
    bool IsDBaseTable() const;
    bool IsParadoxTable() const;
    // The table's own validity-check picture of a field (Paradox tables); empty when none.
    QString TablePicture(const QString& fieldName);
    // Marks the table busy while a search or an index switch runs on it (nests).
    int Busy() const { return FBusy; }
    void BeginBusy() { ++FBusy; }
    void EndBusy() { --FBusy; }

protected:
    std::unique_ptr<TEngCursor> CreateHandle() override;
    void OpenCursor() override;
    void CloseCursor() override;
    void PrepareCursor() override;

private:
    bool CurrentMatches(const QStringList& values) const;
    void ClearTableSettings();

    std::unique_ptr<TStringList> FDaFilter, FQuery;
    QString FQueryKind;
    bool FSyncSQLByRange = true;
    bool FNarrowSearch = false;
    quint16 FNarrowSearchUpperChar = 255;
    bool FIsParadox = false;
    int FExpressionHandle = 0;
    int FBusy = 0;
    std::vector<std::pair<QString, QString>> FPictures;
    bool FPicturesRead = false;
};
