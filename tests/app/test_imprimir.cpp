/*
 * Tests the main window's print command and its print dialog, with the fixture scripting the modal
 * dialogs, the printer list, the set-up dialog and the message boxes. Comando installs a callback
 * that the modal runner calls with the shown dialog. The callback records the caption and whether
 * the format choice is enabled, sets the format and returns the given answer, and then Comando
 * fires the command. The tests cover the dialog's drawn state, the printer list filled on
 * FormShow, and the preview (mrNo), print (mrOk) and cancel answers. They also cover the PDF file
 * printer used when no printer is listed.
 */
#include "memoriatestutil.h"
#include "tests/platform/print/printtestutil.h"

#include <QDir>

namespace {

struct Imprimir : MemoriaFixture {
    // The dialog as the print command makes it, shown once.
    std::unique_ptr<TFrmPrintQuarzeno> Dialogo() {
        // AfterConstruction runs before the dialog is handed out, so the tests see it fully built,
        // as the command would show it.
        auto dialog = std::make_unique<TFrmPrintQuarzeno>(FrmPrincipal);
        dialog->AfterConstruction();
        return dialog;
    }
    // Runs the print command with the dialog answered as given; records what the dialog showed.
    struct TVisto {
        QString Caption;
        // Starts true, so a false value shows that the callback ran and found the format group
        // disabled.
        bool Formato = true;
    };
    TVisto Comando(TModalResult answer, int formato = 0) {
        TVisto visto;
        // The callback captures these locals by reference, so it must only run during the command
        // fired below, inside this call.
        modal.Dialogo = [&](TFrmPrintQuarzeno* d) {
            visto.Caption = d->Caption();
            visto.Formato = d->RGRepetir->Enabled();
            d->RGRepetir->SetItemIndex(formato);
            return answer;
        };
        FrmPrincipal->ImprimirNovo1Click(nullptr);
        return visto;
    }
    void Calculado() {
        Row({"1", "L1", 4.0, 2.0, 1.5, 1.0});
        Row({"1", "L2", 4.5, 2.0, 1.5, 1.0});
        // Two slabs on floor 1, calculated with Cross1, so that the result tables have rows to
        // print.
        doc->CalcularLajes(doc->Cross1);
    }
};

}  // namespace

TEST_F(Imprimir, TheDialogAsDrawnWithItsChoices) {
    auto d = Dialogo();
    EXPECT_EQ(d->Caption(), "Imprimir");
    EXPECT_EQ(d->ClientWidth(), 355);
    EXPECT_EQ(d->ClientHeight(), 175);
    EXPECT_EQ(d->BorderIcons(), 0u);
    EXPECT_EQ(d->RGRepetir->Caption(), "Formato dos resultados ");
    // The item texts are joined by CRLF, with one after the last item as well.
    EXPECT_EQ(d->RGRepetir->Items()->Text(), "Memória Descritiva\r\nCaracterísticas Detalhadas\r\n");
    EXPECT_EQ(d->RGRepetir->ItemIndex(), 0);
    const struct {
        TButton* Button;
        const char* Caption;
        int Result;
        const char* Hint;
    } buttons[] = {
        {d->BtnPreview, "&Ver Antes", mrNo, "Ver o aspecto final da listagem tal como vai ser impresso"},
        {d->BitBtn2, "Cancelar", mrCancel, "Cancelar a opção de impressão"},
        {d->BtnPrint, "Imprimir", mrOk, "Enviar o pedido para a impressora"},
        {d->BtnSetup, "&Configurar", mrNone, "Configurar em detalhe a impressora"},
    };
    // The preview button answers mrNo, which is why the tests use mrNo to mean "preview". Set-up
    // answers mrNone, so it leaves the dialog open.
    for (const auto& b : buttons) {
        EXPECT_EQ(b.Button->Caption(), QString::fromUtf8(b.Caption));
        EXPECT_EQ(b.Button->ModalResult(), b.Result) << b.Caption;
        EXPECT_EQ(b.Button->Hint(), QString::fromUtf8(b.Hint));
    }
    EXPECT_TRUE(d->BtnPrint->Default());
    EXPECT_TRUE(d->BitBtn2->Cancel());
    EXPECT_EQ(d->CBPrinter->Hint(), "Indica a impressora para onde vai o pedido");
}

