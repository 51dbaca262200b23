#pragma once
// The engine-backed datasets: a dataset over a cursor of the database engine (TDBDataSet), the
// table (TTable) with its indexes, key search, ranges and master fields, the read-only SQL query
// (TQuery), the stored procedure (TStoredProc), and the session with the alias list and the
// passwords. The cursor keeps the ordered, filtered view; the dataset's record window, states
// and events are TDataSet's as for every other dataset.

#include "clientdataset.h"
#include "datasource.h"
#include "platform/dbengine/dbengine.h"

#include <memory>

enum class TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// A parameter of a query or a stored procedure: dates and times are held as day counts and
// reach the engine as its date texts.
struct TParam {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    QVariant Value;
};

class TParams {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TParam& Items(int i) { return FItems.at(static_cast<size_t>(i)); }
    TParam* FindParam(const QString& name);
    // Raises EDatabaseError "Parameter 'X' not found".
    TParam* ParamByName(const QString& name);
    void SetValue(const QString& name, const QVariant& value, TFieldType type = TFieldType::ftUnknown);
    // Keeps the values of parameters that stay.
    void SetNames(const QStringList& names);
    // ":name" -> the value as the engine binds it.
    std::map<QString, QVariant> EngineValues() const;

private:
    std::vector<TParam> FItems;
};

class TDBDataSet : public TDataSet {
    RTL_CLASS(TDBDataSet, TDataSet)
public:
    explicit TDBDataSet(TComponent* owner = nullptr);
    ~TDBDataSet() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name);
    // The engine database, opened on first use (raises the engine's error).
    TEngDatabase* DBHandle();
    bool IsSQLBased();
    // The open cursor; nullptr while closed.
    TEngCursor* Handle() const { return FHandle.get(); }
    // Reads the cursor's records again and stays on the current one, as after its filters changed.
    void ResyncCursor();

protected:
    // The cursor the dataset opens on.
    virtual std::unique_ptr<TEngCursor> CreateHandle() = 0;
    // Runs with the cursor made and the fields bound, before its records are read.
    virtual void PrepareCursor() {}
    virtual void OpenCursor();
    virtual void CloseCursor();
    // After the engine has read (and filtered) the cursor's records.
    virtual void DoAfterFetch() {}

    void InternalOpen() override;
    void InternalClose() override;
    int ViewCount() const override { return FHandle ? FHandle->Count() : 0; }
    qint64 ViewRowId(int pos) const override { return FHandle->IdAt(pos); }
    int ViewPosOf(qint64 id) const override { return FHandle ? FHandle->PosOf(id) : -1; }
    const QVariant* RowData(qint64 id) const override { return FHandle ? FHandle->Row(id) : nullptr; }
    bool SyncView() override { return false; }
    void RebuildView() override;
    qint64 InternalPost(qint64 id, std::vector<QVariant>& values) override;
    void InternalDelete(qint64 id) override;

    std::shared_ptr<TEngDatabase> FDatabase;

private:
    void SyncLocalFilter();

    QString FDatabaseName;
    std::unique_ptr<TEngCursor> FHandle;
    int FLocalFilter = 0;  // the cursor filter that runs Filter and OnFilterRecord
};

class TTable : public TDBDataSet {
    RTL_CLASS(TTable, TDBDataSet)
public:
    explicit TTable(TComponent* owner = nullptr);
    ~TTable() override;

    QString TableName() const { return FTableName; }
    virtual void SetTableName(const QString& name);
    TTableType TableType() const { return FTableType; }
    void SetTableType(TTableType type);

