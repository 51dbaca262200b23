#include "calculo_cross.h"
#include "calculo_estatica.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFactorCarga = 1.5;
// The twelfth of the fixed-end moment is kept in extended precision.
constexpr long double kDozeAvos = 1.0L / 12.0L;

bool ApoiadoEsq(const std::vector<TVaoBarra>& vaos, size_t k) {
    return k == 0 && !vaos.front().SemiEncastraEsq;
}

bool ApoiadoDir(const std::vector<TVaoBarra>& vaos, size_t k) {
    return k + 1 == vaos.size() && !vaos.back().SemiEncastraDir;
}

// R is TTramo or TTramoServico: both carry the same analysis slots.
template <class R, class Registo>
void Rigidezes(std::vector<TVaoBarra>& vaos, Registo registo) {
    const size_t n = vaos.size();
    for (size_t k = 0; k < n; ++k) {
        R& t = registo(vaos[k]);
        const double c = ApoiadoEsq(vaos, k) || ApoiadoDir(vaos, k) ? 3 : 4;
        t.K = FloatDiv(c * t.EI, t.L);
    }
    for (size_t k = 0; k < n; ++k) {
        R& t = registo(vaos[k]);
        t.DFL = k == 0 ? 0 : FloatDiv(t.K, registo(vaos[k - 1]).K + t.K);
        t.DFR = k + 1 == n ? 0 : FloatDiv(t.K, registo(vaos[k + 1]).K + t.K);
    }
}

// Fixed-end moments, MR still with the sign of the end moment (positive).
// f multiplies the point load; bDir is the b of the pinned-right formulas.
template <class R>
void MomentosFixos(R& t, const TDadosVao& d, double f, double bDir, bool esq, bool dir) {
    const double L = t.L;
    const double P = d.CargaPontual;
    const double a = d.DistanciaApoioEsq;
    const double L2 = L * L;
    if (esq) {
        const double b = L - a;
        t.MEL = 0;
        t.MER = FloatDiv(f * P * a * b * (2 * a + b), 2 * L2);
        t.ML = 0;
        t.MR = CheckFinite(t.q * L2 / 8 + t.MER);
    } else if (dir) {
        const double b = bDir;
        t.MER = 0;
        t.MEL = FloatDiv(f * P * a * b * (2 * b + a), 2 * L2);
        t.MR = 0;
        t.ML = CheckFinite(t.q * L2 / 8 + t.MEL);
    } else {
        const double b = L - a;
        t.MEL = FloatDiv(f * P * a * b * b, L2);
        t.MER = FloatDiv(f * P * a * a * b, L2);
        const double m = CheckFinite(static_cast<double>(t.q * L2 * kDozeAvos));
        t.ML = CheckFinite(m + t.MEL);
        t.MR = CheckFinite(m + t.MER);
    }
}

// Steps shared by both passes once the fixed-end moments are in: sign, distribution, pinned
// ends, sign back.
template <class R, class Registo>
void Distribui(std::vector<TVaoBarra>& vaos, Registo registo, double limite) {
    std::vector<TExtremosTramo> extremos;
    extremos.reserve(vaos.size());
    for (TVaoBarra& v : vaos) {
        R& t = registo(v);
        t.MR = -t.MR;
        extremos.push_back({t.ML, t.MR, t.DFL, t.DFR});
    }
    DistribuicaoCross(extremos, limite);
    for (size_t k = 0; k < vaos.size(); ++k) {
        R& t = registo(vaos[k]);
        t.ML = extremos[k].ML;
        t.MR = extremos[k].MR;
    }
    if (!vaos.front().SemiEncastraEsq) registo(vaos.front()).ML = 0;
    if (!vaos.back().SemiEncastraDir) registo(vaos.back()).MR = 0;
    for (TVaoBarra& v : vaos) registo(v).MR = -registo(v).MR;
}

// Shears, zero-shear abscissa and span moment from the support moments; RA and RB are the
// point load's reactions as each pass takes them, and factor the pass's load factor.
template <class R>
void EsforcosVao(R& t, const TDadosVao& d, double RA, double RB, double factor) {
    const double L = t.L;
    // The point load enters the span moment with the same factor as its reactions.
    const double P = factor * d.CargaPontual;
    const double a = d.DistanciaApoioEsq;
    t.VmL = FloatDiv(t.ML - t.MR, L);
    t.VmR = -FloatDiv(t.ML - t.MR, L);
    t.VL = CheckFinite(t.q * L / 2 + t.VmL + RA);
    t.VR = CheckFinite(t.q * L / 2 + t.VmR + RB);
    if (P == 0) {
        t.x0 = CheckFinite(L - FloatDiv(t.VR * L, t.VL + t.VR));
        t.M = CheckFinite(-t.ML + t.VL * t.x0 - t.q * t.x0 * t.x0 / 2);
        return;
    }
    // The shear jumps under the load: the largest moment stands on either side of it, or
    // under it.
    const TMomentoMaximo maior = MaiorMomento({L, t.q, P, a, t.ML, t.MR}, t.VL);
    t.x0 = maior.x;
    t.M = maior.M;
}

