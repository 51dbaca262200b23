/*
 * Builds and drives the program's MDI main window. The constructor creates, in order, the status
 * bar, the speed bar with its font controls, the dialogs, the spreadsheet messages and the menu.
 * FormCreate then fills the date and font list and turns the formatting controls off. Menu items
 * and speed buttons share click handlers, most of which act on Documento(), the active child when
 * it is a TFrmCalculo, or on GrelhaActiva(), its visible grid, and return at once when there is
 * none. FrmPrincipal points to the live instance, and the FrmTabela, FrmDesenhos and FrmHelpOnTop
 * windows are used only when non-null.
 */
#include "main.h"
#include "app/aboutboxunit.h"
#include "app/ajuda.h"
#include "app/desenhosunit.h"
#include "app/helpontop.h"
#include "app/quarzenodbgridunit.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"
#include "platform/sys/helpviewer.h"
#include "platform/sys/spreadsheet.h"

#include <QDir>

TFrmPrincipal* FrmPrincipal = nullptr;

namespace {

// Group indexes of the top-level menus: Ficheiros alone in its group, the other four sharing the
// higher one.
constexpr int kGrupoFicheiros = 1;
constexpr int kGrupoOutros = 4;

}  // namespace

TFrmPrincipal::TFrmPrincipal(TComponent* owner) : TForm(owner) {
    SetFormName("FrmPrincipal");
    SetCaption("Cálculo de Lages Aligeiradas");
    SetFormStyle(TFormStyle::fsMDIForm);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 824, 560);
    // The bounds set just above are the window's restored size; it opens maximized.
    SetWindowState(TWindowState::wsMaximized);
    Font()->SetName("MS Sans Serif");

    SBMain = new TStatusBar(this);
    SBMain->SetName("SBMain");
    SBMain->SetParent(this);
    SBMain->SetAlign(TAlign::alBottom);
    // The order of the panels matters: DisplayHint writes panel 0, the messages, and FormCreate
    // writes panel 1, the date.
    TStatusPanel* mensagens = SBMain->Panels()->Add();
    mensagens->SetText("Mensagens");
    mensagens->SetWidth(500);
    TStatusPanel* data = SBMain->Panels()->Add();
    data->SetText("Data");
    data->SetWidth(50);

    // The speed bar must exist before the font controls below, which are parented to it.
    BuildSpeedBar();
    FontName = new TComboBox(this);
    FontName->SetName("FontName");
    FontName->SetParent(SpeedBar1);
    FontName->SetBounds(105, 4, 115, 21);
    FontName->SetHint("Nome da fonte|Alterar o nome da fonte");
    FontName->OnChange = [this](TObject* s) { FontNameChange(s); };
    FontSize = new TEdit(this);
    FontSize->SetName("FontSize");
    FontSize->SetParent(SpeedBar1);
    FontSize->SetBounds(224, 4, 41, 21);  // the up-down takes its right 15 pixels
    FontSize->SetText("0");
    FontSize->SetHint("Font Size|Select font size");
    FontSize->OnChange = [this](TObject* s) { FontSizeChange(s); };
    UpDown1 = new TUpDown(this);
    UpDown1->SetName("UpDown1");
    UpDown1->SetParent(SpeedBar1);
    UpDown1->SetBounds(250, 4, 15, 21);
    UpDown1->SetMin(0);
    UpDown1->SetPosition(0);
    UpDown1->SetWrap(false);
    // Bound to FontSize, the up-down changes that edit's text, and the edit's OnChange then
    // applies the size.
    UpDown1->SetAssociate(FontSize);
    SetShowHint(true);
    // The bar's description is read: its buttons take their places now.
    LoadedTree(SpeedBar1);

    ODAbrir = new TOpenDialog(this);
    ODAbrir->SetName("ODAbrir");
    ODAbrir->SetDefaultExt("qzl");
    ODAbrir->SetFilter("Ficheiros de cálculo (*.qzl)|*.qzl|Todos os ficheiros (*.*)|*.*");
    // Where the exports and the PDF files go too.
    ODAbrir->SetInitialDir(DocumentsFolder());
    ColorDialog = new TColorDialog(this);
    ColorDialog->SetName("ColorDialog");
    FontDialog1 = new TFontDialog(this);
    FontDialog1->SetName("FontDialog1");
    Excel = new TAdvExcel(this);
    Excel->SetName("Excel");
    Excel->SetExeName("Excel");
    Excel->SetFilterReturnedData(false);
    Excel->SetStripCRLF(false);
    // The built-in spreadsheet has no window of its own: when no program of the desktop opens
    // the workbook it wrote, the user is told where the file is.
    BuiltInSpreadsheet().OnNotOpened = [](const QString& ficheiro) {
        MessageDlg(QStringLiteral("A folha foi gravada no ficheiro %1, mas não há nenhum programa de folhas de cálculo que a abra.")
                       .arg(QDir::toNativeSeparators(ficheiro)),
                   mtInformation, mbOK, 0);
    };
    BuiltInSpreadsheet().OnNotWritten = [](const QString& ficheiro, const QString& razao) {
        MessageDlg(QStringLiteral("Não foi possível gravar a folha no ficheiro %1: %2")
                       .arg(QDir::toNativeSeparators(ficheiro), razao),
                   mtError, mbOK, 0);
    };

    BuildMenu();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

