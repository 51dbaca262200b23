// The open menu: its levels of drop-downs, and what the keys and the mouse do to them.
#include "menutrack.h"
#include "platform/ui/window/appcore.h"

#include <algorithm>

namespace {

// The form's whole outer rectangle on the screen, taken from its window origin and outer size.
// Mouse uses it to decide which drop-down a screen point falls in.
TRect ScreenBounds(const TCustomForm* form) {
    const TPoint origin = form->WindowOrigin();
    return Bounds(origin.X, origin.Y, form->Width(), form->Height());
}

// A left double click counts as a press, but right and middle double clicks are not listed, so
// they are not presses here.
bool IsButtonDown(unsigned msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

}  // namespace

// One tracker serves every menu, so only one menu can be open at a time in the process.
TMenuTracker& TMenuTracker::Get() {
    // Never freed: its drop-downs are forms, which must not be torn down after the screen at exit.
    static auto* tracker = new TMenuTracker;
    return *tracker;
}

// This is non-null only for the bar the open menu came from. Every other main menu, and every bar
// while a popup is open, draws with no item open.
TMenuItem* TMenuTracker::OpenBarItem(const TMainMenu* menu) const {
    return menu && menu == FBar ? FTopItem : nullptr;
}

// Closes any menu still open, with its notifications. It then cancels the focused form's mode and
// makes sure the first drop-down exists so that it can hold the capture. The caller opens the
// levels afterwards.
void TMenuTracker::Start(TMenu* menu) {
    CloseAll();
    // Destroys the window items that CloseAll has just retired, together with any left over from
    // earlier.
    FRetired.clear();
    // Whatever the focused form had in progress (a dropped list, a drag) ends as the menu opens.
    if (TCustomForm* form = GetFocus() ? GetParentForm(GetFocus()) : nullptr) form->SendCancelMode(nullptr);
    FMenu = menu;
    // Form 0 is made once and reused by every later menu; CloseFrom only hides it.
    if (FForms.empty()) FForms.push_back(std::make_unique<TMenuDropDown>());
    // The first level holds the capture even while nothing has dropped yet.
    SetCaptureControl(Form(0));
}

// bar is in the bar's own coordinates and barScreenOrigin is where its top-left corner lies on the
// screen. FBar is set after Start because Start's CloseAll clears it.
void TMenuTracker::OpenBar(TMainMenu* menu, const TRect& bar, TPoint barScreenOrigin, int slot, bool byKey) {
    Start(menu);
    FBar = menu;
    FBarRect = bar;
    FBarOrigin = barScreenOrigin;
    SwitchTop(slot, byKey);
}

void TMenuTracker::OpenPopup(TPopupMenu* menu, TPoint at) {
    Start(menu);
    OpenLevel(menu->Items(), at, at.X, false);
    // A popup with no visible items opens no level, so it is closed again at once, which still
    // fires OnClose and releases the capture.
    if (FLevels.empty()) CloseAll();
}

// The layout is computed again on each call, so slot numbers refer to the current visible top
// items.
void TMenuTracker::SwitchTop(int slot, bool selectFirst) {
    const std::vector<TBarSlot> slots = BarLayout(FBar, FBarRect);
    // A slot out of range leaves everything as it was.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
    CloseFrom(0);
    // The slot is moved from bar to screen coordinates. Example: a bar rect with Left 0 and Top 0,
    // a screen origin of (100, 50) and a slot of (10, 0, 40, 20) give (110, 50, 140, 70), so the
    // drop-down opens at (110, 70).
    FTopItem = slots[static_cast<size_t>(slot)].Item;
    const TRect r = OffsetRect(slots[static_cast<size_t>(slot)].Rect, FBarOrigin.X - FBarRect.Left,
                               FBarOrigin.Y - FBarRect.Top);
    // A disabled top item is still shown open and the bar is repainted, but nothing drops down.
    // Passing the screen width as flipRight puts a drop-down that overflows flush with the
    // screen's right edge.
    if (FTopItem->Enabled()) OpenLevel(FTopItem, Point(r.Left, r.Bottom), Screen->Width(), selectFirst);
    FBar->Changed();
}

// The window items are owned by the level. They go with it to FRetired when it closes and are not
// deleted with the level.
void TMenuTracker::OpenLevel(TMenuItem* parent, TPoint at, int flipRight, bool selectFirst) {
    std::vector<TMenuItem*> items;
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Items(i)->Visible()) items.push_back(parent->Items(i));
    TLevel level{parent, {}};
    auto* main = dynamic_cast<TMainMenu*>(FMenu);
    if (main && main->WindowMenu() == parent && main->WindowListProvider) {
        const std::vector<TWindowListEntry> entries = main->WindowListProvider();
        const auto add = [&](const QString& caption) {
            level.WindowItems.push_back(std::make_unique<TMenuItem>());
            level.WindowItems.back()->SetCaption(caption);
            return level.WindowItems.back().get();
        };
        // The separator appears only when there is at least one window.
        if (!entries.empty()) add(QStringLiteral("-"));
        for (size_t i = 0; i < entries.size(); ++i) {
            // A window's own "&" is no accelerator.
            QString caption = entries[i].Caption;
            // Example: the third window, "Sales & Costs", becomes "&3 Sales && Costs", so the
            // digit 3 is its accelerator and the "&" shows literally. The entry's Select is copied
            // into the handler, so the entries vector may go away.
            TMenuItem* item = add(QStringLiteral("&%1 %2").arg(i + 1).arg(caption.replace(u'&', QStringLiteral("&&"))));
            item->SetChecked(entries[i].Active);
            item->OnClick = [select = entries[i].Select](TObject*) { if (select) select(); };
        }
        for (const auto& item : level.WindowItems) items.push_back(item.get());
    }
    // The return comes before the level is pushed, so a level without lines never exists.
    // OpenPopup relies on this.
    if (items.empty()) return;
    FLevels.push_back(std::move(level));
    const size_t index = FLevels.size() - 1;
    if (FForms.size() <= index) FForms.push_back(std::make_unique<TMenuDropDown>());
    TMenuDropDown* form = FForms[index].get();
    form->SetItems(items);
    const int w = form->Width(), h = form->Height();
    // Kept on the screen: to the other side of the parent when there is no room on the right.
    int x = at.X + w > Screen->Width() ? flipRight - w : at.X;
    int y = at.Y + h > Screen->Height() ? Screen->Height() - h : at.Y;
    form->SetBounds(std::max(0, x), std::max(0, y), w, h);
    // A level opened by key starts with its first line that Step can reach already highlighted.
    if (selectFirst) form->SetSelected(form->Step(1));
    // The form the menu belongs to stays the active one.
    form->ShowNoActivate();
}

