/*
 * Tests the toolbar's window hook chain, the default storage names and the form placement that
 * saves and restores a form's position. Every TTbWindowHook attached to one control shares a
 * single control hook, counted by ControlHookCount. Before-handlers run from the newest hook to
 * the oldest, then the control's own handling, then the after-handlers in the same order.
 * PlacementFixture gives each placement test its own desktop and a 300 x 200 form on a 1024 x 768
 * screen. Its Stored helper opens the settings file or registry the placement uses, so a test can
 * read or seed values directly.
 */
#include "toolbartestutil.h"
#include "platform/sys/inifiles.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/window/winplacement.h"
#include "tests/platform/sys/isolateddesktop.h"
#include "toolbar/apputils.h"
#include "toolbar/placement.h"
#include "toolbar/tbhook.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The main window's class name, for the default section names.
class TFrmPrincipal : public TForm {
    RTL_CLASS(TFrmPrincipal, TForm)
public:
    using TForm::TForm;
};

// A private message above WM_USER. The logging handlers react only to it and to WM_DESTROY, so
// other traffic never shows in the logs.
constexpr unsigned kProbeMessage = WM_USER + 7;

// A control that logs what reaches its own handling.
class TLoggingPanel : public TPanel {
    RTL_CLASS(TLoggingPanel, TPanel)
public:
    QStringList* Log = nullptr;
    // Logs "own" and then passes the message on. The log therefore shows whether a message got
    // past every hook to the control's own handling.
    void Dispatch(TMessage& m) override {
        if (Log && (m.Msg == kProbeMessage || m.Msg == WM_DESTROY)) *Log << "own";
        TPanel::Dispatch(m);
    }
};

// Collects exception messages in Shown instead of displaying them.
struct TRecordingBox : IExceptionBox {
    QStringList Shown;
    void ShowException(const QString& message) override { Shown << message; }
};

// Attaches the hook and installs handlers that log "name.before" and "name.after" for the two
// watched messages. With handleBefore, the before-handler marks the message handled. The closures
// keep log by reference, so log must outlive the hook. Calling this again on an attached hook, as
// the first test does, swaps in new handlers.
void Hook(TTbWindowHook& hook, TWinControl* control, QStringList& log, const QString& name, bool handleBefore) {
    hook.SetWinControl(control);
    hook.BeforeMessage = [&log, name, handleBefore](TObject*, TMessage& m, bool& handled) {
        if (m.Msg != kProbeMessage && m.Msg != WM_DESTROY) return;
        log << name + ".before";
        if (handleBefore) handled = true;
    };
    hook.AfterMessage = [&log, name](TObject*, TMessage& m, bool&) {
        if (m.Msg == kProbeMessage || m.Msg == WM_DESTROY) log << name + ".after";
    };
}

}  // namespace

TEST(WindowHook, HooksHearTheMessageLastAttachedFirst) {
    QStringList log;
    TLoggingPanel panel;
    panel.Log = &log;
    {
        TTbWindowHook first, last;
        Hook(first, &panel, log, "first", false);
        Hook(last, &panel, log, "last", false);
        EXPECT_EQ(ControlHookCount(), 1);  // one control hook serves both
        EXPECT_EQ(first.WinControl(), &panel);
        panel.Perform(kProbeMessage);
        // "last" was attached after "first", so it is heard first on both sides of the control's
        // own handling.
        EXPECT_EQ(log, QStringList({"last.before", "first.before", "own", "last.after", "first.after"}));

        // Handled by the last: the first hears nothing, nor does the window or any after-handling.
        Hook(last, &panel, log, "last", true);
        log.clear();
        panel.Perform(kProbeMessage);
        // Setting handled in the newest before-handler stops the older hooks, the control and
        // every after-handler.
        EXPECT_EQ(log, QStringList({"last.before"}));
        // Except the destroy message, which the window always handles.
        log.clear();
        panel.Perform(WM_DESTROY);
        EXPECT_EQ(log, QStringList({"last.before", "own", "last.after"}));
        Application->ProcessMessages();  // the hook list hooks the window again

        // An exception in a handler reaches the exception box and goes no further.
        TRecordingBox box;
        Application->SetExceptionBox(&box);
        // The throwing handler logs nothing. Its message reaches the box, yet the control and the
        // after-handler still run, as the expected log at the end shows.
        first.BeforeMessage = [](TObject*, TMessage&, bool&) { throw Exception("falhou"); };
        // Turning "last" off leaves "first" as the only hook heard.
        last.SetActive(false);
        log.clear();
        panel.Perform(kProbeMessage);
        // Removed before the checks, since the application would otherwise keep a pointer to a box
        // that dies with this scope.
        Application->SetExceptionBox(nullptr);
        EXPECT_EQ(box.Shown, QStringList({"falhou"}));
        EXPECT_EQ(log, QStringList({"own", "first.after"}));
    }
    // Both gone: the window's own procedure is back.
    EXPECT_EQ(ControlHookCount(), 0);
    log.clear();
    panel.Perform(kProbeMessage);
    EXPECT_EQ(log, QStringList({"own"}));
}

