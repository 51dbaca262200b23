// The program under real window managers (openbox and metacity) on a display of the test's own,
// driven by key codes as a keyboard sends them: the field help below every modal window while
// it runs, the keyboard back in the grid however a box ends, handed on when the parameters
// window goes to an icon, the help's frame as the window manager offers it, and its search box
// gone with it.
#include "app/enquantocalcula.h"
#include "app/helpontop.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/host/host.h"
#include "platform/ui/dialogs/finddlgs.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/menus/menutrack.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/appcore.h"

#include "tests/app/apptestutil.h"
#include "tests/app/desktop/realdesktop.h"
#include "tests/platform/host/standinwm.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace RealKey;

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Lets the display's answers in and runs what they bring.
void Settle() {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        Application->ProcessMessages();
        QThread::msleep(5);
    }
}

// A while in which the user does nothing, the program running what comes.
void Linger(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) Settle();
}

bool Until(const std::function<bool()>& done) {
    return WaitFor([&] {
        Application->ProcessMessages();
        return done();
    });
}

xcb_window_t X(TCustomForm* form) { return XWindow(Window(form)); }

// The program as start-up leaves it, under a window manager, on a screen of 1024 x 768.
class UnderAWindowManager : public ::testing::TestWithParam<const char*> {
public:
    // One window manager at a time, kept from test to test while it is the one wanted.
    static inline TRealDesktop* Shared = nullptr;

protected:
    void SetUp() override {
        if (!OnX11() || !desktop.Ok()) GTEST_SKIP() << "no display of the test's own";
        if (!desktop.StartWindowManager(QString::fromLatin1(GetParam())))
            GTEST_SKIP() << GetParam() << " cannot run here";
        SetProgramDir(QStringLiteral(QUARZENO_BIN));
        Application->SetExceptionBox(&box);
        FrmPrincipal = new TFrmPrincipal(nullptr);
        Application->SetMainForm(FrmPrincipal);
        FrmPrincipal->AfterConstruction();
        FrmPrincipal->SetWindowState(TWindowState::wsMaximized);
        AbreJanelasDoArranque();
        FrmPrincipal->Show();
        // A window manager may keep a new window from the keyboard: the user clicks it.
        ASSERT_TRUE(Until([&] { return desktop.Viewable(X(FrmPrincipal)); }));
        const TPoint bar = FrmPrincipal->SBMain->ClientToScreen(Point(FrmPrincipal->SBMain->Width() / 2, 5));
        if (!Until([&] { return HasKeyboard(FrmPrincipal); })) desktop.Click(bar.X, bar.Y, 1, Settle);
        ASSERT_TRUE(Until([&] { return HasKeyboard(FrmPrincipal); })) << "the main window did not take the keyboard";
    }
    void TearDown() override {
        if (!FrmPrincipal) return;
        TMenuTracker::Get().CloseAll(false);
        for (TCustomForm* doc : Documents()) delete doc;
        FechaJanelasDoArranque();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
        SetProgramDir(QString());
    }

    // Keys struck as the keyboard sends them, with modifiers held.
    void Keys(std::initializer_list<uint8_t> keys) { desktop.Strike({}, keys, Settle); }
    void Held(std::initializer_list<uint8_t> held, std::initializer_list<uint8_t> keys) {
        desktop.Strike(held, keys, Settle);
    }
    // The window has the keyboard, as the display and the toolkit see it.
    bool HasKeyboard(TCustomForm* form) {
        QWidget* w = Window(form);
        return w && w->isVisible() && w->isActiveWindow() && desktop.InputFocus() == XWindow(w);
    }
    bool InDocument(TFrmCalculo* doc) {
        return FrmPrincipal->Documento() == doc && HasKeyboard(FrmPrincipal) &&
               Application->ActiveWindow() == FrmPrincipal && doc->GrelhaVisivel()->ContainsControl(GetFocus());
    }
    TFrmCalculo* NewDocument() {
        Held({kControl}, {Letter('n')});
        TFrmCalculo* doc = nullptr;
        EXPECT_TRUE(Until([&] { return (doc = FrmPrincipal->Documento()) && InDocument(doc); }));
        return doc;
    }
    // Ctrl+H, and the help shows, framed and above the main window.
    void ShowHelp() {
        Held({kControl}, {Letter('h')});
        ASSERT_TRUE(Until([&] { return FrmHelpOnTop->Visible() && HelpAbove(); })) << "the help is not on top";
    }
    bool HelpAbove() {
        return desktop.Viewable(X(FrmHelpOnTop)) && desktop.HasState(X(FrmHelpOnTop), "_NET_WM_STATE_ABOVE") &&
               desktop.StandsAbove(X(FrmHelpOnTop), X(FrmPrincipal));
    }
    // The help stands below a window that runs modally.
    bool HelpBelow(xcb_window_t modal) {
        return desktop.Viewable(modal) && !desktop.HasState(X(FrmHelpOnTop), "_NET_WM_STATE_ABOVE") &&
               desktop.StandsAbove(modal, X(FrmHelpOnTop));
    }
    std::vector<TCustomForm*> Documents() {
        std::vector<TCustomForm*> docs;
        for (int i = 0; i < FrmPrincipal->MDIChildCount(); ++i)
            if (dynamic_cast<TFrmCalculo*>(FrmPrincipal->MDIChildren(i))) docs.push_back(FrmPrincipal->MDIChildren(i));
        return docs;
    }
    static QString Piso(TFrmCalculo* doc) { return doc->CDSDados->FieldByName("Piso")->AsString(); }

