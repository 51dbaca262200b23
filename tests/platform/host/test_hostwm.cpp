// Forms as the window manager sees them: the boxes and borders each kind of form tells it, the
// close requests it sends, a minimized window shown again, a window made visible by its
// property; and the mouse as the desktop delivers it: a tap on a menu title, a modal form's
// list, the wheel.
#include "standinwm.h"
#include "platform/host/host.h"
#include "platform/ui/grids/grids.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/menus/menutrack.h"
#include "platform/ui/stdctrls/stdctrls.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Waits until the toolkit has delivered a window's close request to it.
class TCloseSeen : public QObject {
public:
    explicit TCloseSeen(QWidget* window) { window->installEventFilter(this); }
    bool Seen = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) Seen = true;
        return false;
    }
};

// A point of a control, in its form's window.
QPoint InWindow(TControl* control, TPoint p) {
    TCustomForm* form = GetParentForm(control);
    const TPoint screen = control->ClientToScreen(p);
    const TPoint origin = form->WindowOrigin();
    return QPoint(screen.X - origin.X, screen.Y - origin.Y);
}

}  // namespace

TEST(DesktopHostFrames, EachKindOfFormTellsTheWindowManagerItsBoxesAndBorder) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    constexpr TBorderIcons kAll = biSystemMenu | biMinimize | biMaximize;
    struct Case {
        const char* Name;
        TFormBorderStyle Style;
        TBorderIcons Icons;
        TFormStyle FormStyle;
        bool Minimize, Maximize, Close, Fixed;
    };
    const Case cases[] = {
        {"the progress window", TFormBorderStyle::bsDialog, 0, TFormStyle::fsStayOnTop, false, false, false, true},
        {"a dialog", TFormBorderStyle::bsDialog, kAll, TFormStyle::fsNormal, false, false, true, true},
        {"a sizeable form", TFormBorderStyle::bsSizeable, kAll, TFormStyle::fsNormal, true, true, true, false},
        {"a fixed form without icons", TFormBorderStyle::bsSingle, 0, TFormStyle::fsNormal, false, false, false, true},
        // Window managers maximize only what they may size: it may grow, never shrink.
        {"a fixed form with its boxes", TFormBorderStyle::bsSingle, kAll, TFormStyle::fsNormal, true, true, true, false},
        {"boxes without the system menu", TFormBorderStyle::bsSizeable, biMinimize | biMaximize, TFormStyle::fsNormal,
         false, false, false, false},
        {"a tool window", TFormBorderStyle::bsToolWindow, kAll, TFormStyle::fsStayOnTop, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form;
        form.SetBorderStyle(c.Style);
        form.SetBorderIcons(c.Icons);
        form.SetFormStyle(c.FormStyle);
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        Application->ProcessMessages();
        SyncProgram();
        const xcb_window_t window = XWindow(Window(&form));
        const TFrameHints hints = wm.FrameHints(window);
        EXPECT_EQ(hints.Allows(TFrameHints::kMinimize), c.Minimize);
        EXPECT_EQ(hints.Allows(TFrameHints::kMaximize), c.Maximize);
        EXPECT_EQ(hints.Allows(TFrameHints::kClose), c.Close);
        const TSizeHints size = wm.SizeHints(window);
        EXPECT_EQ(size.MinWidth == 300 && size.MaxWidth == 300 && size.MinHeight == 200 && size.MaxHeight == 200,
                  c.Fixed)
            << size.MinWidth << "x" << size.MinHeight << " to " << size.MaxWidth << "x" << size.MaxHeight;
        form.Hide();
    }
}

