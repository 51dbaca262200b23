// The files the program writes, and where its file dialogs start.
#include "apptestutil.h"
#include "engine/calculo.h"
#include "platform/print/printers.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/fileio.h"
#include "platform/sys/registry.h"
#include "platform/ui/graphics/bitmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t Modo(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// The main window over fakes, with a documents folder that the desktop names.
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
    }
    void TearDown() override {
        FechaJanelaPrincipal();
        ::umask(umaskAnterior);
        SetCommonDialogService(nullptr);
    }
};

}  // namespace

// Files are the user's like any other program's: they follow the umask, not 0600.
TEST_F(Ficheiros, EveryFileTheProgramWritesFollowsTheUmask) {
    ASSERT_EQ(DocumentsFolder(), documentos);
    TFakePrinters impressoras(documentos);
    SetPrinterSystem(&impressoras);
    const struct {
        const char* name;
        std::function<QString()> write;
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
         }},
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
        EXPECT_EQ(Modo(file), 0640u) << file.toStdString();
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
