#include "engine/calculo_laje.h"
#include "estatica_teste.h"
#include "platform/rtl/exceptions.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Worked values below are exact decimals or carry 15 significant digits.
constexpr double kRel = 1e-12;

void ExpectRel(double actual, double expected, const char* what) {
    const double tol = kRel * std::max(1.0, std::fabs(expected));
    EXPECT_NEAR(actual, expected, tol) << what;
}

TParametrosAco Parametros(const QString& aco, const QString& acoDistribuicao) {
    TParametrosAco p;
    p.Aco = aco;
    p.AcoDistribuicao = acoDistribuicao;
    p.Armaduras = {{"4Ø6/m", 1.13},  {"5Ø6/m", 1.41},  {"4Ø8/m", 2.01},  {"5Ø8/m", 2.51},
                   {"4Ø10/m", 3.14}, {"5Ø10/m", 3.93}, {"4Ø12/m", 4.52}, {"5Ø12/m", 5.65},
                   {"6Ø12/m", 6.78}, {"7Ø12/m", 7.91}, {"8Ø12/m", 9.04}};
    p.ArmDistribuicao = {{"CQ30", 0.47}, {"AR30", 0.70}, {"CQ38", 0.76}, {"AR34", 0.91},
                         {"AR38", 1.13}, {"AR42", 1.38}, {"AR46", 1.67}, {"AR50", 1.96},
                         {"AR55", 2.38}, {"AR60", 2.83}, {"AR65", 3.32}, {"AR70", 3.85}};
    p.FerroTarugos = {{"2Ø6", 0.56},  {"2Ø8", 1.0},   {"2Ø10", 1.57}, {"2Ø12", 2.26},
                      {"2Ø16", 4.02}, {"2Ø20", 6.28}, {"2Ø25", 50}};
    return p;
}

// Row "Q20-5 1V3" of the representative range.
TLinhaTabela LinhaQ20() {
    TLinhaTabela t;
    t.LAJE = "Q20-5 1V3";
    t.ESP_TOTAL = 20;
    t.L_COMPRES = 5;
    t.P_PROPRIO = 2.80;
    t.MRD = 31.50;
    t.VRD = 27.00;
    t.MFCTK = 25.30;
    t.EI = 21504;
    t.A235 = 125;
    t.A400 = 75;
    t.A500 = 60;
    return t;
}

// A 4 m slab with Qt = 10.5 and Qa = 5.6 (PP 3, loads 2 + 1 + 1, FR 0.3), c = 8.
TDadosLaje Base() {
    TDadosLaje d;
    d.Entrada.Vao = 4;
    d.Entrada.Sobrecarga = 2;
    d.Entrada.Revestimento = 1;
    d.Entrada.ParedesDivisorias = 1;
    d.Entrada.Continuidade = 8;
    d.Entrada.FactorReducao = 0.3;
    d.Linha = LinhaQ20();
    d.Linha.P_PROPRIO = 3;
    d.Parametros = Parametros("A400", "A400");
    return d;
}

struct TMensagens {
    QStringList Lista;
    TMensagemErro Callback() {
        return [this](const QString& m) { Lista << m; };
    }
};

TResultadoLaje Calcula(const TDadosLaje& d, TMensagens* mensagens = nullptr) {
    TResultadoLaje r;
    CalculaLaje(d, r, mensagens ? mensagens->Callback() : TMensagemErro());
    return r;
}

const QString kMsgContinuidade = QString::fromUtf8("A continuidade só pode variar entre 8 e 12.");

}  // namespace