// The window manager's close box and Alt+F4 send the same request: it reaches the form's close
// query, and a form with no close box (the progress window, the tip dialog) refuses it.
TEST(DesktopHostFrames, ACloseRequestGoesThroughTheFormAndIsRefusedWithoutACloseBox) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    struct Case {
        const char* Name;
        TFormBorderStyle Style;
        TBorderIcons Icons;
        bool Modal, Refuses;
        bool Closes;
    };
    const Case cases[] = {
        {"a form with a close box", TFormBorderStyle::bsSizeable, biSystemMenu, false, false, true},
        {"one whose close query refuses", TFormBorderStyle::bsSizeable, biSystemMenu, false, true, false},
        {"the progress window, without icons", TFormBorderStyle::bsDialog, 0, false, false, false},
        {"a modal dialog with a close box", TFormBorderStyle::bsDialog, biSystemMenu, true, false, true},
        {"the tip dialog, modal and borderless", TFormBorderStyle::bsNone, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form;
        form.SetBorderStyle(c.Style);
        form.SetBorderIcons(c.Icons);
        form.SetBounds(120, 120, 260, 160);
        int asked = 0;
        form.OnCloseQuery = [&](TObject*, bool& canClose) {
            ++asked;
            canClose = !c.Refuses;
        };
        bool closed = false;
        const auto request = [&] {
            TCloseSeen seen(Window(&form));
            wm.Close(XWindow(Window(&form)));
            ASSERT_TRUE(WaitFor([&] { return seen.Seen; }));
            Application->ProcessMessages();
        };
        if (c.Modal) {
            TModalStep step;
            step.Step = [&](TCustomForm*) {
                request();
                closed = form.ModalResult() != mrNone;
                return mrOk;
            };
            TModalScope scope(&step);
            form.ShowModal();
        } else {
            form.Show();
            Application->ProcessMessages();
            request();
            closed = !form.Visible();
        }
        EXPECT_EQ(closed, c.Closes);
        // Refused for want of a close box, the form is not even asked.
        if (!c.Modal) {
            EXPECT_EQ(asked, c.Icons & biSystemMenu ? 1 : 0);
        }
        form.Hide();
    }
}

// Minimized from the window manager's frame, the progress window stayed hidden for every later
// calculation: showing it again now restores it and brings it to the front.
TEST(DesktopHostFrames, AFormMinimizedByTheWindowManagerIsRestoredAndRaisedWhenShown) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    if (wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
    TForm main, progress;
    main.SetBounds(40, 40, 400, 300);
    progress.SetBounds(100, 100, 300, 200);
    main.Show();
    progress.Show();
    Application->ProcessMessages();
    QWidget* window = Window(&progress);
    ASSERT_TRUE(WaitFor([&] { return wm.Viewable(XWindow(window)); }));
    SyncProgram();
    wm.Frame(XWindow(window), window->size(), QPoint(200, 150));
    ASSERT_TRUE(WaitFor([&] { return window->geometry().topLeft() == QPoint(204, 169); }));

    wm.Minimize();
    ASSERT_TRUE(WaitFor([&] { return progress.WindowState() == TWindowState::wsMinimized; }));
    main.Show();
    ASSERT_EQ(Application->ActiveWindow(), &main);
    ASSERT_TRUE(WaitFor([&] { return Window(&main)->isActiveWindow(); }));
    wm.Requests();

    progress.Show();
    EXPECT_EQ(progress.WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Application->ActiveWindow(), &progress);
    SyncProgram();
    int maps = 0;
    EXPECT_TRUE(WaitFor([&] { return (maps += wm.MapRequests()) > 0; })) << "the window was not asked back on the screen";
    EXPECT_GT(wm.Requests(), 0) << "the window was not raised";
    EXPECT_TRUE(WaitFor([&] { return !window->isMinimized(); }));
    progress.Hide();
    main.Hide();
}

// The tool bar's drag picture is made visible by its property, never shown by Show.
TEST(DesktopHostFrames, AFormMadeVisibleByItsPropertyGetsAWindow) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    TForm form;
    form.SetBounds(60, 60, 300, 200);
    int shown = 0;
    form.OnShow = [&](TObject*) { ++shown; };
    form.SetVisible(true);
    Application->ProcessMessages();
    ASSERT_NE(Window(&form), nullptr);
    EXPECT_TRUE(WaitFor([&] { return wm.Viewable(XWindow(Window(&form))); }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Application->ActiveWindow(), &form);

    // A disabled popup (the drag picture) shows and leaves the activation where it is.
    TForm picture;
    picture.SetBorderStyle(TFormBorderStyle::bsNone);
    picture.SetFormStyle(TFormStyle::fsStayOnTop);
    picture.SetEnabled(false);
    picture.SetBounds(80, 80, 24, 24);
    picture.SetVisible(true);
    Application->ProcessMessages();
    ASSERT_NE(Window(&picture), nullptr);
    EXPECT_TRUE(WaitFor([&] { return wm.Viewable(XWindow(Window(&picture))); }));
    EXPECT_EQ(Application->ActiveWindow(), &form);
    picture.SetVisible(false);
    EXPECT_FALSE(Window(&picture)->isVisible());
    form.SetVisible(false);
    EXPECT_FALSE(Window(&form)->isVisible());
}

