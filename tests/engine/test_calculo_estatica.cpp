// The figures an engineer signs, against statics worked out here: the shears by equilibrium, the
// moment curve walked in fine steps, the solid zone walked from its support. Each figure is at
// least what statics gives for the slab's loads and the support moments the program reports,
// and the formula's own figure where that is higher.
#include "engine/calculo_cross.h"
#include "engine/calculo_laje.h"
#include "engine_fixture.h"
#include "estatica_teste.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void ExpectFigura(double figura, double estatica, double formula, double tol, const char* nome) {
    EXPECT_GE(figura, estatica - tol) << nome << ": below statics";
    EXPECT_NEAR(figura, std::max(estatica, formula), tol) << nome;
}

// --- simple slabs -------------------------------------------------------------------------

TParametrosAco Aco() {
    TParametrosAco p;
    p.Aco = "A400";
    p.AcoDistribuicao = "A235";
    p.Armaduras = {{"4Ø6/m", 1.13}, {"5Ø8/m", 2.51}, {"5Ø12/m", 5.65}, {"8Ø12/m", 9.04}, {"8Ø16/m", 16.08}};
    p.ArmDistribuicao = {{"AR70", 3.85}};
    p.FerroTarugos = {{"2Ø8", 1.0}, {"2Ø12", 2.26}};
    return p;
}

// 5 m, loads 2 / 1.5 / 1, row "Q20-5 2V3" with a low VRD so that zones show up.
TDadosLaje Laje5m() {
    TDadosLaje d;
    d.Entrada.Vao = 5;
    d.Entrada.Sobrecarga = 2;
    d.Entrada.Revestimento = 1.5;
    d.Entrada.ParedesDivisorias = 1;
    d.Entrada.FactorReducao = 0.3;
    d.Linha = {"Q20-5 2V3", 20, 5, 3.35, 63.0, 25.0, 31.62, 27955, 125, 75, 60};
    d.Parametros = Aco();
    return d;
}

// The same slab with its ends and a 20 kN point load at a (none at 0).
TDadosLaje Laje5m(double c, bool esq, bool dir, double a) {
    TDadosLaje d = Laje5m();
    d.Entrada.Continuidade = c;
    d.Entrada.SemiEncastraEsq = esq;
    d.Entrada.SemiEncastraDir = dir;
    d.Entrada.CargaPontual = a > 0 ? 20 : 0;
    d.Entrada.DistanciaApoioEsq = a;
    return d;
}

struct TFiguras {
    double VsdEsq, VsdDir, MsdMeio, Mfctk, MacEsq, MacDir;
    double ServicoApoio;  // the formulae's service support moment, each side, for the deflection
};

