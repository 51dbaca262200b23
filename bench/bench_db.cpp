// What the design engine does thousands of times per calculation: filter the slab table,
// walk it and read fields by name; and find a slab by key in a large indexed table.
#include "platform/db/clientdataset.h"

#include <benchmark/benchmark.h>

namespace {

// ESP_TOTAL rises by 3 every ten rows: rows 0 to 9 hold 12, rows 10 to 19 hold 15, and so on up to
// 24. Row 12 is named "Q15-12".
std::unique_ptr<TClientDataSet> SlabTable(int rows) {
    auto t = std::make_unique<TClientDataSet>();
    t->FieldDefs().Add("LAJE", TFieldType::ftString, 15);
    t->FieldDefs().Add("ESP_TOTAL", TFieldType::ftSmallint);
    t->FieldDefs().Add("MRD", TFieldType::ftFloat);
    t->FieldDefs().Add("VRD", TFieldType::ftFloat);
    t->FieldDefs().Add("EI", TFieldType::ftFloat);
    t->CreateDataSet();
    for (int i = 0; i < rows; ++i)
        t->AppendRecord({QString("Q%1-%2").arg(12 + 3 * (i / 10)).arg(i), 12 + 3 * (i / 10),
                         10.0 + i, 17.0 + i % 7, 4000.0 + 10 * i});
    return t;
}

void FilterAndWalk50(benchmark::State& state) {
    auto t = SlabTable(50);
    // The first filter keeps rows 20 to 49 (30 rows), the second keeps rows 10 to 19 (10 rows).
    // Alternating them forces a new filter on every iteration.
    const QString filters[] = {QStringLiteral("ESP_TOTAL>=18"), QStringLiteral("ESP_TOTAL=15")};
    const QString mrd = QStringLiteral("MRD"), vrd = QStringLiteral("vrd"), ei = QStringLiteral("EI");
    int k = 0;
    t->SetFiltered(true);
    for (auto _ : state) {
        t->SetFilter(filters[k++ & 1]);
        double sum = 0;
        for (t->First(); !t->Eof(); t->Next())
            sum += t->FieldByName(mrd)->AsFloat() + t->FieldByName(vrd)->AsFloat() +
                   t->FieldByName(ei)->AsFloat();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(FilterAndWalk50)->Unit(benchmark::kMicrosecond);

// Each pass walks all 50 rows with no filter, then sets and enables a filter. The next pass
// therefore has to turn it off again, and that switch is timed too.
void FilterAndWalk50Unfiltered(benchmark::State& state) {
    auto t = SlabTable(50);
    const QString mrd = QStringLiteral("MRD");
    for (auto _ : state) {
        t->SetFiltered(false);
        double sum = 0;
        for (t->First(); !t->Eof(); t->Next()) sum += t->FieldByName(mrd)->AsFloat();
        t->SetFilter(QStringLiteral("ESP_TOTAL>=15"));
        t->SetFiltered(true);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(FilterAndWalk50Unfiltered)->Unit(benchmark::kMicrosecond);

void KeySearch2500(benchmark::State& state) {
    auto t = std::make_unique<TClientDataSet>();
    t->FieldDefs().Add("Piso", TFieldType::ftString, 6);
    t->FieldDefs().Add("Laje", TFieldType::ftString, 6);
    t->FieldDefs().Add("Vao", TFieldType::ftFloat);
    t->CreateDataSet();
    // The index on Piso;Laje is active before the 50 × 50 = 2,500 rows are appended.
    t->AddIndex("idx_PisoLaje", "Piso;Laje");
    t->SetIndexName("idx_PisoLaje");
    for (int p = 0; p < 50; ++p)
        for (int l = 0; l < 50; ++l) t->AppendRecord({QString::number(p), QString("L%1").arg(l), 1.0 * l});
    std::vector<QVariantList> keys;
    // 97 keys, all present in the table: for example i = 3 gives "21" and "L39". Cycling through
    // them keeps each search from repeating the last one.
    for (int i = 0; i < 97; ++i)
        keys.push_back({QString::number((i * 7) % 50), QString("L%1").arg((i * 13) % 50)});
    size_t k = 0;
    for (auto _ : state) {
        bool found = t->FindKey(keys[k++ % keys.size()]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(KeySearch2500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