// A touchpad tap on a menu title delivers its press and release together. Once the press had
// opened the menu, the window manager, taking the drop-down's window over, reported it at the
// top left of the screen; the drop-down followed, and the release, on the title, landed on one
// of its items and ran it.
TEST(DesktopHostMouse, AQuickPressAndReleaseOnAMenuTitleRunsNothing) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    TForm form;
    form.SetBounds(0, 0, 360, 240);
    auto* menu = new TMainMenu(&form);
    int ran = 0;
    const auto add = [&](TMenuItem* parent, const char* caption) {
        auto* item = new TMenuItem(&form);
        item->SetCaption(QString::fromUtf8(caption));
        item->OnClick = [&ran](TObject*) { ++ran; };
        parent->Add(item);
        return item;
    };
    auto* ficheiros = add(menu->Items(), "&Ficheiros");
    add(ficheiros, "&Novo");
    add(add(ficheiros, "&Exportar"), "&Excel");
    auto* informacoes = add(menu->Items(), "&Informações");
    add(informacoes, "Desenhos de &Pormenor");
    add(informacoes, "&Armaduras");
    form.SetMenu(menu);
    form.Show();
    Application->ProcessMessages();
    QWidget* window = Window(&form);
    ASSERT_TRUE(WaitFor([&] { return wm.Viewable(XWindow(window)); }));

    TMenuTracker& tracker = TMenuTracker::Get();
    const int bar = form.BorderInsets().Top;
    const std::vector<TBarSlot> slots = BarLayout(menu, Rect(0, 0, form.Width(), bar));
    ASSERT_EQ(slots.size(), 2u);
    const auto title = [&](int slot) { return QPoint(slots[slot].Rect.Left + 4, bar / 2); };
    const auto click = [&](QWidget* w, QPoint p) {
        MouseOver(w, p, QEvent::MouseButtonPress);
        MouseOver(w, p, QEvent::MouseButtonRelease);
    };
    const auto line = [](TMenuDropDown* drop, int index) {
        const TRect r = drop->ItemRect(index);
        return QPoint(drop->BorderInsets().Left + r.Left + 10, drop->BorderInsets().Top + (r.Top + r.Bottom) / 2);
    };

    // "Ficheiros", its "Exportar" sub-menu, and "Ficheiros" again to close it all.
    click(window, title(0));
    ASSERT_EQ(tracker.Levels(), 1);
    MouseOver(Window(tracker.Forms()[0].get()), line(tracker.Forms()[0].get(), 1));
    ASSERT_EQ(tracker.Levels(), 2);
    click(window, title(0));
    ASSERT_FALSE(tracker.IsOpen());

    // The tap on "Informações".
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, QPointF(title(1)), QPointF(window->mapToGlobal(title(1))), Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    }
    ASSERT_TRUE(Application->ProcessOne());  // the press opens the menu
    ASSERT_EQ(tracker.Levels(), 1);
    TMenuDropDown* drop = tracker.Forms()[0].get();
    QWidget* dropWindow = Window(drop);
    const TPoint placed = drop->WindowOrigin();
    wm.Report(XWindow(dropWindow), QPoint(0, 0), dropWindow->size());
    ASSERT_TRUE(WaitFor([&] { return dropWindow->geometry().topLeft() == QPoint(0, 0); }));
    Application->ProcessMessages();  // the release
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(tracker.Levels(), 1);
    EXPECT_EQ(drop->WindowOrigin(), placed);

    // A click on an item of the open menu still runs it.
    click(dropWindow, line(drop, 0));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(tracker.IsOpen());
    form.Hide();
}

