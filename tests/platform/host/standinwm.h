#pragma once
// A stand-in window manager for the desktop-window tests, and what the tests do with real
// windows as the desktop delivers it.

#include "platform/ui/window/forms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QString>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// The window-manager hints a window gives (the Motif hints every desktop reads): which boxes
// and functions it has.
struct TFrameHints {
    enum : uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : uint32_t { kAll = 1, kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
    uint32_t Flags = 0, Functions = 0, Decorations = 0;
    // A function the window manager may offer: every one, when the hints name none.
    bool Allows(uint32_t function) const {
        if (!(Flags & kFunctions) || (Functions & kAll)) return true;
        return (Functions & function) != 0;
    }
};

// The least and the most size the window lets the window manager give it (0 when it sets none).
struct TSizeHints {
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

// Plays the window manager's part on a display that has none: puts a frame with a title bar
// around a window, moves the frame, and then tells the window where it is, as a window manager
// does. What the program asks for its window reaches the stand-in instead of being done, as it
// reaches a window manager, so a test can count the requests.
class TStandInWindowManager {
public:
    static constexpr int kBorder = 4;
    static constexpr int kTitle = 19;

    // A title bar of another height stands for another window manager's (a theme's).
    explicit TStandInWindowManager(int title = kTitle) : FConn(xcb_connect(nullptr, nullptr)), FTitle(title) {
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
                          static_cast<uint16_t>(size.height() + FTitle + kBorder), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(FConn, FFrame);
        xcb_reparent_window(FConn, client, FFrame, kBorder, FTitle);
        MoveTo(at);
    }

    // The user drags the frame: the window learns its new place from the event a window
    // manager sends it, with the client area's position on the screen.
    void MoveTo(QPoint at) {
        const uint32_t place[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y())};
        xcb_configure_window(FConn, FFrame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        Report(FClient, QPoint(at.x() + kBorder, at.y() + FTitle), FSize);
    }

