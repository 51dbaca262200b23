/*
 * Implements a table and query engine on top of SQLite. TEngDatabase owns one connection and maps
 * engine field types to declared column types and back. TEngCursor presents a table, or a query
 * answer read in full, as an ordered, ranged and filtered list of row ids. TDbEngine is a
 * process-wide registry of aliases, passwords, open databases, stored procedures and modules. On a
 * cursor, SetOrder, SetRange and the filter calls only record settings: Refresh turns them into
 * the view of row ids, and FindKey searches that view assuming it is sorted by the current order.
 * Date values are stored as zero-padded text, so SQL comparisons and ORDER BY follow time order.
 */
#include "dbengine.h"
#include "engfilter.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/platformtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace {

// When the row cache reaches this size it is emptied in one go rather than trimmed (both CacheRow
// and Row do this). Any pointer Row handed out earlier then becomes invalid.
constexpr size_t kRowCacheLimit = 20000;

// Only String and Memo fields get the case-insensitive collation in ORDER BY, range clauses and
// CompareKeys. Other types compare as stored.
bool IsTextType(TEngFieldType t) { return t == TEngFieldType::String || t == TEngFieldType::Memo; }
// These three types are stored as text through EngDateToText and read back through EngTextToDate.
bool IsDateType(TEngFieldType t) {
    return t == TEngFieldType::Date || t == TEngFieldType::Time || t == TEngFieldType::DateTime;
}

// A case-insensitive order that the view's own comparisons share.
int NoCaseCollation(void*, int na, const void* a, int nb, const void* b) {
    // SQLite hands over raw UTF-8 bytes of the given lengths, not terminated strings. Decoding
    // with QString lets this collation and CompareValues order text the same way, which FindKey's
    // binary search over an SQL-sorted view depends on.
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), na);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), nb);
    const int c = sa.compare(sb, Qt::CaseInsensitive);
    // Normalises Qt's signed difference to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The field a declared column type stands for.
TEngFieldDesc FieldFromDecl(const QString& name, const QString& declared, bool required) {
    // Group 1 is an upper-case base name of letters and spaces; groups 2 and 3 are the optional
    // numbers in "(n)" or "(n, m)". For example, "numeric(10, 2)" upper-cases to base "NUMERIC",
    // first 10, second 2. "DOUBLE PRECISION" keeps its inner space.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Z ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const QRegularExpressionMatch m = re.match(declared.toUpper());
    // Without a match the whole upper-cased declaration is the base. That happens with digits or
    // underscores (e.g. "INT8") or an empty declaration. Such a base matches no list below and
    // falls back to the default.
    const QString base = m.hasMatch() ? m.captured(1) : declared.toUpper();
    // An absent capture is an empty string, and its toInt() is 0. So a missing size reads as 0.
    const int first = m.captured(2).toInt();
    const int second = m.captured(3).toInt();
    // Default for any unrecognised declaration: a String 255 wide.
    TEngFieldDesc f{name, TEngFieldType::String, 255, required};
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (base == QLatin1String(n)) return true;
        return false;
    };
    // "VARCHAR(40)" gives size 40; "CHAR" or "CHAR(0)" gives 255.
    if (is({"CHAR", "VARCHAR", "STRING", "CHARACTER", "NCHAR", "NVARCHAR"})) f.Size = first > 0 ? first : 255;
    else if (is({"TEXT"})) f.Size = 255;
    else if (is({"SMALLINT", "SHORT"})) f = {name, TEngFieldType::SmallInt, 0, required};
    else if (is({"WORD"})) f = {name, TEngFieldType::Word, 0, required};
    else if (is({"INTEGER", "INT", "LONG", "BIGINT"})) f = {name, TEngFieldType::Integer, 0, required};
    else if (is({"AUTOINC"})) f = {name, TEngFieldType::AutoInc, 0, required};
    else if (is({"BOOLEAN", "BOOL", "LOGICAL"})) f = {name, TEngFieldType::Boolean, 0, required};
    else if (is({"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "NUMBER"})) f = {name, TEngFieldType::Float, 0, required};
    else if (is({"MONEY", "CURRENCY"})) f = {name, TEngFieldType::Currency, 0, required};
    else if (is({"NUMERIC", "DECIMAL", "BCD"})) f = {name, TEngFieldType::BCD, second, required};
    else if (is({"DATE"})) f = {name, TEngFieldType::Date, 0, required};
    else if (is({"TIME"})) f = {name, TEngFieldType::Time, 0, required};
    else if (is({"DATETIME", "TIMESTAMP"})) f = {name, TEngFieldType::DateTime, 0, required};
    else if (is({"MEMO", "CLOB"})) f = {name, TEngFieldType::Memo, 0, required};
    else if (is({"BLOB", "GRAPHIC", "BINARY"})) f = {name, TEngFieldType::Blob, 0, required};
    return f;
}

// The field of a query's column that names no table column: from the value it holds.
TEngFieldDesc FieldFromValue(const QString& name, int sqliteType) {
    // Used for query columns with no declared type, keyed on the storage class of the first row's
    // value. Text and NULL both give a String 255, so a column whose first value is NULL is typed
    // String for every row.
    switch (sqliteType) {
    case SQLITE_INTEGER: return {name, TEngFieldType::Integer, 0, false};
    case SQLITE_FLOAT: return {name, TEngFieldType::Float, 0, false};
    case SQLITE_BLOB: return {name, TEngFieldType::Blob, 0, false};
    default: return {name, TEngFieldType::String, 255, false};
    }
}

QVariant ReadColumn(sqlite3_stmt* stmt, int col, TEngFieldType type) {
    const int st = sqlite3_column_type(stmt, col);
    // NULL becomes an invalid QVariant whatever the field type, which is how the rest of the
    // engine marks a null value.
    if (st == SQLITE_NULL) return QVariant();
    // The text is read with its byte length, because SQLite text is not guaranteed to hold only
    // one terminator at the end.
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                 sqlite3_column_bytes(stmt, col));
    };
    switch (type) {
    case TEngFieldType::String:
    case TEngFieldType::Memo:
    case TEngFieldType::Unknown:
        return text();
    case TEngFieldType::SmallInt:
    case TEngFieldType::Word:
    case TEngFieldType::Integer:
    case TEngFieldType::AutoInc:
        // The 64-bit integer is narrowed to int for all four integer types.
        return static_cast<int>(sqlite3_column_int64(stmt, col));
    case TEngFieldType::Boolean:
        if (st == SQLITE_TEXT) {
            const QString t = text();
            // Text booleans are true only when their first character is T, t, Y, y or 1. So "yes"
            // and "1" are true, while "no", "0" and "" are false.
            return !t.isEmpty() && QStringLiteral("TtYy1").contains(t[0]);
        }
        return sqlite3_column_int64(stmt, col) != 0;
    case TEngFieldType::Float:
    case TEngFieldType::Currency:
    case TEngFieldType::BCD:
        return sqlite3_column_double(stmt, col);
    case TEngFieldType::Date:
    case TEngFieldType::Time:
    case TEngFieldType::DateTime: {
        // A number stored in a date column is taken as the date value itself. Text goes through
        // EngTextToDate, and text it cannot parse comes back as null.
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return sqlite3_column_double(stmt, col);
        const std::optional<double> d = EngTextToDate(type, text());
        return d ? QVariant(*d) : QVariant();
    }
    case TEngFieldType::Blob:
        // The blob is copied into the QByteArray before the statement moves on, which invalidates
        // SQLite's buffer.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col));
    }
    return QVariant();
}