// Continuity 10 with a point load beyond mid-span; grades A400 (support) and A235
// (distribution and ribs). Row "Q17-5 1V5".
TEST(CalculaLajeExemplo, EverySlotOfAContinuousSlabWithAPointLoad) {
    TDadosLaje d;
    d.Entrada.Vao = 4.5;
    d.Entrada.Sobrecarga = 2.0;
    d.Entrada.Revestimento = 1.0;
    d.Entrada.ParedesDivisorias = 1.5;
    d.Entrada.Continuidade = 10;
    d.Entrada.CargaPontual = 4.0;
    d.Entrada.DistanciaApoioEsq = 3.0;
    d.Entrada.FactorReducao = 0.3;
    d.Linha = {"Q17-5 1V5", 17, 5, 2.54, 39.15, 23.25, 19.87, 14149, 125, 75, 60};
    d.Parametros = Parametros("A400", "A235");

    TMensagens msgs;
    const TResultadoLaje r = Calcula(d, &msgs);
    EXPECT_TRUE(msgs.Lista.isEmpty());

    // Qt = 1.5 (2.54 + 2 + 1 + 1.5); Qa = 2.54 + 0.6 + 1 + 1.5.
    ExpectRel(r.Valor[1], 10.56, "Qt");
    ExpectRel(r.Valor[2], 5.64, "Qa");
    // a = 3 > L/2: Mp = 1.5 (4 x 1.5 x 0.5) = 4.5; 1.5 P (L - a) / L = 2.
    ExpectRel(r.Valor[3], 2 + 10.56 * 2.25, "VsdEsq");
    ExpectRel(r.Valor[4], 6 - 2 + 10.56 * 2.25, "VsdDir");
    // The formula's 20.25 x 10.56 / 10 + 4.5 x 2/3 = 24.384 is short of statics: with the
    // support moments 5.721 the shear 25.76 falls to zero at 25.76 / 10.56 m, before the load,
    // where the span carries 25.76^2 / 21.12 - 5.721.
    ExpectRel(r.Valor[5], 25.76 * 25.76 / 21.12 - 5.721, "MsdMeio");
    // In service the design's own supports carry 20.25 x 5.64 x 0.025 + 3 / 12 = 3.10525 each
    // (its formula with Qa and P = 4): the shear 14.0233 falls to zero at 2.486 m, before the
    // load, where the span carries 14.3286, below the formula's 20.25 x 5.64 / 10 + 3: kept.
    ExpectRel(r.Valor[6], 14.421, "Mfctk");
    // 20.25 x 5.64 x 0.025 + 3; 20.25 x 10.56 x 0.025 + 4.5 / 12.
    ExpectRel(r.Valor[7], 5.85525, "service left");
    ExpectRel(r.Valor[8], 5.85525, "service right");
    ExpectRel(r.Valor[9], 5.721, "MsdEsq");
    ExpectRel(r.Valor[10], 5.721, "MsdDir");
    // The formula's 0.1975 takes 2/3 of the point load's moment on each support; with the
    // supports the design has, 5/48 x 20.25 / 14149 x 14.421 x (1 - 6.2105 / 144.21) x 100.
    ExpectRel(r.Valor[11], 0.205733758790374, "Flecha");
    // Faq = 1 + 2 x 5.04 / 5.64 = 131/47.
    ExpectRel(r.Valor[17], 131.0 / 47.0, "Faq");
    ExpectRel(r.Valor[12], 0.573428136202957, "LPrazo");
    ExpectRel(r.Valor[13], 1.125, "L400");
    EXPECT_EQ(r.Valor[14], 2);
    // d = 0.145; mu = 5.721 / (0.145^2 x 13333); As = d mu (1 + mu) 1e4 x 13.3 / 348.
    ExpectRel(r.Valor[15], 1.15404427433915, "ArmEsqSeccao");
    ExpectRel(r.Valor[16], 1.15404427433915, "ArmDirSeccao");
    ExpectRel(r.Valor[18], 1.25, "Seccao");
    EXPECT_EQ(r.Valor[19], 17);
    for (int slot : {20, 21, 22, 23, 24, 25, 29}) EXPECT_EQ(r.Valor[slot], 0) << slot;
    // The shears fall by 10.56 a metre to VRD 23.25, the load 1.5 m from the right support
    // further off (the formula's 2.25 - 23.25 x 2.25 / V is shorter).
    ExpectRel(r.Valor[26], (25.76 - 23.25) / 10.56, "MacApoioEsq");
    ExpectRel(r.Valor[27], (27.76 - 23.25) / 10.56, "MacApoioDir");
    EXPECT_EQ(r.Valor[28], 4.5);

    EXPECT_EQ(r.Texto[1], QString::fromUtf8("5Ø6/m"));  // 1.13 < 1.154 <= 1.41
    EXPECT_EQ(r.Texto[2], QString::fromUtf8("5Ø6/m"));
    // At = 125 x 0.005 x 4.3 / 3 = 0.8958: past 0.56, stops at 1.0.
    EXPECT_EQ(r.Texto[3], QString::fromUtf8("2Ø8"));
    EXPECT_EQ(r.Texto[4], QString::fromUtf8("5Ø6/m"));  // first Aco above 1.25
    EXPECT_EQ(r.Texto[5], "Q17-5 1V5");
    EXPECT_EQ(r.Texto[6], "");
}

TEST(CalculaLaje, ClearsTheEntryFirst) {
    TResultadoLaje r;
    for (double& v : r.Valor) v = 99;
    for (QString& t : r.Texto) t = "x";
    CalculaLaje(Base(), r);
    for (int slot : {7, 8, 9, 10, 15, 16, 20, 21, 22, 23, 24, 25, 26, 27, 29})
        EXPECT_EQ(r.Valor[slot], 0) << slot;
    EXPECT_EQ(r.Texto[1], "");
    EXPECT_EQ(r.Texto[2], "");
    EXPECT_EQ(r.Texto[6], "");
}

