#pragma once
// One span between its two supports as statics sees it: the shears and the moment along it
// under a uniform load and one point load, with the moments over its supports. The design
// formulae of simple slabs and the moment distribution of beams assume a symmetric uniform
// load; where a point load or an unequal fixity breaks it, a figure is raised to what these
// give, never lowered.
//
// Units: lengths m, loads kN/m2 on a 1 m strip, point load kN, moments kNm (over a support,
// hogging positive), shears kN.

struct TVaoEstatico {
    double L = 0;   // span
    double q = 0;   // uniform load
    double P = 0;   // point load
    double a = 0;   // its distance from the left support
    double ML = 0;  // moment over the left support
    double MR = 0;  // moment over the right support
};

// The supports' shears: each support's share of the loads and the shear the two support
// moments give.
double CorteEsqEstatico(const TVaoEstatico& v);
double CorteDirEstatico(const TVaoEstatico& v);

struct TMomentoMaximo {
    double M = 0;  // the largest moment along the span (sagging positive)
    double x = 0;  // where it stands, from the left support
};

// The largest of M(x) = -ML + VL x - q x2/2 - P <x - a> over the span, for a left shear VL: at
// the point of zero shear on each side of the load that lies on that side, under the load, or
// at a support when the shear does not change sign along the span.
TMomentoMaximo MaiorMomento(const TVaoEstatico& v, double VL);

// From a support whose shear is V, the length over which the shear stays above Vrd: it falls
// by q a metre and by P where the load stands, Distancia from that support; the span at most.
double ComprimentoCorteExcedido(double V, double q, double P, double Distancia, double L, double Vrd);

// The figure a formula gave, or the figure statics gives where that is larger: a difference of
// the arithmetic's last digits does not count, so a formula that agrees with statics keeps its
// figure to the last bit.
double AoMenosEstatica(double Formula, double Estatica);