// Three-way compare used by CompareKeys. A null sorts before any value, and two nulls are equal,
// matching SQLite's ascending NULL order. For example, null against 5 gives -1.
int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    // If either side is a string, both are compared as strings. A key "10" against an integer 9
    // therefore compares "10" with "9" and gives -1.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        const int c = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Only the left side's type is checked here. The right side is converted with toByteArray.
    if (a.typeId() == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Integers, booleans, doubles and date values all compare numerically as doubles.
    const double da = a.toDouble(), db = b.toDouble();
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Statements end with the cursor or the call that made them.
struct TStmt {
    // Owned statement; passing null to sqlite3_finalize is a harmless no-op, so an empty TStmt can
    // be destroyed.
    sqlite3_stmt* S = nullptr;
    ~TStmt() { sqlite3_finalize(S); }
};

}  // namespace

// ================================================================ dates

QString EngDateToText(TEngFieldType type, double value) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    // For Time the date fields stay 0, and for Date the time fields stay 0; only the part that is
    // used gets decoded.
    if (type != TEngFieldType::Time) DecodeDate(value, y, mo, d);
    if (type != TEngFieldType::Date) DecodeTime(value, h, mi, s, ms);
    // Every field is zero-padded to a fixed width, so the text sorts in time order. For example,
    // hour 9, minute 5, second 0, ms 7 gives "09:05:00.007".
    const QString date = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QChar(u'0')).arg(mo, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
    const QString time = QStringLiteral("%1:%2:%3.%4")
                             .arg(h, 2, 10, QChar(u'0'))
                             .arg(mi, 2, 10, QChar(u'0'))
                             .arg(s, 2, 10, QChar(u'0'))
                             .arg(ms, 3, 10, QChar(u'0'));
    if (type == TEngFieldType::Date) return date;
    if (type == TEngFieldType::Time) return time;
    // DateTime joins both parts with a space, which EngTextToDate accepts as the separator.
    return date + u' ' + time;
}

std::optional<double> EngTextToDate(TEngFieldType type, const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{1,4})-(\\d{1,2})-(\\d{1,2}))?[ T]?(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const bool hasDate = !m.captured(1).isEmpty();
    const bool hasTime = !m.captured(4).isEmpty();
    // Date requires a date part and Time requires a time part. DateTime accepts either or both,
    // and a missing part stays 0.
    if ((type == TEngFieldType::Date && !hasDate) || (type == TEngFieldType::Time && !hasTime)) return std::nullopt;
    double date = 0, time = 0;
    // A date in the text is ignored for a Time field, and a time is ignored for a Date field (the
    // check below). An out-of-range value such as month 13 makes the whole parse fail.
    if (hasDate && type != TEngFieldType::Time &&
        !TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date))
        return std::nullopt;
    const QString msText = m.captured(7);
    // The fraction is read as thousandths by right-padding it to three digits: ".5" becomes 500
    // ms, ".05" becomes 50, and ".123" stays 123.
    const int ms = msText.isEmpty() ? 0 : (msText + QStringLiteral("00")).left(3).toInt();
    if (hasTime && type != TEngFieldType::Date &&
        !TryEncodeTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms, time))
        return std::nullopt;
    return type == TEngFieldType::DateTime ? ComposeDateTime(date, time) : (type == TEngFieldType::Date ? date : time);
}

// ================================================================ database

TEngDatabase::TEngDatabase(const QString& name, const QString& path, bool sqlBased)
    : FName(name), FPath(path), FSQLBased(sqlBased) {
    // The database file is created if it does not exist.
    if (sqlite3_open_v2(path.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, so its message is read before
        // it is closed. A null handle means the connection object could not be allocated.
        const QString why = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory");
        sqlite3_close(FDb);
        FDb = nullptr;
        throw EDBEngineError(engErrGeneral, QStringLiteral("Cannot open database %1: %2").arg(path, why));
    }
    // Collations are not stored in the database file, so ENGNOCASE must be registered on every
    // connection before OrderClause or RangeClause SQL that names it can run.
    sqlite3_create_collation(FDb, "ENGNOCASE", SQLITE_UTF8, nullptr, NoCaseCollation);
    // A locked database is retried for up to 2000 ms before a statement reports SQLITE_BUSY.
    sqlite3_busy_timeout(FDb, 2000);
}

// sqlite3_close_v2 defers the real close until every outstanding statement has been finalized.
TEngDatabase::~TEngDatabase() { sqlite3_close_v2(FDb); }

// Always throws and reads the connection's last error, so it must be called right after the
// failing SQLite call.
void TEngDatabase::Fail(const QString& what) const {
    const int code = sqlite3_extended_errcode(FDb);
    const QString why = QString::fromUtf8(sqlite3_errmsg(FDb));
    // Unique and primary-key violations become engErrKeyViolation with a fixed message. Every
    // other error, including NOT NULL failures, becomes engErrSQL with the statement or step name.
    if ((code & 0xFF) == SQLITE_CONSTRAINT && (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY))
        throw EDBEngineError(engErrKeyViolation, QStringLiteral("Key violation."));
    throw EDBEngineError(engErrSQL, QStringLiteral("%1: %2").arg(what, why));
}

// The caller owns the returned statement and normally wraps it in a TStmt. The -1 length makes
// SQLite read up to the terminator.
sqlite3_stmt* TEngDatabase::Prepare(const QString& sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) Fail(sql);
    return stmt;
}

void TEngDatabase::Bind(sqlite3_stmt* stmt, int index, const QVariant& value) const {
    int rc = SQLITE_OK;
    // Both an invalid and a null QVariant bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: rc = sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(stmt, index, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is
            // destroyed when this case ends, before the statement runs.
            rc = sqlite3_bind_blob(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Strings and any other type are bound as their QVariant text form in UTF-8.
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) Fail(QStringLiteral("bind"));
}

