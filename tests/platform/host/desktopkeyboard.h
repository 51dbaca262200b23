#pragma once
// The desktop's keyboard for the desktop-window tests: a layout set on the display as the user
// sets it (setxkbmap), and keys pressed on it by their key codes, as the X server sends them to
// the window that has the keyboard. The keymap is the display's own, so a test puts back the
// layout it found.

#include "platform/ui/window/forms.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <initializer_list>

// Key codes of the evdev keymap every layout shares: the physical keys, whatever they type.
namespace DesktopKey {
constexpr uint8_t kShift = 50, kAltGr = 108, kSpace = 65, kTab = 23, kReturn = 36, kBackspace = 22;
constexpr uint8_t kControl = 37;
constexpr uint8_t kKeypadDecimal = 91, kKeypad2 = 88, kKeypad5 = 84;
// The row above the letters: 1 is 10, 2 is 11 ... 0 is 19, then the two keys beside it.
constexpr uint8_t Digit(int d) { return static_cast<uint8_t>(d == 0 ? 19 : 9 + d); }
constexpr uint8_t kAE11 = 20, kAE12 = 21;
// The keys right of the letters: on a Portuguese keyboard AD11 is + and AD12 the acute (´) and
// grave dead key; BKSL the tilde (~) and circumflex (^) dead key; TLDE, on a German one, the
// circumflex dead key.
constexpr uint8_t kAD11 = 34, kAD12 = 35, kAC10 = 47, kAC11 = 48, kTLDE = 49, kBKSL = 51, kAB10 = 61;
// A letter key by the letter a US keyboard has on it.
inline uint8_t Letter(char c) {
    static const uint8_t codes[26] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                      57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
    return codes[c - 'a'];
}
}  // namespace DesktopKey

// One key as the user strikes it, with the modifier keys held meanwhile.
struct TDesktopStroke {
    uint8_t Code = 0;
    bool Shift = false;
    bool AltGr = false;
    bool Control = false;
};

class TDesktopKeyboard : public QAbstractNativeEventFilter {
public:
    TDesktopKeyboard() {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        FConn = x11 ? x11->connection() : nullptr;
        FLayout = Query();
        qApp->installNativeEventFilter(this);
    }
    ~TDesktopKeyboard() override {
        qApp->removeNativeEventFilter(this);
        if (!FLayout.isEmpty() && FSet) SetLayout(FLayout);
    }
    // Counts the keys the toolkit takes from the display, each just before it hands it on.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const uint8_t kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) ++FSeen;
        return false;
    }
    bool Ok() const { return FConn && !FLayout.isEmpty(); }

    // Sets the display's layout ("pt", "de", "us") and lets the program hear of the new keymap.
    bool SetLayout(const QString& layout) {
        FSet = true;
        if (QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}) != 0) return false;
        const bool done = Wait([&] { return Query() == layout; });
        Settle();
        return done;
    }

    // Strikes the keys one after another on the window that has the keyboard.
    void Strike(std::initializer_list<TDesktopStroke> keys) {
        Press(keys);
        Settle();
    }
    // Strikes them all before the program reads any, as a fast typist does on a busy machine.
    void StrikeAhead(std::initializer_list<TDesktopStroke> keys) {
        FAhead = true;
        Press(keys);
        FAhead = false;
        Wait([&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return FSeen >= FSent;
        });
        Settle();
    }

    // Lets what the display sent reach the program
    // Lets what the display sent reach the program, and the program's queue run.
    static void Settle() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        Application->ProcessMessages();
    }

private:
    void Press(std::initializer_list<TDesktopStroke> keys) {
        for (const TDesktopStroke& k : keys) {
            if (k.Control) Fake(XCB_KEY_PRESS, DesktopKey::kControl);
            if (k.Shift) Fake(XCB_KEY_PRESS, DesktopKey::kShift);
            if (k.AltGr) Fake(XCB_KEY_PRESS, DesktopKey::kAltGr);
            Fake(XCB_KEY_PRESS, k.Code);
            Fake(XCB_KEY_RELEASE, k.Code);
            if (k.AltGr) Fake(XCB_KEY_RELEASE, DesktopKey::kAltGr);
            if (k.Shift) Fake(XCB_KEY_RELEASE, DesktopKey::kShift);
            if (k.Control) Fake(XCB_KEY_RELEASE, DesktopKey::kControl);
        }
    }
    QString Query() const {
        QProcess p;
        p.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
        if (!p.waitForFinished(5000)) return QString();
        const auto m = QRegularExpression(QStringLiteral("layout:\\s*(\\S+)")).match(QString::fromUtf8(p.readAll()));
        return m.hasMatch() ? m.captured(1) : QString();
    }
    template <class F>
    static bool Wait(F done) {
        for (int i = 0; i < 200 && !done(); ++i) QThread::msleep(10);
        return done();
    }
    void Fake(uint8_t type, uint8_t code) {
        xcb_test_fake_input(FConn, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(FConn);
        ++FSent;
        if (FAhead) return;
        // The toolkit reads the keys in its own time, later on a busy machine: each is waited
        // for, one at a time, as fingers strike them.
        std::free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr));
        Wait([&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return FSeen >= FSent;
        });
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // And the program hears each key while the modifiers struck with it are still held.
        Application->ProcessMessages();
    }

    xcb_connection_t* FConn = nullptr;
    int FSent = 0;  // keys pressed and released on the display
    int FSeen = 0;  // and taken from it by the toolkit
    bool FAhead = false;
    QString FLayout;
    bool FSet = false;
};