    // Tells a window where it is, as a window manager does while it takes the window over.
    void Report(xcb_window_t window, QPoint at, QSize size) {
        xcb_configure_notify_event_t e{};
        e.response_type = XCB_CONFIGURE_NOTIFY;
        e.event = window;
        e.window = window;
        e.above_sibling = XCB_NONE;
        e.x = static_cast<int16_t>(at.x());
        e.y = static_cast<int16_t>(at.y());
        e.width = static_cast<uint16_t>(size.width());
        e.height = static_cast<uint16_t>(size.height());
        xcb_send_event(FConn, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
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
        SetStates(states, 2);
    }

    // The user minimizes the window from its frame: the window manager takes it off the screen
    // and says so on the window.
    void Minimize() {
        Requests();  // what was asked before is not the answer to this
        xcb_unmap_window(FConn, FClient);
        const xcb_atom_t hidden = Atom("_NET_WM_STATE_HIDDEN");
        SetStates(&hidden, 1);
        SetWmState(3);  // iconic
    }

    // The user closes the window from its frame (or with Alt+F4): the window manager asks it to.
    void Close(xcb_window_t window) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = Atom("WM_PROTOCOLS");
        e.data.data32[0] = Atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(FConn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(FConn);
    }

    // A press and release of the left button at a point of a window, as the desktop delivers
    // them: through the toolkit's own input path, where a modal window may block them.
    void Click(xcb_window_t window, QPoint at, QPoint onScreen) {
        for (const bool press : {true, false}) {
            xcb_button_press_event_t e{};
            e.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
            e.detail = 1;
            e.root = FRoot;
            e.event = window;
            e.child = XCB_NONE;
            e.root_x = static_cast<int16_t>(onScreen.x());
            e.root_y = static_cast<int16_t>(onScreen.y());
            e.event_x = static_cast<int16_t>(at.x());
            e.event_y = static_cast<int16_t>(at.y());
            e.state = press ? 0 : XCB_BUTTON_MASK_1;
            e.same_screen = 1;
            xcb_send_event(FConn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        xcb_flush(FConn);
    }

    TFrameHints FrameHints(xcb_window_t window) {
        const std::vector<uint32_t> v = Property(window, Atom("_MOTIF_WM_HINTS"), 5);
        TFrameHints hints;
        if (v.size() >= 3) hints = {v[0], v[1], v[2]};
        return hints;
    }

    TSizeHints SizeHints(xcb_window_t window) {
        enum : uint32_t { kMinSize = 16, kMaxSize = 32 };
        const std::vector<uint32_t> v = Property(window, XCB_ATOM_WM_NORMAL_HINTS, 18);
        TSizeHints hints;
        if (v.size() < 9) return hints;
        if (v[0] & kMinSize) hints.MinWidth = static_cast<int>(v[5]), hints.MinHeight = static_cast<int>(v[6]);
        if (v[0] & kMaxSize) hints.MaxWidth = static_cast<int>(v[7]), hints.MaxHeight = static_cast<int>(v[8]);
        return hints;
    }

    // Changes of place, size or stacking the program asked for its framed window since the
    // last call.
    int Requests() {
        Poll();
        return std::exchange(FConfigureRequests, 0);
    }
    // Times since the last call that the program asked for its framed window to be shown; each
    // is done, as a window manager does it.
    int MapRequests() {
        Poll();
        return std::exchange(FMapRequests, 0);
    }

    int Title() const { return FTitle; }

    // Where a window really stands on the screen, and how large it is.
    QRect OnScreen(xcb_window_t window) {
        xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(FConn, xcb_get_geometry(FConn, window), nullptr);
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
            FConn, xcb_translate_coordinates(FConn, window, FRoot, 0, 0), nullptr);
        const QRect r = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
        std::free(size);
        std::free(place);
        return r;
    }

    // Where the window's client area really is on the screen.
    QPoint ClientOnScreen() {
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            FConn, xcb_translate_coordinates(FConn, FClient, FRoot, 0, 0), nullptr);
        const QPoint p = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return p;
    }

    // The window the display gives the keyboard to.
    xcb_window_t InputFocus() {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr);
        const xcb_window_t focus = reply ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
        std::free(reply);
        return focus;
    }

    // The window a window says it belongs to, which a window manager keeps it above.
    xcb_window_t TransientFor(xcb_window_t window) {
        const std::vector<uint32_t> v = Property(window, XCB_ATOM_WM_TRANSIENT_FOR, 1);
        return v.empty() ? static_cast<xcb_window_t>(XCB_NONE) : v[0];
    }

