// The files the program writes, and where its file dialogs start.
#include "apptestutil.h"
#include "tests/platform/rtl/ordinaryuser.h"
#include "tests/platform/ui/uitestutil.h"
#include "engine/calculo.h"
#include "platform/print/printers.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/fileio.h"
#include "platform/sys/registry.h"
#include "platform/ui/graphics/bitmap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t Modo(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

uid_t Dono(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_uid;
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Escondidos(const QString& folder) {
    return QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
}

TFrmCalculo* Documento() { return FrmPrincipal->Documento(); }

// The user's ways to the file commands: Ctrl+O and Ctrl+S, and Ficheiros > Guardar Como from the
// keyboard, each typed into whatever has the focus.
void Abre(TFakeCommonDialogs& common, const QString& file) {
    common.ChooseFile(file);
    TypeKeyWith('O', ssCtrl);
}
void Guarda() { TypeKeyWith('S', ssCtrl); }
void GuardaComo(TFakeCommonDialogs& common, const QString& file) {
    common.ChooseFile(file);
    SetKeyPressed(VK_MENU, true);
    Application->PostKey(WM_SYSKEYDOWN, 'F', KF_ALTDOWN);
    Application->PostKey(WM_SYSKEYUP, 'F', KF_ALTDOWN);
    Application->ProcessMessages();
    SetKeyPressed(VK_MENU, false);
    TypeKey('C', u'c');
}

// The main window and the windows start-up makes beside it, over fakes, with a documents folder
// that the desktop names.
struct Ficheiros : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    QTemporaryDir raiz;
    QString documentos;
    TFakeCommonDialogs common;
    mode_t umaskAnterior = 0;

    void SetUp() override {
        documentos = QDir(raiz.path()).filePath("Documentos");
        ASSERT_TRUE(QDir().mkpath(documentos));
        QFile dirs(QDir(env.Desktop.Path()).filePath("user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documentos) + "\"\n");
        dirs.close();
        SetCommonDialogService(&common);
        umaskAnterior = ::umask(027);
        AbreJanelaPrincipal();
        AbreJanelasPermanentes();
    }
    void TearDown() override {
        FechaJanelasPermanentes();
        FechaJanelaPrincipal();
        ::umask(umaskAnterior);
        SetCommonDialogService(nullptr);
    }
};

}  // namespace

