#pragma once
// The database engine behind the engine-table datasets, over SQLite. Aliases come from a
// configuration file, each naming one database file; tables open as cursors with their field
// and index descriptions, ordered by an index, narrowed by a range and by filters (a compiled
// filter blob the engine evaluates record by record, or a record callback), searched by key and
// written through parameterised statements. SQL text opens read-only query cursors. QBE,
// stored procedures, passwords and the xBase modules are stand-ins behind the same interface.
//
// Record values are held as the datasets hold them: strings QString, whole numbers int,
// Boolean bool, float, currency and BCD double, dates and times a double day count since
// 1899-12-30, memos QString, blobs QByteArray, a null an invalid QVariant. In the file, dates
// and times are ISO texts and Booleans 0 or 1, so that plain SQL reads them too.

#include "platform/rtl/exceptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

enum class TEngFieldType {
    Unknown, String, SmallInt, Word, Integer, AutoInc, Boolean, Float, Currency, BCD,
    Date, Time, DateTime, Memo, Blob,
};

struct TEngFieldDesc {
    QString Name;
    TEngFieldType Type = TEngFieldType::Unknown;
    int Size = 0;  // characters of a string, decimals of a BCD
    bool Required = false;
};

struct TEngIndexDesc {
    QString Name;
    QStringList Fields;
    bool Primary = false;
    bool Unique = false;
    bool Descending = false;
    bool CaseInsensitive = false;
};

// The driver a table belongs to: its table type, or for the default type its name's extension.
enum class TEngDriver { Paradox, DBase, FoxPro, Ascii, SQL };

enum TEngErrorCode : int {
    engErrGeneral = 1,
    engErrNoSuchAlias,
    engErrNoSuchTable,
    engErrInvalidPassword,
    engErrNotSupported,
    engErrKeyViolation,
    engErrSQL,
    engErrInvalidFilter,
};

class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(int code, const QString& message) : EDatabaseError(message), FErrorCode(code) {}
    const char* ClassName() const override { return "EDBEngineError"; }
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

class TEngDatabase;
class TEngFilter;

// A record callback: the cursor's Row(id) serves the record while it runs. True keeps it.
using TEngRecordCallback = std::function<bool(qint64 rowId)>;

// An ordered, filtered view of a table or of a query's answer.
class TEngCursor {
public:
    ~TEngCursor();
    TEngCursor(const TEngCursor&) = delete;
    TEngCursor& operator=(const TEngCursor&) = delete;

    const std::vector<TEngFieldDesc>& Fields() const { return FFields; }
    int FieldIndex(const QString& name) const;  // ignoring case; -1 when absent
    bool ReadOnly() const { return FReadOnly; }
    TEngDriver Driver() const { return FDriver; }
    QString TableName() const { return FTable; }
    bool IsQuery() const { return FTable.isEmpty(); }
    std::shared_ptr<TEngDatabase> Database() const { return FDatabase; }
    // The cursor's work area for an xBase module.
    int WorkArea() const { return FWorkArea; }

    // --- order and range (tables)
    std::vector<TEngIndexDesc> Indexes() const;
    // Visits the records in the order of these fields; none: the order they were added in.
    void SetOrder(const QStringList& fields, bool caseInsensitive, bool descending);
    QStringList OrderFields() const { return FOrderFields; }
    // Records whose leading order fields lie between the two keys (each may be shorter than the
    // order, or empty for an open end), in index order. Takes effect at the next Refresh.
    void SetRange(const QVariantList& low, const QVariantList& high);
    void CancelRange();
    bool HasRange() const { return FHasRange; }

    // --- filters: evaluated in priority order (lower first), only while active
    // Refuses a malformed blob, or one naming a field the cursor lacks, with EDBEngineError.
    int AddFilter(const QByteArray& blob, int priority);
    // Refuses a callback on a live query with a where clause.
    int AddFilter(const TEngRecordCallback& callback, int priority);
    void ActivateFilter(int handle, bool active);
    void DeactivateFilters();
    void DropFilter(int handle);
    int FilterCount() const { return static_cast<int>(FFilters.size()); }

