/*
 * Tests of TPrinter against TFakePrinters, whose Names, Default, Folder and Refusing set the scene
 * and whose Jobs records what reached a printer. PrintJob keeps the order a job needs: SetTitle,
 * BeginDoc, NewPage between pages, then EndDoc; PdfPageCount then checks the pages written. The
 * tests cover claiming PDF file names, choosing the current printer, the PDF file printer and its
 * message, the A4 sheet, aborts and calls outside a job, write failures, the set-up dialog, two
 * jobs at once and a refused job.
 */
#include "printtestutil.h"
#include "platform/rtl/fileio.h"
#include "tests/platform/rtl/filesizelimit.h"

#include <cerrno>

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

// Writes a job of `pages` pages with a line of text on each.
void PrintJob(const QString& title, int pages) {
    TPrinter* p = Printer();
    p->SetTitle(title);
    p->BeginDoc();
    for (int i = 1; i <= pages; ++i) {
        // BeginDoc already starts on a page, so NewPage comes only before pages 2 onward; the page
        // counts checked expect exactly `pages` pages.
        if (i > 1) p->NewPage();
        p->Canvas()->TextOut(p->PageWidth() / 10, p->PageHeight() / 10, QStringLiteral("Página %1").arg(i));
    }
    p->EndDoc();
}

}  // namespace

TEST(ClaimPdfFileName, MakesTheFileUnderTheTitleAndNeverTakesOneThatExists) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Claiming creates the file, as the next check shows, so a later claim cannot hand out the
    // same name.
    EXPECT_EQ(ClaimPdfFileName(dir.path(), "Memória Descritiva"), d.filePath("Memória Descritiva.pdf"));
    EXPECT_TRUE(QFileInfo(d.filePath("Memória Descritiva.pdf")).isFile());
    QFile(d.filePath("Memória Descritiva (2).pdf")).open(QIODevice::WriteOnly);
    // "Memória Descritiva.pdf" is taken by the first claim and "(2)" was made by hand, so the next
    // free name is "(3)".
    EXPECT_EQ(ClaimPdfFileName(dir.path(), "Memória Descritiva"), d.filePath("Memória Descritiva (3).pdf"));
    // Separators and the like cannot stand in a name; an empty title still names a document.
    EXPECT_EQ(ClaimPdfFileName(dir.path(), "a/b:c?"), d.filePath("a_b_c_.pdf"));
    // A blank title falls back to "Document".
    EXPECT_EQ(ClaimPdfFileName(dir.path(), "  "), d.filePath("Document.pdf"));
}

TEST_F(PrintFixture, TheCurrentPrinterIsTheDefaultUntilAnotherIsChosen) {
    TPrinter* p = Printer();
    // With no printer installed the list holds the PDF file printer alone, and it is current.
    EXPECT_EQ(p->Printers(), QStringList({"Print to File (PDF)"}));
    EXPECT_EQ(p->PrinterIndex(), 0);
    EXPECT_EQ(p->PrinterName(), "Print to File (PDF)");
    EXPECT_TRUE(p->PrintsToFile());

    // Index -1 follows the default, so "Jacto" is at index 1; the PDF file printer always comes
    // last in the list.
    printers.Names = {"Laser", "Jacto"};
    printers.Default = "Jacto";
    EXPECT_EQ(p->Printers(), QStringList({"Laser", "Jacto", "Print to File (PDF)"}));
    EXPECT_EQ(p->PrinterIndex(), 1);
    EXPECT_FALSE(p->PrintsToFile());
    p->SetPrinterIndex(0);
    EXPECT_EQ(p->PrinterName(), "Laser");
    // With three entries only 0 to 2 are valid; the refused index throws and leaves "Laser"
    // chosen.
    EXPECT_THROW(p->SetPrinterIndex(3), EPrinter);
    EXPECT_EQ(p->PrinterName(), "Laser");
    p->SetPrinterIndex(2);
    EXPECT_TRUE(p->PrintsToFile());
    // Going back to -1 follows the default again.
    p->SetPrinterIndex(-1);
    EXPECT_EQ(p->PrinterName(), "Jacto");
    // No default: the first printer; a default that is not installed is no choice either.
    printers.Default.clear();
    EXPECT_EQ(p->PrinterName(), "Laser");
    // The PDF file printer named as the default does not count, so the choice falls to the first
    // printer.
    printers.Default = "Print to File (PDF)";
    EXPECT_EQ(p->PrinterName(), "Laser");
}