// Closes the deepest levels first until exactly `level` remain; a negative value counts as 0.
void TMenuTracker::CloseFrom(int level) {
    while (Levels() > std::max(level, 0)) {
        TMenuDropDown* form = Form(Levels() - 1);
        form->Hide();
        form->SetItems({});
        // Window items are retired rather than deleted because Run closes the menu before it calls
        // Click on the chosen item, which may be one of them.
        for (auto& item : FLevels.back().WindowItems) FRetired.push_back(std::move(item));
        FLevels.pop_back();
    }
}

// Does nothing when no menu is open, so a second call fires no second notification. The state is
// cleared before OnClose and Changed run, so their handlers see IsOpen false and may open another
// menu.
void TMenuTracker::CloseAll(bool notify) {
    if (!FMenu) return;
    CloseFrom(0);
    TMainMenu* bar = FBar;
    auto* popup = dynamic_cast<TPopupMenu*>(FMenu);
    FMenu = nullptr;
    FBar = nullptr;
    FTopItem = nullptr;
    // The capture is released only if the first drop-down still holds it.
    if (!FForms.empty() && GetCaptureControl() == Form(0)) ReleaseCapture();
    if (!notify) return;
    if (bar) bar->Changed();
    if (popup && popup->OnClose) popup->OnClose(popup);
}

