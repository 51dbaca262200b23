#pragma once
// The calculation document: the engineer's input table (one row per slab, grouped by floor),
// the five result tables, the beam work table, a clone of the slab table and the floor list,
// with the commands new, open, save, save as and close, and the input rules of a row.

#include "app/quarzenodbgridunit.h"
#include "dataaware/dadbcomb.h"
#include "dataaware/dadblook.h"
#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "engine/calculo_cross.h"
#include "engine/calculo_laje.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/grids/dbgrids.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/menus/menus.h"

#include <QHash>
#include <array>
#include <map>
#include <unordered_map>
#include <optional>
#include <set>

// Values inside a dataset filter: a number with '.' whatever the locale, a text quoted with
// its own quotes doubled.
QString FilterNumber(double v);
QString FilterText(const QString& text);

// The slab-table columns a calculation reads, in the order of TLinhaTabela, each with the type
// the table defines for it.
struct TColunaTabela {
    const char* Nome;
    TFieldType Tipo;
};
inline constexpr TColunaTabela ColunasTabela[] = {
    {"LAJE", TFieldType::ftString},  {"ESP_TOTAL", TFieldType::ftSmallint}, {"L_COMPRES", TFieldType::ftSmallint},
    {"P_PROPRIO", TFieldType::ftFloat}, {"MRD", TFieldType::ftFloat},      {"VRD", TFieldType::ftFloat},
    {"MFCTK", TFieldType::ftFloat},  {"EI", TFieldType::ftFloat},          {"A235", TFieldType::ftFloat},
    {"A400", TFieldType::ftFloat},   {"A500", TFieldType::ftFloat},
};
// Raises EDatabaseError, naming the file and the column, when the slab table loaded from
// FileName lacks one of those columns or holds it with another type.
void VerificaColunasTabela(TDataSet* Tabela, const QString& FileName);

// Sees every evaluation of the formulae that a run makes, in its order: a simple slab on one
// table row, or a beam with the tried row applied to its undecided spans. The benchmark replays
// them to show what the work over the datasets costs beside the formulae alone.
struct IRegistoFormulas {
    virtual ~IRegistoFormulas() = default;
    virtual void Laje(const TDadosLaje& Dados) = 0;
    virtual void Barra(const std::vector<TVaoBarra>& Vaos) = 0;
};
void SetRegistoFormulas(IRegistoFormulas* Registo);

// One per floor of the document's floor list.
class TValor : public TObject {
    RTL_CLASS(TValor, TObject)
public:
    double AlturaMaxima = 0;
    int NumBarras = 0;
    bool AlturaDada = false;
    bool VerificaCorte = false;
    double AlturaAdoptada = 0;
};

class TFrmCalculo : public TForm {
    RTL_CLASS(TFrmCalculo, TForm)
public:
    explicit TFrmCalculo(TComponent* owner);
    ~TFrmCalculo() override;

    TStatusBar* SBCalculo;
    TPanel* Panel2;
    TPanel* Panel1;
    TPageControl* ts;
    TTabSheet* Dados;
    TTabSheet* Calculo1;
    TTabSheet* Calculo3;
    TTabSheet* Calculo4;
    TTabSheet* Calculo5;
    TTabSheet* Calculo6;
    TTabSheet* TSCross;
    TQuarzenoDBGrid* GridDados;
    TQuarzenoDBGrid* GridCalculo1;
    TQuarzenoDBGrid* GridCalculo3;
    TQuarzenoDBGrid* GridCalculo4;
    TQuarzenoDBGrid* GridCalculo5;
    TQuarzenoDBGrid* GridCalculo6;
    TQuarzenoDBGrid* GridCross;
    // The slab height's editor, hidden until the input grid lays it over a height cell.
    TdaDBComboBox* DBCBAlturaLaje;
    // The slab type's editor over a type cell: it offers the slab table's types ("LAJE").
    TdaDBLookupCombo* DBLCTipoLaje;
    TdaClientDataSet* CDSDados;
    TdaDataSource* DSDados;
    TdaClientDataSet* CDSCalculo1;
    TdaClientDataSet* CDSCalculo3;
    TdaClientDataSet* CDSCalculo4;
    TdaClientDataSet* CDSCalculo5;
    TdaClientDataSet* CDSCalculo6;
    TdaDataSource* DSCalculo1;
    TdaDataSource* DSCalculo3;
    TdaDataSource* DSCalculo4;
    TdaDataSource* DSCalculo5;
    TdaDataSource* DSCalculo6;
    TdaClientDataSet* CDSBarras;
    TdaDataSource* DSBarras;
    TdaClientDataSet* CDSCloneTabela;
    TSaveDialog* SDGravar;
    TMainMenu* MainMenu1;
    TMenuItem* Clculos1;
    TMenuItem* Simples1;
    TMenuItem* Cross1;