// The global is cleared only when it points to this instance, so it never outlives the window it
// names.
TFrmPrincipal::~TFrmPrincipal() {
    BeforeDestruction();
    if (FrmPrincipal == this) FrmPrincipal = nullptr;
}

void TFrmPrincipal::BuildSpeedBar() {
    SpeedBar1 = new TSpeedBar(this);
    // The bar stays in its loading state while its sections and items are read in; LoadedTree in
    // the constructor ends it, after the font controls are parented to it.
    SpeedBar1->SetLoading(true);
    SpeedBar1->SetName("SpeedBar1");
    SpeedBar1->SetParent(this);
    SpeedBar1->SetBounds(0, 0, 816, 29);
    SpeedBar1->SetBtnOffsetHorz(3);
    SpeedBar1->SetBtnOffsetVert(3);
    SpeedBar1->SetTabOrder(1);
    // The section numbers used in the table below follow this order: 0 Grid, 1 Calculo, 2
    // Ficheiros.
    SpeedBar1->ReadSections({"Grid", "Calculo", "Ficheiros"});
    SpeedBar1->ReadInternalVer(1);
    using F = TFrmPrincipal;
    // One row per button: the member that receives it, its name (also its caption and glyph key),
    // its section, left edge, group, glyph count, hint and click handler. Group 5 holds the
    // formatting buttons and group 0 the plain ones.
    const struct {
        TSpeedItem* F::*item;
        const char* name;
        int section;
        int left;
        int group;
        int numGlyphs;
        const char* hint;
        void (F::*handler)(TObject*);
    } items[] = {
        {&F::BoldButton, "BoldButton", 0, 315, 5, 2, "Negrito", &F::BoldButtonOldClick},
        {&F::ItalicoButton, "ItalicoButton", 0, 339, 5, 2, "Itálico", &F::ItalicoButtonOldClick},
        {&F::SublinhadoButton, "SublinhadoButton", 0, 363, 5, 1, "Sublinhado", &F::SublinhadoButtonOldClick},
        {&F::RealceModeButton, "RealceModeButton", 0, 387, 5, 1, "Alterna entre vertical e horizontal",
         &F::RealceModeButtonOldClick},
        {&F::CorParButton, "CorParButton", 0, 411, 5, 1, "Cor Par", &F::CorParButtonOldClick},
        {&F::CorImparButton, "CorImparButton", 0, 435, 5, 1, "Cor Ímpar", &F::CorImparButtonOldClick},
        {&F::BtnCalcula, "BtnCalcula", 1, 275, 0, 1, "Calcular", &F::BtnCalculaOldClick},
        {&F::NovoButton, "NovoButton", 2, 3, 0, 1, "Novo", &F::Novo1Click},
        {&F::OpenButton, "OpenButton", 2, 27, 0, 1, "Abrir", &F::Abrir1Click},
        {&F::SaveButton, "SaveButton", 2, 51, 0, 1, "Guardar", &F::Gurdar1Click},
        {&F::PrintButton, "PrintButton", 2, 75, 0, 1, "Imprimir", &F::ImprimirNovo1Click},
    };
    for (const auto& d : items) {
        auto* item = new TSpeedItem(this);
        // Names are plain ASCII, while the hints carry accented letters such as those in Itálico
        // and Ímpar, hence the UTF-8 read below.
        item->SetName(QString::fromLatin1(d.name));
        item->SetCaption(item->Name());
        item->SetGlyph(Glifo(item->Name()).get());
        item->SetNumGlyphs(d.numGlyphs);
        item->SetHint(QString::fromUtf8(d.hint));
        item->SetSpacing(1);
        item->SetLeft(d.left);
        item->SetTop(3);
        item->SetVisible(true);
        item->SetGroupIndex(d.group);
        // Buttons of a non-zero group, here the formatting ones, may all stand up at once.
        item->SetAllowAllUp(d.group != 0);
        // Each button captures its own row's handler, so it calls that member function on this
        // window.
        item->SetOnClick([this, handler = d.handler](TObject* s) { (this->*handler)(s); });
        SpeedBar1->InsertItem(d.section, item);
        // The member is filled here, before FormCreate's DesactivaFormatacao dereferences
        // BoldButton, ItalicoButton and SublinhadoButton.
        this->*d.item = item;
    }
}