// Only a component the open menu shows, or stands on, closes it: the menu itself, the open top
// item, a level's parent, or a line of an open drop-down.
void TMenuTracker::Forget(const TComponent* gone) {
    if (!FMenu) return;
    bool shown = gone == FMenu || gone == FTopItem;
    for (int level = 0; level < Levels() && !shown; ++level) {
        shown = FLevels[static_cast<size_t>(level)].Parent == gone;
        for (int line = 0; line < Form(level)->Count() && !shown; ++line) shown = Form(level)->Item(line) == gone;
    }
    // A menu on its way out hears nothing more.
    if (shown) CloseAll(gone != FMenu && gone != FBar);
}

void TMenuTracker::Run(TMenuItem* item) {
    CloseAll();
    // A window item lives until its handler is done.
    const auto keep = std::move(FRetired);
    item->Click();
}

// Separators, disabled items and lines with no item do nothing.
void TMenuTracker::Choose(int level, int line, bool byKey) {
    TMenuDropDown* form = Form(level);
    TMenuItem* item = form->Item(line);
    if (!item || item->IsLine() || !item->Enabled()) return;
    if (!HasDropDown(FMenu, item)) {
        Run(item);
        return;
    }
    // A sub-menu opens to the right of the form. Subtracting the inset lines its first item up
    // with the chosen line, and flipRight is set so that a flipped sub-menu overlaps the parent's
    // border.
    CloseFrom(level + 1);
    form->SetSelected(line);
    const TPoint top = form->ClientToScreen(form->ItemRect(line).TopLeft());
    const int inset = form->BorderInsets().Top;
    const int left = form->WindowOrigin().X;
    OpenLevel(item, Point(left + form->Width() - inset, top.Y - inset), left + inset, byKey);
}

// A line of -1 means the pointer is over the form but not on a line that can be highlighted.
void TMenuTracker::Hover(int level, int line) {
    TMenuDropDown* form = Form(level);
    if (line < 0) {
        // Off the items the highlight goes, unless a sub-menu hangs from it.
        if (Levels() == level + 1) form->SetSelected(-1);
        return;
    }
    // Moving within the line whose sub-menu is already open keeps that sub-menu open.
    if (line == form->Selected() && Levels() > level + 1) return;
    CloseFrom(level + 1);
    form->SetSelected(line);
    if (HasDropDown(FMenu, form->Item(line))) Choose(level, line, false);
}

// With no drop-down open, which happens when the open top item is disabled, the key is matched
// against the bar's top items. Otherwise it is matched against the selectable lines of the deepest
// drop-down.
bool TMenuTracker::Accelerator(unsigned short key) {
    const int level = Levels() - 1;
    if (level < 0) {
        if (!FBar) return false;
        const std::vector<TBarSlot> slots = BarLayout(FBar, FBarRect);
        for (size_t i = 0; i < slots.size(); ++i)
            if (HotkeyIs(slots[i].Item->Caption(), key)) {
                SwitchTop(static_cast<int>(i), true);
                return true;
            }
        return false;
    }
    TMenuDropDown* form = Form(level);
    std::vector<int> lines;
    for (int line = 0; line < form->Count(); ++line)
        if (form->Selectable(line) && HotkeyIs(form->Item(line)->Caption(), key)) lines.push_back(line);
    if (lines.empty()) return false;
    // A single match acts at once; it runs the item or opens its sub-menu.
    if (lines.size() == 1) {
        Choose(level, lines.front(), true);
        return true;
    }
    // Several share the letter: each press moves on to the next of them.
    auto next = std::upper_bound(lines.begin(), lines.end(), form->Selected());
    form->SetSelected(next == lines.end() ? lines.front() : *next);
    return true;
}