    // --- document commands
    void NovoCalculo(int n);
    void AbrirCalculo(const QString& FileName);
    // True when the document was saved (false when the user cancelled the save dialog, or when
    // another open document holds the file chosen).
    bool Gravar();
    bool GravarComo();
    void ConfiguraGrid();

    QString NomeFicheiro() const { return FNomeFicheiro; }
    bool Modificado() const { return FModificado; }
    bool SemTitulo() const { return FSemTitulo; }
    TStringList* Pisos() const { return FPisos.get(); }

    // Defines, creates and formats the result table on any client dataset.
    static void DefineCamposResultado(TClientDataSet* Dataset);

    // --- the calculation (a Sender with Tag 5 runs step 1 only)
    void CalcularLajes(TObject* Sender);
    // The input field at 1-based position n of the current input row, as a number.
    double ValorDados(int n);
    // The named field of the slab table's current row.
    double ValorTabela(const QString& Name);
    // The named input field of a slab, found by key; -50000.0 and a message when missing.
    double ValorLaje(const QString& Piso, const QString& Laje, const QString& Name);
    TField* CampoLaje(const QString& Piso, const QString& Laje, const QString& Name);
    TClientDataSet* TabelaPasso(int Passo) const;
    // The result table of the page shown, or nullptr when the page shows none.
    TClientDataSet* TabelaResultadoVisivel() const;
    // The grid of the page shown.
    TQuarzenoDBGrid* GrelhaVisivel() const;

    // The row being typed (the cell's editor included) posted through the input rules, as
    // everything that reads the document needs it: a close, a save, a calculation, a print, an
    // export. A new row nobody typed into is dropped.
    void PostaLinhaPendente();

    // --- export of the shown page's table into a new worksheet (Sender: the menu item)
    void EnviaExcel(TObject* Sender);
    // While an export waits for the spreadsheet, what would change or recalculate the tables it
    // reads is refused and said: a calculation in a message box (true when refused), an edit of
    // the input in the status bar (by an EAbort).
    bool RecusaCalculo();
    void RecusaAlteracao();

    // --- event handlers
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormActivate(TObject* Sender);
    void tsChange(TObject* Sender);
    // --- the input grid's rules (hints, field help, columns that exclude each other)
    void GridDadosColEnter(TObject* Sender);
    void GridDadosEnter(TObject* Sender);
    void DSDadosDataChange(TObject* Sender, TField* Field);
    void GridDadosColExit(TObject* Sender);
    void DBCBAlturaLajeEnter(TObject* Sender);
    void DBLCTipoLajeEnter(TObject* Sender);
    void CDSDadosNewRecord(TDataSet* DataSet);
    void CDSDadosAfterPost(TDataSet* DataSet);
    void CDSDadosAfterDelete(TDataSet* DataSet);
    void CDSDadosOldBeforePost(TDataSet* DataSet);

