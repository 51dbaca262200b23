// The input grid of a 2,500-row document (about 35 rows by 18 columns in view): a full repaint
// and PageDown from the top to the bottom, beside the plain grid on the same table.
#include "engine/calculo.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/grids/dbgrids.h"
#include "program_bench.h"

#include <memory>

namespace {

struct TDocumento {
    TFakeDialogs dialogs;
    TFrmCalculo* doc = nullptr;
    std::unique_ptr<TForm> plainForm;
    TCustomGrid* grid = nullptr;
    TForm* form = nullptr;

    explicit TDocumento(bool plain) {
        SetDialogService(&dialogs);
        doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        doc->NovoCalculo(1);
        for (int i = 0; i < 2500; ++i)
            doc->CDSDados->AppendRecord({QStringLiteral("P%1").arg(i / 25), QStringLiteral("L%1").arg(i % 25),
                                         3.0 + (i % 40) * 0.1, 2.0, 1.5, 1.0});
        doc->CDSDados->First();
        doc->SetBounds(0, 0, 1500, 660);
        doc->Show();
        form = doc;
        grid = doc->GridDados;
        if (plain) {
            // The plain grid over the same table, in a window of the same size.
            plainForm = std::make_unique<TForm>();
            plainForm->SetBounds(0, 0, 1500, 660);
            auto* g = new TDBGrid(plainForm.get());
            g->SetParent(plainForm.get());
            g->SetAlign(TAlign::alClient);
            g->SetDataSource(doc->DSDados);
            plainForm->Show();
            form = plainForm.get();
            grid = g;
        }
        grid->SetFocus();
        form->PaintNow();
    }
    ~TDocumento() {
        plainForm.reset();
        delete doc;
        SetDialogService(nullptr);
    }
};

void FullRepaint(benchmark::State& state) {
    TDocumento d(state.range(0) == 1);
    for (auto _ : state) {
        d.grid->Invalidate();
        d.form->PaintNow();
        benchmark::DoNotOptimize(d.form->Image().constBits());
    }
    state.counters["rows"] = d.grid->RowCount() - 1;
    state.counters["cols"] = d.grid->ColCount() - 1;
}

// One PageDown and its repaint; at the bottom, back to the top untimed.
void PageDown(benchmark::State& state) {
    TDocumento d(state.range(0) == 1);
    TDataSet* table = d.doc->CDSDados;
    int pages = 0;
    for (auto _ : state) {
        if (table->Eof()) {
            state.PauseTiming();
            table->First();
            d.form->PaintNow();
            state.ResumeTiming();
        }
        d.grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
        d.form->PaintNow();
        ++pages;
    }
    state.counters["pages"] = pages;
}

// Arg 0: the document's striped grid; arg 1: the plain grid.
BENCHMARK(FullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunProgramBenchmarks(argc, argv); }
