/*
 * Provides the window of one slab-calculation document, built entirely in code. Its input table
 * takes its fields from kCamposDados, and five result tables share one layout: the first 20 input
 * fields followed by the computed fields. A bars table, and a clone of the slab-type table for the
 * lookup combo, sit beside them. A document starts in NovoCalculo or AbrirCalculo, which fill the
 * input table and then call ConfiguraGrid. It is written by Gravar, GravarComo or Save, and
 * FormCloseQuery offers to save whenever FModificado is set by a post or a delete. Every post runs
 * input checks that warn but still store the row. While a file is being opened, those warnings are
 * gathered in FAvisosAbertura and shown together in one dialog at the end.
 */
#include "calculo.h"
#include "app/main.h"
#include "app/componentes.h"
#include "app/tabela.h"
#include "platform/db/packet.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"

#include <QDir>
#include <QScopeGuard>
#include <algorithm>
#include <span>
#include <vector>

namespace {

// Size is the length of a text field; other types use 0.
struct TFieldSpec {
    const char* Name;
    TFieldType Type;
    int Size;
};

// The input table, in file order: engine code reads these fields by position too.
const TFieldSpec kCamposDados[] = {
    {"Piso", TFieldType::ftString, 6},         {"Laje", TFieldType::ftString, 6},
    {"Vao", TFieldType::ftFloat, 0},           {"Sobrecarga", TFieldType::ftFloat, 0},
    {"Revestimento", TFieldType::ftFloat, 0},  {"ParedesDivisorias", TFieldType::ftFloat, 0},
    {"AlturaLaje", TFieldType::ftFloat, 0},    {"TipoLaje", TFieldType::ftString, 15},
    {"Continuidade", TFieldType::ftFloat, 0},  {"CargaPontual", TFieldType::ftFloat, 0},
    {"DistanciaApoioEsq", TFieldType::ftFloat, 0}, {"Flecha", TFieldType::ftFloat, 0},
    {"FactorReducao", TFieldType::ftFloat, 0}, {"LigacaoApoioEsq", TFieldType::ftString, 6},
    {"LigacaoApoioDir", TFieldType::ftString, 6}, {"MomentoInicialEsq", TFieldType::ftFloat, 0},
    {"MomentoInicialDir", TFieldType::ftFloat, 0}, {"SemiEncastraEsq", TFieldType::ftBoolean, 0},
    {"SemiEncastraDir", TFieldType::ftBoolean, 0}, {"TestaVsd", TFieldType::ftBoolean, 0},
    {"Aco", TFieldType::ftString, 6},
};

// One display label for the field with this name.
struct TLabelSpec {
    const char* Field;
    const char* Label;
};

// Labels of the input fields that the result tables show under the same words.
const TLabelSpec kRotulosComuns[] = {
    {"Vao", "Vão~(m)"},
    {"Sobrecarga", "Sobrecarga~(kN/m2)"},
    {"Revestimento", "Revestimento~(kN/m2)"},
    {"ParedesDivisorias", "Divisórias~(kN/m2)"},
    {"AlturaLaje", "Altura~da Laje~(cm)"},
    {"TipoLaje", "Tipo~Laje"},
    {"CargaPontual", "Carga~Pontual~(kN)"},
    {"DistanciaApoioEsq", "Distância~Apoio Esq.~(m)"},
    {"Flecha", "Flecha~(cm)"},
    {"FactorReducao", "Factor~Reduzido"},
    {"MomentoInicialEsq", "Momento~Inicial Esq.~(kNm)"},
    {"MomentoInicialDir", "Momento~Inicial Dir.~(kNm)"},
};

// Labels the input grid alone shows.
const TLabelSpec kRotulosDados[] = {
    {"LigacaoApoioEsq", "Ligação~Apoio Esq."},
    {"LigacaoApoioDir", "Ligação~Apoio Dir."},
    {"SemiEncastraEsq", "Encastramento~Esq."},
    {"SemiEncastraDir", "Encastramento~Dir."},
    {"TestaVsd", "Verifica~Transverso"},
};

// The result table: the first 20 input fields (all but Aco), then the computed ones. A bar
// text holds its table's longest designation and the mark of a bar that is not enough.
constexpr int kCamposDadosNoResultado = 20;
// These follow the first 20 input fields, so the 30 computed fields take positions 20 to 49 of a
// result table; Qt is at 20 and DH_EI at 49.
const TFieldSpec kCamposCalculados[] = {
    {"Qt", TFieldType::ftFloat, 0},            {"Qa", TFieldType::ftFloat, 0},
    {"MsdMeio", TFieldType::ftFloat, 0},       {"MsdEsq", TFieldType::ftFloat, 0},
    {"MsdDir", TFieldType::ftFloat, 0},        {"Mfctk", TFieldType::ftFloat, 0},
    {"VsdEsq", TFieldType::ftFloat, 0},        {"VsdDir", TFieldType::ftFloat, 0},
    {"LPrazo", TFieldType::ftFloat, 0},        {"L400", TFieldType::ftFloat, 0},
    {"Faq", TFieldType::ftFloat, 0},           {"NTar", TFieldType::ftFloat, 0},
    {"FerroTar", TFieldType::ftString, 7},     {"ArmDist", TFieldType::ftString, 7},
    {"Seccao", TFieldType::ftFloat, 0},        {"Ht", TFieldType::ftFloat, 0},
    {"Lc", TFieldType::ftFloat, 0},            {"PP", TFieldType::ftFloat, 0},
    {"Re", TFieldType::ftFloat, 0},            {"ArmEsqSeccao", TFieldType::ftFloat, 0},
    {"ArmEsqArm", TFieldType::ftString, 8},    {"ArmDirSeccao", TFieldType::ftFloat, 0},
    {"ArmDirArm", TFieldType::ftString, 8},    {"MacApoioEsq", TFieldType::ftFloat, 0},
    {"MacApoioDir", TFieldType::ftFloat, 0},   {"DH_P_PROPRIO", TFieldType::ftFloat, 0},
    {"DH_Mrd", TFieldType::ftFloat, 0},        {"DH_Vrd", TFieldType::ftFloat, 0},
    {"DH_Mfctk", TFieldType::ftFloat, 0},      {"DH_EI", TFieldType::ftFloat, 0},
};

// Labels of the computed fields of the result tables.
const TLabelSpec kRotulosResultado[] = {
    {"Qt", "Carga~Total~(kN/m2)"},
    {"Qa", "Carga Total~E.L.Utilização~(kN/m2)"},
    {"MsdMeio", "Msd~Meio vão~(kNm)"},
    {"MsdEsq", "Msd~Apoio Esq.~(kNm)"},
    {"MsdDir", "Msd~Apoio Dir.~(kNm)"},
    {"Mfctk", "Mfctk~Meio vão~(kNm)"},
    {"VsdEsq", "Vsd~Apoio Esq.~(kN)"},
    {"VsdDir", "Vsd~Apoio Dir.~(kN)"},
    {"LPrazo", "Flecha~Longo Prazo~(cm)"},
    {"L400", "Flecha~Vão/400~(cm)"},
    {"Faq", "Factor Cor.~Flecha LP~(cm)"},
    {"NTar", "Número~dos Tarugos"},
    {"FerroTar", "Ferro~dos Tarugos"},
    {"ArmDist", "Armadura~Distribuição"},
    {"Seccao", "Secção~Arm. Distribuição~(cm2)"},
    {"Lc", "Lâmina~Compressão~(cm)"},
    {"PP", "Peso~Próprio"},
    {"Re", "Valor~Reduzido"},
    {"ArmEsqSeccao", "Secção~Apoio Esq.~(cm2)"},
    {"ArmEsqArm", "Armadura~Apoio Esq."},
    {"ArmDirSeccao", "Secção~Apoio Dir.~(cm2)"},
    {"ArmDirArm", "Armadura~Apoio Dir."},
    {"MacApoioEsq", "Maciçamento~Apoio Esq."},
    {"MacApoioDir", "Maciçamento~Apoio Dir."},
    {"DH_P_PROPRIO", "Peso~Próprio~(kN/m2)"},
};

// Positions in a result table's creation order: 0 to 19 are input fields and 20 to 49 are computed
// ones. They are applied before Flecha and Faq are moved. For example, 3 is Sobrecarga and 35 is
// Ht.
const int kHiddenResultFields[] = {3, 4, 5, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 35, 37, 38, 46, 47, 48, 49};

// A field's numeric value, with an empty field counting as 0.
double Num(TDataSet* ds, const char* name) { return ds->FieldByName(QLatin1String(name))->AsFloat(); }

// True when the link column holds no text.
bool LinkEmpty(TDataSet* ds, const char* name) { return ds->FieldByName(QLatin1String(name))->AsString().isEmpty(); }

}  // namespace

