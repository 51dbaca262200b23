/*
 * Drives the main window as start-up leaves it, over fake message, file, colour and help services,
 * and checks its commands: new and opened documents, saving, closing and exiting, help, window,
 * font and format commands, and keyboard shortcuts. SetUp installs the fakes before the windows
 * open so the frame finds them from its first moment, and TearDown undoes them in the reverse
 * order. Each test acts through the click handlers or by typing keys, then reads back the MDI
 * children, the texts the fake dialogs recorded and the requests the help viewer got. Answers a
 * dialog must give are queued on the fakes before the command that asks for them.
 */
#include "apptestutil.h"
#include "tests/platform/ui/uitestutil.h"
#include "tests/platform/rtl/folderrefusingnewfiles.h"
#include "app/desenhosunit.h"
#include "app/helpontop.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/db/packet.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/formatsettings.h"
#include "platform/sys/helpviewer.h"
#include "platform/ui/window/appcore.h"
#include "toolbar/tbctrls.h"
#include "platform/ui/menus/menubar.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The main window with its two permanent children, as start-up leaves it, over fakes.
struct MainWindowFixture : ::testing::Test {
    // The program's surroundings for one test, built from the program's build folder; its message
    // boxes are recorded in Box.Shown and its dialogs in Dialogs.
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    // A reference into env, not a copy, so clearing dialogs.Calls also resets what Messages()
    // returns.
    TFakeDialogs& dialogs = env.Dialogs;
    // Scratch folder for saved documents; QTemporaryDir removes it with the fixture, so no file a
    // test writes here outlives the test.
    QTemporaryDir files;
    // Stands in for the file and colour dialogs: ChooseFile sets the path the next file dialog
    // returns, and ChooseColor or CancelColor sets the next colour answer, while ColorsOffered
    // records the colour each dialog started from.
    TFakeCommonDialogs common;
    // Records every help request in Requests; its Opens flag decides whether a program took the
    // help page.
    TFakeHelpViewer help;

    void SetUp() override {
        // The services go in before AbreJanelaPrincipal, as the windows may reach them while
        // opening; the help file points into the program's help folder, which the help tests
        // compare their requests and messages against.
        SetCommonDialogService(&common);
        SetHelpViewer(&help);
        Application->SetHelpFile(QDir(ProgramDir()).filePath("help/Quarzeno.hlp"));
        AbreJanelaPrincipal();
        AbreJanelasPermanentes();
    }
    void TearDown() override {
        // Windows close first, while the fakes are still installed; the terminated flag an exit
        // test leaves is cleared, and the format settings start-up changed are reset, so the next
        // test starts as this one did.
        FechaJanelasDoArranque();
        Application->ResetTerminated();
        SetHelpViewer(nullptr);
        SetCommonDialogService(nullptr);
        ResetFormatSettings();
    }

    // Documento() gives the calculation window with the focus; the parameters and drawings windows
    // are not calculation windows.
    static TFrmCalculo* Active() { return FrmPrincipal->Documento(); }
    static QStringList Documents() {
        // File names of the calculation windows in MDI child order, which puts the newest first;
        // the dynamic_cast skips the two permanent windows.
        QStringList names;
        for (int i = 0; i < FrmPrincipal->MDIChildCount(); ++i)
            if (auto* d = dynamic_cast<TFrmCalculo*>(FrmPrincipal->MDIChildren(i))) names << d->NomeFicheiro();
        return names;
    }
    // A saved document at a path of the temporary folder.
    QString SavedDocument(const QString& name) {
        const QString path = QDir(files.path()).filePath(name);
        // Makes a new document, saves it under the chosen path through GravarComo, and closes it;
        // ProcessMessages lets the close finish, so the returned file exists on disk and is open
        // in no window.
        FrmPrincipal->Novo1Click(nullptr);
        common.ChooseFile(path);
        EXPECT_TRUE(Active()->GravarComo());
        Active()->Close();
        Application->ProcessMessages();
        return path;
    }
    // The texts of every dialog shown since Calls was last cleared, in the order shown.
    QStringList Messages() const { return dialogs.Texts(); }
};

}  // namespace

TEST_F(MainWindowFixture, NewDocumentsAreNumberedFromOneAndFollowTheChildren) {
    ASSERT_EQ(FrmPrincipal->MDIChildCount(), 2);  // the parameters and drawings windows
    // The first new document is named Calculo1.qzl and opens maximized; the second takes the next
    // number, comes first in the child list, and its name is what the frame's caption shows in
    // brackets.
    FrmPrincipal->Novo1Click(nullptr);
    EXPECT_EQ(Active()->NomeFicheiro(), "Calculo1.qzl");
    EXPECT_EQ(Active()->WindowState(), TWindowState::wsMaximized);
    FrmPrincipal->Novo1Click(nullptr);
    EXPECT_EQ(Documents(), QStringList({"Calculo2.qzl", "Calculo1.qzl"}));
    EXPECT_EQ(FrmPrincipal->WindowCaption(), "Cálculo de Lages Aligeiradas - [Calculo2.qzl]");
}