// Alt+E and F typed ahead, both waiting in the queue: showing the drop-down on Alt+E ran the F
// in the middle of opening it, which closed the menu under the opening, and the program crashed.
TEST(DesktopHostKeys, AKeyTypedAheadOfAMenuDroppingDownChoosesFromItOnceItIsOpen) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TForm form;
    form.SetBounds(40, 40, 360, 240);
    auto* menu = new TMainMenu(&form);
    int ran = 0;
    auto* edit = new TMenuItem(&form);
    edit->SetCaption(QStringLiteral("&Edit"));
    menu->Items()->Add(edit);
    auto* find = new TMenuItem(&form);
    find->SetCaption(QStringLiteral("&Find"));
    find->OnClick = [&ran](TObject*) { ++ran; };
    edit->Add(find);
    form.SetMenu(menu);
    form.Show();
    Application->ProcessMessages();
    QWidget* window = Window(&form);
    const auto key = [window](Qt::Key k, Qt::KeyboardModifiers held, const char* text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window, new QKeyEvent(type, k, held, QString::fromLatin1(text)));
    };
    key(Qt::Key_E, Qt::AltModifier, "e");
    key(Qt::Key_F, Qt::NoModifier, "f");
    QCoreApplication::processEvents();  // both reach the queue before the program runs either
    Application->ProcessMessages();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(TMenuTracker::Get().IsOpen());
    form.Hide();
}

// A modal window blocks the mouse of every other window: the rich-text editor's lists and menus
// opened, and ignored the mouse.
TEST(DesktopHostMouse, AModalFormsListTakesTheMouse) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    TForm dialog;
    dialog.SetBorderStyle(TFormBorderStyle::bsDialog);
    dialog.SetBounds(80, 80, 300, 200);
    auto* combo = new TComboBox(&dialog);
    combo->SetParent(&dialog);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->SetBounds(20, 20, 120, 21);
    combo->Items()->SetText(QStringLiteral("Left\nCenter\nRight"));
    combo->SetItemIndex(0);
    TModalStep step;
    step.Step = [&](TCustomForm*) {
        combo->SetDroppedDown(true);
        QWidget* list = Window(GetParentForm(combo->DropDownList()));
        EXPECT_TRUE(WaitFor([&] { return wm.Viewable(XWindow(list)); }));
        const TRect item = combo->DropDownList()->ItemRect(2);
        const QPoint at = InWindow(combo->DropDownList(), Point(item.Left + 10, (item.Top + item.Bottom) / 2));
        wm.Click(XWindow(list), at, list->mapToGlobal(at));
        EXPECT_TRUE(WaitFor([&] {
            Application->ProcessMessages();
            return !combo->DroppedDown();
        })) << "the list ignored the click";
        return mrOk;
    };
    TModalScope scope(&step);
    dialog.ShowModal();
    EXPECT_EQ(combo->Text(), QStringLiteral("Right"));
}

