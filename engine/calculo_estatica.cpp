#include "calculo_estatica.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace {

// Far above the last digits of any figure here, far below what an engineer reads.
constexpr double kArredondamento = 1e-9;

double MomentoEm(const TVaoEstatico& v, double VL, double x) {
    const double m = -v.ML + VL * x - v.q * x * x / 2;
    return x > v.a ? m - v.P * (x - v.a) : m;
}

}  // namespace

double CorteEsqEstatico(const TVaoEstatico& v) {
    return CheckFinite(v.q * v.L / 2 + FloatDiv(v.P * (v.L - v.a), v.L) + FloatDiv(v.ML - v.MR, v.L));
}

double CorteDirEstatico(const TVaoEstatico& v) {
    return CheckFinite(v.q * v.L / 2 + FloatDiv(v.P * v.a, v.L) + FloatDiv(v.MR - v.ML, v.L));
}

TMomentoMaximo MaiorMomento(const TVaoEstatico& v, double VL) {
    const bool cargaNoVao = v.a >= 0 && v.a <= v.L;
    // Over the supports the moments are theirs, exactly (a pinned end's is 0, not a remainder).
    const auto sobreApoio = [](double m) { return m == 0 ? 0.0 : -m; };
    TMomentoMaximo maior{sobreApoio(v.ML), 0};
    const auto candidato = [&](double x, double m) {
        if (CheckFinite(m) > maior.M) maior = {m, x};
    };
    const auto emX = [&](double x) { candidato(x, MomentoEm(v, VL, x)); };
    candidato(v.L, sobreApoio(v.MR));
    if (cargaNoVao) emX(v.a);
    if (v.q > 0) {
        // Zero shear before the load, and past it once the load has taken its share.
        const double antes = VL / v.q;
        if (antes > 0 && antes < (cargaNoVao ? v.a : v.L)) emX(antes);
        const double depois = (VL - v.P) / v.q;
        if (cargaNoVao && depois > v.a && depois < v.L) emX(depois);
    }
    return maior;
}

double ComprimentoCorteExcedido(double V, double q, double P, double Distancia, double L, double Vrd) {
    if (!(V > Vrd)) return 0;
    const bool cargaNoVao = Distancia >= 0 && Distancia <= L;
    const double ateCarga = cargaNoVao ? Distancia : L;
    if (q > 0) {
        const double x = (V - Vrd) / q;
        if (x <= ateCarga) return CheckFinite(x);
    }
    if (!cargaNoVao) return L;
    const double depois = V - q * Distancia - P;
    if (!(depois > Vrd)) return Distancia;
    return q > 0 ? CheckFinite(std::min(L, Distancia + (depois - Vrd) / q)) : L;
}

double AoMenosEstatica(double Formula, double Estatica) {
    return Estatica > Formula + kArredondamento * std::max(1.0, std::fabs(Estatica)) ? Estatica : Formula;
}
