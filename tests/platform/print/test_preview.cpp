/*
 * Tests of the report preview form, built on PrintFixture so that fake printers and recorded
 * dialogs are installed for each test. Sheets makes pages whose only item is a text "Página N",
 * and PreviewFixture opens them, reads back the shown page from that text and sends keys straight
 * to FormKeyDown. The tests check fitting and zoom against the view's image and scroll bars, page
 * turning by buttons and keys, and that the keyboard focus returns to the page. They also check
 * printing to the PDF file printer and TReport::Preview run modally through a recording
 * IModalRunner.
 */
#include "printtestutil.h"
#include "platform/print/preview.h"
#include "platform/ui/window/appcore.h"
#include "tests/platform/ui/uitestutil.h"

namespace {

// Pages of a ruled sheet, each with its number.
std::vector<TReportPage> Sheets(int count) {
    std::vector<TReportPage> pages;
    for (int i = 1; i <= count; ++i) {
        // QSize(2100, 2970) has the A4 proportion 210:297, which the fitting test checks to within
        // 0.01 (297/210 ≈ 1.414).
        TReportPage page{i, QSize(2100, 2970), {}};
        TReportItem text;
        // The text is the page's only item, so Shown can take Items.front() as the identity of the
        // page on view.
        text.Box = QRect(200, 200, 600, 60);
        text.Text = QStringLiteral("Página %1").arg(i);
        text.FontName = "Arial";
        page.Items.push_back(text);
        pages.push_back(page);
    }
    return pages;
}

struct PreviewFixture : PrintFixture {
    std::unique_ptr<TReportPreview> preview;
    void Open(int pages) {
        preview = std::make_unique<TReportPreview>(Sheets(pages), "Memória");
        // Each test calls AfterConstruction right after making the form, before any check reads
        // the view or the labels.
        preview->AfterConstruction();
    }
    // Yields an empty string when the view has no page, so a check fails instead of dereferencing
    // a null page.
    QString Shown() const { return preview->View->Page() ? preview->View->Page()->Items.front().Text : QString(); }
    void Key(unsigned short key) {
        // No modifier is held: the tests exercise the plain keys only.
        TShiftState shift = 0;
        preview->FormKeyDown(preview.get(), key, shift);
    }
};

}  // namespace

TEST_F(PreviewFixture, OpensOnTheFirstPageFittedToTheWidth) {
    Open(3);
    EXPECT_EQ(preview->Caption(), "Memória");
    EXPECT_EQ(preview->LblPagina->Caption(), "Página 1 de 3");
    EXPECT_EQ(Shown(), "Página 1");
    const QImage& image = preview->View->PageImage();
    // The sheet fills the view's width less the bar and the grey ground, and keeps its shape.
    EXPECT_NEAR(image.width(), preview->View->ClientWidth() - 16 - 24, 2);
    // The image keeps the sheet's shape, so its height over width matches 297/210 within 0.01.
    EXPECT_NEAR(double(image.height()) / image.width(), 297.0 / 210.0, 0.01);
    // Fitted to the width, an A4 sheet is taller than the view, so only the vertical bar shows.
    EXPECT_TRUE(preview->View->VertBar->Visible());
    EXPECT_FALSE(preview->View->HorzBar->Visible());
    // On the first page, going back is disabled while going forward is not.
    EXPECT_FALSE(preview->BtnAnterior->Enabled());
    EXPECT_TRUE(preview->BtnSeguinte->Enabled());
}

TEST_F(PreviewFixture, ButtonsAndKeysTurnThePagesWithinTheDocument) {
    Open(3);
    // Each step acts and names the page expected afterwards; VK_NEXT on page 3 and BtnAnterior on
    // page 1 check that turning stops at the ends instead of wrapping.
    struct Step {
        std::function<void()> Act;
        const char* Page;
    } steps[] = {
        {[&] { preview->BtnSeguinte->Click(); }, "Página 2"},
        {[&] { preview->BtnUltima->Click(); }, "Página 3"},
        {[&] { Key(VK_NEXT); }, "Página 3"},
        {[&] { Key(VK_PRIOR); }, "Página 2"},
        {[&] { Key(VK_HOME); }, "Página 1"},
        {[&] { preview->BtnAnterior->Click(); }, "Página 1"},
        {[&] { Key(VK_END); }, "Página 3"},
        {[&] { preview->BtnPrimeira->Click(); }, "Página 1"},
    };
    for (const Step& s : steps) {
        s.Act();
        EXPECT_EQ(Shown(), s.Page);
        // The label joins the page text with " de 3", the total count.
        EXPECT_EQ(preview->LblPagina->Caption(), QString(s.Page) + " de 3");
    }
    Key(VK_END);
    EXPECT_FALSE(preview->BtnSeguinte->Enabled());
    EXPECT_FALSE(preview->BtnUltima->Enabled());
    EXPECT_TRUE(preview->BtnPrimeira->Enabled());
}