void TFrmPrincipal::BuildMenu() {
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    // A null parent puts the item on the main menu's top line. A null handler leaves OnClick
    // unset, as for Exportar1 and Informaes2, which only open submenus.
    auto item = [this](TMenuItem* parent, const QString& name, const QString& caption, TShortCut key,
                       void (TFrmPrincipal::*handler)(TObject*)) {
        auto* i = new TMenuItem(this);
        i->SetName(name);
        i->SetCaption(caption);
        i->SetShortCut(key);
        if (handler) i->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        (parent ? parent : MainMenu1->Items())->Add(i);
        return i;
    };
    // A caption of a single dash makes the item a separator line.
    auto line = [this](TMenuItem* parent) {
        auto* i = new TMenuItem(this);
        i->SetCaption("-");
        parent->Add(i);
    };
    auto top = [&](const QString& name, const QString& caption, int group) {
        TMenuItem* i = item(nullptr, name, caption, 0, nullptr);
        i->SetGroupIndex(group);
        return i;
    };
    // The modifier is combined with the letter's key code, so ctrl | 'N' is the Ctrl+N shortcut.
    const TShortCut ctrl = scCtrl;
    using F = TFrmPrincipal;

    Ficheiros1 = top("Ficheiros1", "&Ficheiros", kGrupoFicheiros);
    Novo1 = item(Ficheiros1, "Novo1", "&Novo", ctrl | 'N', &F::Novo1Click);
    Abrir1 = item(Ficheiros1, "Abrir1", "&Abrir", ctrl | 'O', &F::Abrir1Click);
    Gurdar1 = item(Ficheiros1, "Gurdar1", "&Guardar", ctrl | 'S', &F::Gurdar1Click);
    GuardarTodos1 = item(Ficheiros1, "GuardarTodos1", "Guardar &Como", 0, &F::GuardarTodos1Click);
    Fechar1 = item(Ficheiros1, "Fechar1", "&Fechar", ctrl | 'W', &F::Fechar1Click);
    line(Ficheiros1);
    Exportar1 = item(Ficheiros1, "Exportar1", "&Exportar", 0, nullptr);
    Excel1 = item(Exportar1, "Excel1", "&Excel", 0, &F::ExcelClick);
    ImprimirNovo1 = item(Ficheiros1, "ImprimirNovo1", "&Imprimir...", 0, &F::ImprimirNovo1Click);
    line(Ficheiros1);
    Sair1 = item(Ficheiros1, "Sair1", "&Sair", ctrl | 'X', &F::Sair1Click);

    Informaes1 = top("Informaes1", "&Informações", kGrupoOutros);
    DocdeHomolgao1 = item(Informaes1, "DocdeHomolgao1", "Doc. de &Homolgação", 0, &F::DocdeHomolgao1Click);
    DesenhosdePormenor1 =
        item(Informaes1, "DesenhosdePormenor1", "&Desenhos de Pormenor", 0, &F::DesenhosdePormenor1Click);
    Armaduras1 = item(Informaes1, "Armaduras1", "&Armaduras", 0, &F::Armaduras1Click);

    Preferncias1 = top("Preferncias1", "&Preferências", kGrupoOutros);
    Parametros = item(Preferncias1, "Parametros", "&Parâmetros", 0, &F::ParametrosClick);
    Ajudavisvel1 = item(Preferncias1, "Ajudavisvel1", "&Ajuda visível", ctrl | 'H', &F::Ajudavisvel1Click);

    Janelas1 = top("Janelas1", "&Janelas", kGrupoOutros);
    Cascata1 = item(Janelas1, "Cascata1", "&Cascata", 0, &F::Cascata1Click);
    Paralelo1 = item(Janelas1, "Paralelo1", "&Lado a Lado", 0, &F::Paralelo1Click);
    Minimizar = item(Janelas1, "Minimizar", "&Minimizar", 0, &F::MinimizarClick);
    Maximizar1 = item(Janelas1, "Maximizar1", "M&aximizar", 0, &F::Maximizar1Click);

    Ajuda1 = top("Ajuda1", "&Ajuda", kGrupoOutros);
    ndice1 = item(Ajuda1, "ndice1", "&Índice", 0, &F::ndice1Click);
    Porondecomear1 = item(Ajuda1, "Porondecomear1", "Descrição dos &Dados", 0, &F::Porondecomear1Click);
    Funci1 = item(Ajuda1, "Funci1", "&Funcionalidades", 0, &F::Funci1Click);
    Oquehdenovo1 = item(Ajuda1, "Oquehdenovo1", "&Novidades", 0, &F::Oquehdenovo1Click);
    line(Ajuda1);
    Informaes2 = item(Ajuda1, "Informaes2", "Infor&mações", 0, nullptr);
    Comerciais1 = item(Informaes2, "Comerciais1", "&Comerciais", 0, &F::Comerciais1Click);
    Tcnicas1 = item(Informaes2, "Tcnicas1", "&Técnicas", 0, &F::Tcnicas1Click);
    line(Ajuda1);
    AcordodeUtilizao1 = item(Ajuda1, "AcordodeUtilizao1", "Acordo de &Utilização", 0, &F::AcordodeUtilizao1Click);
    Autores1 = item(Ajuda1, "Autores1", "&Autores", 0, &F::Autores1Click);

    SetMenu(MainMenu1);
    // The Janelas menu is the one that lists the open child windows.
    SetWindowMenu(Janelas1);
}