TEST(CalculaLaje, SimplySupportedUniformLoad) {
    const TResultadoLaje r = Calcula(Base());
    ExpectRel(r.Valor[slMsdMeio], 10.5 * 16 / 8, "MsdMeio");
    ExpectRel(r.Valor[slVsdEsq], 10.5 * 4 / 2, "VsdEsq");
    ExpectRel(r.Valor[slVsdDir], 10.5 * 4 / 2, "VsdDir");
    ExpectRel(r.Valor[slMfctk], 5.6 * 16 / 8, "Mfctk");
    ExpectRel(r.Valor[slFlecha], 5.0 / 48 * 16 / 21504 * 11.2 * 100, "Flecha");
    EXPECT_EQ(r.Valor[slMsdEsq], 0);
    EXPECT_EQ(r.Valor[slMsdDir], 0);
    // A zero support moment: section 0 and no bar.
    EXPECT_EQ(r.Valor[slArmEsqSeccao], 0);
    EXPECT_EQ(r.Texto[txArmEsqArm], "");
    EXPECT_EQ(r.Texto[txArmDirArm], "");
}

// Base slab with P = 6 at a = 1: Mp = 4.5, (2/3) Mp = 3; L^2 Qa = 89.6, L^2 Qt = 168.
TEST(CalculaLajeContinuidade, CoefficientAndSupportMomentsByRoundedContinuity) {
    struct Caso {
        double c;
        double k;
        double servico;  // slots 7 and 8
        double calculo;  // slots 9 and 10
        double sistema;  // the design's support moments under Qa and P = 6 (Mp 3)
        int mensagens;
    };
    const double k9 = 89.6 / 72 + 3, d9 = 168.0 / 72 + 0.05 * 4.5, s9 = 89.6 / 72 + 0.05 * 3;
    const double k10 = 89.6 * 0.025 + 3, d10 = 168 * 0.025 + 4.5 / 12, s10 = 89.6 * 0.025 + 3.0 / 12;
    const double k11 = 3 * 89.6 / 88 + 3, d11 = 3 * 168.0 / 88 + 3 * 4.5 / 28, s11 = 3 * 89.6 / 88 + 3 * 3.0 / 28;
    const double k12 = 89.6 / 24 + 3, d12 = 168.0 / 24 + 0.125 * 4.5, s12 = 89.6 / 24 + 0.125 * 3;
    const Caso casos[] = {
        {8, 1.0, 0, 0, 0, 0},             {9, 0.8, k9, d9, s9, 0},
        {10, 2.0 / 3, k10, d10, s10, 0},  {11, 4.0 / 7, k11, d11, s11, 0},
        {12, 0.5, k12, d12, s12, 0},      {7.5, 1.0, 0, 0, 0, 0},  // halves go to the even integer
        {8.5, 1.0, 0, 0, 0, 0},           {9.5, 2.0 / 3, k10, d10, s10, 0},
        {10.5, 2.0 / 3, k10, d10, s10, 0}, {12.5, 0.5, k12, d12, s12, 0},
        {11.6, 0.5, k12, d12, s12, 0},    {12.6, 1.0, 0, 0, 0, 2},
        {7.4, 1.0, 0, 0, 0, 2},           {20, 1.0, 0, 0, 0, 2},
        {-9, 1.0, 0, 0, 0, 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.c);
        TDadosLaje d = Base();
        d.Entrada.Continuidade = caso.c;
        d.Entrada.CargaPontual = 6;
        d.Entrada.DistanciaApoioEsq = 1;
        TMensagens msgs;
        const TResultadoLaje r = Calcula(d, &msgs);
        // The span moments: the formula's, c unrounded, or statics' where the supports'
        // moments leave the span more to carry.
        const TVaoTeste calculo{4, 10.5, 9, 1, caso.calculo, caso.calculo};
        const TVaoTeste servico{4, 5.6, 6, 1, caso.sistema, caso.sistema};
        EXPECT_NEAR(r.Valor[slMsdMeio], std::max(168 / caso.c + 4.5 * caso.k, calculo.Maximo().first), kTolMomento);
        EXPECT_NEAR(r.Valor[slMfctk], std::max(89.6 / caso.c + 3, servico.Maximo().first), kTolMomento);
        ExpectRel(r.Valor[slMServicoEsq], caso.servico, "service left");
        ExpectRel(r.Valor[slMServicoDir], caso.servico, "service right");
        ExpectRel(r.Valor[slMsdEsq], caso.calculo, "MsdEsq");
        ExpectRel(r.Valor[slMsdDir], caso.calculo, "MsdDir");
        ASSERT_EQ(msgs.Lista.size(), caso.mensagens);
        for (const QString& m : msgs.Lista) EXPECT_EQ(m, kMsgContinuidade);
    }
}

