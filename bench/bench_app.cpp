// Start-up from the first window to the tip of the day: every window of the program made in
// order, the slab table loaded, the tips read. The tip dialog is answered at once.
#include "program_bench.h"
#include "app/desenhosunit.h"
#include "app/enquantocalcula.h"
#include "app/helpontop.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/quarzeno.h"
#include "app/tabela.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TAnswerAtOnce : IModalRunner {
    TModalResult RunModal(TCustomForm*) override { return mrOk; }
};

void FreeWindows() {
    delete FrmHelpOnTop;
    delete FrmTabela;
    delete FrmEnquantoCalcula;
    delete FrmDesenhos;
    delete FrmPrincipal;
    FrmHelpOnTop = nullptr;
    FrmTabela = nullptr;
    FrmEnquantoCalcula = nullptr;
    FrmDesenhos = nullptr;
    Application->SetMainForm(nullptr);
}

void StartUpToTheTipDialog(benchmark::State& state) {
    TAnswerAtOnce answer;
    Application->SetModalRunner(&answer);
    for (auto _ : state) {
        if (!ArrancaPrograma()) state.SkipWithError("start-up failed");
        state.PauseTiming();
        FreeWindows();
        state.ResumeTiming();
    }
    Application->SetModalRunner(nullptr);
}
BENCHMARK(StartUpToTheTipDialog)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunProgramBenchmarks(argc, argv); }