// The span's figures after the redistribution are at least those statics gives with the halved
// support moments it reports: the shears and the span moment that balance them, and the solid
// lengths over which that shear, the load's jump included, exceeds the type's Vrd.
void AoMenosEstaticaDaBarra(TTramo& t, double P, double a, double MacEsq, double MacDir) {
    const TVaoEstatico estatico{t.L, t.q, P, a, t.ML, t.MR};
    const double vl = CorteEsqEstatico(estatico);
    t.M = AoMenosEstatica(t.M, MaiorMomento(estatico, vl).M);
    t.VL = AoMenosEstatica(t.VL, vl);
    t.VR = AoMenosEstatica(t.VR, CorteDirEstatico(estatico));
    t.MacEsq = std::max(0.0, AoMenosEstatica(MacEsq, ComprimentoCorteExcedido(t.VL, t.q, P, a, t.L, t.Vrd)));
    t.MacDir = std::max(0.0, AoMenosEstatica(MacDir, ComprimentoCorteExcedido(t.VR, t.q, P, t.L - a, t.L, t.Vrd)));
}

// The serviceability share of the imposed load (0.3 of it when the factor is 0).
double Reduzida(const TDadosVao& d) {
    return d.FactorReducao == 0 ? 0.3 * d.Sobrecarga : d.FactorReducao * d.Sobrecarga;
}

TTramo& RegistoELU(TVaoBarra& v) { return v.Tramo; }
TTramoServico& RegistoELS(TVaoBarra& v) { return v.TramoServico; }

// The node with the largest unbalance, the lowest on ties, kept in a tournament tree: a release
// changes three nodes, so finding the next one costs the tree's height, not the beam's length.
class TMaiorDesequilibrio {
public:
    explicit TMaiorDesequilibrio(int nos) {
        while (FFolhas < std::max(nos, 1)) FFolhas *= 2;
        FModulo.assign(static_cast<size_t>(FFolhas), -1);  // a leaf with no node never wins
        FU.assign(static_cast<size_t>(FFolhas), 0);
        FVencedor.assign(static_cast<size_t>(2 * FFolhas), 0);
        for (int i = 0; i < FFolhas; ++i) FVencedor[static_cast<size_t>(FFolhas + i)] = i;
        for (int p = FFolhas - 1; p >= 1; --p) Joga(p);
    }
    void Define(int no, double u) {
        FU[static_cast<size_t>(no)] = u;
        FModulo[static_cast<size_t>(no)] = std::fabs(u);
    }
    // After Define of the nodes primeiro..ultimo.
    void Actualiza(int primeiro, int ultimo) {
        for (int a = (FFolhas + primeiro) / 2, b = (FFolhas + ultimo) / 2; a >= 1; a /= 2, b /= 2)
            for (int p = a; p <= b; ++p) Joga(p);
    }
    int Vencedor() const { return FVencedor[1]; }
    double U(int no) const { return FU[static_cast<size_t>(no)]; }

private:
    // The right one wins only when strictly larger, as a scan from the left keeps the first.
    void Joga(int p) {
        const int e = FVencedor[static_cast<size_t>(2 * p)];
        const int d = FVencedor[static_cast<size_t>(2 * p + 1)];
        FVencedor[static_cast<size_t>(p)] = FModulo[static_cast<size_t>(d)] > FModulo[static_cast<size_t>(e)] ? d : e;
    }
    int FFolhas = 1;
    std::vector<double> FModulo;
    std::vector<double> FU;
    std::vector<int> FVencedor;
};

}  // namespace