// The formulae of the slab design as written, for the figures they keep where statics gives
// less: the continuity coefficients, the semi-fixed table with the point load of a fully or
// half fixed beam, the solid zones of a shear falling linearly to mid-span.
TFiguras Formulas(const TDadosLaje& d, double Qt, double Qa) {
    const TEntradaLaje& e = d.Entrada;
    const double L = e.Vao, L2 = L * L, L3 = L2 * L, P = e.CargaPontual, a = e.DistanciaApoioEsq, b = L - a;
    const double Pd = 1.5 * P, c = e.Continuidade;
    TFiguras f{};
    if (!e.SemiEncastraEsq && !e.SemiEncastraDir) {
        const double Mp = 1.5 * P * std::min(a, b) * 0.5;
        const double k = c == 9 ? 0.8 : c == 10 ? 2.0 / 3 : c == 11 ? 4.0 / 7 : c == 12 ? 0.5 : 1.0;
        f.VsdEsq = Pd * b / L + Qt * L / 2;
        f.VsdDir = Pd * a / L + Qt * L / 2;
        f.MsdMeio = L2 * Qt / c + Mp * k;
        f.Mfctk = L2 * Qa / c + 2.0 / 3 * Mp;
        const double coeficiente = c == 9 ? 1.0 / 72 : c == 10 ? 0.025 : c == 11 ? 3.0 / 88 : c == 12 ? 1.0 / 24 : 0;
        if (coeficiente > 0) f.ServicoApoio = L2 * Qa * coeficiente + 2.0 / 3 * Mp;
    } else {
        const bool ambos = e.SemiEncastraEsq && e.SemiEncastraDir;
        double mEsq = 0, mDir = 0;
        if (ambos) {
            f.VsdEsq = f.VsdDir = Qt * L / 2;
            f.MsdMeio = L2 * Qt / 24;
            mEsq = mDir = L2 * Qt / 12;
            f.VsdEsq += Pd * b * b * (2 * a + L) / L3;
            f.VsdDir += Pd * a * a * (2 * b + L) / L3;
            f.MsdMeio += 2 * Pd * a * a * b * b / L3;
            mEsq += Pd * a * b * b / L2;
            mDir += Pd * a * a * b / L2;
        } else if (e.SemiEncastraEsq) {
            const double rDir = Pd * a * a * (3 * L - a) / (2 * L3);
            f.VsdEsq = 5 * Qt * L / 8 + Pd - rDir;
            f.VsdDir = 3 * Qt * L / 8 + rDir;
            f.MsdMeio = L2 * Qt / 14.2 + rDir * b;
            mEsq = L2 * Qt / 8 + Pd * b * (L2 - b * b) / (2 * L2);
        } else {
            const double rEsq = Pd * b * b * (3 * L - b) / (2 * L3);
            f.VsdEsq = 3 * Qt * L / 8 + rEsq;
            f.VsdDir = 5 * Qt * L / 8 + Pd - rEsq;
            f.MsdMeio = L2 * Qt / 14.2 + rEsq * a;
            mDir = L2 * Qt / 8 + Pd * a * (L2 - a * a) / (2 * L2);
        }
        f.MsdMeio += ambos ? 0.5 * (mEsq / 2 + mDir / 2) : 0.25 * (mEsq + mDir);
        f.Mfctk = L2 * Qa / c + 2.0 / 3 * (P * a * 0.5);
    }
    const double VRD = d.Linha.VRD;
    if (VRD < std::max(f.VsdEsq, f.VsdDir)) {
        f.MacEsq = L / 2 - VRD * L / 2 / f.VsdEsq;
        f.MacDir = L / 2 - VRD * L / 2 / f.VsdDir;
    }
    return f;
}

// The support moments of the design's statical system for a uniform load q and a point load Pd:
// in the continuity case the coefficients' shares of qL2 and of the point load's moment; with a
// semi-fixed end half the moment of a beam fixed there (and pinned at a plain end).
std::pair<double, double> MomentosApoio(const TEntradaLaje& e, double q, double Pd) {
    const double L = e.Vao, L2 = L * L, a = e.DistanciaApoioEsq, b = L - a, c = e.Continuidade;
    if (!e.SemiEncastraEsq && !e.SemiEncastraDir) {
        const double Mp = Pd * std::min(a, b) * 0.5;
        double m = 0;
        if (c == 9) m = L2 * q / 72 + 0.05 * Mp;
        if (c == 10) m = L2 * q * 0.025 + Mp / 12;
        if (c == 11) m = 3 * L2 * q / 88 + 3 * Mp / 28;
        if (c == 12) m = L2 * q / 24 + 0.125 * Mp;
        return {m, m};
    }
    if (e.SemiEncastraEsq && e.SemiEncastraDir)
        return {(q * L2 / 12 + Pd * a * b * b / L2) / 2, (q * L2 / 12 + Pd * a * a * b / L2) / 2};
    if (e.SemiEncastraEsq) return {(q * L2 / 8 + Pd * b * (L2 - b * b) / (2 * L2)) / 2, 0};
    return {0, (q * L2 / 8 + Pd * a * (L2 - a * a) / (2 * L2)) / 2};
}