TFrmCalculo::TFrmCalculo(TComponent* owner) : TForm(owner) {
    SetFormName("FrmCalculo");
    SetCaption("Cálculo.qzl");
    SetFormStyle(TFormStyle::fsMDIChild);
    SetWindowState(TWindowState::wsMaximized);
    SetBounds(0, 0, 780, 480);
    Font()->SetName("MS Sans Serif");

    // The input table gets its persistent fields before anything reads them. The dataset itself is
    // only created later, in NovoCalculo or AbrirCalculo.
    CDSDados = NewTable(this, "CDSDados");
    CreateInputFields();
    DSDados = NewSource(this, "DSDados", CDSDados);
    CDSCalculo1 = NewTable(this, "CDSCalculo1");
    CDSCalculo3 = NewTable(this, "CDSCalculo3");
    CDSCalculo4 = NewTable(this, "CDSCalculo4");
    CDSCalculo5 = NewTable(this, "CDSCalculo5");
    CDSCalculo6 = NewTable(this, "CDSCalculo6");
    DSCalculo1 = NewSource(this, "DSCalculo1", CDSCalculo1);
    DSCalculo3 = NewSource(this, "DSCalculo3", CDSCalculo3);
    DSCalculo4 = NewSource(this, "DSCalculo4", CDSCalculo4);
    DSCalculo5 = NewSource(this, "DSCalculo5", CDSCalculo5);
    DSCalculo6 = NewSource(this, "DSCalculo6", CDSCalculo6);
    CDSBarras = NewTable(this, "CDSBarras");
    DSBarras = NewSource(this, "DSBarras", CDSBarras);
    CDSCloneTabela = NewTable(this, "CDSCloneTabela");

    SBCalculo = new TStatusBar(this);
    SBCalculo->SetName("SBCalculo");
    SBCalculo->SetParent(this);
    SBCalculo->SetSimplePanel(true);
    Panel2 = new TPanel(this);
    Panel2->SetName("Panel2");
    Panel2->SetParent(this);
    Panel2->SetCaption(QString());
    Panel2->SetBounds(0, 0, 780, 6);
    Panel2->SetAlign(TAlign::alTop);
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetCaption(QString());
    Panel1->SetBorderWidth(5);
    Panel1->SetAlign(TAlign::alClient);
    ts = new TPageControl(this);
    ts->SetName("ts");
    ts->SetParent(Panel1);
    ts->SetAlign(TAlign::alClient);
    Dados = NewPage(this, ts, "Dados", "Dados");
    Calculo1 = NewPage(this, ts, "Calculo1", "Msd");
    Calculo3 = NewPage(this, ts, "Calculo3", "+ Mfctk");
    Calculo4 = NewPage(this, ts, "Calculo4", "+ Flecha < Vão/400");
    Calculo5 = NewPage(this, ts, "Calculo5", "Flecha < 1.5");
    Calculo6 = NewPage(this, ts, "Calculo6", "Flecha < Flecha Dada");
    TSCross = NewPage(this, ts, "TSCross", "Cross");
    // The Cross page starts with its tab hidden.
    TSCross->SetTabVisible(false);
    // Every table of the document shows in a striped grid with three title lines.
    auto grid = [this](const QString& name, TTabSheet* sheet, TDataSource* source, const QString& titulo) {
        auto* g = new TQuarzenoDBGrid(this);
        g->SetName(name);
        g->SetParent(sheet);
        g->SetAlign(TAlign::alClient);
        g->SetTitleLines(3);
        g->SetTituloListagem(titulo);
        g->SetDataSource(source);
        return g;
    };
    // Only the input grid is editable, with Enter moving between cells and rows insertable and
    // deletable from the keyboard.
    GridDados = grid("GridDados", Dados, DSDados, "Título da Grid");
    GridDados->SetOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                          dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit | dgWordWrap);
    GridDados->SetKeyOptions(dgEnterToTab | dgAllowDelete | dgAllowInsert);
    GridDados->OnColEnter = [this](TObject* s) { GridDadosColEnter(s); };
    GridDados->OnColExit = [this](TObject* s) { GridDadosColExit(s); };
    GridDados->OnEnter = [this](TObject* s) { GridDadosEnter(s); };
    // Result grids are the shared grid made read-only, with centred titles.
    auto resultado = [&](const QString& name, TTabSheet* sheet, TDataSource* source, const QString& titulo) {
        TQuarzenoDBGrid* g = grid(name, sheet, source, titulo);
        g->SetReadOnly(true);
        g->SetTitleAlignment(taCenter);
        return g;
    };
    GridCalculo1 = resultado("GridCalculo1", Calculo1, DSCalculo1, "Resultados Verificando o Msd");
    GridCalculo3 = resultado("GridCalculo3", Calculo3, DSCalculo3, "Resultados Verificando o Msd e Mfctk");
    GridCalculo4 = resultado("GridCalculo4", Calculo4, DSCalculo4, "Resultados Verificando Msd, Mfctk e Flecha/400");
    GridCalculo5 = resultado("GridCalculo5", Calculo5, DSCalculo5, "Resultados verificando o Msd, Mfctk e Flecha < 1.5");
    GridCalculo6 =
        resultado("GridCalculo6", Calculo6, DSCalculo6, "Resultados verificando Msd, Mfctk, e Flecha > Flecha Dada");
    // Hidden editors that the input grid uses through the ControlType lines ConfiguraGrid writes:
    // AlturaLaje edits through this combo, and TipoLaje through DBLCTipoLaje.
    DBCBAlturaLaje = new TdaDBComboBox(this);
    DBCBAlturaLaje->SetName("DBCBAlturaLaje");
    DBCBAlturaLaje->SetParent(Dados);
    DBCBAlturaLaje->SetVisible(false);
    DBCBAlturaLaje->SetStyle(csDropDown);
    DBCBAlturaLaje->SetDropDownCount(8);
    for (const char* altura : {"5", "15", "25"}) DBCBAlturaLaje->Items()->Add(QLatin1String(altura));
    DBCBAlturaLaje->OnEnter = [this](TObject* s) { DBCBAlturaLajeEnter(s); };
    DBLCTipoLaje = new TdaDBLookupCombo(this);
    DBLCTipoLaje->SetName("DBLCTipoLaje");
    DBLCTipoLaje->SetParent(Dados);
    DBLCTipoLaje->SetVisible(false);
    // The lookup reads the LAJE column of the clone that FormCreate makes of the slab-type table.
    DBLCTipoLaje->SetLookupTable(CDSCloneTabela);
    DBLCTipoLaje->SetLookupField("LAJE");
    DBLCTipoLaje->SetShowButton(true);
    DBLCTipoLaje->SetAutoDropDown(false);
    DBLCTipoLaje->SetAllowClearKey(false);
    DBLCTipoLaje->OnEnter = [this](TObject* s) { DBLCTipoLajeEnter(s); };
    GridCross = resultado("GridCross", TSCross, DSBarras, "Título da Grid");
    GridCross->SetVisible(false);
    ts->OnChange = [this](TObject* s) { tsChange(s); };
    // Each page with its grid and its result table; the input page and the Cross page have no
    // result table.
    FPaginas = {{Dados, GridDados, nullptr},           {Calculo1, GridCalculo1, CDSCalculo1},
                {Calculo3, GridCalculo3, CDSCalculo3}, {Calculo4, GridCalculo4, CDSCalculo4},
                {Calculo5, GridCalculo5, CDSCalculo5}, {Calculo6, GridCalculo6, CDSCalculo6},
                {TSCross, GridCross, nullptr}};

    SDGravar = new TSaveDialog(this);
    SDGravar->SetName("SDGravar");
    SDGravar->SetDefaultExt("qzl");
    SDGravar->SetFilter("Ficheiros de cálculo (*.qzl)|*.qzl|Todos os ficheiros (*.*)|*.*");
    SDGravar->SetOptions(ofOverwritePrompt | ofHideReadOnly);
    SDGravar->SetInitialDir(DocumentsFolder());

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    SetMenu(MainMenu1);
    Clculos1 = new TMenuItem(this);
    Clculos1->SetName("Clculos1");
    Clculos1->SetCaption("&Cálculos");
    Clculos1->SetGroupIndex(3);
    MainMenu1->Items()->Add(Clculos1);
    // Both items run CalcularLajes. They differ only by tag (5 for Simples, 10 for Completo) and
    // by shortcut (F5, F10).
    auto calcItem = [this](const QString& name, const QString& caption, int tag, unsigned short key) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        item->SetCaption(caption);
        item->SetTag(tag);
        item->SetShortCut(key);
        item->OnClick = [this](TObject* s) { CalcularLajes(s); };
        Clculos1->Add(item);
        return item;
    };
    Simples1 = calcItem("Simples1", "&Simples", 5, VK_F5);
    Cross1 = calcItem("Cross1", "&Completo", 10, VK_F10);

    CDSDados->OnNewRecord = [this](TDataSet* d) { CDSDadosNewRecord(d); };
    CDSDados->AfterPost = [this](TDataSet* d) { CDSDadosAfterPost(d); };
    CDSDados->AfterDelete = [this](TDataSet* d) { CDSDadosAfterDelete(d); };
    DSDados->OnDataChange = [this](TObject* s, TField* f) { DSDadosDataChange(s, f); };
    // On a post, RecusaAlteracao runs first, then the input checks.
    CDSDados->BeforePost = [this](TDataSet* d) {
        RecusaAlteracao();
        CDSDadosOldBeforePost(d);
    };
    // Edit, insert and delete each go through RecusaAlteracao before they start.
    for (TDataSetNotifyEvent* antes : {&CDSDados->BeforeEdit, &CDSDados->BeforeInsert, &CDSDados->BeforeDelete})
        *antes = [this](TDataSet*) { RecusaAlteracao(); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
}

