// A complete calculation of a large generated document (100 floors of 25 slabs, a third of
// them in beams of 2 to 6 spans) over the shipped slab range, beside the bare formulae called
// for the same slabs, to show what the orchestration over the datasets costs.
#include "app/enquantocalcula.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Floors of 25 slabs: slabs 1-16 simple, then beams of 2, 3 and 4 spans (9 slabs).
void FillDocument(TFrmCalculo* doc, int floors) {
    const int beams[] = {2, 3, 4};
    for (int f = 1; f <= floors; ++f) {
        const QString piso = QString::number(f);
        int s = 1;
        for (; s <= 16; ++s)
            doc->CDSDados->AppendRecord({piso, QStringLiteral("L%1").arg(s, 2, 10, QChar('0')), 3.0 + (s % 5) * 0.5,
                                         2.0 + (s % 3), 1.5, 1.0});
        for (int span : beams) {
            const int first = s;
            for (int k = 0; k < span; ++k, ++s) {
                const QString left = k > 0 ? QStringLiteral("L%1").arg(s - 1, 2, 10, QChar('0')) : QString();
                const QString right = k < span - 1 ? QStringLiteral("L%1").arg(s + 1, 2, 10, QChar('0')) : QString();
                doc->CDSDados->AppendRecord({piso, QStringLiteral("L%1").arg(s, 2, 10, QChar('0')), 3.5 + k * 0.5, 2.0,
                                             1.5, 1.0, {}, {}, {}, {}, {}, {}, {},
                                             left.isEmpty() ? QVariant() : QVariant(left),
                                             right.isEmpty() ? QVariant() : QVariant(right)});
            }
            (void)first;
        }
    }
}

void CompleteCalculation(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    auto* doc = new TFrmCalculo(Application);
    doc->AfterConstruction();
    doc->NovoCalculo(1);
    FillDocument(doc, floors);
    for (auto _ : state) doc->CalcularLajes(doc->Cross1);
    state.counters["slabs"] = floors * 25;
    delete doc;
}
BENCHMARK(CompleteCalculation)->Arg(1)->Arg(4)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The formulae alone: every simple slab against every table row, in each of the five steps.
void BareFormulae(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    std::vector<TLinhaTabela> rows;
    TDataSet* t = FrmTabela->Tabela;
    for (t->First(); !t->Eof(); t->Next()) {
        TLinhaTabela l;
        l.LAJE = t->FieldByName("LAJE")->AsString();
        for (auto [name, slot] : {std::pair{"ESP_TOTAL", &l.ESP_TOTAL}, {"L_COMPRES", &l.L_COMPRES},
                                  {"P_PROPRIO", &l.P_PROPRIO}, {"MRD", &l.MRD}, {"VRD", &l.VRD},
                                  {"MFCTK", &l.MFCTK}, {"EI", &l.EI}, {"A235", &l.A235},
                                  {"A400", &l.A400}, {"A500", &l.A500}})
            *slot = t->FieldByName(name)->AsFloat();
        rows.push_back(l);
    }
    TDadosLaje d;
    d.Parametros.Aco = "A235";
    d.Parametros.AcoDistribuicao = "A235";
    d.Parametros.Armaduras = {{"4Ø6/m", 1.13}, {"8Ø12/m", 9.04}};
    d.Parametros.ArmDistribuicao = {{"CQ30", 0.47}, {"AR70", 3.85}};
    d.Parametros.FerroTarugos = {{"2Ø6", 0.56}, {"2Ø25", 9.82}};
    TResultadoLaje r;
    for (auto _ : state) {
        for (int step = 0; step < 5; ++step)
            for (int f = 0; f < floors; ++f)
                for (int s = 1; s <= 25; ++s) {
                    d.Entrada.Vao = 3.0 + (s % 5) * 0.5;
                    d.Entrada.Sobrecarga = 2.0 + (s % 3);
                    d.Entrada.Revestimento = 1.5;
                    d.Entrada.ParedesDivisorias = 1.0;
                    d.Entrada.Continuidade = 8;
                    d.Entrada.FactorReducao = 0.3;
                    for (const TLinhaTabela& l : rows) {
                        d.Linha = l;
                        CalculaLaje(d, r);
                        if (l.MRD >= r.Valor[slMsdMeio] && l.MFCTK >= r.Valor[slMfctk]) break;
                    }
                }
        benchmark::DoNotOptimize(r.Valor[1]);
    }
}
BENCHMARK(BareFormulae)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    SetProgramDir(QStringLiteral(QUARZENO_BIN));
    FrmTabela = new TFrmTabela(Application);
    FrmTabela->AfterConstruction();
    if (qEnvironmentVariableIsEmpty("QUARZENO_NO_PROGRESS")) {
        FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
        FrmEnquantoCalcula->AfterConstruction();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