double FlechaDaFormula(const TDadosLaje& d, double M, double mEsq, double mDir) {
    const double L = d.Entrada.Vao;
    return 5.0 / 48 * L * L / d.Linha.EI * M * (1 - (mEsq + mDir) / (10 * M)) * 100;
}

// The service figures: the design's own support moments under Qa and P (the same system that
// gives the design support moments reported under Qt and 1.5 P); the cracking-check moment at
// least the largest along the span under them, the deflection at least the formula's with that
// moment and those moments; each formula's figure where higher; no deflection below 0.
void ExpectServico(const TDadosLaje& d, const TResultadoLaje& r) {
    const double* v = r.Valor;
    const double L = d.Entrada.Vao, P = d.Entrada.CargaPontual, a = d.Entrada.DistanciaApoioEsq;
    const double Qt = v[slQt], Qa = v[slQa];
    const auto [calculoEsq, calculoDir] = MomentosApoio(d.Entrada, Qt, 1.5 * P);
    EXPECT_NEAR(v[slMsdEsq], calculoEsq, 1e-9) << "the design's own system, left";
    EXPECT_NEAR(v[slMsdDir], calculoDir, 1e-9) << "the design's own system, right";

    const auto [mEsq, mDir] = MomentosApoio(d.Entrada, Qa, P);
    const TFiguras formula = Formulas(d, Qt, Qa);
    const double estatica = TVaoTeste{L, Qa, P, a, mEsq, mDir}.Maximo().first;
    ExpectFigura(v[slMfctk], estatica, formula.Mfctk, kTolMomento, "Mfctk");

    const double flechaFormula =
        std::max(0.0, FlechaDaFormula(d, formula.Mfctk, formula.ServicoApoio, formula.ServicoApoio));
    const double flechaEstatica = std::max(0.0, FlechaDaFormula(d, v[slMfctk], mEsq, mDir));
    EXPECT_GE(v[slFlecha], 0);
    EXPECT_GE(v[slFlecha], flechaEstatica - 1e-9) << "Flecha below the formula with the design's supports";
    EXPECT_NEAR(v[slFlecha], std::max(flechaFormula, flechaEstatica), 1e-9) << "Flecha";
    EXPECT_DOUBLE_EQ(v[slLPrazo], v[slFaq] * v[slFlecha]);
}

TEST(EstaticaLajeSimples, EveryFigureIsAtLeastStaticsAndTheFormulasWhereHigher) {
    struct Apoios {
        const char* nome;
        double c;
        bool esq, dir;
    };
    const Apoios apoios[] = {{"continuity 8", 8, false, false},   {"continuity 10", 10, false, false},
                             {"continuity 12", 12, false, false}, {"semi-fixed left", 8, true, false},
                             {"semi-fixed right", 8, false, true}, {"semi-fixed both, continuity 12", 12, true, true}};
    const double posicoes[] = {0, 0.5, 2.5, 4.5};  // none, near each support, mid-span
    for (const Apoios& apoio : apoios) {
        for (double a : posicoes) {
            SCOPED_TRACE(testing::Message() << apoio.nome << ", point load at " << a);
            const TDadosLaje d = Laje5m(apoio.c, apoio.esq, apoio.dir, a);
            TResultadoLaje r;
            CalculaLaje(d, r);
            const double* v = r.Valor;
            const double L = 5, P = d.Entrada.CargaPontual, Qt = v[slQt], Qa = v[slQa];
            const TFiguras formula = Formulas(d, Qt, Qa);

            // Design: the reported support moments.
            const TVaoTeste calculo{L, Qt, 1.5 * P, a, v[slMsdEsq], v[slMsdDir]};
            ExpectFigura(v[slVsdEsq], calculo.VEsq(), formula.VsdEsq, 1e-9, "VsdEsq");
            ExpectFigura(v[slVsdDir], calculo.VDir(), formula.VsdDir, 1e-9, "VsdDir");
            ExpectFigura(v[slMsdMeio], calculo.Maximo().first, formula.MsdMeio, kTolMomento, "MsdMeio");
            // The zones from the shears reported, never negative.
            ExpectFigura(v[slMacApoioEsq], calculo.Macico(v[slVsdEsq], d.Linha.VRD, true),
                         std::max(0.0, formula.MacEsq), kTolComprimento, "MacApoioEsq");
            ExpectFigura(v[slMacApoioDir], calculo.Macico(v[slVsdDir], d.Linha.VRD, false),
                         std::max(0.0, formula.MacDir), kTolComprimento, "MacApoioDir");

            ExpectServico(d, r);
        }
    }
}