    TRealDesktop& desktop = Shared ? *Shared : *(Shared = new TRealDesktop);
    TRecordingBox box;
    TIsolatedDesktop isolated;
};

// A modal form of the program: what the test does while it runs.
struct TModalForms : IModalRunner {
    std::function<void(TCustomForm*)> While;
    TModalResult RunModal(TCustomForm* form) override {
        While(form);
        return form->ModalResult();
    }
};

}  // namespace

// Ctrl+H, then Ctrl+O: the help stood over "Abrir", hiding its file list; so over "Guardar
// como", the question to save, the program's own dialogs. Each modal window runs above the help,
// which comes back above the work when it ends.
TEST_P(UnderAWindowManager, TheFieldHelpStandsBelowEachModalWindowWhileItRuns) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    ShowHelp();

    TModalForms forms;
    TModalScope scope(&forms);
    bool ran = false;
    // The modal window is checked while it runs and closed by Escape.
    const auto check = [&](xcb_window_t window) {
        EXPECT_TRUE(Until([&] { return HelpBelow(window); })) << "the help covers the modal window";
        ran = true;
    };
    uint8_t closeKey = kEscape;
    forms.While = [&](TCustomForm* form) {
        ASSERT_TRUE(Until([&] { return HasKeyboard(form); }));
        check(X(form));
        Keys({closeKey});
        ASSERT_TRUE(Until([&] { return form->ModalResult() != mrNone; }));
    };
    // The desktop's dialogs run in a loop of their own: looked at once one is up.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow()) return;
        watch.stop();
        check(XWindow(dialog));
        Keys({kEscape});
    });
    const auto desktopDialog = [&] { watch.start(); };
    struct Case {
        const char* Name;
        std::function<void()> Opens;
        uint8_t Closes = kEscape;
    };
    const Case cases[] = {
        {"\"Abrir\"", [&] { desktopDialog(); Held({kControl}, {Letter('o')}); }},
        {"\"Guardar como\"", [&] { desktopDialog(); Held({kControl}, {Letter('s')}); }},
        {"the question to save", [&] { Held({kControl}, {kF4}); }},
        {"\"Autores\"", [&] { Held({kAlt}, {Letter('a')}); Keys({Letter('a')}); }, kReturn},
        {"\"Imprimir\"", [&] { Held({kAlt}, {Letter('f')}); Keys({Letter('i')}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ran = false;
        closeKey = c.Closes;
        c.Opens();
        EXPECT_TRUE(Until([&] { return ran && InDocument(doc); })) << "the keyboard did not come back";
        EXPECT_TRUE(Until([&] { return HelpAbove(); })) << "the help did not come back above";
        EXPECT_TRUE(FrmHelpOnTop->Visible());
    }
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join('\n').toStdString();
}

// Under metacity, the help showing: Alt+A A ("Autores"), a moment, Alt+F4, then "P9" went to the
// help and the grid stayed empty. The keyboard comes back to the grid however the box ends.
TEST_P(UnderAWindowManager, ABoxClosedByAltF4GivesTheKeyboardBackToTheGrid) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    ShowHelp();
    // The box runs in its own loop: Alt+F4 once it has the keyboard, the box going while Alt is
    // still down, as the window manager closes it on the key.
    bool closed = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TCustomForm* box = Application->ActiveWindow();
        if (!box || !box->IsModal() || !HasKeyboard(box)) return;
        watch.stop();
        // The user reads the box a moment: the last time the program heard of is then well
        // before the key that the window manager takes for itself.
        Linger(1500);
        desktop.Strike({kAlt}, {kF4}, [&] { Until([&] { return box->ModalResult() != mrNone; }); }, true);
        closed = box->ModalResult() != mrNone;
    });
    // The window manager's race with the program is not lost every time: a few rounds.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        closed = false;
        watch.start();
        Held({kAlt}, {Letter('a')});
        Keys({Letter('a')});
        ASSERT_TRUE(closed) << "Alt+F4 did not close the box";
        ASSERT_TRUE(Until([&] { return InDocument(doc); })) << "the keyboard did not come back to the grid";
    }
    Held({kShift}, {Letter('p')});
    Keys({Digit(9), kTab});
    EXPECT_EQ(Piso(doc), "P9");
    EXPECT_TRUE(FrmHelpOnTop->Visible());
}