int DistribuicaoCross(std::vector<TExtremosTramo>& Tramos, double Limite,
                      const std::function<void(int No, double U)>& OnLiberta) {
    const int n = static_cast<int>(Tramos.size());
    // Node j lies between Tramos[j] and Tramos[j + 1].
    const int nos = std::max(n - 1, 0);
    TMaiorDesequilibrio maior(nos);
    int libertacoes = 0;
    int primeiro = 0, ultimo = nos - 1;  // the nodes whose unbalance is to be found (again)
    for (int ronda = 0;; ++ronda) {
        if (ronda == kMaxRondasCross)
            throw EMathError(QStringLiteral("A distribuição de momentos não converge"));
        for (int k = primeiro; k <= ultimo; ++k) maior.Define(k, CheckFinite(Tramos[k].MR + Tramos[k + 1].ML));
        if (primeiro <= ultimo) maior.Actualiza(primeiro, ultimo);
        const int j = nos > 0 ? maior.Vencedor() : -1;
        const double U = j >= 0 ? maior.U(j) : 0;
        if (std::fabs(U) >= kLimiteLibertacao) {
            TExtremosTramo& esq = Tramos[j];
            TExtremosTramo& dir = Tramos[j + 1];
            const double d = -U * esq.DFR;
            esq.ML += d * 0.5;
            esq.MR += d;
            const double d2 = -U * dir.DFL;
            dir.MR += d2 * 0.5;
            dir.ML += d2;
            ++libertacoes;
            if (OnLiberta) OnLiberta(j, U);
        }
        if (std::fabs(U) < Limite) break;
        // The released node and its two neighbours have new unbalances.
        primeiro = std::max(j - 1, 0);
        ultimo = std::min(j + 1, nos - 1);
    }
    return libertacoes;
}

void MomentosEncastramento(std::vector<TVaoBarra>& Vaos) {
    if (Vaos.empty()) return;
    Rigidezes<TTramo>(Vaos, RegistoELU);
    for (size_t k = 0; k < Vaos.size(); ++k) {
        TTramo& t = Vaos[k].Tramo;
        const TDadosVao& d = Vaos[k].Dados;
        t.q = kFactorCarga * (d.Sobrecarga + t.P_PROPRIO + d.Revestimento + d.ParedesDivisorias);
        MomentosFixos(t, d, kFactorCarga, d.Vao - d.DistanciaApoioEsq, ApoiadoEsq(Vaos, k),
                      ApoiadoDir(Vaos, k));
    }
    Distribui<TTramo>(Vaos, RegistoELU, kLimiteCrossELU);
    for (TVaoBarra& v : Vaos) {
        TTramo& t = v.Tramo;
        const double P = v.Dados.CargaPontual;
        const double RB = FloatDiv(P * v.Dados.DistanciaApoioEsq, t.L);
        const double RA = P - RB;
        EsforcosVao(t, v.Dados, RA * kFactorCarga, RB * kFactorCarga, kFactorCarga);
        // Redistribution: half the support moments go to the span.
        t.ML = t.ML / 2;
        t.MR = t.MR / 2;
        t.M = CheckFinite(t.M + (t.ML + t.MR) / 2);
        const double total = t.VL + t.VR;
        const double macDir = t.VR <= t.Vrd ? 0 : CheckFinite(t.L - FloatDiv((t.VL + t.Vrd) * t.L, total));
        const double macEsq = t.VL <= t.Vrd ? 0 : CheckFinite(t.L - FloatDiv((t.VR + t.Vrd) * t.L, total));
        AoMenosEstaticaDaBarra(t, kFactorCarga * P, v.Dados.DistanciaApoioEsq, macEsq, macDir);
    }
}

void DistribuiMomentos(std::vector<TVaoBarra>& Vaos) {
    if (Vaos.empty()) return;
    for (TVaoBarra& v : Vaos) {
        TTramoServico& s = v.TramoServico;
        s.Piso = v.Piso;
        s.Laje = v.Laje;
        s.TipoLaje = v.TipoLaje;
        s.SemiEncastraEsq = v.SemiEncastraEsq;
        s.SemiEncastraDir = v.SemiEncastraDir;
        s.L = v.Tramo.L;
        s.P_PROPRIO = v.Tramo.P_PROPRIO;
        s.Mrd = v.Tramo.Mrd;
        s.Vrd = v.Tramo.Vrd;
        s.Mfctk = v.Tramo.Mfctk;
        s.EI = v.Tramo.EI;
        s.ESP_TOTAL = v.Tramo.ESP_TOTAL;
    }
    Rigidezes<TTramoServico>(Vaos, RegistoELS);
    for (size_t k = 0; k < Vaos.size(); ++k) {
        TTramoServico& s = Vaos[k].TramoServico;
        const TDadosVao& d = Vaos[k].Dados;
        s.q = s.P_PROPRIO + Reduzida(d) + d.Revestimento + d.ParedesDivisorias;
        MomentosFixos(s, d, 1, s.L - d.DistanciaApoioEsq, ApoiadoEsq(Vaos, k),
                      ApoiadoDir(Vaos, k));
    }
    Distribui<TTramoServico>(Vaos, RegistoELS, kLimiteCrossELS);
    for (TVaoBarra& v : Vaos) {
        TTramoServico& s = v.TramoServico;
        const TDadosVao& d = v.Dados;
        const double P = d.CargaPontual;
        const double a = d.DistanciaApoioEsq;
        // Each support takes the share of the point load that statics gives it.
        const double RB = FloatDiv(P * a, s.L);
        EsforcosVao(s, d, P - RB, RB, 1);
        s.MCopia = s.M;
        s.MLCopia = s.ML;
        s.MRCopia = s.MR;
        const double g = d.Revestimento + s.P_PROPRIO + d.ParedesDivisorias;
        s.Faq = CheckFinite(FloatDiv(2 * g, g + d.FactorReducao * Reduzida(d)) + 1);
        // A slab under its loads never rises, however large its support moments beside its
        // span's; a span whose moment nowhere sags (the largest is 0 at a pinned end of a span
        // hogging throughout) does not sag.
        if (s.MCopia > 0) {
            const double alivio = 1 - FloatDiv(s.MLCopia + s.MRCopia, 10 * s.MCopia);
            s.Delta = std::max(0.0, CheckFinite(FloatDiv(alivio * (5.0 / 48.0) * s.L * s.L, s.EI) * s.MCopia * 100));
        } else {
            s.Delta = 0;
        }
        s.DeltaLP = CheckFinite(s.Faq * s.Delta);
        s.L400 = 0.0025 * s.L * 100;
    }
}