// Continuity 8: the formula takes the point load's moment at mid-span, Mp by the nearer
// support; the span moment is the largest along the span, which is that only at mid-span.
TEST(CalculaLajeContinuidade, PointLoadMomentTakesTheNearerSupport) {
    struct Caso {
        double a;
        double Mp;
    };
    const Caso casos[] = {{1, 4.5}, {2, 9}, {3, 4.5}, {0.5, 2.25}, {3.5, 2.25}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.a);
        TDadosLaje d = Base();  // c = 8: k = 1
        d.Entrada.CargaPontual = 6;
        d.Entrada.DistanciaApoioEsq = caso.a;
        const TResultadoLaje r = Calcula(d);
        const double calculo = TVaoTeste{4, 10.5, 9, caso.a, 0, 0}.Maximo().first;
        const double servico = TVaoTeste{4, 5.6, 6, caso.a, 0, 0}.Maximo().first;
        EXPECT_GE(calculo, 21 + caso.Mp - kTolMomento);
        EXPECT_NEAR(r.Valor[slMsdMeio], calculo, kTolMomento);
        EXPECT_NEAR(r.Valor[slMfctk], servico, kTolMomento);
        if (caso.a == 2) ExpectRel(r.Valor[slMsdMeio], 21 + caso.Mp, "MsdMeio at mid-span");
        // Lever rule on the design load 9.
        ExpectRel(r.Valor[slVsdEsq], 9 * (4 - caso.a) / 4 + 21, "VsdEsq");
        ExpectRel(r.Valor[slVsdDir], 9 * caso.a / 4 + 21, "VsdDir");
    }
}

TEST(CalculaLaje, RibCountBySpan) {
    struct Caso {
        double L;
        double n;
    };
    const Caso casos[] = {{2.0, 0},  {2.2, 0},  {2.21, 1}, {3.0, 1},   {4.2, 1},
                          {4.21, 2}, {6.2, 2},  {6.21, 3}, {8.2, 3},   {8.21, 4},
                          {9.0, 4},  {10.2, 4}, {10.21, 5}, {10.3, 5}, {14, 5}};
    for (const Caso& caso : casos) {
        TDadosLaje d = Base();
        d.Entrada.Vao = caso.L;
        EXPECT_EQ(Calcula(d).Valor[slNTar], caso.n) << caso.L;
    }
}

// Base slab at 5 m: Qt = 11.7, Qa = 6 (PP 2.8, SC 3, RV 1.2, PD 0.8, FR 0.4); grade A500.
struct CalculaLajeSemiEncastrada : ::testing::Test {
    TDadosLaje d;
    void SetUp() override {
        d.Entrada.Vao = 5;
        d.Entrada.Sobrecarga = 3;
        d.Entrada.Revestimento = 1.2;
        d.Entrada.ParedesDivisorias = 0.8;
        d.Entrada.FactorReducao = 0.4;
        d.Entrada.Continuidade = 8;
        d.Linha = LinhaQ20();
        d.Parametros = Parametros("A500", "A500");
    }
};

TEST_F(CalculaLajeSemiEncastrada, UniformLoadTableAndReduction) {
    struct Caso {
        bool esq, dir;
        double v3, v4, v5, v9, v10, v15, v16, v26, v27;
        const char* arm15;
        const char* arm16;
    };
    const Caso casos[] = {
        // s5 = 12.1875 + (12.1875 + 12.1875) / 2 = qL2/8 less the halved support moments;
        // steel from the fully fixed 24.375.
        {true, true, 29.25, 29.25, 24.375, 12.1875, 12.1875, 3.3847150882308,
         3.3847150882308, 0.192307692307692, 0.192307692307692, "5Ø10/m", "5Ø10/m"},
        // s5 = 36.5625 x 0.25 + 292.5 / 14.2; steel from 36.5625. The pinned end's shear
        // balances the halved moment, 29.25 - 18.28125 / 5 = 7qL/16, below VRD 27: no zone
        // there. The fixed end keeps its 5qL/8, whose shear falls by 11.7 a metre to VRD.
        {true, false, 36.5625, 25.59375, 29.7392165492958, 18.28125, 0, 5.22007492223761, 0,
         (36.5625 - 27) / 11.7, 0, "5Ø12/m", ""},
        {false, true, 25.59375, 36.5625, 29.7392165492958, 0, 18.28125, 0, 5.22007492223761,
         0, (36.5625 - 27) / 11.7, "", "5Ø12/m"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.esq << caso.dir);
        d.Entrada.SemiEncastraEsq = caso.esq;
        d.Entrada.SemiEncastraDir = caso.dir;
        d.Entrada.Continuidade = 10;  // only Mfctk reads it here, and it never complains
        TMensagens msgs;
        const TResultadoLaje r = Calcula(d, &msgs);
        EXPECT_TRUE(msgs.Lista.isEmpty());
        ExpectRel(r.Valor[3], caso.v3, "VsdEsq");
        ExpectRel(r.Valor[4], caso.v4, "VsdDir");
        ExpectRel(r.Valor[5], caso.v5, "MsdMeio");
        ExpectRel(r.Valor[6], 15, "Mfctk = 25 x 6 / 10");
        EXPECT_EQ(r.Valor[7], 0);
        EXPECT_EQ(r.Valor[8], 0);
        ExpectRel(r.Valor[9], caso.v9, "MsdEsq");
        ExpectRel(r.Valor[10], caso.v10, "MsdDir");
        ExpectRel(r.Valor[11], 5.0 / 48 * 25 / 21504 * 15 * 100, "Flecha");
        ExpectRel(r.Valor[15], caso.v15, "ArmEsqSeccao");
        ExpectRel(r.Valor[16], caso.v16, "ArmDirSeccao");
        ExpectRel(r.Valor[26], caso.v26, "MacApoioEsq");
        ExpectRel(r.Valor[27], caso.v27, "MacApoioDir");
        EXPECT_EQ(r.Texto[1], QString::fromUtf8(caso.arm15));
        EXPECT_EQ(r.Texto[2], QString::fromUtf8(caso.arm16));
    }
}