TEST_F(MainWindowFixture, AFileOpensOnceAndALetterCaseVariantIsAnotherFile) {
    const QString path = SavedDocument("Obra.qzl");
    common.ChooseFile(path);
    FrmPrincipal->Abrir1Click(nullptr);
    ASSERT_EQ(Documents(), QStringList({path}));
    TFrmCalculo* opened = Active();
    opened->SetWindowState(TWindowState::wsMinimized);
    FrmPrincipal->Novo1Click(nullptr);  // another document takes the focus
    // Clearing here leaves only the messages of the second open to be checked.
    dialogs.Calls.clear();

    // Opening the same path again shows one error, adds no window, and brings the minimized
    // document back as the active one.
    common.ChooseFile(path);
    FrmPrincipal->Abrir1Click(nullptr);
    EXPECT_EQ(Messages(), QStringList({"Já está um ficheiro '" + path + "' aberto."}));
    EXPECT_EQ(dialogs.Calls[0].Type, mtError);
    EXPECT_EQ(Active(), opened);
    // Restored in the place of the maximized document that had the focus, as the frame keeps
    // its documents in full size.
    EXPECT_EQ(opened->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(Documents().count(path), 1);

    // The comparison is exact: the same file by another spelling is opened again.
    const QString other = QDir(files.path()).filePath("OBRA.qzl");
    // QFile::copy makes a second file under the upper-case name; the comparison of paths is by
    // exact string, so it opens as a third document beside the first file and the new Calculo
    // document.
    QFile::copy(path, other);
    common.ChooseFile(other);
    FrmPrincipal->Abrir1Click(nullptr);
    EXPECT_EQ(Active()->NomeFicheiro(), other);
    EXPECT_EQ(Documents().size(), 3);
}

TEST_F(MainWindowFixture, AFileOpensOnceWhateverItsPath) {
    const QString path = SavedDocument("Obra.qzl");
    const QDir dir(files.path());
    // Four other ways to name one file: a symbolic link to it, a hard link made with link(2), a
    // path through a symbolic link to its folder, and the folder spelled with a doubled separator
    // and a dot; no name is the saved path as a string.
    ASSERT_TRUE(QFile::link(path, dir.filePath("atalho.qzl")));
    // link(2) returns 0 when the hard link was made.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("outro nome.qzl")).constData()), 0);
    ASSERT_TRUE(QFile::link(files.path(), dir.filePath("pasta")));
    // Ctrl+O, as the user opens a file.
    auto open = [&](const QString& file) {
        common.ChooseFile(file);
        TypeKeyWith('O', ssCtrl);
    };
    // The file is first opened by its own path, so every later name must be recognised as the open
    // document.
    open(path);
    ASSERT_EQ(Documents(), QStringList({path}));
    TFrmCalculo* opened = Active();
    struct Case {
        const char* name;
        QString file;
    } cases[] = {
        {"a symbolic link", dir.filePath("atalho.qzl")},
        {"a hard link", dir.filePath("outro nome.qzl")},
        {"through a linked folder", dir.filePath("pasta/Obra.qzl")},
        {"another spelling of the folder", files.path() + "//./Obra.qzl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmPrincipal->Novo1Click(nullptr);  // another document takes the focus
        dialogs.Calls.clear();
        open(c.file);
        // The message quotes the name the user chose, not the open document's path, and the open
        // document takes the focus back from the new one.
        EXPECT_EQ(Messages(), QStringList({"Já está um ficheiro '" + c.file + "' aberto."}));
        EXPECT_EQ(Active(), opened);
        EXPECT_EQ(Documents().count(path), 1);
        EXPECT_FALSE(Documents().contains(c.file));
    }
    // A save writes the file every name leads to: each is still the open document's file.
    ASSERT_EQ(Active(), opened);
    opened->CDSDados->AppendRecord({"P1", "L9", 4.0, 2.0});
    TypeKeyWith('S', ssCtrl);
    // Modificado false confirms the Ctrl+S save went through before the names are tried again.
    ASSERT_FALSE(opened->Modificado());
    dialogs.Calls.clear();
    for (const Case& c : cases) open(c.file);
    // One message per name, four in all, and still a single window on the file: no name opened it
    // a second time after the save.
    EXPECT_EQ(Messages().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(Documents().count(path), 1);
}

// A document whose rows break the input rules opens with one message for them all, not two
// dialogs a row: each rule with how many rows broke it and the first of them by floor and slab.
// A row added afterwards is warned of at once, as ever.
TEST_F(MainWindowFixture, ADocumentWhoseRowsBreakTheRulesOpensWithOneMessage) {
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* novo = Active();
    // Three hundred rows on floor 1 with a length of 0, each breaking the length rule; names
    // padded to three digits with zeros (L001, L002, ...) so their order by name matches the order
    // by number.
    for (int i = 1; i <= 300; ++i) novo->CDSDados->AppendRecord({"1", QStringLiteral("L%1").arg(i, 3, 10, QChar(u'0')), 0.0});
    const QVariant nada;
    // Two rows on floors 2 and 0 with a point load but no distance to the left support; they are
    // appended 2 before 0, yet the message lists floor 0 first.
    for (const char* piso : {"2", "0"})
        novo->CDSDados->AppendRecord({piso, "P", 4.0, 2.0, nada, nada, nada, nada, nada, 10.0});  // a load without its place
    novo->CDSDados->AppendRecord({"3", nada, 4.0, 2.0});  // a slab without its name
    // One row that keeps every rule, so a valid row is loaded and named in no message.
    novo->CDSDados->AppendRecord({"2", "Boa", 4.0, 2.0});
    const QString path = QDir(files.path()).filePath("avisos.qzl");
    common.ChooseFile(path);
    ASSERT_TRUE(novo->GravarComo());
    novo->Close();
    Application->ProcessMessages();
    // The rows as another program may have left them: in no order.
    TPacket packet = ReadPacketFile(path);
    // The rows are written back in reverse, so the order the message lists them in cannot come
    // from the file.
    std::reverse(packet.Rows.begin(), packet.Rows.end());
    WritePacketFile(path, packet);

    dialogs.Calls.clear();
    common.ChooseFile(path);
    TypeKeyWith('O', ssCtrl);
    // A single warning for every broken row; on failure the first four texts shown help tell which
    // rows raised their own dialogs.
    ASSERT_EQ(dialogs.Calls.size(), 1u) << Messages().mid(0, 4).join('|').toStdString();
    EXPECT_EQ(dialogs.Calls[0].Type, mtWarning);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbOK);
    // Each rule lists its count and at most five rows by floor and slab, then "e mais" with the
    // rest: 300 rows show L001 to L005 and "mais 295" because 300 minus 5 is 295.
    EXPECT_EQ(dialogs.Calls[0].Text,
              "O ficheiro " + path + " tem linhas que não cumprem as regras de entrada; foram carregadas tal como estão.\n\n"
              "Cada laje tem que ser obrigatoriamente identificada preenchendo das duas primeiras colunas.\n"
              "1 linha: Piso 3 Laje (em branco).\n\n"
              "Se indicou uma carga pontual, indique também uma distância ao apoio esquerdo maior que zero.\n"
              "2 linhas: Piso 0 Laje P; Piso 2 Laje P.\n\n"
              "É obrigatório o preenchimento do comprimento da Laje.\n"
              "300 linhas: Piso 1 Laje L001; Piso 1 Laje L002; Piso 1 Laje L003; Piso 1 Laje L004; Piso 1 Laje L005 e "
              "mais 295.");
    TFrmCalculo* doc = Active();
    ASSERT_EQ(doc->NomeFicheiro(), path);
    // Every row is loaded as it stands, valid or not: 300 + 2 + 1 + 1 = 304, and loading leaves
    // the document unmodified.
    EXPECT_EQ(doc->CDSDados->RecordCount(), 304);
    EXPECT_FALSE(doc->Modificado());
    dialogs.Calls.clear();
    // After the open the per-row check is live again: a zero length is refused at once with its
    // own message and the append is aborted.
    doc->CDSDados->AppendRecord({"4", "L1", 0.0});
    EXPECT_EQ(Messages(), QStringList({"É obrigatório o preenchimento do comprimento da Laje.", "Erro: Operation aborted"}));
}

TEST_F(MainWindowFixture, ASaveWhereTheFolderRefusesNewFilesSaysSoAndWritesNothing) {
    const QDir dir(files.path());
    ASSERT_TRUE(dir.mkdir("obra"));
    const QString folder = dir.filePath("obra"), path = dir.filePath("obra/mine.qzl");
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* doc = Active();
    doc->CDSDados->AppendRecord({"P1", "L1", 4.0, 2.0});
    common.ChooseFile(path);
    ASSERT_TRUE(doc->GravarComo());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray old = saved.readAll();
    saved.close();
    doc->CDSDados->AppendRecord({"P1", "L2", 5.0, 2.0});
    ASSERT_TRUE(doc->Modificado());
    {
        // The refusal holds while this object lives, up to the closing brace; where the system
        // offers no way to make a folder refuse new files, the test is skipped.
        TFolderRefusingNewFiles refusing(folder);
        if (!refusing.Ready()) GTEST_SKIP() << "no way here to make a folder refuse new files";
        SCOPED_TRACE(TFolderRefusingNewFiles::How());
        // The saved file itself stays writable; only new files in the folder are refused.
        ASSERT_TRUE(QFileInfo(path).isWritable());
        TypeKeyWith('S', ssCtrl);  // "Guardar"
        // One message box that names the file and the folder in double quotes, the system's text
        // for the error and the way out through Guardar Como.
        ASSERT_EQ(env.Box.Shown.size(), 1);
        const QString message = env.Box.Shown[0];
        EXPECT_TRUE(message.contains('"' + path + '"')) << message.toStdString();
        EXPECT_TRUE(message.contains('"' + folder + '"')) << message.toStdString();
        // The error expected depends on whether the test runs as root: EPERM for root, EACCES for
        // any other user.
        const int error = ::geteuid() != 0 ? EACCES : EPERM;
        EXPECT_TRUE(message.contains(SystemErrorText(error))) << message.toStdString();
        EXPECT_TRUE(message.contains("Pode gravar o documento noutra pasta com \"Guardar Como\"")) << message.toStdString();
        // Nothing written, not even half: the old file as it was, and no scratch file beside it.
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), old);
        saved.close();
        // Hidden entries are listed too, so a leftover file whose name starts with a dot would
        // also fail this check.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"mine.qzl"});
        EXPECT_TRUE(doc->Modificado());
    }
    // Elsewhere, as the message says, the document is saved.
    common.ChooseFile(dir.filePath("mine.qzl"));
    EXPECT_TRUE(doc->GravarComo());
    EXPECT_FALSE(doc->Modificado());
}

