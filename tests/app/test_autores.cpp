/*
 * Tests the about box. The fixture builds and shows one box over a fake clock, so its timer is
 * stepped in virtual milliseconds. It reads which picture the icon holds by comparing it with each
 * picture of the two image lists. The first test checks that the icon cycles through the list of
 * the active tab and starts that list over after a tab change. The second opens the box twice
 * through the main window's menu with a scripted modal run and checks its owner and that it is
 * freed. Any message box shown fails a test.
 */
#include "apptestutil.h"
#include "app/aboutboxunit.h"
#include "platform/rtl/services.h"
#include "tests/platform/ui/uitestutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder is declared before around, so it exists when around is built from its path.
struct AutoresFixture : ::testing::Test {
    QTemporaryDir folder;
    TAppSurroundings around{folder.path()};
    TFakeClock clock;
    std::unique_ptr<TAboutBox> box;

    void SetUp() override {
        // The fake clock is installed before the box exists and removed only after it is gone, so
        // every tick the box sees comes from Espera.
        SetClock(&clock);
        box = std::make_unique<TAboutBox>(nullptr);
        box->AfterConstruction();
        box->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The box is destroyed, and its messages handled, before the clock is taken away.
        box.reset();
        Application->ProcessMessages();
        SetClock(nullptr);
        EXPECT_TRUE(around.Box.Shown.isEmpty()) << around.Box.Shown.join("; ").toStdString();
    }
    // Which picture of which list the icon holds: "1:0" is ImageList1's first.
    QString Icone() const {
        // The six pictures are distinct (the first test checks this), so at most one matches; "?"
        // means none did.
        const QImage& shown = box->ProgramIcon->Picture()->Bitmap()->Image();
        for (int lista = 1; lista <= 2; ++lista)
            for (int i = 0; i < 3; ++i) {
                TBitmap picture;
                (lista == 1 ? box->ImageList1 : box->ImageList2)->GetBitmap(i, &picture);
                if (picture.Image() == shown) return QStringLiteral("%1:%2").arg(lista).arg(i);
            }
        return QStringLiteral("?");
    }
    void Espera(quint32 ms) {
        // Moves virtual time by ms and then handles what became due, so a tick that falls in this
        // span is seen before returning.
        clock.Advance(ms);
        Application->ProcessMessages();
    }
    void ClicaSeparador(int tab) {
        TPageControl* pc = box->PageControl1;
        const TRect r = pc->TabRect(tab);
        // The tab's centre goes from the page control's client coordinates to the screen and back
        // into the box's, which ClickOn takes.
        const TPoint p = box->ScreenToClient(pc->ClientToScreen(Point(r.Left + r.Width() / 2, r.Top + r.Height() / 2)));
        ClickOn(box.get(), p.X, p.Y);
    }
};

}  // namespace

TEST_F(AutoresFixture, TheIconRunsThroughThePicturesOfTheTabShownAndRestartsAfterAChange) {
    // Six pictures, each its own.
    QSet<QString> different;
    for (TImageList* list : {box->ImageList1, box->ImageList2}) {
        ASSERT_EQ(list->Count(), 3);
        EXPECT_EQ(list->Height(), 100);
        for (int i = 0; i < 3; ++i) {
            TBitmap picture;
            list->GetBitmap(i, &picture);
            different << QString::fromLatin1(picture.SaveToBytes("PNG").toBase64());
        }
    }
    EXPECT_EQ(different.size(), 6);
    EXPECT_EQ(box->Timer1->Interval(), 750u);

    QStringList seen;
    // Reading at 749 and again at 750 ms shows a picture holds until exactly its 750 ms. The first
    // tick still shows picture 0, so the second tick is the first change.
    for (int tick = 0; tick < 5; ++tick) {
        Espera(749);
        const QString before = Icone();
        Espera(1);
        seen << before + ">" + Icone();
    }
    // Each picture stays its 750 ms; the pictures run 0, 1, 2, 0, 1.
    EXPECT_EQ(seen.join(' ').toStdString(), "1:0>1:0 1:0>1:1 1:1>1:2 1:2>1:0 1:0>1:1");

    // After the click the icon comes from ImageList2, from its first picture.
    ClicaSeparador(1);
    EXPECT_EQ(box->PageControl1->ActivePage(), box->TabSheet2);
    seen.clear();
    for (int tick = 0; tick < 4; ++tick) {
        Espera(750);
        seen << Icone();
    }
    EXPECT_EQ(seen.join(' ').toStdString(), "2:0 2:1 2:2 2:0");

    // Four ticks left the second list at 2:0; this fifth moves it to 2:1, so 1:0 after switching
    // back shows the first list starting over.
    Espera(750);
    ClicaSeparador(0);  // back, half-way through the other list
    Espera(750);
    EXPECT_EQ(Icone(), "1:0");
}

TEST(Autores, EachRequestMakesANewBoxOwnedByTheMainWindowAndFreesItAfterwards) {
    QTemporaryDir folder;
    TAppSurroundings around{folder.path()};
    // Records size, owner, tab captions, active tab and tab position, checks the OK button and
    // timer, and answers mrOk; any other form is cancelled.
    struct TScript : IModalRunner {
        QStringList Seen;
        TModalResult RunModal(TCustomForm* form) override {
            auto* box = dynamic_cast<TAboutBox*>(form);
            if (!box) return mrCancel;
            Seen << QStringLiteral("%1 %2x%3 %4 %5|%6 %7 %8")
                        .arg(box->Caption())
                        .arg(box->ClientWidth())
                        .arg(box->ClientHeight())
                        .arg(box->Owner() == FrmPrincipal ? "main" : "other")
                        .arg(box->TabSheet1->Caption(), box->TabSheet2->Caption())
                        .arg(box->PageControl1->ActivePage() == box->TabSheet1 ? "first" : "second")
                        .arg(box->PageControl1->TabPosition() == tpBottom ? "bottom" : "top");
            EXPECT_EQ(box->ProductName->Caption(), "DimQUARZENO");
            EXPECT_TRUE(box->OKButton->Default());
            EXPECT_EQ(box->OKButton->ModalResult(), mrOk);
            EXPECT_TRUE(box->Timer1->Enabled());
            return mrOk;
        }
    } script;
    Application->SetModalRunner(&script);
    AbreJanelaPrincipal();
    // An unchanged count after each click means the box, owned by the main window while it ran,
    // was freed afterwards.
    const int owned = FrmPrincipal->ComponentCount();
    for (int i = 0; i < 2; ++i) {
        FrmPrincipal->Autores1->Click();
        EXPECT_EQ(FrmPrincipal->ComponentCount(), owned);
    }
    FechaJanelaPrincipal();
    Application->SetModalRunner(nullptr);
    // Both runs give the same line: each new box starts on the first tab.
    const QString expected = "Autores do Programa 298x309 main Programação|Cálculo first bottom";
    EXPECT_EQ(script.Seen, QStringList({expected, expected}));
    EXPECT_TRUE(around.Box.Shown.isEmpty());
}