    // Called when a document closes, so the main window can update its format controls.

private:
    void IniciaCalculo();
    void CopiaDados();
    void MontaPisos(TDataSet* Dataset);
    void TerminaCalculo(bool Simple);
    // The end of a run that an error stopped: the same as TerminaCalculo, but the log and the
    // status bar say that the calculation was interrupted, and why.
    void InterrompeCalculo(bool Simple, const QString& Motivo);
    void FechaCalculo(bool Simple, const QString& Estado);
    void IdentificaLajesLigadas();
    // --- slabs the run leaves without a design, each named once in an error box
    // The linked slabs that no beam took: rings, slabs no chain reaches, and, after a broken
    // link, the rest; and the beams that share a slab.
    // The beams of the run: the slabs of each (floor, beam), and the beams of each (floor, slab).
    struct TVigas {
        std::map<std::pair<QString, int>, QStringList> Lajes;
        std::map<std::pair<QString, QString>, std::vector<int>> DaLaje;
    };
    TVigas Vigas() const;
    void VerificaLigacoes();
    // Input that cannot be designed, checked once per run before the steps; a bad slab of a
    // beam leaves the whole beam undesigned.
    void VerificaDados();
    bool SemCalculo(const QString& Piso, const QString& Laje) const;
    bool BarraSemCalculo(const QString& Piso, int Barra) const;
    // The slab's rows in the five result tables back to the copied input alone.
    void LimpaResultados(const QString& Piso, const QString& Laje);
    // An arithmetic error in the design of a simple slab, or of the beam last loaded: when it
    // comes from the input, the slab (the beam) is named, kept out of the rest of the run and
    // left without results, and the answer is true; false when it does not come from the input.
    bool ErroNaLaje(const TDadosLaje& Dados, const QString& Piso, const QString& Laje, const EMathError& Erro);
    bool ErroNaBarra(const EMathError& Erro);
    // Chooses the types of the floor's simple slabs into FResultados; GravaResultados writes them.
    int CalculaPiso(int Passo, const QString& Piso, double AlturaExacta, double AlturaMinima);
    void CrossPiso(int Passo, const QString& Piso);
    void AcertaAlturas(int Passo, int Indice);
    // False when the slab cannot be designed (ErroNaLaje).
    bool EscolheLaje(int Passo, int i, const TEntradaLaje& Entrada);
    void GravaResultados(int Passo, const QString& Piso);
    // A simple slab's input row, read once per run: the input does not change while it runs.
    struct TLinhaLaje {
        TBookmark Marca;
        QString Piso;  // as the row holds it
        QString Laje;
        QString TipoLaje;
        TEntradaLaje Entrada;
        int Resultado;  // its row in the result tables (LinhaResultado), -1 when none
    };
    // The simple slabs of each floor (no link on either side), floors compared trimmed.
    void ListaLajesSimples();
    const std::vector<TLinhaLaje>& LajesSimples(const QString& Piso) const;
    // The floor's position in the floor list (letter case ignored), -1 when absent.
    int IndicePiso(const QString& Nome) const;
    // The floor name as a slab's row holds it (surrounding blanks and all), for key searches.
    QString PisoGuardado(const QString& Piso, const QString& Laje) const;
    // The floor-list name of a row's floor (trimmed, letter case ignored): the one rule by which
    // every part of a run groups rows by floor.
    QString NomePiso(const QString& Guardado) const;
    // A typed height the slab range has (0 is no height typed).
    bool AlturaNaGama(double Altura) const;
    TParametrosAco ParametrosAco() const;
    // The slab table's current row, read from the copy made at the start of the run.
    const TLinhaTabela& LinhaTabela() const;
    // The rows the slab table shows under its present filter, in order.
    const std::vector<const TLinhaTabela*>& LinhasDaVista();
    void LeLinhasTabela();
    // A field by a name written in the code, found once per run.
    TField* Campo(TDataSet* ds, const char* name);
    TEntradaLaje EntradaDados() const;
    static IRegistoFormulas* Registo();
    // The first span of a beam in the beam table; false when the beam has none.
    bool VaiParaBarra(const QString& Piso, int Barra);
    // A slab's row (LinhaResultado) in a result table; false when there is none.
    bool VaiParaResultado(TClientDataSet* Tabela, int Linha);
    // The row of the result tables that a key search for (floor as held, slab) finds, -1 when none.
    int LinhaResultado(const QString& Piso, const QString& Laje) const;
    // The result fields the engine writes, found once per table and run.
    enum TCampoEscrito : int {
        ceTipoLaje, ceAlturaLaje, ceHt, ceQt, ceQa, ceMfctk, ceMsdMeio, ceMsdEsq, ceMsdDir, ceVsdEsq, ceVsdDir,
        ceFlecha, ceLPrazo, ceL400, ceNTar, ceFerroTar, ceArmDist, ceFaq, ceSeccao, ceArmEsqSeccao, ceArmEsqArm,
        ceArmDirSeccao, ceArmDirArm, ceMacApoioEsq, ceMacApoioDir, ceDH_P_PROPRIO, ceDH_Mrd, ceDH_Vrd, ceDH_Mfctk,
        ceDH_EI, ceLc, ceNumCampos
    };
    using TCamposEscritos = std::array<TField*, ceNumCampos>;
    const TCamposEscritos& CamposEscritos(TDataSet* Tabela);
    // Writes result fields into the current row of a table in edit.
    struct TEscrita {
        const TCamposEscritos& Campos;
        void Valor(TCampoEscrito c, double v) const { Campos[c]->SetAsFloat(v); }
        // 0 is written as no value.
        void ValorOuNada(TCampoEscrito c, double v) const {
            if (v != 0) Campos[c]->SetAsFloat(v);
            else Campos[c]->Clear();
        }
        void Texto(TCampoEscrito c, const QString& v) const { Campos[c]->SetAsString(v); }
    };
    bool NaBarra(const QString& Piso, int Barra) const;
    // The slab table by exact height, else by minimum height, else unfiltered.
    void FiltraAlturas(double AlturaExacta, double AlturaMinima);
    int CarregaBarra(const QString& Piso, int Barra);
    double EscolheLajeBarra(int Passo, const QString& Piso, int n, double AlturaExacta, double AlturaMinima);
    // The search and the writing of EscolheLajeBarra, which handles their arithmetic errors.
    double ProcuraLajeBarra(int Passo, const QString& Piso, int n, double AlturaExacta, double AlturaMinima);
    void GravaResultadosCross(int Passo, int k);
    // The bars of a slab's results for a step that their tables could not make big enough (the
    // last write of each step stands), and at the end of a run one message naming each such
    // slab once, with what it needs.
    void AnotaFaltaArmadura(int Passo, const QString& Piso, const QString& Laje, const TSeccoesEmFalta& Falta);
    void MostraFaltasArmadura();
    void EnableAllControls();
    // Makes FLinhaDadosFinal the input's current row.
    void VaiParaLinhaFinal();
    void CreateInputFields();
    // False, with nothing written, when another document holds the file.
    bool Save(const QString& fileName);
    // A failed input rule: shown at once, or gathered while a document is opened.
    void AvisaRegra(TDataSet* DataSet, const QString& Texto);
    // The gathered warnings in one message: each rule with how many rows broke it and the first
    // of them by floor and slab.
    void MostraAvisosAbertura(const QString& FileName);
    // Leaving a typed slab type: the type's height, or the type refused and cleared.
    void AlturaDoTipo(const QString& Tipo);
    // A column's exit rule fires only when the user changed its value on that visit, never for
    // moving through: the value the current cell had as the user reached it.
    void GuardaValorVisitado();
    bool AlteradoNaVisita(const TField* Campo) const;
    // Refuses a document file whose columns are not the input table's, by name and type, or
    // whose texts would not fit their fields.
    void VerificaColunas(TDataSet& Ficheiro, const QString& FileName);
    void FreePisos();

