#pragma once
// The design formulae of one simple slab (a slab linked to no other over its supports),
// evaluated against one row of the slab table. Plain records in, one slab entry out: the
// dataset-driven steps fill the records and read the entry's slots by number.
//
// Units: spans and distances m, loads kN/m2, point load kN, moments kNm, shears kN,
// deflections cm, steel sections cm2 per metre width, heights cm.

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// Numeric slots of a slab entry (1-based).
enum TSlotLaje : int {
    slQt = 1,            // design load
    slQa = 2,            // service load, imposed load reduced
    slVsdEsq = 3,
    slVsdDir = 4,
    slMsdMeio = 5,
    slMfctk = 6,         // mid-span service moment, the cracking-check demand
    slMServicoEsq = 7,   // service support moments, used by the deflection only
    slMServicoDir = 8,
    slMsdEsq = 9,
    slMsdDir = 10,
    slFlecha = 11,       // instantaneous deflection
    slLPrazo = 12,
    slL400 = 13,
    slNTar = 14,
    slArmEsqSeccao = 15,
    slArmDirSeccao = 16,
    slFaq = 17,
    slSeccao = 18,       // distribution steel section
    slAltura = 19,       // ESP_TOTAL of the row tried: AlturaLaje and Ht
    slDHPProprio = 20,   // 20..25 and 29: the accepted row, filled by the slab choice
    slDHMrd = 21,
    slDHVrd = 22,
    slDHMfctk = 23,
    slDHEI = 24,
    slEspTotal = 25,
    slMacApoioEsq = 26,
    slMacApoioDir = 27,
    slVao = 28,
    slLc = 29,
};

// Text slots of a slab entry (1-based); the sixth stays empty.
enum TTextoLaje : int {
    txArmEsqArm = 1,
    txArmDirArm = 2,
    txFerroTar = 3,
    txArmDist = 4,
    txTipoLaje = 5,
};

constexpr int kSlotsLaje = 29;
constexpr int kTextosLaje = 6;

// A section (cm2) by bar text slot (1 to 4); index 0 is unused.
using TSeccoesEmFalta = std::array<double, kTextosLaje + 1>;

// One slab entry: Valor[1..29] and Texto[1..6]; index 0 is unused.
struct TResultadoLaje {
    double Valor[kSlotsLaje + 1] = {};
    QString Texto[kTextosLaje + 1];
    // For each bar text (1 to 4), the section it needed where its table had no bar enough; 0
    // where the table had one.
    TSeccoesEmFalta SeccaoEmFalta{};

    void Limpa();
};

// The work record of the floor being calculated: one entry per simple slab, no fixed limit.
using TResultadosLaje = std::vector<TResultadoLaje>;

// Entry i (1-based, the slab's position on the floor); the record grows to hold it.
// Raises EListError for i < 1.
TResultadoLaje& EntradaLaje(TResultadosLaje& Resultados, int i);

// The input row of the slab (null numbers read 0).
struct TEntradaLaje {
    double Vao = 0;
    double Sobrecarga = 0;
    double Revestimento = 0;
    double ParedesDivisorias = 0;
    double Continuidade = 0;
    double CargaPontual = 0;
    double DistanciaApoioEsq = 0;
    double FactorReducao = 0;
    bool SemiEncastraEsq = false;
    bool SemiEncastraDir = false;
    // Not read by the formulae: the acceptance of a row reads these two, and a simple slab
    // has no links, so its initial moments never enter.
    bool TestaVsd = false;
    std::optional<double> Flecha;  // the typed deflection limit; none when null
    double MomentoInicialEsq = 0;
    double MomentoInicialDir = 0;
};

// The slab-table row being tried.
struct TLinhaTabela {
    QString LAJE;
    double ESP_TOTAL = 0;
    double L_COMPRES = 0;
    double P_PROPRIO = 0;
    double MRD = 0;
    double VRD = 0;
    double MFCTK = 0;
    double EI = 0;
    // One column per steel grade.
    double A235 = 0;
    double A400 = 0;
    double A500 = 0;
};

// One row of a reinforcement table: designation and area (cm2).
struct TLinhaArmadura {
    QString Nome;
    double Area = 0;
};

// A reinforcement table in its stored order (ascending area).
using TTabelaArmadura = std::vector<TLinhaArmadura>;