TEST(WindowHook, TheLastHookLettingGoInsideItsOwnMessageIsSafe) {
    QStringList log;
    TLoggingPanel panel;
    panel.Log = &log;
    // Turned off, or freed, by its own handler: the control hook lives until the message is done.
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "turned off");
        log.clear();
        auto hook = std::make_unique<TTbWindowHook>();
        Hook(*hook, &panel, log, "hook", false);
        // The closure keeps this long string by value and reads it after the hook has been reset
        // or turned off. The captures must therefore stay valid until the handler returns.
        const QString name = QStringLiteral("captured beyond the small buffer: ") + QString(40, u'x');
        hook->BeforeMessage = [&, name](TObject*, TMessage& m, bool&) {
            if (m.Msg != kProbeMessage) return;
            if (freed) hook.reset();
            else hook->SetActive(false);
            log << name.left(8);
        };
        panel.Perform(kProbeMessage);
        // "captured" is name.left(8). "own" shows the message still reached the control after its
        // only hook let go.
        EXPECT_EQ(log, QStringList({"captured", "own"}));
        EXPECT_EQ(ControlHookCount(), 0);
        log.clear();
        panel.Perform(kProbeMessage);  // the window's own procedure again
        EXPECT_EQ(log, QStringList({"own"}));
    }
}

// Destroying the control detaches the hook: WinControl becomes null and the shared control hook
// goes away.
TEST(WindowHook, AHookedControlThatGoesAwayIsForgotten) {
    TTbWindowHook hook;
    auto panel = std::make_unique<TPanel>();
    hook.SetWinControl(panel.get());
    EXPECT_EQ(ControlHookCount(), 1);
    panel.reset();
    EXPECT_EQ(hook.WinControl(), nullptr);
    EXPECT_EQ(ControlHookCount(), 0);
}

TEST(AppUtils, DefaultNames) {
    EXPECT_FALSE(DefaultIniFileName().contains(u'/'));
    EXPECT_TRUE(DefaultIniFileName().endsWith(".INI"));
    EXPECT_TRUE(DefaultRegistryKey().startsWith("Software\\"));
    EXPECT_FALSE(DefaultRegistryKey().endsWith("\\"));
    TFrmPrincipal form;
    TPanel bar(&form);
    bar.SetName("SpeedBar1");
    bar.SetParent(&form);
    TFormPlacement placement(&form);
    placement.SetName("Placement1");
    TPanel loose;
    loose.SetName("Solta");
    TComponent plain;
    plain.SetName("Simples");
    // A form's section is its class name. A control parented on it adds its name with no separator
    // ("TFrmPrincipalSpeedBar1"). A non-visual component owned by it uses a dot. Unowned
    // components give their own name, and null gives an empty string.
    EXPECT_EQ(DefaultSectionOf(&form), "TFrmPrincipal");
    EXPECT_EQ(DefaultSectionOf(&bar), "TFrmPrincipalSpeedBar1");
    EXPECT_EQ(DefaultSectionOf(&placement), "TFrmPrincipal.Placement1");
    EXPECT_EQ(DefaultSectionOf(&loose), "Solta");
    EXPECT_EQ(DefaultSectionOf(&plain), "Simples");
    EXPECT_EQ(DefaultSectionOf(nullptr), "");
    // Neither kind of storage: readers give the default, writers do nothing.
    TObject other;
    EXPECT_EQ(ReadIniInteger(&other, "S", "I", 5), 5);
    EXPECT_NO_THROW(WriteIniString(&other, "S", "I", "x"));
}

namespace {

struct PlacementFixture : ::testing::Test {
    // Declared first, so it is built before the form and torn down after it.
    TIsolatedDesktop desktop;
    std::unique_ptr<TFrmPrincipal> form = std::make_unique<TFrmPrincipal>();
    // Owned by the form. The fixture keeps only a raw pointer and never frees it itself.
    TFormPlacement* placement = new TFormPlacement(form.get());