// P = 10 on a 6 m span, 2 m from the fixed or left end (b = 4); design point load Pd = 15.
// Classic results: fixed-fixed RA = Pd b^2 (3a + b) / L^3, MA = Pd a b^2 / L^2,
// M under the load 2 Pd a^2 b^2 / L^3; propped (fixed left) RB = Pd a^2 (3L - a) / 2L^3,
// MA = Pd a b (L + b) / 2L^2, M under the load RB b.
TEST_F(CalculaLajeSemiEncastrada, PointLoadAddsToTheUniformLoad) {
    struct Caso {
        bool esq, dir;
        double a;
        double dR3, dR4, dM9, dM10, dM5;  // point-load parts, fully fixed
    };
    const double Ra = 15.0 * 16 * 10 / 216, Rb = 15.0 * 4 * 14 / 216;
    const double Ma = 15.0 * 2 * 16 / 36, Mb = 15.0 * 4 * 4 / 36, Mf = 2 * 15.0 * 4 * 16 / 216;
    const double RbP = 15.0 * 4 * 16 / 432, MaP = 15.0 * 2 * 4 * 10 / 72;
    const Caso casos[] = {
        {true, true, 2, Ra, Rb, Ma, Mb, Mf},
        {true, false, 2, 15 - RbP, RbP, MaP, 0, RbP * 4},
        {false, true, 4, RbP, 15 - RbP, 0, MaP, RbP * 4},  // the mirror image
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.esq << caso.dir);
        d.Entrada.Vao = 6;
        d.Entrada.SemiEncastraEsq = caso.esq;
        d.Entrada.SemiEncastraDir = caso.dir;
        d.Entrada.CargaPontual = 0;
        d.Entrada.DistanciaApoioEsq = 0;
        const TResultadoLaje semCarga = Calcula(d);
        d.Entrada.CargaPontual = 10;
        d.Entrada.DistanciaApoioEsq = caso.a;
        const TResultadoLaje r = Calcula(d);

        // Halved fixed-end moments.
        ExpectRel(r.Valor[9] - semCarga.Valor[9], caso.dM9 / 2, "MsdEsq");
        ExpectRel(r.Valor[10] - semCarga.Valor[10], caso.dM10 / 2, "MsdDir");
        // The shears and the span moment: the fully fixed point-load parts, or statics' with
        // the halved moments where higher; either way the supports carry the whole load.
        const double Qt = r.Valor[slQt];
        const TVaoTeste estatica{6, Qt, 15, caso.a, r.Valor[9], r.Valor[10]};
        EXPECT_GE(r.Valor[3], std::max(semCarga.Valor[3] + caso.dR3, estatica.VEsq()) - 1e-9);
        EXPECT_GE(r.Valor[4], std::max(semCarga.Valor[4] + caso.dR4, estatica.VDir()) - 1e-9);
        EXPECT_GE(r.Valor[3] + r.Valor[4], Qt * 6 + 15 - 1e-9);
        const double acrescimo = caso.esq && caso.dir ? 0.5 * (caso.dM9 / 2 + caso.dM10 / 2)
                                                      : 0.25 * (caso.dM9 + caso.dM10);
        EXPECT_GE(r.Valor[5], semCarga.Valor[5] + caso.dM5 + acrescimo - 1e-9);
        EXPECT_GE(r.Valor[5], estatica.Maximo().first - kTolMomento);
        // Mfctk: (2/3)(P a 0.5) of the unfactored load added, or the largest moment on the span
        // where higher, under Qa and P with the design's halved moments of Qa and P.
        const double Qa = r.Valor[slQa];
        const TVaoTeste servico0{6, Qa, 10, caso.a, semCarga.Valor[9] * Qa / Qt + caso.dM9 / 3,
                                 semCarga.Valor[10] * Qa / Qt + caso.dM10 / 3};
        const double servico = servico0.Maximo().first;
        EXPECT_NEAR(r.Valor[6], std::max(semCarga.Valor[6] + 2.0 / 3 * (10 * caso.a * 0.5), servico), kTolMomento);
        EXPECT_EQ(r.Valor[7], 0);
        EXPECT_EQ(r.Valor[8], 0);
    }
}