TEST_F(Imprimir, WithPrintersTheListHoldsEachOnceAndChoosesThePlatformsPrinter) {
    printers.Names = {"Laser", "Jacto", "Plotter"};
    printers.Default = "Jacto";
    auto d = Dialogo();
    d->FormShow(d.get());
    // A second FormShow must not add the printers again: three names plus the PDF entry give 4
    // items.
    d->FormShow(d.get());
    EXPECT_EQ(d->CBPrinter->Items()->Count(), 4);
    EXPECT_EQ(d->CBPrinter->Items()->Strings(3), "Print to File (PDF)");
    EXPECT_EQ(d->CBPrinter->Text(), "Jacto");
    EXPECT_TRUE(d->BtnPrint->Enabled());
    EXPECT_TRUE(d->BtnSetup->Enabled());

    // A choice in the list is the printer for the rest of the run.
    d->CBPrinter->SetItemIndex(2);
    d->CBPrinterChange(d->CBPrinter);
    EXPECT_EQ(Printer()->PrinterName(), "Plotter");
    d.reset();
    EXPECT_EQ(Dialogo()->CBPrinter->Text(), "Plotter");

    // The set-up dialog may change the printer; the list follows it, a cancelled one changes nothing.
    auto again = Dialogo();
    // The set-up fake is given a choice of index 0 ("Laser") and a cancel. The first click follows
    // the choice, the second changes nothing, and the fake counts 2 calls.
    setup.Choose(0);
    setup.Cancel();
    again->BtnSetup->Click();
    EXPECT_EQ(again->CBPrinter->Text(), "Laser");
    again->BtnSetup->Click();
    EXPECT_EQ(again->CBPrinter->Text(), "Laser");
    EXPECT_EQ(setup.Calls, 2);
}

// A desktop with no printer still prints: the list offers the PDF file printer, and
// "Imprimir" writes the PDF into the documents folder and names it.
TEST_F(Imprimir, WithoutAPrinterThePdfFilePrinterIsChosenAndImprimirWritesTheFile) {
    auto d = Dialogo();
    d->FormShow(d.get());
    // With no printer names, the PDF file printer is the only item and is chosen.
    EXPECT_EQ(d->CBPrinter->Items()->Text(), "Print to File (PDF)\r\n");
    EXPECT_EQ(d->CBPrinter->ItemIndex(), 0);
    EXPECT_TRUE(d->CBPrinter->Enabled());
    EXPECT_TRUE(d->BtnPrint->Enabled());
    EXPECT_TRUE(d->BtnPreview->Enabled());
    // Nothing to set up on a file.
    EXPECT_FALSE(d->BtnSetup->Enabled());
    // Calling the handler directly on the disabled button still reaches no set-up dialog.
    d->BtnSetupClick(d->BtnSetup);
    EXPECT_EQ(setup.Calls, 0);
    d.reset();

    Calculado();
    // The caption names the active page, and format 1 names the PDF after the detailed
    // memorandum's title.
    EXPECT_EQ(Comando(mrOk, 1).Caption, "Imprimir: Msd");
    const QString pdf = QDir(folder.path()).filePath("CARACTERÍSTICAS DETALHADAS DAS LAJES.pdf");
    EXPECT_EQ(PdfPageCount(pdf), 1);
    ASSERT_EQ(env.Dialogs.Calls.size(), 1u);
    EXPECT_EQ(env.Dialogs.Calls[0].Type, mtInformation);
    EXPECT_EQ(env.Dialogs.Calls[0].Text, "The document was saved as a PDF in the file\n" + QDir::toNativeSeparators(pdf));
    // An mrOk answer prints, so no preview is recorded.
    EXPECT_TRUE(modal.Previews.empty());
}

