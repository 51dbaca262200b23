/*
 * Tests the window layer's event handling: mouse routing with capture and enter/leave notices,
 * hooked window procedures, the order of posted messages and input, timers on a fake clock,
 * alignment, modal runs, closing, hints, the idle loop, exceptions raised by handlers and where
 * activation returns when a window goes. A fixture shows a 200 by 100 form. Tests feed it input
 * through MouseOn, ClickOn, TypeKey and PostKey, then call ProcessMessages and compare the lines
 * in TEventLog. The clock, modal runner, exception box and dialog service are swapped in through
 * setters and set back to null before the test ends.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/rtl/services.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/window/hintwindow.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// A graphic control, drawn on its parent rather than having a window of its own. It logs clicks,
// button downs and moves under its name, in its own coordinates, plus enter and leave notices.
class TProbeGraphic : public TGraphicControl {
public:
    TProbeGraphic(TComponent* owner, TWinControl* parent, const QString& name, TEventLog& log)
        : TGraphicControl(owner), Log(log) {
        SetName(name);
        SetParent(parent);
        OnClick = [this](TObject*) { Log.Add("click:" + Name()); };
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            Log.Add(QStringLiteral("down:%1:%2,%3").arg(Name()).arg(x).arg(y));
        };
        OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
            Log.Add(QStringLiteral("move:%1:%2,%3").arg(Name()).arg(x).arg(y));
        };
    }
    // Refers to the fixture's log, which outlives the control because TearDown frees the form, and
    // with it the controls it owns, first.
    TEventLog& Log;
    // Enter and leave are logged before the base dispatch runs, so they appear ahead of anything
    // that dispatch triggers.
    void Dispatch(TMessage& m) override {
        if (m.Msg == CM_MOUSEENTER) Log.Add("enter:" + Name());
        if (m.Msg == CM_MOUSELEAVE) Log.Add("leave:" + Name());
        TGraphicControl::Dispatch(m);
    }
};

struct WindowFixture : ::testing::Test {
    TEventLog log;
    std::unique_ptr<TForm> form;
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 200, 100);
        form->Show();
    }
    // The form goes first so its children are freed while the log still exists. ProcessMessages
    // then runs whatever the teardown queued.
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    // Coordinates are in the form's client area. keys carries button flags such as MK_LBUTTON.
    void Mouse(unsigned msg, int x, int y, intptr_t keys = 0) { MouseOn(form.get(), msg, x, y, keys); }
};

}  // namespace

TEST_F(WindowFixture, CaptureKeepsTheMouseAndEnterLeaveFollowIt) {
    auto* left = new TProbeGraphic(form.get(), form.get(), "L", log);
    left->SetBounds(10, 10, 30, 30);
    auto* right = new TProbeGraphic(form.get(), form.get(), "R", log);
    right->SetBounds(100, 10, 30, 30);
    Mouse(WM_MOUSEMOVE, 15, 15);
    Mouse(WM_MOUSEMOVE, 105, 15);
    // Positions are local to each control: (15,15) minus L's origin (10,10) gives 5,5, and
    // (105,15) minus R's origin (100,10) also gives 5,5.
    EXPECT_EQ(log.Joined().toStdString(), "enter:L move:L:5,5 leave:L enter:R move:R:5,5");
    log.Clear();
    Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), left);
    Mouse(WM_MOUSEMOVE, 105, 15, MK_LBUTTON);  // over R, but L holds the capture
    Mouse(WM_LBUTTONUP, 105, 15);
    // The down at (20,20) brings the mouse back over L, so R leaves and L enters first. With L
    // holding the capture, the move over R is reported to L at 105-10, 15-10, which is 95,5.
    EXPECT_EQ(log.Joined().toStdString(), "leave:R enter:L down:L:10,10 move:L:95,5");
    // The release lands outside L, so the capture ends with no click.
    EXPECT_EQ(GetCaptureControl(), nullptr);  // released; no click outside the control
    log.Clear();
    Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 21, 21);
    // A down and an up both inside L make a click.
    EXPECT_TRUE(log.Lines.contains("click:L"));
}

TEST_F(WindowFixture, AHookedWindowProcSeesMessagesFirstAndMaySwallowThem) {
    auto* target = new TProbeGraphic(form.get(), form.get(), "T", log);
    target->SetBounds(0, 0, 50, 50);
    // Messages the hook lets through go to this saved procedure; returning without calling it
    // swallows the message.
    auto original = target->WindowProc;
    target->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_LBUTTONDOWN) {
            log.Add("hook:down");
            return;  // swallowed
        }
        if (m.Msg == WM_MOUSEMOVE) log.Add("hook:move");
        original(m);
    };
    Mouse(WM_MOUSEMOVE, 5, 5);
    Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    // The enter notice passes through the hook unlogged. There is no down line and no capture,
    // because the swallowed down never reached the control's own handling.
    EXPECT_EQ(log.Joined().toStdString(), "enter:T hook:move move:T:5,5 hook:down");
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(WindowFixture, PostedMessagesRunInOrderBeforeInput) {
    // Logs WM_USER offsets 0 to 99 by number and key downs as "key", then handles them as usual.
    struct TRecorder : TWinControl {
        TEventLog* Log = nullptr;
        void Dispatch(TMessage& m) override {
            if (m.Msg >= WM_USER && m.Msg < WM_USER + 100) Log->Add(QString::number(m.Msg - WM_USER));
            else if (m.Msg == WM_KEYDOWN) Log->Add("key");
            TWinControl::Dispatch(m);
        }
    };
    auto* r = new TRecorder;
    r->Log = &log;
    r->SetParent(form.get());
    r->SetFocus();
    // The key is posted before the three messages yet is logged last, because posted messages are
    // dispatched before queued input.
    Application->PostKey(WM_KEYDOWN, 'X', 0);
    for (int i = 1; i <= 3; ++i) PostMessage(r, WM_USER + i);
    Application->ProcessMessages();
    EXPECT_EQ(log.Joined().toStdString(), "1 2 3 key");
    delete r;
    PostMessage(form.get(), WM_USER + 9);  // a message to a freed control is dropped
}

// The clock starts at 1000 and the interval runs from when the timer is set. 749 ticks later it
// has not fired, one more tick fires it, and 750 more fire it again. Disabled, it stays silent
// through 5000 ticks.
TEST_F(WindowFixture, ATimerFiresExactlyAtItsIntervalOnTheVirtualClock) {
    TFakeClock clock;
    clock.Ticks = 1000;
    SetClock(&clock);
    int fired = 0;
    TTimer timer(form.get());
    timer.SetInterval(750);
    timer.SetOnTimer([&](TObject*) { ++fired; });
    clock.Advance(749);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 0);
    clock.Advance(1);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 1);
    clock.Advance(750);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 2);
    timer.SetEnabled(false);
    clock.Advance(5000);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 2);
    SetClock(nullptr);
}

TEST_F(WindowFixture, AlignStacksControlsAndTurnsThemBetweenEdges) {
    auto* top = new TWinControl(form.get());
    top->SetParent(form.get());
    top->SetBounds(0, 0, 10, 30);
    top->SetAlign(TAlign::alTop);
    auto* client = new TWinControl(form.get());
    client->SetParent(form.get());
    client->SetAlign(TAlign::alClient);
    auto* bottom = new TWinControl(form.get());
    bottom->SetParent(form.get());
    bottom->SetBounds(0, 0, 10, 20);
    bottom->SetAlign(TAlign::alBottom);
    // The bottom control takes the last 20 of the form's 100 rows, 80 to 100, and the client
    // control gets what is left between, 30 to 80.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 30));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 80, 200, 100));
    EXPECT_EQ(client->BoundsRect(), Rect(0, 30, 200, 80));
    // Its 30-row height becomes a 30-column width. Its height is the 80 rows above the bottom
    // control.
    top->SetAlign(TAlign::alLeft);  // a tool bar dragged to the left edge: width and height swap
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 30, 80));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 0, 200, 80));
    form->SetBounds(0, 0, 300, 200);
    // At 300 by 200 the bottom control moves to 180 to 200, so the client control spans columns 30
    // to 300 and rows 0 to 180.
    EXPECT_EQ(client->BoundsRect(), Rect(30, 0, 300, 180));
}

TEST_F(WindowFixture, AScriptedModalRunReturnsItsResult) {
    // Replaces the modal loop. While it runs it checks that the form is showing and marked modal,
    // then returns mrYes at once.
    struct TScript : IModalRunner {
        int Runs = 0;
        TModalResult RunModal(TCustomForm* f) override {
            ++Runs;
            EXPECT_TRUE(f->Visible());
            EXPECT_TRUE(f->IsModal());
            return mrYes;
        }
    } script;
    Application->SetModalRunner(&script);
    TForm dialog;
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    // Once ShowModal returns, the form is hidden again.
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(script.Runs, 1);
    Application->SetModalRunner(nullptr);

    // The real loop runs until a handler sets the result.
    TForm loop;
    // Posted before ShowModal, so the real loop dispatches it. The hook's mrOk then ends the loop.
    PostMessage(&loop, WM_USER);
    loop.WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_USER) loop.SetModalResult(mrOk);
        loop.WndProc(m);
    };
    EXPECT_EQ(loop.ShowModal(), mrOk);
}

TEST_F(WindowFixture, CloseAsksAndHidesOrFrees) {
    // Owned by Application, so freeing it is left to the queued release rather than to the test.
    auto* dialog = new TForm(Application);
    dialog->Show();
    bool allow = false;
    // While the query refuses, Close leaves the dialog showing.
    dialog->OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    dialog->Close();
    EXPECT_TRUE(dialog->Visible());
    allow = true;
    dialog->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
    int destroyed = 0;
    dialog->OnDestroy = [&](TObject*) { ++destroyed; };
    dialog->AfterConstruction();
    dialog->Close();
    // caFree queues a release instead of destroying the form inside Close.
    EXPECT_EQ(destroyed, 0);  // freed when the queue reaches the release
    Application->ProcessMessages();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowFixture, AShortHintShowsAfterThePauseAndTheLongOneGoesToTheApplication) {
    TFakeClock clock;
    SetClock(&clock);
    auto* button = new TProbeGraphic(form.get(), form.get(), "H", log);
    button->SetBounds(10, 10, 30, 30);
    // The text splits at '|'. "Gravar" goes to the tip window after the pause, and the long part
    // becomes Application->Hint as soon as the mouse enters, which reaches OnHint.
    button->SetHint("Gravar|Grava o cálculo activo");
    button->SetShowHint(true);
    QString statusText;
    Application->OnHint = [&](TObject*) { statusText = Application->Hint(); };
    Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(statusText, "Grava o cálculo activo");
    ASSERT_NE(Application->Hints(), nullptr);
    // Before the pause there is either no tip window yet or a hidden one.
    EXPECT_TRUE(Application->Hints()->Window() == nullptr || !Application->Hints()->Window()->Visible());
    clock.Advance(THintTracker::HintPause);
    Application->ProcessMessages();
    THintWindow* tip = Application->Hints()->Window();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Visible());
    EXPECT_EQ(tip->Caption(), "Gravar");
    // Any key press takes the tip down.
    Application->PostKey(WM_KEYDOWN, 'A', 0);
    Application->ProcessMessages();
    EXPECT_FALSE(tip->Visible());
    Application->OnHint = nullptr;
    SetClock(nullptr);
}

// Idle, the program sleeps until the desktop has something for it: one idle call, not one
// every few milliseconds, while nothing happens. An idle handler that is not done is asked
// again at once.
TEST_F(WindowFixture, TheMessageLoopSleepsUntilThereIsSomethingToDo) {
    // Cancels any pending hint so its timer cannot wake the loop during the idle count.
    Application->Hints()->Cancel();
    Application->ProcessMessages();
    QCoreApplication::processEvents();  // what the desktop had for the new window
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool&) { ++idle; };
    // For 150 ms nothing arrives, so the loop calls the idle handler once and sleeps until this
    // timer ends the run.
    QTimer::singleShot(150, [] { Application->Terminate(); });
    Application->Run();
    Application->ResetTerminated();
    EXPECT_EQ(idle, 1);

    idle = 0;
    // While done is false the handler is called again at once. The third call sets done and
    // schedules the end of the run.
    Application->OnIdle = [&](TObject*, bool& done) {
        done = ++idle == 3;
        if (done) QTimer::singleShot(0, [] { Application->Terminate(); });
    };
    Application->Run();
    Application->ResetTerminated();
    Application->OnIdle = nullptr;
    EXPECT_EQ(idle, 3);
}

TEST_F(WindowFixture, AnyExceptionFromAnEventHandlerIsShownAndTheProgramGoesOn) {
    TRecordingExceptionBox box;
    Application->SetExceptionBox(&box);
    auto* button = new TProbeGraphic(form.get(), form.get(), "B", log);
    button->SetBounds(10, 10, 50, 20);
    struct Case {
        const char* name;
        std::function<void()> raise;
        // Expected text of the exception box, and also the message the application handler hears.
        QString shown;  // empty: nothing is shown
    };
    // bad_alloc shows a fixed text, an empty standard error and a thrown int both show the same
    // fallback text, and Abort shows nothing.
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"a standard error", [] { throw std::runtime_error("Disco cheio"); }, "Disco cheio"},
        {"a standard error without a text", [] { throw std::runtime_error(""); }, "Unknown error"},
        {"not even an exception class", [] { throw 42; }, "Unknown error"},
        {"one of ours", [] { throw EDatabaseError("Valor inválido"); }, "Valor inválido"},
        {"the silent one", [] { Abort(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.Shown.clear();
        button->OnClick = [&](TObject*) { c.raise(); };
        ClickOn(form.get(), 20, 20);
        EXPECT_EQ(box.Shown.join('\n').toStdString(), c.shown.toStdString());
        // The application handler hears it as one of ours, with the same text.
        QStringList heard;
        // An installed OnException receives the exception as an Exception carrying the same
        // message.
        Application->OnException = [&](TObject*, const Exception& e) { heard << e.Message(); };
        ClickOn(form.get(), 20, 20);
        Application->OnException = nullptr;
        EXPECT_EQ(heard.join('\n').toStdString(), c.shown.toStdString());
        // The program goes on: the next click is handled.
        log.Clear();
        button->OnClick = [&](TObject*) { log.Add("click"); };
        ClickOn(form.get(), 20, 20);
        EXPECT_TRUE(log.Lines.contains("click"));
    }

    // The message loop survives a failing idle handler too.
    box.Shown.clear();
    int idle = 0;
    // The first call throws. The loop shows the error and calls the handler again, and the second
    // call ends the run, so idle is 2 with one text shown.
    Application->OnIdle = [&](TObject*, bool&) {
        if (++idle == 1) throw std::bad_alloc();
        Application->Terminate();
    };
    Application->Run();
    Application->OnIdle = nullptr;
    Application->ResetTerminated();
    EXPECT_EQ(idle, 2);
    EXPECT_EQ(box.Shown, QStringList({"Out of memory"}));

    // With no exception box installed, the text reaches an error box of the message service.
    Application->SetExceptionBox(nullptr);
    // Records message-service calls so the fallback error box can be checked.
    TFakeDialogs dialogs;
    SetDialogService(&dialogs);
    button->OnClick = [&](TObject*) { throw std::runtime_error("Disco cheio"); };
    ClickOn(form.get(), 20, 20);
    SetDialogService(nullptr);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "Disco cheio");
    EXPECT_EQ(dialogs.Calls[0].Type, mtError);
}

// With the field help showing beside the work (shown without the activation, and made after
// the main window), the progress window, a dialog or a message box that closed handed the
// keyboard to the help: the window that had the activation before takes it back, and its control
// the focus.
TEST_F(WindowFixture, AWindowThatGoesHandsTheKeyboardBackToTheOneThatHadIt) {
    auto* field = new TProbeWin(form.get(), form.get(), "Field", log, 60);
    field->SetFocus();
    // Stands beside the work. ShowNoActivate shows it without taking the activation.
    TForm help;  // the tool window beside the work
    help.SetBounds(220, 0, 120, 100);
    TForm progress;
    progress.SetBounds(40, 40, 100, 60);
    auto* ok = new TProbeWin(&progress, &progress, "OK", log);
    // Returns mrOk at once, without running a loop.
    struct TScript : IModalRunner {
        TModalResult RunModal(TCustomForm*) override { return mrOk; }
    } script;
    struct Case {
        const char* Name;
        bool HelpShows;
        bool HelpHadTheKeyboard;  // the user clicked it before
        std::function<void()> Leaves;
        // The window expected to hold the activation after Leaves runs.
        TCustomForm* Back;
    };
    const Case cases[] = {
        {"the progress window hides, the help showing", true, false,
         [&] {
             progress.Show();
             ok->SetFocus();
             ASSERT_EQ(Application->ActiveWindow(), &progress);
             progress.Hide();
         },
         form.get()},
        {"the progress window hides, the help hidden", false, false,
         [&] {
             progress.Show();
             progress.Hide();
         },
         form.get()},
        {"a dialog closes", true, false,
         [&] {
             progress.Show();
             progress.Close();
         },
         form.get()},
        {"a box run modally", true, false,
         [&] {
             Application->SetModalRunner(&script);
             TForm box;
             box.ShowModal();
             Application->SetModalRunner(nullptr);
         },
         form.get()},
        {"the help the user was in", true, true,
         [&] {
             progress.Show();
             progress.Hide();
         },
         &help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        form->Show();
        field->SetFocus();
        // Shown without activation, so the form stays the active window, as the next assertion
        // requires.
        if (c.HelpShows) help.ShowNoActivate();
        ASSERT_EQ(Application->ActiveWindow(), form.get());
        // Giving focus to the help makes it the window the activation returns to in the last case.
        if (c.HelpHadTheKeyboard) help.SetFocus();
        c.Leaves();
        EXPECT_EQ(Application->ActiveWindow(), c.Back);
        if (c.Back == form.get()) {
            EXPECT_EQ(GetFocus(), field);
            EXPECT_TRUE(form->Active());
        }
        EXPECT_FALSE(progress.Visible());
        // Hidden again so every case starts with only the form showing.
        help.Hide();
    }
}
