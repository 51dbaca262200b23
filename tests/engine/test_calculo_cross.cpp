#include "engine/calculo_cross.h"
#include "platform/rtl/exceptions.h"

#include <cmath>
#include <random>
#include <gtest/gtest.h>

// Tolerances: 1e-9 relative where the distribution is exact (one node, or none); where several
// nodes pass moments back and forth the distribution stops with an unbalance below its
// threshold, so the support moments are compared to within that threshold.

namespace {

// Loads shared by the examples: design load 1.5 x (2 + 2.5 + 1 + 1) = 9.75 kN/m2,
// serviceability load 2.5 + 0.4 x 2 + 1 + 1 = 5.3 kN/m2.
constexpr double kQu = 9.75;
constexpr double kQs = 5.3;
constexpr double kEI = 5000;

TVaoBarra Vao(double L, double EI = kEI) {
    TVaoBarra v;
    v.Piso = "P1";
    v.Laje = "L";
    v.TipoLaje = "T20";
    v.Dados.Sobrecarga = 2;
    v.Dados.Revestimento = 1;
    v.Dados.ParedesDivisorias = 1;
    v.Dados.FactorReducao = 0.4;
    v.Dados.Vao = L;
    v.Tramo.L = L;
    v.Tramo.EI = EI;
    v.Tramo.P_PROPRIO = 2.5;
    v.Tramo.Mrd = 30;
    v.Tramo.Vrd = 20;
    v.Tramo.Mfctk = 12;
    v.Tramo.ESP_TOTAL = 20;
    v.Tramo.L_COMPRES = 0.1;
    return v;
}

std::vector<TVaoBarra> Barra(std::initializer_list<double> vaos) {
    std::vector<TVaoBarra> b;
    for (double L : vaos) b.push_back(Vao(L));
    return b;
}

void Calcula(std::vector<TVaoBarra>& b) {
    MomentosEncastramento(b);
    DistribuiMomentos(b);
}

void ExpectRel(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// Support moments (hogging positive) of a beam of constant EI by the three-moment equation,
// solved directly: supports 0..n, a pinned outer support has no moment, a fixed one gets a
// zero-length span beside it. Point loads P at a from each span's left support.
struct TCargaVao {
    double L, q, P, a;
};

std::vector<double> TresMomentos(const std::vector<TCargaVao>& s, bool fixoEsq, bool fixoDir) {
    const int n = static_cast<int>(s.size());
    // Load terms 6 A x / L for each span at its left and right supports.
    auto termoEsq = [](const TCargaVao& c) {
        const double b = c.L - c.a;
        return c.q * c.L * c.L * c.L / 4 + c.P * b * (c.L * c.L - b * b) / c.L;
    };
    auto termoDir = [](const TCargaVao& c) {
        return c.q * c.L * c.L * c.L / 4 + c.P * c.a * (c.L * c.L - c.a * c.a) / c.L;
    };
    const int m = n + 1;
    std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0.0));
    for (int i = 0; i <= n; ++i) {
        const bool esquerda = i == 0, direita = i == n;
        if ((esquerda && !fixoEsq) || (direita && !fixoDir)) {
            A[i][i] = 1;  // pinned: no moment
            continue;
        }
        if (i > 0) {
            A[i][i - 1] += s[i - 1].L;
            A[i][i] += 2 * s[i - 1].L;
            A[i][m] += termoDir(s[i - 1]);
        }
        if (i < n) {
            A[i][i] += 2 * s[i].L;
            A[i][i + 1] += s[i].L;
            A[i][m] += termoEsq(s[i]);
        }
    }
    for (int c = 0; c < m; ++c) {  // Gauss-Jordan; the system is diagonally dominant
        for (int r = 0; r < m; ++r) {
            if (r == c) continue;
            const double f = A[r][c] / A[c][c];
            for (int k = c; k <= m; ++k) A[r][k] -= f * A[c][k];
        }
    }
    std::vector<double> M(m);
    for (int i = 0; i < m; ++i) M[i] = A[i][m] / A[i][i];
    return M;
}

// --- the distribution and its stopping rule

// Three spans with factors 0.5 at both inner nodes and an unbalance x at the first: each
// release leaves a quarter of the unbalance, with the sign turned, at the other node.
std::vector<TExtremosTramo> TresNos(double x) {
    return {{0, x, 0, 0.5}, {0, 0, 0.5, 0.5}, {0, 0, 0.5, 0}};
}