TFrmCalculo::~TFrmCalculo() {
    // FreePisos also runs in FormDestroy; its null check makes this second call return at once.
    BeforeDestruction();
    FreePisos();
}

void TFrmCalculo::CreateInputFields() {
    for (const TFieldSpec& spec : kCamposDados) {
        // Fields are created in kCamposDados order, each named "CDSDados" plus its field name.
        TField* f = CreateField(this, spec.Type, spec.Size);
        f->SetName(QStringLiteral("CDSDados") + QLatin1String(spec.Name));
        f->SetFieldName(QLatin1String(spec.Name));
        f->SetDataSet(CDSDados);
    }
}

void TFrmCalculo::FreePisos() {
    if (!FPisos) return;
    // The list owns the objects stored with its strings, so each is deleted before the list.
    // Resetting the list also makes a later call return early.
    for (int i = 0; i < FPisos->Count(); ++i) delete FPisos->Objects(i);
    FPisos.reset();
    FIndicePisos.clear();
}

// ---------------------------------------------------------------- lifecycle

void TFrmCalculo::FormCreate(TObject*) {
    // The floor list exists from window creation until FreePisos.
    FPisos = std::make_unique<TStringList>();
    // Only the input page shows at first.
    for (TTabSheet* s : {Calculo1, Calculo3, Calculo4, Calculo5, Calculo6}) s->SetTabVisible(false);
    ts->SetActivePage(Dados);
    CDSBarras->FieldDefs().Clear();
    CDSBarras->FieldDefs().Add("Piso", TFieldType::ftString, 6);
    CDSBarras->FieldDefs().Add("Barra", TFieldType::ftInteger);
    CDSBarras->FieldDefs().Add("Laje", TFieldType::ftString, 6);
    CDSBarras->FieldDefs().Add("SemiEncastraEsq", TFieldType::ftBoolean);
    CDSBarras->FieldDefs().Add("SemiEncastraDir", TFieldType::ftBoolean);
    CDSBarras->FieldDefs().Add("Altura", TFieldType::ftInteger);
    CDSBarras->FieldDefs().Add("Vao", TFieldType::ftFloat);
    // The bars table lives in memory, ordered by floor, bar and slab.
    CDSBarras->CreateDataSet();
    CDSBarras->AddIndex("idx_PisoBarraLaje", "Piso;Barra;Laje");
    CDSBarras->SetIndexName("idx_PisoBarraLaje");
    // The slab-type table is cloned only when that window exists and its table is open; otherwise
    // the lookup table stays unopened.
    if (FrmTabela && FrmTabela->Tabela->Active()) {
        CDSCloneTabela->CloneCursor(FrmTabela->Tabela, true);
        CDSCloneTabela->SetIndexFieldNames("LAJE");
    }
    for (TClientDataSet* t : {CDSCalculo1, CDSCalculo3, CDSCalculo4, CDSCalculo5, CDSCalculo6})
        DefineCamposResultado(t);
}