// Embedded double quotes are doubled, so a"b becomes "a""b" and an identifier cannot end the
// quoting early.
QString TEngDatabase::Quote(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Chooses names that FieldFromDecl maps back to the same type, so a created table reopens with the
// same fields. Memo is written as MEMO because TEXT would read back as String.
QString TEngDatabase::DeclaredType(const TEngFieldDesc& f) {
    switch (f.Type) {
    // A String with no size is declared 255 wide, the same width FieldFromDecl assumes.
    case TEngFieldType::String: return QStringLiteral("VARCHAR(%1)").arg(f.Size > 0 ? f.Size : 255);
    case TEngFieldType::SmallInt: return QStringLiteral("SMALLINT");
    case TEngFieldType::Word: return QStringLiteral("WORD");
    case TEngFieldType::Integer: return QStringLiteral("INTEGER");
    case TEngFieldType::AutoInc: return QStringLiteral("AUTOINC");
    case TEngFieldType::Boolean: return QStringLiteral("BOOLEAN");
    case TEngFieldType::Float: return QStringLiteral("FLOAT");
    case TEngFieldType::Currency: return QStringLiteral("MONEY");
    case TEngFieldType::BCD: return QStringLiteral("NUMERIC(32,%1)").arg(f.Size);
    case TEngFieldType::Date: return QStringLiteral("DATE");
    case TEngFieldType::Time: return QStringLiteral("TIME");
    case TEngFieldType::DateTime: return QStringLiteral("DATETIME");
    case TEngFieldType::Memo: return QStringLiteral("MEMO");
    case TEngFieldType::Blob: return QStringLiteral("BLOB");
    case TEngFieldType::Unknown: break;
    }
    // Unknown is declared TEXT, which reads back as a String 255 wide.
    return QStringLiteral("TEXT");
}

QStringList TEngDatabase::TableNames() const {
    QStringList names;
    // The underscore is escaped because it is a LIKE wildcard. The engine$pictures table that
    // stores validity pictures is hidden from the list as well.
    TStmt st{Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                     "AND name <> 'engine$pictures' ORDER BY name"))};
    while (sqlite3_step(st.S) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 0)));
    return names;
}

QString TEngDatabase::StoredName(const QString& table) const {
    // SQL-based databases keep the name as given. Otherwise a trailing .db, .dbf or .txt is
    // dropped in any case, so "Orders.DBF" and "orders" name the same SQLite table.
    if (FSQLBased) return table;
    static const QRegularExpression ext(QStringLiteral("\\.(db|dbf|txt)$"), QRegularExpression::CaseInsensitiveOption);
    QString name = table;
    return name.remove(ext);
}

bool TEngDatabase::TableExists(const QString& table) const {
    // Table names match case-insensitively, as SQLite itself resolves them.
    TStmt st{Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"))};
    Bind(st.S, 1, StoredName(table));
    return sqlite3_step(st.S) == SQLITE_ROW;
}

// An SQL-based database always reports the SQL driver. Otherwise an explicit type wins, then the
// extension decides: "cust.txt" gives Ascii, and a name without .dbf or .txt gives Paradox.
TEngDriver TEngDatabase::DriverOf(const QString& table, std::optional<TEngDriver> tableType) const {
    if (FSQLBased) return TEngDriver::SQL;
    if (tableType) return *tableType;
    const QString lower = table.toLower();
    if (lower.endsWith(QLatin1String(".dbf"))) return TEngDriver::DBase;
    if (lower.endsWith(QLatin1String(".txt"))) return TEngDriver::Ascii;
    return TEngDriver::Paradox;
}

std::vector<TEngFieldDesc> TEngDatabase::TableFields(const QString& table) const {
    if (!TableExists(table))
        throw EDBEngineError(engErrNoSuchTable, QStringLiteral("Table does not exist: %1").arg(table));
    std::vector<TEngFieldDesc> fields;
    TStmt st{Prepare(QStringLiteral("PRAGMA table_info(%1)").arg(Quote(StoredName(table))))};
    while (sqlite3_step(st.S) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 1)));
        const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(st.S, 2));
        // table_info columns: 1 is the name, 2 the declared type, and 3 the NOT NULL flag, which
        // becomes Required.
        fields.push_back(FieldFromDecl(name, decl ? QString::fromUtf8(decl) : QString(), sqlite3_column_int(st.S, 3) != 0));
    }
    return fields;
}

std::vector<TEngIndexDesc> TEngDatabase::TableIndexes(const QString& table) const {
    const QString stored = StoredName(table);
    std::vector<TEngIndexDesc> out;
    std::vector<std::pair<QString, TEngIndexDesc>> raw;
    {
        // index_list columns: 1 is the SQLite index name, 2 the unique flag, and 3 the origin,
        // where "pk" marks the primary key's index.
        TStmt st{Prepare(QStringLiteral("PRAGMA index_list(%1)").arg(Quote(stored)))};
        while (sqlite3_step(st.S) == SQLITE_ROW) {
            TEngIndexDesc d;
            const QString sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 1)));
            d.Unique = sqlite3_column_int(st.S, 2) != 0;
            d.Primary = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 3))) == u"pk";
            const QString prefix = stored + u'$';
            // CreateTable names secondary indexes "<table>$<name>", so the prefix is stripped to
            // give the engine name back. The primary key is always reported as "PrimaryKey".
            d.Name = d.Primary ? QStringLiteral("PrimaryKey") : (sqlName.startsWith(prefix) ? sqlName.mid(prefix.size()) : sqlName);
            raw.emplace_back(sqlName, d);
        }
    }
    for (auto& [sqlName, d] : raw) {
        TStmt st{Prepare(QStringLiteral("PRAGMA index_xinfo(%1)").arg(Quote(sqlName)))};
        while (sqlite3_step(st.S) == SQLITE_ROW) {
            // index_xinfo also lists non-key columns (key flag 0, such as the trailing rowid) and
            // rowid or expression entries (negative column id), which are not index fields.
            if (sqlite3_column_int(st.S, 5) == 0 || sqlite3_column_int(st.S, 1) < 0) continue;
            d.Fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 2)));
            // Descending and case-insensitivity are one flag for the whole index: set if any key
            // column is DESC or uses a no-case collation.
            if (sqlite3_column_int(st.S, 3) != 0) d.Descending = true;
            const QString coll = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 4)));
            if (coll.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0 ||
                coll.compare(QLatin1String("ENGNOCASE"), Qt::CaseInsensitive) == 0)
                d.CaseInsensitive = true;
        }
        out.push_back(d);
    }
    // An INTEGER PRIMARY KEY has no index of its own: its key is still the primary one.
    if (std::none_of(out.begin(), out.end(), [](const TEngIndexDesc& d) { return d.Primary; })) {
        TEngIndexDesc pk;
        pk.Name = QStringLiteral("PrimaryKey");
        pk.Primary = pk.Unique = true;
        std::vector<std::pair<int, QString>> cols;
        TStmt st{Prepare(QStringLiteral("PRAGMA table_info(%1)").arg(Quote(stored)))};
        while (sqlite3_step(st.S) == SQLITE_ROW)
            if (const int seq = sqlite3_column_int(st.S, 5); seq > 0)
                cols.emplace_back(seq, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 1))));
        std::sort(cols.begin(), cols.end());
        for (const auto& c : cols) pk.Fields << c.second;
        // A table with no primary key columns at all gets no primary index entry.
        if (!pk.Fields.isEmpty()) out.insert(out.begin(), pk);
    } else {
        // Moves the primary index to the front and keeps the order of the others, so a primary
        // key, when present, always comes first.
        std::stable_partition(out.begin(), out.end(), [](const TEngIndexDesc& d) { return d.Primary; });
    }
    return out;
}