TEST_F(CalculaLajeSemiEncastrada, VanishingPointLoadMeetsTheUniformTable) {
    const std::pair<bool, bool> casos[] = {{true, true}, {true, false}, {false, true}};
    for (auto [esq, dir] : casos) {
        d.Entrada.SemiEncastraEsq = esq;
        d.Entrada.SemiEncastraDir = dir;
        d.Entrada.CargaPontual = 0;
        d.Entrada.DistanciaApoioEsq = 0;
        const TResultadoLaje semCarga = Calcula(d);
        d.Entrada.CargaPontual = 1e-9;
        d.Entrada.DistanciaApoioEsq = 2;
        const TResultadoLaje r = Calcula(d);
        for (int slot : {3, 4, 5, 9, 10, 15, 16})
            EXPECT_NEAR(r.Valor[slot], semCarga.Valor[slot], 1e-8) << esq << dir << slot;
    }
}

TEST(CalculaLaje, SolidZonesAgainstTheRowShear) {
    // Base slab with P = 6 at a = 1: VsdEsq 27.75, VsdDir 23.25, each falling by 10.5 a metre
    // and the load 1 m from the left. The formula's L/2 - VRD L/2 / V, a shear falling
    // linearly to mid-span, is shorter; and it would be negative where the shear is below VRD.
    struct Caso {
        double VRD, esq, dir;
    };
    const Caso casos[] = {
        {27.75, 0, 0},  // equal to the larger shear: no solid zone
        {30, 0, 0},
        {20, 7.75 / 10.5, 3.25 / 10.5},
        {25, 2.75 / 10.5, 0},  // the smaller shear is below VRD: none on that side
        {15, 1, 8.25 / 10.5},  // the load's jump takes the left shear below VRD
    };
    for (const Caso& caso : casos) {
        TDadosLaje d = Base();
        d.Entrada.CargaPontual = 6;
        d.Entrada.DistanciaApoioEsq = 1;
        d.Linha.VRD = caso.VRD;
        const TResultadoLaje r = Calcula(d);
        ExpectRel(r.Valor[slMacApoioEsq], caso.esq, "left");
        ExpectRel(r.Valor[slMacApoioDir], caso.dir, "right");
    }
}

// --- reinforcement walks -------------------------------------------------------------------

struct CalculaLajeArmaduras : ::testing::Test {
    TDadosLaje d = Base();
    void SetUp() override { d.Entrada.Continuidade = 12; }  // support moments 168 / 24
};

TEST_F(CalculaLajeArmaduras, SupportBarIsTheFirstRowNotBelowTheSection) {
    const double As = Calcula(d).Valor[slArmEsqSeccao];
    ASSERT_GT(As, 0);
    d.Parametros.Armaduras = {{"abaixo", std::nextafter(As, 0.0)}, {"igual", As}, {"acima", 99}};
    EXPECT_EQ(Calcula(d).Texto[txArmEsqArm], "igual");
    d.Parametros.Armaduras = {{"abaixo", std::nextafter(As, 0.0)}, {"acima", std::nextafter(As, 99.0)}};
    EXPECT_EQ(Calcula(d).Texto[txArmDirArm], "acima");
    d.Parametros.Armaduras = {{"a", As / 4}, {"b", As / 2}};
    // None suffices: the last row, marked, and the section it falls short of.
    const TResultadoLaje curta = Calcula(d);
    EXPECT_EQ(curta.Texto[txArmEsqArm], ">b");
    EXPECT_EQ(curta.SeccaoEmFalta[txArmEsqArm], As);
    EXPECT_EQ(curta.SeccaoEmFalta[txFerroTar], 0);
    d.Parametros.Armaduras = {};
    EXPECT_EQ(Calcula(d).Texto[txArmEsqArm], "");
}