TEST(CrossDistribuicao, StopsAtTheThresholdOfEachPass) {
    struct Caso {
        double x, limite;
        int libertacoes;
    } casos[] = {
        {1.0, kLimiteCrossELU, 4},    // 1, -1/4, 1/16, -1/64; 1/256 is below 0.01
        {1.0, kLimiteCrossELS, 3},    // 1/16 is released, then the pass stops
        {0.4, kLimiteCrossELS, 3},    // -0.1 exactly is not below 0.1: one more round
        {0.399, kLimiteCrossELS, 2},  // -0.09975 is released and ends it
        {0.05, kLimiteCrossELS, 1},
        {0.04, kLimiteCrossELU, 2},   // -0.01 exactly is released and the pass goes on
        {0.0399, kLimiteCrossELU, 1},
        {0.0099, kLimiteCrossELU, 0},
        {0.0099, kLimiteCrossELS, 0},
    };
    for (const Caso& c : casos) {
        auto t = TresNos(c.x);
        std::vector<int> nos;
        std::vector<double> us;
        const int n = DistribuicaoCross(t, c.limite, [&](int no, double U) {
            nos.push_back(no);
            us.push_back(U);
        });
        EXPECT_EQ(n, c.libertacoes) << c.x << " " << c.limite;
        ASSERT_EQ(static_cast<int>(us.size()), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(nos[i], i % 2) << c.x;
            EXPECT_DOUBLE_EQ(us[i], c.x * std::pow(-0.25, i)) << c.x;
        }
    }
}

TEST(CrossDistribuicao, ReleaseSharesAndCarriesHalfOver) {
    std::vector<TExtremosTramo> t = {{1, -3, 0, 0.25}, {2, -1, 0.75, 0}};
    EXPECT_EQ(DistribuicaoCross(t, kLimiteCrossELU), 1);
    // U = -3 + 2 = -1: the left span takes 0.25, the right 0.75, each half to its far end.
    EXPECT_DOUBLE_EQ(t[0].MR, -2.75);
    EXPECT_DOUBLE_EQ(t[0].ML, 1.125);
    EXPECT_DOUBLE_EQ(t[1].ML, 2.75);
    EXPECT_DOUBLE_EQ(t[1].MR, -0.625);
}

TEST(CrossDistribuicao, EqualUnbalancesReleaseTheLowerNodeFirst) {
    std::vector<TExtremosTramo> t = {{0, -1, 0, 0.5}, {0, 1, 0.5, 0.5}, {0, 0, 0.5, 0}};
    std::vector<int> nos;
    DistribuicaoCross(t, kLimiteCrossELU, [&](int no, double) { nos.push_back(no); });
    ASSERT_FALSE(nos.empty());
    EXPECT_EQ(nos.front(), 0);
}

TEST(CrossDistribuicao, OneSpanHasNoNode) {
    std::vector<TExtremosTramo> t = {{5, -5, 0, 0}};
    EXPECT_EQ(DistribuicaoCross(t, kLimiteCrossELU), 0);
    EXPECT_EQ(t[0].ML, 5);
    EXPECT_EQ(t[0].MR, -5);
}

TEST(CrossDistribuicao, ADistributionThatCannotSettleEnds) {
    // Zero factors release nothing, so the unbalance never falls.
    std::vector<TExtremosTramo> t = {{0, 1, 0, 0}, {0, 0, 0, 0}};
    int n = 0;
    EXPECT_THROW(DistribuicaoCross(t, kLimiteCrossELU, [&](int, double) { ++n; }), EMathError);
    EXPECT_EQ(n, kMaxRondasCross);
}

// The distribution as the method states it: every round looks at every node. The program's
// own must release the same nodes, by the same amounts, in the same order, to the last bit.
int DistribuicaoPorVarrimento(std::vector<TExtremosTramo>& t, double limite, std::vector<std::pair<int, double>>& rastro) {
    const int n = static_cast<int>(t.size());
    for (int ronda = 0; ronda < kMaxRondasCross; ++ronda) {
        double U = 0;
        int j = -1;
        for (int i = 1; i < n; ++i) {
            const double u = t[i - 1].MR + t[i].ML;
            if (std::fabs(u) > std::fabs(U)) {
                U = u;
                j = i - 1;
            }
        }
        if (std::fabs(U) >= kLimiteLibertacao) {
            const double d = -U * t[j].DFR;
            t[j].ML += d * 0.5;
            t[j].MR += d;
            const double d2 = -U * t[j + 1].DFL;
            t[j + 1].MR += d2 * 0.5;
            t[j + 1].ML += d2;
            rastro.emplace_back(j, U);
        }
        if (std::fabs(U) < limite) break;
    }
    return static_cast<int>(rastro.size());
}