std::vector<std::pair<QString, QString>> TEngDatabase::ValidityPictures(const QString& table) const {
    std::vector<std::pair<QString, QString>> out;
    // Checks for the pictures table first, because preparing a query against a missing table would
    // throw through Fail.
    TStmt probe{Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='engine$pictures'"))};
    if (sqlite3_step(probe.S) != SQLITE_ROW) return out;
    // Pictures come back in the order they were stored.
    TStmt st{Prepare(QStringLiteral("SELECT field, picture FROM \"engine$pictures\" WHERE tbl=?1 COLLATE NOCASE ORDER BY rowid"))};
    Bind(st.S, 1, StoredName(table));
    while (sqlite3_step(st.S) == SQLITE_ROW)
        out.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 0))),
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.S, 1))));
    return out;
}

void TEngDatabase::SetValidityPicture(const QString& table, const QString& field, const QString& picture) {
    // The pictures table is created on first use.
    Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS \"engine$pictures\" (tbl TEXT, field TEXT, picture TEXT)"));
    // The old picture for the same table and field (compared case-insensitively) is deleted before
    // inserting, so this path keeps at most one per pair. An empty picture only deletes.
    Execute(QStringLiteral("DELETE FROM \"engine$pictures\" WHERE tbl=:t COLLATE NOCASE AND field=:f COLLATE NOCASE"),
            {{QStringLiteral(":t"), StoredName(table)}, {QStringLiteral(":f"), field}});
    if (!picture.isEmpty())
        Execute(QStringLiteral("INSERT INTO \"engine$pictures\" VALUES (:t, :f, :p)"),
                {{QStringLiteral(":t"), StoredName(table)}, {QStringLiteral(":f"), field}, {QStringLiteral(":p"), picture}});
}

int TEngDatabase::Execute(const QString& sql, const std::map<QString, QVariant>& params) {
    TStmt st{Prepare(sql)};
    for (const auto& [name, value] : params)
        if (const int i = sqlite3_bind_parameter_index(st.S, name.toUtf8().constData()); i > 0) Bind(st.S, i, value);
    int rc;
    // Any rows the statement returns are stepped through and discarded.
    while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(sql);
    // This is the count from the most recent INSERT, UPDATE or DELETE on the connection. Other
    // statements leave the earlier count in place.
    return sqlite3_changes(FDb);
}

void TEngDatabase::CreateTable(const QString& table, const std::vector<TEngFieldDesc>& fields,
                               const std::vector<TEngIndexDesc>& indexes) {
    const QString stored = StoredName(table);
    QStringList cols;
    for (const TEngFieldDesc& f : fields)
        cols << Quote(f.Name) + u' ' + DeclaredType(f) + (f.Required ? QStringLiteral(" NOT NULL") : QString());
    // Each key field gets COLLATE NOCASE and DESC according to the index's single flags.
    auto keyList = [&](const TEngIndexDesc& d) {
        QStringList keys;
        for (const QString& f : d.Fields)
            keys << Quote(f) + (d.CaseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                        (d.Descending ? QStringLiteral(" DESC") : QString());
        return keys.join(QStringLiteral(", "));
    };
    for (const TEngIndexDesc& d : indexes)
        if (d.Primary) cols << QStringLiteral("PRIMARY KEY (%1)").arg(keyList(d));
    // Any existing table of that name, along with its rows and indexes, is dropped first.
    Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quote(stored)));
    Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(stored), cols.join(QStringLiteral(", "))));
    for (const TEngIndexDesc& d : indexes) {
        if (d.Primary) continue;
        // Secondary indexes are named "<table>$<name>", the form TableIndexes strips back off.
        Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(d.Unique ? QStringLiteral("UNIQUE ") : QString(), Quote(stored + u'$' + d.Name), Quote(stored),
                         keyList(d)));
    }
}

