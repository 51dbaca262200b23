#include "hostkeyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <memory>
#include <xcb/xcb.h>

namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;

// The lock modifiers of the X display: Caps Lock is the Lock modifier; Num Lock is whichever
// modifier the keyboard's map gives its key.
class TX11KeyboardLocks : public IKeyboardLocks {
public:
    explicit TX11KeyboardLocks(xcb_connection_t* connection) : FConnection(connection) {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        FNumLockMask = FindNumLockMask();
    }
    bool CapsLock() override { return State() & XCB_MOD_MASK_LOCK; }
    bool NumLock() override { return FNumLockMask && (State() & FNumLockMask); }

private:
    uint16_t State() const {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> reply(
            xcb_query_pointer_reply(FConnection, xcb_query_pointer(FConnection, FRoot), nullptr), &free);
        return reply ? reply->mask : 0;
    }
    uint16_t FindNumLockMask() const {
        const xcb_setup_t* setup = xcb_get_setup(FConnection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> keys(
            xcb_get_keyboard_mapping_reply(
                FConnection, xcb_get_keyboard_mapping(FConnection, setup->min_keycode, static_cast<uint8_t>(count)),
                nullptr),
            &free);
        std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&free)> mods(
            xcb_get_modifier_mapping_reply(FConnection, xcb_get_modifier_mapping(FConnection), nullptr), &free);
        if (!keys || !mods) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
        const int perKey = keys->keysyms_per_keycode;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
        const int perModifier = mods->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m) {
            for (int k = 0; k < perModifier; ++k) {
                const int code = codes[m * perModifier + k];
                if (code < setup->min_keycode || code > setup->max_keycode) continue;
                for (int s = 0; s < perKey; ++s)
                    if (syms[(code - setup->min_keycode) * perKey + s] == kNumLockKeysym) return uint16_t(1u << m);
            }
        }
        return 0;
    }

    xcb_connection_t* FConnection;
    xcb_window_t FRoot = 0;
    uint16_t FNumLockMask = 0;
};

std::unique_ptr<TX11KeyboardLocks> HostLocks;

// A suggestion list (the file dialog's names as the user types one) is a view that turns
// composition off while it shows, and it holds the keyboard meanwhile: a dead key struck then
// would be lost. It lets the desktop compose for it, and hands what was composed on to the box
// typed into, as it does with the other keys.
class TComposeForSuggestions : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Show && e->type() != QEvent::InputMethod) return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        QWidget* typedInto = view && view->windowType() == Qt::Popup ? view->focusProxy() : nullptr;
        if (!typedInto) return false;
        if (e->type() == QEvent::Show) {
            view->setAttribute(Qt::WA_InputMethodEnabled);
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
            return false;
        }
        QCoreApplication::sendEvent(typedInto, e);
        return true;
    }
};

}  // namespace

void InstallHostKeyboardLocks() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    HostLocks = std::make_unique<TX11KeyboardLocks>(x11->connection());
    SetDesktopKeyboardLocks(HostLocks.get());
}

void InstallSuggestionListComposition() {
    static TComposeForSuggestions compose;
    qApp->installEventFilter(&compose);
}
