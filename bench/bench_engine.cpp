// A complete calculation of a large generated document (100 floors of 25 slabs, 9 of each
// floor's slabs in beams of 2 to 6 spans) over the shipped slab range, beside the bare
// formulae called for the same slabs, to show what the orchestration over the datasets costs.
#include "app/enquantocalcula.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "engine/calculo_cross.h"

#include <QGuiApplication>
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

// The formulae alone, on plain records: in each of the five steps every simple slab tries the
// table rows in order until one passes, and every beam is solved by distribution once per row
// tried until all its spans pass, as the calculation does over its datasets.
std::vector<TLinhaTabela> TableRows() {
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
    return rows;
}

void BareSimpleSlab(TDadosLaje& d, TResultadoLaje& r, const std::vector<TLinhaTabela>& rows, int s) {
    d.Entrada.Vao = SimpleSpan(s);
    d.Entrada.Sobrecarga = Live(s);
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

void BareBeam(std::vector<TVaoBarra>& vaos, const std::vector<TLinhaTabela>& rows, int span) {
    vaos.assign(static_cast<size_t>(span), TVaoBarra());
    for (int k = 0; k < span; ++k) {
        TVaoBarra& v = vaos[static_cast<size_t>(k)];
        v.Dados = {2.0, 1.5, 1.0, 0, 0, BeamSpan(k), 0.3};
        v.Tramo.L = BeamSpan(k);
    }
    for (const TLinhaTabela& l : rows) {
        for (TVaoBarra& v : vaos) AplicaLinha(l, v.Tramo);
        MomentosEncastramento(vaos);
        DistribuiMomentos(vaos);
        bool ok = true;
        for (const TVaoBarra& v : vaos) ok = ok && v.Tramo.M <= v.Tramo.Mrd && v.TramoServico.M <= v.Tramo.Mfctk;
        if (ok) break;
    }
}

void BareFormulae(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    const std::vector<TLinhaTabela> rows = TableRows();
    TDadosLaje d;
    d.Parametros.Aco = "A235";
    d.Parametros.AcoDistribuicao = "A235";
    d.Parametros.Armaduras = {{"4Ø6/m", 1.13}, {"8Ø12/m", 9.04}};
    d.Parametros.ArmDistribuicao = {{"CQ30", 0.47}, {"AR70", 3.85}};
    d.Parametros.FerroTarugos = {{"2Ø6", 0.56}, {"2Ø25", 9.82}};
    TResultadoLaje r;
    std::vector<TVaoBarra> vaos;
    for (auto _ : state) {
        for (int step = 0; step < 5; ++step)
            for (int f = 1; f <= floors; ++f) {
                for (int s = 1; s <= 16; ++s) BareSimpleSlab(d, r, rows, s);
                for (int span : BeamsOfFloor(f)) BareBeam(vaos, rows, span);
            }
        benchmark::DoNotOptimize(r.Valor[1]);
        benchmark::DoNotOptimize(vaos.data());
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
