// Exports go where the user's documents go: the desktop's documents folder when there is one,
// else the home folder, never a temporary folder; workbooks and PDF files alike.
#include "apptestutil.h"
#include "engine/calculo.h"
#include "platform/print/printers.h"
#include "platform/rtl/services.h"
#include "platform/sys/dde.h"
#include "platform/sys/launcher.h"
#include "platform/sys/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct ExportFolder : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    QTemporaryDir home;
    std::optional<QByteArray> savedHome;
    // The built-in spreadsheet as the program finds it, writing where it chooses.
    TSpreadsheetServer spreadsheet;
    TDdeServices services;
    TFakeLauncher launcher;
    TFakeClock clock;

    void SetUp() override {
        if (qEnvironmentVariableIsSet("HOME")) savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        services.Register("Excel", &spreadsheet);
        SetDdeServices(&services);
        SetProgramLauncher(&launcher);
        SetClock(&clock);
        AbreJanelaPrincipal();
        AbreJanelasDoArranque();
    }
    void TearDown() override {
        FechaJanelasDoArranque();
        SetClock(nullptr);
        SetProgramLauncher(nullptr);
        SetDdeServices(nullptr);
        if (savedHome) qputenv("HOME", *savedHome);
        else qunsetenv("HOME");
    }

    // Exportar > Excel of a new document's input page: the folder of the workbook written.
    QString Workbook() {
        FrmPrincipal->Novo1Click(nullptr);
        const QStringList before = spreadsheet.WrittenFiles();
        FrmPrincipal->Excel1->Click();
        const QStringList after = spreadsheet.WrittenFiles();
        return after.size() == before.size() + 1 ? QFileInfo(after.back()).absolutePath() : "<no workbook>";
    }
    // A job on the PDF file printer of the desktop's printers: the folder of its file.
    static QString Pdf() {
        TPrinter* printer = Printer();
        printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
        printer->SetTitle("Memória");
        printer->BeginDoc();
        printer->EndDoc();
        return QFileInfo(printer->OutputFile()).absolutePath();
    }
};

}  // namespace

TEST_F(ExportFolder, WorkbooksAndPdfFilesGoWhereTheUsersDocumentsGo) {
    const QString documentos = QDir(home.path()).filePath("Documentos");
    const QString documents = QDir(home.path()).filePath("Documents");
    const struct {
        const char* name;
        std::function<void()> desktop;
        QString folder;
    } cases[] = {
        {"no documents folder", [] {}, home.path()},
        {"the desktop names one that is not there yet",
         [&] {
             QFile dirs(QDir(env.Desktop.Path()).filePath("user-dirs.dirs"));
             if (dirs.open(QIODevice::WriteOnly)) dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
         },
         home.path()},
        {"the desktop names one", [&] { QDir().mkpath(documentos); }, documentos},
        {"the desktop names none, and ~/Documents is there",
         [&] {
             QFile::remove(QDir(env.Desktop.Path()).filePath("user-dirs.dirs"));
             QDir().mkpath(documents);
         },
         documents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.desktop();
        EXPECT_EQ(Workbook(), c.folder);
        EXPECT_EQ(Pdf(), c.folder);
    }
    EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('|').toStdString();
}
