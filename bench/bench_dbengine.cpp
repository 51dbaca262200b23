// A compiled filter over 100,000 rows of an engine table beside the same condition as a plain
// SQL WHERE, in the same run and on the same file; and the cursor read with no filter at all.
#include "dataaware/dafilter.h"
#include "platform/db/dbtables.h"
#include "platform/dbengine/dbengine.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
// The same condition in two syntaxes: the filter quotes the string with double quotes, SQL with
// single quotes.
const char* const kFilter = "Qty > 100 AND Name <> \"bolt\" OR Price < 10.5";
const char* const kWhere = "Qty > 100 AND Name <> 'bolt' OR Price < 10.5";

// The table is made once: a file of 100,000 rows under the alias Bench.
struct TBenchTable {
    // The temporary directory lives as long as this object and holds the file the alias Bench
    // points to.
    QTemporaryDir Dir;
    std::shared_ptr<TEngDatabase> Db;
    TBenchTable() {
        TDbEngine::Instance().AddAlias(QStringLiteral("Bench"), Dir.filePath(QStringLiteral("bench.sqlite")), false);
        Db = TDbEngine::Instance().OpenDatabase(QStringLiteral("Bench"));
        // Keeping the journal in memory speeds up the one-time load of the table.
        Db->Execute(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        Db->CreateTable(QStringLiteral("items"), {{QStringLiteral("Id"), TEngFieldType::Integer, 0, true},
                                                  {QStringLiteral("Name"), TEngFieldType::String, 20, false},
                                                  {QStringLiteral("Qty"), TEngFieldType::Integer, 0, false},
                                                  {QStringLiteral("Price"), TEngFieldType::Float, 0, false},
                                                  {QStringLiteral("Due"), TEngFieldType::Date, 0, false}},
                        {{QStringLiteral("PrimaryKey"), {QStringLiteral("Id")}, true, true, false, false}});
        auto cursor = Db->OpenTable(QStringLiteral("items"), std::nullopt, false);
        const QString names[] = {"bolt", "nut", "washer", "Clamp", "Anchor"};
        // One transaction around all 100,000 inserts instead of one per row.
        Db->Execute(QStringLiteral("BEGIN"));
        for (int i = 1; i <= kRows; ++i)
            cursor->Insert({i, names[i % 5], (i * 37) % 250, (i * 7919) % 1000 / 10.0, 45000.0 + i % 365});
        Db->Execute(QStringLiteral("COMMIT"));
    }
};

// Built on the first call and shared by all three benchmarks, so the file is filled once per run.
TBenchTable& Table() {
    static TBenchTable table;
    return table;
}

void CompiledFilter100k(benchmark::State& state) {
    TTable table;
    table.SetDatabaseName(QStringLiteral("Bench"));
    table.SetTableName(QStringLiteral("items"));
    (void)Table();
    table.Open();
    int handle = 0;
    if (!daSetFilterExpression(QString::fromLatin1(kFilter), &table, handle, false)) state.SkipWithError("no filter");
    for (auto _ : state) {
        // Refresh reruns the filter over every row, and Count is the number of rows kept, which
        // the counter reports after the loop.
        table.Handle()->Refresh();
        benchmark::DoNotOptimize(table.Handle()->Count());
    }
    state.counters["kept"] = table.Handle()->Count();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(CompiledFilter100k)->Unit(benchmark::kMillisecond);

void SqlWhere100k(benchmark::State& state) {
    TEngDatabase& db = *Table().Db;
    int kept = 0;
    for (auto _ : state) {
        // Selects only rowid, ordered by Id like the unfiltered cursor, so the query's work is the
        // WHERE itself.
        auto answer = db.OpenQuery(QStringLiteral("SELECT rowid FROM items WHERE ") + QString::fromLatin1(kWhere) +
                                       QStringLiteral(" ORDER BY Id"),
                                   {});
        answer->Refresh();
        kept = answer->Count();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SqlWhere100k)->Unit(benchmark::kMillisecond);

void UnfilteredCursor100k(benchmark::State& state) {
    auto cursor = Table().Db->OpenTable(QStringLiteral("items"), std::nullopt, true);
    // Orders by Id, giving the baseline of reading all rows with no condition.
    cursor->SetOrder({QStringLiteral("Id")}, false, false);
    for (auto _ : state) {
        cursor->Refresh();
        benchmark::DoNotOptimize(cursor->Count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(UnfilteredCursor100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
