// Compiled filters against plain SQL: on a generated table of 2,000 rows, every expression keeps
// exactly the rows that an independently written WHERE clause selects.

#include "tests/platform/db/enginetestutil.h"

#include "dataaware/dafilter.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/formatsettings.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Row count of the generated table: the test checks that the open table reports exactly this many
// rows, and that no case selects all of them.
constexpr int kRows = 2000;

// One case: an expression in the filter syntax and the SQL condition that must pick the same rows.
// Strings go from double to single quotes, T and False become 1 and 0, and dates become ISO text.
struct TCase {
    const char* Filter;
    const char* Where;
};

// Dates are typed dd/mm/yyyy in the filters; the file holds ISO texts.
const TCase kCases[] = {
    {"Qty > 100", "Qty > 100"},
    {"Qty <= 0", "Qty <= 0"},
    {"Qty <> 7", "Qty <> 7"},
    {"Name = \"Anchor\"", "Name = 'Anchor'"},
    {"Name >= \"M\"", "Name >= 'M'"},
    {"Name < \"bolt\" AND Qty >= 10", "Name < 'bolt' AND Qty >= 10"},
    {"Name = \"nut\" OR Name = \"Clamp\"", "Name = 'nut' OR Name = 'Clamp'"},
    {"Name = \"Ñandu\" OR Name > \"épi\"", "Name = 'Ñandu' OR Name > 'épi'"},
    {"Stock > 30000", "Stock > 30000"},
    {"Amount < -1000", "Amount < -1000"},
    {"Price > 250.5", "Price > 250.5"},
    {"Cost >= 100.25 AND Cost < 200", "Cost >= 100.25 AND Cost < 200"},
    {"Active = T", "Active = 1"},
    {"Active = False", "Active = 0"},
    {"Due > \"15/03/2024\"", "Due > '2024-03-15'"},
    {"Starts < \"12:00\"", "Starts < '12:00:00.000'"},
    {"Stamp >= \"15/03/2024 12:30\"", "Stamp >= '2024-03-15 12:30:00.000'"},
    {"(Qty > 50 OR Qty < -20) AND Active = T", "(Qty > 50 OR Qty < -20) AND Active = 1"},
    {"Qty > 10 AND (Name = \"washer\" OR Price < 100)", "Qty > 10 AND (Name = 'washer' OR Price < 100)"},
    {"Name <> \"bolt\" AND Due <= \"01/02/2024\" OR Qty = 5", "(Name <> 'bolt' AND Due <= '2024-02-01') OR Qty = 5"},
    {"Qty >= 0 AND Qty <= 20 AND Stock < 20000", "Qty >= 0 AND Qty <= 20 AND Stock < 20000"},
    {"(Qty)*(2) > Amount", "Qty * 2 > Amount"},
    {"(Amount)-(0)-(Qty) > Price", "Amount - 0 - Qty > Price"},
    {"(Amount)/(4) < Qty", "Amount / 4.0 < Qty"},
    {"(Price)+(10) >= Cost", "Price + 10 >= Cost"},
};

