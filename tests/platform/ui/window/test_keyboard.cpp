/*
 * Tests keyboard handling on a form with two probe controls, A and B, that log what they hear into
 * a shared event log. It covers the order in which key messages reach a control, Tab navigation,
 * the active control apart from the focus, and exceptions raised while the focus moves. A last
 * test checks the keyboard lock state with and without a fake.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/window/keyboardlocks.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A sits at x 0 and B at x 50; A takes the focus when the form shows.
struct KeyboardFixture : ::testing::Test {
    TEventLog log;
    std::unique_ptr<TForm> form;
    TProbeWin* a = nullptr;
    TProbeWin* b = nullptr;
    TRecordingExceptionBox box;

    // The recording box goes in before the form exists, so exceptions raised while building or
    // showing it are recorded too.
    void SetUp() override {
        Application->SetExceptionBox(&box);
        form = std::make_unique<TForm>();
        form->SetName("Form");
        a = new TProbeWin(form.get(), form.get(), "A", log, 0);
        b = new TProbeWin(form.get(), form.get(), "B", log, 50);
        form->Show();
        Application->ProcessMessages();
        // Clearing after the queue runs keeps the events of showing the form out of every test's
        // log.
        log.Clear();
    }
    // The form goes first and the queue runs while the box is still installed, so messages left by
    // freeing it can still report to the box.
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
    }
};

}  // namespace

TEST_F(KeyboardFixture, KeyMessagesArriveInThePlatformOrder) {
    ASSERT_EQ(GetFocus(), a);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        unsigned short key;
        QChar ch;
        QString expected;
    };
    const Case cases[] = {
        {"a plain letter", [] {}, 'A', u'a', "cn:A:65 down:A:65 default:A:65 char:A:a defchar:A:a up:A:65"},
        {"key preview runs the form's handler first",
         [&] {
             form->SetKeyPreview(true);
             form->OnKeyDown = [&](TObject*, unsigned short& k, TShiftState) { log.Add(QStringLiteral("form:%1").arg(k)); };
         },
         'B', u'b', "cn:A:66 form:66 down:A:66 default:A:66 char:A:b defchar:A:b up:A:66"},
        {"a zeroed key skips the default handling but the char still comes",
         [&] { a->OnKeyDown = [](TObject*, unsigned short& k, TShiftState) { k = 0; }; },
         'C', u'c', "cn:A:67 down:A:67 char:A:c defchar:A:c up:B:67"},
        {"tab moves to the next control and is consumed", [] {}, VK_TAB, u'\t', "cn:A:9 exit:A enter:B up:B:9"},
        {"a control that wants tabs gets them", [&] { a->DlgCode = DLGC_WANTTAB; }, VK_TAB, u'\t',
         "cn:A:9 down:A:9 default:A:9 char:A:\t defchar:A:\t up:A:9"},
        {"a handler that moves the focus: the char stays, the key up follows the focus",
         [&] { a->OnKeyDown = [&](TObject*, unsigned short&, TShiftState) { b->SetFocus(); }; },
         'D', u'd', "cn:A:68 down:A:68 exit:A enter:B default:A:68 char:A:d defchar:A:d up:B:68"},
    };
    // Each case starts from the same state: focus on A, no dialog code, no handlers and no key
    // preview, whatever the case before it changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->SetFocus();
        a->DlgCode = 0;
        a->OnKeyDown = nullptr;
        form->SetKeyPreview(false);
        form->OnKeyDown = nullptr;
        c.arrange();
        log.Clear();
        // The key down carries the character; the key up is posted later with none.
        Application->PostKey(WM_KEYDOWN, c.key, 0, c.ch);
        // The case that zeroes the key also moves the focus before the key up, to show where it goes.
        if (QString(c.name).startsWith("a zeroed")) {
            // Only the key down is handled, so the focus can move before the key up. The exit and
            // enter lines this causes are dropped, which leaves "up:B" as the sign of where the
            // key up went.
            Application->ProcessOne();  // key down
            b->SetFocus();
            log.Lines.removeAll("exit:A");
            log.Lines.removeAll("enter:B");
        }
        Application->PostKey(WM_KEYUP, c.key, 0);
        Application->ProcessMessages();
        EXPECT_EQ(log.Joined().toStdString(), c.expected.toStdString());
    }
}

TEST_F(KeyboardFixture, ShiftTabGoesBackAndTabStopsAreHonoured) {
    // With two tab stops, Shift+Tab from A wraps round to B.
    SetKeyPressed(VK_SHIFT, true);
    TypeKey(VK_TAB);
    SetKeyPressed(VK_SHIFT, false);
    EXPECT_EQ(GetFocus(), b);  // wraps around backwards
    a->SetTabStop(false);
    TypeKey(VK_TAB);
    EXPECT_EQ(GetFocus(), b);  // the only tab stop left
}

TEST_F(KeyboardFixture, ActiveControlIsKeptApartFromTheFocus) {
    // An in-place editor inside B hands the active role to B.
    struct TEditor : TProbeWin {
        using TProbeWin::TProbeWin;
        // The editor hands the active role to its parent, so the form's ActiveControl is B while E
        // has the focus.
        TWinControl* ActiveRoleControl() override { return Parent(); }
    };
    auto* editor = new TEditor(form.get(), b, "E", log);
    editor->SetFocus();
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_EQ(form->ActiveControl(), b);
    // Moving the focus into E enters B, its parent, before E itself.
    EXPECT_EQ(log.Joined().toStdString(), "exit:A enter:B enter:E");

    // Hiding the focused control hands the focus to the form.
    log.Clear();
    a->SetFocus();
    a->SetVisible(false);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    EXPECT_EQ(GetFocus(), form.get());
    EXPECT_FALSE(a->CanFocus());
    EXPECT_THROW(a->SetFocus(), EInvalidOperation);
}

TEST_F(KeyboardFixture, AnExceptionInAnExitHandlerKeepsTheFocusAndReachesTheBox) {
    // The throw aborts the move to B; the focus and the active control stay on A, and the message
    // goes to the box once.
    a->OnExit = [](TObject*) { throw EDatabaseError("Invalid input value"); };
    b->SetFocus();
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(form->ActiveControl(), a);
    ASSERT_EQ(box.Shown.size(), 1);
    EXPECT_EQ(box.Shown[0], "Invalid input value");
}

TEST(KeyboardLocks, WithoutADesktopTheKeyStateTogglesAnswerAndAFakeOverrules) {
    uint8_t saved[256];
    // The keyboard state is saved so that toggling Caps Lock here does not leak into later tests.
    GetKeyboardState(saved);
    const bool caps = KeyboardLocks().CapsLock();
    // A press and release of Caps Lock toggles it; Num Lock stays.
    SetKeyPressed(VK_CAPITAL, true);
    SetKeyPressed(VK_CAPITAL, false);
    EXPECT_EQ(KeyboardLocks().CapsLock(), !caps);
    {
        // The fake overrides only inside this scope.
        TFakeKeyboardLocks fake;
        fake.Num = true;
        SetKeyboardLocks(&fake);
        EXPECT_FALSE(KeyboardLocks().CapsLock());
        EXPECT_TRUE(KeyboardLocks().NumLock());
    }
    // The fake uninstalled itself.
    EXPECT_EQ(KeyboardLocks().CapsLock(), !caps);
    SetKeyboardState(saved);
}
