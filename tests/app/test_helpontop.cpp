/*
 * Tests of the field help window: where it stands beside a given point and how it flips and stays
 * within a small screen, how a desktop frame shifts that placement, and what it shows from
 * help.cds, including a copy to the clipboard. HelpOnTopFixture fixes the screen at 1024 by 768,
 * builds the window over a temporary folder and puts the screen back afterwards. Subclasses hook
 * in through Prepare, which runs before the surroundings and the window exist. They use it to copy
 * the program's help.cds into the folder or to install a framing desktop.
 */
#include "app/helpontop.h"
#include "apptestutil.h"
#include "platform/ui/richtext/rtf.h"
#include "tests/platform/ui/uitestutil.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

struct HelpOnTopFixture : ::testing::Test {
    QTemporaryDir folder;  // no help.cds in it unless a test copies the program's
    std::unique_ptr<TAppSurroundings> around;
    TFrmHelpOnTop* help = nullptr;
    int savedWidth = 0, savedHeight = 0, savedPpi = 0;
    // Called first in SetUp, before the surroundings and the window are made, so an override can
    // change the folder or the host factory the window is built with.
    virtual void Prepare() {}
    void SetUp() override {
        Prepare();
        around = std::make_unique<TAppSurroundings>(folder.path());
        savedWidth = Screen->Width();
        savedHeight = Screen->Height();
        savedPpi = Screen->PixelsPerInch();
        // The width and height are fixed so that expected positions such as 1000 - w are computed
        // against a known 1024 by 768 screen; the pixel density is kept.
        Screen->SetMetrics(1024, 768, savedPpi);
        help = new TFrmHelpOnTop(Application);
        help->AfterConstruction();
    }
    void TearDown() override {
        // The window is destroyed before the screen is restored and the surroundings are released,
        // the reverse of SetUp.
        delete help;
        Screen->SetMetrics(savedWidth, savedHeight, savedPpi);
        around.reset();
    }
};

}  // namespace