TEST_F(MainWindowFixture, FormatControlsFollowTheDocuments) {
    EXPECT_FALSE(FrmPrincipal->FontName->Enabled());
    EXPECT_FALSE(FrmPrincipal->FontSize->Enabled());
    // The font boxes show the font of the active document's input grid: its name, and its size as
    // text.
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* first = Active();
    FrmPrincipal->Novo1Click(nullptr);
    EXPECT_TRUE(FrmPrincipal->FontName->Enabled());
    EXPECT_EQ(FrmPrincipal->FontName->Text(), Active()->GridDados->Font()->Name());
    EXPECT_EQ(FrmPrincipal->FontSize->Text(), QString::number(Active()->GridDados->Font()->Size()));

    // Closing the active document hands the focus to the other one and the boxes stay enabled;
    // closing the last one empties and disables both.
    Active()->Close();
    Application->ProcessMessages();
    EXPECT_EQ(Active(), first);
    EXPECT_TRUE(FrmPrincipal->FontName->Enabled());
    first->Close();
    Application->ProcessMessages();
    EXPECT_EQ(Documents(), QStringList());
    EXPECT_FALSE(FrmPrincipal->FontName->Enabled());
    EXPECT_FALSE(FrmPrincipal->FontSize->Enabled());
    EXPECT_EQ(FrmPrincipal->FontName->Text(), "");
    EXPECT_EQ(FrmPrincipal->FontSize->Text(), "");
}

