// Popups under a window manager: the window manager, not the program, frames and moves the
// window, and every popup must still open where the real window shows its controls.
#include "standinwm.h"
#include "platform/host/host.h"
#include "platform/rtl/platformtexts.h"
#include "platform/rtl/services.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/hintwindow.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/menus/menutrack.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>


TEST(DesktopHostPlacement, PopupsOpenWhereTheWindowManagerShowsTheWindow) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    if (wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display (tools/wm-rounds.sh checks popups under one)";
    TFakeClock clock;
    SetClock(&clock);
    {
        TForm form;
        form.SetBounds(50, 50, 320, 220);
        auto* menu = new TMainMenu(&form);
        for (const char* title : {"&Ficheiros", "&Janelas"}) {
            auto* top = new TMenuItem(&form);
            top->SetCaption(QString::fromUtf8(title));
            auto* item = new TMenuItem(&form);
            item->SetCaption(QStringLiteral("&Novo"));
            top->Add(item);
            menu->Items()->Add(top);
        }
        form.SetMenu(menu);
        auto* combo = new TComboBox(&form);
        combo->SetParent(&form);
        combo->SetBounds(20, 30, 120, 21);
        combo->Items()->SetText(QStringLiteral("15\n20\n25"));
        auto* hinted = new TPanel(&form);
        hinted->SetParent(&form);
        hinted->SetBounds(20, 90, 100, 40);
        hinted->SetHint(QStringLiteral("Altura da laje"));
        hinted->SetShowHint(true);
        form.Show();
        Application->ProcessMessages();
        QWidget* window = Window(&form);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitFor([&] { return wm.Viewable(XWindow(window)); }));
        SyncProgram();  // its requests before the frame are not the stand-in's to count

        const int bar = form.BorderInsets().Top;
        const std::vector<TBarSlot> slots = BarLayout(menu, Rect(0, 0, form.Width(), bar));
        ASSERT_EQ(slots.size(), 2u);
        // Framed first, then dragged elsewhere by the user.
        const QPoint frames[] = {QPoint(400, 300), QPoint(620, 150)};
        for (const QPoint& frame : frames) {
            SCOPED_TRACE(testing::Message() << "frame at " << frame.x() << "," << frame.y());
            const QPoint client = frame + QPoint(TStandInWindowManager::kBorder, TStandInWindowManager::kTitle);
            if (frame == frames[0]) wm.Frame(XWindow(window), window->size(), frame);
            else wm.MoveTo(frame);
            ASSERT_TRUE(WaitFor([&] { return window->geometry().topLeft() == client; }))
                << "the window is at " << window->geometry().x() << "," << window->geometry().y()
                << ", not where the window manager put it";
            // The form takes the client area's place, not the frame's, and knows how far the
            // frame reaches round it; a form not shown yet expects the same frame.
            EXPECT_EQ(form.Left(), client.x());
            EXPECT_EQ(form.Top(), client.y());
            const TRect frameExtents{TStandInWindowManager::kBorder, TStandInWindowManager::kTitle,
                                     TStandInWindowManager::kBorder, TStandInWindowManager::kBorder};
            EXPECT_TRUE(WaitFor([&] { return form.FrameExtents() == frameExtents; }));
            TForm unframed;
            unframed.ShowNoActivate();
            unframed.Hide();
            EXPECT_EQ(unframed.FrameExtents(), frameExtents);
            EXPECT_EQ(form.ClientToScreen(Point(0, 0)), Point(client.x(), client.y() + bar));

            // The combo box's list hangs right under the combo box.
            combo->SetDroppedDown(true);
            TCustomForm* list = GetParentForm(combo->DropDownList());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(Window(list)->geometry().topLeft(),
                      window->mapToGlobal(QPoint(combo->Left(), bar + combo->Top() + combo->Height())));
            combo->SetDroppedDown(false);

            // A menu drops under its title, off the bar, and the mouse moving along the bar
            // switches to the next title's menu.
            const TRect first = slots[0].Rect, second = slots[1].Rect;
            MouseOver(window, QPoint(first.Left + 4, bar / 2), QEvent::MouseButtonPress);
            ASSERT_EQ(TMenuTracker::Get().Levels(), 1);
            EXPECT_EQ(Window(TMenuTracker::Get().Forms()[0].get())->geometry().topLeft(),
                      window->mapToGlobal(QPoint(first.Left, bar)));
            MouseOver(window, QPoint(second.Left + 4, bar / 2));
            EXPECT_EQ(TMenuTracker::Get().OpenBarItem(menu), slots[1].Item);
            EXPECT_EQ(Window(TMenuTracker::Get().Forms()[0].get())->geometry().topLeft(),
                      window->mapToGlobal(QPoint(second.Left, bar)));
            TMenuTracker::Get().CloseAll();

            // The hint shows just below the mouse pointer.
            const QPoint over(hinted->Left() + 10, bar + hinted->Top() + 10);
            MouseOver(window, over);
            clock.Advance(THintTracker::HintPause);
            Application->ProcessMessages();
            THintWindow* hint = Application->Hints()->Window();
            ASSERT_TRUE(hint && hint->Visible());
            EXPECT_EQ(Window(hint)->geometry().topLeft(), window->mapToGlobal(over) + QPoint(0, 20));
            Application->Hints()->Cancel();
            MouseOver(window, QPoint(form.Width() - 5, form.Height() - 5));

            // The program left its window where the window manager put it and asked nothing.
            QCoreApplication::processEvents();
            SyncProgram();
            EXPECT_EQ(wm.ClientOnScreen(), client);
            EXPECT_EQ(wm.Requests(), 0);
        }
        form.Hide();
    }
    SetClock(nullptr);
}