TEST_F(PreviewFixture, ZoomStepsScrollAndTheWholePage) {
    Open(1);
    // BtnPagina fits the whole sheet: no vertical bar, and its height fits the client height less
    // the 24 pixels of grey ground.
    preview->BtnPagina->Click();
    TReportPageView* view = preview->View;
    EXPECT_FALSE(view->VertBar->Visible());
    EXPECT_LE(view->PageImage().height(), view->ClientHeight() - 24);
    const int whole = view->PageImage().width();

    preview->ZoomIn();
    EXPECT_GT(view->PageImage().width(), whole);
    // The zoom label is the zoom factor times 100, rounded, with a percent sign.
    EXPECT_EQ(preview->LblZoom->Caption(), QStringLiteral("%1%").arg(std::lround(view->Zoom() * 100)));
    while (view->Zoom() < 2) preview->ZoomIn();
    EXPECT_EQ(preview->LblZoom->Caption(), "200%");
    EXPECT_TRUE(view->HorzBar->Visible());
    Key(VK_DOWN);
    Key(VK_RIGHT);
    // One arrow key scrolls 40 pixels, both down and right.
    EXPECT_EQ(view->Offset().X, 40);
    EXPECT_EQ(view->Offset().Y, 40);
    // Twenty steps out overshoot the lower bound; the label shows the zoom stops at 25%.
    for (int i = 0; i < 20; ++i) preview->ZoomOut();
    EXPECT_EQ(preview->LblZoom->Caption(), "25%");
}

// The form is really shown here, so TypeKey goes through the focus rather than FormKeyDown.
TEST_F(PreviewFixture, ShownTheKeysReachThePageEvenAfterAButton) {
    Open(2);
    preview->Show();
    preview->ZoomIn();
    ASSERT_TRUE(preview->View->Focused());
    TypeKey(VK_DOWN);
    EXPECT_EQ(preview->View->Offset().Y, 40);
    // The button takes the focus before the click, yet afterwards the view must hold it again so
    // that VK_PRIOR turns back to page 1.
    preview->BtnSeguinte->SetFocus();
    ClickOn(preview.get(), preview->BtnSeguinte->Left() + 5, preview->BtnSeguinte->Top() + 5);
    EXPECT_EQ(Shown(), "Página 2");
    EXPECT_TRUE(preview->View->Focused());
    TypeKey(VK_PRIOR);
    EXPECT_EQ(Shown(), "Página 1");
    preview->Hide();
}

TEST_F(PreviewFixture, ThePrintButtonPrintsThePagesShown) {
    Open(3);
    preview->BtnImprimir->Click();
    // No printer names are set, so the current printer is the PDF file printer and the file is
    // named after the caption "Memória".
    EXPECT_TRUE(Printer()->OutputFile().endsWith("Memória.pdf"));
    EXPECT_EQ(PdfPageCount(Printer()->OutputFile()), 3);
    // One information box tells where the file went.
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
}

TEST_F(PreviewFixture, TheReportShowsItsPagesModallyUntilClosed) {
    TComponent root;
    auto* report = new TReport(&root);
    report->SetReportTitle("Dados do Cálculo");
    // A report with only a page footer band still previews as one page ("Página 1 de 1").
    auto* footer = new TReportBand(&root);
    footer->SetBandType(rbPageFooter);
    footer->SetReport(report);
    // Stands in for the modal loop: records the caption and the page label, closes the form with
    // BtnFechar and returns the form's ModalResult so Preview can return.
    struct TLook : IModalRunner {
        QString Caption, Page;
        TModalResult RunModal(TCustomForm* form) override {
            auto* p = dynamic_cast<TReportPreview*>(form);
            Caption = form->Caption();
            Page = p ? p->LblPagina->Caption() : QString();
            if (p) p->BtnFechar->Click();
            return form->ModalResult();
        }
    } look;
    Application->SetModalRunner(&look);
    report->Preview();
    // The runner is removed after Preview, so later tests do not run against a local object that
    // no longer exists.
    Application->SetModalRunner(nullptr);
    EXPECT_EQ(look.Caption, "Dados do Cálculo");
    EXPECT_EQ(look.Page, "Página 1 de 1");
    EXPECT_TRUE(printers.Jobs.empty());
    // After closing, no form of the preview is left on the screen.
    EXPECT_EQ(Screen->FormCount(), 0);
}