    // Each page with its grid and, on a result page, its result table.
    struct TPagina {
        TTabSheet* Folha;
        TQuarzenoDBGrid* Grelha;
        TClientDataSet* Resultado;
    };
    std::vector<TPagina> FPaginas;
    const TPagina* PaginaVisivel() const;

    QString FNomeFicheiro;
    QString FCampoVisitado;   // the current cell's field as the user reached it
    QVariant FValorVisitado;  // and its value then
    std::vector<TDataSet*> FControlled;  // datasets whose controls a run has disabled
    QString FPisoActual, FLajeActual;    // where the run is, for its error message
    TResultadosLaje FResultados;         // the simple slabs of the floor being calculated
    QHash<QString, std::vector<TLinhaLaje>> FLajesSimples;  // per trimmed floor name
    QHash<QString, int> FIndicePisos;    // the floor list's positions by case-folded name
    // The rows of each result table in input order, the input row of each (floor as its row
    // holds it, slab), and the first row of each beam by (floor, beam): a key search costs more
    // than going to a row already known.
    std::map<const TDataSet*, std::vector<TBookmark>> FLinhasResultado;
    QHash<std::pair<QString, QString>, int> FIndiceResultado;  // the first of equal keys
    std::map<const TDataSet*, TCamposEscritos> FCamposEscritos;
    std::map<std::pair<QString, int>, TBookmark> FLinhasBarras;
    QHash<std::pair<QString, int>, int> FAlturasBarras;  // each beam's Altura as last written
    // The spans of each beam as loaded from the input (which a run does not change), and the
    // input row where the loading left the cursor.
    struct TBarraCarregada {
        std::vector<TVaoBarra> Vaos;
        std::vector<int> Resultados;  // each span's row in the result tables
        TBookmark Linha;
    };
    std::vector<int> FResultadosVaos;  // the result rows of the spans in FVaos
    std::map<std::pair<QString, int>, TBarraCarregada> FBarrasCarregadas;
    // The input row that the run leaves current: the last one it visited, as when every pass
    // walked the input table.
    TBookmark FLinhaDadosFinal;
    // The last height filter's text, to spare writing it again for every slab of a floor.
    std::pair<double, double> FAlturasFiltro{-1, -1};
    QString FTextoFiltro;
    // The slab table's rows by bookmark (less the first row's), and which of them are rows.
    std::vector<TLinhaTabela> FLinhasTabela;
    std::vector<bool> FTemLinhaTabela;
    qint64 FPrimeiraLinhaTabela = 0;
    std::map<QString, std::vector<const TLinhaTabela*>> FVistasTabela;  // by filter
    std::set<double> FAlturasGama;       // the heights and types the slab table has
    std::set<QString> FTiposGama;
    struct THashCampo {
        size_t operator()(const std::pair<const TDataSet*, const char*>& k) const {
            return std::hash<const void*>()(k.first) ^ (std::hash<const void*>()(k.second) * 31);
        }
    };
    // Campo's memory, by dataset and the address of the name written in the code.
    std::unordered_map<std::pair<const TDataSet*, const char*>, TField*, THashCampo> FCampos;
    QHash<std::pair<QString, QString>, QString> FPisosGuardados;  // (trimmed floor, slab) -> stored floor
    TParametrosAco FParametros;          // steel grades and reinforcement tables of the run
    TDadosLaje FDadosLaje;               // the formulae's input, its steel as FParametros
    std::vector<TVaoBarra> FVaos;        // the spans of the beam being solved
    // The spans as the last row on which they all passed left them: tried again on the same
    // spans, that row gives that analysis, so a long beam does not make it anew for each span
    // it decides.
    std::vector<TVaoBarra> FVaosAceites;
    std::pair<QString, int> FBarraCarregada;  // floor and number of the beam in FVaos
    std::set<std::pair<QString, QString>> FSemCalculo;     // (trimmed floor, slab) left undesigned
    // By (trimmed floor, slab) and step.
    std::map<std::pair<QString, QString>, std::map<int, TSeccoesEmFalta>> FFaltasArmadura;
    std::set<std::pair<QString, int>> FBarrasSemCalculo;   // (floor, beam) left undesigned
    bool FLigacaoErrada = false;         // a broken link stopped the chaining: no beams
    // While a document is opened: each warning of the input rules, in the order first met, with
    // the (floor, slab) of every row that gave it. A large document would otherwise need two
    // dialogs a row.
    std::optional<std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>>> FAvisosAbertura;
    bool FModificado = false;
    bool FSemTitulo = false;
    bool FExportando = false;   // an export is waiting for the spreadsheet
    bool FFecharNoFim = false;  // a close asked for during the export, done after it
    std::unique_ptr<TStringList> FPisos;
};
