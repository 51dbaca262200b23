/*
 * Builds the parameters window entirely in code, with three pages: the slab table loaded from
 * dados.cds, three fixed reinforcement tables, and the user's details and steel grades. The
 * constructor creates every control and hooks OnCreate to FormCreate, which loads and checks the
 * slab table, collects the distinct slab heights, fills the reinforcement tables and reads the
 * registry values into the controls. Only when every step before the registry read has succeeded
 * does FormCreate set FPreparado. kRegistryValues, ControlosRegisto and FNaoLidos are matched
 * index by index. FormCreate fills FNaoLidos for each value it could not read, and GravaRegisto
 * consults it so that an untouched placeholder is never written over a stored value.
 */
#include "tabela.h"
#include "componentes.h"
#include "engine/calculo.h"
#include "programdir.h"
#include "splash.h"

#include <QDir>

TFrmTabela* FrmTabela = nullptr;

namespace {

// Opened under HKEY_CURRENT_USER with the create flag set, so a missing key is created rather than
// refused.
const QString kRegistryKey = QStringLiteral("Software\\K9\\Quarzeno");

// One row of a fixed reinforcement table: a label and its section, stored in the table's string
// and float columns.
struct TReinforcementRow {
    const char* Name;
    double Area;
};

// The dataset must already be created (CreateDataSet) with a string field and then a float field,
// since each row is appended positionally as (name, area). Names are decoded as UTF-8 because
// labels such as "4Ø6/m" hold a non-ASCII character. First() leaves the grid on the top row rather
// than on the last one appended.
void FillTable(TClientDataSet* table, const TReinforcementRow* rows, int count) {
    for (int i = 0; i < count; ++i) table->AppendRecord({QString::fromUtf8(rows[i].Name), rows[i].Area});
    table->First();
}

}  // namespace

TFrmTabela::TFrmTabela(TComponent* owner) : TForm(owner) {
    SetFormName("FrmTabela");
    SetCaption("Parâmetros da Aplicação Quarzeno");
    SetFormStyle(TFormStyle::fsMDIChild);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 855, 669);
    SetWindowState(TWindowState::wsMinimized);

    // Tabela gets no field definitions here: its fields come from the file loaded in FormCreate.
    Tabela = NewTable(this, "Tabela");
    CDSArmaduras = NewTable(this, "CDSArmaduras");
    CDSArmaduras->FieldDefs().Add("Armadura", TFieldType::ftString, 12);
    CDSArmaduras->FieldDefs().Add("Aco", TFieldType::ftFloat);
    CDSArmDistribuicao = NewTable(this, "CDSArmDistribuicao");
    CDSArmDistribuicao->FieldDefs().Add("Malhasol", TFieldType::ftString, 6);
    CDSArmDistribuicao->FieldDefs().Add("Seccao", TFieldType::ftFloat);
    CDSFerroTarugos = NewTable(this, "CDSFerroTarugos");
    CDSFerroTarugos->FieldDefs().Add("Ferro", TFieldType::ftString, 6);
    CDSFerroTarugos->FieldDefs().Add("Seccao", TFieldType::ftFloat);
    DSTabela = NewSource(this, "DSTabela", Tabela);
    DSArmaduras = NewSource(this, "DSArmaduras", CDSArmaduras);
    DSArmDistribuicao = NewSource(this, "DSArmDistribuicao", CDSArmDistribuicao);
    DSFerroTarugos = NewSource(this, "DSFerroTarugos", CDSFerroTarugos);

    PCTabela = new TPageControl(this);
    PCTabela->SetName("PCTabela");
    PCTabela->SetParent(this);
    PCTabela->SetAlign(TAlign::alClient);
    TSDocHomolgacao = NewPage(this, PCTabela, "TSDocHomolgacao", "Doc. de Homolgação");
    TSArmaduras = NewPage(this, PCTabela, "TSArmaduras", "Tabela de Armaduras");
    TSUser = NewPage(this, PCTabela, "TSUser", "Dados do Utilizador");
    PCTabela->SetActivePage(TSDocHomolgacao);

    // The constructor wires OnCreate to FormCreate, which relies on every control built from here
    // on, above all the eleven that ControlosRegisto returns.
    GridTabela = NewGrid(this, TSDocHomolgacao, "GridTabela", DSTabela, true);
    BuildTablesPage();
    BuildUserPage();

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName("OpenDialog");
    // The desktop's programs have no ".exe": any file may be the spreadsheet program.
    OpenDialog->SetFilter("Programas (*)|*|Executaveis (*.exe)|*.exe");
    OpenDialog->SetOptions(ofHideReadOnly);

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