// Files are the user's like any other program's: they follow the umask, not 0600. Only the
// settings, which hold the user's name and address, are the user's alone.
TEST_F(Ficheiros, EveryFileTheProgramWritesFollowsTheUmask) {
    ASSERT_EQ(DocumentsFolder(), documentos);
    TFakePrinters impressoras(documentos);
    SetPrinterSystem(&impressoras);
    const struct {
        const char* name;
        std::function<QString()> write;
        mode_t mode = 0640;
    } cases[] = {
        {"a document",
         [&] {
             FrmPrincipal->Novo1Click(nullptr);
             common.ChooseFile(QDir(documentos).filePath("obra"));
             FrmPrincipal->Gurdar1Click(nullptr);
             return QDir(documentos).filePath("obra.qzl");
         }},
        {"a PDF file",
         [&] {
             Printer()->SetPrinterIndex(-1);
             Printer()->SetTitle("Memória");
             Printer()->BeginDoc();
             Printer()->EndDoc();
             return Printer()->OutputFile();
         }},
        {"the settings",
         [] {
             TRegistry registo;
             EXPECT_TRUE(registo.OpenKey("Software\\K9\\Quarzeno", true));
             registo.WriteString("Nome", "Ana");
             return TRegistry::StoreFileName(HKEY_CURRENT_USER);
         },
         0600},
        {"a text list",
         [&] {
             TStringList linhas;
             linhas.Add("L1");
             const QString f = QDir(documentos).filePath("lajes.txt");
             linhas.SaveToFile(f);
             return f;
         }},
        {"a picture",
         [&] {
             TBitmap imagem;
             imagem.SetSize(4, 4);
             const QString f = QDir(documentos).filePath("corte.bmp");
             imagem.SaveToFile(f);
             return f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.write();
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(Modo(file), c.mode) << file.toStdString();
    }
    SetPrinterSystem(nullptr);
    EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('|').toStdString();
}

// The open and save dialogs start where the exports and the PDF files go.
TEST_F(Ficheiros, TheOpenAndSaveDialogsStartInTheDocumentsFolder) {
    FrmPrincipal->Abrir1Click(nullptr);
    FrmPrincipal->Novo1Click(nullptr);
    FrmPrincipal->Gurdar1Click(nullptr);
    FrmPrincipal->GuardarTodos1Click(nullptr);
    ASSERT_EQ(common.FileRequests.size(), 3u);
    for (const TFileDialogRequest& r : common.FileRequests) EXPECT_EQ(r.InitialDir, documentos);
}

// A save writes only a file the user may write. Refused, it says why and that another file can
// take the document, and nothing changes: the file, its permissions and owner, the document's
// unsaved rows. As root (as CI runs) the user's part is played by a child process.
TEST_F(Ficheiros, AsAUserASaveWritesOnlyAFileTheUserMayWrite) {
    TOrdinaryUser user;
    ASSERT_TRUE(user.Ready());
    ASSERT_TRUE(user.Own(raiz.path()));
    ASSERT_TRUE(user.Own(documentos));
    const QString partilha = QDir(raiz.path()).filePath("partilha");
    ASSERT_TRUE(QDir().mkdir(partilha));
    ::chmod(QFile::encodeName(partilha).constData(), 01777);
    FrmPrincipal->Novo1Click(nullptr);
    Documento()->CDSDados->AppendRecord({"P1", "L1", 4.0, 2.0});
    const QString modelo = QDir(raiz.path()).filePath("modelo.qzl");
    GuardaComo(common, modelo);
    Documento()->Close();
    Application->ProcessMessages();
    const QByteArray antes = Bytes(modelo);
    ASSERT_TRUE(antes.contains("L1"));
    const QString negado = SystemErrorText(EACCES);
    const struct {
        const char* name;
        QString file;
        mode_t mode;
        bool users;      // else root's: another user's
        QString reason;  // empty: saved
    } cases[] = {
        {"the user's file keeps its permissions", QDir(documentos).filePath("meu.qzl"), 0640, true, {}},
        {"the user's read-only file", QDir(documentos).filePath("protegido.qzl"), 0444, true,
         "the file is read-only (" + negado + ")"},
        {"another user's file in the user's folder", QDir(documentos).filePath("alheio.qzl"), 0644, false,
         "the file belongs to the user \"root\" and does not let others change it (" + negado + ")"},
        // The folder lets only the owner replace it, but all may write it: it is written where it is.
        {"another user's file that all may write, in a shared folder with the sticky bit",
         QDir(partilha).filePath("comum.qzl"), 0666, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.users && !TOrdinaryUser::CanMakeOthersFiles()) {
            std::printf("skipped as an ordinary user: %s\n", c.name);
            continue;
        }
        ASSERT_TRUE(QFile::copy(modelo, c.file));
        ::chmod(QFile::encodeName(c.file).constData(), c.mode);
        if (c.users) {
            ASSERT_TRUE(user.Own(c.file));
        }
        const uid_t dono = Dono(c.file);
        const QString answer = user.Run([&] {
            Abre(common, c.file);
            TFrmCalculo* doc = Documento();
            if (!doc) return "not opened: " + env.Box.Shown.join('|') + env.Dialogs.Texts().join('|');
            doc->CDSDados->AppendRecord({"P1", "L2", 5.0, 2.0});
            Guarda();
            const QString outcome = QStringLiteral("%1|%2").arg(doc->Modificado() ? "modified" : "saved",
                                                                env.Box.Shown.join('|'));
            env.Box.Shown.clear();
            if (doc->Modificado()) env.Dialogs.Answer(mrNo);  // "Quer gravar ...?"
            doc->Close();
            Application->ProcessMessages();
            return outcome;
        });
        if (c.reason.isEmpty()) {
            EXPECT_EQ(answer, "saved|");
            EXPECT_TRUE(Bytes(c.file).contains("L2"));
        } else {
            EXPECT_EQ(answer, "modified|Cannot write \"" + c.file + "\": " + c.reason +
                                  "\n\nPode gravar o documento noutro ficheiro com \"Guardar Como\" (menu Ficheiros).");
            EXPECT_EQ(Bytes(c.file), antes);
        }
        EXPECT_EQ(Modo(c.file), c.mode);
        EXPECT_EQ(Dono(c.file), dono);
    }
    EXPECT_EQ(Escondidos(documentos) + Escondidos(partilha), QStringList());
}

// A file is never open twice: Guardar Como onto the file another document holds is refused as
// opening it is, by whatever name, and writes nothing; the document keeps its rows to be saved
// elsewhere.
TEST_F(Ficheiros, GuardarComoOntoAFileAnotherDocumentHoldsIsRefused) {
    const QString imm = QDir(documentos).filePath("imm.qzl"), outroNome = QDir(documentos).filePath("imm outro.qzl");
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* a = Documento();
    a->CDSDados->AppendRecord({"P1", "A1", 4.0, 2.0});
    GuardaComo(common, imm);
    ASSERT_EQ(a->NomeFicheiro(), imm);
    ASSERT_EQ(::link(QFile::encodeName(imm).constData(), QFile::encodeName(outroNome).constData()), 0);
    const QByteArray antes = Bytes(imm);
    TypeKeyWith('N', ssCtrl);
    TFrmCalculo* b = Documento();
    ASSERT_NE(b, a);
    const QString novo = b->NomeFicheiro();
    b->CDSDados->AppendRecord({"P1", "B1", 5.0, 2.0});
    const struct {
        const char* name;
        QString file;
        std::function<void()> save;
    } cases[] = {
        {"Guardar Como", imm, [&] { GuardaComo(common, imm); }},
        {"Guardar Como through another name of the file", outroNome, [&] { GuardaComo(common, outroNome); }},
        {"the first save of a new document", imm,
         [&] {
             common.ChooseFile(imm);
             Guarda();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.Dialogs.Calls.clear();
        c.save();
        EXPECT_EQ(env.Dialogs.Texts(), QStringList{"Já está um ficheiro '" + c.file + "' aberto."});
        ASSERT_FALSE(env.Dialogs.Calls.empty());
        EXPECT_EQ(env.Dialogs.Calls[0].Type, mtError);
        EXPECT_EQ(Bytes(imm), antes);
        EXPECT_EQ(Documento(), b);
        EXPECT_EQ(b->NomeFicheiro(), novo);
        EXPECT_TRUE(b->SemTitulo());
        EXPECT_TRUE(b->Modificado());
    }
    EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('|').toStdString();
    // Another file takes the document; and its own file is each document's to save again.
    GuardaComo(common, QDir(documentos).filePath("imm2.qzl"));
    EXPECT_FALSE(b->Modificado());
    a->SetFocus();
    ASSERT_EQ(Documento(), a);
    a->CDSDados->AppendRecord({"P1", "A2", 4.0, 2.0});
    env.Dialogs.Calls.clear();
    GuardaComo(common, outroNome);
    EXPECT_TRUE(env.Dialogs.Calls.empty()) << env.Dialogs.Texts().join('|').toStdString();
    EXPECT_FALSE(a->Modificado());
    EXPECT_TRUE(Bytes(imm).contains("A2"));
}

// A save through any name of the file reaches every name: a hard link is no copy, and a symbolic
// link stays a link to the file.
TEST_F(Ficheiros, ASaveThroughAnyNameOfTheFileReachesEveryName) {
    const QDir pasta(documentos);
    const QString obra = pasta.filePath("obra.qzl"), dura = pasta.filePath("outro nome.qzl"),
                  atalho = pasta.filePath("atalho.qzl");
    FrmPrincipal->Novo1Click(nullptr);
    Documento()->CDSDados->AppendRecord({"P1", "L1", 4.0, 2.0});
    GuardaComo(common, obra);
    Documento()->Close();
    Application->ProcessMessages();
    ASSERT_EQ(::link(QFile::encodeName(obra).constData(), QFile::encodeName(dura).constData()), 0);
    ASSERT_TRUE(QFile::link(obra, atalho));
    int laje = 1;
    for (const QString& nome : {dura, atalho}) {
        SCOPED_TRACE(nome.toStdString());
        Abre(common, nome);
        TFrmCalculo* doc = Documento();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->NomeFicheiro(), nome);
        doc->CDSDados->AppendRecord({"P1", QStringLiteral("L%1").arg(++laje), 4.0, 2.0});
        Guarda();
        EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('|').toStdString();
        EXPECT_FALSE(doc->Modificado());
        for (const QString& outro : {obra, dura, atalho}) EXPECT_EQ(Bytes(outro), Bytes(nome)) << outro.toStdString();
        EXPECT_TRUE(QFileInfo(atalho).isSymLink());
        doc->Close();
        Application->ProcessMessages();
    }
    Abre(common, obra);
    ASSERT_TRUE(Documento());
    EXPECT_EQ(Documento()->CDSDados->RecordCount(), 3);
    EXPECT_EQ(Escondidos(documentos), QStringList());
}

// The longest name the system takes is saved like any other, and opens again.
TEST_F(Ficheiros, TheLongestNameTheSystemTakesIsSaved) {
    const long longest = ::pathconf(QFile::encodeName(documentos).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 210);
    // Letters of two bytes too: the name is as long as the system takes, counted in bytes.
    const QString cedilhas(100, u'ç');
    const QString nome = cedilhas + QString(int(longest) - 4 - 200, u'n') + ".qzl";
    ASSERT_EQ(QFile::encodeName(nome).size(), longest);
    const QString ficheiro = QDir(documentos).filePath(nome);
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* doc = Documento();
    doc->CDSDados->AppendRecord({"P1", "L1", 4.0, 2.0});
    GuardaComo(common, ficheiro);
    EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('|').toStdString();
    EXPECT_EQ(doc->NomeFicheiro(), ficheiro);
    EXPECT_EQ(doc->Caption(), ficheiro);
    EXPECT_FALSE(doc->Modificado());
    EXPECT_EQ(QDir(documentos).entryList(QDir::Files | QDir::Hidden), QStringList{nome});
    doc->Close();
    Application->ProcessMessages();
    Abre(common, ficheiro);
    ASSERT_TRUE(Documento());
    EXPECT_EQ(Documento()->CDSDados->RecordCount(), 1);
}