TEST_F(HelpOnTopFixture, TheWindowGoesBesideThePointOrFlipsAtTheScreenEdges) {
    EXPECT_TRUE(help->CDSHelp->Active());  // without help.cds: an empty table
    EXPECT_EQ(help->CDSHelp->RecordCount(), 0);
    const int w = help->Width(), h = help->Height();
    struct Case {
        const char* name;
        TPoint point;
        int left, top;
    };
    // With the window 20 pixels right of and below the point, (100,100) gives (120,120). At X
    // 1000, 1020 + w passes 1024, so the window's right edge goes to X. At Y 700, the top becomes
    // 720 - h - 40. The last case repeats the expected position of the case before it, so the
    // order of the cases matters.
    const Case cases[] = {
        {"room on both sides", {100, 100}, 120, 120},
        {"near the right edge: left of the point, its right edge at X", {1000, 100}, 1000 - w, 120},
        {"near the bottom: above the point, 40 pixels higher than a plain flip", {100, 700}, 120, 700 + 20 - h - 40},
        {"X of -1 leaves the window where it was", {-1, 500}, 120, 700 + 20 - h - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        help->MostraAjuda("Vao", c.point);
        EXPECT_EQ(help->Caption(), "Vao");
        EXPECT_EQ(help->Left(), c.left);
        EXPECT_EQ(help->Top(), c.top);
    }
    EXPECT_TRUE(around->Dialogs.Calls.empty());
    // An empty name with no point reports the empty field and clears the caption.
    help->MostraAjuda("", {-1, -1});
    EXPECT_EQ(around->Dialogs.Texts(), QStringList{"Campo veio vazio..."});
    EXPECT_EQ(help->Caption(), "");
}

TEST_F(HelpOnTopFixture, WithoutHelpCdsTheWindowIsEmptyAndSaysNothing) {
    help->MostraAjuda("Vao", {100, 100});
    EXPECT_EQ(help->DBREHelp->Text(), "");
    EXPECT_TRUE(around->Dialogs.Calls.empty());
    EXPECT_TRUE(around->Box.Shown.isEmpty());
}

TEST_F(HelpOnTopFixture, AFlipOnASmallScreenIsKeptOnTheScreen) {
    const int w = help->Width(), h = help->Height();
    // The screen is only 100 pixels wider and 20 taller than the window, so any flip can
    // overshoot.
    Screen->SetMetrics(w + 100, h + 20, Screen->PixelsPerInch());
    // A left flip gives w - 20 - w = -20 and a top flip gives 30 - h - 40; both are below zero and
    // are clamped to 0.
    help->MostraAjuda("Vao", {w - 20, 10});  // flipped past the left and the top edges
    EXPECT_EQ(help->Left(), 0);
    EXPECT_EQ(help->Top(), 0);
    // The left would be w + 150 - w = 150, which is clamped to 100, the screen width minus w. The
    // top is h + 40 + 20 - h - 40 = 20, which exactly fills the screen height.
    help->MostraAjuda("Vao", {w + 150, h + 40});  // a point beyond the screen's corner
    EXPECT_EQ(help->Left(), 100);
    EXPECT_EQ(help->Top(), 20);
}

namespace {

// A desktop that frames every window with a 20-pixel title bar and 3-pixel borders.
struct TFramingDesktop : IHostFactory {
    struct THost : IFormHost {
        void ShowWindow(bool) override {}
        void BoundsChanged() override {}
        void CaptionChanged() override {}
        void Flush() override {}
        void Activate() override {}
        // Read as left 3, top 20, right 3, bottom 3. The test adds 6 to the width and 23 to the
        // height, and subtracts 3 and 20 from the window's position.
        TRect FrameExtents() const override { return {3, 20, 3, 3}; }
    };
    std::unique_ptr<IFormHost> CreateHost(TCustomForm*) override { return std::make_unique<THost>(); }
};

struct FramedHelpFixture : HelpOnTopFixture {
    TFramingDesktop desktop;
    IHostFactory* previous = nullptr;
    // Installed before the window is constructed, so the window's host is a THost; TearDown
    // restores the previous factory only after the base class has deleted the window.
    void Prepare() override {
        previous = Application->HostFactory();
        Application->SetHostFactory(&desktop);
    }
    void TearDown() override {
        HelpOnTopFixture::TearDown();
        Application->SetHostFactory(previous);
    }
};

}  // namespace

TEST_F(FramedHelpFixture, TheFrameTitleBarIncludedStandsBesideThePointAndOnTheScreen) {
    // Shown before any point is given, the title bar is on the screen, not above it.
    help->ShowNoActivate();
    // With no point given, the frame's corner is at (0,0), so the client area starts at the border
    // and below the title bar.
    EXPECT_EQ(help->Left(), 3);
    EXPECT_EQ(help->Top(), 20);
    const int w = help->Width() + 6, h = help->Height() + 23;
    struct Case {
        const char* name;
        TPoint point;
        int frameLeft, frameTop;  // where the frame's top-left corner goes
    };
    // These are the same positions as without a frame, now applied to the frame's corner and the
    // frame's size.
    const Case cases[] = {
        {"below and right of the point, the title bar clear of the cell", {100, 100}, 120, 120},
        {"near the right edge: the frame's right edge at X", {1000, 100}, 1000 - w, 120},
        {"near the bottom: the frame's bottom 20 pixels above the point", {100, 700}, 120, 700 + 20 - h - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        help->MostraAjuda("Vao", c.point);
        EXPECT_EQ(help->Left() - 3, c.frameLeft);
        EXPECT_EQ(help->Top() - 20, c.frameTop);
    }
}

namespace {

// The program's own help.cds beside the window.
struct ShippedHelpFixture : HelpOnTopFixture {
    void Prepare() override {
        // The copy has to exist before the surroundings are made over the folder, so that the
        // window's table loads the file.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUARZENO_BIN "/help.cds"), folder.filePath("help.cds")));
    }
};

}  // namespace

TEST_F(ShippedHelpFixture, TheHelpOfAFieldShowsFormattedInTheTooltipColour) {
    // The 21 rows match the 21 input fields checked by the last test.
    ASSERT_EQ(help->CDSHelp->RecordCount(), 21);
    TdaDBRichEdit* text = help->DBREHelp;
    EXPECT_EQ(text->Align(), TAlign::alClient);
    EXPECT_EQ(text->Color(), clInfoBk);
    EXPECT_EQ(text->BorderStyle(), bsNone);
    EXPECT_TRUE(text->IsReadOnly());
    help->MostraAjuda("Vao", {100, 100});
    EXPECT_EQ(help->Caption(), "Vao");
    EXPECT_TRUE(text->Text().startsWith(QString::fromUtf8("Vão (m)\r\n")));
    // The first three characters are the title word, which must be bold.
    text->SetSelection(0, 3);
    EXPECT_TRUE(text->SelCharFormat().Effects & fsBold);
    const QTextDocument& doc = text->Document();
    // The body ends in a list, so the last block belongs to a text list.
    EXPECT_NE(doc.lastBlock().textList(), nullptr);  // the bullet
    help->MostraAjuda("Continuidade", {-1, -1});
    EXPECT_TRUE(text->Text().startsWith("Continuidade\r\n"));
    EXPECT_TRUE(text->Text().contains(QString::fromUtf8("Por omissão: 8")));
    EXPECT_TRUE(around->Dialogs.Calls.empty());

    // An unknown name shows the first row's help under that name; an empty one says so first.
    help->MostraAjuda("Xpto", {-1, -1});
    EXPECT_EQ(help->Caption(), "Xpto");
    EXPECT_TRUE(text->Text().startsWith(QString::fromUtf8("Aço\r\n")));
    help->MostraAjuda("", {-1, -1});
    EXPECT_EQ(around->Dialogs.Texts(), QStringList{"Campo veio vazio..."});
    // After the empty-name report, the text is left as the previous call set it.
    EXPECT_TRUE(text->Text().startsWith(QString::fromUtf8("Aço\r\n")));
    EXPECT_EQ(help->Caption(), "");
}

// Ctrl+C in the field help: the desktop got the lines ended with "\r\n" as plain text.
TEST_F(ShippedHelpFixture, CtrlCPutsTheHelpOnTheClipboardWithTheDesktopsLineEnds) {
    help->MostraAjuda("Piso", {100, 100});
    help->Show();
    TdaDBRichEdit* text = help->DBREHelp;
    text->SetFocus();
    // Ctrl+Home followed by Ctrl+Shift+End selects the whole text before the copy.
    TypeKeyWith(VK_HOME, ssCtrl);
    TypeKeyWith(VK_END, ssCtrl | ssShift);
    TypeKeyWith('C', ssCtrl);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const QString plain = copied->text();
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Piso\nNome do piso"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(u'\r'));
    // The plain clipboard text must equal the editor's text with each "\r\n" turned into "\n".
    EXPECT_EQ(plain.toStdString(), text->Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString());
    // The rich text beside it keeps the bold title.
    ASSERT_TRUE(copied->hasFormat("text/rtf"));
    // Read back, the RTF copy gives the same plain text.
    const auto doc = ReadRichText(copied->data("text/rtf"), QFont());
    EXPECT_EQ(doc->toPlainText().toStdString(), plain.toStdString());
    EXPECT_GE(doc->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    help->Hide();
}

TEST_F(ShippedHelpFixture, EveryInputFieldHasABoldTitleAndAFewSentences) {
    const QStringList fields = {"Piso", "Laje", "Vao", "Sobrecarga", "Revestimento", "ParedesDivisorias",
                                "AlturaLaje", "TipoLaje", "Continuidade", "CargaPontual", "DistanciaApoioEsq",
                                "Flecha", "FactorReducao", "LigacaoApoioEsq", "LigacaoApoioDir",
                                "MomentoInicialEsq", "MomentoInicialDir", "SemiEncastraEsq", "SemiEncastraDir",
                                "TestaVsd", "Aco"};
    for (const QString& field : fields) {
        SCOPED_TRACE(field.toStdString());
        // A field missing from the table ends the whole test here, not just this iteration.
        ASSERT_TRUE(help->CDSHelp->FindKey({field}));
        const auto doc = ReadRichText(help->CDSHelp->FieldByName("Help")->AsString(), QFont());
        // The first block is the title and the second is the body; the body's periods, from one to
        // four, stand for its sentences.
        ASSERT_GE(doc->blockCount(), 2);
        const QTextBlock title = doc->firstBlock();
        EXPECT_GE(title.begin().fragment().charFormat().fontWeight(), QFont::Bold);
        const QString body = title.next().text();
        EXPECT_GE(body.count(u'.'), 1);
        EXPECT_LE(body.count(u'.'), 4);
    }
}