// ---------------------------------------------------------------- creation

void TFrmPrincipal::FormCreate(TObject*) {
    // The font object lives from here until FormDestroy resets it.
    FFonte = std::make_unique<TFont>();
    Application->OnHint = [this](TObject* s) { DisplayHint(s); };
    // For display only: dates are still read in the order of day, month and year.
    FormatSettings().ShortDateFormat = QStringLiteral("dddd, dd mmmm, yyyy");
    // The date panel shows today's date in the long display format just set.
    SBMain->Panels()->Items(1)->SetText(FormatDateTime(FormatSettings().ShortDateFormat, Date()));
    CarregaFontes();
    // No document is open yet, so the font controls start blank and disabled.
    DesactivaFormatacao();
}

void TFrmPrincipal::FormDestroy(TObject*) {
    FFonte.reset();
    // The hint handler captures this window, so it is removed before the window goes.
    if (Application->OnHint) Application->OnHint = nullptr;
    HelpQuit();
}

void TFrmPrincipal::DisplayHint(TObject*) { SBMain->Panels()->Items(0)->SetText(Application->Hint()); }

void TFrmPrincipal::CarregaFontes() {
    // Font names longer than 32 characters are cut to their first 32; the list is sorted once,
    // after all are in.
    for (const QString& face : Screen->Fonts()) FontName->Items()->Add(face.left(32));
    FontName->SetSorted(true);
}

// ---------------------------------------------------------------- format controls

void TFrmPrincipal::ActivaFormatacao() {
    FontName->SetEnabled(true);
    FontSize->SetEnabled(true);
    // Only the three style buttons are switched here; the highlight and colour buttons stay
    // enabled throughout.
    for (TSpeedItem* item : {BoldButton, ItalicoButton, SublinhadoButton}) item->SetEnabled(true);
}

void TFrmPrincipal::DesactivaFormatacao() {
    FontName->SetText(QString());
    FontSize->SetText(QString());
    FontName->SetEnabled(false);
    FontSize->SetEnabled(false);
    for (TSpeedItem* item : {BoldButton, ItalicoButton, SublinhadoButton}) {
        item->SetDown(false);
        item->SetEnabled(false);
    }
}

