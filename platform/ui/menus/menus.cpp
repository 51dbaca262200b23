/*
 * Converts keys and shortcuts to text and back, and reads '&' hotkey marks out of captions. It
 * keeps menu item trees in which each link or property change climbs to the root item and reaches
 * the owning TMenu's OnChange. A TMenu owns the root item whose children are its top items. A
 * TMainMenu can merge other main menus into its bar by GroupIndex, and it passes its own changes
 * on to the menu it is merged into. Each TMenu constructor registers one shared TMenuService,
 * through which forms reach the bar functions. Destroying items and menus makes the tracker forget
 * them.
 */
#include "menus.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/controls.h"
#include "menutrack.h"

#include <algorithm>

TShortCut ShortCut(unsigned short key, TShiftState shift) {
    // The modifier bits lie above the 8-bit key field, so they never overlap a key code below 256.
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
    // Digit and capital-letter key codes are their own characters. F1 to F12 are numbered from
    // VK_F1.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
    if (key >= VK_F1 && key <= VK_F12) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    for (const TKeyName& k : kKeyNames)
        if (k.Key == key) return QLatin1String(k.Name);
    return QString();
}

}  // namespace

QString ShortCutToText(TShortCut s) {
    // Only the low byte names the key. A key with no name gives empty text even when modifiers are
    // set.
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
    // Repeats until no prefix matches, so modifiers may come in any order and any case.
    for (bool found = true; found;) {
        found = false;
        for (const auto& p : prefixes)
            if (rest.startsWith(QLatin1String(p.Prefix), Qt::CaseInsensitive)) {
                mods |= p.Bit;
                rest = rest.mid(static_cast<int>(qstrlen(p.Prefix)));
                found = true;
            }
    }
    // The first key code from 1 to 255 whose name matches wins. No match gives 0, dropping any
    // modifiers already read.
    for (unsigned key = 1; key < 256; ++key)
        if (!KeyName(static_cast<unsigned short>(key)).isEmpty() &&
            KeyName(static_cast<unsigned short>(key)).compare(rest, Qt::CaseInsensitive) == 0)
            return mods | key;
    return 0;
}


namespace {

// The caption as shown, and the index of its underlined character there (-1 for none).
QString ParseCaption(const QString& caption, int* hotkey) {
    // '&' marks the character after it, and "&&" stands for one literal '&'. Only the first marked
    // character becomes the hotkey, and a '&' at the very end is dropped. For example, "Save &As
    // && Exit" shows "Save As & Exit" with the hotkey at index 5.
    QString shown;
    int at = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            shown += caption[i];
        } else if (++i < caption.size()) {
            if (caption[i] != QLatin1Char('&') && at < 0) at = static_cast<int>(shown.size());
            shown += caption[i];
        }
    }
    if (hotkey) *hotkey = at;
    return shown;
}

}  // namespace

QString StripHotkey(const QString& caption) { return ParseCaption(caption, nullptr); }

QChar GetHotkey(const QString& caption) {
    int at = -1;
    const QString shown = ParseCaption(caption, &at);
    // The marked character in upper case, or a null QChar when the caption has none.
    return at < 0 ? QChar() : shown[at].toUpper();
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
    // The tracker drops this item before the item is unlinked and freed.
    TMenuTracker::Get().Forget(this);
    for (TMenuItem* child : FItems) child->FParent = nullptr;
    if (FParent) FParent->Remove(this);
}

TMenu* TMenuItem::GetParentMenu() const {
    // Climbs to the tree's root item, because FMenu is set on a menu's own root item by TMenu's
    // constructor.
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    return root->FMenu;
}

void TMenuItem::Changed() {
    if (TMenu* menu = GetParentMenu()) menu->Changed();
}

