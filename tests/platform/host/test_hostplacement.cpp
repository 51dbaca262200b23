// Popups under a window manager: the window manager, not the program, frames and moves the
// window, and every popup must still open where the real window shows its controls.
#include "platform/host/host.h"
#include "platform/rtl/services.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/hintwindow.h"
#include "platform/ui/lists.h"
#include "platform/ui/menus.h"
#include "platform/ui/menutrack.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Plays the window manager's part on a display that has none: puts a frame with a title bar
// around a window, moves the frame, and then tells the window where it is, as a window manager
// does. What the program asks for its window reaches the stand-in instead of being done, as it
// reaches a window manager, so a test can count the requests.
class TStandInWindowManager {
public:
    static constexpr int kBorder = 4;
    static constexpr int kTitle = 19;

    TStandInWindowManager() : FConn(xcb_connect(nullptr, nullptr)) {
        if (!Ok()) return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    }
    ~TStandInWindowManager() {
        if (FFrame) xcb_destroy_window(FConn, FFrame);
        xcb_disconnect(FConn);
    }
    bool Ok() const { return FConn && !xcb_connection_has_error(FConn); }

    bool AnotherRuns() {
        const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, FRoot, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool found = reply && xcb_get_property_value_length(reply) > 0;
        std::free(reply);
        return found;
    }

    bool Viewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(FConn, xcb_get_window_attributes(FConn, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    void Frame(xcb_window_t client, QSize size, QPoint at) {
        FClient = client;
        FSize = size;
        FFrame = xcb_generate_id(FConn);
        const uint32_t values[] = {1, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(FConn, XCB_COPY_FROM_PARENT, FFrame, FRoot, static_cast<int16_t>(at.x()),
                          static_cast<int16_t>(at.y()), static_cast<uint16_t>(size.width() + 2 * kBorder),
                          static_cast<uint16_t>(size.height() + kTitle + kBorder), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(FConn, FFrame);
        xcb_reparent_window(FConn, client, FFrame, kBorder, kTitle);
        MoveTo(at);
    }

    // The user drags the frame: the window learns its new place from the event a window
    // manager sends it, with the client area's position on the screen.
    void MoveTo(QPoint at) {
        const uint32_t place[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y())};
        xcb_configure_window(FConn, FFrame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_configure_notify_event_t e{};
        e.response_type = XCB_CONFIGURE_NOTIFY;
        e.event = FClient;
        e.window = FClient;
        e.above_sibling = XCB_NONE;
        e.x = static_cast<int16_t>(at.x() + kBorder);
        e.y = static_cast<int16_t>(at.y() + kTitle);
        e.width = static_cast<uint16_t>(FSize.width());
        e.height = static_cast<uint16_t>(FSize.height());
        xcb_send_event(FConn, 0, FClient, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
        xcb_flush(FConn);
    }

    // The user clicks the window: the window manager gives it the keyboard.
    void Focus() {
        xcb_set_input_focus(FConn, XCB_INPUT_FOCUS_POINTER_ROOT, FClient, XCB_CURRENT_TIME);
        xcb_flush(FConn);
    }

    // The user maximizes the window from its frame: the window manager says so on the window.
    void Maximize() {
        const xcb_atom_t states[] = {Atom("_NET_WM_STATE_MAXIMIZED_VERT"), Atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
        xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, FClient, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
        xcb_flush(FConn);
    }

    // Changes of place, size or stacking the program asked for its framed window since the
    // last call.
    int Requests() {
        int n = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(FConn)) {
            if ((e->response_type & 0x7f) == XCB_CONFIGURE_REQUEST) ++n;
            std::free(e);
        }
        return n;
    }

    // Where the window's client area really is on the screen.
    QPoint ClientOnScreen() {
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            FConn, xcb_translate_coordinates(FConn, FClient, FRoot, 0, 0), nullptr);
        const QPoint p = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return p;
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConn, xcb_intern_atom(FConn, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* FConn;
    xcb_window_t FRoot = 0;
    xcb_window_t FFrame = 0;
    xcb_window_t FClient = 0;
    QSize FSize;
};

// Whatever the program has asked of the display so far has reached it.
void SyncProgram() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn) return;
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

// The display answers in its own time: waits for it, a bounded number of rounds.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return done();
}

QWidget* Window(TCustomForm* form) { return dynamic_cast<QWidget*>(form->Host()); }

// What the user does with the mouse over a real window, as the desktop delivers it.
void MouseOver(QWidget* window, QPoint p, QEvent::Type type = QEvent::MouseMove) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(window->mapToGlobal(p)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &e);
    Application->ProcessMessages();
}

}  // namespace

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
        ASSERT_TRUE(WaitFor([&] { return wm.Viewable(static_cast<xcb_window_t>(window->winId())); }));
        SyncProgram();  // its requests before the frame are not the stand-in's to count

        const int bar = form.BorderInsets().Top;
        const std::vector<TBarSlot> slots = BarLayout(menu, Rect(0, 0, form.Width(), bar));
        ASSERT_EQ(slots.size(), 2u);
        // Framed first, then dragged elsewhere by the user.
        const QPoint frames[] = {QPoint(400, 300), QPoint(620, 150)};
        for (const QPoint& frame : frames) {
            SCOPED_TRACE(testing::Message() << "frame at " << frame.x() << "," << frame.y());
            const QPoint client = frame + QPoint(TStandInWindowManager::kBorder, TStandInWindowManager::kTitle);
            if (frame == frames[0]) wm.Frame(static_cast<xcb_window_t>(window->winId()), window->size(), frame);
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
            ASSERT_TRUE(WaitFor([&] { return mainFrame.Viewable(static_cast<xcb_window_t>(Window(f)->winId())); }));
        SyncProgram();
        mainFrame.Frame(static_cast<xcb_window_t>(Window(&main)->winId()), Window(&main)->size(), QPoint(30, 30));
        progressFrame.Frame(static_cast<xcb_window_t>(Window(&progress)->winId()), Window(&progress)->size(),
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
        ASSERT_TRUE(WaitFor([&] { return mainFrame.Viewable(static_cast<xcb_window_t>(list->winId())); }));
        xcb_connection_t* conn = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_set_input_focus(conn, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(list->winId()), XCB_CURRENT_TIME);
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
