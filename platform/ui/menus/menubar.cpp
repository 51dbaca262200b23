// The menu bar of a form, and the entry points to the open menu.
#include "menutrack.h"
#include "platform/ui/window/appcore.h"

#include <QFontMetrics>

namespace {

constexpr int kBarPadding = 6;  // each side of a top item's caption

bool IsModifier(unsigned short key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

// Set back to -1 by the menu font's OnChange, so that the next MenuTextHeight call measures again.
int MeasuredMenuTextHeight = -1;  // none yet, or the menu font has changed since

}  // namespace

TFont* MenuFont() {
    // Created on the first call and never freed. The OnChange hook ties any later font change to
    // the cached height.
    static TFont* font = [] {
        auto* f = new TFont;
        f->OnChange = [](TObject*) { MeasuredMenuTextHeight = -1; };
        return f;
    }();
    return font;
}

int MenuTextHeight() {
    // Every layout of a form with a menu bar asks for it, a mouse message several times over:
    // measured once per menu font.
    if (MeasuredMenuTextHeight < 0) MeasuredMenuTextHeight = QFontMetrics(MenuFont()->ToQFont()).height();
    return MeasuredMenuTextHeight;
}

// An item opens a drop-down when it has sub-items. It also does so when it is the main menu's
// window menu and the window list provider returns at least one entry; an empty Window item with
// two windows listed still opens.
bool HasDropDown(const TMenu* root, const TMenuItem* item) {
    if (!item) return false;
    if (item->Count() > 0) return true;
    const auto* main = dynamic_cast<const TMainMenu*>(root);
    return main && main->WindowMenu() == item && main->WindowListProvider && !main->WindowListProvider().empty();
}

bool HotkeyIs(const QString& caption, unsigned short key) {
    const QChar hotkey = GetHotkey(caption);
    if (hotkey.isNull()) return false;
    // The decomposed form puts the base letter first, so an accented hotkey such as É is compared
    // as 'E' with the key code.
    const QString plain = QString(hotkey).normalized(QString::NormalizationForm_D);
    return plain.at(0).toUpper().unicode() == key;
}

// Lays out visible top items from bar.Left, one after another. Each slot is as wide as its caption
// without the '&' marks, plus 6 pixels on each side, so a caption 20 pixels wide gets a 32-pixel
// slot. Hidden items take no slot.
std::vector<TBarSlot> BarLayout(TMainMenu* menu, const TRect& bar) {
    std::vector<TBarSlot> slots;
    if (!menu) return slots;
    TCanvas measure;
    measure.SetFont(MenuFont());
    int x = bar.Left;
    for (TMenuItem* item : menu->TopItems()) {
        if (!item->Visible()) continue;
        const int w = measure.TextWidth(StripHotkey(item->Caption())) + 2 * kBarPadding;
        slots.push_back({item, Rect(x, bar.Top, x + w, bar.Bottom)});
        x += w;
    }
    return slots;
}

int MenuBarHeight(const TMainMenu* menu) {
    if (!menu) return 0;
    const std::vector<TMenuItem*> items = menu->TopItems();
    const bool any = std::any_of(items.begin(), items.end(), [](const TMenuItem* i) { return i->Visible(); });
    // The text height plus 6, for example 13 + 6 = 19.
    return any ? MenuTextHeight() + 6 : 0;
}

void PaintMenuBar(TCanvas& canvas, const TRect& bar, TMainMenu* menu) {
    // SaveState and RestoreState wrap the painting, so the brush and font changes made here do not
    // reach the caller's canvas.
    canvas.SaveState();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(bar);
    canvas.SetFont(MenuFont());
    const TMenuItem* open = TMenuTracker::Get().OpenBarItem(menu);
    for (const TBarSlot& slot : BarLayout(menu, bar)) {
        TRect r = slot.Rect;
        // The open item gets a sunken edge, and its text moves down and right by one pixel to look
        // pressed.
        if (slot.Item == open) {
            TRect edge = r;
            canvas.DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT);
            r = OffsetRect(r, 1, 1);
        }
        canvas.Brush()->SetStyle(bsClear);
        const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        // A disabled caption is first drawn in the highlight colour one pixel down and right. The
        // grey copy drawn over it then looks embossed.
        if (!slot.Item->Enabled()) {
            TRect light = OffsetRect(r, 1, 1);
            canvas.Font()->SetColor(clBtnHighlight);
            canvas.DrawText(slot.Item->Caption(), light, flags);
        }
        canvas.Font()->SetColor(slot.Item->Enabled() ? clMenuText : clGrayText);
        canvas.DrawText(slot.Item->Caption(), r, flags);
    }
    canvas.RestoreState();
}