double AreaApoio(double M, double ESP_TOTAL, double Tensao) {
    const double d = 0.01 * ESP_TOTAL - 0.025;
    const double mu = FloatDiv(std::fabs(M), d * d * 13333);
    const double omega = (1 + mu) * mu;
    return CheckFinite(FloatDiv(13.3 * d * omega * 100 * 100, Tensao));
}

void CalculaBarra(std::vector<TVaoBarra>& Vaos, double Tensao) {
    MomentosEncastramento(Vaos);
    DistribuiMomentos(Vaos);
    for (const TVaoBarra& v : Vaos) {
        AreaApoio(v.Tramo.ML, v.Tramo.ESP_TOTAL, Tensao);
        AreaApoio(v.Tramo.MR, v.Tramo.ESP_TOTAL, Tensao);
    }
}

double* CampoDoVao(TDadosVao& Dados, TCampoLaje Campo) {
    switch (Campo) {
    case TCampoLaje::Vao: return &Dados.Vao;
    case TCampoLaje::Sobrecarga: return &Dados.Sobrecarga;
    case TCampoLaje::Revestimento: return &Dados.Revestimento;
    case TCampoLaje::ParedesDivisorias: return &Dados.ParedesDivisorias;
    case TCampoLaje::CargaPontual: return &Dados.CargaPontual;
    case TCampoLaje::DistanciaApoioEsq: return &Dados.DistanciaApoioEsq;
    case TCampoLaje::FactorReducao: return &Dados.FactorReducao;
    case TCampoLaje::Continuidade: return nullptr;
    }
    return nullptr;
}

TOrigemErroBarra OrigemErroBarra(const std::vector<TVaoBarra>& Vaos, double Tensao) {
    // Span k's fields neutral, or every span's when k is -1.
    auto passa = [&](int k, const std::vector<TCampoLaje>& campos) {
        std::vector<TVaoBarra> copia = Vaos;
        for (size_t j = 0; j < copia.size(); ++j) {
            if (k >= 0 && j != static_cast<size_t>(k)) continue;
            for (TCampoLaje c : campos) {
                double* valor = CampoDoVao(copia[j].Dados, c);
                if (!valor) continue;
                *valor = ValorNeutro(c);
                // The span length the passes read is the typed span.
                if (c == TCampoLaje::Vao) copia[j].Tramo.L = *valor;
            }
        }
        return SemErroAritmetico([&] { CalculaBarra(copia, Tensao); });
    };
    TOrigemErroBarra primeiraLaje;
    for (int k = 0; k < static_cast<int>(Vaos.size()); ++k) {
        const TOrigemErro o = OrigemErro([&](const std::vector<TCampoLaje>& campos) { return passa(k, campos); });
        if (o.Campo) return {o, k};
        if (o.DaEntrada && primeiraLaje.Vao < 0) primeiraLaje = {o, k};
    }
    if (primeiraLaje.Vao >= 0) return primeiraLaje;
    const std::vector<TCampoLaje> todos(std::begin(kCamposPorOrigem), std::end(kCamposPorOrigem));
    return {{passa(-1, todos), std::nullopt}, -1};
}

void AplicaLinha(const TLinhaTabela& Linha, TTramo& Tramo) {
    Tramo.P_PROPRIO = Linha.P_PROPRIO;
    Tramo.Mrd = Linha.MRD;
    Tramo.L_COMPRES = Linha.L_COMPRES;
    Tramo.Vrd = Linha.VRD;
    Tramo.Mfctk = Linha.MFCTK;
    Tramo.EI = Linha.EI;
    Tramo.ESP_TOTAL = Linha.ESP_TOTAL;
}