void TMenuItem::SetCaption(const QString& caption) { Store(FCaption, caption); }
void TMenuItem::SetChecked(bool on) { Store(FChecked, on); }
void TMenuItem::SetEnabled(bool on) { Store(FEnabled, on); }
void TMenuItem::SetVisible(bool on) { Store(FVisible, on); }
void TMenuItem::SetShortCut(TShortCut shortCut) { Store(FShortCut, shortCut); }
void TMenuItem::SetGroupIndex(int index) { Store(FGroupIndex, index); }

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Ignores a null item and the item itself. The change notice comes after the link is made, so
// listeners see the new tree.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    // Moving an item from another parent also fires that parent's change through Remove.
    if (item->FParent) item->FParent->Remove(item);
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    // An item that is not a child here is ignored and fires no change.
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
    Changed();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    // A disabled or hidden item hides its whole subtree. The search is depth-first, the first
    // match wins, and shortcut 0 never matches.
    if (!FEnabled || !FVisible) return nullptr;
    if (shortCut != 0 && FShortCut == shortCut) return this;
    for (TMenuItem* child : FItems)
        if (TMenuItem* found = child->FindShortCut(shortCut)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    // OnClick runs only while the item is enabled.
    if (FEnabled && OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TMenu

namespace {

// The forms reach the main menus on their bars through this.
class TMenuService : public IMenuService {
public:
    TComponent* MenuComponent(TMainMenu* menu) override { return menu; }
    // Replaces any earlier handler, so each main menu has one change listener.
    void SetOnChange(TMainMenu* menu, TNotifyEvent onChange) override { menu->OnChange = std::move(onChange); }
    int BarHeight(const TMainMenu* menu) override { return MenuBarHeight(menu); }
    void PaintBar(TCanvas& canvas, const TRect& bar, TMainMenu* menu) override { PaintMenuBar(canvas, bar, menu); }
    bool BarMouseDown(TMainMenu* menu, const TRect& bar, TPoint point, TPoint barScreenOrigin) override {
        return MenuBarMouseDown(menu, bar, point, barScreenOrigin);
    }
    bool BarKeyDown(TMainMenu* menu, const TMessage& keyDown, const TRect& bar, TPoint barScreenOrigin) override {
        return MenuBarKeyDown(menu, keyDown, bar, barScreenOrigin);
    }
    bool IsShortCut(TMainMenu* menu, const TMessage& keyDown) override { return menu->IsShortCut(keyDown); }
    bool LoopKey(const TMessage& key) override { return MenuLoopKey(key); }
    void Merge(TMainMenu* frameMenu, TMainMenu* childMenu) override { frameMenu->Merge(childMenu); }
    void Unmerge(TMainMenu* frameMenu, TMainMenu* childMenu) override { frameMenu->Unmerge(childMenu); }
    void SetWindowMenu(TMainMenu* menu, TMenuItem* item,
                       std::function<std::vector<TWindowListEntry>()> windows) override {
        menu->SetWindowMenu(item);
        menu->WindowListProvider = std::move(windows);
    }
    void PopupCommands(const std::vector<TMenuCommand>& commands, TPoint at) override {
        // A new menu each time; the one before goes, closed first if it was still open.
        auto menu = std::make_unique<TPopupMenu>();
        // Each command becomes an item owned by the new menu. A shortcut is set only when the
        // command has a nonzero key.
        for (const TMenuCommand& c : commands) {
            auto* item = new TMenuItem(menu.get());
            item->SetCaption(c.Caption);
            item->SetEnabled(c.Enabled);
            if (c.Key) item->SetShortCut(::ShortCut(c.Key, c.Shift));
            // Keeps its own copy of the command's Run and calls it only when it is set.
            item->OnClick = [run = c.Run](TObject*) {
                if (run) run();
            };
            menu->Items()->Add(item);
        }
        // The assignment frees the popup from the last call. The new menu is built in full before
        // that happens.
        FCommands = std::move(menu);
        FCommands->Popup(at.X, at.Y);
    }

private:
    std::unique_ptr<TPopupMenu> FCommands;
};

}  // namespace

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) {
    // This link lets any item in the tree reach its menu through GetParentMenu.
    FItems->FMenu = this;
    // Never destroyed: forms may still let go of their menus as the program ends.
    static TMenuService* const service = new TMenuService;
    // The static is made once, so every menu registers the same service object.
    SetMenuService(service);
}

TMenu::~TMenu() {
    // Clears the root's link, so items that outlive the menu reach no menu through GetParentMenu.
    TMenuTracker::Get().Forget(this);
    FItems->FMenu = nullptr;
}

std::vector<TMenuItem*> TMenu::TopItems() const {
    std::vector<TMenuItem*> items;
    // Copies the root's children in order, hidden ones included.
    for (int i = 0; i < FItems->Count(); ++i) items.push_back(FItems->Items(i));
    return items;
}

void TMenu::Changed() {
    // Change notices are dropped while the menu is being destroyed.
    if (!IsDestroying() && OnChange) OnChange(this);
}

bool TMenu::IsShortCut(const TMessage& keyDown) {
    // An open menu takes the key first.
    if (MenuLoopKey(keyDown)) return true;
    const auto key = static_cast<unsigned short>(keyDown.WParam);
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
    const TShortCut s = ShortCut(key, KeyDataToShiftState(keyDown.LParam));
    // Searches the top items in the order TopItems gives, and runs the first enabled, visible
    // match. A modifier key alone never matches.
    for (TMenuItem* top : TopItems())
        if (TMenuItem* item = top->FindShortCut(s)) {
            item->Click();
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- TMainMenu

TMainMenu::~TMainMenu() {
    // The menus merged here stay, only the links go.
    for (TMainMenu* other : FMerged) other->FMergedInto = nullptr;
    // Leaves the menu it is merged into, so that menu drops its pointer and lays out its bar
    // again.
    if (FMergedInto) FMergedInto->Unmerge(this);
}

void TMainMenu::Merge(TMainMenu* other) {
    // Nothing happens for a null menu, for this menu itself, or for one already merged here. A
    // menu merged elsewhere is moved here.
    if (!other || other == this || other->FMergedInto == this) return;
    if (other->FMergedInto) other->FMergedInto->Unmerge(other);
    // The bar is laid out anew: what was open on it goes.
    if (TMenuTracker::Get().OpenBarItem(this)) CloseMenus();
    FMerged.push_back(other);
    other->FMergedInto = this;
    // When the merged menu is destroyed, Notification unmerges it.
    other->FreeNotification(this);
    Changed();
}

void TMainMenu::Unmerge(TMainMenu* other) {
    auto it = std::find(FMerged.begin(), FMerged.end(), other);
    if (it == FMerged.end()) return;
    FMerged.erase(it);
    // The bar changes shape, so an open item on it is closed as in Merge.
    if (TMenuTracker::Get().OpenBarItem(this)) CloseMenus();
    other->FMergedInto = nullptr;
    other->RemoveFreeNotification(this);
    Changed();
}

std::vector<TMenuItem*> TMainMenu::TopItems() const {
    std::vector<TMenuItem*> bar = TMenu::TopItems();
    // Each merged menu, in merge order, replaces every own top item that shares a group index with
    // any of its items. Its items are then inserted before the first item with a higher group. For
    // example, own File 0, Edit 1 and Window 9 merged with Edit 1 and Tools 2 gives File, the
    // merged Edit, Tools, Window.
    const auto group = [](const TMenuItem* item) { return item->GroupIndex(); };
    for (const TMainMenu* other : FMerged) {
        // Only the merged menu's own top items are taken, not the menus merged into it.
        const std::vector<TMenuItem*> theirs = other->TMenu::TopItems();
        std::erase_if(bar, [&](TMenuItem* mine) {
            return std::any_of(theirs.begin(), theirs.end(), [&](TMenuItem* t) { return group(t) == group(mine); });
        });
        for (TMenuItem* t : theirs) {
            auto at = std::find_if(bar.begin(), bar.end(), [&](TMenuItem* b) { return group(b) > group(t); });
            bar.insert(at, t);
        }
    }
    return bar;
}

void TMainMenu::SetWindowMenu(TMenuItem* item) {
    if (item == FWindowMenu) return;
    if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
    FWindowMenu = item;
    // The notification lets Notification clear FWindowMenu when the item is destroyed.
    if (item) item->FreeNotification(this);
}

void TMainMenu::Changed() {
    if (IsDestroying()) return;
    TMenu::Changed();
    // The menu this one is merged into shows its items, so it is notified too and its bar is
    // rebuilt.
    if (FMergedInto) FMergedInto->Changed();
}

void TMainMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // Clears a destroyed window menu. Unmerge ignores main menus that are not merged here.
    if (component == FWindowMenu) FWindowMenu = nullptr;
    if (auto* menu = dynamic_cast<TMainMenu*>(component)) Unmerge(menu);
}

// ---------------------------------------------------------------- TPopupMenu

void TPopupMenu::Popup(int x, int y) {
    // OnPopup runs before the tracker opens the menu, so a handler can still change the items.
    if (OnPopup) OnPopup(this);
    TMenuTracker::Get().OpenPopup(this, Point(x, y));
}