// Returns false only when no menu is open. Otherwise every message is taken, including those that
// are not key downs, so no key reaches the form while a menu is open.
bool TMenuTracker::Key(const TMessage& m) {
    if (!IsOpen()) return false;
    if (!IsKeyDownMessage(m.Msg)) return true;
    const auto key = static_cast<unsigned short>(m.WParam);
    const int level = Levels() - 1;
    TMenuDropDown* form = level >= 0 ? Form(level) : nullptr;
    // Wraps around the bar. Example: with 4 slots, stepping +1 from slot 3 gives (3+1+4)%4 = 0,
    // and stepping -1 from slot 0 gives 3.
    const auto stepTop = [this](int direction) {
        const std::vector<TBarSlot> slots = BarLayout(FBar, FBarRect);
        const auto n = static_cast<int>(slots.size());
        const auto at = std::find_if(slots.begin(), slots.end(), [this](const TBarSlot& s) { return s.Item == FTopItem; });
        SwitchTop((static_cast<int>(at - slots.begin()) + direction + n) % n, true);
    };
    switch (key) {
    case VK_UP: case VK_DOWN:
        if (form) form->SetSelected(form->Step(key == VK_DOWN ? 1 : -1));
        break;
    case VK_RETURN:
        if (form) Choose(level, form->Selected(), true);
        else if (FTopItem && FTopItem->Enabled()) Run(FTopItem);
        break;
    case VK_ESCAPE:
        // Escape closes the deepest sub-menu, or the whole menu when only the first level is open.
        // On a popup, Left and Right do nothing at the first level.
        if (level > 0) CloseFrom(level);
        else CloseAll();
        break;
    // Right opens the selected line's sub-menu; otherwise it moves on to the next bar item.
    case VK_RIGHT:
        if (form && HasDropDown(FMenu, form->Item(form->Selected()))) Choose(level, form->Selected(), true);
        else if (FBar) stepTop(1);
        break;
    case VK_LEFT:
        if (level > 0) CloseFrom(level);
        else if (FBar) stepTop(-1);
        break;
    default:
        Accelerator(key);
        break;
    }
    return true;
}

// Reverses SwitchTop's mapping from bar to screen coordinates. Returns -1 when the point is on no
// slot.
int TMenuTracker::BarSlotAt(TPoint screen) const {
    const TPoint p = Point(screen.X - FBarOrigin.X + FBarRect.Left, screen.Y - FBarOrigin.Y + FBarRect.Top);
    const std::vector<TBarSlot> slots = BarLayout(FBar, FBarRect);
    for (size_t i = 0; i < slots.size(); ++i)
        if (PtInRect(slots[i].Rect, p)) return static_cast<int>(i);
    return -1;
}

// Drop-downs are tested deepest first because a sub-menu can overlap its parent, and a point
// inside one is handled by that one only.
void TMenuTracker::Mouse(unsigned msg, TPoint screen) {
    if (!IsOpen()) return;
    for (int level = Levels() - 1; level >= 0; --level) {
        TMenuDropDown* form = Form(level);
        if (!PtInRect(ScreenBounds(form), screen)) continue;
        const int line = form->LineAt(form->ScreenToClient(screen));
        // A button up on a line chooses it. Every other message, button downs included, only moves
        // the highlight.
        if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) {
            if (line >= 0) Choose(level, line, false);
        } else {
            Hover(level, line);
        }
        return;
    }
    // Outside every drop-down, a press off the bar closes the menu.
    const int slot = FBar ? BarSlotAt(screen) : -1;
    if (slot < 0) {
        if (IsButtonDown(msg)) CloseAll();
        return;
    }
    TMenuItem* item = BarLayout(FBar, FBarRect)[static_cast<size_t>(slot)].Item;
    if (IsButtonDown(msg)) {
        // Pressing another item that has a drop-down switches to it, while a plain mouse move
        // switches to any item under the pointer.
        if (HasDropDown(FBar, item) && item != FTopItem) {
            SwitchTop(slot, false);
        } else {
            // The open item again closes the menu; one without sub-items runs.
            const bool run = !HasDropDown(FBar, item) && item->Enabled();
            CloseAll();
            // The item runs after CloseAll, so its handler sees no menu open.
            if (run) item->Click();
        }
    } else if (msg == WM_MOUSEMOVE && item != FTopItem) {
        SwitchTop(slot, false);
    }
}