void TEngDatabase::CopyToTable(TEngCursor& source, const QString& table) {
    std::vector<TEngFieldDesc> fields = source.Fields();
    // Required is cleared so that source rows with null values can still be copied.
    for (TEngFieldDesc& f : fields) f.Required = false;
    CreateTable(table, fields);
    auto target = OpenTable(table, std::nullopt, false);
    // All inserts run in one transaction and are rolled back if any of them throws. A failure
    // leaves the new table empty but still created.
    Execute(QStringLiteral("BEGIN"));
    try {
        for (int i = 0; i < source.Count(); ++i) {
            // Rows follow the source cursor's position order. An id whose row can no longer be
            // read is skipped.
            const QVariant* row = source.Row(source.IdAt(i));
            if (row) target->Insert(std::vector<QVariant>(row, row + fields.size()));
        }
    } catch (...) {
        Execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    Execute(QStringLiteral("COMMIT"));
}

std::unique_ptr<TEngCursor> TEngDatabase::OpenTable(const QString& table, std::optional<TEngDriver> tableType,
                                                    bool readOnly) {
    // Reading the fields first throws engErrNoSuchTable before any cursor is built.
    std::vector<TEngFieldDesc> fields = TableFields(table);
    // shared_from_this requires this database to be owned by a shared_ptr, as TDbEngine's open
    // calls arrange. The cursor keeps the database alive.
    std::unique_ptr<TEngCursor> cursor(new TEngCursor(shared_from_this(), StoredName(table), DriverOf(table, tableType), readOnly));
    cursor->FFields = std::move(fields);
    QStringList cols;
    for (const TEngFieldDesc& f : cursor->FFields) cols << Quote(f.Name);
    // One statement selecting every column by rowid is prepared here and reused by Row for the
    // life of the cursor.
    cursor->FRowStmt = Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1").arg(cols.join(u','), Quote(cursor->FTable)));
    return cursor;
}

std::unique_ptr<TEngCursor> TEngDatabase::OpenQuery(const QString& sql, const std::map<QString, QVariant>& params,
                                                    bool live) {
    // The whole query is run now and its answer kept in FAnswer. The cursor reads no more from
    // SQLite, and the answer does not change later.
    TStmt st{Prepare(sql)};
    for (const auto& [name, value] : params)
        if (const int i = sqlite3_bind_parameter_index(st.S, name.toUtf8().constData()); i > 0) Bind(st.S, i, value);
    std::unique_ptr<TEngCursor> cursor(new TEngCursor(shared_from_this(), QString(), TEngDriver::SQL, true));
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    // The test looks for the word WHERE anywhere in the text, including literals and subqueries. A
    // match makes callback filters refused on this cursor.
    cursor->FLiveWhere = live && where.match(sql).hasMatch();
    const int cols = sqlite3_column_count(st.S);
    std::vector<std::vector<QVariant>> raw;
    int rc;
    bool typed = false;
    while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
        // Field types are fixed on the first row. A column's declared type is used when it comes
        // straight from a table column; otherwise the first value's storage class decides.
        if (!typed) {
            for (int c = 0; c < cols; ++c) {
                const QString name = QString::fromUtf8(sqlite3_column_name(st.S, c));
                const char* decl = sqlite3_column_decltype(st.S, c);
                cursor->FFields.push_back(decl ? FieldFromDecl(name, QString::fromUtf8(decl), false)
                                               : FieldFromValue(name, sqlite3_column_type(st.S, c)));
            }
            typed = true;
        }
        std::vector<QVariant> row(static_cast<size_t>(cols));
        // Later rows are converted with the first row's types, so a value of another storage class
        // is coerced by ReadColumn.
        for (int c = 0; c < cols; ++c) row[static_cast<size_t>(c)] = ReadColumn(st.S, c, cursor->FFields[static_cast<size_t>(c)].Type);
        cursor->FAnswer.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail(sql);
    // An empty answer still gets fields. Columns with no declared type become String 255.
    if (!typed)
        for (int c = 0; c < cols; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(st.S, c));
            const char* decl = sqlite3_column_decltype(st.S, c);
            cursor->FFields.push_back(decl ? FieldFromDecl(name, QString::fromUtf8(decl), false) : FieldFromValue(name, SQLITE_TEXT));
        }
    return cursor;
}

// ================================================================ cursor

TEngCursor::TEngCursor(std::shared_ptr<TEngDatabase> database, const QString& table, TEngDriver driver, bool readOnly)
    : FDatabase(std::move(database)), FTable(table), FDriver(driver), FReadOnly(readOnly) {
    // Every cursor gets the next number from one counter shared by all databases, starting at 1.
    static int areas = 0;
    FWorkArea = ++areas;
}

// Query cursors never prepare FRowStmt, and finalizing null does nothing.
TEngCursor::~TEngCursor() { sqlite3_finalize(FRowStmt); }

int TEngCursor::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

std::vector<TEngIndexDesc> TEngCursor::Indexes() const {
    // A query answer has no indexes.
    return IsQuery() ? std::vector<TEngIndexDesc>{} : FDatabase->TableIndexes(FTable);
}

void TEngCursor::SetOrder(const QStringList& fields, bool caseInsensitive, bool descending) {
    std::vector<int> index;
    // Every name is resolved before any member changes, so an unknown field throws and leaves the
    // previous order intact. The view is not re-sorted until Refresh.
    for (const QString& f : fields) {
        const int i = FieldIndex(f.trimmed());
        if (i < 0) throw EDBEngineError(engErrGeneral, QStringLiteral("Field '%1' not found").arg(f.trimmed()));
        index.push_back(i);
    }
    // The names are kept as given, untrimmed, even though lookup used trimmed names.
    FOrderFields = fields;
    FOrderIndex = std::move(index);
    FOrderNoCase = caseInsensitive;
    FOrderDescending = descending;
}

void TEngCursor::SetRange(const QVariantList& low, const QVariantList& high) {
    // A key may hold fewer values than there are order fields and then bounds only that prefix. An
    // empty list leaves that side open. With no order set, any value throws.
    if (low.size() > static_cast<qsizetype>(FOrderIndex.size()) || high.size() > static_cast<qsizetype>(FOrderIndex.size()))
        throw EDBEngineError(engErrGeneral, QStringLiteral("Too many key values for the index"));
    FRangeLow = low;
    FRangeHigh = high;
    FHasRange = true;
}

void TEngCursor::CancelRange() {
    FHasRange = false;
    FRangeLow.clear();
    FRangeHigh.clear();
}

QVariant TEngCursor::ToStorage(int field, const QVariant& value) const {
    // Turns a value into its stored form, so bound parameters compare against what is in the
    // table. Null stays null.
    if (!value.isValid() || value.isNull()) return QVariant();
    const TEngFieldType t = FFields[static_cast<size_t>(field)].Type;
    // Dates become the same zero-padded text that is stored, and booleans become 0 or 1.
    if (IsDateType(t)) return EngDateToText(t, value.toDouble());
    if (t == TEngFieldType::Boolean) return value.toBool() ? 1 : 0;
    return value;
}

