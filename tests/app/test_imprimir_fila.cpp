// The print command on a real print queue of the test's own: the printer chosen by its name
// stays chosen while an office adds printers, and a refused job is said.
#include "memoriatestutil.h"
#include "tests/platform/print/printtestutil.h"
#include "tests/platform/print/testprintserver.h"

namespace {

// Answers the print dialog by script and, while a preview shows, does what the person does in it.
struct TFilaScript : TModalScript {
    std::function<void(TReportPreview*)> NaPrevisao = [](TReportPreview*) {};
    TModalResult RunModal(TCustomForm* form) override {
        if (auto* preview = dynamic_cast<TReportPreview*>(form)) NaPrevisao(preview);
        return TModalScript::RunModal(form);
    }
};

struct ImprimirNaFila : MemoriaFixture {
    TTestPrintServer server;
    TFilaScript fila;
    bool aberta = false;
    // The PDF file printer writes under the home folder: the test's own, should a job end there.
    QTemporaryDir casa;
    QByteArray casaAntes = qgetenv("HOME");

    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << server.Why.toStdString();
        qputenv("HOME", casa.path().toLocal8Bit());
        MemoriaFixture::SetUp();
        aberta = true;
        SetPrinterSystem(nullptr);
        Application->SetModalRunner(&fila);
        Row({"1", "L1", 4.0, 2.0});
    }
    void TearDown() override {
        if (!aberta) return;
        Printer()->SetPrinterIndex(-1);
        MemoriaFixture::TearDown();
        qputenv("HOME", casaAntes);
    }
    // The print dialog with the named printer chosen in its list, answered with `answer`; the
    // printer the dialog showed chosen when it opened.
    QString Dialogo(const QString& escolher, TModalResult answer) {
        QString mostrada;
        fila.Dialogo = [&](TFrmPrintQuarzeno* d) {
            mostrada = d->CBPrinter->Text();
            // The person who sees it chosen already leaves the list alone.
            if (!escolher.isEmpty() && d->CBPrinter->Text() != escolher) {
                d->CBPrinter->SetItemIndex(d->CBPrinter->Items()->IndexOf(escolher));
                d->CBPrinterChange(d->CBPrinter);
            }
            return answer;
        };
        FrmPrincipal->ImprimirNovo1Click(nullptr);
        return mostrada;
    }
};

}  // namespace

// "PDF", the only queue and so shown chosen, then "Ver Antes"; a queue whose name sorts first is
// added while the preview shows, and its "Imprimir" sends the job to "PDF", which the dialog
// opened again still shows chosen.
TEST_F(ImprimirNaFila, ThePreviewPrintsOnThePrinterChosenByNameAfterTheListChanged) {
    ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
    fila.NaPrevisao = [&](TReportPreview* preview) {
        ASSERT_TRUE(server.AddQueue("AAA")) << server.AdminOutput.toStdString();
        preview->BtnImprimir->Click();
    };
    Dialogo("PDF", mrNo);
    EXPECT_EQ(server.Titles("PDF", 1), QStringList({"Dados do Cálculo"})) << server.Log().toStdString();
    EXPECT_TRUE(server.Files("AAA").isEmpty());
    EXPECT_TRUE(env.Box.Shown.isEmpty());
    EXPECT_EQ(Dialogo(QString(), mrCancel), "PDF");
}

// A queue that takes no jobs: "Imprimir" ends in a message naming the printer and the reason.
TEST_F(ImprimirNaFila, AJobTheQueueRefusesEndsInAMessageNamingThePrinter) {
    ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
    ASSERT_TRUE(server.Reject("PDF", "Sem papel")) << server.AdminOutput.toStdString();
    try {
        Dialogo("PDF", mrOk);
        ADD_FAILURE() << "the print reported success";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.Message().startsWith("The printer \"PDF\" did not take the job: ")) << e.Message().toStdString();
    }
    EXPECT_TRUE(server.Files("PDF").isEmpty());
    EXPECT_TRUE(env.Dialogs.Calls.empty());
}

// "PDF" chosen, then the print server stops: "Imprimir" names the printer that has gone, and
// writes no PDF file in its place.
TEST_F(ImprimirNaFila, APrinterGoneSinceItWasChosenIsNamedAndNoFileIsWritten) {
    ASSERT_TRUE(server.AddQueue("PDF")) << server.AdminOutput.toStdString();
    EXPECT_EQ(Dialogo(QString(), mrCancel), "PDF");
    server.Stop();
    try {
        EXPECT_EQ(Dialogo(QString(), mrOk), "");
        ADD_FAILURE() << "the print reported success";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "The printer \"PDF\" is no longer available: choose a printer in the print dialog.");
    }
    EXPECT_TRUE(env.Dialogs.Calls.empty());
    EXPECT_TRUE(QDir(casa.path()).isEmpty());
}
