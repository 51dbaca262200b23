/*
 * Checks the whole start-up through ArrancaPrograma: the splash status and growing picture at each
 * step, the tip dialog, the windows left afterwards, and the early stop when the slab table is
 * missing. TSplashWatch turns each paint of the splash into a line of text, and TTipScript answers
 * modal dialogs. StartUpFixture plugs both into Application before each test. After each test it
 * closes the start-up windows, unplugs both hooks and resets the format settings. Single tests
 * swap in their own modal runner, help viewer or program directory.
 */
#include "apptestutil.h"
#include "paintwatch.h"
#include "tests/platform/ui/uitestutil.h"
#include "app/desenhosunit.h"
#include "app/enquantocalcula.h"
#include "app/helpontop.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/quarzeno.h"
#include "app/splash.h"
#include "app/tabela.h"
#include "platform/rtl/formatsettings.h"
#include "platform/sys/helpviewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the desktop would show of the splash each time it paints: the status and the
// pictures that are visible.
struct TSplashWatch : TPaintWatch {
    TSplashWatch() {
        Describe = [](TCustomForm* form) {
            auto* s = dynamic_cast<TFrmSplash*>(form);
            // Other forms, and any splash that is not the current global FrmSplash, give an empty
            // string.
            if (!s || s != FrmSplash) return QString();
            // The " |" is always added, so a paint with no caption and no picture reads " |", as
            // the first recorded paint does.
            QString line = s->Legenda->Caption() + " |";
            for (TImage* i : {s->Image1, s->Image2, s->Image3, s->Image4, s->Image5})
                if (i->Visible()) line += " " + i->Name();
            return line;
        };
    }
};

// The tip dialog, answered at once; it notes what it showed.
struct TTipScript : IModalRunner {
    QStringList Shown;
    TModalResult RunModal(TCustomForm* form) override {
        if (auto* s = dynamic_cast<TFrmSplash*>(form))
            Shown << QString::number(s->BtnOK->Visible()) + QString::number(s->DBTopico->Visible());
        // Answering mrOk at once lets start-up go on without any input.
        return mrOk;
    }
};

struct StartUpFixture : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    TRecordingBox& box = env.Box;
    TSplashWatch watch;
    TTipScript tips;
    void SetUp() override {
        Application->SetHostFactory(&watch);
        Application->SetModalRunner(&tips);
        // Each test starts with no main form, so the later check that FrmPrincipal became it
        // cannot pass on an earlier test's state.
        Application->SetMainForm(nullptr);
    }
    void TearDown() override {
        FechaJanelasDoArranque();
        Application->SetHostFactory(nullptr);
        Application->SetModalRunner(nullptr);
        // Resetting keeps any format-setting change made during start-up from reaching later
        // tests.
        ResetFormatSettings();
    }
};

}  // namespace

TEST_F(StartUpFixture, EachStepShowsItsStatusAndOneMorePieceOfThePicture) {
    ASSERT_TRUE(ArrancaPrograma());
    // One line per paint: a step may add no picture (for example "Armaduras..." keeps the same
    // four), but it still repaints with its new status.
    EXPECT_EQ(watch.Seen.join('\n').toStdString(), QStringList({
                              " |",
                              "Criar a janela principal... | Image1",
                              "Carregar os dados da aplicação... | Image1 Image4",
                              "Documento de Homolgação... | Image1 Image2 Image4",
                              "Calcular alturas das lajes QUARZENO... | Image1 Image2 Image4 Image5",
                              "Armaduras... | Image1 Image2 Image4 Image5",
                              "Armaduras de Distribuição... | Image1 Image2 Image3 Image4 Image5",
                              "Ferro dos Tarugos... | Image1 Image2 Image3 Image4 Image5",
                              "Ler definições do registry... | Image1 Image2 Image3 Image4 Image5",
                              "Preparar a ajuda visível... | Image1 Image2 Image3 Image4 Image5",
                          }).join('\n').toStdString());
    // The tip dialog ran exactly once.
    EXPECT_EQ(tips.Shown, QStringList({"11"}));
    // By the end of start-up the splash is gone and its global is cleared.
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_EQ(Application->MainForm(), FrmPrincipal);
    EXPECT_EQ(Application->Title(), "DimQUARZENO");
    EXPECT_EQ(Application->HelpFile(), QDir(QStringLiteral(QUARZENO_BIN)).filePath("help/Quarzeno.hlp"));
    // The permanent windows are the frame's children; the progress window stands alone.
    EXPECT_EQ(FrmPrincipal->MDIChildCount(), 2);
    EXPECT_EQ(FrmTabela->MDIFrame(), FrmPrincipal);
    EXPECT_EQ(FrmDesenhos->MDIFrame(), FrmPrincipal);
    // The progress window has no MDI frame, unlike the two permanent children.
    EXPECT_EQ(FrmEnquantoCalcula->MDIFrame(), nullptr);
    EXPECT_NE(FrmHelpOnTop, nullptr);
    EXPECT_FALSE(FrmHelpOnTop->Visible());
    // A successful start shows no message box.
    EXPECT_TRUE(box.Shown.isEmpty());
}

// The user opens the help with "Ajuda" and goes on with "Continuar": the main window's status
// bar showed each button's hint meanwhile, and shows neither once the splash is gone.
TEST_F(StartUpFixture, TheSplashsHintsEndWithIt) {
    TFakeHelpViewer help;
    SetHelpViewer(&help);
    struct TUser : IModalRunner {
        QStringList Meanwhile;
        TModalResult RunModal(TCustomForm* form) override {
            auto* splash = dynamic_cast<TFrmSplash*>(form);
            if (!splash) return mrCancel;
            for (TControl* button : std::initializer_list<TControl*>{splash->BtnAjuda, splash->BtnOK}) {
                // Centre of each button, taken from the button's client coordinates through the
                // screen into the splash's.
                const TPoint p = splash->ScreenToClient(
                    button->ClientToScreen(Point(button->Width() / 2, button->Height() / 2)));
                // The move comes before the click so the button's hint reaches the status bar
                // first.
                MouseOn(splash, WM_MOUSEMOVE, p.X, p.Y);
                ClickOn(splash, p.X, p.Y);
                // Read while the splash is still modal, right after each click.
                Meanwhile << FrmPrincipal->SBMain->Panels()->Items(0)->Text();
            }
            // Continuar's click leaves the modal result that lets ArrancaPrograma finish
            // successfully.
            return splash->ModalResult();
        }
    } user;
    Application->SetModalRunner(&user);
    ASSERT_TRUE(ArrancaPrograma());
    // Unplugged before the local fake goes out of scope.
    SetHelpViewer(nullptr);
    // Only the Ajuda click asks for help.
    EXPECT_EQ(help.Requests.size(), 1u);
    EXPECT_EQ(user.Meanwhile, QStringList({"Consultar a ajuda", "Usar o programa"}));
    EXPECT_EQ(FrmPrincipal->SBMain->Panels()->Items(0)->Text(), "");
    EXPECT_EQ(Application->Hint(), "");
}

TEST_F(StartUpFixture, WithoutTheSlabTableStartUpEndsAfterItsMessage) {
    QTemporaryDir empty;
    // An empty program directory holds no slab table.
    SetProgramDir(empty.path());
    EXPECT_FALSE(ArrancaPrograma());
    // Exactly one message, and start-up stops before the tip dialog.
    EXPECT_EQ(box.Shown.size(), 1);
    EXPECT_TRUE(tips.Shown.isEmpty());  // no tip dialog
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_EQ(FrmHelpOnTop, nullptr);
}