void TFrmCalculo::FormDestroy(TObject*) {
    FreePisos();
    // The grid's control lines are emptied as the window goes.
    CDSDados->ControlType()->Clear();
}

void TFrmCalculo::FormCloseQuery(TObject*, bool& CanClose) {
    // FExportando and FFecharNoFim are handled outside this file; here a close during an export is
    // only deferred.
    if (FExportando) {
        // The export still reads this window's tables: it closes once the export ends.
        FFecharNoFim = true;
        CanClose = false;
        return;
    }
    // The pending row is posted before FModificado is read, because AfterPost is what sets it.
    PostaLinhaPendente();
    CanClose = true;
    if (!FModificado) return;
    switch (MessageDlg(QStringLiteral("Quer gravar %1?").arg(FNomeFicheiro), mtConfirmation, mbYesNoCancel, 0)) {
    case mrCancel:
        CanClose = false;
        break;
    case mrYes:
        // The user chose to save: a cancelled save dialog keeps the document open.
        CanClose = Gravar();
        break;
    default:
        break;
    }
}

void TFrmCalculo::FormClose(TObject*, TCloseAction& Action) {
    // This document still counts: the format controls go off with the last one.
    if (FrmPrincipal) FrmPrincipal->VerificaFormatacao();
    // The window frees itself once it has closed.
    Action = TCloseAction::caFree;
}