TEST(CrossDistribuicao, LongBeamsReleaseAsAFullLookAtEveryNodeWould) {
    // Beams of many lengths and stiffnesses, some with equal unbalances at many nodes (equal
    // spans), some with one node far above the others.
    std::mt19937 gerador(36);
    std::uniform_real_distribution<double> rigidez(500, 20000), momento(0, 60);
    for (int caso = 0; caso < 60; ++caso) {
        const int n = 1 + caso * 5;
        const bool iguais = caso % 3 == 0;
        std::vector<double> K(static_cast<size_t>(n));
        for (double& k : K) k = iguais ? 4000 : rigidez(gerador);
        std::vector<TExtremosTramo> t(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            t[i].DFL = k == 0 ? 0 : K[i] / (K[i - 1] + K[i]);
            t[i].DFR = k == n - 1 ? 0 : K[i] / (K[i + 1] + K[i]);
            const double m = iguais ? 20 : momento(gerador);
            t[i].ML = m;
            t[i].MR = -(iguais ? m : momento(gerador));
        }
        if (caso % 5 == 1) t[static_cast<size_t>(n / 2)].MR -= 500;
        for (const double limite : {kLimiteCrossELU, kLimiteCrossELS}) {
            SCOPED_TRACE(testing::Message() << "beam " << caso << ", " << n << " spans, limit " << limite);
            std::vector<TExtremosTramo> esperado = t, obtido = t;
            std::vector<std::pair<int, double>> rastroEsperado, rastroObtido;
            DistribuicaoPorVarrimento(esperado, limite, rastroEsperado);
            const int libertacoes = DistribuicaoCross(obtido, limite, [&](int no, double U) { rastroObtido.emplace_back(no, U); });
            EXPECT_EQ(libertacoes, static_cast<int>(rastroEsperado.size()));
            ASSERT_EQ(rastroObtido, rastroEsperado);
            for (size_t k = 0; k < t.size(); ++k) {
                ASSERT_EQ(obtido[k].ML, esperado[k].ML) << "span " << k;
                ASSERT_EQ(obtido[k].MR, esperado[k].MR) << "span " << k;
            }
        }
    }
}

TEST(CrossDistribuicao, NonFiniteUnbalanceRaises) {
    std::vector<TExtremosTramo> t = {{0, std::nan(""), 0, 0.5}, {0, 0, 0.5, 0}};
    EXPECT_THROW(DistribuicaoCross(t, kLimiteCrossELU), EInvalidOp);
}

// --- one span

TEST(CrossUmVao, PinnedAtBothEnds) {
    auto b = Barra({4});
    Calcula(b);
    const TTramo& t = b[0].Tramo;
    ExpectRel(t.K, 3 * kEI / 4, "K");
    EXPECT_EQ(t.DFL, 0);
    EXPECT_EQ(t.DFR, 0);
    EXPECT_EQ(t.ML, 0);
    EXPECT_EQ(t.MR, 0);
    ExpectRel(t.q, kQu, "q");
    ExpectRel(t.M, kQu * 16 / 8, "M");
    ExpectRel(t.VL, kQu * 2, "VL");
    ExpectRel(t.VR, kQu * 2, "VR");
    ExpectRel(t.x0, 2, "x0");
    EXPECT_EQ(t.MacEsq, 0);  // 19.5 <= 20
    EXPECT_EQ(t.MacDir, 0);
    const TTramoServico& s = b[0].TramoServico;
    ExpectRel(s.q, kQs, "q");
    ExpectRel(s.M, kQs * 16 / 8, "M");
    // 5 q L^4 / (384 EI), in cm.
    ExpectRel(s.Delta, 5 * kQs * 256 / (384 * kEI) * 100, "delta");
    const double faq = 2 * 4.5 / (4.5 + 0.4 * 0.8) + 1;
    ExpectRel(s.Faq, faq, "Faq");
    ExpectRel(s.DeltaLP, faq * s.Delta, "deltaLP");
    ExpectRel(s.L400, 1.0, "L400");
}

