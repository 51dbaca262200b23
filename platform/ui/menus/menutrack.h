#pragma once
// Inside the menus: the bar's layout, the drop-down window and the one open menu with its
// levels of drop-downs. Only the menu sources include this.

#include "platform/ui/menus/menubar.h"
#include "platform/ui/window/forms.h"

#include <memory>
#include <vector>

// A visible top item and its place on the bar, in the bar's coordinates.
struct TBarSlot {
    TMenuItem* Item;
    TRect Rect;
};
std::vector<TBarSlot> BarLayout(TMainMenu* menu, const TRect& bar);
// True when choosing the item opens a drop-down rather than running it.
bool HasDropDown(const TMenu* root, const TMenuItem* item);
// True when a key (a letter or digit key code) is the caption's accelerator; an accented
// accelerator answers to its plain letter.
bool HotkeyIs(const QString& caption, unsigned short key);
// A key down as the queue delivers it or as the control hears it first.
inline bool IsKeyDownMessage(unsigned msg) {
    return msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == CN_KEYDOWN || msg == CN_SYSKEYDOWN;
}
// The line height of MenuFont().
int MenuTextHeight();

// One level of an open menu: a borderless window listing the visible items of one item. It
// never takes the activation from the form the menu belongs to.
class TMenuDropDown : public TForm {
    RTL_CLASS(TMenuDropDown, TForm)
public:
    TMenuDropDown();
    // Lays the items out and sizes the window; separators count as lines too.
    void SetItems(const std::vector<TMenuItem*>& items);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int line) const;
    TRect ItemRect(int line) const;
    // The line under a client point that can be highlighted; -1 when none.
    int LineAt(TPoint p) const;
    int Selected() const { return FSelected; }
    void SetSelected(int line);
    // The next line Up or Down reaches from the selection, wrapping; -1 when none.
    int Step(int direction) const;
    bool Selectable(int line) const;

    TRect BorderInsets() const override { return Rect(3, 3, 3, 3); }
    void Dispatch(TMessage& m) override;

protected:
    void PaintNonClient(TCanvas& canvas) override;
    void PaintWindow(TCanvas& canvas) override;

private:
    void PaintItem(TCanvas& canvas, int line);

    std::vector<TMenuItem*> FItems;
    std::vector<int> FTops;  // top of each line, then the bottom of the last
    int FSelected = -1;
    int FTextWidth = 0, FShortCutWidth = 0;
};

class TMenuTracker {
public:
    static TMenuTracker& Get();

    bool IsOpen() const { return FMenu != nullptr; }
    // The top item shown open on a main menu's bar; nullptr when none.
    TMenuItem* OpenBarItem(const TMainMenu* menu) const;
    void OpenBar(TMainMenu* menu, const TRect& bar, TPoint barScreenOrigin, int slot, bool byKey);
    void OpenPopup(TPopupMenu* menu, TPoint at);
    void CloseAll(bool notify = true);
    bool Key(const TMessage& m);
    void Mouse(unsigned msg, TPoint screen);
    // A menu or an item is going away: an open menu that shows it closes.
    void Forget(const TComponent* gone);
    const std::vector<std::unique_ptr<TMenuDropDown>>& Forms() const { return FForms; }
    int Levels() const { return static_cast<int>(FLevels.size()); }

private:
    struct TLevel {
        TMenuItem* Parent;
        std::vector<std::unique_ptr<TMenuItem>> WindowItems;
    };
    TMenuDropDown* Form(int level) const { return FForms[static_cast<size_t>(level)].get(); }
    void Start(TMenu* menu);
    void SwitchTop(int slot, bool selectFirst);
    void OpenLevel(TMenuItem* parent, TPoint at, int flipRight, bool selectFirst);
    void CloseFrom(int level);
    void Choose(int level, int line, bool byKey);
    void Run(TMenuItem* item);
    void Hover(int level, int line);
    bool Accelerator(unsigned short key);
    int BarSlotAt(TPoint screen) const;

    TMenu* FMenu = nullptr;
    TMainMenu* FBar = nullptr;  // set when the menu opened from a bar
    TRect FBarRect;
    TPoint FBarOrigin;
    TMenuItem* FTopItem = nullptr;  // the bar's open item
    std::vector<TLevel> FLevels;
    std::vector<std::unique_ptr<TMenuDropDown>> FForms;  // reused, one per level
    std::vector<std::unique_ptr<TMenuItem>> FRetired;   // window items of the last menu
};
