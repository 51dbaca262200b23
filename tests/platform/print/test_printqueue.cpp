// Jobs through a real print server of the test's own: the queue chosen by its name, a refused
// job said, a chosen queue that has gone named.
#include "printtestutil.h"
#include "testprintserver.h"
#include "platform/rtl/platformtexts.h"

#include <QDir>
#include <QPrinter>

namespace {

struct PrintQueue : ::testing::Test {
    TTestPrintServer server;
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    TFakeDialogs dialogs;

    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << server.Why.toStdString();
        // The PDF file printer writes under the home folder: the test's own, to see that nothing is.
        qputenv("HOME", home.path().toLocal8Bit());
        SetPrinterSystem(nullptr);
        SetDialogService(&dialogs);
        Printer()->SetPrinterIndex(-1);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        qputenv("HOME", oldHome);
        Printer()->SetPrinterIndex(-1);
    }

    static void Choose(const QString& name) {
        const qsizetype index = Printer()->Printers().indexOf(name);
        ASSERT_GE(index, 0) << name.toStdString();
        Printer()->SetPrinterIndex(static_cast<int>(index));
    }
    // A job of `pages` pages; the message of the EPrinter it raised, else empty.
    static QString PrintJob(const QString& title, int pages) {
        TPrinter* p = Printer();
        p->SetTitle(title);
        try {
            p->BeginDoc();
            for (int i = 1; i <= pages; ++i) {
                if (i > 1) p->NewPage();
                p->Canvas()->TextOut(p->PageWidth() / 10, p->PageHeight() / 10, QStringLiteral("Página %1").arg(i));
            }
            p->EndDoc();
        } catch (const EPrinter& e) {
            return e.Message();
        }
        return {};
    }
    QStringList FilesUnderHome() const {
        QStringList files;
        for (const QFileInfo& f : QDir(home.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            files << f.fileName();
        return files;
    }
};

}  // namespace

// An office adds a printer whose name sorts first while "PDF" is chosen: the job still goes to
// "PDF", which is still the one chosen.
TEST_F(PrintQueue, AJobGoesToTheQueueChosenByNameAfterAnotherIsAddedBeforeIt) {
    ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
    Choose("PDF");
    ASSERT_TRUE(server.AddQueue("AAA")) << server.AdminOutput.toStdString();
    EXPECT_EQ(Printer()->Printers(), QStringList({"AAA", "PDF", PlatformText(TPlatformText::PdfPrinter)}));
    EXPECT_EQ(Printer()->PrinterName(), "PDF");
    EXPECT_EQ(Printer()->PrinterIndex(), 1);

    EXPECT_EQ(PrintJob("Memória Descritiva", 2), "");
    EXPECT_EQ(server.Titles("PDF", 1), QStringList({"Memória Descritiva"})) << server.Log().toStdString();
    ASSERT_EQ(server.Files("PDF").size(), 1);
    EXPECT_EQ(PdfPageCount(server.Files("PDF").front()), 2);
    EXPECT_TRUE(server.Files("AAA").isEmpty());
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_TRUE(FilesUnderHome().isEmpty());
}

// A dialog that leaves a number of copies on the device (the desktop's print dialog did, from the
// set-up) does not multiply later jobs: each job is one copy.
TEST_F(PrintQueue, EachJobIsOneCopyWhateverADialogLeftOnTheDevice) {
    ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
    Choose("PDF");
    Printer()->Device().setCopyCount(3);
    EXPECT_EQ(PrintJob("Memória Descritiva", 1), "");
    EXPECT_EQ(server.Titles("PDF", 1).size(), 1);
    EXPECT_EQ(server.Copies("PDF"), QStringList({"1"}));
    Printer()->Device().setCopyCount(1);
}

// A queue that takes no jobs: the job fails with the printer's name and the server's reason,
// not in silence.
TEST_F(PrintQueue, AJobTheQueueRefusesIsAnErrorNamingThePrinterAndTheReason) {
    ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
    ASSERT_TRUE(server.Reject("PDF", "Sem papel")) << server.AdminOutput.toStdString();
    Choose("PDF");
    const QString message = PrintJob("Dados do Cálculo", 1);
    EXPECT_TRUE(message.startsWith("The printer \"PDF\" did not take the job: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("not accepting jobs")) << message.toStdString();
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(server.Files("PDF").isEmpty());
    EXPECT_TRUE(FilesUnderHome().isEmpty());
}

// The chosen queue removed, or the whole server stopped: the job names the printer that has gone
// and no PDF file is written in its place.
TEST_F(PrintQueue, AChosenPrinterThatHasGoneIsNamedAndNothingIsWrittenInstead) {
    const struct {
        const char* Case;
        std::function<bool(TTestPrintServer&)> Gone;
    } cases[] = {
        {"queue removed", [](TTestPrintServer& s) { return s.RemoveQueue("PDF"); }},
        {"server stopped", [](TTestPrintServer& s) { return s.Stop(), true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
        Choose("PDF");
        ASSERT_TRUE(c.Gone(server)) << server.AdminOutput.toStdString();
        EXPECT_EQ(Printer()->PrinterName(), "PDF");
        EXPECT_EQ(Printer()->PrinterIndex(), -1);
        EXPECT_EQ(PrintJob("Memória Descritiva", 1),
                  "The printer \"PDF\" is no longer available: choose a printer in the print dialog.");
        EXPECT_FALSE(Printer()->Printing());
        EXPECT_TRUE(dialogs.Calls.empty());
        EXPECT_TRUE(FilesUnderHome().isEmpty());
    }
}