    // --- the view
    // Reads the ordered record list again and runs the filters on every record.
    void Refresh();
    int Count() const { return static_cast<int>(FView.size()); }
    qint64 IdAt(int pos) const { return FView[static_cast<size_t>(pos)]; }
    int PosOf(qint64 id) const;
    // The record's values in field order; nullptr when it is gone.
    const QVariant* Row(qint64 id) const;
    // Compares two records' (or a record's and a key's) leading order fields as the order does.
    int CompareKeys(const QVariant* a, const QVariant* b, int count) const;
    // The view position of the first record whose leading order fields equal the key (exact),
    // or of the first at or after it (nearest); -1 when there is none.
    int FindKey(const QVariantList& key, bool nearest) const;

    // --- writes (tables)
    qint64 Insert(const std::vector<QVariant>& values);
    void Update(qint64 id, const std::vector<QVariant>& values);
    void Delete(qint64 id);

    // The records the last Refresh read from the file (for the benchmark and the tests).
    qint64 RecordsRead() const { return FRecordsRead; }

private:
    friend class TEngDatabase;
    TEngCursor(std::shared_ptr<TEngDatabase> database, const QString& table, TEngDriver driver, bool readOnly);
    struct TFilterEntry {
        int Handle = 0;
        int Priority = 0;
        bool Active = false;
        std::shared_ptr<TEngFilter> Expression;
        TEngRecordCallback Callback;
    };
    bool PassesFilters(qint64 id, const std::vector<QVariant>& values);
    void CheckWritable() const;
    QString OrderClause() const;
    QString RangeClause(QVariantList& params) const;
    QVariant ToStorage(int field, const QVariant& value) const;
    void CacheRow(qint64 id, std::vector<QVariant> values) const;

    std::shared_ptr<TEngDatabase> FDatabase;
    QString FTable;
    TEngDriver FDriver;
    bool FReadOnly;
    bool FLiveWhere = false;  // a live query whose text has a where clause
    int FWorkArea = 0;
    std::vector<TEngFieldDesc> FFields;
    QStringList FOrderFields;
    std::vector<int> FOrderIndex;
    bool FOrderNoCase = false;
    bool FOrderDescending = false;
    bool FHasRange = false;
    QVariantList FRangeLow, FRangeHigh;
    std::vector<TFilterEntry> FFilters;
    int FNextHandle = 1;
    std::vector<qint64> FView;
    mutable QHash<qint64, int> FPosOf;
    mutable bool FPosValid = false;
    // Rows read by id, and every row of a query's answer (ids 1..n).
    mutable std::unordered_map<qint64, std::vector<QVariant>> FCache;
    std::vector<std::vector<QVariant>> FAnswer;
    sqlite3_stmt* FRowStmt = nullptr;
    qint64 FRecordsRead = 0;
};

// One database file opened under an alias (or by its path).
class TEngDatabase : public std::enable_shared_from_this<TEngDatabase> {
public:
    ~TEngDatabase();
    QString Name() const { return FName; }
    QString Path() const { return FPath; }
    bool IsSQLBased() const { return FSQLBased; }
    sqlite3* Handle() const { return FDb; }

    QStringList TableNames() const;
    bool TableExists(const QString& table) const;
    // The table a name opens: an engine database cuts the extension that names the driver.
    QString StoredName(const QString& table) const;
    // ttDefault-style driver choice: the table type when given, else the name's extension.
    TEngDriver DriverOf(const QString& table, std::optional<TEngDriver> tableType) const;
    std::vector<TEngFieldDesc> TableFields(const QString& table) const;
    std::vector<TEngIndexDesc> TableIndexes(const QString& table) const;
    // The validity-check pictures of a Paradox table: (field, picture) pairs.
    std::vector<std::pair<QString, QString>> ValidityPictures(const QString& table) const;
    void SetValidityPicture(const QString& table, const QString& field, const QString& picture);

    std::unique_ptr<TEngCursor> OpenTable(const QString& table, std::optional<TEngDriver> tableType, bool readOnly);
    // A read-only cursor on the answer of a SELECT; ":name" parameters are bound by name.
    std::unique_ptr<TEngCursor> OpenQuery(const QString& sql, const std::map<QString, QVariant>& params,
                                          bool live = false);
    // Runs a statement that returns no rows; the number of rows it changed.
    int Execute(const QString& sql, const std::map<QString, QVariant>& params = {});
    void CreateTable(const QString& table, const std::vector<TEngFieldDesc>& fields,
                     const std::vector<TEngIndexDesc>& indexes = {});
    // Copies a cursor's visible records into a new table of this database (replacing one).
    void CopyToTable(TEngCursor& source, const QString& table);