TEST(CrossUmVao, SemiFixedAtBothEnds) {
    auto b = Barra({4});
    b[0].SemiEncastraEsq = b[0].SemiEncastraDir = true;
    Calcula(b);
    const TTramo& t = b[0].Tramo;
    const double qL2 = kQu * 16;
    ExpectRel(t.K, 4 * kEI / 4, "K");
    ExpectRel(t.ML, qL2 / 24, "ML");
    ExpectRel(t.MR, qL2 / 24, "MR");
    ExpectRel(t.M, qL2 / 8 - qL2 / 12 + qL2 / 24, "M");
    const TTramoServico& s = b[0].TramoServico;
    ExpectRel(s.ML, kQs * 16 / 12, "ML");
    ExpectRel(s.MR, kQs * 16 / 12, "MR");
    ExpectRel(s.M, kQs * 16 / 24, "M");
    // (1 - (qL2/12 + qL2/12) / (10 qL2/24)) = 0.6
    ExpectRel(s.Delta, 0.6 * 5.0 / 48 * 16 / kEI * (kQs * 16 / 24) * 100, "delta");
}

// A single span pinned at one end only is a propped cantilever, whichever end is fixed.
TEST(CrossUmVao, SemiFixedAtOneEnd) {
    const double qL2 = kQu * 16;
    for (bool esquerda : {true, false}) {
        auto b = Barra({4});
        b[0].SemiEncastraEsq = esquerda;
        b[0].SemiEncastraDir = !esquerda;
        Calcula(b);
        const TTramo& t = b[0].Tramo;
        ExpectRel(t.K, 3 * kEI / 4, "K");
        ExpectRel(esquerda ? t.ML : t.MR, qL2 / 16, "fixed end");
        EXPECT_EQ(esquerda ? t.MR : t.ML, 0);
        ExpectRel(t.M, 9 * qL2 / 128 + qL2 / 32, "M");
        ExpectRel(esquerda ? t.VL : t.VR, 5 * kQu * 4 / 8, "V at the fixed end");
        ExpectRel(esquerda ? t.x0 : 4 - t.x0, 4 * 5.0 / 8, "x0");
        // 24.375 > 20: solid over (24.375 - 20) / q at the fixed end.
        ExpectRel(esquerda ? t.MacEsq : t.MacDir, (24.375 - 20) / kQu, "solid length");
        EXPECT_EQ(esquerda ? t.MacDir : t.MacEsq, 0);
        ExpectRel(esquerda ? b[0].TramoServico.ML : b[0].TramoServico.MR, kQs * 16 / 8, "ELS");
    }
}

TEST(CrossUmVao, PointLoadReactions) {
    // P = 10 kN at a = 0.7 L: the left support takes 0.3 P in both passes (x 1.5 in the
    // ultimate one).
    auto b = Barra({4});
    b[0].Dados.CargaPontual = 10;
    b[0].Dados.DistanciaApoioEsq = 2.8;
    Calcula(b);
    const TTramo& t = b[0].Tramo;
    ExpectRel(t.VL, kQu * 2 + 0.3 * 10 * 1.5, "VL");
    ExpectRel(t.VR, kQu * 2 + 0.7 * 10 * 1.5, "VR");
    // The shear falls to zero at 24 / 9.75 m, before the load: the span moment stands there.
    ExpectRel(t.x0, 24 / kQu, "x0");
    ExpectRel(t.M, 24 * 24 / (2 * kQu), "M");
    const TTramoServico& s = b[0].TramoServico;
    ExpectRel(s.VL, kQs * 2 + 3, "VL");
    ExpectRel(s.VR, kQs * 2 + 7, "VR");
}

TEST(CrossUmVao, PointLoadBeforeZeroShearEntersFactored) {
    // P = 10 at a = 1.2: VL = 19.5 + 10.5 = 30, VR = 19.5 + 4.5 = 24; past the load the shear
    // is 15 less and falls to zero at 15 / 9.75 m.
    auto b = Barra({4});
    b[0].Dados.CargaPontual = 10;
    b[0].Dados.DistanciaApoioEsq = 1.2;
    MomentosEncastramento(b);
    const TTramo& t = b[0].Tramo;
    const double x0 = 15 / kQu;
    ExpectRel(t.x0, x0, "x0");
    ExpectRel(t.M, 30 * x0 - kQu * x0 * x0 / 2 - (x0 - 1.2) * 10 * 1.5, "M");
}

TEST(CrossUmVao, NoReductionFactorTakesThirtyPercent) {
    auto b = Barra({4});
    b[0].Dados.FactorReducao = 0;
    DistribuiMomentos(b);
    ExpectRel(b[0].TramoServico.q, 2.5 + 0.3 * 2 + 1 + 1, "q");
    ExpectRel(b[0].TramoServico.Faq, 3, "Faq");
}

