/*
 * Exercises buttons, check boxes, radio buttons, labels, the group box and the scroll bar by
 * posting mouse and key messages to one form, then checking focus, logged events, positions and
 * rendered pixels. The StdCtrls fixture installs a fake clock and a recording exception box in
 * SetUp and removes them in TearDown, where any recorded message fails the test. Make gives every
 * control the form as owner, so resetting the form frees them. The TProbeWin other stands in for a
 * control that is not a button, and its DlgCode decides which keys it asks for. Button clicks are
 * logged as "click:<name>", and Clicks() picks them out from the probe's own lines.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/rtl/services.h"
#include "platform/ui/stdctrls/stdctrls.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Converted to TColor so that a pixel compares directly with ColorToRGB of a system colour.
TColor PixelAt(const QImage& image, int x, int y) { return QColorToColor(image.pixelColor(x, y)); }

// Pixels of one colour inside a rectangle of the image.
int CountColor(const QImage& image, const TRect& r, TColor color) {
    // Right and Bottom are excluded, so a 9 by 9 Bounds rectangle covers 81 pixels; an empty
    // rectangle gives 0.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelAt(image, x, y) == ColorToRGB(color)) ++n;
    return n;
}

struct StdCtrls : ::testing::Test {
    TEventLog log;
    TFakeClock clock;
    TRecordingExceptionBox box;
    std::unique_ptr<TForm> form;
    TProbeWin* other = nullptr;  // a control that is not a button

    void SetUp() override {
        // The fake clock goes in first so that the timers the controls start run on it, as the
        // scroll bar's repeat test needs.
        SetClock(&clock);
        Application->SetExceptionBox(&box);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        other = new TProbeWin(form.get(), form.get(), "Other", log, 0);
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
        SetClock(nullptr);
        // A test that makes the platform show any exception message fails here, with the messages
        // joined in the output.
        EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join("; ").toStdString();
    }
    void ShowForm() {
        form->Show();
        Application->ProcessMessages();
    }
    // Owned by the form even when parent is a group box, so resetting the form frees it.
    template <class T>
    T* Make(TWinControl* parent, const QString& name, int x, int y) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(parent);
        c->SetLeft(x);
        c->SetTop(y);
        return c;
    }
    TButton* MakeButton(const QString& name, int x, int y, const QString& caption = QString()) {
        auto* b = Make<TButton>(form.get(), name, x, y);
        b->SetCaption(caption.isEmpty() ? name : caption);
        // The sender's Name goes into the line, so one log tells the buttons apart.
        b->OnClick = [this](TObject* s) { log.Add("click:" + static_cast<TComponent*>(s)->Name()); };
        return b;
    }
    // The clicks logged, leaving out the probe's focus lines.
    std::string Clicks() const { return log.Lines.filter("click:").join(' ').toStdString(); }
    // x and y are in the form's client coordinates.
    void Mouse(unsigned msg, int x, int y, intptr_t keys = 0) { MouseOn(form.get(), msg, x, y, keys); }
    void ClickAt(int x, int y) { ClickOn(form.get(), x, y); }
};

}  // namespace

// ================================================================ buttons

TEST_F(StdCtrls, AButtonClicksOnlyWhenTheMouseIsReleasedOverIt) {
    TButton* ok = MakeButton("OK", 100, 100);  // 100..175 x 100..125
    ShowForm();
    struct Case {
        const char* name;
        std::vector<TPoint> path;  // down at the first point, moves, up at the last
        int clicks;
    };
    // A release outside cancels; leaving and coming back before the release still clicks; a press
    // that starts outside never clicks.
    const Case cases[] = {
        {"press and release inside", {{110, 110}, {120, 115}}, 1},
        {"release outside", {{110, 110}, {200, 110}}, 0},
        {"out and back in before the release", {{110, 110}, {200, 110}, {150, 120}}, 1},
        {"press outside, release inside", {{90, 110}, {110, 110}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        other->SetFocus();
        Mouse(WM_LBUTTONDOWN, c.path.front().X, c.path.front().Y, MK_LBUTTON);
        for (size_t i = 1; i < c.path.size(); ++i) Mouse(WM_MOUSEMOVE, c.path[i].X, c.path[i].Y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, c.path.back().X, c.path.back().Y);
        EXPECT_EQ(log.Lines.count("click:OK"), c.clicks);
        // The capture taken on the press is released on every release, wherever it happens.
        EXPECT_EQ(GetCaptureControl(), nullptr);
    }
    // A press on the button takes the focus, as the native button does.
    other->SetFocus();
    Mouse(WM_LBUTTONDOWN, 110, 110, MK_LBUTTON);
    EXPECT_EQ(GetFocus(), ok);
    Mouse(WM_LBUTTONUP, 110, 110);
}

TEST_F(StdCtrls, SpaceAndEnterClickTheFocusedButton) {
    TButton* ok = MakeButton("OK", 100, 100);
    ShowForm();
    ok->SetFocus();
    // Space pushes on the way down and clicks on the way up.
    Application->PostKey(WM_KEYDOWN, VK_SPACE, 0, u' ');
    Application->ProcessMessages();
    // The key down alone clicks nothing.
    EXPECT_EQ(Clicks(), "");
    Application->PostKey(WM_KEYUP, VK_SPACE, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Clicks(), "click:OK");
    log.Clear();
    TypeKey(VK_RETURN, u'\r');
    EXPECT_EQ(Clicks(), "click:OK");
    // Losing the focus between the two halves of Space cancels the click.
    log.Clear();
    Application->PostKey(WM_KEYDOWN, VK_SPACE, 0, u' ');
    Application->ProcessMessages();
    other->SetFocus();
    Application->PostKey(WM_KEYUP, VK_SPACE, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Clicks(), "");
}

TEST_F(StdCtrls, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
    TButton* ok = MakeButton("OK", 100, 100);
    ok->SetDefault(true);
    TButton* cancel = MakeButton("Cancel", 200, 100);
    cancel->SetCancel(true);
    TButton* help = MakeButton("Help", 300, 100);
    ShowForm();
    struct Case {
        const char* name;
        TWinControl* focus;
        unsigned dlgCode;  // of the other control
        unsigned short key;
        QChar ch;
        const char* clicks;
        bool otherGetsKey;
    };
    // Each row gives the focus, the probe's DlgCode, the key, the expected clicks and whether the
    // probe logs the key. With DLGC_WANTALLKEYS the probe keeps Enter; a focused non-default
    // button takes Enter itself; Escape reaches Cancel even from the default button.
    const Case cases[] = {
        {"Enter from a control that does not want it", other, 0, VK_RETURN, u'\r', "click:OK", false},
        {"Enter kept by a control that wants all keys", other, DLGC_WANTALLKEYS, VK_RETURN, u'\r', "", true},
        {"Enter on another button clicks that one", help, 0, VK_RETURN, u'\r', "click:Help", false},
        {"Escape from a control", other, 0, VK_ESCAPE, QChar(27), "click:Cancel", false},
        {"Escape from the default button", ok, 0, VK_ESCAPE, QChar(27), "click:Cancel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the focus moves, so the probe answers with this case's code.
        other->DlgCode = c.dlgCode;
        c.focus->SetFocus();
        log.Clear();
        TypeKey(c.key, c.ch);
        EXPECT_EQ(Clicks(), c.clicks);
        // The probe logs "down:Other:<key>" only when the key reaches it.
        EXPECT_EQ(log.Lines.contains(QStringLiteral("down:Other:%1").arg(c.key)), c.otherGetsKey);
    }
    // The default role follows the focus: a focused button takes it over.
    help->SetFocus();
    EXPECT_FALSE(ok->Active());
    EXPECT_TRUE(help->Active());
    other->SetFocus();
    EXPECT_TRUE(ok->Active());
    EXPECT_FALSE(help->Active());
    // A disabled default button lets Enter go.
    ok->SetEnabled(false);
    log.Clear();
    TypeKey(VK_RETURN, u'\r');
    EXPECT_EQ(Clicks(), "");
}

TEST_F(StdCtrls, AcceleratorsClickButtonsWithAltOrWhenTheFocusedControlTakesNoChars) {
    MakeButton("Save", 100, 100, "&Save");
    ShowForm();
    other->SetFocus();
    // 's' matches the & in "&Save", and with DlgCode 0 the probe takes no characters, so the plain
    // letter clicks.
    TypeKey('S', u's');
    EXPECT_EQ(log.Lines.count("click:Save"), 1);
    // A control that wants characters keeps plain letters; Alt still reaches the button.
    other->DlgCode = DLGC_WANTCHARS;
    log.Clear();
    TypeKey('S', u's');
    EXPECT_EQ(log.Lines.count("click:Save"), 0);
    // Posted as system keys with KF_ALTDOWN, the same as Alt+S.
    Application->PostKey(WM_SYSKEYDOWN, 'S', KF_ALTDOWN, u's');
    Application->PostKey(WM_SYSKEYUP, 'S', KF_ALTDOWN);
    Application->ProcessMessages();
    EXPECT_EQ(log.Lines.count("click:Save"), 1);
}

TEST_F(StdCtrls, AButtonsModalResultEndsTheModalRunOfItsForm) {
    TForm dialog;
    dialog.SetBounds(0, 0, 200, 100);
    // ok spans 10 to 85 by 10 to 35 in the dialog, so the scripted click at (20, 20) lands on it.
    auto* ok = new TButton(&dialog);
    ok->SetParent(&dialog);
    ok->SetBounds(10, 10, 75, 25);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(&dialog);
    cancel->SetParent(&dialog);
    cancel->SetBounds(100, 10, 75, 25);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);

    // A scripted run clicks OK with the mouse and answers what the form was given.
    struct TScript : IModalRunner {
        TModalResult RunModal(TCustomForm* f) override {
            Application->PostMouse(f, WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
            Application->PostMouse(f, WM_LBUTTONUP, 20, 20, 0);
            Application->ProcessMessages();
            // After the click the form's ModalResult is mrOk, and ShowModal hands that back.
            return f->ModalResult();
        }
    } script;
    Application->SetModalRunner(&script);
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    Application->SetModalRunner(nullptr);
    EXPECT_FALSE(dialog.Visible());

    // The real modal loop ends on Escape; the idle guard stops it should the key go astray.
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool&) {
        // Past five idle calls the guard sets mrAbort, which ends the loop and fails the check
        // instead of hanging the test.
        if (++idle > 5) dialog.SetModalResult(mrAbort);
    };
    // Posted before ShowModal so the real loop finds them waiting; Escape goes to cancel, whose
    // mrCancel ends the run.
    Application->PostKey(WM_KEYDOWN, VK_ESCAPE, 0, QChar(27));
    Application->PostKey(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    Application->OnIdle = nullptr;
}

// ================================================================ check boxes and radio buttons

TEST_F(StdCtrls, ACheckBoxTogglesByClickAndSpaceThroughItsStates) {
    auto* box = Make<TCheckBox>(form.get(), "Box", 100, 100);
    box->SetCaption("Option");
    QStringList states;
    // The state is logged as its integer; the expected strings read 0 unchecked, 1 checked, 2
    // grayed.
    box->OnClick = [&](TObject*) { states << QString::number(static_cast<int>(box->State())); };
    ShowForm();
    struct Case {
        const char* name;
        bool allowGrayed;
        bool byMouse;
        const char* expected;  // states after each of three toggles
    };
    const Case cases[] = {
        {"two states by mouse", false, true, "1 0 1"},
        {"two states by Space", false, false, "1 0 1"},
        {"grayed in between by mouse", true, true, "2 1 0"},
        {"grayed in between by Space", true, false, "2 1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OnClick is removed while the state is reset, so the reset leaves no entry.
        box->OnClick = nullptr;
        box->SetState(cbUnchecked);
        box->OnClick = [&](TObject*) { states << QString::number(static_cast<int>(box->State())); };
        box->SetAllowGrayed(c.allowGrayed);
        states.clear();
        // Three toggles from unchecked: two states give 1 0 1; with AllowGrayed the order is
        // grayed, checked, unchecked, so 2 1 0.
        for (int i = 0; i < 3; ++i) {
            // (105, 108) is inside the box placed at (100, 100).
            if (c.byMouse) ClickAt(105, 108);
            else {
                box->SetFocus();
                TypeKey(VK_SPACE, u' ');
            }
        }
        EXPECT_EQ(states.join(' ').toStdString(), c.expected);
    }
    // Setting the state it has is no change and no click.
    states.clear();
    box->SetState(box->State());
    EXPECT_TRUE(states.isEmpty());
    box->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    // SetChecked from code changes the state and fires OnClick once, logging 1.
    EXPECT_EQ(states.join(' ').toStdString(), "1");
}

TEST_F(StdCtrls, RadioButtonsAreExclusiveAmongTheirSiblingsAndFollowTheArrows) {
    auto* group = Make<TGroupBox>(form.get(), "Group", 100, 50);
    TRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = Make<TRadioButton>(group, QStringLiteral("R%1").arg(i), 10, 20 + 20 * i);
        radios[i]->OnClick = [this](TObject* s) { log.Add("click:" + static_cast<TComponent*>(s)->Name()); };
    }
    auto* outside = Make<TRadioButton>(form.get(), "Outside", 10, 250);
    outside->SetChecked(true);
    ShowForm();
    const auto checked = [&] {
        QString s;
        for (TRadioButton* r : radios) s += r->Checked() ? u'1' : u'0';
        return s.toStdString();
    };
    radios[0]->SetChecked(true);
    // Checking R2 unchecks R0, which shares its parent.
    radios[2]->SetChecked(true);
    EXPECT_EQ(checked(), "001");
    EXPECT_TRUE(outside->Checked());  // another parent, another group
    // Only the checked one is a tab stop, so Tab enters the group there.
    EXPECT_FALSE(radios[0]->TabStop());
    EXPECT_TRUE(radios[2]->TabStop());

    // A click checks; a click on the checked one changes nothing.
    log.Clear();
    // The group's (100, 50), plus R0's (10, 20), plus (5, 8) into R0: the click checks it and
    // clears R2.
    ClickAt(100 + 10 + 5, 50 + 20 + 8);
    EXPECT_EQ(checked(), "100");
    ClickAt(100 + 10 + 5, 50 + 20 + 8);
    // Only the first click logs; the second lands on the already checked R0.
    EXPECT_EQ(Clicks(), "click:R0");

    // Arrows move to the next or previous sibling round the group, skipping disabled ones.
    radios[1]->SetEnabled(false);
    radios[0]->SetFocus();
    // Down from R0 skips the disabled R1 and goes to R2, moving focus and check together; Down
    // from R2 wraps to R0, and Up from R0 wraps back to R2.
    TypeKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), radios[2]);
    EXPECT_EQ(checked(), "001");
    TypeKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), radios[0]);
    EXPECT_EQ(checked(), "100");
    TypeKey(VK_UP);
    EXPECT_EQ(checked(), "001");
}

// ================================================================ labels and group boxes

TEST_F(StdCtrls, ALabelsAcceleratorFocusesItsFocusControl) {
    auto* target = new TProbeWin(form.get(), form.get(), "Target", log, 100);
    auto* label = Make<TLabel>(form.get(), "Label", 10, 100);
    label->SetCaption("&Name");
    label->SetFocusControl(target);
    ShowForm();
    struct Case {
        const char* name;
        unsigned dlgCode;  // of the focused control
        unsigned msg;
        intptr_t keyData;
        bool focuses;
    };
    // With the probe focused, a plain letter focuses the target only when the probe takes no
    // characters; Alt+N works either way.
    const Case cases[] = {
        {"plain letter, focused control takes no chars", 0, WM_KEYDOWN, 0, true},
        {"plain letter, focused control wants chars", DLGC_WANTCHARS, WM_KEYDOWN, 0, false},
        {"Alt and the letter", DLGC_WANTCHARS, WM_SYSKEYDOWN, KF_ALTDOWN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other->SetFocus();
        other->DlgCode = c.dlgCode;
        Application->PostKey(c.msg, 'N', c.keyData, u'n');
        // c.msg + 1 is the matching up message, WM_KEYUP or WM_SYSKEYUP.
        Application->PostKey(c.msg + 1, 'N', c.keyData);
        Application->ProcessMessages();
        EXPECT_EQ(GetFocus() == target, c.focuses);
    }
    // A disabled label and a label whose control went away do nothing.
    other->SetFocus();
    other->DlgCode = 0;
    label->SetEnabled(false);
    TypeKey('N', u'n');
    EXPECT_EQ(GetFocus(), other);
    label->SetEnabled(true);
    delete target;
    // Deleting the target clears the label's FocusControl, so the letter then moves nothing.
    EXPECT_EQ(label->FocusControl(), nullptr);
    TypeKey('N', u'n');
    EXPECT_EQ(GetFocus(), other);
}

TEST_F(StdCtrls, ALabelSizesItselfToItsText) {
    auto* label = Make<TLabel>(form.get(), "Label", 200, 10);
    TCanvas measure;
    measure.Font()->Assign(label->Font());
    // Measured with the label's own font: the height of one line of text.
    const int lineHeight = measure.TextHeight("Wg");

    label->SetCaption("A short text");
    EXPECT_EQ(label->Width(), measure.TextWidth("A short text"));
    EXPECT_EQ(label->Height(), lineHeight);
    // The accelerator mark takes no room.
    label->SetCaption("&Name");
    EXPECT_EQ(label->Width(), measure.TextWidth("Name"));
    // Right-aligned, it grows to the left.
    label->SetAlignment(TTextAlignment::taRightJustify);
    const int right = label->Left() + label->Width();
    label->SetCaption("A much longer text");
    EXPECT_EQ(label->Left() + label->Width(), right);
    // Wrapped, it keeps its width and grows down.
    label->SetAlignment(TTextAlignment::taLeftJustify);
    label->SetWordWrap(true);
    // The width fits "A much" plus 2 pixels, so "A much longer line" wraps into three lines: "A
    // much", "longer", "line".
    label->SetWidth(measure.TextWidth("A much") + 2);
    label->SetCaption("A much longer line");
    EXPECT_EQ(label->Width(), measure.TextWidth("A much") + 2);
    EXPECT_EQ(label->Height(), 3 * lineHeight);
    // Without AutoSize the bounds stay.
    label->SetAutoSize(false);
    label->SetCaption("x");
    EXPECT_EQ(label->Height(), 3 * lineHeight);
}

TEST_F(StdCtrls, AGroupBoxKeepsAlignedChildrenBelowItsCaption) {
    auto* group = Make<TGroupBox>(form.get(), "Group", 10, 10);
    group->SetBounds(10, 10, 200, 120);
    group->SetCaption("Options");
    auto* inside = new TProbeWin(form.get(), group, "Inside", log);
    inside->SetAlign(TAlign::alClient);
    TCanvas measure;
    measure.Font()->Assign(group->Font());
    const int captionHeight = measure.TextHeight("0");
    // The client-aligned child stays 2 pixels in from each side of the 200 by 120 box and starts 2
    // pixels below one line of caption text.
    EXPECT_EQ(inside->BoundsRect(), Rect(2, captionHeight + 2, 198, 118));
    // Its accelerator enters the group at the first tab stop.
    inside->SetAlign(TAlign::alNone);
    // Taken out of alignment and out of the tab order, so the checked radio is the group's first
    // tab stop.
    inside->SetTabStop(false);
    group->SetCaption("&Options");
    auto* radio = Make<TRadioButton>(group, "Radio", 10, 40);
    radio->SetChecked(true);
    ShowForm();
    other->SetFocus();
    TypeKey('O', u'o');
    EXPECT_EQ(GetFocus(), radio);
}

// ================================================================ scroll bar

namespace {

struct StdCtrlsScrollBar : StdCtrls {
    TScrollBar* bar = nullptr;
    QStringList codes;
    void SetUp() override {
        StdCtrls::SetUp();
        bar = Make<TScrollBar>(form.get(), "Bar", 100, 200);
        bar->SetBounds(100, 200, 200, 16);  // arrows 16 wide, thumb 16, travel 152
        bar->SetLargeChange(10);
        bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) {
            // Each report is logged as "<code>:<pos>", with the code as its integer.
            codes << QStringLiteral("%1:%2").arg(static_cast<int>(code)).arg(pos);
        };
        ShowForm();
    }
};

}  // namespace

TEST_F(StdCtrlsScrollBar, KeysMoveThePositionAndReportEachStep) {
    struct Case {
        unsigned short key;
        int position;
        int code;
    };
    // From 50: Right and Down step by 1 with code 1, Left and Up with code 0, Page Down and Page
    // Up by the large change of 10 with codes 3 and 2, End and Home to 100 and 0 with codes 7 and
    // 6.
    const Case cases[] = {
        {VK_RIGHT, 51, 1}, {VK_DOWN, 51, 1}, {VK_LEFT, 49, 0}, {VK_UP, 49, 0},
        {VK_NEXT, 60, 3}, {VK_PRIOR, 40, 2}, {VK_END, 100, 7}, {VK_HOME, 0, 6},
    };
    bar->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bar->SetPosition(50);
        codes.clear();
        TypeKey(c.key);
        EXPECT_EQ(bar->Position(), c.position);
        // The step, then the end of the scroll when the key comes up.
        EXPECT_EQ(codes.join(' ').toStdString(),
                  QStringLiteral("%1:%2 8:%2").arg(c.code).arg(c.position).toStdString());
    }
    // OnScroll may change the position about to be taken.
    bar->OnScroll = [](TObject*, TScrollCode, int& pos) { pos = pos / 5 * 5; };
    // From 50, Page Down asks for 60 and keeps it; Right then asks for 61, which the handler
    // rounds down to 60.
    bar->SetPosition(50);
    TypeKey(VK_NEXT);
    TypeKey(VK_RIGHT);
    EXPECT_EQ(bar->Position(), 60);
    // These arguments make SetParams throw EInvalidOperation; with 500, 0 and 20 the position ends
    // at 20.
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
    bar->SetParams(500, 0, 20);
    EXPECT_EQ(bar->Position(), 20);
}

TEST_F(StdCtrlsScrollBar, ArrowsTrackAndThumbFollowTheMouse) {
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    bar->SetPosition(50);
    // Half the height of the 16-pixel bar placed at y 200.
    const int y = 208;
    struct Case {
        const char* name;
        int x;  // in the bar
        int position;
    };
    // At position 50 the thumb lies at 16 + 152 * 50 / 100 = 92, spanning 92 to 108. x 180 is in
    // the track after it, x 20 in the track before it, and x 195 and x 5 are on the arrows.
    const Case cases[] = {
        {"right arrow", 195, 51}, {"left arrow", 5, 49}, {"track after the thumb", 180, 60},
        {"track before the thumb", 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPosition(50);
        ClickAt(100 + c.x, y);
        EXPECT_EQ(bar->Position(), c.position);
    }
    // Holding an arrow repeats after a delay, then faster, until the button comes up.
    bar->SetPosition(50);
    // The press steps once straight away; the next step comes at 400 ms and then one every 100 ms.
    Mouse(WM_LBUTTONDOWN, 100 + 195, y, MK_LBUTTON);
    EXPECT_EQ(bar->Position(), 51);
    clock.Advance(399);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), 51);
    clock.Advance(1);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), 52);
    clock.Advance(100);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), 53);
    Mouse(WM_MOUSEMOVE, 100 + 100, y + 40, MK_LBUTTON);  // off the arrow: no more steps
    clock.Advance(100);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), 53);
    // After the release the repeat stops as well.
    Mouse(WM_LBUTTONUP, 100 + 100, y + 40);
    clock.Advance(1000);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), 53);

    // Dragging the thumb tracks, then sets the position where it is let go.
    bar->SetPosition(0);
    codes.clear();
    const TRect thumb = bar->PartRect(TScrollBar::TPart::Thumb);
    EXPECT_EQ(thumb, Rect(16, 0, 32, 16));
    Mouse(WM_LBUTTONDOWN, 100 + 20, y, MK_LBUTTON);
    // 76 pixels is half of the 152-pixel travel, so the position is 50; a move past the end clamps
    // it to 100.
    Mouse(WM_MOUSEMOVE, 100 + 20 + 76, y, MK_LBUTTON);  // half the travel
    EXPECT_EQ(bar->Position(), 50);
    Mouse(WM_MOUSEMOVE, 100 + 400, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 100 + 400, y);
    EXPECT_EQ(bar->Position(), 100);
    // Each move reports code 5 with the tracked position; the release reports 4 with the final
    // position, then 8.
    EXPECT_EQ(codes.join(' ').toStdString(), "5:50 5:100 4:100 8:100");
    EXPECT_GT(changes, 0);
}

// ================================================================ looks

TEST_F(StdCtrls, LooksOfTheDefaultButtonTheCheckMarkAndDisabledText) {
    MakeButton("Plain", 20, 20);
    TButton* deflt = MakeButton("Default", 120, 20);
    deflt->SetDefault(true);
    auto* checked = Make<TCheckBox>(form.get(), "Checked", 20, 80);
    checked->SetChecked(true);
    auto* unchecked = Make<TCheckBox>(form.get(), "Unchecked", 20, 110);
    auto* grayed = Make<TCheckBox>(form.get(), "Grayed", 20, 140);
    grayed->SetAllowGrayed(true);
    grayed->SetState(cbGrayed);
    auto* enabledLabel = Make<TLabel>(form.get(), "On", 200, 80);
    enabledLabel->SetCaption("WWW");
    auto* disabledLabel = Make<TLabel>(form.get(), "Off", 200, 110);
    disabledLabel->SetCaption("WWW");
    disabledLabel->SetEnabled(false);
    ShowForm();
    other->SetFocus();
    const QImage image = form->RenderToImage();

    // The default button wears a dark frame outside the usual raised edge.
    EXPECT_EQ(PixelAt(image, 20, 20), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 120, 20), ColorToRGB(clWindowFrame));
    EXPECT_EQ(PixelAt(image, 121, 21), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 120 + 37, 20), ColorToRGB(clWindowFrame));

    // Inside the box (2 pixels of sunken edge), a dark mark only when checked, a grey one
    // on the face colour when grayed.
    const auto inner = [](TCheckBox* b) { return Bounds(b->Left() + 2, b->Top() + 2 + 2, 9, 9); };
    // Each rectangle is 9 by 9: unchecked, it holds 81 window-coloured pixels and no mark.
    EXPECT_GE(CountColor(image, inner(checked), clWindowText), 7);
    EXPECT_EQ(CountColor(image, inner(unchecked), clWindowText), 0);
    EXPECT_EQ(CountColor(image, inner(unchecked), clWindow), 81);
    EXPECT_GE(CountColor(image, inner(grayed), clGrayText), 7);
    EXPECT_EQ(CountColor(image, inner(grayed), clWindowText), 0);

    // Disabled text: light and grey, not dark.
    const TRect on = enabledLabel->BoundsRect(), off = InflateRect(disabledLabel->BoundsRect(), 1, 1);
    EXPECT_GT(CountColor(image, on, clWindowText), 0);
    EXPECT_EQ(CountColor(image, on, clBtnHighlight), 0);
    EXPECT_EQ(CountColor(image, off, clWindowText), 0);
    EXPECT_GT(CountColor(image, off, clBtnHighlight), 0);
    EXPECT_GT(CountColor(image, off, clBtnShadow), 0);
}