TEST_F(PrintFixture, ThePdfFilePrinterBesideOthersWritesTheFileAndSaysWhere) {
    printers.Names = {"Laser", "Jacto"};
    Printer()->SetPrinterIndex(2);
    PrintJob("Memória", 2);
    // The PDF file printer sends nothing to the fake printers; it only writes into the folder.
    EXPECT_TRUE(printers.Jobs.empty());
    const QString file = QDir(folder.path()).filePath("Memória.pdf");
    EXPECT_EQ(Printer()->OutputFile(), file);
    EXPECT_EQ(PdfPageCount(file), 2);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "The document was saved as a PDF in the file\n" + QDir::toNativeSeparators(file));
}

TEST_F(PrintFixture, TheSheetIsA4InDevicePixels) {
    TPrinter* p = Printer();
    const double dpi = p->Resolution();
    // Within the rounding of the sheet to whole points.
    EXPECT_NEAR(p->PageWidth(), 210 / 25.4 * dpi, dpi / 144);
    EXPECT_NEAR(p->PageHeight(), 297 / 25.4 * dpi, dpi / 144);
}

TEST_F(PrintFixture, WithoutAPrinterAJobBecomesAPdfFileAndTheUserHearsWhere) {
    PrintJob("Memória", 3);
    const QString first = QDir(folder.path()).filePath("Memória.pdf");
    EXPECT_EQ(Printer()->OutputFile(), first);
    EXPECT_EQ(PdfPageCount(first), 3);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QDir::toNativeSeparators(first))) << dialogs.Calls[0].Text.toStdString();

    // The next job of the same title leaves the first file as it was.
    const qint64 size = QFileInfo(first).size();
    // The same title again takes the next free name, "Memória (2).pdf".
    PrintJob("Memória", 1);
    EXPECT_EQ(Printer()->OutputFile(), QDir(folder.path()).filePath("Memória (2).pdf"));
    EXPECT_EQ(PdfPageCount(Printer()->OutputFile()), 1);
    EXPECT_EQ(QFileInfo(first).size(), size);
    EXPECT_EQ(PdfPageCount(first), 3);
}