    // --- indexes: an empty IndexName orders by the primary key
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString& name);
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    // The table's indexes as the engine describes them (read again by UpdateIndexDefs).
    const std::vector<TIndexDef>& IndexDefs() const { return FIndexDefs; }
    void UpdateIndexDefs();
    int IndexFieldCount() const { return static_cast<int>(FIndexFields.size()); }
    TField* IndexFields(int i) const;
    bool IndexDescending() const { return FDescending; }
    bool IndexCaseInsensitive() const { return FCaseInsensitive; }

    // --- master fields: the detail table's range follows the master's current record
    TDataSource* MasterSource() const;
    void SetMasterSource(TDataSource* source);
    QString MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& names);

    // --- key search on the current index
    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);
    void SetKeyFieldCount(int count) { FKeyFieldCount = count; }

    // --- ranges on the current index: records between the two keys
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();
    bool HasRange() const;

    // Creates the table in its database from FieldDefs (replacing one of that name).
    void CreateTable();

protected:
    std::unique_ptr<TEngCursor> CreateHandle() override;
    void OpenCursor() override;
    void CloseCursor() override;
    void Notification(TComponent* component, TOperation operation) override;
    // Forgets the table name, the index fields and the master, open or not: a query text
    // stands in for the table.
    void ResetTableSettings();

private:
    class TMasterLink;
    void ApplyIndex();
    void ChangeIndex();
    void SwitchIndex(const QString& name, const QString& fields);
    void ApplyMasterRange();
    bool SeekKey(bool exact);
    QVariantList KeyValues(int count);
    QVariantList Coerced(const QVariantList& values) const;
    std::optional<TEngDriver> DriverType() const;
    void RequireIndex() const;

    QString FTableName;
    TTableType FTableType = TTableType::ttDefault;
    QString FIndexName;
    QString FIndexFieldNames;
    std::vector<TIndexDef> FIndexDefs;
    std::vector<TField*> FIndexFields;
    bool FDescending = false;
    bool FCaseInsensitive = false;
    QString FMasterFields;
    std::unique_ptr<TMasterLink> FMasterLink;
};

class TQuery : public TDBDataSet {
    RTL_CLASS(TQuery, TDBDataSet)
public:
    explicit TQuery(TComponent* owner = nullptr);
    ~TQuery() override;

    // Writing closes the query and copies the lines; ":name" parameters follow the text.
    TStringList* SQL() const { return FSQL.get(); }
    void SetSQL(const TStringList* lines);
    TParams& Params() { return FParams; }
    TParam* ParamByName(const QString& name) { return FParams.ParamByName(name); }
    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool live) { FRequestLive = live; }
    // Runs a statement that returns no records.
    void ExecSQL();
    // Whether ";"-separated field names map to an index of the answer.
    bool MapsToIndex(const QString& fields, bool caseInsensitive) const;

protected:
    std::unique_ptr<TEngCursor> CreateHandle() override;

private:
    void SQLChanged();
    std::unique_ptr<TStringList> FSQL;
    TParams FParams;
    bool FRequestLive = false;
};

class TStoredProc : public TDBDataSet {
    RTL_CLASS(TStoredProc, TDBDataSet)
public:
    explicit TStoredProc(TComponent* owner = nullptr);
    QString StoredProcName() const { return FName; }
    void SetStoredProcName(const QString& name);
    TParams& Params() { return FParams; }
    TParam* ParamByName(const QString& name) { return FParams.ParamByName(name); }
    void ExecProc();

protected:
    std::unique_ptr<TEngCursor> CreateHandle() override;

private:
    TEngStoredProc Procedure() const;
    QString FName;
    TParams FParams;
};

using TPasswordEvent = std::function<void(TObject* Sender, bool& Continue)>;

// The session: the engine's aliases and the passwords the user has given.
class TSession : public TComponent {
    RTL_CLASS(TSession, TComponent)
public:
    explicit TSession(TComponent* owner = nullptr) : TComponent(owner) {}
    void GetAliasNames(TStringList* list) const;
    bool IsAlias(const QString& name) const;
    void GetTableNames(const QString& databaseName, TStringList* list) const;
    void AddPassword(const QString& password);
    void RemoveAllPasswords();
    // Asks OnPassword for a password; false when the user gave up (or nobody asks).
    bool GetPassword();
    TPasswordEvent OnPassword;
};

TSession* Session();