TEST(CrossUmVao, ServiceRecordTakesTheSpanData) {
    auto b = Barra({4});
    b[0].Laje = "L7";
    b[0].SemiEncastraDir = true;
    DistribuiMomentos(b);
    const TTramoServico& s = b[0].TramoServico;
    EXPECT_EQ(s.Piso, "P1");
    EXPECT_EQ(s.Laje, "L7");
    EXPECT_EQ(s.TipoLaje, "T20");
    EXPECT_FALSE(s.SemiEncastraEsq);
    EXPECT_TRUE(s.SemiEncastraDir);
    EXPECT_EQ(s.L, 4);
    EXPECT_EQ(s.P_PROPRIO, 2.5);
    EXPECT_EQ(s.Mrd, 30);
    EXPECT_EQ(s.Vrd, 20);
    EXPECT_EQ(s.Mfctk, 12);
    EXPECT_EQ(s.EI, kEI);
    EXPECT_EQ(s.ESP_TOTAL, 20);
}

// --- two spans: one node, released once, so the result is exact

TEST(CrossDoisVaos, EqualSpansPinnedGiveWL2Over8) {
    auto b = Barra({4, 4});
    Calcula(b);
    const double qL2 = kQu * 16;
    for (const TVaoBarra& v : b) ExpectRel(v.Tramo.K, 3 * kEI / 4, "K");
    ExpectRel(b[0].Tramo.DFR, 0.5, "DFR");
    ExpectRel(b[1].Tramo.DFL, 0.5, "DFL");
    // qL2/8 over the middle support, halved by the redistribution.
    ExpectRel(b[0].Tramo.MR, qL2 / 16, "MR1");
    ExpectRel(b[1].Tramo.ML, qL2 / 16, "ML2");
    EXPECT_EQ(b[0].Tramo.ML, 0);
    EXPECT_EQ(b[1].Tramo.MR, 0);
    // The outer support's shear balances the halved support moment: qL/2 - qL/16.
    ExpectRel(b[0].Tramo.VL, 7 * kQu * 4 / 16, "VL1");
    ExpectRel(b[0].Tramo.VR, 5 * kQu * 4 / 8, "VR1");
    ExpectRel(b[1].Tramo.VL, 5 * kQu * 4 / 8, "VL2");
    ExpectRel(b[0].Tramo.M, 9 * qL2 / 128 + qL2 / 32, "M1");
    ExpectRel(b[1].Tramo.M, b[0].Tramo.M, "M2");
    ExpectRel(b[0].Tramo.MacDir, (24.375 - 20) / kQu, "MacDir1");
    ExpectRel(b[1].Tramo.MacEsq, (24.375 - 20) / kQu, "MacEsq2");
    EXPECT_EQ(b[0].Tramo.MacEsq, 0);
    const TTramoServico& s = b[0].TramoServico;
    ExpectRel(s.MR, kQs * 16 / 8, "ELS MR1");
    ExpectRel(s.M, 9 * kQs * 16 / 128, "ELS M1");
    ExpectRel(s.MCopia, s.M, "M'");
    ExpectRel(s.MRCopia, s.MR, "MR'");
    EXPECT_EQ(s.MLCopia, 0);
    const double m = 9 * kQs * 16 / 128;
    ExpectRel(s.Delta, (1 - (kQs * 2) / (10 * m)) * 5 / 48.0 * 16 / kEI * m * 100, "delta");
}

TEST(CrossDoisVaos, UnequalSpansWithSemiFixedEndMatchThreeMoments) {
    auto b = Barra({4, 5.5});
    b[1].SemiEncastraDir = true;
    Calcula(b);
    ExpectRel(b[0].Tramo.K, 3 * kEI / 4, "K1");
    ExpectRel(b[1].Tramo.K, 4 * kEI / 5.5, "K2");
    const auto mu = TresMomentos({{4, kQu, 0, 0}, {5.5, kQu, 0, 0}}, false, true);
    ExpectRel(b[0].Tramo.MR, mu[1] / 2, "MR1");
    ExpectRel(b[1].Tramo.ML, mu[1] / 2, "ML2");
    ExpectRel(b[1].Tramo.MR, mu[2] / 2, "MR2");
    const auto ms = TresMomentos({{4, kQs, 0, 0}, {5.5, kQs, 0, 0}}, false, true);
    ExpectRel(b[0].TramoServico.MR, ms[1], "ELS MR1");
    ExpectRel(b[1].TramoServico.MR, ms[2], "ELS MR2");
    // Span 2 by statics: VL = qL/2 + (ML - MR)/L, the span moment at zero shear, then the
    // redistribution adds half the mean of the halved support moments.
    const double vl = kQu * 5.5 / 2 + (mu[1] - mu[2]) / 5.5;
    const double x = vl / kQu;
    ExpectRel(b[1].Tramo.M, -mu[1] + vl * x / 2 + (mu[1] + mu[2]) / 4, "M2");
}