QString TEngCursor::OrderClause() const {
    QStringList keys;
    for (int i : FOrderIndex) {
        QString k = TEngDatabase::Quote(FFields[static_cast<size_t>(i)].Name);
        // Descending applies to every key field alike, matching CompareKeys.
        if (FOrderNoCase && IsTextType(FFields[static_cast<size_t>(i)].Type)) k += QStringLiteral(" COLLATE ENGNOCASE");
        if (FOrderDescending) k += QStringLiteral(" DESC");
        keys << k;
    }
    // rowid is the last key, so rows with equal keys keep the same order on every Refresh. With no
    // order fields the clause is just "ORDER BY rowid".
    keys << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QString TEngCursor::RangeClause(QVariantList& params) const {
    if (!FHasRange) return QString();
    QStringList parts;
    // Row values compare field by field, as the index orders them.
    auto bound = [&](const QVariantList& key, bool lower) {
        if (key.isEmpty()) return;
        QStringList cols, marks;
        for (int k = 0; k < key.size(); ++k) {
            const int f = FOrderIndex[static_cast<size_t>(k)];
            QString c = TEngDatabase::Quote(FFields[static_cast<size_t>(f)].Name);
            if (FOrderNoCase && IsTextType(FFields[static_cast<size_t>(f)].Type)) c += QStringLiteral(" COLLATE ENGNOCASE");
            cols << c;
            params << ToStorage(f, key[k]);
            // Parameter numbers continue from the shared list, so both bounds bind from one params
            // list in order.
            marks << QStringLiteral("?%1").arg(params.size());
        }
        // In a descending order the lower bound becomes <= and the upper bound becomes >=.
        const bool ge = lower != FOrderDescending;
        parts << QStringLiteral("(%1) %2 (%3)").arg(cols.join(u','), ge ? QStringLiteral(">=") : QStringLiteral("<="), marks.join(u','));
    };
    bound(FRangeLow, true);
    bound(FRangeHigh, false);
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

int TEngCursor::AddFilter(const QByteArray& blob, int priority) {
    TFilterEntry e;
    // The blob is decoded against this cursor's fields. The filter affects the view only from the
    // next Refresh.
    e.Expression = TEngFilter::Decode(blob, FFields);
    // Handles come from one increasing counter and are not reused after DropFilter.
    e.Handle = FNextHandle++;
    e.Priority = priority;
    FFilters.push_back(std::move(e));
    return FFilters.back().Handle;
}

int TEngCursor::AddFilter(const TEngRecordCallback& callback, int priority) {
    // Refused on a live query with a where clause. Expression filters are still accepted there.
    if (FLiveWhere)
        throw EDBEngineError(engErrNotSupported, QStringLiteral("Filters are not supported on a live query with a where clause"));
    TFilterEntry e;
    e.Callback = callback;
    e.Handle = FNextHandle++;
    e.Priority = priority;
    FFilters.push_back(std::move(e));
    return FFilters.back().Handle;
}

void TEngCursor::ActivateFilter(int handle, bool active) {
    for (TFilterEntry& e : FFilters)
        if (e.Handle == handle) {
            e.Active = active;
            return;
        }
    // An unknown handle throws here, while DropFilter ignores one.
    throw EDBEngineError(engErrGeneral, QStringLiteral("Invalid filter handle"));
}

void TEngCursor::DeactivateFilters() {
    for (TFilterEntry& e : FFilters) e.Active = false;
}

void TEngCursor::DropFilter(int handle) {
    FFilters.erase(std::remove_if(FFilters.begin(), FFilters.end(), [&](const TFilterEntry& e) { return e.Handle == handle; }),
                   FFilters.end());
}

void TEngCursor::CacheRow(qint64 id, std::vector<QVariant> values) const {
    // FCache is changed from a const method. At the limit the whole cache is emptied, which
    // invalidates earlier Row pointers.
    if (FCache.size() >= kRowCacheLimit) FCache.clear();
    FCache[id] = std::move(values);
}

bool TEngCursor::PassesFilters(qint64 id, const std::vector<QVariant>& values) {
    // Active filters combine with AND in their sorted order, and the first failure stops the
    // check.
    for (const TFilterEntry& e : FFilters) {
        if (!e.Active) continue;
        if (e.Expression) {
            // The expression reads the values array by field number. For tables, only the fields
            // Refresh chose to read hold this row's data.
            if (!e.Expression->Evaluate(values.data())) return false;
        } else if (e.Callback) {
            if (IsQuery()) {
                if (!e.Callback(id)) return false;
            } else {
                // A callback receives only the id, so a table row is cached first. Row(id) inside
                // the callback then returns the values just read instead of querying again.
                CacheRow(id, values);
                if (!e.Callback(id)) return false;
            }
        }
    }
    return true;
}

void TEngCursor::Refresh() {
    // Lower priorities run first; equal ones in the order they were added.
    std::stable_sort(FFilters.begin(), FFilters.end(), [](const TFilterEntry& a, const TFilterEntry& b) { return a.Priority < b.Priority; });
    const bool filtering = std::any_of(FFilters.begin(), FFilters.end(), [](const TFilterEntry& e) { return e.Active; });
    FView.clear();
    // Rebuilding the view makes the id-to-position map stale; PosOf rebuilds it on its next call.
    FPosValid = false;
    // Counts rows scanned from SQLite before filtering.
    FRecordsRead = 0;
    if (IsQuery()) {
        // A query's view uses ids 1..N in answer order. Order and range settings are not applied
        // to query cursors.
        for (size_t i = 0; i < FAnswer.size(); ++i) {
            const qint64 id = static_cast<qint64>(i) + 1;
            if (!filtering || PassesFilters(id, FAnswer[i])) FView.push_back(id);
        }
        return;
    }
    // The cache is emptied so that rows changed since the last Refresh are read again.
    FCache.clear();
    // Expressions alone read only their own fields; a callback may read any.
    std::vector<int> read;
    const bool callbacks = std::any_of(FFilters.begin(), FFilters.end(), [](const TFilterEntry& e) { return e.Active && e.Callback; });
    for (const TFilterEntry& e : FFilters)
        if (e.Active && e.Expression)
            for (int f : e.Expression->UsedFields())
                if (std::find(read.begin(), read.end(), f) == read.end()) read.push_back(f);
    // Callbacks may call Row for any field, so all columns are read whenever an active callback
    // filter exists.
    if (callbacks) {
        read.clear();
        for (size_t c = 0; c < FFields.size(); ++c) read.push_back(static_cast<int>(c));
    }
    QVariantList params;
    QString cols = QStringLiteral("rowid");
    // Without filtering only rowid is selected; rows are fetched later, one by one, through Row.
    if (filtering)
        for (int f : read) cols += u',' + TEngDatabase::Quote(FFields[static_cast<size_t>(f)].Name);
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols, TEngDatabase::Quote(FTable)) + RangeClause(params) + OrderClause();
    TStmt st{FDatabase->Prepare(sql)};
    for (int i = 0; i < params.size(); ++i) FDatabase->Bind(st.S, i + 1, params[i]);
    // The buffer is reused for every row, so fields that are not read keep values from earlier
    // rows. Only fields in read are current.
    std::vector<QVariant> values(FFields.size());
    int rc;
    while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st.S, 0);
        ++FRecordsRead;
        if (filtering) {
            // Result column k+1 holds field read[k], because column 0 is the rowid.
            for (size_t k = 0; k < read.size(); ++k)
                values[static_cast<size_t>(read[k])] =
                    ReadColumn(st.S, static_cast<int>(k) + 1, FFields[static_cast<size_t>(read[k])].Type);
            if (!PassesFilters(id, values)) continue;
        }
        FView.push_back(id);
    }
    if (rc != SQLITE_DONE) FDatabase->Fail(sql);
}

int TEngCursor::PosOf(qint64 id) const {
    // Maps each id in the view to its position, built on first use after a Refresh. An id not in
    // the view gives -1.
    if (!FPosValid) {
        FPosOf.clear();
        FPosOf.reserve(static_cast<qsizetype>(FView.size()));
        for (size_t i = 0; i < FView.size(); ++i) FPosOf.insert(FView[i], static_cast<int>(i));
        FPosValid = true;
    }
    return FPosOf.value(id, -1);
}

