#pragma once
// A desktop of the test's own: a virtual display started before the toolkit connects, a real
// window manager (openbox, metacity) run on it while a test wants one, keys struck on it by their
// key codes as a keyboard sends them, and what the window manager did read back from the display.

#include "tests/platform/host/desktopkeyboard.h"
#include "tests/platform/host/standinwm.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// A virtual display of 1024 x 768, the test's alone: DISPLAY names it once Start has succeeded.
class TOwnDisplay {
public:
    bool Start() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                              nullptr};
        const pid_t parent = getpid();
        FPid = fork();
        if (FPid == 0) {
            // Gone with the tests, however they end.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            execvp("Xvfb", const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (FPid < 0) {
            FPid = 0;
            close(fds[0]);
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~TOwnDisplay() {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }

private:
    pid_t FPid = 0;
};

// Key codes of the evdev keymap, the physical keys, beside the letters and digits.
namespace RealKey {
using DesktopKey::Digit;
using DesktopKey::Letter;
constexpr uint8_t kEscape = 9, kTab = 23, kReturn = 36, kControl = 37, kShift = 50, kAlt = 64, kF4 = 70, kF5 = 71;
}  // namespace RealKey

// The desktop as a real window manager keeps it, seen from a connection of the test's own and
// read as the stand-in's is.
class TRealDesktop : public TStandInWindowManager {
public:
    ~TRealDesktop() { StopWindowManager(); }

    // Starts the window manager, unless it runs already, and waits until it manages the screen.
    bool StartWindowManager(const QString& name) {
        if (FManager.state() == QProcess::Running && FManagerName == name) return true;
        StopWindowManager();
        FManagerName = name;
        QStringList args;
        if (name == QLatin1String("metacity"))
            args = {QStringLiteral("--compositor=none"), QStringLiteral("--sm-disable")};
        if (QStandardPaths::findExecutable(name).isEmpty()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Its settings at their defaults, in a home of its own.
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        FManager.setProcessEnvironment(env);
        FManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FManager.setStandardOutputFile(QProcess::nullDevice());
        FManager.start(name, args);
        if (!FManager.waitForStarted(5000)) return false;
        for (int i = 0; i < 500 && !Managed(); ++i) QThread::msleep(10);
        // Settled in: what it does as it starts is over.
        QThread::msleep(300);
        return Managed() && FManager.state() == QProcess::Running;
    }
    void StopWindowManager() {
        if (FManager.state() == QProcess::NotRunning) return;
        FManager.terminate();
        if (!FManager.waitForFinished(5000)) {
            FManager.kill();
            FManager.waitForFinished(2000);
        }
        // What it left on the root window would tell the next one's clients it still runs.
        xcb_delete_property(FConn, FRoot, Atom("_NET_SUPPORTING_WM_CHECK"));
        xcb_flush(FConn);
        for (int i = 0; i < 500 && SelectionOwned(); ++i) QThread::msleep(10);
    }

    // Keys struck one after another on the window that has the keyboard, with the modifiers
    // named held meanwhile; the program is let take each before the next. The modifiers are
    // released before the program runs what the keys do, which may be a loop of its own, unless
    // the program is to see them held, as a user's fingers are still on them.
    void Strike(std::initializer_list<uint8_t> held, std::initializer_list<uint8_t> keys,
                const std::function<void()>& settle, bool settleHeld = false) {
        for (uint8_t m : held) Fake(XCB_KEY_PRESS, m);
        for (uint8_t k : keys) {
            Fake(XCB_KEY_PRESS, k);
            Fake(XCB_KEY_RELEASE, k);
            if (held.size() == 0 || settleHeld) settle();
        }
        for (auto it = std::rbegin(held); it != std::rend(held); ++it) Fake(XCB_KEY_RELEASE, *it);
        settle();
    }

    // A click of a button at a point of the screen, as the mouse makes it.
    void Click(int x, int y, uint8_t button, const std::function<void()>& settle) {
        xcb_test_fake_input(FConn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRoot, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        Sync();
        settle();
        xcb_test_fake_input(FConn, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(FConn, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
        settle();
    }

    // The window manager's frame round a window: its ancestor that is a child of the root.
    xcb_window_t Frame(xcb_window_t window) {
        for (int depth = 0; window && depth < 16; ++depth) {
            xcb_query_tree_reply_t* reply = xcb_query_tree_reply(FConn, xcb_query_tree(FConn, window), nullptr);
            if (!reply) return XCB_NONE;
            const xcb_window_t parent = reply->parent;
            std::free(reply);
            if (parent == FRoot || parent == XCB_NONE) return window;
            window = parent;
        }
        return XCB_NONE;
    }

    // Whether one window stands above another on the screen, frames and all.
    bool StandsAbove(xcb_window_t upper, xcb_window_t lower) { return StackedAbove(Frame(upper), Frame(lower)); }

    // What the window manager lets the user do with a window (its _NET_WM_ALLOWED_ACTIONS):
    // "_NET_WM_ACTION_MINIMIZE" ...
    bool Allows(xcb_window_t window, const char* action) {
        const std::vector<uint32_t> v = Property(window, Atom("_NET_WM_ALLOWED_ACTIONS"), 32);
        return std::find(v.begin(), v.end(), Atom(action)) != v.end();
    }

private:
    bool Managed() {
        const std::vector<uint32_t> v = Property(FRoot, Atom("_NET_SUPPORTING_WM_CHECK"), 1);
        return !v.empty() && v[0] != 0 && SelectionOwned();
    }
    // A window manager holds the screen's selection while it runs.
    bool SelectionOwned() {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(FConn, xcb_get_selection_owner(FConn, Atom("WM_S0")), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return owned;
    }
    void Fake(uint8_t type, uint8_t code) {
        xcb_test_fake_input(FConn, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
    }
    void Sync() {
        xcb_flush(FConn);
        std::free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr));
    }

    QTemporaryDir FHome;
    QProcess FManager;
    QString FManagerName;
};