TEST_F(MainWindowFixture, ExitAsksForEachModifiedDocumentAndCancelKeepsTheProgram) {
    for (int i = 0; i < 2; ++i) {
        FrmPrincipal->Novo1Click(nullptr);
        Active()->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0});
        ASSERT_TRUE(Active()->Modificado());
    }
    dialogs.Calls.clear();
    // Answers go in the order the questions come: No for Calculo2, the newest, then Cancel for
    // Calculo1, which stops the exit with both documents still open.
    dialogs.Answer(mrNo);
    dialogs.Answer(mrCancel);
    FrmPrincipal->Sair1Click(nullptr);
    EXPECT_EQ(Messages(), QStringList({"Quer gravar Calculo2.qzl?", "Quer gravar Calculo1.qzl?"}));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(Documents().size(), 2);

    // Two No answers let both documents close unsaved, and this time the exit goes through.
    dialogs.Answer(mrNo);
    dialogs.Answer(mrNo);
    FrmPrincipal->Sair1Click(nullptr);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindowFixture, HelpCommandsSendTheirTopics) {
    const QString file = Application->HelpFile();
    // Each of these items asks the help viewer for one topic of the application's help file, by
    // the topic name given beside it.
    const std::pair<TMenuItem*, QString> jumps[] = {
        {FrmPrincipal->Porondecomear1, "Introducao_de_Dados"}, {FrmPrincipal->Funci1, "Funcionalidade"},
        {FrmPrincipal->Oquehdenovo1, "Novidades"},           {FrmPrincipal->Comerciais1, "Informacoes_Comerciais"},
        {FrmPrincipal->Tcnicas1, "Informacoes_Tecnicas"},     {FrmPrincipal->AcordodeUtilizao1, "Acordo"},
    };
    for (const auto& [item, topic] : jumps) {
        help.Requests.clear();
        item->Click();
        EXPECT_EQ(help.Requests, std::vector<THelpRequest>({{THelpCommand::Topic, file, topic}})) << topic.toStdString();
    }
    // The contents item asks for the finder of the same file, with no topic.
    help.Requests.clear();
    FrmPrincipal->ndice1->Click();
    EXPECT_EQ(help.Requests, std::vector<THelpRequest>({{THelpCommand::Finder, file, {}}}));
    help.Requests.clear();
    // Destroying the main window sends one Quit request, with neither file nor topic; the global
    // is cleared so nothing later uses the freed window.
    delete FrmPrincipal;
    FrmPrincipal = nullptr;
    EXPECT_EQ(help.Requests, std::vector<THelpRequest>({{THelpCommand::Quit, {}, {}}}));
}