const QVariant* TEngCursor::Row(qint64 id) const {
    // Query rows are addressed by 1-based position in the answer; any other id gives null.
    if (IsQuery()) return id >= 1 && id <= static_cast<qint64>(FAnswer.size()) ? FAnswer[static_cast<size_t>(id - 1)].data() : nullptr;
    if (auto it = FCache.find(id); it != FCache.end()) return it->second.data();
    // The reused statement is reset before binding a new id, then reset again after reading so it
    // does not stay mid-step.
    sqlite3_reset(FRowStmt);
    sqlite3_bind_int64(FRowStmt, 1, id);
    // A row deleted since Refresh gives null.
    if (sqlite3_step(FRowStmt) != SQLITE_ROW) return nullptr;
    std::vector<QVariant> values(FFields.size());
    for (size_t c = 0; c < FFields.size(); ++c) values[c] = ReadColumn(FRowStmt, static_cast<int>(c), FFields[c].Type);
    sqlite3_reset(FRowStmt);
    if (FCache.size() >= kRowCacheLimit) FCache.clear();
    // The returned pointer addresses FFields.size() values. It stays usable only until the cache
    // is emptied at the limit or this id is erased by Update or Delete.
    return FCache.emplace(id, std::move(values)).first->second.data();
}

int TEngCursor::CompareKeys(const QVariant* row, const QVariant* key, int count) const {
    // Row values are indexed by field number and key values by position in the order. Descending
    // order negates the result to match the view. For example, descending, row "b" against key "a"
    // gives -1.
    for (int k = 0; k < count && k < static_cast<int>(FOrderIndex.size()); ++k) {
        const int f = FOrderIndex[static_cast<size_t>(k)];
        const int c = CompareValues(row[f], key[k], FOrderNoCase && IsTextType(FFields[static_cast<size_t>(f)].Type));
        if (c != 0) return FOrderDescending ? -c : c;
    }
    return 0;
}

int TEngCursor::FindKey(const QVariantList& key, bool nearest) const {
    // The binary search assumes FView is sorted by the current order, so Refresh must follow
    // SetOrder. Each probe may read a row from SQLite.
    if (FOrderIndex.empty() || key.isEmpty()) return -1;
    const int n = std::min(static_cast<int>(key.size()), static_cast<int>(FOrderIndex.size()));
    const auto it = std::lower_bound(FView.begin(), FView.end(), 0, [&](qint64 id, int) {
        const QVariant* row = Row(id);
        return row && CompareKeys(row, key.constData(), n) < 0;
    });
    // Returns the first position whose key is not less than the given one. For example, with keys
    // [A, C, C, E], key C gives 1. Key D gives 3 with nearest and -1 without, and key F gives -1
    // either way.
    if (it == FView.end()) return -1;
    const int pos = static_cast<int>(it - FView.begin());
    if (nearest) return pos;
    const QVariant* row = Row(*it);
    return row && CompareKeys(row, key.constData(), n) == 0 ? pos : -1;
}

void TEngCursor::CheckWritable() const {
    // Both read-only tables and query answers refuse writes.
    if (FReadOnly || IsQuery()) throw EDBEngineError(engErrNotSupported, QStringLiteral("Table is read only."));
}

qint64 TEngCursor::Insert(const std::vector<QVariant>& values) {
    CheckWritable();
    QStringList cols, marks;
    QVariantList params;
    for (size_t c = 0; c < FFields.size(); ++c) {
        // Values missing at the end are written as null.
        QVariant v = c < values.size() ? values[c] : QVariant();
        // A null AutoInc value gets one more than the column's current maximum, or 1 in an empty
        // table. For example, ids 1, 2, 7 give 8.
        if (FFields[c].Type == TEngFieldType::AutoInc && !v.isValid()) {
            TStmt st{FDatabase->Prepare(QStringLiteral("SELECT COALESCE(MAX(%1),0)+1 FROM %2")
                                            .arg(TEngDatabase::Quote(FFields[c].Name), TEngDatabase::Quote(FTable)))};
            if (sqlite3_step(st.S) == SQLITE_ROW) v = static_cast<int>(sqlite3_column_int64(st.S, 0));
        }
        cols << TEngDatabase::Quote(FFields[c].Name);
        // Every field is written, converted to its stored form.
        params << ToStorage(static_cast<int>(c), v);
        marks << QStringLiteral("?%1").arg(params.size());
    }
    TStmt st{FDatabase->Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(TEngDatabase::Quote(FTable), cols.join(u','), marks.join(u',')))};
    for (int i = 0; i < params.size(); ++i) FDatabase->Bind(st.S, i + 1, params[i]);
    if (sqlite3_step(st.S) != SQLITE_DONE) FDatabase->Fail(QStringLiteral("insert"));
    // Returns the new rowid. The row is not added to the view until the next Refresh.
    return sqlite3_last_insert_rowid(FDatabase->Handle());
}

void TEngCursor::Update(qint64 id, const std::vector<QVariant>& values) {
    CheckWritable();
    QStringList sets;
    QVariantList params;
    // Only the first values.size() fields are set; fields beyond that keep their stored values.
    for (size_t c = 0; c < FFields.size() && c < values.size(); ++c) {
        params << ToStorage(static_cast<int>(c), values[c]);
        sets << QStringLiteral("%1=?%2").arg(TEngDatabase::Quote(FFields[c].Name)).arg(params.size());
    }
    // The id is the last parameter, numbered after the SET values.
    params << id;
    TStmt st{FDatabase->Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                                    .arg(TEngDatabase::Quote(FTable), sets.join(u','))
                                    .arg(params.size()))};
    for (int i = 0; i < params.size(); ++i) FDatabase->Bind(st.S, i + 1, params[i]);
    if (sqlite3_step(st.S) != SQLITE_DONE) FDatabase->Fail(QStringLiteral("update"));
    // The cached copy is dropped so that the next Row reads the new values.
    FCache.erase(id);
}

void TEngCursor::Delete(qint64 id) {
    CheckWritable();
    // Deleting a missing id succeeds silently. The id stays in the view, and Row then returns null
    // for it.
    TStmt st{FDatabase->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(TEngDatabase::Quote(FTable)))};
    sqlite3_bind_int64(st.S, 1, id);
    if (sqlite3_step(st.S) != SQLITE_DONE) FDatabase->Fail(QStringLiteral("delete"));
    FCache.erase(id);
}

// ================================================================ the engine

TDbEngine& TDbEngine::Instance() {
    // A function-local static, created on first use and shared by all callers.
    static TDbEngine engine;
    return engine;
}