void TFrmPrincipal::VerificaFormatacao() {
    // Counting stops at two because only "fewer than two" matters. For example, children of a
    // table window and one calculation give 1, so the formatting is disabled and cleared.
    int documentos = 0;
    for (int i = 0; i < MDIChildCount() && documentos < 2; ++i)
        if (dynamic_cast<TFrmCalculo*>(MDIChildren(i))) ++documentos;
    if (documentos < 2) DesactivaFormatacao();
}

// Null when no child is active or the active one is another kind of window.
TFrmCalculo* TFrmPrincipal::Documento() const { return dynamic_cast<TFrmCalculo*>(ActiveMDIChild()); }

TQuarzenoDBGrid* TFrmPrincipal::GrelhaActiva() const {
    TFrmCalculo* doc = Documento();
    return doc ? doc->GrelhaVisivel() : nullptr;
}

void TFrmPrincipal::FontNameChange(TObject*) {
    TQuarzenoDBGrid* grid = GrelhaActiva();
    // Blank text is ignored, so clearing the box leaves the grid's font as it is.
    if (!grid || Trim(FontName->Text()).isEmpty()) return;
    grid->Font()->SetName(Trim(FontName->Text()));
}

void TFrmPrincipal::FontSizeChange(TObject*) {
    TQuarzenoDBGrid* grid = GrelhaActiva();
    if (!grid || Trim(FontSize->Text()).isEmpty()) return;
    // The trimmed text is read as a whole number and set as the grid font's point size.
    grid->Font()->SetSize(static_cast<int>(StrToInt(Trim(FontSize->Text()))));
}

void TFrmPrincipal::EstiloDaFonte(TObject* Sender, TFontStyle Estilo) {
    TQuarzenoDBGrid* grid = GrelhaActiva();
    const auto* item = dynamic_cast<const TTbSpeedButton*>(Sender);
    if (!grid || !item) return;
    TFont* fonte = grid->Font();
    // The button's down state decides: down adds the style, up masks it off; the other styles are
    // kept. For example, Bold up on a bold italic font leaves italic only.
    fonte->SetStyle(item->Down() ? fonte->Style() | Estilo : fonte->Style() & ~Estilo);
}

void TFrmPrincipal::BoldButtonOldClick(TObject* Sender) { EstiloDaFonte(Sender, fsBold); }
void TFrmPrincipal::ItalicoButtonOldClick(TObject* Sender) { EstiloDaFonte(Sender, fsItalic); }
void TFrmPrincipal::SublinhadoButtonOldClick(TObject* Sender) { EstiloDaFonte(Sender, fsUnderline); }

void TFrmPrincipal::RealceModeButtonOldClick(TObject*) {
    TQuarzenoDBGrid* grid = GrelhaActiva();
    if (!grid) return;
    // Each click moves the highlight one step: none, vertical, horizontal, then back to none.
    switch (grid->HighlightMode()) {
    case hlNone: grid->SetHighlightMode(hlVertical); break;
    case hlVertical: grid->SetHighlightMode(hlHorizontal); break;
    case hlHorizontal: grid->SetHighlightMode(hlNone); break;
    }
}

void TFrmPrincipal::CorParButtonOldClick(TObject*) {
    TQuarzenoDBGrid* grid = GrelhaActiva();
    if (!grid) return;
    // The dialog opens on the grid's current even-row colour; only a confirmed choice is applied.
    ColorDialog->SetColor(grid->EvenColor());
    if (ColorDialog->Execute()) grid->SetEvenColor(ColorDialog->Color());
}

void TFrmPrincipal::CorImparButtonOldClick(TObject*) {
    TQuarzenoDBGrid* grid = GrelhaActiva();
    if (!grid) return;
    // The same for the odd rows' colour.
    ColorDialog->SetColor(grid->OddColor());
    if (ColorDialog->Execute()) grid->SetOddColor(ColorDialog->Color());
}

// ---------------------------------------------------------------- file commands

void TFrmPrincipal::Novo1Click(TObject*) {
    // The permanent children count too: the first document is number 1.
    const int n = MDIChildCount() - 1;
    auto* doc = new TFrmCalculo(this);
    // The form is finished by AfterConstruction before it is given its number.
    doc->AfterConstruction();
    doc->NovoCalculo(n);
}

