// A complete calculation of a large generated document (100 floors of 25 slabs, 9 of each
// floor's slabs in beams of 2 to 6 spans) over the shipped slab range, beside the bare
// formulae replaying the same evaluations, to show what the orchestration over the datasets
// costs; buildings of 40 to 1,000 floors, to show that a run's cost follows the building's
// size; one floor whose slabs form one long continuous beam; and the progress window's log alone.
#include "program_bench.h"
#include "app/enquantocalcula.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "engine/calculo_cross.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Floors of 25 slabs: slabs 1-16 simple, then 9 slabs in beams of 2 to 6 spans.
const std::vector<int>& BeamsOfFloor(int f) {
    static const std::vector<int> layouts[] = {{2, 3, 4}, {3, 6}, {4, 5}};
    return layouts[f % 3];
}

double SimpleSpan(int s) { return 3.0 + (s % 5) * 0.5; }
double Live(int s) { return 2.0 + (s % 3); }
double BeamSpan(int k) { return 3.5 + (k % 4) * 0.5; }

QString SlabName(int s) { return QStringLiteral("L%1").arg(s, 2, 10, QChar('0')); }

void FillDocument(TFrmCalculo* doc, int floors) {
    for (int f = 1; f <= floors; ++f) {
        const QString piso = QString::number(f);
        int s = 1;
        for (; s <= 16; ++s)
            doc->CDSDados->AppendRecord({piso, SlabName(s), SimpleSpan(s), Live(s), 1.5, 1.0});
        for (int span : BeamsOfFloor(f)) {
            for (int k = 0; k < span; ++k, ++s) {
                const QVariant left = k > 0 ? QVariant(SlabName(s - 1)) : QVariant();
                const QVariant right = k < span - 1 ? QVariant(SlabName(s + 1)) : QVariant();
                doc->CDSDados->AppendRecord({piso, SlabName(s), BeamSpan(k), 2.0, 1.5, 1.0, {}, {}, {}, {}, {},
                                             {}, {}, left, right});
            }
        }
    }
}

// A complete calculation of a new document that fill makes of range(0) floors (beam spans) of
// slabsEach slabs.
void Calculation(benchmark::State& state, void (*fill)(TFrmCalculo*, int), int slabsEach = 25) {
    const int floors = static_cast<int>(state.range(0));
    auto* doc = new TFrmCalculo(Application);
    doc->AfterConstruction();
    doc->NovoCalculo(1);
    fill(doc, floors);
    for (auto _ : state) doc->CalcularLajes(doc->Cross1);
    state.counters["slabs"] = floors * slabsEach;
    if (FrmEnquantoCalcula) state.counters["log lines"] = FrmEnquantoCalcula->Output->Lines()->Count();
    delete doc;
}

void CompleteCalculation(benchmark::State& state) { Calculation(state, FillDocument); }
BENCHMARK(CompleteCalculation)->Arg(1)->Arg(4)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// A building of many floors, to show that a run's cost follows its size: floors of 25 simple
// slabs, every fifth floor with a two-span beam in place of its last two slabs.
void FillBuilding(TFrmCalculo* doc, int floors) {
    for (int f = 1; f <= floors; ++f) {
        const QString piso = QString::number(f);
        const bool beam = f % 5 == 0;
        for (int s = 1; s <= 25; ++s) {
            QVariant left, right;
            if (beam && s == 24) right = SlabName(25);
            if (beam && s == 25) left = SlabName(24);
            doc->CDSDados->AppendRecord({piso, SlabName(s), SimpleSpan(s), Live(s), 1.5, 1.0, {}, {}, {}, {}, {},
                                         {}, {}, left, right});
        }
    }
}

void CompleteCalculationOfBuilding(benchmark::State& state) { Calculation(state, FillBuilding); }
BENCHMARK(CompleteCalculationOfBuilding)
    ->Arg(40)->Arg(100)->Arg(200)->Arg(400)->Arg(600)->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One floor whose slabs form one continuous beam of range(0) spans: a beam's cost should follow
// its spans, as a building's follows its floors.
void FillBeam(TFrmCalculo* doc, int spans) {
    auto name = [](int k) { return QStringLiteral("L%1").arg(k, 3, 10, QChar('0')); };
    for (int k = 1; k <= spans; ++k) {
        const QVariant left = k > 1 ? QVariant(name(k - 1)) : QVariant();
        const QVariant right = k < spans ? QVariant(name(k + 1)) : QVariant();
        doc->CDSDados->AppendRecord({QStringLiteral("1"), name(k), BeamSpan(k), Live(k), 1.5, 1.0, {}, {}, {}, {}, {},
                                     {}, {}, left, right});
    }
}