TEST(EstaticaLajeSimples, TheServiceFiguresTakeTheDesignsOwnSupportMomentsUnderTheServiceLoads) {
    struct Apoios {
        bool esq, dir;
        double c;
        std::vector<double> posicoes;  // of a 20 kN point load on 5 m; 0 for none
    };
    const std::vector<double> semiEncastrada{0, 0.5, 4.5}, continuidade{0.5, 2.5};
    const Apoios apoios[] = {
        {true, false, 8, semiEncastrada},  {true, false, 10, semiEncastrada}, {true, false, 12, semiEncastrada},
        {false, true, 8, semiEncastrada},  {false, true, 10, semiEncastrada}, {false, true, 12, semiEncastrada},
        {true, true, 8, semiEncastrada},   {true, true, 10, semiEncastrada},  {true, true, 12, semiEncastrada},
        {false, false, 9, continuidade},   {false, false, 10, continuidade},  {false, false, 11, continuidade},
        {false, false, 12, continuidade},
    };
    for (const Apoios& apoio : apoios) {
        for (double a : apoio.posicoes) {
            SCOPED_TRACE(testing::Message() << "semi-fixed " << apoio.esq << apoio.dir << ", continuity " << apoio.c
                                            << ", point load at " << a);
            const TDadosLaje d = Laje5m(apoio.c, apoio.esq, apoio.dir, a);
            TResultadoLaje r;
            CalculaLaje(d, r);
            ExpectServico(d, r);
        }
    }
}

// The two slabs whose service figures the design's own supports show short. Left semi-fixed, 5 m,
// 2 / 1.5 / 1 with the row's 3.69: the design pins the right end and takes 19.20 on the left;
// under the service loads Qa L2 / 16 on the left leaves the span 49/512 Qa L2 = 16.25, whatever
// the continuity. Continuity 10, 2.5 m, 24.5 kN at 0.65: 2.91 on each support; in service the
// span carries at least 13.2.
TEST(EstaticaLajeSimples, TheServiceMomentOfThePinnedEndAndOfThePointLoadStaysInTheSpan) {
    TDadosLaje d = Laje5m();
    d.Linha.P_PROPRIO = 3.69;
    d.Entrada.SemiEncastraEsq = true;
    for (double c : {8.0, 12.0}) {
        d.Entrada.Continuidade = c;
        TResultadoLaje r;
        CalculaLaje(d, r);
        EXPECT_NEAR(r.Valor[slMsdEsq], 19.20, 0.005);
        EXPECT_EQ(r.Valor[slMsdDir], 0);
        const double Qa = r.Valor[slQa];
        EXPECT_NEAR(r.Valor[slMfctk], std::max(25 * Qa / c, 49.0 / 512 * 25 * Qa), 1e-9) << c;
        EXPECT_NEAR(r.Valor[slMfctk], c == 8 ? 21.22 : 16.25, 0.005) << c;
    }

    d = Laje5m();
    d.Linha.P_PROPRIO = 3.69;
    d.Entrada.Vao = 2.5;
    d.Entrada.Continuidade = 10;
    d.Entrada.CargaPontual = 24.5;
    d.Entrada.DistanciaApoioEsq = 0.65;
    TResultadoLaje r;
    CalculaLaje(d, r);
    EXPECT_NEAR(r.Valor[slMsdEsq], 2.91, 0.005);
    EXPECT_NEAR(r.Valor[slMsdDir], 2.91, 0.005);
    EXPECT_GE(r.Valor[slMfctk], 13.2);
}