void TFrmCalculo::FormActivate(TObject*) {
    if (!FrmPrincipal) return;
    // The formatting controls are switched on only if they are off. They then show the input
    // grid's font.
    if (!FrmPrincipal->FontName->Enabled()) FrmPrincipal->ActivaFormatacao();
    FrmPrincipal->FontName->SetText(GridDados->Font()->Name());
    FrmPrincipal->FontSize->SetText(QString::number(GridDados->Font()->Size()));
    // One group holds the three: with two styles on, the later item stays down.
    const TFontStyles style = GridDados->Font()->Style();
    FrmPrincipal->BoldButton->SetDown(style & fsBold);
    FrmPrincipal->ItalicoButton->SetDown(style & fsItalic);
    FrmPrincipal->SublinhadoButton->SetDown(style & fsUnderline);
}

// ---------------------------------------------------------------- commands

void TFrmCalculo::NovoCalculo(int n) {
    // A new document is named "Calculo<n>.qzl", so n = 3 gives "Calculo3.qzl". FSemTitulo makes
    // the first Gravar ask for a name.
    FNomeFicheiro = QStringLiteral("Calculo%1.qzl").arg(n);
    SetCaption(FNomeFicheiro);
    FModificado = false;
    FSemTitulo = true;
    try {
        CDSDados->CreateDataSet();
        // Changes are not logged, so the table holds only current rows.
        CDSDados->SetLogChanges(false);
        CDSDados->AddIndex("idx_pisoLaje", "Piso;Laje");
        CDSDados->SetIndexName("idx_pisoLaje");
    } catch (const Exception& e) {
        // A failure is shown, but the grid is still configured.
        MessageDlg(QStringLiteral("Erro desconhecido... ") + e.Message(), mtError, mbOK, 0);
    }
    ConfiguraGrid();
}

namespace {

// The file to read a document from: the file itself, or the whole copy of its old content that a
// save cut short in the middle of writing it kept aside, when the user takes that back. Either
// way the copy stays until the document is saved again.
QString OrigemDoDocumento(const QString& FileName) {
    // An empty result means no interrupted save left a copy, so the file is read as it is.
    const QString copia = InterruptedSaveCopy(FileName);
    if (copia.isEmpty()) return FileName;
    const int resposta = MessageDlg(
        QStringLiteral("A última gravação de %1 foi interrompida a meio: o ficheiro pode ter parte do documento novo e "
                       "parte do anterior.\n\nFoi guardada uma cópia completa do documento como estava antes dessa "
                       "gravação. Quer abrir essa cópia? Ela passa para o ficheiro quando gravar o documento.\n\nSe não a "
                       "abrir, abre-se o ficheiro como está, e a cópia fica guardada até o documento ser gravado.")
            .arg(QDir::toNativeSeparators(FileName)),
        mtWarning, mbYes | mbNo, 0);
    // Only Yes opens the copy; No, or closing the dialog, opens the file.
    return resposta == mrYes ? copia : FileName;
}

}  // namespace

void TFrmCalculo::AbrirCalculo(const QString& FileName) {
    FNomeFicheiro = FileName;
    // The rows' warnings are gathered only for this open, however it ends.
    FAvisosAbertura.emplace();
    // The guard clears the gathered warnings on every exit, the exception path included.
    const auto fimDosAvisos = qScopeGuard([this] { FAvisosAbertura.reset(); });
    try {
        const QString origem = OrigemDoDocumento(FileName);
        auto temp = std::make_unique<TdaClientDataSet>(this);
        // The file is read into a temporary table and checked before the input table is created,
        // so a rejected file never reaches the input table.
        temp->LoadFromFile(origem);
        VerificaColunas(*temp, FileName);
        CDSDados->CreateDataSet();
        // Rows are copied without the grid repainting on each one.
        CDSDados->DisableControls();
        // Columns are taken by name: a file with its columns in another order reads the same. A
        // column an older file lacks stays as a new row has it (TestaVsd ticked, the rest empty).
        std::vector<std::pair<TField*, TField*>> colunas;
        for (int i = 0; i < CDSDados->FieldCount(); ++i)
            if (TField* origem = temp->FindField(CDSDados->Fields(i)->FieldName()))
                colunas.emplace_back(origem, CDSDados->Fields(i));
        for (temp->First(); !temp->Eof(); temp->Next()) {
            // Each appended row goes through BeforePost. Because FAvisosAbertura is set, a failed
            // check is gathered rather than shown, and the row is still stored.
            CDSDados->Append();
            for (const auto& [origem, destino] : colunas) destino->SetValue(origem->Value());
            CDSDados->Post();
        }
        // The temporary table is freed before the index is built.
        temp.reset();
        CDSDados->AddIndex("idx_pisoLaje", "Piso;Laje");
        CDSDados->SetIndexName("idx_pisoLaje");
        CDSDados->First();
        CDSDados->EnableControls();
        SetCaption(FNomeFicheiro);
        // The copy taken back is not yet in the file: it gets there with the next save.
        FModificado = origem != FileName;
        FSemTitulo = false;
        ConfiguraGrid();
        // The gathered warnings, if any, are shown once the rows are in.
        MostraAvisosAbertura(FileName);
    } catch (const Exception& e) {
        MessageDlg(QStringLiteral("Ficheiro inválido.\r") + e.Message(), mtError, mbOK, 0);
        // Rows already taken in are not the user's changes: nothing to ask about on closing.
        FModificado = false;
        // On any failure the window is closed, with nothing to ask on closing.
        Close();
    }
}