void ContinuousBeam(benchmark::State& state) { Calculation(state, FillBeam, 1); }
BENCHMARK(ContinuousBeam)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The progress window's log as a run writes it: per slab a line, a dot for every third row
// tried and its height, so that its cost beside the run's own can be seen.
void ProgressLog(benchmark::State& state) {
    if (!FrmEnquantoCalcula) {
        state.SkipWithError("no progress window");
        return;
    }
    const int slabs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        FrmEnquantoCalcula->Output->Lines()->Clear();
        FrmEnquantoCalcula->Show();
        for (int s = 0; s < slabs; ++s) {
            FrmEnquantoCalcula->AcrescentaLinha(QStringLiteral("Piso %1; Laje %2").arg(s / 25 + 1).arg(SlabName(s % 25 + 1)));
            for (int dot = 0; dot < 3; ++dot) FrmEnquantoCalcula->AcrescentaTexto(QStringLiteral("."));
            FrmEnquantoCalcula->AcrescentaTexto(QStringLiteral(" Altura: 20"));
        }
        FrmEnquantoCalcula->Hide();
    }
    state.counters["lines"] = slabs;
}
BENCHMARK(ProgressLog)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The formulae alone, on plain records: a complete calculation of the same document is
// recorded once, then every evaluation it made (each simple slab on each table row tried, each
// beam on each row tried) is replayed in the same order, with the same acceptance tests.
struct TRegisto : IRegistoFormulas {
    struct TLaje {
        TEntradaLaje Entrada;
        TLinhaTabela Linha;
    };
    std::vector<TLaje> Lajes;
    std::vector<std::vector<TVaoBarra>> Barras;
    std::vector<bool> Ordem;  // false: the next slab, true: the next beam
    TParametrosAco Parametros;
    void Laje(const TDadosLaje& d) override {
        Lajes.push_back({d.Entrada, d.Linha});
        Parametros = d.Parametros;
        Ordem.push_back(false);
    }
    void Barra(const std::vector<TVaoBarra>& vaos) override {
        Barras.push_back(vaos);
        Ordem.push_back(true);
    }
};

bool AceitaLaje(const TDadosLaje& d, const TResultadoLaje& r) {
    const bool corte = !d.Entrada.TestaVsd ||
                       (d.Linha.VRD >= r.Valor[slVsdEsq] && d.Linha.VRD >= r.Valor[slVsdDir]);
    return d.Linha.MRD >= r.Valor[slMsdMeio] && corte && d.Linha.MFCTK >= r.Valor[slMfctk] &&
           r.Valor[slLPrazo] <= r.Valor[slL400];
}

bool AceitaBarra(const std::vector<TVaoBarra>& vaos) {
    bool ok = true;
    for (const TVaoBarra& v : vaos)
        if (!v.Decidido)
            ok = ok && v.Tramo.M <= v.Tramo.Mrd && v.TramoServico.M <= v.Tramo.Mfctk &&
                 v.TramoServico.DeltaLP <= v.TramoServico.L400;
    return ok;
}

void BareFormulae(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    TRegisto registo;
    {
        auto* doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        doc->NovoCalculo(1);
        FillDocument(doc, floors);
        SetRegistoFormulas(&registo);
        doc->CalcularLajes(doc->Cross1);
        SetRegistoFormulas(nullptr);
        delete doc;
    }
    TDadosLaje d;
    d.Parametros = registo.Parametros;
    TResultadoLaje r;
    int aceites = 0;
    for (auto _ : state) {
        size_t laje = 0, barra = 0;
        for (const bool eBarra : registo.Ordem) {
            if (eBarra) {
                std::vector<TVaoBarra>& vaos = registo.Barras[barra++];
                MomentosEncastramento(vaos);
                DistribuiMomentos(vaos);
                aceites += AceitaBarra(vaos);
            } else {
                const TRegisto::TLaje& l = registo.Lajes[laje++];
                d.Entrada = l.Entrada;
                d.Linha = l.Linha;
                CalculaLaje(d, r);
                aceites += AceitaLaje(d, r);
            }
        }
        benchmark::DoNotOptimize(aceites);
    }
    state.counters["slabs tried"] = static_cast<double>(registo.Lajes.size());
    state.counters["beams tried"] = static_cast<double>(registo.Barras.size());
}
BENCHMARK(BareFormulae)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunProgramBenchmarks(argc, argv, [] {
        FrmTabela = new TFrmTabela(Application);
        FrmTabela->AfterConstruction();
        if (qEnvironmentVariableIsEmpty("QUARZENO_NO_PROGRESS")) {
            FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
            FrmEnquantoCalcula->AfterConstruction();
        }
    });
}