void TDbEngine::LoadConfigFile(const QString& fileName) {
    QFile file(fileName);
    // The file is in INI form: "[Alias]" sections holding path, sqlbased and password keys. Lines
    // starting with ";" or "#" are comments.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EDBEngineError(engErrGeneral, PlatformText(TPlatformText::EngineConfigReadError).arg(fileName, file.errorString()));
    // Relative paths are resolved against the configuration file's own folder.
    const QDir base = QFileInfo(fileName).absoluteDir();
    std::map<QString, TAlias> aliases;
    std::map<QString, QString> names;
    QString current;
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            // A repeated section starts that alias over from empty.
            aliases[current.toUpper()] = TAlias{};
            names[current.toUpper()] = current;
            continue;
        }
        const int eq = line.indexOf(u'=');
        // A key line before any section, or a line without "=", throws with its line number.
        if (current.isEmpty() || eq < 0)
            throw EDBEngineError(engErrGeneral, PlatformText(TPlatformText::EngineConfigLineError).arg(fileName).arg(lineNo));
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        TAlias& a = aliases[current.toUpper()];
        // Keys are case-insensitive, and unknown keys are ignored.
        if (key == u"path") a.Path = QDir::cleanPath(base.absoluteFilePath(value));
        else if (key == u"sqlbased") a.SQLBased = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == u"1";
        else if (key == u"password") a.Password = value;
    }
    // The new aliases replace the old ones only after the whole file has parsed, so a bad line
    // leaves the previous set in place. Databases remembered as open are forgotten.
    FAliases = std::move(aliases);
    FAliasNames = std::move(names);
    FOpen.clear();
}

void TDbEngine::AddAlias(const QString& name, const QString& path, bool sqlBased, const QString& password) {
    // A relative path is resolved against the current working directory. An alias of the same
    // name, in any case, is replaced.
    FAliases[name.toUpper()] = TAlias{QDir::cleanPath(QFileInfo(path).absoluteFilePath()), sqlBased, password};
    FAliasNames[name.toUpper()] = name;
    // The database remembered under this name is forgotten, so the next OpenDatabase opens the new
    // path.
    FOpen.erase(name.toUpper());
}

void TDbEngine::ClearAliases() {
    FAliases.clear();
    FAliasNames.clear();
    FOpen.clear();
}

QStringList TDbEngine::AliasNames() const {
    QStringList out;
    // Names come in the order of their upper-cased keys, spelled as they were given.
    for (const auto& [key, name] : FAliasNames) out << name;
    return out;
}

bool TDbEngine::IsAlias(const QString& name) const { return FAliases.count(name.toUpper()) > 0; }

std::optional<QString> TDbEngine::ConfigValue(const QString& node, const QString& name) const {
    // Only nodes of the form "Databases\<alias>\Db Info" are answered. Empty parts are dropped, so
    // extra backslashes are allowed.
    const QStringList parts = node.split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].compare(QLatin1String("Databases"), Qt::CaseInsensitive) != 0 ||
        parts[2].compare(QLatin1String("db info"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto it = FAliases.find(parts[1].toUpper());
    if (it == FAliases.end()) return std::nullopt;
    const QString key = name.toLower();
    // Only path, sqlbased and type have values here.
    if (key == u"path") return it->second.Path;
    if (key == u"sqlbased") return it->second.SQLBased ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (key == u"type") return it->second.SQLBased ? QStringLiteral("SQLITE") : QStringLiteral("STANDARD");
    return std::nullopt;
}

std::shared_ptr<TEngDatabase> TDbEngine::OpenDatabase(const QString& nameOrPath) {
    const QString key = nameOrPath.toUpper();
    const auto alias = FAliases.find(key);
    // A password-protected alias is checked on every open, including reuse of an already open
    // database. The password must appear in the list exactly, with matching case.
    if (alias != FAliases.end() && !alias->second.Password.isEmpty() && !FPasswords.contains(alias->second.Password))
        throw EDBEngineError(engErrInvalidPassword, QStringLiteral("Invalid password for %1.").arg(nameOrPath));
    // Open databases are held only weakly here, so one whose last user has released it is opened
    // again.
    if (auto it = FOpen.find(key); it != FOpen.end())
        if (auto db = it->second.lock()) return db;
    std::shared_ptr<TEngDatabase> db;
    if (alias != FAliases.end()) db.reset(new TEngDatabase(FAliasNames[key], alias->second.Path, alias->second.SQLBased));
    else if (!nameOrPath.isEmpty() && QFileInfo(nameOrPath).isFile()) db.reset(new TEngDatabase(nameOrPath, nameOrPath, false));
    else throw EDBEngineError(engErrNoSuchAlias, QStringLiteral("Unknown database: %1").arg(nameOrPath));
    FOpen[key] = db;
    return db;
}

std::shared_ptr<TEngDatabase> TDbEngine::OpenDatabaseFile(const QString& path) {
    // Keyed by the upper-cased absolute path. No alias or password check applies.
    const QString key = QFileInfo(path).absoluteFilePath().toUpper();
    if (auto it = FOpen.find(key); it != FOpen.end())
        if (auto db = it->second.lock()) return db;
    std::shared_ptr<TEngDatabase> db(new TEngDatabase(path, QFileInfo(path).absoluteFilePath(), false));
    FOpen[key] = db;
    return db;
}

// Only the weak references are dropped; databases still held elsewhere stay open.
void TDbEngine::CloseDatabases() { FOpen.clear(); }

void TDbEngine::AddPassword(const QString& password) {
    // A password is kept once, however often it is added.
    if (!FPasswords.contains(password)) FPasswords << password;
}

void TDbEngine::RemoveAllPasswords() { FPasswords.clear(); }

std::unique_ptr<TEngCursor> TDbEngine::ExecuteQBE(TEngDatabase& database, const QString& text, bool auxiliaryTables,
                                                  bool blanksAsZero) {
    // Query-by-example is delegated to the FQBE handler, and the call throws if none is set.
    if (!FQBE) throw EDBEngineError(engErrNotSupported, QStringLiteral("QBE is not available."));
    return FQBE(database, text, auxiliaryTables, blanksAsZero);
}

// Procedure names are case-insensitive, and registering a name again replaces its procedure.
void TDbEngine::RegisterStoredProc(const QString& name, const TEngStoredProc& proc) { FProcs[name.toUpper()] = proc; }

std::optional<TEngStoredProc> TDbEngine::StoredProc(const QString& name) const {
    const auto it = FProcs.find(name.toUpper());
    if (it == FProcs.end()) return std::nullopt;
    return it->second;
}

// The pointer refers to the stored module and becomes invalid once UnloadModule removes that name.
TEngModule* TDbEngine::Module(const QString& name) {
    const auto it = FModules.find(name.toUpper());
    return it == FModules.end() ? nullptr : &it->second;
}

// Loading under an existing name, in any case, replaces that module.
void TDbEngine::LoadModule(const QString& name, TEngModule module) { FModules[name.toUpper()] = std::move(module); }

void TDbEngine::UnloadModule(const QString& name) { FModules.erase(name.toUpper()); }