// The window manager reports which window is active and whether it is maximized; the program
// takes note and asks nothing back. A request answered by the next report, which was asked back
// again, is the loop that once kept a window manager busy for good.
TEST(DesktopHostPlacement, WhatTheWindowManagerReportsIsNotAskedBack) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "no X display";
    TStandInWindowManager mainFrame, progressFrame;
    ASSERT_TRUE(mainFrame.Ok() && progressFrame.Ok());
    if (mainFrame.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
    {
        TForm main;
        main.SetBounds(50, 50, 320, 220);
        auto* combo = new TComboBox(&main);
        combo->SetParent(&main);
        combo->SetBounds(20, 30, 120, 21);
        combo->Items()->SetText(QStringLiteral("15\n20"));
        TForm progress;
        progress.SetFormStyle(TFormStyle::fsStayOnTop);
        progress.SetBounds(200, 150, 200, 120);
        main.Show();
        progress.Show();
        Application->ProcessMessages();
        for (TForm* f : {&main, &progress})
            ASSERT_TRUE(WaitFor([&] { return mainFrame.Viewable(XWindow(Window(f))); }));
        SyncProgram();
        mainFrame.Frame(XWindow(Window(&main)), Window(&main)->size(), QPoint(30, 30));
        progressFrame.Frame(XWindow(Window(&progress)), Window(&progress)->size(),
                            QPoint(300, 200));
        ASSERT_TRUE(WaitFor([&] { return Window(&progress)->geometry().topLeft() == QPoint(304, 219); }));

        // The user clicks one window, then the other, and again.
        for (int round = 0; round < 2; ++round)
            for (auto [form, frame] : {std::pair{&main, &mainFrame}, std::pair{&progress, &progressFrame}}) {
                frame->Focus();
                ASSERT_TRUE(WaitFor([&] { return Application->ActiveWindow() == form; }));
            }
        // A popup the window manager activates is no form to activate: the list's form stays
        // the active one and the list stays open.
        mainFrame.Focus();
        ASSERT_TRUE(WaitFor([&] { return Application->ActiveWindow() == &main; }));
        combo->SetDroppedDown(true);
        QWidget* list = Window(GetParentForm(combo->DropDownList()));
        ASSERT_TRUE(WaitFor([&] { return mainFrame.Viewable(XWindow(list)); }));
        xcb_connection_t* conn = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_set_input_focus(conn, XCB_INPUT_FOCUS_POINTER_ROOT, XWindow(list), XCB_CURRENT_TIME);
        ASSERT_TRUE(WaitFor([&] { return list->isActiveWindow(); }));
        EXPECT_EQ(Application->ActiveWindow(), &main);
        EXPECT_TRUE(combo->DroppedDown());
        combo->SetDroppedDown(false);

        // Maximized from its frame, the form is maximized too, and stays so when the program
        // next touches its window (a busy cursor over every window, say).
        mainFrame.Maximize();
        ASSERT_TRUE(WaitFor([&] { return main.WindowState() == TWindowState::wsMaximized; }));
        Screen->SetCursor(crHourGlass);
        Screen->SetCursor(crDefault);
        EXPECT_TRUE(Window(&main)->isMaximized());

        QCoreApplication::processEvents();
        SyncProgram();
        EXPECT_EQ(mainFrame.Requests(), 0);
        EXPECT_EQ(progressFrame.Requests(), 0);
        progress.Hide();
        main.Hide();
    }
}