TEST_F(PrintFixture, AJobGoesToTheCurrentPrinterWithoutAMessage) {
    printers.Names = {"Laser", "Jacto"};
    Printer()->SetPrinterIndex(1);
    PrintJob("Dados", 2);
    ASSERT_EQ(printers.Jobs.size(), 1u);
    EXPECT_EQ(printers.Jobs[0].Printer, "Jacto");
    EXPECT_EQ(printers.Jobs[0].Title, "Dados");
    EXPECT_EQ(PdfPageCount(printers.Jobs[0].File), 2);
    // A job sent to a printer leaves no output file.
    EXPECT_EQ(Printer()->OutputFile(), "");
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(PrintFixture, AnAbortedJobLeavesNoFileAndTheCanvasOnlyLivesInAJob) {
    TPrinter* p = Printer();
    // Outside a job both the canvas and NewPage throw.
    EXPECT_THROW(p->Canvas(), EPrinter);
    EXPECT_THROW(p->NewPage(), EPrinter);
    p->SetTitle("Rascunho");
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    // A second BeginDoc during a job throws instead of starting again.
    EXPECT_THROW(p->BeginDoc(), EPrinter);
    p->Canvas()->TextOut(100, 100, "x");
    p->Abort();
    EXPECT_FALSE(p->Printing());
    // The abort leaves nothing in the folder and shows no message.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(PrintFixture, AFolderThatCannotBeWrittenIsReportedAndNothingIsPrinting) {
    QFile blocker(QDir(folder.path()).filePath("ficheiro"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    printers.Folder = blocker.fileName() + "/dentro";  // below a file: no folder can be made
    Printer()->SetTitle("Memória");
    EXPECT_THROW(Printer()->BeginDoc(), EPrinter);
    // The failed BeginDoc must not leave the printer in a job.
    EXPECT_FALSE(Printer()->Printing());
}

TEST_F(PrintFixture, APdfThatCannotBeWrittenWholeIsReportedAndLeavesNoFile) {
    try {
        TFileSizeLimit limit(1024);  // as a full disk
        PrintJob("Memória", 3);
        ADD_FAILURE() << "the job reported success";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.Message().contains(QDir(folder.path()).filePath("Memória.pdf"))) << e.Message().toStdString();
        // The error names the file and the system's text for EFBIG.
        EXPECT_TRUE(e.Message().contains(SystemErrorText(EFBIG))) << e.Message().toStdString();
    }
    EXPECT_FALSE(Printer()->Printing());
    // Hidden files are listed too, so no partial or temporary file may remain.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(dialogs.Calls.empty());  // no word of a file written
}

TEST_F(PrintFixture, TheSetUpDialogChoosesThePrinterOrChangesNothing) {
    printers.Names = {"Laser", "Jacto"};
    TFakePrinterSetup setup;
    SetPrinterSetupService(&setup);
    TPrinterSetupDialog dialog;
    // Scripted answers are used in order: the first Execute chooses index 1, the second cancels.
    setup.Choose(1);
    setup.Cancel();
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(Printer()->PrinterName(), "Jacto");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(Printer()->PrinterName(), "Jacto");
    EXPECT_EQ(setup.Calls, 2);
}

// Two programs print one memorandum to the PDF file printer at once: each job has a file of its
// own, whichever ends first.
TEST_F(PrintFixture, TwoJobsBegunAtOnceOnThePdfFilePrinterEachKeepTheirOwnFile) {
    // Both orders of ending are tried, since the names must differ whichever job ends first.
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
        // The folder is emptied between rounds so the count of two files holds for each.
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files)) QFile::remove(QDir(folder.path()).filePath(f));
        // Two separate printers, both on the PDF file printer since no names are installed.
        TPrinter first, second;
        const auto begin = [](TPrinter& p, int pages) {
            p.SetTitle("Memória Descritiva");
            p.BeginDoc();
            for (int i = 1; i <= pages; ++i) {
                if (i > 1) p.NewPage();
                p.Canvas()->TextOut(100, 100, QStringLiteral("Página %1").arg(i));
            }
        };
        begin(first, 1);
        // Both jobs are open before either ends, so the two files must get distinct names whatever
        // the order of EndDoc.
        begin(second, 2);
        if (firstEndsFirst) {
            first.EndDoc();
            second.EndDoc();
        } else {
            second.EndDoc();
            first.EndDoc();
        }
        EXPECT_NE(first.OutputFile(), second.OutputFile());
        EXPECT_EQ(PdfPageCount(first.OutputFile()), 1);
        EXPECT_EQ(PdfPageCount(second.OutputFile()), 2);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }
}

// A printer that does not take the job: an error naming it and its reason, no success said.
TEST_F(PrintFixture, AJobThePrinterRefusesIsAnErrorNamingItAndTheReason) {
    printers.Names = {"Laser"};
    // Refusing maps a printer name to its reason; the error quotes both.
    printers.Refusing["Laser"] = "Sem papel";
    Printer()->SetPrinterIndex(0);
    try {
        PrintJob("Dados", 1);
        ADD_FAILURE() << "the job reported success";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "The printer \"Laser\" did not take the job: Sem papel");
    }
    // After the refusal no job is open, none is recorded and no success message appears.
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(printers.Jobs.empty());
    EXPECT_TRUE(dialogs.Calls.empty());
}