TEST(CrossDoisVaos, PointLoadMatchesThreeMoments) {
    auto b = Barra({4, 4});
    b[0].Dados.CargaPontual = 20;
    b[0].Dados.DistanciaApoioEsq = 1.5;
    Calcula(b);
    const auto mu = TresMomentos({{4, kQu, 30, 1.5}, {4, kQu, 0, 0}}, false, false);
    ExpectRel(b[0].Tramo.MR, mu[1] / 2, "ELU");
    const auto ms = TresMomentos({{4, kQs, 20, 1.5}, {4, kQs, 0, 0}}, false, false);
    ExpectRel(b[0].TramoServico.MR, ms[1], "ELS");
}

// --- three spans: two nodes, so the distribution stops at its threshold

TEST(CrossTresVaos, EqualSpansPinnedGiveWL2Over10) {
    auto b = Barra({4, 4, 4});
    Calcula(b);
    const double qL2 = kQu * 16;
    ExpectRel(b[1].Tramo.K, 4 * kEI / 4, "K2");
    ExpectRel(b[0].Tramo.DFR, 3.0 / 7, "DFR1");
    ExpectRel(b[1].Tramo.DFL, 4.0 / 7, "DFL2");
    EXPECT_NEAR(b[0].Tramo.MR, qL2 / 10 / 2, 0.01 / 2);
    EXPECT_NEAR(b[1].Tramo.ML, qL2 / 10 / 2, 0.01 / 2);
    EXPECT_NEAR(b[1].Tramo.MR, qL2 / 10 / 2, 0.01 / 2);
    EXPECT_NEAR(b[2].Tramo.ML, qL2 / 10 / 2, 0.01 / 2);
    // The carry-overs that reached the pinned outer ends are dropped.
    EXPECT_EQ(b[0].Tramo.ML, 0);
    EXPECT_EQ(b[2].Tramo.MR, 0);
    EXPECT_EQ(b[0].TramoServico.ML, 0);
    EXPECT_EQ(b[2].TramoServico.MR, 0);
    EXPECT_NEAR(b[0].Tramo.MR, b[1].Tramo.ML, 0.01 / 2);
    EXPECT_NEAR(b[1].Tramo.MR, b[2].Tramo.ML, 0.01 / 2);
    EXPECT_NEAR(b[1].TramoServico.ML, kQs * 16 / 10, 0.1);
    EXPECT_NEAR(b[1].TramoServico.MR, kQs * 16 / 10, 0.1);
}

TEST(CrossTresVaos, UnequalSpansWithSemiFixedEndMatchThreeMoments) {
    auto b = Barra({3.5, 5, 4.2});
    b[0].SemiEncastraEsq = true;
    Calcula(b);
    const auto mu = TresMomentos({{3.5, kQu, 0, 0}, {5, kQu, 0, 0}, {4.2, kQu, 0, 0}}, true, false);
    EXPECT_NEAR(b[0].Tramo.ML, mu[0] / 2, 0.01 / 2);
    EXPECT_NEAR(b[0].Tramo.MR, mu[1] / 2, 0.01 / 2);
    EXPECT_NEAR(b[1].Tramo.ML, mu[1] / 2, 0.01 / 2);
    EXPECT_NEAR(b[1].Tramo.MR, mu[2] / 2, 0.01 / 2);
    EXPECT_NEAR(b[2].Tramo.ML, mu[2] / 2, 0.01 / 2);
    EXPECT_EQ(b[2].Tramo.MR, 0);
    const auto ms = TresMomentos({{3.5, kQs, 0, 0}, {5, kQs, 0, 0}, {4.2, kQs, 0, 0}}, true, false);
    EXPECT_NEAR(b[0].TramoServico.ML, ms[0], 0.1);
    EXPECT_NEAR(b[1].TramoServico.ML, ms[1], 0.1);
    EXPECT_NEAR(b[1].TramoServico.MR, ms[2], 0.1);
}