namespace {

// Names the four input types in Portuguese for the error texts; any other type is named by
// FieldTypeName.
QString NomeTipo(TFieldType tipo) {
    switch (tipo) {
    case TFieldType::ftString: return QStringLiteral("texto");
    case TFieldType::ftFloat: return QStringLiteral("número");
    case TFieldType::ftBoolean: return QStringLiteral("lógico");
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: return QStringLiteral("inteiro");
    default: return FieldTypeName(tipo);
    }
}

}  // namespace

void TFrmCalculo::VerificaColunas(TDataSet& Ficheiro, const QString& FileName) {
    // Nothing may be dropped or cut on the way in: a text cut to its field could make two
    // slabs one, and a column left behind would be lost at the next save. A column the file
    // lacks (an older document's) is no loss.
    const QString nome = QDir::toNativeSeparators(FileName);
    for (int i = 0; i < CDSDados->FieldCount(); ++i) {
        const TField* campo = CDSDados->Fields(i);
        const TField* coluna = Ficheiro.FindField(campo->FieldName());
        // A column present in both must have the same data type.
        if (coluna && coluna->DataType() != campo->DataType())
            throw EDatabaseError(QStringLiteral("No ficheiro %1 a coluna \"%2\" é do tipo %3, e devia ser %4.")
                                     .arg(nome, campo->FieldName(), NomeTipo(coluna->DataType()), NomeTipo(campo->DataType())));
    }
    // Any file column that the input table does not have rejects the file.
    for (int i = 0; i < Ficheiro.FieldCount(); ++i)
        if (!CDSDados->FindField(Ficheiro.Fields(i)->FieldName()))
            throw EDatabaseError(QStringLiteral("O ficheiro %1 tem a coluna \"%2\", que não pertence a um cálculo.")
                                     .arg(nome, Ficheiro.Fields(i)->FieldName()));
    // The text columns and the fields they fill, found once for every row.
    std::vector<std::pair<const TField*, const TField*>> textos;
    for (int i = 0; i < CDSDados->FieldCount(); ++i)
        if (const TField* coluna = Ficheiro.FindField(CDSDados->Fields(i)->FieldName());
            coluna && CDSDados->Fields(i)->DataType() == TFieldType::ftString)
            textos.emplace_back(coluna, CDSDados->Fields(i));
    // Rows are counted from 1 in file order, for the message.
    int linha = 1;
    for (Ficheiro.First(); !Ficheiro.Eof(); Ficheiro.Next(), ++linha)
        for (const auto& [coluna, campo] : textos) {
            const int tamanho = static_cast<int>(coluna->AsString().size());
            // For example, a Piso text of 7 characters against a field of size 6 rejects the file,
            // naming the row.
            if (tamanho > campo->Size())
                throw EDatabaseError(QStringLiteral("No ficheiro %1 o texto da coluna \"%2\" na linha %3 tem %4 caracteres, "
                                                    "e o campo só leva %5.")
                                         .arg(nome, campo->FieldName())
                                         .arg(linha)
                                         .arg(tamanho)
                                         .arg(campo->Size()));
        }
}

void TFrmCalculo::PostaLinhaPendente() {
    // A row in edit is posted. A row being inserted goes through CheckBrowseMode instead.
    if (CDSDados->State() == TDataSetState::dsEdit) CDSDados->Post();
    else if (CDSDados->State() == TDataSetState::dsInsert) CDSDados->CheckBrowseMode();
}

bool TFrmCalculo::Save(const QString& fileName) {
    PostaLinhaPendente();
    // Another window's file is that window's work: written over, one of the two would be lost.
    if (FrmPrincipal && FrmPrincipal->RecusaFicheiroAberto(fileName, this)) return false;
    try {
        // Only these two errors get the hint to save elsewhere; any other error passes through
        // unchanged, leaving the name and caption as they were.
        CDSDados->SaveToFile(fileName);
    } catch (const EFolderRefusesNewFiles& e) {
        // Another folder is what the user can choose.
        throw EFolderRefusesNewFiles(e.Message() +
                                     QStringLiteral("\n\nPode gravar o documento noutra pasta com \"Guardar Como\" "
                                                    "(menu Ficheiros)."));
    } catch (const EFileRefusesChanges& e) {
        // The file is not the user's to change: another file is.
        throw EFileRefusesChanges(e.Message() +
                                  QStringLiteral("\n\nPode gravar o documento noutro ficheiro com \"Guardar Como\" "
                                                 "(menu Ficheiros)."));
    }
    FNomeFicheiro = fileName;
    SetCaption(FNomeFicheiro);
    FModificado = false;
    FSemTitulo = false;
    return true;
}

bool TFrmCalculo::Gravar() {
    // A document with a name is saved under it. An untitled one opens the dialog, prefilled with
    // its default name.
    if (!FSemTitulo) return Save(FNomeFicheiro);
    SDGravar->SetFileName(FNomeFicheiro);
    if (!SDGravar->Execute()) return false;
    // The name is taken only once the file is written: a failed save claims nothing.
    return Save(SDGravar->FileName());
}

bool TFrmCalculo::GravarComo() {
    // Save As starts the dialog with no name.
    SDGravar->SetFileName(QString());
    if (!SDGravar->Execute()) return false;
    return Save(SDGravar->FileName());
}