// Searches the children from the last down and returns the first calculation document already
// holding FileName, after telling the user; Excepto lets a document check a new name against all
// the others. Null means the file is not open.
TFrmCalculo* TFrmPrincipal::RecusaFicheiroAberto(const QString& FileName, const TFrmCalculo* Excepto) const {
    for (int i = MDIChildCount() - 1; i >= 0; --i) {
        auto* doc = dynamic_cast<TFrmCalculo*>(MDIChildren(i));
        // The file itself, not its name: through a link or another spelling of its folder it
        // is still the file the document writes. An untitled document has no file yet.
        if (!doc || doc == Excepto || doc->SemTitulo() || !SameFile(doc->NomeFicheiro(), FileName)) continue;
        MessageDlg(QStringLiteral("Já está um ficheiro '") + FileName + QStringLiteral("' aberto."), mtError, mbOK, 0);
        return doc;
    }
    return nullptr;
}

void TFrmPrincipal::Abrir1Click(TObject*) {
    if (!ODAbrir->Execute()) return;
    const QString name = ODAbrir->FileName();
    // Instead of a second copy, the document already holding the file is brought forward and
    // restored from minimized.
    if (TFrmCalculo* aberto = RecusaFicheiroAberto(name)) {
        aberto->SetFocus();
        if (aberto->WindowState() == TWindowState::wsMinimized) aberto->SetWindowState(TWindowState::wsNormal);
        return;
    }
    auto* doc = new TFrmCalculo(this);
    doc->AfterConstruction();
    doc->AbrirCalculo(name);
}

void TFrmPrincipal::Gurdar1Click(TObject*) {
    if (TFrmCalculo* doc = Documento()) doc->Gravar();
}

void TFrmPrincipal::GuardarTodos1Click(TObject*) {
    if (TFrmCalculo* doc = Documento()) doc->GravarComo();
}

void TFrmPrincipal::Fechar1Click(TObject*) {
    if (TFrmCalculo* doc = Documento()) doc->Close();
}

void TFrmPrincipal::Sair1Click(TObject*) { Close(); }

void TFrmPrincipal::BtnCalculaOldClick(TObject* Sender) {
    if (TFrmCalculo* doc = Documento()) doc->CalcularLajes(Sender);
}