// The example of a simple slab that the formulae leave a quarter short: continuity 12, 20 kN
// at mid-span of 5 m. The supports' 16.95 kNm leave the span 57.34 kNm to balance the load.
TEST(EstaticaLajeSimples, APointLoadAtMidSpanOfAContinuousSlabIsBalancedWhole) {
    TDadosLaje d = Laje5m();
    d.Entrada.Continuidade = 12;
    d.Entrada.CargaPontual = 20;
    d.Entrada.DistanciaApoioEsq = 2.5;
    TResultadoLaje r;
    CalculaLaje(d, r);
    EXPECT_NEAR(r.Valor[slMsdEsq], 16.95, 0.005);
    // qL2/8 + Pd L/4 less the support moment.
    EXPECT_NEAR(r.Valor[slMsdMeio], 11.775 * 25 / 8 + 30 * 5 / 4.0 - r.Valor[slMsdEsq], 1e-9);
    EXPECT_NEAR(r.Valor[slMsdMeio], 57.34, 0.005);
}

// --- continuous beams ---------------------------------------------------------------------

TVaoBarra Tramo(double L, double P = 0, double a = 0) {
    TVaoBarra v;
    v.Piso = "1";
    v.Laje = "L";
    v.Dados.Sobrecarga = 2;
    v.Dados.Revestimento = 1.5;
    v.Dados.ParedesDivisorias = 1;
    v.Dados.FactorReducao = 0.3;
    v.Dados.CargaPontual = P;
    v.Dados.DistanciaApoioEsq = a;
    v.Dados.Vao = L;
    v.Tramo.L = L;
    AplicaLinha({"Q20-5 2V3", 20, 5, 3.35, 63.0, 25.0, 31.62, 27955, 125, 75, 60}, v.Tramo);
    return v;
}

// The largest moment of each span, in each pass, wherever the point load stands: the
// serviceability pass reports it as it is; the ultimate one adds half the mean of the halved
// support moments (the redistribution), and is never below the curve of the halved moments.
// Without a point load the moment is taken at the zero-shear point of the shears, to the last
// bit as always.
TEST(EstaticaBarra, TheSpanMomentIsTheLargestAlongTheSpanInBothPasses) {
    // Span 1 of two 4 m spans: without the point load its shear is zero near 1.5 m.
    const double posicoes[] = {0, 0.2, 0.8, 1.5, 2.5, 3.8};  // none, then from support to support
    for (double a : posicoes) {
        SCOPED_TRACE(testing::Message() << "point load at " << a);
        const double P = a > 0 ? 20 : 0;
        std::vector<TVaoBarra> b{Tramo(4, P, a), Tramo(4)};
        MomentosEncastramento(b);
        DistribuiMomentos(b);
        const TTramo& t = b[0].Tramo;
        const TVaoTeste inteiro{4, t.q, 1.5 * P, a, 2 * t.ML, 2 * t.MR};
        const TVaoTeste metade{4, t.q, 1.5 * P, a, t.ML, t.MR};
        const auto [maximo, onde] = inteiro.Maximo();
        EXPECT_NEAR(t.x0, onde, kTolComprimento);
        const double redistribuido = maximo + (t.ML + t.MR) / 2;
        ExpectFigura(t.M, metade.Maximo().first, redistribuido, kTolMomento, "ultimate M");

        const TTramoServico& s = b[0].TramoServico;
        const TVaoTeste servico{4, s.q, P, a, s.ML, s.MR};
        EXPECT_NEAR(s.M, servico.Maximo().first, kTolMomento);
        EXPECT_NEAR(s.x0, servico.Maximo().second, kTolComprimento);
        EXPECT_NEAR(s.VL, servico.VEsq(), 1e-9);
        EXPECT_GT(s.Delta, 0);
        if (P == 0) {
            const double x0 = s.L - s.VR * s.L / (s.VL + s.VR);
            EXPECT_EQ(s.x0, x0);
            EXPECT_EQ(s.M, -s.ML + s.VL * x0 - s.q * x0 * x0 / 2);
        }
    }
}