void TFrmCalculo::ConfiguraGrid() {
    GridDados->SetTitleAlignment(taCenter);
    // Labels are set only on fields the input table has; FindField skips the rest.
    for (const auto& labels : {std::span<const TLabelSpec>(kRotulosComuns), std::span<const TLabelSpec>(kRotulosDados)})
        for (const TLabelSpec& l : labels)
            if (TField* f = CDSDados->FindField(QLatin1String(l.Field))) f->SetDisplayLabel(QString::fromUtf8(l.Label));
    // These input columns stay in the table but are hidden from the grid.
    for (const char* hidden : {"MomentoInicialEsq", "MomentoInicialDir", "Aco"})
        if (TField* f = CDSDados->FindField(QLatin1String(hidden))) f->SetVisible(false);
    // Continuidade shows as a whole number.
    if (TField* f = CDSDados->FindField("Continuidade")) f->SetDisplayFormat("0");
    // The height list comes from the slab-type window when it has one; otherwise the combo keeps
    // "5", "15", "25".
    if (FrmTabela && FrmTabela->ListaAlturas()) DBCBAlturaLaje->SetItems(FrmTabela->ListaAlturas());
    // Each line names a field, then its editor: a check box with its true and false values, or a
    // hidden control by its component name.
    TStringList* lines = CDSDados->ControlType();
    lines->Clear();
    for (const char* line : {"SemiEncastraEsq;CheckBox;True;False", "SemiEncastraDir;CheckBox;True;False",
                             "TestaVsd;CheckBox;True;False", "AlturaLaje;CustomEdit;DBCBAlturaLaje",
                             "TipoLaje;CustomEdit;DBLCTipoLaje"})
        lines->Add(QLatin1String(line));
    // The window is built in code: the grid takes the lines now that they are there.
    GridDados->ApplySettings();
    // The engineer types into the input grid first, not into the page tabs.
    if (GridDados->CanFocus()) SetActiveControl(GridDados);
}

// ---------------------------------------------------------------- result tables

void TFrmCalculo::DefineCamposResultado(TClientDataSet* Dataset) {
    // The table is closed and its definitions are cleared, so a table that was already defined is
    // rebuilt from scratch.
    Dataset->Close();
    Dataset->FieldDefs().Clear();
    auto add = [Dataset](const TFieldSpec& spec) {
        Dataset->FieldDefs().Add(QLatin1String(spec.Name), spec.Type, spec.Size);
    };
    for (int i = 0; i < kCamposDadosNoResultado; ++i) add(kCamposDados[i]);
    for (const TFieldSpec& spec : kCamposCalculados) add(spec);
    Dataset->CreateDataSet();
    // Result rows are not change-logged, the same as the input table.
    Dataset->SetLogChanges(false);
    Dataset->AddIndex("idx_PisoLaje", "Piso;Laje");
    Dataset->SetIndexName("idx_PisoLaje");
    for (int i = 0; i < Dataset->FieldCount(); ++i)
        if (Dataset->Fields(i)->DataType() == TFieldType::ftFloat) Dataset->Fields(i)->SetDisplayFormat("0.00");
    // Steel sections show three decimals, overriding the 0.00 given to every float; counts show
    // none.
    Dataset->FieldByName("ArmDirSeccao")->SetDisplayFormat("0.000");
    Dataset->FieldByName("ArmEsqSeccao")->SetDisplayFormat("0.000");
    Dataset->FieldByName("NTar")->SetDisplayFormat("0");
    Dataset->FieldByName("DH_EI")->SetDisplayFormat("0");
    // Hiding happens before any field is moved, so the indexes in kHiddenResultFields are creation
    // positions.
    for (int i : kHiddenResultFields) Dataset->Fields(i)->SetVisible(false);
    for (const auto& labels : {std::span<const TLabelSpec>(kRotulosComuns), std::span<const TLabelSpec>(kRotulosResultado)})
        for (const TLabelSpec& l : labels)
            Dataset->FieldByName(QLatin1String(l.Field))->SetDisplayLabel(QString::fromUtf8(l.Label));
    // Flecha (position 11) is moved to 27, just before LPrazo (28). Faq (30) then goes to 28. The
    // result reads Flecha, Faq, LPrazo, L400.
    TField* flecha = Dataset->FieldByName("Flecha");
    flecha->SetIndex(Dataset->FieldByName("LPrazo")->Index() - 1);
    Dataset->FieldByName("Faq")->SetIndex(flecha->Index() + 1);
}

// ---------------------------------------------------------------- input rules

void TFrmCalculo::CDSDadosNewRecord(TDataSet* DataSet) { DataSet->FieldByName("TestaVsd")->SetAsBoolean(true); }

// Any stored row marks the document modified and clears the status bar text.
void TFrmCalculo::CDSDadosAfterPost(TDataSet*) {
    FModificado = true;
    SBCalculo->SetSimpleText(QString());
}

// A deleted row changes the document as much as a posted one: closing must offer to save it.
void TFrmCalculo::CDSDadosAfterDelete(TDataSet*) { FModificado = true; }

// Outside an open, each warning is shown at once. During an open it is grouped by text, with the
// row's Piso and Laje added, and groups keep the order in which they first appeared.
void TFrmCalculo::AvisaRegra(TDataSet* DataSet, const QString& Texto) {
    if (!FAvisosAbertura) {
        MessageDlg(Texto, mtError, mbOK, 0);
        return;
    }
    auto grupo = std::find_if(FAvisosAbertura->begin(), FAvisosAbertura->end(),
                              [&](const auto& g) { return g.first == Texto; });
    if (grupo == FAvisosAbertura->end()) grupo = FAvisosAbertura->insert(grupo, {Texto, {}});
    grupo->second.emplace_back(DataSet->FieldByName("Piso")->AsString(), DataSet->FieldByName("Laje")->AsString());
}