TFrmTabela::~TFrmTabela() = default;

// Stacks three group boxes on the tables page: two top-aligned boxes 190 high, each followed by a
// 3-pixel splitter, and the third filling what remains.
void TFrmTabela::BuildTablesPage() {
    auto group = [this](const QString& name, const QString& caption, TAlign align) {
        auto* g = new TGroupBox(this);
        g->SetName(name);
        g->SetCaption(caption);
        g->SetParent(TSArmaduras);
        g->SetBounds(0, 0, 840, 190);
        g->SetAlign(align);
        return g;
    };
    auto splitter = [this](const QString& name, int top) {
        auto* s = new TSplitter(this);
        s->SetName(name);
        s->SetParent(TSArmaduras);
        s->SetAlign(TAlign::alTop);  // before the bounds: a splitter starts on the left edge
        s->SetBounds(0, top, 840, 3);
        return s;
    };
    TGroupBox* g1 = group("GBArmaduras", "Armaduras", TAlign::alTop);
    splitter("Splitter1", 190);
    TGroupBox* g2 = group("GBArmDistribuicao", "Armaduras de Distribuição", TAlign::alTop);
    // 190 for the first box plus 3 for Splitter1 gives 193, which puts this box under the
    // splitter; it in turn ends at 383, where Splitter2 starts.
    g2->SetTop(193);
    splitter("Splitter2", 383);
    TGroupBox* g3 = group("GBFerroTarugos", "Ferro dos Tarugos", TAlign::alClient);
    DBGrid2 = NewGrid(this, g1, "DBGrid2", DSArmaduras, true);
    DBGrid3 = NewGrid(this, g2, "DBGrid3", DSArmDistribuicao, false);
    DBGrid4 = NewGrid(this, g3, "DBGrid4", DSFerroTarugos, false);
}