// With no program to open the help, the user is told which file to open; with no help
// installed, which file is missing. Nothing is said when a program took the page.
TEST_F(MainWindowFixture, HelpThatNoProgramOpensNamesTheFileToOpen) {
    // Two cases point at the installed help folder; the third points into the empty scratch
    // folder, and its message names index.html as missing even though the command asked for a
    // topic.
    const QString folder = QDir(ProgramDir()).filePath("help");
    const struct {
        const char* name;
        std::function<void()> command;
        QString helpFile;
        TMsgDlgType type;
        QString text;
    } cases[] = {
        {"a topic", [] { FrmPrincipal->Funci1->Click(); }, QDir(folder).filePath("Quarzeno.hlp"), mtInformation,
         "Nenhum programa abriu a ajuda. Abra num navegador o ficheiro\n" +
             QDir::toNativeSeparators(QDir(folder).filePath("Funcionalidade.html"))},
        {"the contents", [] { FrmPrincipal->ndice1->Click(); }, QDir(folder).filePath("Quarzeno.hlp"), mtInformation,
         "Nenhum programa abriu a ajuda. Abra num navegador o ficheiro\n" +
             QDir::toNativeSeparators(QDir(folder).filePath("index.html"))},
        {"no help installed", [] { FrmPrincipal->Funci1->Click(); }, QDir(files.path()).filePath("Quarzeno.hlp"),
         mtError,
         "A ajuda não está instalada: falta o ficheiro\n" +
             QDir::toNativeSeparators(QDir(files.path()).filePath("index.html"))},
    };
    // With Opens false the viewer reports that no program took the page, so each command must tell
    // the user which file to open.
    help.Opens = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The help file is changed per case, so the page file named in the message follows it;
        // paths in messages use the platform's separators.
        Application->SetHelpFile(c.helpFile);
        dialogs.Calls.clear();
        c.command();
        ASSERT_EQ(dialogs.Calls.size(), 1u);
        EXPECT_EQ(dialogs.Calls[0].Text, c.text);
        EXPECT_EQ(dialogs.Calls[0].Type, c.type);
    }
    // With a program taking the page, the same command shows nothing.
    help.Opens = true;
    dialogs.Calls.clear();
    FrmPrincipal->Funci1->Click();
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MainWindowFixture, CommandsWithoutADocumentSayWhatIsMissing) {
    // With only the permanent windows open there is no calculation window, so each of these
    // commands has nothing to act on.
    FrmPrincipal->ImprimirNovo1Click(nullptr);  // the parameters window is no document
    FrmPrincipal->Gurdar1Click(nullptr);
    FrmPrincipal->BtnCalculaOldClick(nullptr);
    // The three commands together leave a single message, of the information type with only an OK
    // button.
    EXPECT_EQ(Messages(), QStringList({"Tem que ter uma janela de cálculo seleccionada."}));
    EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbOK);
}

TEST_F(MainWindowFixture, WindowCommandsBringThePermanentWindowsForward) {
    // Start-up leaves the parameters window minimized.
    ASSERT_EQ(FrmTabela->WindowState(), TWindowState::wsMinimized);
    const std::pair<TMenuItem*, TTabSheet*> pages[] = {{FrmPrincipal->DocdeHomolgao1, FrmTabela->TSDocHomolgacao},
                                                        {FrmPrincipal->Armaduras1, FrmTabela->TSArmaduras},
                                                        {FrmPrincipal->Parametros, FrmTabela->TSUser}};
    // Each item restores the parameters window from minimized, shows its own tab page and makes
    // the window the active child.
    for (const auto& [item, page] : pages) {
        FrmTabela->SetWindowState(TWindowState::wsMinimized);
        item->Click();
        EXPECT_EQ(FrmTabela->WindowState(), TWindowState::wsNormal);
        EXPECT_EQ(FrmTabela->PCTabela->ActivePage(), page);
        EXPECT_EQ(FrmPrincipal->ActiveMDIChild(), FrmTabela);
    }
    FrmPrincipal->DesenhosdePormenor1->Click();
    EXPECT_EQ(FrmPrincipal->ActiveMDIChild(), FrmDesenhos);
    EXPECT_EQ(FrmDesenhos->WindowState(), TWindowState::wsNormal);

    // Minimizar minimizes every MDI child, the two permanent windows included.
    FrmPrincipal->MinimizarClick(nullptr);
    for (int i = 0; i < FrmPrincipal->MDIChildCount(); ++i)
        EXPECT_EQ(FrmPrincipal->MDIChildren(i)->WindowState(), TWindowState::wsMinimized);

    // The field help shows beside the work and leaves the keyboard where it was.
    TCustomForm* active = Application->ActiveWindow();
    FrmPrincipal->Ajudavisvel1->Click();
    EXPECT_TRUE(FrmPrincipal->Ajudavisvel1->Checked());
    EXPECT_TRUE(FrmHelpOnTop->Visible());
    // ActivateOnShow false is how the field help window shows without taking the focus.
    EXPECT_FALSE(FrmHelpOnTop->ActivateOnShow());
    EXPECT_EQ(Application->ActiveWindow(), active);
    FrmPrincipal->Ajudavisvel1->Click();
    EXPECT_FALSE(FrmHelpOnTop->Visible());
}

