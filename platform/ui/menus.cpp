/*
 * Packs a key code and the Shift, Ctrl and Alt state into one shortcut value, and turns shortcuts
 * into text such as "Ctrl+N" and back. It also keeps menu items in a parent/child tree. A TMenu
 * owns a root item whose children are its top items. IsShortCut turns a key-down message into a
 * shortcut and runs the first enabled, visible item in that tree that carries it.
 */
#include "menus.h"
#include "appcore.h"
#include "controls.h"

#include <algorithm>

// The key sits in the low bits and each modifier ORs in its own high bit. For example, 'N' (0x4E)
// with Ctrl gives 0x404E.
TShortCut ShortCut(unsigned short key, TShiftState shift) {
    TShortCut s = key;
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    return s;
}

namespace {

struct TKeyName {
    unsigned short Key;
    const char* Name;
};

const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},   {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},
    {VK_HOME, "Home"}, {VK_LEFT, "Left"}, {VK_UP, "Up"},     {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

QString KeyName(unsigned short key) {
    // Digit and capital-letter key codes equal their characters, so the key is its own name. The
    // F-key codes are contiguous, so VK_F1 + 4 names itself "F5". Anything unnamed gives an empty
    // string.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
    if (key >= VK_F1 && key <= VK_F12) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    for (const TKeyName& k : kKeyNames)
        if (k.Key == key) return QLatin1String(k.Name);
    return QString();
}

}  // namespace

QString ShortCutToText(TShortCut s) {
    // Only the low 8 bits name the key. The modifier prefixes always come in the order Shift,
    // Ctrl, Alt, whatever order they were set in.
    const QString name = KeyName(static_cast<unsigned short>(s & 0xFF));
    if (name.isEmpty()) return QString();
    QString text;
    if (s & scShift) text += QStringLiteral("Shift+");
    if (s & scCtrl) text += QStringLiteral("Ctrl+");
    if (s & scAlt) text += QStringLiteral("Alt+");
    return text + name;
}

TShortCut TextToShortCut(const QString& text) {
    QString rest = text.trimmed();
    TShortCut mods = 0;
    const struct { const char* Prefix; TShortCut Bit; } prefixes[] = {
        {"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    // Prefixes are stripped again and again, case-insensitively and in any order. So
    // "ctrl+Shift+n" leaves "n" with scCtrl|scShift.
    for (bool found = true; found;) {
        found = false;
        for (const auto& p : prefixes)
            if (rest.startsWith(QLatin1String(p.Prefix), Qt::CaseInsensitive)) {
                mods |= p.Bit;
                rest = rest.mid(static_cast<int>(qstrlen(p.Prefix)));
                found = true;
            }
    }
    // Tries every key code from 1 to 255 and returns the first one whose name matches. Unknown
    // text, empty text, or a bare modifier such as "Ctrl+" gives 0.
    for (unsigned key = 1; key < 256; ++key)
        if (!KeyName(static_cast<unsigned short>(key)).isEmpty() &&
            KeyName(static_cast<unsigned short>(key)).compare(rest, Qt::CaseInsensitive) == 0)
            return mods | key;
    return 0;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
    // Children are unlinked first, so none of them later calls Remove on this item after it is
    // gone.
    for (TMenuItem* child : FItems) child->FParent = nullptr;
    if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    // An item has at most one parent, so it is taken out of its old list before it joins this one.
    if (item->FParent) item->FParent->Remove(item);
    // Out-of-range indexes are clamped: Insert(99, x) on three items appends x at index 3.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    // A disabled or hidden item hides its whole subtree. The search is depth-first, and the first
    // match in list order wins. Shortcut 0 never matches.
    if (!FEnabled || !FVisible) return nullptr;
    if (shortCut != 0 && FShortCut == shortCut) return this;
    for (TMenuItem* child : FItems)
        if (TMenuItem* found = child->FindShortCut(shortCut)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) {}

bool TMenu::IsShortCut(const TMessage& keyDown) {
    const auto key = static_cast<unsigned short>(keyDown.WParam);
    // A modifier key pressed on its own is never a shortcut.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
    const TShortCut s = ShortCut(key, KeyDataToShiftState(keyDown.LParam));
    TMenuItem* item = FItems->FindShortCut(s);
    // The root holder item is never run, even if it carries the shortcut.
    if (!item || item == FItems) return false;
    item->Click();
    return true;
}
