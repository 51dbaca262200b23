#pragma once
// Continuous beams by moment distribution (Cross): the ultimate-limit-state pass and the
// serviceability pass over the spans of one beam, for the slab-table row being tried.
//
// A beam is a std::vector<TVaoBarra>, from the leftmost span to the right: span k (1-based, as
// the engineers number them) is element k - 1. The passes read the span's input values
// (Dados), its flags and the table values stored in Tramo, and write every result slot.
// Arithmetic that would divide by zero or leave a non-finite number raises EZeroDivide,
// EInvalidOp or EOverflow; a distribution that does not settle raises EMathError.

#include "calculo_laje.h"

#include <QString>
#include <functional>
#include <vector>

// The slab's own input values that the passes read (found by floor and slab in the input table).
struct TDadosVao {
    double Sobrecarga = 0;         // kN/m2
    double Revestimento = 0;       // kN/m2
    double ParedesDivisorias = 0;  // kN/m2
    double CargaPontual = 0;       // P, kN
    double DistanciaApoioEsq = 0;  // a, m
    double Vao = 0;                // the typed span, m (read by the pinned-right design moments)
    double FactorReducao = 0;
};

// Ultimate-limit-state record of one span. P_PROPRIO, Mrd, Vrd, Mfctk, EI, ESP_TOTAL and
// L_COMPRES are the tried table row's values, L the span; the rest are results.
struct TTramo {
    double K = 0;    // stiffness
    double DFL = 0;  // distribution factor, left end
    double MEL = 0;  // point-load part of the left fixed-end moment
    double MER = 0;  // point-load part of the right fixed-end moment
    double MR = 0;   // right support moment, kNm (after redistribution)
    double ML = 0;   // left support moment, kNm (after redistribution)
    double q = 0;    // design load, kN/m2
    double VmL = 0;  // shear from the end moments, left
    double VmR = 0;  // shear from the end moments, right
    double VL = 0;   // left shear, kN
    double VR = 0;   // right shear, kN
    double x0 = 0;   // abscissa of zero shear, m
    double M = 0;    // span moment, kNm (after redistribution)
    double DFR = 0;  // distribution factor, right end
    double P_PROPRIO = 0;
    double Mrd = 0;
    double Vrd = 0;
    double Mfctk = 0;
    double EI = 0;      // kNm2
    double MacEsq = 0;  // solid length at the left support, m
    double MacDir = 0;  // solid length at the right support, m
    double ESP_TOTAL = 0;
    double L = 0;  // span, m
    double L_COMPRES = 0;
};

// Serviceability record of one span. NTar, the steel areas and the bar texts are left to the
// writing of the results; the passes never touch them.
struct TTramoServico {
    double q = 0;  // serviceability load, kN/m2
    double VL = 0;
    double VR = 0;
    double M = 0;  // span moment, kNm
    double MCopia = 0;   // M', ML', MR': the span results the deflection reads
    double MLCopia = 0;
    double MRCopia = 0;
    double ML = 0;
    double MR = 0;
    double Delta = 0;    // short-term deflection, cm
    double DeltaLP = 0;  // long-term deflection, cm
    double L400 = 0;     // span/400, cm
    double NTar = 0;
    double ArmEsqSeccao = 0;
    double ArmDirSeccao = 0;
    double Faq = 0;
    double Seccao = 0;  // distribution steel area
    double P_PROPRIO = 0;
    double Mrd = 0;
    double Vrd = 0;
    double Mfctk = 0;
    double EI = 0;
    double DFL = 0;
    double DFR = 0;
    double MEL = 0;
    double MER = 0;
    double VmL = 0;
    double VmR = 0;
    double x0 = 0;
    double K = 0;
    double ESP_TOTAL = 0;
    double L = 0;
    QString Piso;
    QString Laje;
    QString TipoLaje;
    QString ArmEsqArm;
    QString ArmDirArm;
    QString FerroTar;
    QString ArmDist;
    bool SemiEncastraEsq = false;
    bool SemiEncastraDir = false;
};

// One span of a continuous beam.
struct TVaoBarra {
    QString Piso;
    QString Laje;
    QString TipoLaje;  // the tried or chosen type, or "NÃO EXISTE"
    bool SemiEncastraEsq = false;
    bool SemiEncastraDir = false;
    bool Decidido = false;
    TDadosVao Dados;
    // The slab's typed deflection limit, read by step 6 (none when the field is empty).
    bool FlechaDada = false;
    double Flecha = 0;
    TTramo Tramo;
    TTramoServico TramoServico;
};

// The tried table row's values, as the span's analysis reads them.
void AplicaLinha(const TLinhaTabela& Linha, TTramo& Tramo);

// Ultimate-limit-state pass: stiffnesses, fixed-end moments, distribution, span results with
// the halved support moments, and solid lengths.
void MomentosEncastramento(std::vector<TVaoBarra>& Vaos);
// Serviceability pass: the same analysis under the serviceability load, then the deflections.
void DistribuiMomentos(std::vector<TVaoBarra>& Vaos);

// Support steel (cm2 per m) for a support moment M (kNm) over a slab of height ESP_TOTAL (cm),
// with steel of design strength Tensao.
double AreaApoio(double M, double ESP_TOTAL, double Tensao);

// The arithmetic of one tried row of a beam: both passes and the steel over every support.
void CalculaBarra(std::vector<TVaoBarra>& Vaos, double Tensao);

// A field's place in a span's input; none for the continuity, which a beam does not read.
double* CampoDoVao(TDadosVao& Dados, TCampoLaje Campo);

struct TOrigemErroBarra {
    TOrigemErro Origem;
    int Vao = -1;  // the span (0-based) the error comes from; -1 when only all spans together
};

// Traces an arithmetic error of CalculaBarra back to the beam's input: to the first span
// whose input alone lets it pass once neutral (see OrigemErro), else to the spans together.
TOrigemErroBarra OrigemErroBarra(const std::vector<TVaoBarra>& Vaos, double Tensao);

// --- the distribution itself

// End moments and distribution factors of one span, as the distribution sees them.
struct TExtremosTramo {
    double ML = 0;
    double MR = 0;
    double DFL = 0;
    double DFR = 0;
};

// A node is released from this unbalance up (kNm).
constexpr double kLimiteLibertacao = 0.01;
// The distribution goes on while the last unbalance found is at least this (kNm).
constexpr double kLimiteCrossELU = 0.01;
constexpr double kLimiteCrossELS = 0.1;
// Far more rounds than any real beam needs: a sound beam loses at least a 1/(2n) share of
// its total unbalance at every release.
constexpr int kMaxRondasCross = 100000;

// Repeatedly finds the node with the largest unbalance (the lowest node on ties), releases it
// when its unbalance is at least kLimiteLibertacao, and stops once that unbalance is below
// Limite. The node between Tramos[No] and Tramos[No + 1] is number No; OnLiberta, when set,
// sees each release. Returns the number of releases. Raises EMathError when the distribution
// has not stopped after kMaxRondasCross rounds, EInvalidOp or EOverflow on a non-finite
// unbalance.
int DistribuicaoCross(std::vector<TExtremosTramo>& Tramos, double Limite,
                      const std::function<void(int No, double U)>& OnLiberta = {});