// Lays out the user's details, the two steel grade boxes, the Excel location and the save button.
void TFrmTabela::BuildUserPage() {
    auto* ident = new TGroupBox(this);
    ident->SetName("GBIdentificacao");
    ident->SetCaption("Identificação do Utilizador");
    ident->SetParent(TSUser);
    ident->SetBounds(8, 8, 500, 250);
    // Each call to field places its row 27 pixels below the previous one: eight rows start at 24,
    // 51, …, 213, so the last edit ends at 234, inside the 250-high box. The default width of 360
    // ends at 124 + 360 = 484, within the box's 500.
    int y = 24;
    auto field = [&](const QString& name, const QString& caption, const QString& text, int width = 360) {
        auto* l = new TLabel(this);
        l->SetParent(ident);
        l->SetCaption(caption);
        l->SetBounds(12, y + 3, 110, 16);
        auto* e = new TEdit(this);
        e->SetName(name);
        e->SetParent(ident);
        e->SetBounds(124, y, width, 21);
        e->SetText(text);
        l->SetFocusControl(e);
        y += 27;
        return e;
    };
    // The initial texts are placeholders. FormCreate replaces them with stored values, or with a
    // default where kRegistryValues has one; otherwise the placeholder stays and may be recorded
    // in FNaoLidos.
    Titulo = field("Titulo", "Título", "Eng.", 80);
    Nome = field("Nome", "Nome", "Nome");
    Endereco1 = field("Endereco1", "Endereço", "Endereco1");
    Endereco2 = field("Endereco2", "Endereço", "Endereco2");
    CodPostal = field("CodPostal", "Código Postal", "CodPostal", 120);
    CodPostalLocal = field("CodPostalLocal", "Localidade", "CodPostalLocal");
    Telefone = field("Telefone", "Telefone", "Telefone", 160);
    Fax = field("Fax", "FAX", "Fax", 160);

    GBMateriais = new TGroupBox(this);
    GBMateriais->SetName("GBMateriais");
    GBMateriais->SetCaption("Aço");
    GBMateriais->SetParent(TSUser);
    GBMateriais->SetBounds(516, 8, 310, 90);
    auto grade = [&](const QString& name, const QString& caption, int top) {
        auto* l = new TLabel(this);
        l->SetParent(GBMateriais);
        l->SetCaption(caption);
        l->SetBounds(12, top + 3, 150, 16);
        auto* c = new TComboBox(this);
        c->SetName(name);
        c->SetParent(GBMateriais);
        c->SetBounds(170, top, 120, 21);
        // csDropDown lets the user type a grade that is not among the three listed.
        c->SetStyle(TComboBoxStyle::csDropDown);
        for (const char* g : {"A235", "A400", "A500"}) c->Items()->Add(QString::fromLatin1(g));
        c->SetText("A235");
        l->SetFocusControl(c);
        return c;
    };
    // ControlosRegisto lists CBAcoDistribuicao before CBAco, matching the order of their registry
    // values.
    CBAco = grade("CBAco", "Armaduras Ordinárias", 24);
    CBAcoDistribuicao = grade("CBAcoDistribuicao", "Armaduras Distribuição", 54);

    auto* excel = new TGroupBox(this);
    excel->SetName("GBExcel");
    excel->SetCaption("Localização do Excel");
    excel->SetParent(TSUser);
    excel->SetBounds(8, 266, 818, 56);
    ExcelPath = new TEdit(this);
    ExcelPath->SetName("ExcelPath");
    ExcelPath->SetParent(excel);
    ExcelPath->SetBounds(12, 22, 680, 21);
    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(excel);
    Button1->SetCaption("Procurar...");
    Button1->SetBounds(700, 20, 100, 25);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    BtnSaveUser = new TButton(this);
    BtnSaveUser->SetName("BtnSaveUser");
    BtnSaveUser->SetParent(TSUser);
    BtnSaveUser->SetCaption("&Gravar");
    BtnSaveUser->SetBounds(8, 334, 90, 25);
    BtnSaveUser->OnClick = [this](TObject* s) { BtnSaveUserClick(s); };
}

// Static, and does nothing when no splash form exists, so start-up messages are optional.
void TFrmTabela::MostraEstado(const QString& texto) {
    if (FrmSplash) FrmSplash->MostraEstado(texto);
}

namespace {

const TReinforcementRow kArmaduras[] = {
    {"4Ø6/m", 1.13}, {"5Ø6/m", 1.41}, {"4Ø8/m", 2.01}, {"5Ø8/m", 2.51}, {"4Ø10/m", 3.14},
    {"5Ø10/m", 3.93}, {"4Ø12/m", 4.52}, {"5Ø12/m", 5.65}, {"6Ø12/m", 6.78}, {"7Ø12/m", 7.91},
    {"8Ø12/m", 9.04},
};
const TReinforcementRow kArmDistribuicao[] = {
    {"CQ30", 0.47}, {"AR30", 0.70}, {"CQ38", 0.76}, {"AR34", 0.91}, {"AR38", 1.13}, {"AR42", 1.38},
    {"AR46", 1.67}, {"AR50", 1.96}, {"AR55", 2.38}, {"AR60", 2.83}, {"AR65", 3.32}, {"AR70", 3.85},
};
// Two 25 mm bars have a section of 9.82 cm².
const TReinforcementRow kFerroTarugos[] = {
    {"2Ø6", 0.56}, {"2Ø8", 1.0}, {"2Ø10", 1.57}, {"2Ø12", 2.26}, {"2Ø16", 4.02}, {"2Ø20", 6.28},
    {"2Ø25", 9.82},
};

// The registry values in the order they are read and written, with the default shown when a
// value is absent (none: the control keeps its text).
struct TRegistryValue {
    const char* Name;
    const char* Default;
};
// The index of each entry must match the control at the same index in ControlosRegisto: FormCreate
// and GravaRegisto pair them only by position.
const TRegistryValue kRegistryValues[] = {
    {"Título do Utilizador", "Eng."},
    {"Nome do Utilizador", nullptr},
    {"Morada do Utilizador", nullptr},
    {"Localidade do Utilizador", nullptr},
    {"Código Postal", nullptr},
    {"Designação do Código Postal", nullptr},
    {"Telefone do Utilizador", nullptr},
    {"Fax do Utilizador", nullptr},
    {"Localização do Excel", nullptr},
    {"Aço Armadura Distribuição", "A235"},
    {"Aço Armadura Ordinária", "A235"},
};
// kValoresRegisto also sizes the control array and FNaoLidos, so this keeps all three the same
// length.
static_assert(std::size(kRegistryValues) == TFrmTabela::kValoresRegisto);

}  // namespace

