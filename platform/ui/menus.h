#pragma once
// Menus: items with captions, shortcuts, check marks and sub-items, and the form's main menu
// that runs an item when its shortcut is pressed anywhere on the form.

#include "platform/rtl/component.h"
#include "platform/ui/messages.h"

#include <QString>
#include <vector>

using TShortCut = unsigned;
enum : unsigned { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

TShortCut ShortCut(unsigned short key, TShiftState shift);
// "F5", "Ctrl+N", "Shift+Del"; an empty text for no shortcut.
QString ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const QString& text);

class TMenuItem : public TComponent {
    RTL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    bool IsLine() const { return FCaption == QLatin1String("-"); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool on) { FChecked = on; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on) { FEnabled = on; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool on) { FVisible = on; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut) { FShortCut = shortCut; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index) { FGroupIndex = index; }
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

    virtual void Click();
    TNotifyEvent OnClick;

private:
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    int FGroupIndex = 0;
    QString FHint;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
    RTL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner = nullptr);
    TMenuItem* Items() const { return FItems; }
    // Runs the item of a key-down message's shortcut; true when one ran.
    bool IsShortCut(const TMessage& keyDown);

private:
    TMenuItem* FItems;
};

class TMainMenu : public TMenu {
    RTL_CLASS(TMainMenu, TMenu)
public:
    using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
    RTL_CLASS(TPopupMenu, TMenu)
public:
    using TMenu::TMenu;
};