    void SetUp() override {
        // The clamping cases below are worked out against this 1024 x 768 screen.
        Screen->SetMetrics(1024, 768, 96);
        form->SetBounds(30, 40, 300, 200);
        form->HandleNeeded();
    }
    // MinimizedMainFormMinimizesTheProgram makes the form the main form. Clearing it keeps the
    // application from pointing at the form after the fixture frees it.
    void TearDown() override { Application->SetMainForm(nullptr); }
    TObject* Stored(std::unique_ptr<TObject>& holder) {
        // Each call replaces the reader in holder, so only the latest one stays open.
        if (placement->UseRegistry()) holder = std::make_unique<TRegIniFile>(placement->IniFileNameInUse());
        else holder = std::make_unique<TIniFile>(placement->IniFileNameInUse());
        return holder.get();
    }
};

}  // namespace

TEST_F(PlacementFixture, PlacementRoundTripsThroughTheFileAndTheRegistry) {
    for (bool registry : {false, true}) {
        SCOPED_TRACE(registry ? "registry" : "settings file");
        placement->SetUseRegistry(registry);
        form->SetWindowState(TWindowState::wsNormal);
        form->SetBounds(30, 40, 300, 200);
        std::unique_ptr<TObject> holder;
        if (!registry) {
            // Saving before anything was restored stores nothing.
            placement->SaveFormPlacement();
            EXPECT_EQ(ReadIniString(Stored(holder), "TFrmPrincipal", "NormPos", "none"), "none");
        }

        placement->RestoreFormPlacement();
        placement->SaveFormPlacement();
        // NormPos is left,top,right,bottom. Bounds(30, 40, 300, 200) gives 30,40,330,240, and
        // ShowCmd 1 stands for the normal state.
        EXPECT_EQ(ReadIniString(Stored(holder), "TFrmPrincipal", "NormPos", ""), "30,40,330,240");
        EXPECT_EQ(ReadIniInteger(Stored(holder), "TFrmPrincipal", "ShowCmd", 0), 1);

        form->SetBounds(5, 5, 100, 100);
        placement->RestoreFormPlacement();
        EXPECT_EQ(form->BoundsRect(), Bounds(30, 40, 300, 200));

        // Maximized: the state comes back, and the normal place under it.
        form->SetWindowState(TWindowState::wsMaximized);
        placement->SaveFormPlacement();
        form->SetWindowState(TWindowState::wsNormal);
        form->SetBounds(5, 5, 100, 100);
        placement->RestoreFormPlacement();
        EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
        // The maximized state is restored, and the stored normal rectangle becomes the form's
        // normal bounds under it.
        EXPECT_EQ(form->NormalBounds(), Bounds(30, 40, 300, 200));
        TWindowPlacement wp;
        GetWindowPlacement(form.get(), wp);
        EXPECT_EQ(wp.ptMaxPosition, Point(-4, -4));  // the sizing border's width
    }
}

TEST_F(PlacementFixture, StoredPositionsAreKeptOnTheScreen) {
    std::unique_ptr<TObject> holder;
    const struct {
        const char* name;
        TFormBorderStyle border;
        QString normPos;
        TRect expected;
    } cases[] = {
        {"saved on a larger screen", TFormBorderStyle::bsSizeable, "3000,2000,3400,2300", Bounds(624, 468, 400, 300)},
        {"larger than the screen", TFormBorderStyle::bsSizeable, "-50,-50,1500,900", Bounds(0, 0, 1024, 768)},
        {"a fixed-size dialog keeps its size", TFormBorderStyle::bsDialog, "100,120,900,900", Bounds(100, 120, 300, 200)},
        {"words that are no numbers fall back", TFormBorderStyle::bsSizeable, "x,50,y,300", Bounds(30, 50, 300, 250)},
        {"empty width is ignored", TFormBorderStyle::bsSizeable, "500,50,500,300", Bounds(30, 40, 300, 200)},
    };
    // Worked cases: 400 x 300 at 3000,2000 is moved to 1024-400=624 and 768-300=468. 1550 x 950
    // shrinks to the whole screen. A dialog keeps 300 x 200 and takes only the position. In
    // "x,50,y,300" the bad numbers fall back to the current 30 and 330, giving 30,50 at 300 x 250.
    // Left equal to right means zero width, and the form is left as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Border and bounds are reset on each pass, so every case starts from the same form.
        form->SetBorderStyle(c.border);
        form->SetBounds(30, 40, 300, 200);
        WriteIniString(Stored(holder), "TFrmPrincipal", "NormPos", c.normPos);
        // Releases the writer before the placement reads the same storage.
        holder.reset();
        placement->RestoreFormPlacement();
        EXPECT_EQ(form->BoundsRect(), c.expected);
    }
}