// Each warning names up to five rows. With 7 rows it reads "7 linhas:", followed by five names and
// "e mais 2.".
void TFrmCalculo::MostraAvisosAbertura(const QString& FileName) {
    if (!FAvisosAbertura || FAvisosAbertura->empty()) return;
    constexpr size_t kLinhasNomeadas = 5;
    auto nome = [](const QString& texto) { return texto.isEmpty() ? QStringLiteral("(em branco)") : texto; };
    QString texto = QStringLiteral("O ficheiro %1 tem linhas que não cumprem as regras de entrada; foram carregadas tal "
                                   "como estão.")
                        .arg(QDir::toNativeSeparators(FileName));
    for (auto& [aviso, linhas] : *FAvisosAbertura) {
        // Named as the grid lists them: by floor, then slab.
        const size_t nomeadas = std::min(linhas.size(), kLinhasNomeadas);
        // Only the rows that are named need sorting, so only that many are sorted.
        std::partial_sort(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(nomeadas), linhas.end(),
                          [](const auto& a, const auto& b) {
                              const int piso = a.first.compare(b.first);
                              return piso != 0 ? piso < 0 : a.second.compare(b.second) < 0;
                          });
        QStringList nomes;
        for (size_t i = 0; i < nomeadas; ++i)
            nomes << QStringLiteral("Piso %1 Laje %2").arg(nome(linhas[i].first), nome(linhas[i].second));
        texto += QStringLiteral("\n\n") + aviso + QStringLiteral("\n") +
                 (linhas.size() == 1 ? QStringLiteral("1 linha: ") : QStringLiteral("%1 linhas: ").arg(linhas.size())) +
                 nomes.join(QStringLiteral("; ")) +
                 (linhas.size() > nomeadas ? QStringLiteral(" e mais %1.").arg(linhas.size() - nomeadas)
                                           : QStringLiteral("."));
    }
    // Clearing the list before the dialog makes any later post show its own warning again.
    FAvisosAbertura.reset();
    MessageDlg(texto, mtWarning, mbOK, 0);
}

void TFrmCalculo::CDSDadosOldBeforePost(TDataSet* DataSet) {
    // The checks warn and never block: the first failure ends the checks, the row is stored.
    auto fail = [this, DataSet](const char* text) {
        AvisaRegra(DataSet, QString::fromUtf8(text));
        Abort();
    };
    // Blanks around a name are no part of it (one pasted from elsewhere brings them): stored
    // trimmed, a type is the range's type and a link names its slab, for the grid and the run.
    for (const char* nome : {"Piso", "Laje", "TipoLaje", "LigacaoApoioEsq", "LigacaoApoioDir"}) {
        TField* campo = DataSet->FieldByName(QLatin1String(nome));
        const QString texto = campo->AsString();
        if (texto.trimmed() != texto) campo->SetAsString(texto.trimmed());
    }
    // The defaults are set whatever the checks say: a warned row is stored too, and a simple slab
    // without its continuity could not be designed.
    if (DataSet->FieldByName("FactorReducao")->IsNull()) DataSet->FieldByName("FactorReducao")->SetAsFloat(0.3);
    try {
        const double carga = Num(DataSet, "CargaPontual");
        const double distancia = Num(DataSet, "DistanciaApoioEsq");
        const double vao = Num(DataSet, "Vao");
        // For example, a point load of 10 with a distance of 0 fails here, and the checks after it
        // are skipped.
        if (carga != 0 && distancia == 0)
            fail("Se indicou uma carga pontual, indique também uma distância ao apoio esquerdo maior que zero.");
        if (carga == 0 && distancia != 0)
            fail("Se indicou uma distância ao apoio esquerdo, indique também o valor da carga pontual.");
        // The distance must be strictly less than the span: a span of 4 with a distance of 4
        // fails. Empty fields count as 0.
        if (distancia != 0 && !(vao > distancia))
            fail("A distância ao apoio esquerdo não pode ser igual ou maior que o comprimento da Laje.");
        if (DataSet->FieldByName("Piso")->AsString().trimmed().isEmpty() ||
            DataSet->FieldByName("Laje")->AsString().trimmed().isEmpty())
            fail("Cada laje tem que ser obrigatoriamente identificada preenchendo das duas primeiras colunas.");
        // An empty span reads as 0 and fails.
        if (vao == 0) fail("É obrigatório o preenchimento do comprimento da Laje.");
    } catch (const Exception& e) {
        // While a document is opened the failed check was gathered, and the abort that ended
        // the checks adds nothing to it; any other error is gathered as shown.
        if (!FAvisosAbertura) ShowMessage(QStringLiteral("Erro: ") + e.Message());
        else if (!dynamic_cast<const EAbort*>(&e)) AvisaRegra(DataSet, QStringLiteral("Erro: ") + e.Message());
    }
    // Continuidade defaults to 8 only when it is empty and both supports have no link. Any link,
    // on either side, clears Continuidade.
    const bool semLigacoes = LinkEmpty(DataSet, "LigacaoApoioEsq") && LinkEmpty(DataSet, "LigacaoApoioDir");
    if (DataSet->FieldByName("Continuidade")->IsNull() && semLigacoes) DataSet->FieldByName("Continuidade")->SetAsFloat(8);
    if (!semLigacoes) DataSet->FieldByName("Continuidade")->Clear();
}
