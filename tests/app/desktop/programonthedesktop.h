#pragma once
// The program as start-up leaves it, on the real desktop under the stand-in window manager,
// driven from the keyboard as a user drives it: the parameters and drawings windows minimized
// in its main window, the progress window and the field help hidden.

#include "app/enquantocalcula.h"
#include "app/main.h"
#include "app/programdir.h"
#include "engine/calculo.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/menus/menutrack.h"
#include "platform/ui/window/appcore.h"

#include "tests/app/apptestutil.h"
#include "tests/platform/host/standinwm.h"
#include "tests/platform/sys/isolateddesktop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <gtest/gtest.h>

#include <array>
#include <functional>

inline bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Key symbols of the display and the modifiers held with them.
namespace DisplayKey {
constexpr uint32_t kTab = 0xff09, kReturn = 0xff0d, kEscape = 0xff1b, kHome = 0xff50, kLeft = 0xff51, kUp = 0xff52,
                   kRight = 0xff53, kDown = 0xff54, kEnd = 0xff57, kF4 = 0xffc1, kF6 = 0xffc3, kF10 = 0xffc7;
constexpr uint16_t kShift = 1, kControl = 4, kAlt = 8;
}  // namespace DisplayKey

// Lets the display's answers in and runs what they bring, until done (a bounded while).
inline bool Until(const std::function<bool()>& done) {
    return WaitFor([&] {
        Application->ProcessMessages();
        return done();
    });
}

// The main window fills a screen of the size the test names.
class TProgramOnTheDesktop : public ::testing::Test {
protected:
    TProgramOnTheDesktop(int width, int height) : FScreen{width, height} {}

    void SetUp() override {
        if (!OnX11()) GTEST_SKIP() << "no X display";
        if (!wm.Ok() || wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
        SetProgramDir(QStringLiteral(QUARZENO_BIN));
        Application->SetExceptionBox(&box);
        SetCommonDialogService(&files);
        FSavedScreen = {Screen->Width(), Screen->Height(), Screen->PixelsPerInch()};
        Screen->SetMetrics(FScreen[0], FScreen[1], Screen->PixelsPerInch());
        FrmPrincipal = new TFrmPrincipal(nullptr);
        Application->SetMainForm(FrmPrincipal);
        FrmPrincipal->AfterConstruction();
        FrmPrincipal->SetWindowState(TWindowState::wsNormal);
        FrmPrincipal->SetBounds(0, 0, FScreen[0], FScreen[1]);
        AbreJanelasDoArranque();
        FrmPrincipal->Show();
        ASSERT_TRUE(Until([&] { return HasKeyboard(wm, Window(FrmPrincipal)); }));
    }
    void TearDown() override {
        TMenuTracker::Get().CloseAll(false);
        FechaJanelasDoArranque();
        Application->ProcessMessages();
        if (FSavedScreen[0] > 0) Screen->SetMetrics(FSavedScreen[0], FSavedScreen[1], FSavedScreen[2]);
        SetCommonDialogService(nullptr);
        Application->SetExceptionBox(nullptr);
        SetProgramDir(QString());
    }

    // A key as the desktop delivers it, to the window that has the keyboard, handled before the
    // next one is struck.
    void Press(uint32_t key, uint16_t held = 0) {
        const int seen = keys.Seen + 2;
        wm.Key(key, held);
        WaitFor([&] { return keys.Seen >= seen; });
        QCoreApplication::processEvents();
        Application->ProcessMessages();
    }
    // The keyboard is in the window, and in the control.
    bool KeyboardIn(TCustomForm* form, const TWinControl* control) {
        return HasKeyboard(wm, Window(form)) && Application->ActiveWindow() == form && control &&
               control->ContainsControl(GetFocus());
    }
    // The keyboard is in the main window, in the grid of the page the document shows.
    bool InDocument(TFrmCalculo* doc) {
        return FrmPrincipal->Documento() == doc && KeyboardIn(FrmPrincipal, doc->GrelhaVisivel());
    }
    // Ctrl+N: a new document, maximized, the keyboard in its input grid.
    TFrmCalculo* NewDocument() {
        TFrmCalculo* before = FrmPrincipal->Documento();
        Press('n', DisplayKey::kControl);
        EXPECT_TRUE(Until([&] { return FrmPrincipal->Documento() && FrmPrincipal->Documento() != before; }));
        TFrmCalculo* doc = FrmPrincipal->Documento();
        if (doc) {
            EXPECT_TRUE(Until([&] { return InDocument(doc); }));
        }
        return doc;
    }
    static void Fill(TFrmCalculo* doc) {
        doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0, 1.5, 1.0});
        doc->CDSDados->AppendRecord({"1", "L2", 3.5, 2.0, 1.5, 1.0});
    }
    // F10, then Enter on the progress window's OK once the run is over.
    void Run(TFrmCalculo* doc) {
        Press(DisplayKey::kF10);
        ASSERT_TRUE(Until([&] {
            return FrmEnquantoCalcula->BtnOK->Enabled() && KeyboardIn(FrmEnquantoCalcula, FrmEnquantoCalcula->BtnOK);
        })) << "the progress window did not take the keyboard";
        Press(DisplayKey::kReturn);
        ASSERT_TRUE(Until([&] { return !FrmEnquantoCalcula->Visible(); }));
        ASSERT_EQ(doc->ts->ActivePage(), doc->Calculo1);
    }

    // Counts the keys the toolkit takes from the display.
    struct TKeysSeen : QAbstractNativeEventFilter {
        int Seen = 0;
        TKeysSeen() { qApp->installNativeEventFilter(this); }
        ~TKeysSeen() override { qApp->removeNativeEventFilter(this); }
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            const uint8_t kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
            if (type == "xcb_generic_event_t" && (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)) ++Seen;
            return false;
        }
    } keys;
    TStandInWindowManager wm;
    TIsolatedDesktop isolated;
    TRecordingBox box;
    TFakeCommonDialogs files;

private:
    std::array<int, 2> FScreen;
    std::array<int, 3> FSavedScreen{};
};