TEST_F(CalculaLajeArmaduras, SupportSectionFollowsTheGrade) {
    // d = 0.175, M = 7; the grade divides the section.
    const double dUtil = 0.175, mu = 7 / (dUtil * dUtil * 13333.0);
    const double base = 13.3 * dUtil * mu * (1 + mu) * 1e4;
    const std::pair<const char*, double> casos[] = {{"A235", 204}, {"a400", 348}, {"A500", 435}};
    for (auto [grade, fyd] : casos) {
        d.Parametros.Aco = grade;
        ExpectRel(Calcula(d).Valor[slArmEsqSeccao], base / fyd, grade);
    }
}

TEST_F(CalculaLajeArmaduras, RibBarIsTheFirstRowAboveTheNeed) {
    d.Entrada.Vao = 3;  // one rib; At = 75 x 0.005 x 2.8 / 2
    const double At = 75.0 * 0.005 * (3.0 - 0.2) / 2;
    d.Parametros.FerroTarugos = {{"igual", At}, {"acima", std::nextafter(At, 9.0)}, {"x", 9}};
    EXPECT_EQ(Calcula(d).Texto[txFerroTar], "acima");
    d.Parametros.FerroTarugos = {{"a", At / 2}, {"b", At}};
    const TResultadoLaje curta = Calcula(d);
    EXPECT_EQ(curta.Texto[txFerroTar], ">b");  // none above: the last row, marked
    ExpectRel(curta.SeccaoEmFalta[txFerroTar], At, "need");
    d.Parametros.FerroTarugos = {{"a", 2 * At}, {"b", 3 * At}};
    EXPECT_EQ(Calcula(d).Texto[txFerroTar], "a");
}

TEST_F(CalculaLajeArmaduras, DistributionTableByGradeText) {
    struct Caso {
        const char* grade;
        double seccao;
        const char* texto;
        double At;  // rib need, from the same column
    };
    // Span 4 m: one rib, At = column x 0.005 x 3.8 / 2.
    const Caso casos[] = {
        {"A500", 0.6, "AR30", 0.57},    // mesh table
        {"a500", 0.6, "4Ø6/m", 0.57},   // lower case reads the column but not the mesh table
        {"A400", 0.75, "4Ø6/m", 0.7125},
        {"A235", 1.25, "5Ø6/m", 1.1875},
        {"a235", 1.25, "5Ø6/m", 1.1875},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.grade);
        d.Parametros.AcoDistribuicao = caso.grade;
        const TResultadoLaje r = Calcula(d);
        ExpectRel(r.Valor[slSeccao], caso.seccao, "Seccao");
        EXPECT_EQ(r.Texto[txArmDist], QString::fromUtf8(caso.texto));
        EXPECT_EQ(r.Texto[txFerroTar], QString::fromUtf8(caso.At < 1.0 ? "2Ø8" : "2Ø10"));
    }
    // A section equal to a row's area moves on to the next row.
    d.Parametros.AcoDistribuicao = "A500";
    d.Parametros.ArmDistribuicao = {{"igual", 60 * 0.01}, {"acima", 0.61}};
    EXPECT_EQ(Calcula(d).Texto[txArmDist], "acima");
    d.Parametros.ArmDistribuicao = {{"igual", 60 * 0.01}};
    const TResultadoLaje curta = Calcula(d);
    EXPECT_EQ(curta.Texto[txArmDist], ">igual");
    ExpectRel(curta.SeccaoEmFalta[txArmDist], 0.6, "need");
}

TEST(CalculaLajeAco, DesignStrengthByGrade) {
    const std::pair<const char*, double> casos[] = {
        {"A235", 204.0}, {"A400", 348.0}, {"A500", 435.0}, {"a235", 204.0}, {"a400", 348.0},
        {"a500", 435.0}, {"A600", 0},     {"", 0},         {" A400", 0},    {"A400 ", 0}};
    for (auto [grade, esperado] : casos) EXPECT_EQ(TensaoAco(grade), esperado) << grade;
}

// --- error paths ---------------------------------------------------------------------------

TEST(CalculaLajeErros, InvalidContinuityWithoutCallbackGoesOn) {
    TDadosLaje d = Base();
    d.Entrada.Continuidade = 14;
    const TResultadoLaje r = Calcula(d);
    // No support moment: the span carries qL2/8, more than 168 / 14.
    ExpectRel(r.Valor[slMsdMeio], 168.0 / 8, "MsdMeio");
}

TEST(CalculaLajeErros, ZeroContinuityReportsOnceThenDividesByZero) {
    TDadosLaje d = Base();
    d.Entrada.Continuidade = 0;
    TMensagens msgs;
    EXPECT_THROW(Calcula(d, &msgs), EZeroDivide);
    EXPECT_EQ(msgs.Lista, QStringList{kMsgContinuidade});
}