TEST_F(MainWindowFixture, FontCommandsActOnTheGridOfTheShownPage) {
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* doc = Active();
    // With the Calculo3 page shown, GrelhaActiva and the font commands act on GridCalculo3.
    doc->ts->SetActivePage(doc->Calculo3);
    EXPECT_EQ(FrmPrincipal->GrelhaActiva(), doc->GridCalculo3);
    FrmPrincipal->FontName->SetText("DejaVu Serif");
    // The name change applies through its change handler, called here by hand; the size applies on
    // SetText alone.
    FrmPrincipal->FontNameChange(FrmPrincipal->FontName);
    EXPECT_EQ(doc->GridCalculo3->Font()->Name(), "DejaVu Serif");
    FrmPrincipal->FontSize->SetText("11");
    EXPECT_EQ(doc->GridCalculo3->Font()->Size(), 11);
    // Not a whole number: the standard exception box, and the grid keeps its size.
    try {
        // SetText raises EConvertError for a text that is no whole number; the exception is caught
        // here so the test can check the size is unchanged.
        FrmPrincipal->FontSize->SetText("1,5");
    } catch (const EConvertError&) {
    }
    EXPECT_EQ(doc->GridCalculo3->Font()->Size(), 11);
    // The input grid was never shown, so it keeps the frame's font size.
    EXPECT_EQ(doc->GridDados->Font()->Size(), FrmPrincipal->Font()->Size());
}

TEST_F(MainWindowFixture, FormatCommandsStripeAndStyleTheGridOfTheShownPage) {
    // Without a document nothing happens.
    TTbSpeedButton item;
    // A button of group 5 that may be all up, pressed, as a style button is; without a document
    // the style, highlight and colour commands do nothing, and no colour dialog opens.
    item.SetGroupIndex(5);
    item.SetAllowAllUp(true);
    item.SetDown(true);
    FrmPrincipal->BoldButtonOldClick(&item);
    FrmPrincipal->RealceModeButtonOldClick(nullptr);
    FrmPrincipal->CorParButtonOldClick(nullptr);
    EXPECT_TRUE(common.ColorsOffered.empty());

    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* doc = Active();
    doc->ts->SetActivePage(doc->Calculo1);
    TQuarzenoDBGrid* grid = doc->GridCalculo1;
    ASSERT_EQ(FrmPrincipal->GrelhaActiva(), grid);

    // The highlight mode goes round: none, by column, by record.
    const ThlMode cycle[] = {hlNone, hlVertical, hlHorizontal, hlNone};
    // Four clicks give none, by column, by record and none again, so the cycle has three modes and
    // returns after three clicks.
    for (ThlMode mode : cycle) {
        FrmPrincipal->RealceModeButtonOldClick(nullptr);
        EXPECT_EQ(grid->HighlightMode(), mode);
    }

    // Both colours through the colour dialog, which starts from the grid's own; Cancel keeps it.
    struct ColourCase {
        const char* name;
        std::function<void()> command;
        std::function<TColor()> colour;
        TColor before;
    };
    // Even rows start at clWindow and odd rows at 0xFFFF00; the lambdas read the grid's colour
    // after each command.
    const ColourCase colours[] = {
        {"even", [] { FrmPrincipal->CorParButtonOldClick(nullptr); }, [grid] { return grid->EvenColor(); }, clWindow},
        {"odd", [] { FrmPrincipal->CorImparButtonOldClick(nullptr); }, [grid] { return grid->OddColor(); }, 0xFFFF00},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.name);
        common.ColorsOffered.clear();
        // Cancel first, then a choice: the dialog opens twice, each time offered the colour the
        // grid had, which Cancel left as it was.
        common.CancelColor();
        c.command();
        EXPECT_EQ(c.colour(), c.before);
        common.ChooseColor(clLime);
        c.command();
        EXPECT_EQ(c.colour(), clLime);
        EXPECT_EQ(common.ColorsOffered, (std::vector<TColor>{c.before, c.before}));
    }
    EXPECT_EQ(doc->GridDados->EvenColor(), clWindow);  // only the shown page's grid

    // Each style item adds its style when down and takes it off when up; the others stay.
    struct StyleCase {
        const char* name;
        void (TFrmPrincipal::*command)(TObject*);
        TFontStyle style;
    };
    const StyleCase styles[] = {
        {"bold", &TFrmPrincipal::BoldButtonOldClick, fsBold},
        {"italic", &TFrmPrincipal::ItalicoButtonOldClick, fsItalic},
        {"underline", &TFrmPrincipal::SublinhadoButtonOldClick, fsUnderline},
    };
    // Strike-out is set first so each check proves a style item adds or removes only its own
    // style: bold down gives fsStrikeOut | fsBold, and up gives fsStrikeOut again.
    grid->Font()->SetStyle(fsStrikeOut);
    for (const StyleCase& c : styles) {
        SCOPED_TRACE(c.name);
        item.SetDown(true);
        (FrmPrincipal->*c.command)(&item);
        EXPECT_EQ(grid->Font()->Style(), fsStrikeOut | c.style);
        item.SetDown(false);
        (FrmPrincipal->*c.command)(&item);
        EXPECT_EQ(grid->Font()->Style(), fsStrikeOut);
    }
}