// Ctrl+F4 on "Parâmetros" takes it to an icon, which kept the keyboard: no "Cálculos" menu, F5
// and F10 dead until Ctrl+F6. The document under it takes the keyboard, and F5 runs.
TEST_P(UnderAWindowManager, AfterCtrlF4OnTheParametersTheKeyboardIsHandedToTheDocument) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    Held({kAlt}, {Letter('p')});
    Keys({Letter('p')});
    ASSERT_TRUE(Until([] { return FrmPrincipal->ActiveMDIChild() == FrmTabela; }));
    ASSERT_EQ(FrmTabela->WindowState(), TWindowState::wsMaximized);

    Held({kControl}, {kF4});
    ASSERT_TRUE(Until([] { return FrmTabela->WindowState() == TWindowState::wsMinimized; }));
    EXPECT_TRUE(Until([&] { return InDocument(doc); })) << "the icon kept the keyboard";
    EXPECT_EQ(doc->WindowState(), TWindowState::wsMaximized);

    Keys({kF5});
    EXPECT_TRUE(Until([] { return FrmEnquantoCalcula->Visible() && FrmEnquantoCalcula->BtnOK->Enabled(); }))
        << "F5 did not run";
    Keys({kReturn});
    EXPECT_TRUE(Until([&] { return !FrmEnquantoCalcula->Visible() && InDocument(doc); }));
}

// The help's frame: a single fixed border with the system menu, minimize and maximize, as the
// window manager offers it; a tool window offered only move and close under metacity.
TEST_P(UnderAWindowManager, TheHelpsFrameOffersMinimizeAndMaximize) {
    ASSERT_TRUE(NewDocument());
    ShowHelp();
    const xcb_window_t help = X(FrmHelpOnTop);
    for (const char* action : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                               "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_CLOSE"})
        EXPECT_TRUE(desktop.Allows(help, action)) << action;
}

// Right-click in the help, Find, "laje"; Ctrl+H hid the help and left the Find box, whose
// "Find Next" searched the hidden text. The box goes with the help.
TEST_P(UnderAWindowManager, TheHelpsFindBoxGoesWithIt) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    ShowHelp();
    TdaDBRichEdit* text = FrmHelpOnTop->DBREHelp;
    const TPoint at = text->ClientToScreen(Point(text->Width() / 2, text->Height() / 2));
    desktop.Click(at.X, at.Y, 3, Settle);
    ASSERT_TRUE(Until([] { return TMenuTracker::Get().IsOpen(); })) << "no popup menu";
    auto* find = static_cast<TMenuItem*>(text->PopupMenu()->FindComponent("Find1"));
    ASSERT_TRUE(find);
    const QString caption = find->Caption();
    const int amp = caption.indexOf(u'&');
    ASSERT_GE(amp, 0) << caption.toStdString();
    Keys({Letter(static_cast<char>(caption.at(amp + 1).toLower().unicode()))});
    TFindDialog* dialog = text->FindDialogComponent();
    TCustomForm* box = nullptr;
    ASSERT_TRUE(Until([&] {
        for (int i = 0; i < dialog->ComponentCount() && !box; ++i)
            box = dynamic_cast<TCustomForm*>(dialog->Components(i));
        return box && box->Visible() && HasKeyboard(box);
    })) << "the Find box did not take the keyboard";
    Keys({Letter('l'), Letter('a'), Letter('j'), Letter('e')});
    ASSERT_EQ(static_cast<TEdit*>(box->FindComponent("FindEdit"))->Text(), "laje");
    // Back in the grid, Ctrl+H hides the help.
    const TPoint cell = doc->GrelhaVisivel()->ClientToScreen(Point(60, 40));
    desktop.Click(cell.X, cell.Y, 1, Settle);
    ASSERT_TRUE(Until([&] { return InDocument(doc); }));
    Held({kControl}, {Letter('h')});
    ASSERT_TRUE(Until([] { return !FrmHelpOnTop->Visible(); }));
    EXPECT_TRUE(Until([&] { return !box->Visible() && !desktop.Viewable(X(box)); }))
        << "the Find box outlived the help";
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(InDocument(doc));
}

// Each window manager's tests in a row.
INSTANTIATE_TEST_SUITE_P(Openbox, UnderAWindowManager, ::testing::Values("openbox"));
INSTANTIATE_TEST_SUITE_P(Metacity, UnderAWindowManager, ::testing::Values("metacity"));

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A display of its own, unless only the tests' names are asked for.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    TOwnDisplay display;
    const bool own = !listing && display.Start();
    if (!own) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (own && OnX11()) InstallDesktopHost();
    const int result = RUN_ALL_TESTS();
    delete UnderAWindowManager::Shared;
    return result;
}