TEST(CalculaLajeErros, ArithmeticThatCannotBeDone) {
    struct Caso {
        const char* nome;
        std::function<void(TDadosLaje&)> muda;
        bool zeroDivide;  // else invalid operation
    };
    const Caso casos[] = {
        {"zero span", [](TDadosLaje& d) { d.Entrada.Vao = 0; }, false},
        {"zero span, point load",
         [](TDadosLaje& d) {
             d.Entrada.Vao = 0;
             d.Entrada.CargaPontual = 5;
             d.Entrada.DistanciaApoioEsq = 1;
         },
         true},
        {"zero span, semi-fixed",
         [](TDadosLaje& d) {
             d.Entrada.Vao = 0;
             d.Entrada.SemiEncastraEsq = true;
         },
         false},
        {"zero span, semi-fixed, point load",
         [](TDadosLaje& d) {
             d.Entrada.Vao = 0;
             d.Entrada.SemiEncastraDir = true;
             d.Entrada.CargaPontual = 5;
         },
         false},
        {"zero EI", [](TDadosLaje& d) { d.Linha.EI = 0; }, true},
        {"height leaves no lever arm",
         [](TDadosLaje& d) {
             d.Entrada.Continuidade = 12;
             d.Linha.ESP_TOTAL = 2.5;
         },
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TDadosLaje d = Base();
        caso.muda(d);
        if (caso.zeroDivide)
            EXPECT_THROW(Calcula(d), EZeroDivide);
        else
            EXPECT_THROW(Calcula(d), EInvalidOp);
    }
}

TEST(CalculaLajeErros, UnknownGradesAreRaised) {
    TDadosLaje d = Base();
    d.Parametros.Aco = "A600";
    try {
        Calcula(d);
        FAIL() << "no error";
    } catch (const EZeroDivide& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Aço das armaduras ordinárias desconhecido: "
                                                 "\"A600\". Use A235, A400 ou A500."));
    }
    d = Base();
    d.Parametros.AcoDistribuicao = "B500";
    try {
        Calcula(d);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Aço das armaduras de distribuição desconhecido: "
                                                 "\"B500\". Use A235, A400 ou A500."));
    }
}

TEST(CalculaLajeResultados, EntriesGrowPastTwentyFive) {
    TResultadosLaje lista;
    EntradaLaje(lista, 1).Valor[slQt] = 7;
    EntradaLaje(lista, 30).Texto[txTipoLaje] = "Q12";
    EXPECT_EQ(lista.size(), 30u);
    EXPECT_EQ(EntradaLaje(lista, 1).Valor[slQt], 7);
    EXPECT_EQ(lista[29].Texto[txTipoLaje], "Q12");
    EntradaLaje(lista, 3);
    EXPECT_EQ(lista.size(), 30u);
    EXPECT_THROW(EntradaLaje(lista, 0), EListError);
}

TEST(CalculaLajeErros, AnArithmeticErrorIsTracedToTheInput) {
    struct Caso {
        const char* nome;
        std::function<void(TDadosLaje&)> muda;
        bool daEntrada;
        std::optional<TCampoLaje> campo;
    };
    const Caso casos[] = {
        {"huge imposed load", [](TDadosLaje& d) { d.Entrada.Sobrecarga = 1e308; }, true, TCampoLaje::Sobrecarga},
        {"huge finishes", [](TDadosLaje& d) { d.Entrada.Revestimento = 1e308; }, true, TCampoLaje::Revestimento},
        {"huge partitions", [](TDadosLaje& d) { d.Entrada.ParedesDivisorias = 1e308; }, true,
         TCampoLaje::ParedesDivisorias},
        {"huge point load",
         [](TDadosLaje& d) {
             d.Entrada.CargaPontual = 1e308;
             d.Entrada.DistanciaApoioEsq = 1;
         },
         true, TCampoLaje::CargaPontual},
        {"huge span", [](TDadosLaje& d) { d.Entrada.Vao = 1e200; }, true, TCampoLaje::Vao},
        {"zero continuity", [](TDadosLaje& d) { d.Entrada.Continuidade = 0; }, true, TCampoLaje::Continuidade},
        {"two loads only together",
         [](TDadosLaje& d) {
             d.Entrada.Sobrecarga = 1e308;
             d.Entrada.Revestimento = 1e308;
         },
         true, std::nullopt},
        {"a table row with no stiffness", [](TDadosLaje& d) { d.Linha.EI = 0; }, false, std::nullopt},
        {"an unknown support grade", [](TDadosLaje& d) { d.Parametros.Aco = "A600"; }, false, std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TDadosLaje d = Base();
        caso.muda(d);
        EXPECT_THROW(Calcula(d), EMathError);
        const TOrigemErro o = OrigemErroLaje(d);
        EXPECT_EQ(o.DaEntrada, caso.daEntrada);
        EXPECT_EQ(o.Campo, caso.campo);
    }
}
