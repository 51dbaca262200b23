// The detailed memorandum of a calculated document of 500 slabs (20 floors of 25, a third of
// them in beams of two spans): laid out on pages, and printed as a PDF file (no printer is
// installed here, so the job is written into a temporary folder).
#include "program_bench.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/print/preview.h"
#include "platform/print/printers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString SlabName(int s) { return QStringLiteral("L%1").arg(s, 2, 10, QChar('0')); }

TFrmCalculo* CalculatedDocument(int slabs) {
    auto* doc = new TFrmCalculo(FrmPrincipal);
    doc->AfterConstruction();
    doc->NovoCalculo(1);
    for (int i = 0; i < slabs; ++i) {
        const QString piso = QString::number(i / 25 + 1);
        const int s = i % 25 + 1;
        // Slabs 17 to 24 of a floor stand in pairs over a common support.
        const bool beam = s >= 17 && s <= 24;
        const bool first = beam && s % 2 == 1;
        const QVariant left = beam && !first ? QVariant(SlabName(s - 1)) : QVariant();
        const QVariant right = first ? QVariant(SlabName(s + 1)) : QVariant();
        doc->CDSDados->AppendRecord({piso, SlabName(s), 3.0 + (s % 5) * 0.5, 2.0 + (s % 3), 1.5, 1.0, {}, {}, {}, {}, {},
                                     {}, {}, left, right});
    }
    doc->CalcularLajes(doc->Cross1);
    return doc;
}

// Previews end at once: what is measured is the layout.
struct TCloseAtOnce : IModalRunner {
    int Pages = 0;
    TModalResult RunModal(TCustomForm* form) override {
        if (auto* preview = dynamic_cast<TReportPreview*>(form)) Pages = preview->PageCount();
        return mrCancel;
    }
};

void DetailedMemorandumLaidOut(benchmark::State& state) {
    TFrmCalculo* doc = CalculatedDocument(static_cast<int>(state.range(0)));
    TCloseAtOnce runner;
    Application->SetModalRunner(&runner);
    for (auto _ : state) FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo6, true);
    Application->SetModalRunner(nullptr);
    state.counters["pages"] = runner.Pages;
    delete doc;
}
BENCHMARK(DetailedMemorandumLaidOut)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

void DetailedMemorandumToPdf(benchmark::State& state) {
    TFrmCalculo* doc = CalculatedDocument(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    TFakePrinters printers(folder.path());
    SetPrinterSystem(&printers);
    for (auto _ : state) FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo6, false);
    state.counters["kB"] = QFileInfo(Printer()->OutputFile()).size() / 1024.0;
    SetPrinterSystem(nullptr);
    delete doc;
}
BENCHMARK(DetailedMemorandumToPdf)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The calculation's messages and the printer's "written to" note are answered at once.
    TFakeDialogs dialogs;
    SetDialogService(&dialogs);
    const int result = RunProgramBenchmarks(argc, argv, [] {
        FrmPrincipal = new TFrmPrincipal(nullptr);
        FrmPrincipal->AfterConstruction();
        FrmTabela = new TFrmTabela(Application);
        FrmTabela->AfterConstruction();
    });
    delete FrmPrincipal;
    return result;
}