// Runs once. An exception escaping before the registry step leaves FPreparado false.
void TFrmTabela::FormCreate(TObject*) {
    MostraEstado("Documento de Homolgação...");
    const QString dados = QDir(ProgramDir()).filePath("dados.cds");
    // A failed load throws from here, so nothing below runs.
    Tabela->LoadFromFile(dados);
    try {
        VerificaColunasTabela(Tabela, dados);
    } catch (...) {
        // Refused as a failed load is: no table a calculation could meet half-usable.
        Tabela->Close();
        throw;
    }
    // Relabels three fields by name after the column check has passed.
    Tabela->FieldByName("MRD")->SetDisplayLabel("Mrd");
    Tabela->FieldByName("VRD")->SetDisplayLabel("Vrd");
    Tabela->FieldByName("MFCTK")->SetDisplayLabel("Mfctk");

    MostraEstado("Calcular alturas das lajes QUARZENO...");
    // Collects each distinct value of the second column in the order first met. For example,
    // heights 12, 12, 15, 12, 18 give the list 12, 15, 18. IndexOf makes each row a linear search
    // of the list built so far.
    FListaAlturas = std::make_unique<TStringList>();
    // Keeps the bound grid from following the walk row by row. Both exits re-enable controls, so
    // the disable count stays balanced when the walk throws.
    Tabela->DisableControls();
    try {
        for (Tabela->First(); !Tabela->Eof(); Tabela->Next()) {
            const QString altura = Tabela->Fields(1)->AsString();
            if (FListaAlturas->IndexOf(altura) < 0) FListaAlturas->Add(altura);
        }
        Tabela->First();
    } catch (...) {
        Tabela->EnableControls();
        throw;
    }
    Tabela->EnableControls();

    MostraEstado("Armaduras...");
    // Fields exist only after CreateDataSet, so the display labels and rows must follow it.
    CDSArmaduras->CreateDataSet();
    FillTable(CDSArmaduras, kArmaduras, static_cast<int>(std::size(kArmaduras)));
    MostraEstado("Armaduras de Distribuição...");
    CDSArmDistribuicao->CreateDataSet();
    CDSArmDistribuicao->Fields(1)->SetDisplayLabel("Secção");
    FillTable(CDSArmDistribuicao, kArmDistribuicao, static_cast<int>(std::size(kArmDistribuicao)));
    MostraEstado("Ferro dos Tarugos...");
    CDSFerroTarugos->CreateDataSet();
    CDSFerroTarugos->Fields(1)->SetDisplayLabel("Secção");
    FillTable(CDSFerroTarugos, kFerroTarugos, static_cast<int>(std::size(kFerroTarugos)));

    MostraEstado("Ler definições do registry...");
    FRegistry = std::make_unique<TRegistry>();
    FRegistry->SetRootKey(HKEY_CURRENT_USER);
    const auto controls = ControlosRegisto();
    QString erro;
    try {
        // A failure to open the key is kept in erro instead of thrown, so the window still
        // finishes loading. Every value then falls through to FNaoLidos.
        FRegistry->OpenKey(kRegistryKey, true);
    } catch (const Exception& e) {
        erro = e.Message();
    }
    // Each value on its own: one that cannot be read leaves the others shown.
    QStringList naoLidos;
    // For a read value, or for a default applied when the value is absent, continue skips
    // FNaoLidos. A value that is absent with no default keeps its placeholder and is also skipped,
    // so it is written on save. A read that throws lists the name and records the control's
    // current text. For example, if reading "Fax do Utilizador" throws, FNaoLidos[7] becomes
    // "Fax".
    for (size_t i = 0; i < std::size(kRegistryValues); ++i) {
        const TRegistryValue& v = kRegistryValues[i];
        const QString name = QString::fromUtf8(v.Name);
        if (erro.isEmpty()) {
            try {
                if (FRegistry->ValueExists(name)) controls[i]->SetText(FRegistry->ReadString(name));
                else if (v.Default) controls[i]->SetText(QString::fromUtf8(v.Default));
                continue;
            } catch (const Exception&) {
                naoLidos << QStringLiteral("\"%1\"").arg(name);
            }
        }
        FNaoLidos[i] = controls[i]->Text();
    }
    // A key that could not be opened says why; otherwise the values that could not be read.
    if (!erro.isEmpty() || !naoLidos.isEmpty())
        MessageDlg(QStringLiteral("Erro ao consultar o Registry do Windows.\n\n") +
                       (!erro.isEmpty() ? erro
                                        : QStringLiteral("Não foi possível ler os valores seguintes; ao gravar, só são "
                                                         "substituídos os que forem alterados:\n") +
                                              naoLidos.join(u'\n')),
                   mtInformation, mbOK, 0);
    // Reached even when registry reads failed; those are only reported.
    FPreparado = true;
}