namespace {

// A form framed by a stand-in window manager and shown where the window manager put it.
struct TFramedForm {
    TStandInWindowManager Wm;
    TForm Form;
    explicit TFramedForm(int title = TStandInWindowManager::kTitle) : Wm(title) {}
    bool FrameAt(QPoint frame) {
        Form.Show();
        Application->ProcessMessages();
        QWidget* window = Window(&Form);
        if (!WaitFor([&] { return Wm.Viewable(XWindow(window)); })) return false;
        SyncProgram();
        Wm.Frame(XWindow(window), window->size(), frame);
        const QPoint client = frame + QPoint(TStandInWindowManager::kBorder, Wm.Title());
        return WaitFor([&] { return window->geometry().topLeft() == client && Form.FrameExtents().Top == Wm.Title(); });
    }
};

}  // namespace

// The tool bar docked on the right, or the main window at the screen's right edge: a hint was cut
// by the edge ("Ab" for "Abrir"). It ends where the pointer is instead, and goes above the pointer
// at the foot of the screen.
TEST(DesktopHostPlacement, AHintAtTheScreensEdgeStandsWhollyOnIt) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "no X display";
    TFramedForm main;
    ASSERT_TRUE(main.Wm.Ok());
    if (main.Wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
    TFakeClock clock;
    SetClock(&clock);
    {
        TForm& form = main.Form;
        form.SetBounds(0, 0, 240, 160);
        auto* button = new TPanel(&form);
        button->SetParent(&form);
        button->SetAlign(TAlign::alClient);
        button->SetHint(QStringLiteral("Alterna entre vertical e horizontal"));
        button->SetShowHint(true);
        const QRect screen(0, 0, Screen->Width(), Screen->Height());
        const QSize framed(form.Width() + 2 * TStandInWindowManager::kBorder,
                           form.Height() + TStandInWindowManager::kTitle + TStandInWindowManager::kBorder);
        const struct {
            const char* Name;
            QPoint Frame;
            bool Left, Up;  // where the hint must go from the pointer
        } cases[] = {
            {"at the right edge", QPoint(screen.width() - framed.width(), 200), true, false},
            {"at the foot", QPoint(200, screen.height() - framed.height()), false, true},
            {"in the corner", QPoint(screen.width() - framed.width(), screen.height() - framed.height()), true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            if (&c == &cases[0]) ASSERT_TRUE(main.FrameAt(c.Frame));
            else main.Wm.MoveTo(c.Frame);
            QWidget* window = Window(&form);
            const QPoint client = c.Frame + QPoint(TStandInWindowManager::kBorder, TStandInWindowManager::kTitle);
            ASSERT_TRUE(WaitFor([&] { return window->geometry().topLeft() == client; }));
            const QPoint over(form.Width() - 4, form.Height() - 4);
            MouseOver(window, over);
            clock.Advance(THintTracker::HintPause);
            Application->ProcessMessages();
            THintWindow* hint = Application->Hints()->Window();
            ASSERT_TRUE(hint && hint->Visible());
            SyncProgram();
            QRect shown;
            ASSERT_TRUE(WaitFor([&] { return (shown = main.Wm.OnScreen(XWindow(Window(hint)))).isValid(); }));
            EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
            const QPoint pointer = window->mapToGlobal(over);
            EXPECT_EQ(shown.right() < pointer.x(), c.Left);
            EXPECT_EQ(shown.bottom() < pointer.y(), c.Up);
            Application->Hints()->Cancel();
            MouseOver(window, QPoint(5, 5));
        }
        form.Hide();
    }
    SetClock(nullptr);
}

// Under a window manager with a tall title bar, "Delete record?" read "Con… ção" in its title,
// and the box of a failure "DimQ… ZENO" under openbox: a box is as wide as its caption needs
// beside the window's icon and boxes. Under a tall bar that is the caption in a title font half
// as high as the bar, and four bars for the icon and the three boxes; under openbox's bar of 19
// pixels (Clearlooks), the whole "DimQUARZENO" shows from 210 pixels on, and not at 200.
TEST(DesktopHostPlacement, AMessageBoxIsAsWideAsItsCaptionNeedsBesideTheWindowManagersBoxes) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "no X display";
    if (TStandInWindowManager().AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
    SetTextLanguage(TTextLanguage::tlPortuguese);
    Application->SetTitle(QStringLiteral("DimQUARZENO"));
    const auto titleNeeds = [](int title, const QString& caption) {
        QFont font = QGuiApplication::font();
        font.setBold(true);
        font.setPixelSize(title / 2);
        return QFontMetrics(font).horizontalAdvance(caption) + 4 * title;
    };
    const struct {
        const char* Name;
        int Title;
        std::function<void()> Box;
        QString Caption;
        int Needed;  // the least width of the frame
    } cases[] = {
        {"a confirmation under a tall bar", 37,
         [] { MessageDlg(QStringLiteral("Delete record?"), mtConfirmation, mbYes | mbNo, 0); },
         QStringLiteral("Confirmação"), titleNeeds(37, QStringLiteral("Confirmação"))},
        {"a failure's plain box under openbox's bar", 19, [] { ShowMessage(QStringLiteral("Erro: Operation aborted")); },
         QStringLiteral("DimQUARZENO"), 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFramedForm main(c.Title);
        main.Form.SetBounds(0, 0, 300, 200);
        ASSERT_TRUE(main.FrameAt(QPoint(40, 40)));
        QString caption;
        QRect frame;
        TModalStep step;
        step.Step = [&](TCustomForm* box) {
            caption = box->Caption();
            QWidget* window = Window(box);
            EXPECT_TRUE(WaitFor([&] { return main.Wm.Viewable(XWindow(window)); }));
            SyncProgram();
            TStandInWindowManager boxWm(c.Title);
            boxWm.Frame(XWindow(window), window->size(), QPoint(100, 100));
            EXPECT_TRUE(WaitFor([&] { return window->geometry().topLeft() == QPoint(100 + TStandInWindowManager::kBorder, 100 + c.Title); }));
            const QRect client = boxWm.OnScreen(XWindow(window));
            frame = QRect(client.x() - TStandInWindowManager::kBorder, client.y() - c.Title,
                          client.width() + 2 * TStandInWindowManager::kBorder, client.height() + c.Title + TStandInWindowManager::kBorder);
            return mrOk;
        };
        TModalScope scope(&step);
        c.Box();
        EXPECT_EQ(caption, c.Caption);
        EXPECT_GE(frame.width(), c.Needed) << "the frame is " << frame.width() << " wide";
        main.Form.Hide();
    }
    Application->SetTitle(QString());
    SetTextLanguage(TTextLanguage::tlEnglish);
}