// The parameters window's steel grades and reinforcement tables.
struct TParametrosAco {
    QString Aco;              // support steel grade (CBAco)
    QString AcoDistribuicao;  // distribution and rib steel grade (CBAcoDistribuicao)
    TTabelaArmadura Armaduras;        // Armadura, Aco
    TTabelaArmadura ArmDistribuicao;  // Malhasol, Seccao
    TTabelaArmadura FerroTarugos;     // Ferro, Seccao
};

// Everything one evaluation reads.
struct TDadosLaje {
    TEntradaLaje Entrada;
    TLinhaTabela Linha;
    TParametrosAco Parametros;
};

// Receives each message the formulae give for invalid input (an error box for the user).
using TMensagemErro = std::function<void(const QString& Mensagem)>;

// Stands before a bar's designation when its table has no bar enough: more than that bar, the
// table's largest, is needed.
inline constexpr char16_t kMarcaArmaduraInsuficiente = u'>';

// Walks the table from its first row until `para` holds and takes that row's designation. When
// it never holds, the last row's, marked; nothing for an empty table.
template <typename Para>
QString ProcuraArmadura(const TTabelaArmadura& tabela, Para para) {
    for (const TLinhaArmadura& linha : tabela)
        if (para(linha.Area)) return linha.Nome;
    return tabela.empty() ? QString() : QChar(kMarcaArmaduraInsuficiente) + tabela.back().Nome;
}

// True for a bar text ProcuraArmadura marked.
bool ArmaduraInsuficiente(const QString& Texto);

// The number of transverse ribs of a span (m): none up to 2.2, then one more every 2 m, 5 at most.
double NumeroTarugos(double L);

// Design strength of a steel grade, upper-cased first: A235 204, A400 348, A500 435, else 0.
double TensaoAco(const QString& Grade);

// True when the continuity, rounded as the formulae round it (halves to the even integer), is
// one of 8 to 12.
bool ContinuidadeValida(double c);

// The input fields that the design of a slab reads, as its messages name them.
enum class TCampoLaje {
    Vao,
    Sobrecarga,
    Revestimento,
    ParedesDivisorias,
    Continuidade,
    CargaPontual,
    DistanciaApoioEsq,
    FactorReducao,
};

// The order in which an arithmetic error is traced back to a field: the loads first, the span,
// which multiplies them all, last.
inline constexpr TCampoLaje kCamposPorOrigem[] = {
    TCampoLaje::Sobrecarga,        TCampoLaje::Revestimento,      TCampoLaje::ParedesDivisorias,
    TCampoLaje::CargaPontual,      TCampoLaje::DistanciaApoioEsq, TCampoLaje::FactorReducao,
    TCampoLaje::Continuidade,      TCampoLaje::Vao,
};

// The field's place in an input record.
double& ValorDoCampo(TEntradaLaje& Entrada, TCampoLaje Campo);
// What a field stands at when it is left out of the arithmetic: no load, the default
// continuity and reduction factor, a span of 1 m.
double ValorNeutro(TCampoLaje Campo);

// Where an arithmetic error of the input comes from.
struct TOrigemErro {
    bool DaEntrada = false;           // false: the slab table or the steel grades, not the input
    std::optional<TCampoLaje> Campo;  // none when only the fields together raise it
};

// Traces an arithmetic error back to the input. Passa(campos) runs the arithmetic with the
// given fields at their neutral values and answers whether it raised no arithmetic error. The
// origin is the first field, in kCamposPorOrigem order, whose neutral value lets it pass; the
// input as a whole when only all of them together do.
TOrigemErro OrigemErro(const std::function<bool(const std::vector<TCampoLaje>& Campos)>& Passa);

// Runs Calcula; false when it raises an arithmetic error.
bool SemErroAritmetico(const std::function<void()>& Calcula);

// Traces an arithmetic error of CalculaLaje on Dados back to the slab's input.
TOrigemErro OrigemErroLaje(const TDadosLaje& Dados);

// Clears Resultado and fills it for one slab and one table row. Slots 20..25 and 29 stay 0
// (the slab choice copies the accepted row into them).
// An invalid Continuidade reports its message through MostraErro (twice) and goes on.
// Raises EZeroDivide / EInvalidOp / EOverflow for arithmetic that cannot be done (a zero span,
// EI, continuity, ...), EZeroDivide when the support grade is not one of the three, and
// EDatabaseError when the distribution grade names no steel column of the slab table.
void CalculaLaje(const TDadosLaje& Dados, TResultadoLaje& Resultado,
                 const TMensagemErro& MostraErro = {});
