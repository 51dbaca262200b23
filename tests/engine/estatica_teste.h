#pragma once
// Statics of one span worked out in the tests, apart from the code under test: the shears by
// equilibrium, the moment curve walked in fine steps, the solid zone walked from its support.

#include <utility>

// One span: uniform load q, point load P at a, support moments (hogging positive).
struct TVaoTeste {
    double L, q, P, a, mEsq, mDir;

    // Moments about the right support.
    double VEsq() const { return (q * L * L / 2 + P * (L - a) + mEsq - mDir) / L; }
    double VDir() const { return q * L + P - VEsq(); }
    double M(double x) const { return -mEsq + VEsq() * x - q * x * x / 2 - (x > a ? P * (x - a) : 0); }

    // The largest moment along the span and where it stands, by walking the curve.
    std::pair<double, double> Maximo() const {
        constexpr int passos = 200000;
        double maior = M(0), onde = 0;
        for (int i = 1; i <= passos; ++i) {
            const double x = L * i / passos;
            if (M(x) > maior) maior = M(x), onde = x;
        }
        if (a >= 0 && a <= L && M(a) > maior) maior = M(a), onde = a;
        return {maior, onde};
    }
    // From the left (or right) support whose shear is V, the length over which the shear stays
    // above Vrd.
    double Macico(double V, double Vrd, bool esquerda) const {
        const double d = esquerda ? a : L - a;
        constexpr int passos = 200000;
        for (int i = 0; i <= passos; ++i) {
            const double x = L * i / passos;
            if (!(V - q * x - (x > d ? P : 0) > Vrd)) return x;
        }
        return L;
    }
};

// Sampling leaves the maximum within q h2 / 8 and a length within h, h = L / 200000.
constexpr double kTolMomento = 1e-6;
constexpr double kTolComprimento = 1e-4;