TEST_F(Imprimir, TheCommandAsksForADocument) {
    doc->Close();
    // Processing messages lets the close finish before the test checks that there is no document.
    Application->ProcessMessages();
    ASSERT_EQ(FrmPrincipal->Documento(), nullptr);
    FrmPrincipal->ImprimirNovo1Click(nullptr);
    ASSERT_EQ(env.Dialogs.Calls.size(), 1u);
    EXPECT_EQ(env.Dialogs.Calls[0].Text, "Tem que ter uma janela de cálculo seleccionada.");
    EXPECT_EQ(env.Dialogs.Calls[0].Type, mtInformation);
    EXPECT_EQ(modal.Dialogos, 0);
}

TEST_F(Imprimir, TheInputPageIgnoresTheFormatAndPreviewsItsData) {
    Row({"1", "L1", 4.0, 2.0});
    // The form and component counts are taken before the command, to show that the dialog and
    // report form are freed afterwards.
    const int forms = Screen->FormCount();
    const int owned = FrmPrincipal->ComponentCount();
    const TVisto visto = Comando(mrNo, 1);
    EXPECT_EQ(visto.Caption, "Imprimir: Dados");
    // On the input page the format group is disabled, so the format passed has no effect.
    EXPECT_FALSE(visto.Formato);
    ASSERT_EQ(modal.Titulos, QStringList({"Dados do Cálculo"}));
    EXPECT_EQ(Textos("QRDBTextLaje"), QStringList({"L1"}));
    // The dialog and the report form are gone again.
    EXPECT_EQ(Screen->FormCount(), forms);
    EXPECT_EQ(FrmPrincipal->ComponentCount(), owned);
    EXPECT_TRUE(printers.Jobs.empty());
}

TEST_F(Imprimir, AResultPagePrintsTheChosenFormatOfItsOwnTable) {
    Calculado();
    doc->ts->SetActivePage(doc->Calculo3);
    EXPECT_EQ(Comando(mrNo, 0).Caption, "Imprimir: + Mfctk");
    // The titles accumulate, so this second preview adds the detailed title after the first one.
    Comando(mrNo, 1);
    EXPECT_EQ(modal.Titulos, QStringList({"Memória Descritiva", "CARACTERÍSTICAS DETALHADAS DAS LAJES"}));
    EXPECT_EQ(Textos("QRDBTextLaje"), QStringList({"L1", "L2"}));
    doc->CDSCalculo3->FindKey({"1", "L1"});
    EXPECT_EQ(Textos("QRDBTextTipoLaje").front(), doc->CDSCalculo3->FieldByName("TipoLaje")->AsString());

    // Cancelled, nothing is printed; a page without a result table prints nothing.
    Comando(mrCancel, 1);
    doc->ts->SetActivePage(doc->TSCross);
    Comando(mrNo, 1);
    // Only the two mrNo runs on Calculo3 previewed. The cancel and the TSCross page added none.
    EXPECT_EQ(modal.Previews.size(), 2u);
    EXPECT_TRUE(printers.Jobs.empty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Imprimir, PrintingGoesToTheChosenPrinterOrWithoutOneToAPdfFile) {
    Calculado();
    Comando(mrOk, 0);
    const QString pdf = QDir(folder.path()).filePath("Memória Descritiva.pdf");
    EXPECT_EQ(PdfPageCount(pdf), 1);
    ASSERT_EQ(env.Dialogs.Calls.size(), 1u);
    EXPECT_TRUE(env.Dialogs.Calls[0].Text.contains(QDir::toNativeSeparators(pdf)));

    printers.Names = {"Laser", "Jacto"};
    // With printers listed, index 1 picks "Jacto". The job goes there, and no second message
    // follows the one from the PDF run.
    Printer()->SetPrinterIndex(1);
    Comando(mrOk, 1);
    ASSERT_EQ(printers.Jobs.size(), 1u);
    EXPECT_EQ(printers.Jobs[0].Printer, "Jacto");
    EXPECT_EQ(printers.Jobs[0].Title, "CARACTERÍSTICAS DETALHADAS DAS LAJES");
    EXPECT_EQ(PdfPageCount(printers.Jobs[0].File), 1);
    EXPECT_EQ(env.Dialogs.Calls.size(), 1u);
}