TEST(CrossTresVaos, ServiceabilityStopsEarlier) {
    // With Sobrecarga 1 the serviceability pass ends on an unbalance of about 0.1 and leaves
    // 0.028 at one node, which the ultimate pass would still have released.
    auto b = Barra({4, 4, 4});
    for (TVaoBarra& v : b) v.Dados.Sobrecarga = 1;
    Calcula(b);
    auto resto = [&](auto registo) {
        return std::max(std::fabs(registo(b[0]).MR - registo(b[1]).ML),
                        std::fabs(registo(b[1]).MR - registo(b[2]).ML));
    };
    const double els = resto([](TVaoBarra& v) -> TTramoServico& { return v.TramoServico; });
    const double elu = 2 * resto([](TVaoBarra& v) -> TTramo& { return v.Tramo; });
    EXPECT_GT(els, kLimiteLibertacao);
    EXPECT_LT(els, kLimiteCrossELS);
    EXPECT_LT(elu, kLimiteCrossELU);
}

// --- fixed-end moments of the point load

TEST(CrossMomentosFixos, PointLoadPartsByEndCondition) {
    // P = 10 at a = 1 on spans of 4 m: b = 3.
    auto b = Barra({4, 4, 4});
    for (TVaoBarra& v : b) {
        v.Dados.CargaPontual = 10;
        v.Dados.DistanciaApoioEsq = 1;
    }
    b[2].Dados.Vao = 5;  // the pinned-right ultimate moment reads the typed span: b = 4
    Calcula(b);
    const double L2 = 16;
    struct Caso {
        const char* what;
        double actual, expected;
    } casos[] = {
        {"pinned left MEL", b[0].Tramo.MEL, 0},
        {"pinned left MER", b[0].Tramo.MER, 1.5 * 10 * 1 * 3 * (2 + 3) / (2 * L2)},
        {"fixed MEL", b[1].Tramo.MEL, 1.5 * 10 * 1 * 9 / L2},
        {"fixed MER", b[1].Tramo.MER, 1.5 * 10 * 1 * 3 / L2},
        {"pinned right MEL", b[2].Tramo.MEL, 1.5 * 10 * 1 * 4 * (8 + 1) / (2 * L2)},
        {"pinned right MER", b[2].Tramo.MER, 0},
        {"ELS pinned left MER", b[0].TramoServico.MER, 10 * 1 * 3 * (2 + 3) / (2 * L2)},
        {"ELS fixed MEL", b[1].TramoServico.MEL, 10 * 1 * 9 / L2},
        {"ELS fixed MER", b[1].TramoServico.MER, 10 * 1 * 3 / L2},
        {"ELS pinned right MEL", b[2].TramoServico.MEL, 10 * 1 * 3 * (6 + 1) / (2 * L2)},
    };
    for (const Caso& c : casos) ExpectRel(c.actual, c.expected, c.what);
}

// --- errors

TEST(CrossErros, ArithmeticFaultsRaise) {
    struct Caso {
        const char* what;
        std::function<void(std::vector<TVaoBarra>&)> prepara;
        bool servico;  // raised by the serviceability pass (the ultimate one passes)
        enum { ZeroDivide, InvalidOp, Math } erro;
    } casos[] = {
        {"zero span", [](auto& b) { b[1].Tramo.L = 0; }, false, Caso::ZeroDivide},
        {"zero span and stiffness", [](auto& b) { b[1].Tramo.L = 0; b[1].Tramo.EI = 0; },
         false, Caso::InvalidOp},
        {"both stiffnesses zero", [](auto& b) { b[0].Tramo.EI = b[1].Tramo.EI = 0; }, false,
         Caso::InvalidOp},
        {"one stiffness zero: its deflection", [](auto& b) { b[1].Tramo.EI = 0; }, true,
         Caso::ZeroDivide},
        {"no load at all",
         [](auto& b) {
             for (TVaoBarra& v : b) {
                 v.Dados = TDadosVao{};
                 v.Tramo.P_PROPRIO = 0;
             }
         },
         false, Caso::InvalidOp},
        {"diverging stiffnesses",
         [](auto& b) {
             b.push_back(b[0]);
             b[0].Tramo.EI = b[2].Tramo.EI = -kEI;  // inner factors of 4 feed each other
         },
         false, Caso::Math},
    };
    for (const Caso& c : casos) {
        auto b = Barra({4, 4});
        c.prepara(b);
        auto corre = [&] {
            if (c.servico) {
                MomentosEncastramento(b);
                DistribuiMomentos(b);
            } else {
                MomentosEncastramento(b);
            }
        };
        switch (c.erro) {
            case Caso::ZeroDivide: EXPECT_THROW(corre(), EZeroDivide) << c.what; break;
            case Caso::InvalidOp: EXPECT_THROW(corre(), EInvalidOp) << c.what; break;
            case Caso::Math: EXPECT_THROW(corre(), EMathError) << c.what; break;
        }
        if (!c.servico) {
            auto b2 = Barra({4, 4});
            c.prepara(b2);
            EXPECT_THROW(DistribuiMomentos(b2), EMathError) << c.what << " (ELS)";
        }
    }
}