// Same order as kRegistryValues: entry i of one belongs to entry i of the other.
std::array<TWinControl*, TFrmTabela::kValoresRegisto> TFrmTabela::ControlosRegisto() const {
    return {Titulo, Nome, Endereco1, Endereco2, CodPostal, CodPostalLocal, Telefone, Fax, ExcelPath,
            CBAcoDistribuicao, CBAco};
}

// Only ERegistryDamaged is handled here; any other exception propagates. After the user agrees,
// the damaged file is set aside and the save is retried once; a second failure is not caught.
void TFrmTabela::BtnSaveUserClick(TObject*) {
    try {
        GravaRegisto();
    } catch (const ERegistryDamaged& e) {
        // The damaged file stays as it is unless the user lets it go aside: it may be mended by hand.
        const QString aside = TRegistry::DamagedFileAsideName(HKEY_CURRENT_USER);
        if (MessageDlg(e.Message() +
                           QStringLiteral("\n\nOs dados do utilizador não podem ser gravados nesse ficheiro. Quer pô-lo "
                                          "de parte, tal como está, com o nome \"%1\", e gravar os dados num ficheiro "
                                          "novo?")
                               .arg(aside),
                       mtWarning, mbYes | mbNo, 0) != mrYes)
            return;
        TRegistry::SetDamagedFileAside(HKEY_CURRENT_USER, aside);
        GravaRegisto();
    }
}

// An empty CurrentPath means FormCreate could not open the key, so opening it is tried again here.
// If that OpenKey returns false, nothing is written.
void TFrmTabela::GravaRegisto() {
    const auto controls = ControlosRegisto();
    if (!FRegistry->CurrentPath().isEmpty() || FRegistry->OpenKey(kRegistryKey, true))
        for (size_t i = 0; i < std::size(kRegistryValues); ++i) {
            // Skips a value that could not be read while its control still shows the recorded
            // text. Once the user changes that text, the value is written and its entry cleared,
            // so later saves treat it like any other value.
            if (FNaoLidos[i] && *FNaoLidos[i] == controls[i]->Text()) continue;
            FRegistry->WriteString(QString::fromUtf8(kRegistryValues[i].Name), controls[i]->Text());
            FNaoLidos[i].reset();
        }
}

void TFrmTabela::Button1Click(TObject*) {
    // ExcelPath changes only when the dialog is accepted.
    if (OpenDialog->Execute()) ExcelPath->SetText(OpenDialog->FileName());
}