    // "identifier" with any double quote doubled.
    static QString Quote(const QString& identifier);
    static QString DeclaredType(const TEngFieldDesc& field);

private:
    friend class TDbEngine;
    friend class TEngCursor;
    TEngDatabase(const QString& name, const QString& path, bool sqlBased);
    sqlite3_stmt* Prepare(const QString& sql) const;
    void Bind(sqlite3_stmt* stmt, int index, const QVariant& value) const;
    [[noreturn]] void Fail(const QString& what) const;

    QString FName, FPath;
    bool FSQLBased = false;
    sqlite3* FDb = nullptr;
};

// An xBase module stand-in: named entries taking and giving integers and texts.
struct TEngModule {
    std::map<QString, std::function<int(int)>> IntEntries;
    std::map<QString, std::function<int(const QString&)>> TextEntries;
};

// A stored procedure stand-in: a SELECT or other statement with ":name" parameters.
struct TEngStoredProc {
    QString Sql;
    QStringList Params;
};

using TEngQBEHandler = std::function<std::unique_ptr<TEngCursor>(
    TEngDatabase& database, const QString& text, bool auxiliaryTables, bool blanksAsZero)>;

class TDbEngine {
public:
    static TDbEngine& Instance();

    // --- configuration: "[Name]" sections with path=, sqlbased= and password= lines; a relative
    // path is taken from the file's folder. Replaces the aliases held.
    void LoadConfigFile(const QString& fileName);
    void AddAlias(const QString& name, const QString& path, bool sqlBased, const QString& password = {});
    void ClearAliases();
    QStringList AliasNames() const;
    bool IsAlias(const QString& name) const;
    // A value of a configuration node: "\Databases\<alias>\db info" holds "path", "sqlbased".
    std::optional<QString> ConfigValue(const QString& node, const QString& name) const;

    // An alias, or the path of a database file; raises engErrNoSuchAlias for neither, and
    // engErrInvalidPassword while the alias's password is not among the session's.
    std::shared_ptr<TEngDatabase> OpenDatabase(const QString& nameOrPath);
    // A database file by its path, made when it does not exist.
    std::shared_ptr<TEngDatabase> OpenDatabaseFile(const QString& path);
    void CloseDatabases();

    // --- the session's passwords
    void AddPassword(const QString& password);
    void RemoveAllPasswords();

    // --- stand-ins
    void SetQBEHandler(TEngQBEHandler handler) { FQBE = std::move(handler); }
    // Runs a QBE text on a database: engErrNotSupported without a handler.
    std::unique_ptr<TEngCursor> ExecuteQBE(TEngDatabase& database, const QString& text, bool auxiliaryTables,
                                           bool blanksAsZero);
    void RegisterStoredProc(const QString& name, const TEngStoredProc& proc);
    void ClearStoredProcs() { FProcs.clear(); }
    std::optional<TEngStoredProc> StoredProc(const QString& name) const;
    // A loaded module by name; nullptr when it is not loaded. The program never loads one.
    TEngModule* Module(const QString& name);
    void LoadModule(const QString& name, TEngModule module);
    void UnloadModule(const QString& name);

private:
    TDbEngine() = default;
    struct TAlias {
        QString Path;
        bool SQLBased = false;
        QString Password;
    };
    std::map<QString, TAlias> FAliases;  // upper-cased name
    std::map<QString, QString> FAliasNames;
    std::map<QString, std::weak_ptr<TEngDatabase>> FOpen;
    QStringList FPasswords;
    TEngQBEHandler FQBE;
    std::map<QString, TEngStoredProc> FProcs;
    std::map<QString, TEngModule> FModules;
};

// The platform's date and time numbers and the engine's stored texts.
QString EngDateToText(TEngFieldType type, double value);
std::optional<double> EngTextToDate(TEngFieldType type, const QString& text);