// Short beams span by span: the shears balance the halved support moments reported (the
// outer support of an end span rises), the span moment and the solid lengths are at least
// statics', and the moment distribution's own figures stand where they are higher.
TEST(EstaticaBarra, EachSpanIsAtLeastStaticsWithTheSupportMomentsReported) {
    struct Caso {
        const char* nome;
        std::vector<TVaoBarra> vaos;
    };
    std::vector<Caso> casos;
    casos.push_back({"two spans, a load near the outer support", {Tramo(4, 20, 0.5), Tramo(5)}});
    casos.push_back({"two spans, a load at mid-span of the second", {Tramo(4), Tramo(4, 30, 2)}});
    casos.push_back({"three spans, semi-fixed left, a load near a support", {Tramo(3.5), Tramo(4, 25, 3.5), Tramo(3.5)}});
    casos.back().vaos[0].SemiEncastraEsq = true;
    casos.push_back({"two spans semi-fixed at both ends, uniform", {Tramo(4), Tramo(5)}});
    casos.back().vaos[0].SemiEncastraEsq = casos.back().vaos[1].SemiEncastraDir = true;
    casos.push_back({"a short span between long ones", {Tramo(6), Tramo(1), Tramo(6)}});
    for (Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        MomentosEncastramento(caso.vaos);
        DistribuiMomentos(caso.vaos);
        for (size_t k = 0; k < caso.vaos.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "span " << k + 1);
            const TVaoBarra& v = caso.vaos[k];
            const TTramo& t = v.Tramo;
            const double P = 1.5 * v.Dados.CargaPontual, a = v.Dados.DistanciaApoioEsq;
            // The distribution's figures, from the support moments before the halving.
            const TVaoTeste inteiro{t.L, t.q, P, a, 2 * t.ML, 2 * t.MR};
            const double vl = inteiro.VEsq(), vr = inteiro.VDir();
            const double macEsq = vl <= t.Vrd ? 0 : t.L - (vr + t.Vrd) * t.L / (vl + vr);
            const double macDir = vr <= t.Vrd ? 0 : t.L - (vl + t.Vrd) * t.L / (vl + vr);
            // Statics with the halved support moments the results report.
            const TVaoTeste reportado{t.L, t.q, P, a, t.ML, t.MR};
            ExpectFigura(t.VL, reportado.VEsq(), vl, 1e-9, "VL");
            ExpectFigura(t.VR, reportado.VDir(), vr, 1e-9, "VR");
            ExpectFigura(t.M, reportado.Maximo().first, inteiro.Maximo().first + (t.ML + t.MR) / 2, kTolMomento, "M");
            ExpectFigura(t.MacEsq, reportado.Macico(t.VL, t.Vrd, true), macEsq, kTolComprimento, "MacEsq");
            ExpectFigura(t.MacDir, reportado.Macico(t.VR, t.Vrd, false), macDir, kTolComprimento, "MacDir");
            EXPECT_GE(v.TramoServico.Delta, 0);
        }
    }
}

// --- a run ----------------------------------------------------------------------------------