bool MenuBarMouseDown(TMainMenu* menu, const TRect& bar, TPoint point, TPoint barScreenOrigin) {
    // The layout is worked out again from the same bar rectangle, so hits line up with what
    // PaintMenuBar drew.
    const std::vector<TBarSlot> slots = BarLayout(menu, bar);
    for (size_t i = 0; i < slots.size(); ++i) {
        TMenuItem* item = slots[i].Item;
        if (!PtInRect(slots[i].Rect, point)) continue;
        TMenuTracker& tracker = TMenuTracker::Get();
        // A press on the item that is already open, or on an item with no drop-down, closes every
        // menu. It then runs the item only if the item has no drop-down and is enabled. The press
        // still counts as a hit when the item is disabled.
        if (tracker.OpenBarItem(menu) == item || !HasDropDown(menu, item)) {
            const bool run = !HasDropDown(menu, item) && item->Enabled();
            tracker.CloseAll();
            if (run) item->Click();
        } else {
            tracker.OpenBar(menu, bar, barScreenOrigin, static_cast<int>(i), false);
        }
        return true;
    }
    return false;
}

bool MenuBarKeyDown(TMainMenu* menu, const TMessage& keyDown, const TRect& bar, TPoint barScreenOrigin) {
    // While a menu is open it takes every key message, before any check for Alt.
    if (MenuLoopKey(keyDown)) return true;
    if (!IsKeyDownMessage(keyDown.Msg)) return false;
    const auto key = static_cast<unsigned short>(keyDown.WParam);
    // Alt counts as down when the message's key data says so, or when GetKeyState reports the key
    // as pressed, which is a negative value.
    const bool alt = (keyDown.LParam & KF_ALTDOWN) || GetKeyState(VK_MENU) < 0;
    if (!alt || IsModifier(key)) return false;
    const std::vector<TBarSlot> slots = BarLayout(menu, bar);
    // The first slot, from left to right, whose hotkey matches the key wins.
    for (size_t i = 0; i < slots.size(); ++i) {
        TMenuItem* item = slots[i].Item;
        if (!HotkeyIs(item->Caption(), key)) continue;
        if (HasDropDown(menu, item)) TMenuTracker::Get().OpenBar(menu, bar, barScreenOrigin, static_cast<int>(i), true);
        else item->Click();
        return true;
    }
    return false;
}

bool MenuIsOpen() { return TMenuTracker::Get().IsOpen(); }

bool MenuLoopKey(const TMessage& key) { return TMenuTracker::Get().Key(key); }

void CloseMenus() { TMenuTracker::Get().CloseAll(); }

std::vector<TCustomForm*> OpenDropDowns() {
    const TMenuTracker& tracker = TMenuTracker::Get();
    std::vector<TCustomForm*> forms;
    // Copies only the first Levels() forms the tracker holds, outermost first.
    for (int level = 0; level < tracker.Levels(); ++level) forms.push_back(tracker.Forms()[static_cast<size_t>(level)].get());
    return forms;
}

TMenuItem* MenuSelectedItem() {
    const std::vector<TCustomForm*> forms = OpenDropDowns();
    if (forms.empty()) return nullptr;
    // The tracker holds only drop-down forms, so the last one can be cast straight. Item returns
    // nullptr when nothing is selected, since the selection is then -1.
    const auto* form = static_cast<const TMenuDropDown*>(forms.back());
    return form->Item(form->Selected());
}

TMenuItem* DropDownItem(const TCustomForm* dropDown, int line) {
    // Any form that is not a menu drop-down gives nullptr here, and an empty rectangle in
    // DropDownItemRect.
    const auto* form = dynamic_cast<const TMenuDropDown*>(dropDown);
    return form ? form->Item(line) : nullptr;
}

TRect DropDownItemRect(const TCustomForm* dropDown, int line) {
    const auto* form = dynamic_cast<const TMenuDropDown*>(dropDown);
    return form ? form->ItemRect(line) : TRect{};
}
