#pragma once
// Menus: items with captions, shortcuts, check marks and sub-items; the form's main menu, which
// runs an item when its shortcut is pressed anywhere on the form and takes in the menu of an
// MDI child; and pop-up menus. The bar and the drop-downs are in menubar.h.

#include "platform/rtl/component.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/window/messages.h"

#include <QString>
#include <functional>
#include <vector>

using TShortCut = unsigned;
enum : unsigned { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

TShortCut ShortCut(unsigned short key, TShiftState shift);
// "F5", "Ctrl+N", "Shift+Del"; an empty text for no shortcut.
QString ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const QString& text);

// "Guardar &Como" is shown "Guardar Como" with C underlined; "&&" is a literal "&".
QString StripHotkey(const QString& caption);
// The underlined character, upper case; a null QChar when there is none.
QChar GetHotkey(const QString& caption);

class TMenu;

class TMenuItem : public TComponent {
    RTL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool IsLine() const { return FCaption == QLatin1String("-"); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool on);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on);
    bool Visible() const { return FVisible; }
    void SetVisible(bool on);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint) { FHint = hint; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    TMenuItem* Parent() const { return FParent; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    // The enabled, visible item whose shortcut this is, here or below; nullptr when none.
    TMenuItem* FindShortCut(TShortCut shortCut);
    // The menu whose tree holds this item; nullptr for a loose item.
    TMenu* GetParentMenu() const;

    virtual void Click();
    TNotifyEvent OnClick;

private:
    friend class TMenu;
    void Changed();
    // A changed value only is stored, and the menu told.
    template <typename T>
    void Store(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    int FGroupIndex = 0;
    QString FHint;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // set on a menu's root item only
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
    RTL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner = nullptr);
    ~TMenu() override;
    TMenuItem* Items() const { return FItems; }
    // The items of the first level: a main menu's bar, with a merged menu's items in place.
    virtual std::vector<TMenuItem*> TopItems() const;
    // Runs the item of a key-down message's shortcut; true when one ran. While a drop-down is
    // open, every key down is the drop-down's.
    bool IsShortCut(const TMessage& keyDown);

    // Something the bar shows changed: items, their captions and states, the merge, the open
    // top item.
    TNotifyEvent OnChange;
    virtual void Changed();

private:
    TMenuItem* FItems;
};

class TMainMenu : public TMenu {
    RTL_CLASS(TMainMenu, TMenu)
public:
    using TMenu::TMenu;
    ~TMainMenu() override;

    // Takes in another menu's top items: each replaces this menu's top items of its
    // GroupIndex, or stands among them in GroupIndex order when the group is new here.
    void Merge(TMainMenu* other);
    void Unmerge(TMainMenu* other);
    const std::vector<TMainMenu*>& MergedMenus() const { return FMerged; }
    TMainMenu* MergedInto() const { return FMergedInto; }
    std::vector<TMenuItem*> TopItems() const override;

    // The item whose drop-down lists the frame's windows after its own items.
    TMenuItem* WindowMenu() const { return FWindowMenu; }
    void SetWindowMenu(TMenuItem* item);
    std::function<std::vector<TWindowListEntry>()> WindowListProvider;

    void Changed() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<TMainMenu*> FMerged;
    TMainMenu* FMergedInto = nullptr;
    TMenuItem* FWindowMenu = nullptr;
};

class TPopupMenu : public TMenu {
    RTL_CLASS(TPopupMenu, TMenu)
public:
    using TMenu::TMenu;
    // Opens at a screen point; returns at once, the drop-down stays open until an item runs
    // or the user closes it.
    void Popup(int x, int y);
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* component) { FPopupComponent = component; }
    // Before it opens (the items may still change), and once it has closed.
    TNotifyEvent OnPopup, OnClose;

private:
    TComponent* FPopupComponent = nullptr;
};