// H1 (3.5 m, 20 kN at 0.5 m) continuous with H2 (4 m): the span moment of H1 stands near the
// load, not where the uniform load alone would put it, and H1's type carries it.
TEST_F(EngineFixture, APointLoadOnABeamsSpanGetsATypeThatCarriesItsLargestMoment) {
    const QVariant _;
    Row({"P1", "H1", 3.5, 2.0, 1.5, 1.0, _, _, _, 20.0, 0.5, _, _, _, "H2", _, _, false, false, false});
    Row({"P1", "H2", 4.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, "H1", _, _, _, false, false, false});
    doc->CalcularLajes(doc->Cross1);
    ASSERT_EQ(FirstMessage(), "");
    for (TClientDataSet* t : {doc->CDSCalculo1, doc->CDSCalculo3, doc->CDSCalculo4, doc->CDSCalculo5, doc->CDSCalculo6}) {
        ASSERT_TRUE(t->FindKey({"P1", "H1"}));
        const double Qt = t->FieldByName("Qt")->AsFloat();
        const double apoio = t->FieldByName("MsdDir")->AsFloat();  // halved
        // The curve of the support moment before the halving, plus the redistribution.
        const TVaoTeste inteiro{3.5, Qt, 30, 0.5, 0, 2 * apoio};
        const double verdadeiro = inteiro.Maximo().first + apoio / 2;
        EXPECT_GT(verdadeiro, 20.0);
        EXPECT_LT(inteiro.Maximo().second, 1.0);
        EXPECT_GE(t->FieldByName("MsdMeio")->AsFloat(), verdadeiro - kTolMomento);
        EXPECT_GE(t->FieldByName("DH_Mrd")->AsFloat(), verdadeiro) << t->FieldByName("TipoLaje")->AsString().toStdString();
        EXPECT_NE(t->FieldByName("TipoLaje")->AsString(), "Q12-4 1V3");
    }
}

}  // namespace

// The two slabs of the service rule run whole: on every page a type whose cracking moment covers
// the span's largest service moment with the design's own supports under the service loads.
TEST_F(EngineFixture, EveryPageCarriesTheServiceMomentOfTheDesignsOwnSupports) {
    const QVariant _;
    Row({"P1", "L1", 5.0, 2.0, 1.5, 1.0, _, _, 12.0, _, _, _, _, _, _, _, _, true, false, false});
    Row({"P2", "L1", 2.5, 2.0, 1.5, 1.0, _, _, 10.0, 24.5, 0.65, _, _, _, _, _, _, false, false, false});
    doc->CalcularLajes(doc->Cross1);
    for (TClientDataSet* t : {doc->CDSCalculo1, doc->CDSCalculo3, doc->CDSCalculo4, doc->CDSCalculo5, doc->CDSCalculo6}) {
        SCOPED_TRACE(t->Name().toStdString());
        for (const char* piso : {"P1", "P2"}) {
            ASSERT_TRUE(t->FindKey({piso, "L1"}));
            const double Qt = t->FieldByName("Qt")->AsFloat(), Qa = t->FieldByName("Qa")->AsFloat();
            const double esq = t->FieldByName("MsdEsq")->AsFloat(), dir = t->FieldByName("MsdDir")->AsFloat();
            // The pinned right end stays pinned; the design's left moment scales with the load.
            // The point load's design moment 1.5 x 24.5 x 0.65 / 2 has a twelfth on each support.
            const TVaoTeste servico = piso == QLatin1String("P1")
                                          ? TVaoTeste{5, Qa, 0, 0, esq * Qa / Qt, dir}
                                          : TVaoTeste{2.5, Qa, 24.5, 0.65, 6.25 * Qa * 0.025 + 24.5 * 0.65 / 2 / 12,
                                                      6.25 * Qa * 0.025 + 24.5 * 0.65 / 2 / 12};
            if (piso == QLatin1String("P2")) {
                EXPECT_NEAR(esq, 6.25 * Qt * 0.025 + 1.5 * 24.5 * 0.65 / 2 / 12, 1e-9);
            }
            const double mfctk = t->FieldByName("Mfctk")->AsFloat();
            EXPECT_GE(mfctk, servico.Maximo().first - kTolMomento) << piso;
            if (t != doc->CDSCalculo1) {
                EXPECT_GE(t->FieldByName("DH_Mfctk")->AsFloat(), mfctk) << t->FieldByName("TipoLaje")->AsString().toStdString();
            }
        }
    }
}