// A span whose moment nowhere sags has no deflection, and no division by its span moment: a
// short end span beside a long one, its point load near the inner support, hogs all along, and
// its largest moment is the pinned end's 0.
TEST(CrossErros, ASpanThatNowhereSagsHasNoDeflection) {
    auto b = Barra({8, 1.5});
    b[1].Dados.CargaPontual = 10;
    b[1].Dados.DistanciaApoioEsq = 0.3;
    EXPECT_NO_THROW(Calcula(b));
    const TTramoServico& s = b[1].TramoServico;
    EXPECT_EQ(s.MCopia, 0);
    EXPECT_GT(s.MLCopia, 0);
    EXPECT_EQ(s.Delta, 0);
    EXPECT_EQ(s.DeltaLP, 0);
}

TEST(CrossErros, AnArithmeticErrorIsTracedToASpanAndField) {
    struct Caso {
        const char* nome;
        std::function<void(std::vector<TVaoBarra>&)> muda;
        bool daEntrada;
        int vao;
        std::optional<TCampoLaje> campo;
    };
    const Caso casos[] = {
        {"huge load on the second span", [](std::vector<TVaoBarra>& b) { b[1].Dados.Sobrecarga = 1e308; }, true, 1,
         TCampoLaje::Sobrecarga},
        {"huge point load on the first span",
         [](std::vector<TVaoBarra>& b) {
             b[0].Dados.CargaPontual = 1e308;
             b[0].Dados.DistanciaApoioEsq = 1;
         },
         true, 0, TCampoLaje::CargaPontual},
        {"huge span",
         [](std::vector<TVaoBarra>& b) {
             b[2].Dados.Vao = 1e200;
             b[2].Tramo.L = 1e200;
         },
         true, 2, TCampoLaje::Vao},
        {"a table row with no stiffness", [](std::vector<TVaoBarra>& b) { b[1].Tramo.EI = 0; }, false, -1,
         std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<TVaoBarra> b = Barra({4, 5, 4});
        caso.muda(b);
        std::vector<TVaoBarra> tentativa = b;
        EXPECT_THROW(CalculaBarra(tentativa, 348), EMathError);
        const TOrigemErroBarra o = OrigemErroBarra(b, 348);
        EXPECT_EQ(o.Origem.DaEntrada, caso.daEntrada);
        EXPECT_EQ(o.Vao, caso.vao);
        EXPECT_EQ(o.Origem.Campo, caso.campo);
    }
}

TEST(CrossErros, AnEmptyBeamIsLeftAlone) {
    std::vector<TVaoBarra> b;
    MomentosEncastramento(b);
    DistribuiMomentos(b);
    EXPECT_TRUE(b.empty());
}

}  // namespace

TEST(CrossQuatroVaos, SupportMomentsMatchTheElasticSolution) {
    struct Case {
        std::vector<double> spans;
        bool fixedLeft;
    };
    const Case cases[] = {{{4, 4, 4, 4}, false}, {{3, 5.5, 4, 6}, false}, {{4.5, 3.5, 5, 4}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spans[1]);
        auto b = Barra({c.spans[0], c.spans[1], c.spans[2], c.spans[3]});
        b[0].SemiEncastraEsq = c.fixedLeft;
        Calcula(b);
        std::vector<TCargaVao> loads;
        for (double L : c.spans) loads.push_back({L, kQu, 0, 0});
        const auto m = TresMomentos(loads, c.fixedLeft, false);
        // The distribution stops below 0.01 kNm of unbalance; the halved moments follow it.
        for (size_t k = 0; k + 1 < b.size(); ++k) {
            EXPECT_NEAR(b[k].Tramo.MR, m[k + 1] / 2, 0.01) << k;
            EXPECT_NEAR(b[k + 1].Tramo.ML, m[k + 1] / 2, 0.01) << k;
        }
    }
}