// A window shown while a form runs modally (the rich-text editor's find dialog, any modeless
// form shown from a modal one) opened under that form, and the modal form kept the keyboard and
// the mouse from it.
TEST(DesktopHostModal, AWindowShownWhileAFormIsModalOpensAboveItTakesKeysAndClicksAndGivesThemBack) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    if (wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
    struct Case {
        const char* Name;
        TFormBorderStyle Style;
        TFormStyle FormStyle;
    };
    const Case cases[] = {
        {"a dialog that stays on top, as the find dialog", TFormBorderStyle::bsDialog, TFormStyle::fsStayOnTop},
        {"a plain sizeable form", TFormBorderStyle::bsSizeable, TFormStyle::fsNormal},
        {"a tool window", TFormBorderStyle::bsToolWindow, TFormStyle::fsNormal},
    };
    const auto until = [](const std::function<bool()>& done) {
        return WaitFor([&] {
            Application->ProcessMessages();
            return done();
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm modal;
        modal.SetBorderStyle(TFormBorderStyle::bsSizeable);
        modal.SetBounds(80, 80, 500, 360);
        TForm shown;
        shown.SetBorderStyle(c.Style);
        shown.SetFormStyle(c.FormStyle);
        shown.SetBounds(160, 140, 300, 160);
        auto* button = new TButton(&shown);
        button->SetParent(&shown);
        button->SetBounds(100, 60, 90, 25);
        int clicks = 0;
        button->OnClick = [&clicks](TObject*) { ++clicks; };
        TModalStep step;
        step.Step = [&](TCustomForm*) {
            QWidget* modalWindow = Window(&modal);
            EXPECT_TRUE(until([&] { return HasKeyboard(wm, modalWindow); }));
            shown.Show();
            QWidget* window = Window(&shown);
            EXPECT_TRUE(until([&] { return HasKeyboard(wm, window); })) << "the window did not take the keyboard";
            EXPECT_EQ(Application->ActiveWindow(), &shown);
            EXPECT_TRUE(wm.HasState(XWindow(window), "_NET_WM_STATE_ABOVE"));
            EXPECT_TRUE(wm.StackedAbove(XWindow(window), XWindow(modalWindow)));
            const QPoint at = InWindow(button, Point(45, 12));
            wm.Click(XWindow(window), at, window->mapToGlobal(at));
            EXPECT_TRUE(until([&] { return clicks == 1; })) << "the click did not reach the window";
            shown.Hide();
            EXPECT_EQ(Application->ActiveWindow(), &modal);
            EXPECT_TRUE(until([&] { return HasKeyboard(wm, modalWindow); }))
                << "the modal form did not get the keyboard back";
            return mrOk;
        };
        TModalScope scope(&step);
        modal.ShowModal();
        // Shown again with no modal form, it is what its own style says.
        shown.Show();
        Application->ProcessMessages();
        SyncProgram();
        EXPECT_EQ(wm.HasState(XWindow(Window(&shown)), "_NET_WM_STATE_ABOVE"), c.FormStyle == TFormStyle::fsStayOnTop);
        shown.Hide();
    }
}

TEST(DesktopHostMouse, AWheelTurnScrollsTheControlUnderThePointer) {
    if (!OnX11()) GTEST_SKIP() << "no X display";
    TForm form;
    form.SetBounds(40, 40, 440, 320);
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 200, 150);
    grid->SetRowCount(60);
    grid->SetOptions(grid->Options() | goEditing);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(220, 0, 200, 150);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(0, 170, 200, 120);
    memo->SetScrollBars(ssVertical);
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines << QString::number(i);
    list->Items()->SetText(lines.join('\n'));
    memo->Lines()->SetText(lines.join('\n'));
    form.Show();
    Application->ProcessMessages();
    QWidget* window = Window(&form);

    const auto turn = [&](TControl* over, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPoint at = InWindow(over, Point(over->ClientWidth() / 2, over->ClientHeight() / 2));
        QWheelEvent e(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &e);
        Application->ProcessMessages();
    };
    struct Case {
        const char* Name;
        TControl* Over;
        std::function<int()> Position;
        int PerTurn;  // how far one turn down moves it
    };
    const Case cases[] = {
        {"a grid, by rows", grid, [&] { return grid->Row(); }, 1},
        {"a list, by lines", list, [&] { return list->TopIndex(); }, WHEEL_SCROLL_LINES},
        {"a memo, by lines", memo, [&] { return memo->TopVisibleLine(); }, WHEEL_SCROLL_LINES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const int start = c.Position();
        turn(c.Over, -2 * WHEEL_DELTA);  // two turns down at once
        EXPECT_EQ(c.Position(), start + 2 * c.PerTurn);
        turn(c.Over, WHEEL_DELTA, Qt::ShiftModifier);
        EXPECT_EQ(c.Position(), start + c.PerTurn);
        // A touchpad's small steps count once they make a turn.
        turn(c.Over, -WHEEL_DELTA / 2);
        EXPECT_EQ(c.Position(), start + c.PerTurn);
        turn(c.Over, -WHEEL_DELTA / 2);
        EXPECT_EQ(c.Position(), start + 2 * c.PerTurn);
    }

    // Turned far enough, the grid's rows scroll; over the cell's editor, the wheel is still the
    // grid's.
    turn(grid, -20 * WHEEL_DELTA);
    EXPECT_EQ(grid->Row(), 23);
    EXPECT_GT(grid->TopRow(), grid->FixedRows());
    grid->SetFocus();
    grid->ShowEditor();
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->Visible());
    turn(grid->InplaceEditor(), -WHEEL_DELTA);
    EXPECT_EQ(grid->Row(), 24);
    form.Hide();
}