void TFrmPrincipal::ExcelClick(TObject* Sender) {
    if (!ActiveMDIChild()) {
        MessageDlg("Não está nenhuma janela seleccionada.", mtInformation, mbOK, 0);
        return;
    }
    // Asked again while an export waits for the spreadsheet: that export goes on alone.
    if (FExportando) return;
    FExportando = true;
    // Run on the normal path and, through the catch below, on any exception, so a failed export
    // never leaves the flag set, the hourglass shown or the spreadsheet connected.
    const auto fim = [this] {
        Screen->SetCursor(crDefault);
        Excel->Disconnect();
        FExportando = false;
    };
    try {
        bool ligado = true;
        if (!Excel->Connected()) {
            try {
                // A failed connection is reported here; ligado becomes false, so no export runs,
                // but fim still runs.
                Ligar();
            } catch (const Exception&) {
                MessageDlg("Erro ao abrir o Excel. Verifique que o Excel está instalado.", mtError, mbOK, 0);
                ligado = false;
            }
        }
        // The window asked for may have gone while the link was made.
        if (TCustomForm* janela = ActiveMDIChild(); ligado && janela) {
            // Only calculation documents export; any other window gets a message with its class
            // name.
            if (auto* doc = dynamic_cast<TFrmCalculo*>(janela)) doc->EnviaExcel(Sender);
            else ShowMessage(QStringLiteral("Ainda não preparado para exportar janelas ") + janela->ClassName());
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

// Shows the hourglass while connecting. When the first attempt fails, the user is asked for the
// spreadsheet program's path and one more attempt is made. A cancelled question rethrows the first
// error, and a failed second attempt propagates its own; either way the outer catch restores the
// cursor before rethrowing.
void TFrmPrincipal::Ligar() {
    Screen->SetCursor(crHourGlass);
    try {
        try {
            Excel->Connect();
        } catch (const Exception&) {
            QString caminho;
            // InputQuery returns false when the user cancels; the bare throw then rethrows the
            // exception being handled, the first connection error.
            if (!InputQuery("O Microsoft Excel não foi encontrado", "Especifique o caminho para o Excel", caminho))
                throw;
            Excel->SetExeName(caminho);
            Excel->Connect();
        }
    } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
    }
    Screen->SetCursor(crDefault);
}

void TFrmPrincipal::ImprimirNovo1Click(TObject*) {
    if (!Documento()) {
        MessageDlg("Tem que ter uma janela de cálculo seleccionada.", mtInformation, mbOK, 0);
        return;
    }
    ImprimeDocumento(Documento());
}

// ---------------------------------------------------------------- window commands

void TFrmPrincipal::MostraTabela(TTabSheet* Pagina) {
    // Without the table window nothing happens. Otherwise it is restored if minimized, turned to
    // the page asked for, and shown.
    if (!FrmTabela) return;
    if (FrmTabela->WindowState() == TWindowState::wsMinimized) FrmTabela->SetWindowState(TWindowState::wsNormal);
    FrmTabela->PCTabela->SetActivePage(Pagina);
    FrmTabela->Show();
}

// A null page is passed only when FrmTabela is null, and MostraTabela then returns at once.
void TFrmPrincipal::DocdeHomolgao1Click(TObject*) { MostraTabela(FrmTabela ? FrmTabela->TSDocHomolgacao : nullptr); }
void TFrmPrincipal::Armaduras1Click(TObject*) { MostraTabela(FrmTabela ? FrmTabela->TSArmaduras : nullptr); }
void TFrmPrincipal::ParametrosClick(TObject*) { MostraTabela(FrmTabela ? FrmTabela->TSUser : nullptr); }

void TFrmPrincipal::DesenhosdePormenor1Click(TObject*) {
    if (!FrmDesenhos) return;
    if (FrmDesenhos->WindowState() == TWindowState::wsMinimized) FrmDesenhos->SetWindowState(TWindowState::wsNormal);
    FrmDesenhos->Show();
}

void TFrmPrincipal::Ajudavisvel1Click(TObject*) {
    // The tick says whether the help shows: one closed by its own frame or hidden as a result
    // page was chosen shows again at once.
    if (!FrmHelpOnTop) {
        // With no help window, the tick alone toggles.
        Ajudavisvel1->SetChecked(!Ajudavisvel1->Checked());
        return;
    }
    if (FrmHelpOnTop->Visible()) {
        FrmHelpOnTop->Hide();
        return;
    }
    // The help stands beside the work, next to the cell the user is in (placed once shown, when
    // the desktop's frame round it is known); the keyboard stays in the document's grid.
    FrmHelpOnTop->ShowNoActivate();
    // Only when the document shows its data page is the help moved to the current field.
    if (TFrmCalculo* doc = Documento(); doc && doc->ts->ActivePage() == doc->Dados) doc->GridDadosEnter(this);
}

void TFrmPrincipal::Cascata1Click(TObject*) { Cascade(); }
void TFrmPrincipal::Paralelo1Click(TObject*) { Tile(); }

void TFrmPrincipal::MinimizarClick(TObject*) {
    // Every MDI child is minimized, not only calculation documents.
    for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->SetWindowState(TWindowState::wsMinimized);
}

void TFrmPrincipal::Maximizar1Click(TObject*) {
    for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->SetWindowState(TWindowState::wsMaximized);
}

// ---------------------------------------------------------------- help

void TFrmPrincipal::MostraAjuda(const QString& Topico) { AbreAjuda(Topico); }

// With no topic, the help opens on its index.
void TFrmPrincipal::ndice1Click(TObject*) { AbreAjuda(); }
// Each of these menu items opens the help at a fixed topic through MostraAjuda.
void TFrmPrincipal::Porondecomear1Click(TObject*) { MostraAjuda("Introducao_de_Dados"); }
void TFrmPrincipal::Funci1Click(TObject*) { MostraAjuda("Funcionalidade"); }
void TFrmPrincipal::Oquehdenovo1Click(TObject*) { MostraAjuda("Novidades"); }
void TFrmPrincipal::Comerciais1Click(TObject*) { MostraAjuda("Informacoes_Comerciais"); }
void TFrmPrincipal::Tcnicas1Click(TObject*) { MostraAjuda("Informacoes_Tecnicas"); }
void TFrmPrincipal::AcordodeUtilizao1Click(TObject*) { MostraAjuda("Acordo"); }

void TFrmPrincipal::Autores1Click(TObject*) {
    // Made for this request and freed after it, so that each click does not leave one behind.
    auto about = std::make_unique<TAboutBox>(this);
    // Finished by AfterConstruction before it is shown.
    about->AfterConstruction();
    // ShowModal returns once the box is closed; the box is then freed as the pointer leaves scope.
    about->ShowModal();
}
