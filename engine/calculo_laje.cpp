#include "calculo_laje.h"
#include "calculo_estatica.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kMsgContinuidade = QStringLiteral("A continuidade só pode variar entre 8 e 12.");

// Loads and dimensions shared by the steps of one evaluation.
struct TContexto {
    double L, L2, P, a, b, c, Qt, Qa;
};

// Nearest integer, halves to the even one.
double ArredondaPar(double x) {
    const double f = std::floor(x);
    const double resto = x - f;
    if (resto > 0.5) return f + 1;
    if (resto < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Point-load mid-span moment of the continuity case, for the point load times Factor: 1.5 in
// the design, 1 in service.
double MomentoCargaPontual(const TContexto& x, double Factor) {
    if (x.L * 0.5 >= x.a) return Factor * (x.P * x.a * 0.5);
    return Factor * (x.P * (x.L - x.a) * 0.5);
}

// The moment over each support of a slab in the continuity case, by the rounded continuity, for
// a uniform load q and the point load's moment Mp; 0 for a continuity outside 8 to 12.
double MomentoApoioContinuidade(double cr, double L2, double q, double Mp) {
    if (cr == 9) return L2 * q / 72 + 0.05 * Mp;
    if (cr == 10) return L2 * q * 0.025 + Mp / 12;
    if (cr == 11) return 3 * L2 * q / 88 + 3 * Mp / 28;
    if (cr == 12) return L2 * q / 24 + 0.125 * Mp;
    return 0;
}

// Neither end semi-fixed.
void Continuidade(const TContexto& x, double Mp, TResultadoLaje& r, const TMensagemErro& erro) {
    double* v = r.Valor;
    const double parteP = FloatDiv(1.5 * x.P * (x.L - x.a), x.L);
    v[slVsdEsq] = parteP + x.Qt * x.L * 0.5;
    v[slVsdDir] = 1.5 * x.P - parteP + x.Qt * x.L * 0.5;

    const double cr = ArredondaPar(x.c);
    const bool valida = ContinuidadeValida(x.c);
    double k = 1.0;
    if (cr == 9) k = 0.8;
    else if (cr == 10) k = 2.0 / 3.0;
    else if (cr == 11) k = 4.0 / 7.0;
    else if (cr == 12) k = 0.5;
    if (!valida && erro) erro(kMsgContinuidade);

    v[slMsdMeio] = FloatDiv(x.L2 * x.Qt, x.c) + Mp * k;
    v[slMfctk] = FloatDiv(x.L2 * x.Qa, x.c) + (2.0 / 3.0) * Mp;

    // For the deflection the formulae put two thirds of the point load's moment on each support.
    double servico = 0;
    if (cr >= 9 && cr <= 12) servico = MomentoApoioContinuidade(cr, x.L2, x.Qa, 0) + (2.0 / 3.0) * Mp;
    else if (!valida && erro) erro(kMsgContinuidade);
    v[slMServicoEsq] = v[slMServicoDir] = servico;
    v[slMsdEsq] = v[slMsdDir] = MomentoApoioContinuidade(cr, x.L2, x.Qt, Mp);
}

// Point load Pd on a beam fixed at both ends, or fixed at one end and simply supported at the
// other, added to the distributed-load values.
void AcrescentaCargaPontual(const TContexto& x, bool esq, bool dir, double Pd, double* v) {
    const double L3 = x.L2 * x.L;
    const double a = x.a, b = x.b;
    if (esq && dir) {
        v[slVsdEsq] += FloatDiv(Pd * b * b * (2 * a + x.L), L3);
        v[slVsdDir] += FloatDiv(Pd * a * a * (2 * b + x.L), L3);
        v[slMsdMeio] += FloatDiv(2 * Pd * a * a * b * b, L3);
        v[slMsdEsq] += FloatDiv(Pd * a * b * b, x.L2);
        v[slMsdDir] += FloatDiv(Pd * a * a * b, x.L2);
    } else if (esq) {
        const double rDir = FloatDiv(Pd * a * a * (3 * x.L - a), 2 * L3);
        v[slVsdEsq] += Pd - rDir;
        v[slVsdDir] += rDir;
        v[slMsdMeio] += rDir * b;
        v[slMsdEsq] += FloatDiv(Pd * b * (x.L2 - b * b), 2 * x.L2);
    } else {
        const double rEsq = FloatDiv(Pd * b * b * (3 * x.L - b), 2 * L3);
        v[slVsdEsq] += rEsq;
        v[slVsdDir] += Pd - rEsq;
        v[slMsdMeio] += rEsq * a;
        v[slMsdDir] += FloatDiv(Pd * a * (x.L2 - a * a), 2 * x.L2);
    }
}

// Either end semi-fixed, the fully fixed values under a uniform load q and a point load Pd.
void SemiEncastradaFixa(const TContexto& x, bool esq, bool dir, double q, double Pd, double* v) {
    const double L = x.L, L2 = x.L2;
    if (esq && dir) {
        v[slVsdEsq] = 0.5 * q * L;
        v[slVsdDir] = v[slVsdEsq];
        v[slMsdMeio] = L2 * q / 24;
        v[slMsdEsq] = L2 * q / 12;
        v[slMsdDir] = L2 * q / 12;
    } else if (esq) {
        v[slVsdEsq] = 5 * q * L / 8;
        v[slVsdDir] = 3 * q * L / 8;
        v[slMsdMeio] = L2 * q / 14.2;
        v[slMsdEsq] = L2 * q / 8;
        v[slMsdDir] = 0;
    } else {
        v[slVsdEsq] = 3 * q * L / 8;
        v[slVsdDir] = 5 * q * L / 8;
        v[slMsdMeio] = L2 * q / 14.2;
        v[slMsdEsq] = 0;
        v[slMsdDir] = L2 * q / 8;
    }
    if (x.P != 0) AcrescentaCargaPontual(x, esq, dir, Pd, v);
}

// Either end semi-fixed: the fully fixed values first.
void SemiEncastrada(const TContexto& x, bool esq, bool dir, TResultadoLaje& r) {
    double* v = r.Valor;
    SemiEncastradaFixa(x, esq, dir, x.Qt, 1.5 * x.P, v);
    v[slMfctk] = FloatDiv(x.L2 * x.Qa, x.c) + (2.0 / 3.0) * (x.P * x.a * 0.5);
    v[slMServicoEsq] = v[slMServicoDir] = 0;
}

// The fixed-end moments are halved. With both ends semi-fixed the mid-span moment takes back
// what the supports gave up, half the sum of the halved moments, so that the span still carries
// qL2/8 in all; a quarter of the mean fully fixed moment would leave a uniformly loaded span a
// quarter short of it. With one end semi-fixed it takes a quarter of the fully fixed moment,
// which already covers the span's true maximum.
void ReduzSemiEncastramento(bool esq, bool dir, double* v) {
    const double mEsq = v[slMsdEsq], mDir = v[slMsdDir];
    if (esq && dir) {
        v[slMsdEsq] = mEsq * 0.5;
        v[slMsdDir] = mDir * 0.5;
        v[slMsdMeio] += 0.5 * (v[slMsdEsq] + v[slMsdDir]);
    } else if (esq) {
        v[slMsdEsq] = mEsq * 0.5;
        v[slMsdDir] = 0;
        v[slMsdMeio] += 0.25 * mEsq;
    } else {
        v[slMsdEsq] = 0;
        v[slMsdDir] = mDir * 0.5;
        v[slMsdMeio] += 0.25 * mDir;
    }
}

// The support moments of the design's own statical system under the service loads: its
// formulae with Qa and P in place of Qt and 1.5 P, a semi-fixed end halved as the design halves
// it. An end the design leaves pinned is pinned in service, and the point load's moment stays
// on the supports and in the span in the shares the design gives it.
std::pair<double, double> MomentosApoioServico(const TContexto& x, bool esq, bool dir) {
    if (!esq && !dir) {
        const double m = MomentoApoioContinuidade(ArredondaPar(x.c), x.L2, x.Qa, MomentoCargaPontual(x, 1.0));
        return {m, m};
    }
    double w[kSlotsLaje + 1] = {};
    SemiEncastradaFixa(x, esq, dir, x.Qa, x.P, w);
    ReduzSemiEncastramento(esq, dir, w);
    return {w[slMsdEsq], w[slMsdDir]};
}

// Likewise the design figures, once the support moments are those reported: the shears and the
// span moment that balance them, and the solid zones over which that shear, the load's jump
// included, exceeds the row's VRD (never less than none).
void CalculoAoMenosEstatica(const TDadosLaje& d, const TContexto& x, double* v) {
    const double Pd = 1.5 * x.P;
    const TVaoEstatico estatico{x.L, x.Qt, Pd, x.a, v[slMsdEsq], v[slMsdDir]};
    const double vl = CorteEsqEstatico(estatico);
    v[slMsdMeio] = AoMenosEstatica(v[slMsdMeio], MaiorMomento(estatico, vl).M);
    v[slVsdEsq] = AoMenosEstatica(v[slVsdEsq], vl);
    v[slVsdDir] = AoMenosEstatica(v[slVsdDir], CorteDirEstatico(estatico));
    const double VRD = d.Linha.VRD;
    v[slMacApoioEsq] = std::max(
        0.0, AoMenosEstatica(v[slMacApoioEsq], ComprimentoCorteExcedido(v[slVsdEsq], x.Qt, Pd, x.a, x.L, VRD)));
    v[slMacApoioDir] = std::max(
        0.0, AoMenosEstatica(v[slMacApoioDir], ComprimentoCorteExcedido(v[slVsdDir], x.Qt, Pd, x.b, x.L, VRD)));
}

// Mid-span deflection of a span whose largest moment is M, with its support moments.
double FlechaInstantanea(const TContexto& x, double EI, double M, double mEsq, double mDir) {
    // A slab under its loads never rises.
    return std::max(0.0, FloatDiv((5.0 / 48.0) * x.L2, EI) * M * (1 - FloatDiv(mEsq + mDir, 10 * M)) * 100);
}

// The formulae take a symmetric uniform load and, for the deflection of a semi-fixed slab, no
// support moments. The cracking-check moment is at least the largest along the span under the
// service loads with the service support moments of the design's own system, the deflection at
// least the formula's with that moment and those support moments; each formula's figure stays
// where it is higher.
void Flechas(const TDadosLaje& d, const TContexto& x, bool esq, bool dir, double* v) {
    const TEntradaLaje& e = d.Entrada;
    const TLinhaTabela& t = d.Linha;
    const double flecha = FlechaInstantanea(x, t.EI, v[slMfctk], v[slMServicoEsq], v[slMServicoDir]);
    const auto [mEsq, mDir] = MomentosApoioServico(x, esq, dir);
    const TVaoEstatico estatico{x.L, x.Qa, x.P, x.a, mEsq, mDir};
    v[slMfctk] = AoMenosEstatica(v[slMfctk], MaiorMomento(estatico, CorteEsqEstatico(estatico)).M);
    // A span that nowhere sags has no deflection.
    const double flechaEstatica = v[slMfctk] > 0 ? FlechaInstantanea(x, t.EI, v[slMfctk], mEsq, mDir) : 0.0;
    v[slFlecha] = AoMenosEstatica(flecha, flechaEstatica);
    const double permanentes = t.P_PROPRIO + e.Revestimento + e.ParedesDivisorias;
    v[slFaq] = 1 + FloatDiv(2 * permanentes, permanentes + e.FactorReducao * e.Sobrecarga);
    v[slLPrazo] = v[slFaq] * v[slFlecha];
    v[slL400] = 0.0025 * x.L * 100;
}

void ArmadurasApoio(const TDadosLaje& d, TResultadoLaje& r) {
    const TParametrosAco& p = d.Parametros;
    const double fyd = TensaoAco(p.Aco);
    if (fyd == 0)
        throw EZeroDivide(QStringLiteral("Aço das armaduras ordinárias desconhecido: \"%1\". "
                                         "Use A235, A400 ou A500.").arg(p.Aco));
    const double dUtil = d.Linha.ESP_TOTAL * 0.01 - 0.025;
    auto lado = [&](int momento, int seccao, int texto) {
        const double mu = FloatDiv(r.Valor[momento], dUtil * dUtil * 13333.0);
        const double omega = mu * (1 + mu);
        const double As = FloatDiv(dUtil * omega * 100 * 100 * 13.3, fyd);
        r.Valor[seccao] = As;
        r.Texto[texto] = As > 0 ? ProcuraArmadura(p.Armaduras, [As](double aco) { return As <= aco; })
                                : QString();
        if (ArmaduraInsuficiente(r.Texto[texto])) r.SeccaoEmFalta[texto] = As;
    };
    lado(slMsdEsq, slArmEsqSeccao, txArmEsqArm);
    lado(slMsdDir, slArmDirSeccao, txArmDirArm);
}

// The slab table's column named by the grade (field names ignore letter case).
double ColunaAco(const TLinhaTabela& t, const QString& grade) {
    if (SameText(grade, QStringLiteral("A235"))) return t.A235;
    if (SameText(grade, QStringLiteral("A400"))) return t.A400;
    if (SameText(grade, QStringLiteral("A500"))) return t.A500;
    throw EDatabaseError(QStringLiteral("Aço das armaduras de distribuição desconhecido: \"%1\". "
                                        "Use A235, A400 ou A500.").arg(grade));
}

void TarugosEDistribuicao(const TDadosLaje& d, const TContexto& x, TResultadoLaje& r) {
    const TParametrosAco& p = d.Parametros;
    const QString& g = p.AcoDistribuicao;
    const double coluna = ColunaAco(d.Linha, g);

    const double At = coluna * 0.005 * (x.L - 0.2) / (r.Valor[slNTar] + 1);
    r.Texto[txFerroTar] = ProcuraArmadura(p.FerroTarugos, [At](double s) { return s > At; });
    if (ArmaduraInsuficiente(r.Texto[txFerroTar])) r.SeccaoEmFalta[txFerroTar] = At;

    const double seccao = coluna * 0.01;
    r.Valor[slSeccao] = seccao;
    const TTabelaArmadura& tabela = g == QStringLiteral("A500") ? p.ArmDistribuicao : p.Armaduras;
    r.Texto[txArmDist] = ProcuraArmadura(tabela, [seccao](double s) { return s > seccao; });
    if (ArmaduraInsuficiente(r.Texto[txArmDist])) r.SeccaoEmFalta[txArmDist] = seccao;
}

void Macicamentos(const TDadosLaje& d, const TContexto& x, double* v) {
    const double VRD = d.Linha.VRD;
    const double vMax = std::max(v[slVsdEsq], v[slVsdDir]);
    if (VRD >= vMax) {
        v[slMacApoioEsq] = v[slMacApoioDir] = 0;
        return;
    }
    v[slMacApoioEsq] = x.L * 0.5 - FloatDiv(VRD * x.L * 0.5, v[slVsdEsq]);
    v[slMacApoioDir] = x.L * 0.5 - FloatDiv(VRD * x.L * 0.5, v[slVsdDir]);
}

}  // namespace

double NumeroTarugos(double L) {
    if (L <= 2.2) return 0;
    if (L <= 4.2) return 1;
    if (L <= 6.2) return 2;
    if (L <= 8.2) return 3;
    if (L <= 10.2) return 4;
    return 5;
}


void TResultadoLaje::Limpa() {
    std::fill(std::begin(Valor), std::end(Valor), 0.0);
    SeccaoEmFalta.fill(0);
    for (QString& t : Texto) t.clear();
}

bool ArmaduraInsuficiente(const QString& Texto) {
    return Texto.startsWith(QChar(kMarcaArmaduraInsuficiente));
}

TResultadoLaje& EntradaLaje(TResultadosLaje& Resultados, int i) {
    if (i < 1) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    if (Resultados.size() < size_t(i)) Resultados.resize(size_t(i));
    return Resultados[size_t(i) - 1];
}

bool ContinuidadeValida(double c) {
    const double cr = ArredondaPar(c);
    return cr >= 8 && cr <= 12;
}

double& ValorDoCampo(TEntradaLaje& Entrada, TCampoLaje Campo) {
    switch (Campo) {
    case TCampoLaje::Vao: return Entrada.Vao;
    case TCampoLaje::Sobrecarga: return Entrada.Sobrecarga;
    case TCampoLaje::Revestimento: return Entrada.Revestimento;
    case TCampoLaje::ParedesDivisorias: return Entrada.ParedesDivisorias;
    case TCampoLaje::Continuidade: return Entrada.Continuidade;
    case TCampoLaje::CargaPontual: return Entrada.CargaPontual;
    case TCampoLaje::DistanciaApoioEsq: return Entrada.DistanciaApoioEsq;
    case TCampoLaje::FactorReducao: return Entrada.FactorReducao;
    }
    throw EInvalidArgument(QStringLiteral("Campo desconhecido"));
}

double ValorNeutro(TCampoLaje Campo) {
    switch (Campo) {
    case TCampoLaje::Vao: return 1.0;
    case TCampoLaje::Continuidade: return 8.0;
    case TCampoLaje::FactorReducao: return 0.3;
    default: return 0.0;
    }
}

bool SemErroAritmetico(const std::function<void()>& Calcula) {
    try {
        Calcula();
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

TOrigemErro OrigemErro(const std::function<bool(const std::vector<TCampoLaje>& Campos)>& Passa) {
    for (TCampoLaje c : kCamposPorOrigem)
        if (Passa({c})) return {true, c};
    return {Passa({std::begin(kCamposPorOrigem), std::end(kCamposPorOrigem)}), std::nullopt};
}

TOrigemErro OrigemErroLaje(const TDadosLaje& Dados) {
    return OrigemErro([&Dados](const std::vector<TCampoLaje>& campos) {
        TDadosLaje d = Dados;
        for (TCampoLaje c : campos) ValorDoCampo(d.Entrada, c) = ValorNeutro(c);
        return SemErroAritmetico([&d] {
            TResultadoLaje r;
            CalculaLaje(d, r);
        });
    });
}

double TensaoAco(const QString& Grade) {
    const QString g = UpperCase(Grade);
    if (g == QStringLiteral("A235")) return 204.0;
    if (g == QStringLiteral("A400")) return 348.0;
    if (g == QStringLiteral("A500")) return 435.0;
    return 0;
}

void CalculaLaje(const TDadosLaje& Dados, TResultadoLaje& Resultado,
                 const TMensagemErro& MostraErro) {
    const TEntradaLaje& e = Dados.Entrada;
    const TLinhaTabela& t = Dados.Linha;
    TResultadoLaje& r = Resultado;
    double* v = r.Valor;

    r.Limpa();
    v[slVao] = e.Vao;
    v[slAltura] = t.ESP_TOTAL;
    r.Texto[txTipoLaje] = t.LAJE;

    v[slQt] = 1.5 * (t.P_PROPRIO + e.Sobrecarga + e.Revestimento + e.ParedesDivisorias);
    v[slQa] = t.P_PROPRIO + e.FactorReducao * e.Sobrecarga + e.Revestimento + e.ParedesDivisorias;

    TContexto x;
    x.L = e.Vao;
    x.L2 = e.Vao * e.Vao;
    x.P = e.CargaPontual;
    x.a = e.DistanciaApoioEsq;
    x.b = e.Vao - e.DistanciaApoioEsq;
    x.c = e.Continuidade;
    x.Qt = v[slQt];
    x.Qa = v[slQa];

    const bool esq = e.SemiEncastraEsq, dir = e.SemiEncastraDir;
    const bool semiEncastrada = esq || dir;
    if (semiEncastrada)
        SemiEncastrada(x, esq, dir, r);
    else
        Continuidade(x, MomentoCargaPontual(x, 1.5), r, MostraErro);

    // Deflection, support steel and solid zones use the fully fixed moments.
    Flechas(Dados, x, esq, dir, v);
    ArmadurasApoio(Dados, r);
    v[slNTar] = NumeroTarugos(x.L);
    TarugosEDistribuicao(Dados, x, r);
    Macicamentos(Dados, x, v);

    if (semiEncastrada) ReduzSemiEncastramento(esq, dir, v);
    CalculoAoMenosEstatica(Dados, x, v);

    for (int i = 1; i <= kSlotsLaje; ++i) CheckFinite(v[i]);
}