class FilterDifferentialTest : public ::testing::Test {
protected:
    // Builds and fills the table once for the whole suite, so every test in it reads the same
    // rows.
    static void SetUpTestSuite() {
        FDb = new TTempDatabase(QStringLiteral("Diff"));
        using T = TEngFieldType;
        FDb->Db->CreateTable(QStringLiteral("items"),
                             {{QStringLiteral("Id"), T::Integer, 0, true},
                              {QStringLiteral("Name"), T::String, 20, false},
                              {QStringLiteral("Qty"), T::SmallInt, 0, false},
                              {QStringLiteral("Stock"), T::Word, 0, false},
                              {QStringLiteral("Amount"), T::Integer, 0, false},
                              {QStringLiteral("Price"), T::Float, 0, false},
                              {QStringLiteral("Cost"), T::BCD, 2, false},
                              {QStringLiteral("Active"), T::Boolean, 0, false},
                              {QStringLiteral("Due"), T::Date, 0, false},
                              {QStringLiteral("Starts"), T::Time, 0, false},
                              {QStringLiteral("Stamp"), T::DateTime, 0, false}},
                             {{QStringLiteral("PrimaryKey"), {QStringLiteral("Id")}, true, true, false, false}});
        auto cursor = FDb->Db->OpenTable(QStringLiteral("items"), std::nullopt, false);
        const QStringList names = {"Anchor", "bolt", "Clamp", "nut", "washer", "Zeta", "alpha", "Ñandu", "épi", "M"};
        // A fixed seed and a linear congruential step make the rows identical on every run, so a
        // failing case meets the same data again.
        quint32 seed = 12345;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat with short periods, so they are shifted away
            // before reducing to the range 0 to n-1.
            return static_cast<int>((seed >> 8) % static_cast<quint32>(n));
        };
        // One transaction covers all 2,000 inserts instead of one per row.
        FDb->Db->Execute(QStringLiteral("BEGIN"));
        for (int id = 1; id <= kRows; ++id) {
            // Every field is null now and then, so that nulls meet every operator.
            auto maybe = [&](QVariant v) { return next(23) == 0 ? QVariant() : v; };
            // Day serial from 1 January 2024 up to 149 days later, so the 1 February and 15 March
            // boundaries used by the cases both fall inside the spread.
            const double due = EncodeDate(2024, 1, 1) + next(150);
            const double starts = EncodeTime(next(24), next(60), next(60), 0);
            // Ranges: Qty -50 to 209, Stock 0 to 65535, Amount -3000 to 2999, Price 0 to 499.9 in
            // tenths, Cost 0 to 299.75 in quarters, and Stamp is the row's date plus its time. Id
            // is never nulled. A braced list evaluates left to right, so the draws keep a fixed
            // order.
            cursor->Insert({id, maybe(names[next(names.size())]), maybe(next(260) - 50), maybe(next(65536)),
                            maybe(next(6000) - 3000), maybe(next(5000) / 10.0), maybe(next(1200) * 0.25),
                            maybe(next(2) == 1), maybe(due), maybe(starts), maybe(due + starts)});
        }
        FDb->Db->Execute(QStringLiteral("COMMIT"));
    }
    static void TearDownTestSuite() {
        delete FDb;
        FDb = nullptr;
    }
    void SetUp() override {
        // Format settings are shared state. They are reset and then set day-first so that
        // "15/03/2024" in a filter reads as 15 March, and they are reset again after the test.
        ResetFormatSettings();
        FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        FormatSettings().DateSeparator = u'/';
    }
    void TearDown() override { ResetFormatSettings(); }

    // Runs the reference query; column 0 is Id, the only column selected. SQL's three-valued logic
    // decides the rows with nulls, so matching sets also check how the filter treats nulls.
    static QSet<int> Selected(const QString& where) {
        auto q = FDb->Db->OpenQuery(QStringLiteral("SELECT Id FROM items WHERE ") + where, {});
        q->Refresh();
        QSet<int> ids;
        for (int i = 0; i < q->Count(); ++i) ids.insert(q->Row(q->IdAt(i))[0].toInt());
        return ids;
    }

    static TTempDatabase* FDb;
};

TTempDatabase* FilterDifferentialTest::FDb = nullptr;

TEST_F(FilterDifferentialTest, EveryExpressionKeepsTheRowsItsWhereClauseSelects) {
    TTable table;
    table.SetDatabaseName(FDb->Alias);
    table.SetTableName(QStringLiteral("items"));
    table.Open();
    ASSERT_EQ(table.RecordCount(), kRows);
    // Filter handle kept across all cases. It must come back to 0 once the filter is cleared.
    int handle = 0;
    int compared = 0;
    for (const TCase& c : kCases) {
        const QString filter = QString::fromUtf8(c.Filter);
        // Each case is set on the same open table with the same handle; a false return stops the
        // test at that expression.
        ASSERT_TRUE(daSetFilterExpression(filter, &table, handle, false)) << c.Filter;
        QSet<int> kept;
        // Walks only the rows the filter lets through.
        for (table.First(); !table.Eof(); table.Next()) kept.insert(table.FieldByName(QStringLiteral("Id"))->AsInteger());
        const QSet<int> expected = Selected(QString::fromUtf8(c.Where));
        EXPECT_EQ(kept, expected) << c.Filter << ": " << kept.size() << " kept, " << expected.size() << " selected";
        // Each case separates the table: some rows in, some out.
        EXPECT_GT(expected.size(), 0) << c.Where;
        EXPECT_LT(expected.size(), kRows) << c.Where;
        ++compared;
    }
    // Fails if the case table is cut below twenty entries.
    EXPECT_GE(compared, 20);
    // An empty expression removes the filter: the handle returns to 0 and every row counts again.
    ASSERT_TRUE(daSetFilterExpression(QString(), &table, handle, false));
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(table.RecordCount(), kRows);
}

}  // namespace