TEST_F(MainWindowFixture, ANewOrOpenedDocumentTakesTheKeysInItsInputGrid) {
    const QString saved = SavedDocument("teclado.qzl");
    // The same checks run for a new document and for the saved one opened again.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "opened" : "new");
        if (open) {
            common.ChooseFile(saved);
            FrmPrincipal->Abrir1Click(nullptr);
        } else {
            FrmPrincipal->Novo1Click(nullptr);
        }
        // ProcessMessages lets the focus settle before the active control is read.
        Application->ProcessMessages();
        TFrmCalculo* doc = Active();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->ActiveControl(), doc->GridDados);
        TypeKey(VK_DOWN);  // an empty document appends; an opened one moves on
        TypeText("7");
        // The typed 7 opens the grid's in-place editor holding it; Cancel drops the edit so the
        // next case starts from a document as it was.
        ASSERT_TRUE(doc->GridDados->InplaceEditor());
        EXPECT_EQ(doc->GridDados->InplaceEditor()->Text(), "7");
        doc->CDSDados->Cancel();
    }
}

TEST_F(MainWindowFixture, MenuShortcutsReachTheFrameAndTheDocument) {
    // Ctrl+N posted as raw key messages with the control key held, so the shortcut goes through
    // the message loop rather than a direct call.
    SetKeyPressed(VK_CONTROL, true);
    Application->PostKey(WM_KEYDOWN, 'N', 0);
    Application->PostKey(WM_KEYUP, 'N', 0);
    Application->ProcessMessages();
    SetKeyPressed(VK_CONTROL, false);
    ASSERT_EQ(Documents(), QStringList({"Calculo1.qzl"}));
    // The document's own menu stands merged in the frame's bar.
    QStringList bar;
    // Six top items: the frame's menus with the document's own merged among them.
    for (TMenuItem* i : FrmPrincipal->MainMenu1->TopItems()) bar << i->Caption();
    EXPECT_EQ(bar, QStringList({"&Ficheiros", "&Cálculos", "&Informações", "&Preferências", "&Janelas", "&Ajuda"}));

    // Alt+F opens "Ficheiros" from inside the document; its accelerator N runs "Novo".
    SetKeyPressed(VK_MENU, true);
    // Alt+F posted as system key messages opens one drop-down; the next key, carrying the
    // character n, is taken by the menu as its accelerator.
    Application->PostKey(WM_SYSKEYDOWN, 'F', KF_ALTDOWN);
    Application->PostKey(WM_SYSKEYUP, 'F', KF_ALTDOWN);
    Application->ProcessMessages();
    SetKeyPressed(VK_MENU, false);
    ASSERT_EQ(OpenDropDowns().size(), 1u);
    Application->PostKey(WM_KEYDOWN, 'N', 0, u'n');
    Application->PostKey(WM_KEYUP, 'N', 0);
    Application->ProcessMessages();
    EXPECT_TRUE(OpenDropDowns().empty());
    EXPECT_EQ(Documents(), QStringList({"Calculo2.qzl", "Calculo1.qzl"}));
    EXPECT_TRUE(Active()->CDSDados->IsEmpty());  // the letter went to the menu, not the grid
}

