// The data grids on a 2,500-row client dataset: a full repaint of a grid of about 35 rows by
// 18 columns, and PageDown from the top to the bottom, the library's grid beside the plain one.
#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbgrid.h"
#include "platform/ui/grids/dbgrids.h"
#include "platform/ui/window/forms.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// About 35 rows by 18 columns fit the 1400 by 640 form, so a repaint covers a small part of the
// 2,500 rows.
constexpr int Rows = 2500, Columns = 18;

// Strings, floats and Booleans (the Booleans as check-box cells of the library's grid).
std::unique_ptr<TdaClientDataSet> SlabTable() {
    auto table = std::make_unique<TdaClientDataSet>();
    for (int c = 0; c < Columns; ++c) {
        // Columns 0 to 3 are strings; of the rest, 5, 10 and 15 are Booleans and the other eleven
        // are floats.
        const TFieldType type = c < 4 ? TFieldType::ftString : c % 5 == 0 ? TFieldType::ftBoolean : TFieldType::ftFloat;
        table->FieldDefs().Add(QStringLiteral("F%1").arg(c), type, type == TFieldType::ftString ? 6 : 0);
        // Gives each Boolean column a check-box cell in the library's grid, with True and False as
        // its two states.
        if (type == TFieldType::ftBoolean) table->ControlType()->Add(QStringLiteral("F%1;CheckBox;True;False").arg(c));
    }
    table->CreateDataSet();
    for (int r = 0; r < Rows; ++r) {
        QVariantList values;
        for (int c = 0; c < Columns; ++c) {
            // Strings cycle through P0 to P96, Booleans alternate by row, and floats are r * 0.25
            // + c: row 4, column 6 holds 7.0.
            if (c < 4) values << QStringLiteral("P%1").arg(r % 97);
            else if (c % 5 == 0) values << (r % 2 == 0);
            else values << r * 0.25 + c;
        }
        table->AppendRecord(values);
    }
    table->First();
    return table;
}

struct TBench {
    std::unique_ptr<TdaClientDataSet> table = SlabTable();
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TCustomGrid* grid = nullptr;

    template <class Grid>
    void Build() {
        // The form size and font set how many rows and columns the grid shows. Focus lets keys
        // reach the grid, and the first PaintNow keeps the initial paint out of the timed loop.
        form->SetBounds(0, 0, 1400, 640);
        form->Font()->SetHeight(-11);
        auto* source = new TdaDataSource(form.get());
        source->SetDataSet(table.get());
        auto* g = new Grid(form.get());
        g->SetParent(form.get());
        g->SetAlign(TAlign::alClient);
        g->SetDataSource(source);
        grid = g;
        form->Show();
        grid->SetFocus();
        form->PaintNow();
    }
};

template <class Grid>
void FullRepaint(benchmark::State& state) {
    TBench b;
    b.Build<Grid>();
    for (auto _ : state) {
        b.grid->Invalidate();
        b.form->PaintNow();
        // Reading the image bits keeps the repaint from being optimised away.
        benchmark::DoNotOptimize(b.form->Image().constBits());
    }
    // The counters are one fewer than the grid's row and column counts.
    state.counters["rows"] = b.grid->RowCount() - 1;
    state.counters["cols"] = b.grid->ColCount() - 1;
}

// One PageDown and the repaint it causes; back to the top (untimed) at the bottom.
template <class Grid>
void PageDown(benchmark::State& state) {
    TBench b;
    b.Build<Grid>();
    int pages = 0;
    for (auto _ : state) {
        // At the end of the table the rewind and its repaint are untimed, so each timed step is
        // one real page move.
        if (b.table->Eof()) {
            state.PauseTiming();
            b.table->First();
            b.form->PaintNow();
            state.ResumeTiming();
        }
        b.grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
        b.form->PaintNow();
        ++pages;
    }
    state.counters["pages"] = pages;
}

// Each case runs on the same dataset shape with the two library grids and the plain TDBGrid.
BENCHMARK_TEMPLATE(FullRepaint, TdaCustomDBGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(FullRepaint, TdaDBGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(FullRepaint, TDBGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PageDown, TdaCustomDBGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PageDown, TdaDBGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PageDown, TDBGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform unless one is already set, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