TEST_F(PlacementFixture, MinimizedMainFormMinimizesTheProgram) {
    Application->SetMainForm(form.get());
    std::unique_ptr<TObject> holder;
    WriteIniInteger(Stored(holder), "TFrmPrincipal", "ShowCmd", 2);
    holder.reset();
    placement->RestoreFormPlacement();
    // With ShowCmd 2 on the main form, the restore leaves it normal. It is only minimized once
    // pending messages are processed.
    EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);
    Application->ProcessMessages();
    EXPECT_EQ(form->WindowState(), TWindowState::wsMinimized);
}

TEST_F(PlacementFixture, TheFormIsRestoredWhenShownAndSavedWhenItCloses) {
    QStringList log;
    form->OnShow = [&](TObject*) { log << "show"; };
    form->OnCloseQuery = [&](TObject*, bool&) { log << "closequery"; };
    placement->OnRestorePlacement = [&](TObject*) { log << "restored"; };
    placement->OnSavePlacement = [&](TObject*) { log << "saved"; };
    // fpActiveControl makes the save record the focused control's name under ActiveControl.
    placement->SetOptions(fpState | fpPosition | fpActiveControl);
    TEdit* edit = new TEdit(form.get());
    edit->SetName("Edit1");
    edit->SetParent(form.get());
    LoadedTree(placement);
    form->Show();
    // The restore runs before the form's own OnShow handler.
    EXPECT_EQ(log, QStringList({"restored", "show"}));
    form->SetActiveControl(edit);
    EXPECT_TRUE(form->CloseQuery());
    // The save follows the form's own OnCloseQuery handler and only happens on close.
    EXPECT_EQ(log, QStringList({"restored", "show", "closequery", "saved"}));
    std::unique_ptr<TObject> holder;
    EXPECT_EQ(ReadIniString(Stored(holder), "TFrmPrincipal", "ActiveControl", ""), "Edit1");
    // Gone, it gives the form its handlers back.
    FreeAndNil(placement);
    log.clear();
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(log, QStringList({"closequery"}));
}

TEST_F(PlacementFixture, SizeLimitsAndResizePreventionAnswerTheDesktop) {
    // Sends the message straight to the form's WindowProc, with Result starting at the given
    // value, and returns what is left in Result. A hit test thus shows whether the hook changed
    // the answer.
    auto ask = [this](unsigned msg, intptr_t lParam, intptr_t result) {
        TMessage m{msg, 0, lParam, result};
        form->WindowProc(m);
        return m.Result;
    };
    TMinMaxInfo info;
    LoadedTree(placement);
    placement->MinMaxInfo()->SetMinTrackWidth(200);
    placement->MinMaxInfo()->SetMaxTrackHeight(500);
    ask(WM_GETMINMAXINFO, reinterpret_cast<intptr_t>(&info), 0);
    EXPECT_EQ(info.ptMinTrackSizeX, 200);
    EXPECT_EQ(info.ptMaxTrackSizeY, 500);
    EXPECT_EQ(info.ptMinTrackSizeY, 0);
    // Size limits alone do not block the resizing border.
    EXPECT_EQ(ask(WM_NCHITTEST, 0, HTBOTTOMRIGHT), HTBOTTOMRIGHT);

    placement->SetPreventResize(true);
    info = TMinMaxInfo{};
    ask(WM_GETMINMAXINFO, reinterpret_cast<intptr_t>(&info), 0);
    // Preventing resize pins both track sizes to the form's current 300 x 200, overriding the
    // limits set above.
    EXPECT_EQ(info.ptMinTrackSizeX, 300);
    EXPECT_EQ(info.ptMaxTrackSizeX, 300);
    EXPECT_EQ(info.ptMinTrackSizeY, 200);
    EXPECT_EQ(info.ptMaxTrackSizeY, 200);
    // Border hit tests become HTNOWHERE while the caption still answers, so the form can be moved
    // but not sized.
    EXPECT_EQ(ask(WM_NCHITTEST, 0, HTBOTTOMRIGHT), HTNOWHERE);
    EXPECT_EQ(ask(WM_NCHITTEST, 0, HTCAPTION), HTCAPTION);
    // The maximize icon is removed while resizing is prevented and comes back when it is allowed
    // again.
    EXPECT_FALSE(form->BorderIcons() & biMaximize);
    placement->SetPreventResize(false);
    EXPECT_TRUE(form->BorderIcons() & biMaximize);
    // No limits left: the hook goes and the desktop's answers stand.
    placement->MinMaxInfo()->SetMinTrackWidth(0);
    placement->MinMaxInfo()->SetMaxTrackHeight(0);
    EXPECT_EQ(ControlHookCount(), 0);
    EXPECT_EQ(ask(WM_NCHITTEST, 0, HTBOTTOMRIGHT), HTBOTTOMRIGHT);
}