    // The title a window asks the window manager to show on its frame (its _NET_WM_NAME).
    QString Title(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024), nullptr);
        QString title;
        if (reply && reply->format == 8)
            title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                      xcb_get_property_value_length(reply));
        std::free(reply);
        return title;
    }

    // Whether a window says it is in a state (its _NET_WM_STATE names it): "_NET_WM_STATE_ABOVE".
    bool HasState(xcb_window_t window, const char* state) {
        const std::vector<uint32_t> v = Property(window, Atom("_NET_WM_STATE"), 16);
        const xcb_atom_t wanted = Atom(state);
        return std::find(v.begin(), v.end(), wanted) != v.end();
    }

    // Whether one window of the screen stands above another.
    bool StackedAbove(xcb_window_t upper, xcb_window_t lower) {
        xcb_query_tree_reply_t* reply = xcb_query_tree_reply(FConn, xcb_query_tree(FConn, FRoot), nullptr);
        if (!reply) return false;
        const xcb_window_t* children = xcb_query_tree_children(reply);  // from the bottom up
        const int count = xcb_query_tree_children_length(reply);
        int up = -1, low = -1;
        for (int i = 0; i < count; ++i) {
            if (children[i] == upper) up = i;
            if (children[i] == lower) low = i;
        }
        std::free(reply);
        return up >= 0 && low >= 0 && up > low;
    }

    // A press and release of a key, as the desktop delivers them: to the window that has the
    // keyboard, with the modifiers held (state: 4 Control, 8 Alt). The key is named by its
    // symbol (0x66 'f', 0xff1b Escape).
    void Key(uint32_t keysym, uint16_t state = 0) {
        const xcb_window_t to = InputFocus();
        const xcb_keycode_t code = KeyCode(keysym);
        for (const bool press : {true, false}) {
            xcb_key_press_event_t e{};
            e.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
            e.detail = code;
            e.root = FRoot;
            e.event = to;
            e.child = XCB_NONE;
            e.state = state;
            e.same_screen = 1;
            xcb_send_event(FConn, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        xcb_flush(FConn);
    }

    // For the desktops that build on it (a real window manager's, read the same way).
protected:
    xcb_keycode_t KeyCode(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(FConn);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            FConn, xcb_get_keyboard_mapping(FConn, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        xcb_keycode_t code = 0;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            for (int i = 0; i < count && !code; ++i)
                if (syms[i * reply->keysyms_per_keycode] == keysym)
                    code = static_cast<xcb_keycode_t>(setup->min_keycode + i);
        }
        std::free(reply);
        return code;
    }
    void Poll() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(FConn)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CONFIGURE_REQUEST) ++FConfigureRequests;
            if (type == XCB_MAP_REQUEST) {
                ++FMapRequests;
                xcb_map_window(FConn, reinterpret_cast<xcb_map_request_event_t*>(e)->window);
                SetStates(nullptr, 0);
                SetWmState(1);  // normal
            }
            std::free(e);
        }
    }
    void SetStates(const xcb_atom_t* states, uint32_t count) {
        xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, FClient, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, count,
                            states);
        xcb_flush(FConn);
    }
    void SetWmState(uint32_t state) {
        const uint32_t value[] = {state, XCB_NONE};
        const xcb_atom_t wmState = Atom("WM_STATE");
        xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, FClient, wmState, wmState, 32, 2, value);
        xcb_flush(FConn);
    }
    std::vector<uint32_t> Property(xcb_window_t window, xcb_atom_t property, uint32_t longs) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConn, xcb_intern_atom(FConn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* FConn;
    int FTitle;
    xcb_window_t FRoot = 0;
    xcb_window_t FFrame = 0;
    xcb_window_t FClient = 0;
    QSize FSize;
    int FConfigureRequests = 0;
    int FMapRequests = 0;
};

// Answers a modal run with what the test does meanwhile.
struct TModalStep : IModalRunner {
    std::function<TModalResult(TCustomForm*)> Step;
    TModalResult RunModal(TCustomForm* form) override { return Step(form); }
};

class TModalScope {
public:
    explicit TModalScope(IModalRunner* runner) : FPrevious(Application->ModalRunner()) {
        Application->SetModalRunner(runner);
    }
    ~TModalScope() { Application->SetModalRunner(FPrevious); }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    IModalRunner* FPrevious;
};

// Whatever the program has asked of the display so far has reached it.
inline void SyncProgram() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn) return;
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

// The display answers in its own time: waits for it, a bounded number of rounds.
inline bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return done();
}

inline QWidget* Window(TCustomForm* form) { return dynamic_cast<QWidget*>(form->Host()); }

// The display's own window of a desktop window (the toolkit may make it anew as it shows).
inline xcb_window_t XWindow(QWidget* window) { return static_cast<xcb_window_t>(window->windowHandle()->winId()); }

// The window has the keyboard, as the display and the toolkit both see it.
inline bool HasKeyboard(TStandInWindowManager& wm, QWidget* window) {
    return window->isVisible() && window->isActiveWindow() && wm.InputFocus() == XWindow(window);
}

// What the user does with the mouse over a real window, as the desktop delivers it.
inline void MouseOver(QWidget* window, QPoint p, QEvent::Type type = QEvent::MouseMove) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(window->mapToGlobal(p)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &e);
    Application->ProcessMessages();
}