// The keys the desktop gives every MDI child, typed in a document's input grid: Ctrl+F6 and
// Ctrl+Tab bring the next window forward, with Shift the one before; Ctrl+F4 closes the active
// window through its close query.
TEST_F(MainWindowFixture, CtrlF6AndCtrlTabGoRoundTheWindowsAndCtrlF4ClosesTheActiveOne) {
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* first = Active();
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* second = Active();
    Application->ProcessMessages();
    // The caption of the window list entry marked active, or an empty string when no entry is.
    const auto listed = [] {
        for (const TWindowListEntry& e : FrmPrincipal->MainMenu1->WindowListProvider())
            if (e.Active) return e.Caption;
        return QString();
    };
    // With two documents the next and the previous window alternate between them; Tab carries the
    // character it types, so a Tab that reached the grid would show as a moved column.
    const struct {
        const char* name;
        unsigned short key;
        TShiftState shift;
        QChar typed;
        TFrmCalculo* comes;
    } moves[] = {
        {"Ctrl+F6", VK_F6, ssCtrl, QChar(), first},
        {"Ctrl+Shift+F6", VK_F6, ssCtrl | ssShift, QChar(), second},
        {"Ctrl+Tab", VK_TAB, ssCtrl, u'\t', first},
        {"Ctrl+Shift+Tab", VK_TAB, ssCtrl | ssShift, u'\t', second},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        // The column before the key; the same column afterwards in the document that came forward
        // shows the grid took no Tab.
        const int column = Active()->GridDados->Col();
        TypeKeyWith(m.key, m.shift, m.typed);
        EXPECT_EQ(Active(), m.comes);
        EXPECT_EQ(Active()->WindowState(), TWindowState::wsMaximized);
        EXPECT_EQ(listed(), m.comes->Caption());
        // The keys go on to the document that came forward; the grid heard nothing of this one.
        EXPECT_TRUE(m.comes->GridDados->ContainsControl(GetFocus()));
        EXPECT_EQ(m.comes->GridDados->Col(), column);
    }

    // A changed document asks first; Cancel keeps it open.
    second->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0});
    dialogs.Calls.clear();
    // Cancel, queued before Ctrl+F4, keeps the changed document open; then No lets it close
    // unsaved, and the first document takes the focus and the window list.
    dialogs.Answer(mrCancel);
    TypeKeyWith(VK_F4, ssCtrl);
    EXPECT_EQ(Messages(), QStringList({"Quer gravar Calculo2.qzl?"}));
    EXPECT_EQ(Documents(), QStringList({"Calculo2.qzl", "Calculo1.qzl"}));
    dialogs.Answer(mrNo);
    TypeKeyWith(VK_F4, ssCtrl);
    EXPECT_EQ(Documents(), QStringList({"Calculo1.qzl"}));
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(listed(), first->Caption());
    dialogs.Calls.clear();
    TypeKeyWith(VK_F4, ssCtrl);  // unchanged: closed without a word
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Documents(), QStringList());

    // The parameters window closes as the platform's MDI children do: it is minimized.
    FrmPrincipal->Parametros->Click();
    ASSERT_EQ(FrmPrincipal->ActiveMDIChild(), FrmTabela);
    ASSERT_EQ(FrmTabela->WindowState(), TWindowState::wsNormal);
    // Ctrl+F4 on the parameters window minimizes it instead of closing it.
    TypeKeyWith(VK_F4, ssCtrl);
    EXPECT_EQ(FrmTabela->WindowState(), TWindowState::wsMinimized);
    // Two children remain: the parameters and drawings windows.
    EXPECT_EQ(FrmPrincipal->MDIChildCount(), 2);
}

// Janelas > Cascata, from the keyboard, lays the windows over the documents area and leaves the
// row of minimized windows free to be clicked, as Lado a Lado does.
TEST_F(MainWindowFixture, CascadeAndTileLeaveTheRowOfMinimizedWindowsFree) {
    for (int i = 0; i < 3; ++i) FrmPrincipal->Novo1Click(nullptr);
    Application->ProcessMessages();
    const struct {
        const char* name;
        QChar accelerator;
    } commands[] = {{"Cascata", u'c'}, {"Lado a Lado", u'l'}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        SetKeyPressed(VK_MENU, true);
        // Alt+J opens the Janelas menu; the accelerator, typed as its upper-case key code with the
        // lower-case character, runs the command and closes the menu.
        Application->PostKey(WM_SYSKEYDOWN, 'J', KF_ALTDOWN);
        Application->PostKey(WM_SYSKEYUP, 'J', KF_ALTDOWN);
        Application->ProcessMessages();
        SetKeyPressed(VK_MENU, false);
        ASSERT_EQ(OpenDropDowns().size(), 1u);
        TypeKey(c.accelerator.toUpper().unicode(), c.accelerator);
        ASSERT_TRUE(OpenDropDowns().empty());
        // Every shown window is checked against every minimized one: three documents shown in the
        // normal state, the two permanent windows minimized, and an empty intersection of their
        // bounds means no overlap.
        int shown = 0, icons = 0;
        for (int i = 0; i < FrmPrincipal->MDIChildCount(); ++i) {
            TCustomForm* window = FrmPrincipal->MDIChildren(i);
            if (window->WindowState() == TWindowState::wsMinimized) {
                ++icons;
                continue;
            }
            ++shown;
            EXPECT_EQ(window->WindowState(), TWindowState::wsNormal);
            for (int j = 0; j < FrmPrincipal->MDIChildCount(); ++j) {
                TCustomForm* icon = FrmPrincipal->MDIChildren(j);
                if (icon->WindowState() != TWindowState::wsMinimized) continue;
                EXPECT_TRUE(IntersectRect(window->BoundsRect(), icon->BoundsRect()).IsEmpty())
                    << window->Caption().toStdString() << " lies over " << icon->Caption().toStdString();
            }
        }
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(icons, 2);  // the parameters and drawings windows
    }
}

TEST_F(MainWindowFixture, TheDatePanelShowsTheLongDateAndDatesAreStillRead) {
    // Start-up sets the short date format to the long form with the weekday, so the status bar's
    // second panel shows today's date that way.
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dddd, dd mmmm, yyyy");
    EXPECT_EQ(FrmPrincipal->SBMain->Panels()->Items(1)->Text(), FormatDateTime("dddd, dd mmmm, yyyy", Date()));
    // A date typed in the numeric form is still read under that format, day first and month
    // second.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", StrToDate("10/12/2026")), "2026-12-10");
    // The font box is filled with font names and kept sorted.
    EXPECT_GT(FrmPrincipal->FontName->Items()->Count(), 0);
    EXPECT_TRUE(FrmPrincipal->FontName->Sorted());
}
