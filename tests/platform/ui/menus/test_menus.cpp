/*
 * Tests the menu layer: shortcut text in both directions, accelerator marks in captions, change
 * notifications, merging a child menu's top items into a frame menu by group index, keyboard and
 * mouse tracking of the bar and its drop-downs, the window list, popup menus and painting.
 * MenuFixture builds one form with a main menu tree and a focused probe edit, and keeps a shared
 * event log. Each item click writes a "run:" line to that log, and the probe writes the keys it
 * hears. Helpers turn bar slots and drop-down lines into screen points and feed mouse or Alt-key
 * input through the application's message loop. Every fixture test starts with an empty log and
 * the bar at a fixed screen origin, and TearDown closes menus before the form goes away.
 */
#include "platform/ui/menus/menus.h"
#include "platform/ui/menus/menubar.h"
#include "platform/ui/menus/menutrack.h"
#include "tests/platform/ui/uitestutil.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Strips the accelerator marks and joins the captions with single spaces, so a whole bar compares
// as one string such as "Ficheiros Ajuda".
QString Captions(const std::vector<TMenuItem*>& items) {
    QStringList names;
    for (const TMenuItem* item : items) names << StripHotkey(item->Caption());
    return names.join(u' ');
}

// Masks off the top byte so a colour compares equal to a QImage pixel whatever its alpha.
QRgb Rgb(TColor color) { return ColorToQColor(color).rgb() & 0xFFFFFF; }

// Counts pixels of one colour inside a rectangle of an image.
int CountInk(const QImage& image, const TRect& r, TColor color) {
    int n = 0;
    // The rectangle is half-open: Right and Bottom lie outside it, so an empty rectangle counts
    // zero.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == Rgb(color)) ++n;
    return n;
}

// A form with the frame's menu of the program, an edit probe holding the focus, and the bar
// placed at a known point of the screen.
struct MenuFixture : ::testing::Test {
    // The form is passed as owner to the probe, the menu and every item, so resetting it in
    // TearDown disposes of the whole tree.
    std::unique_ptr<TForm> form;
    // Holds a "run:<caption>" line per clicked item plus the probe's own lines; EditHeardKeys
    // looks for the probe's "down:" and "char:" entries.
    TEventLog log;
    TProbeWin* edit = nullptr;
    TMainMenu* menu = nullptr;
    // Kept so tests can open, replace or delete these particular items by name.
    TMenuItem *ficheiros = nullptr, *exportar = nullptr, *preferencias = nullptr, *janelas = nullptr;
    // bar is in bar-local coordinates with its top-left at 0,0; origin is the screen point that
    // top-left corresponds to.
    TRect bar;
    TPoint origin;

    // Creates an item with the form as owner, gives it a click handler that logs "run:" plus the
    // stripped caption, and appends it under parent. A "-" caption makes a separator line.
    TMenuItem* Item(TMenuItem* parent, const QString& caption, TShortCut shortCut = 0, int group = 0) {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        item->SetGroupIndex(group);
        // The logged name is captured when the item is made, so a later SetCaption does not change
        // what its click writes.
        item->OnClick = [this, name = StripHotkey(caption)](TObject*) { log.Add("run:" + name); };
        parent->Add(item);
        return item;
    }
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 50, 400, 300);
        edit = new TProbeWin(form.get(), form.get(), "E", log);
        menu = new TMainMenu(form.get());
        // Ficheiros is group 1 and the other top items group 4; the merge tests rely on this when
        // a child item of group 1 replaces Ficheiros.
        ficheiros = Item(menu->Items(), "&Ficheiros", 0, 1);
        Item(ficheiros, "&Novo", ShortCut('N', ssCtrl));
        Item(ficheiros, "-");
        Item(ficheiros, "&Abrir")->SetEnabled(false);
        Item(ficheiros, "Guardar &Como");
        exportar = Item(ficheiros, "&Exportar");
        Item(exportar, "&Excel");
        Item(exportar, "&Folha");
        Item(ficheiros, "&Sair");
        preferencias = Item(menu->Items(), "&Preferências", 0, 4);
        Item(preferencias, "&Parâmetros");
        Item(preferencias, "&Ajuda visível", ShortCut('H', ssCtrl))->SetChecked(true);
        janelas = Item(menu->Items(), "&Janelas", 0, 4);
        Item(janelas, "&Cascata");
        Item(Item(menu->Items(), "&Ajuda", 0, 4), "&Índice");
        form->SetMenu(menu);
        form->Show();
        edit->SetFocus();
        // Lets the show and focus messages run before anything is measured or sent.
        Application->ProcessMessages();
        // A 380-wide bar as tall as the menu font needs, mapped to the screen at client point
        // (10,200) of the form.
        bar = Rect(0, 0, 380, MenuBarHeight(menu));
        origin = form->ClientToScreen(Point(10, 200));
        // Drops whatever showing and focusing wrote, so each test's expectations start from an
        // empty log.
        log.Clear();
    }
    void TearDown() override {
        // Closes any open drop-down while the menu it tracks still exists.
        CloseMenus();
        form.reset();
        Application->ProcessMessages();
    }

    // Slot rectangles come from the bar layout in bar coordinates; at() throws for an index past
    // the laid-out items.
    TRect Slot(int index) const { return BarLayout(menu, bar).at(static_cast<size_t>(index)).Rect; }
    TPoint SlotScreen(int index) const {
        const TRect r = Slot(index);
        // The slot's horizontal middle and half its height, moved by origin; e.g. a slot from 40
        // to 100 maps to origin.X + 70.
        return Point(origin.X + (r.Left + r.Right) / 2, origin.Y + r.Height() / 2);
    }
    bool PressBar(int index) {
        const TRect r = Slot(index);
        // Presses at the slot's centre in bar coordinates and returns whether an item was hit;
        // ProcessMessages then lets the drop-down appear.
        const bool hit = MenuBarMouseDown(menu, bar, Point((r.Left + r.Right) / 2, r.Height() / 2), origin);
        Application->ProcessMessages();
        return hit;
    }
    void AltKey(unsigned short key) {
        // An Alt+letter key-down as the bar receives it; AltKey('F') opens Ficheiros by its
        // accelerator with the first item highlighted.
        MenuBarKeyDown(menu, TMessage{WM_SYSKEYDOWN, key, KF_ALTDOWN, 0}, bar, origin);
        Application->ProcessMessages();
    }
    // Mouse input at a screen point, through the form's queue.
    void MouseAt(unsigned msg, TPoint screen) {
        const TPoint p = form->ScreenToClient(screen);
        // Only the button-down carries MK_LBUTTON; moves and button-ups carry no button state.
        MouseOn(form.get(), msg, p.X, p.Y, msg == WM_LBUTTONDOWN ? intptr_t(MK_LBUTTON) : 0);
    }
    void ClickAt(TPoint screen) {
        MouseAt(WM_LBUTTONDOWN, screen);
        MouseAt(WM_LBUTTONUP, screen);
    }
    TCustomForm* DropDown(int level) const {
        // Level 0 is the first drop-down and level 1 a sub-menu opened from it; a level past the
        // open ones gives nullptr.
        const std::vector<TCustomForm*> open = OpenDropDowns();
        return level < static_cast<int>(open.size()) ? open[static_cast<size_t>(level)] : nullptr;
    }
    QString Lines(int level) const {
        QStringList lines;
        // Stops at the first index with no item. Each line keeps the raw caption with its '&', is
        // prefixed by '*' when checked, and lines are joined by '|'.
        for (int i = 0; DropDownItem(DropDown(level), i); ++i) {
            const TMenuItem* item = DropDownItem(DropDown(level), i);
            lines << (item->Checked() ? "*" : "") + item->Caption();
        }
        return lines.join(u'|');
    }
    TPoint LineScreen(int level, int line) const {
        const TRect r = DropDownItemRect(DropDown(level), line);
        // A point 20 pixels in from the line's left edge at its vertical middle, turned from
        // drop-down client to screen coordinates.
        return DropDown(level)->ClientToScreen(Point(r.Left + 20, (r.Top + r.Bottom) / 2));
    }
    QString Selected() const {
        const TMenuItem* item = MenuSelectedItem();
        // "none" when no item is highlighted, as right after opening by the mouse.
        return item ? StripHotkey(item->Caption()) : QStringLiteral("none");
    }
    bool EditHeardKeys() const {
        // True when the probe logged any key-down or character, meaning a key got past the menu to
        // the focused control.
        return std::any_of(log.Lines.begin(), log.Lines.end(),
                           [](const QString& l) { return l.startsWith("down:") || l.startsWith("char:"); });
    }
};

}  // namespace

// Each case is converted both ways; shortcut 0 stands for the empty text.
TEST(Menus, ShortCutTextsRoundTrip) {
    struct Case { TShortCut shortCut; const char* text; };
    // Modifiers are bits or'ed onto the key code, e.g. 'N' | scCtrl reads "Ctrl+N".
    const Case cases[] = {{VK_F5, "F5"}, {VK_F10, "F10"}, {TShortCut('N') | scCtrl, "Ctrl+N"},
                          {TShortCut(VK_DELETE) | scShift, "Shift+Del"}, {0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.shortCut).toStdString(), c.text);
        EXPECT_EQ(TextToShortCut(QLatin1String(c.text)), c.shortCut) << c.text;
    }
}

TEST(Menus, CaptionsMarkTheirAcceleratorWithAnAmpersand) {
    struct Case { QString caption, shown; QChar hotkey; unsigned short key; };
    // "&&" is a literal ampersand and a trailing '&' marks nothing. In "&&Co &x" the hotkey is the
    // x, reported in upper case; an accented hotkey still answers its plain letter's key. No case
    // marks an S, so 'S' never matches.
    const Case cases[] = {
        {"&Ficheiros", "Ficheiros", u'F', 'F'},
        {"Guardar &Como", "Guardar Como", u'C', 'C'},
        {"Save && Exit", "Save & Exit", QChar(), 0},
        {"&&Co &x", "&Co x", u'X', 'X'},
        {"&Índice", "Índice", u'Í', 'I'},  // the plain letter's key opens it
        {"Sair&", "Sair", QChar(), 0},
        {"-", "-", QChar(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(StripHotkey(c.caption), c.shown);
        EXPECT_EQ(GetHotkey(c.caption), c.hotkey);
        EXPECT_EQ(HotkeyIs(c.caption, c.key), c.key != 0);
        EXPECT_FALSE(HotkeyIs(c.caption, 'S'));
    }
}

TEST(Menus, TheBarChangesOnlyWhenSomethingItShowsChanges) {
    TMainMenu menu;
    int changes = 0;
    menu.OnChange = [&](TObject*) { ++changes; };
    auto* top = new TMenuItem(&menu);
    menu.Items()->Add(top);
    auto* sub = new TMenuItem(&menu);
    top->Add(sub);
    // Adding the top item and then its sub-item notify once each.
    EXPECT_EQ(changes, 2);
    struct Case { const char* name; std::function<void()> change; };
    const Case cases[] = {
        {"caption", [&] { sub->SetCaption("&Novo"); }},     {"check", [&] { sub->SetChecked(true); }},
        {"enabled", [&] { sub->SetEnabled(false); }},        {"visible", [&] { top->SetVisible(false); }},
        {"shortcut", [&] { sub->SetShortCut(VK_F5); }},      {"group", [&] { top->SetGroupIndex(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        c.change();
        // Setting the same value a second time sends no notification, so each case counts exactly
        // one change.
        c.change();  // the same value again: nothing
        EXPECT_EQ(changes, 1);
    }
    // The "visible" case left top hidden, so the bar has nothing to show and takes no height.
    EXPECT_EQ(MenuBarHeight(&menu), 0);  // no visible top item
    top->SetVisible(true);
    // A visible bar is the menu text height plus 6 pixels.
    EXPECT_EQ(MenuBarHeight(&menu), MenuTextHeight() + 6);
    EXPECT_EQ(MenuBarHeight(nullptr), 0);
    {
        // A larger menu font makes a taller bar.
        TFont saved;
        saved.Assign(MenuFont());
        const int before = MenuBarHeight(&menu);
        MenuFont()->SetHeight(MenuFont()->Height() * 2 - 4);
        EXPECT_GT(MenuBarHeight(&menu), before);
        // Restoring the saved font brings the bar back to its earlier height, showing the height
        // is recomputed rather than cached.
        MenuFont()->Assign(&saved);
        EXPECT_EQ(MenuBarHeight(&menu), before);
    }
    changes = 0;
    // Deleting a sub-item removes it from its parent and notifies once.
    delete sub;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(top->Count(), 0);
}

namespace {

// A top item's caption, with its '&' mark, and its group index.
struct TTop { const char* caption; int group; };

// Builds a main menu of top items with no sub-items; the menu is passed as their owner.
std::unique_ptr<TMainMenu> MakeMenu(std::initializer_list<TTop> tops) {
    auto menu = std::make_unique<TMainMenu>();
    for (const TTop& t : tops) {
        auto* item = new TMenuItem(menu.get());
        item->SetCaption(t.caption);
        item->SetGroupIndex(t.group);
        menu->Items()->Add(item);
    }
    return menu;
}

}  // namespace

// The frame has groups 1,4,4,4,4. A child top item whose group the frame already has replaces all
// frame items of that group, so "X" in group 4 replaces four of them. Otherwise child items go in
// ascending group order, and child items of one group keep their own order.
TEST(MenuMerge, ChildTopItemsReplaceTheirGroupOrStandInGroupOrder) {
    const QString frameBar = "Ficheiros Informações Preferências Janelas Ajuda";
    struct Case { const char* name; std::initializer_list<TTop> child; const char* bar; };
    const Case cases[] = {
        {"a new group between", {{"&Cálculos", 3}}, "Ficheiros Cálculos Informações Preferências Janelas Ajuda"},
        {"the same group replaces", {{"&Cálculos", 1}}, "Cálculos Informações Preferências Janelas Ajuda"},
        {"a whole group replaced", {{"X", 4}}, "Ficheiros X"},
        {"before all", {{"X", 0}}, "X Ficheiros Informações Preferências Janelas Ajuda"},
        {"after all", {{"X", 9}}, "Ficheiros Informações Preferências Janelas Ajuda X"},
        {"several, in their order", {{"A", 2}, {"B", 2}, {"C", 7}}, "Ficheiros A B Informações Preferências Janelas Ajuda C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = MakeMenu({{"&Ficheiros", 1}, {"&Informações", 4}, {"&Preferências", 4}, {"&Janelas", 4}, {"&Ajuda", 4}});
        auto child = MakeMenu(c.child);
        int changes = 0;
        frame->OnChange = [&](TObject*) { ++changes; };
        // A second Merge of the same child changes neither the bar nor the change count.
        frame->Merge(child.get());
        frame->Merge(child.get());  // merged once only
        EXPECT_EQ(Captions(frame->TopItems()), c.bar);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(child->MergedInto(), frame.get());
        // TopItems gives the merged view while Items() still holds the frame's own five.
        EXPECT_EQ(frame->Items()->Count(), 5);  // the frame's own tree is untouched
        // A change inside the child's tree notifies the frame, which shows it.
        child->Items()->Items(0)->SetCaption("Renamed");
        EXPECT_EQ(changes, 2);  // the child's changes show on the frame's bar
        // The second Unmerge finds nothing merged and adds no change, so the count only goes from
        // 2 to 3.
        frame->Unmerge(child.get());
        frame->Unmerge(child.get());  // not merged: nothing
        EXPECT_EQ(Captions(frame->TopItems()), frameBar);
        EXPECT_EQ(changes, 3);
        EXPECT_EQ(child->MergedInto(), nullptr);
    }
}

// Destroying either side of a merge detaches it: the frame drops the child's items, or the child
// no longer points at the frame.
TEST(MenuMerge, AMenuThatGoesAwayLeavesTheMerge) {
    auto frame = MakeMenu({{"&Ficheiros", 1}, {"&Ajuda", 4}});
    auto child = MakeMenu({{"&Cálculos", 3}});
    frame->Merge(child.get());
    child.reset();
    EXPECT_EQ(Captions(frame->TopItems()), "Ficheiros Ajuda");
    EXPECT_TRUE(frame->MergedMenus().empty());
    // The other way round: the child forgets the frame.
    child = MakeMenu({{"&Cálculos", 3}});
    frame->Merge(child.get());
    frame.reset();
    EXPECT_EQ(child->MergedInto(), nullptr);
}

TEST_F(MenuFixture, ShortcutsOfAMergedMenuRunFromTheFrame) {
    auto child = MakeMenu({{"&Cálculos", 3}});
    TMenuItem* calculos = child->Items()->Items(0);
    Item(calculos, "&Simples", VK_F5);
    Item(calculos, "&Completo", VK_F10);
    auto replacing = MakeMenu({{"&Documento", 1}});
    menu->Merge(child.get());
    // F5 and F10 belong to the merged child's items yet run from the frame; Ctrl+N belongs to the
    // frame's own Novo.
    TypeKey(VK_F5);
    TypeKey(VK_F10);
    TypeKeyWith('N', ssCtrl);
    EXPECT_EQ(log.Lines.filter("run:").join(u' '), "run:Simples run:Completo run:Novo");
    // A frame item replaced by the merge loses its shortcut with it.
    menu->Merge(replacing.get());
    log.Clear();
    TypeKeyWith('N', ssCtrl);
    EXPECT_TRUE(log.Lines.filter("run:").isEmpty());
    menu->Unmerge(replacing.get());
    menu->Unmerge(child.get());
    log.Clear();
    // With both children unmerged F5 runs nothing, and Ctrl+N is back on Novo.
    TypeKey(VK_F5);
    TypeKeyWith('N', ssCtrl);
    EXPECT_EQ(log.Lines.filter("run:").join(u' '), "run:Novo");
}

TEST_F(MenuFixture, KeysMoveThroughAnOpenDropDownAndNeverReachTheFocusedControl) {
    AltKey('F');
    ASSERT_TRUE(MenuIsOpen());
    // Lines keep the '&' marks and show the separator as "-".
    ASSERT_EQ(Lines(0), "&Novo|-|&Abrir|Guardar &Como|&Exportar|&Sair");
    EXPECT_EQ(Selected(), "Novo");  // opened by keys: the first item is highlighted
    // Down passes the separator and the greyed item, and wraps; Up wraps back.
    struct Step { unsigned short key; const char* selected; };
    // From Novo, Down skips the separator and the disabled Abrir to reach Guardar Como; from Sair
    // it wraps to Novo, and Up from Novo wraps to Sair.
    const Step steps[] = {{VK_DOWN, "Guardar Como"}, {VK_DOWN, "Exportar"}, {VK_DOWN, "Sair"},
                          {VK_DOWN, "Novo"},         {VK_UP, "Sair"},       {VK_UP, "Exportar"}};
    for (const Step& s : steps) {
        TypeKey(s.key);
        EXPECT_EQ(Selected(), s.selected);
    }
    TypeKey(VK_RIGHT);  // opens the sub-menu, its first item highlighted
    ASSERT_EQ(OpenDropDowns().size(), 2u);
    EXPECT_EQ(Selected(), "Excel");
    // Escape closes only the sub-menu and leaves its parent item, Exportar, highlighted.
    TypeKey(VK_ESCAPE);  // one level only
    EXPECT_EQ(OpenDropDowns().size(), 1u);
    EXPECT_EQ(Selected(), "Exportar");
    // Up from Exportar reaches Guardar Como, and Return runs it and closes the menu.
    TypeKey(VK_UP);
    TypeKey(VK_RETURN);
    EXPECT_FALSE(MenuIsOpen());
    EXPECT_EQ(log.Lines.filter("run:").join(u' '), "run:Guardar Como");
    EXPECT_FALSE(EditHeardKeys());
    // Escape at the first level closes the menu.
    AltKey('F');
    TypeKey(VK_ESCAPE);
    EXPECT_FALSE(MenuIsOpen());
    EXPECT_FALSE(EditHeardKeys());
}

TEST_F(MenuFixture, LeftAndRightMoveBetweenTopMenusAndInAndOutOfSubMenus) {
    AltKey('F');
    struct Step { unsigned short key; int levels; const char* top; const char* selected; };
    // Right and Left move between top menus and highlight the new menu's first item; Left from
    // Ficheiros wraps to the last, Ajuda. 'E' picks Exportar, which opens its sub-menu, and Left
    // inside a sub-menu only closes that sub-menu.
    const Step steps[] = {
        {VK_RIGHT, 1, "Preferências", "Parâmetros"},
        {VK_RIGHT, 1, "Janelas", "Cascata"},
        {VK_LEFT, 1, "Preferências", "Parâmetros"},
        {VK_LEFT, 1, "Ficheiros", "Novo"},
        {VK_LEFT, 1, "Ajuda", "Índice"},  // wraps to the last
        {VK_RIGHT, 1, "Ficheiros", "Novo"},
        {'E', 2, "Ficheiros", "Excel"},  // an accelerator opens its sub-menu
        {VK_LEFT, 1, "Ficheiros", "Exportar"},  // out of the sub-menu, not to another top menu
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.selected);
        TypeKey(s.key);
        EXPECT_EQ(static_cast<int>(OpenDropDowns().size()), s.levels);
        EXPECT_EQ(StripHotkey(TMenuTracker::Get().OpenBarItem(menu)->Caption()), s.top);
        EXPECT_EQ(Selected(), s.selected);
    }
    // The drop-down of a top menu opens under its item on the bar.
    TypeKey(VK_DOWN);
    TypeKey(VK_RIGHT);
    // The drop-down's top-left sits at the left of its slot, just under the bar's bottom edge.
    EXPECT_EQ(Point(DropDown(0)->Left(), DropDown(0)->Top()), Point(origin.X + Slot(1).Left, origin.Y + bar.Bottom));
    TypeKey('A');  // an accelerator letter runs its item
    EXPECT_FALSE(MenuIsOpen());
    EXPECT_EQ(log.Lines.filter("run:").join(u' '), "run:Ajuda visível");
    EXPECT_FALSE(EditHeardKeys());
}

TEST_F(MenuFixture, AClickOnAnItemClosesTheMenuThenRunsIt) {
    auto* sair = ficheiros->Items(5);
    // Logs whether any menu was still open when the handler ran, so "run:closed" shows the menu
    // closes before the item runs.
    sair->OnClick = [&](TObject*) { log.Add(MenuIsOpen() || !OpenDropDowns().empty() ? "run:open" : "run:closed"); };
    ASSERT_TRUE(PressBar(0));
    ASSERT_EQ(OpenDropDowns().size(), 1u);
    EXPECT_EQ(Selected(), "none");  // by the mouse nothing is highlighted yet
    EXPECT_EQ(TMenuTracker::Get().OpenBarItem(menu), ficheiros);
    // Greyed items and separators do nothing and leave the menu open.
    ClickAt(LineScreen(0, 2));
    ClickAt(LineScreen(0, 1));
    EXPECT_TRUE(MenuIsOpen());
    // Hovering a line highlights it without running it.
    MouseAt(WM_MOUSEMOVE, LineScreen(0, 3));
    EXPECT_EQ(Selected(), "Guardar Como");
    ClickAt(LineScreen(0, 5));
    EXPECT_FALSE(MenuIsOpen());
    EXPECT_EQ(log.Lines.filter("run:").join(u' '), "run:closed");

    // Hovering a sub-menu's item opens it; a click there runs its item.
    PressBar(0);
    MouseAt(WM_MOUSEMOVE, LineScreen(0, 4));
    ASSERT_EQ(OpenDropDowns().size(), 2u);
    log.Clear();
    ClickAt(LineScreen(1, 1));
    EXPECT_FALSE(MenuIsOpen());
    EXPECT_EQ(log.Lines.filter("run:").join(u' '), "run:Folha");
}

TEST_F(MenuFixture, TheMouseElsewhereClosesOrSwitchesTheMenu) {
    struct Case { const char* name; std::function<void()> act; bool open; QString top; };
    edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.Add("press:E"); };
    const Case cases[] = {
        {"a press outside closes it", [&] { ClickAt(form->ClientToScreen(Point(5, 5))); }, false, ""},
        {"a press on the open item closes it", [&] { ClickAt(SlotScreen(0)); }, false, ""},
        {"moving along the bar switches", [&] { MouseAt(WM_MOUSEMOVE, SlotScreen(2)); }, true, "Janelas"},
        {"a press on the bar again, from the form", [&] { PressBar(0); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressBar(0);
        ASSERT_TRUE(MenuIsOpen());
        log.Clear();
        c.act();
        EXPECT_EQ(MenuIsOpen(), c.open);
        const TMenuItem* top = TMenuTracker::Get().OpenBarItem(menu);
        EXPECT_EQ(top ? StripHotkey(top->Caption()) : QString(), c.top);
        // The probe's press handler writes "press:E", so an empty log shows no press got through
        // to the edit.
        EXPECT_TRUE(log.Lines.isEmpty()) << log.Joined().toStdString();  // the edit heard no press
        CloseMenus();
    }
    // A press past the last slot hits no item and returns false.
    EXPECT_FALSE(MenuBarMouseDown(menu, bar, Point(bar.Right - 2, 2), origin));  // past the last item
}

TEST_F(MenuFixture, TheWindowMenuListsTheFrameWindowsAfterItsOwnItems) {
    menu->SetWindowMenu(janelas);
    std::vector<TWindowListEntry> windows;
    menu->WindowListProvider = [&] { return windows; };
    PressBar(2);
    // With no windows the list adds no separator after the menu's own items.
    EXPECT_EQ(Lines(0), "&Cascata");  // no windows, no separator
    CloseMenus();
    for (const char* name : {"Calculo1.qzl", "Calculo2.qzl"})
        windows.push_back({name, windows.size() == 1, [this, name] { log.Add(QStringLiteral("select:%1").arg(name)); }});
    PressBar(2);
    // Windows follow a separator, numbered with '&' accelerators from 1, and the current one shows
    // checked.
    EXPECT_EQ(Lines(0), "&Cascata|-|&1 Calculo1.qzl|*&2 Calculo2.qzl");
    ClickAt(LineScreen(0, 2));
    EXPECT_FALSE(MenuIsOpen());
    AltKey('J');
    TypeKey('2');
    EXPECT_EQ(log.Lines.filter("select:").join(u' '), "select:Calculo1.qzl select:Calculo2.qzl");
    // Deleting the window menu's item clears the frame's WindowMenu.
    delete janelas;  // the frame forgets its window menu
    EXPECT_EQ(menu->WindowMenu(), nullptr);
}

TEST_F(MenuFixture, APopupMenuOpensAtAScreenPointAndTellsWhenItCloses) {
    TPopupMenu popup(form.get());
    // OnPopup runs on each Popup before showing, and adds one more "Copiar" item every time.
    popup.OnPopup = [&](TObject*) { Item(popup.Items(), "&Copiar"); log.Add("popup"); };
    popup.OnClose = [&](TObject*) { log.Add("close"); };
    popup.Popup(150, 160);
    ASSERT_EQ(OpenDropDowns().size(), 1u);
    // The drop-down's top-left lands on the requested screen point.
    EXPECT_EQ(Point(DropDown(0)->Left(), DropDown(0)->Top()), Point(150, 160));
    ClickAt(LineScreen(0, 0));
    popup.Popup(150, 160);  // OnPopup adds a second item
    ClickAt(Point(10, 10));
    // The order shows OnClose runs before the chosen item; the second popup closes by the outside
    // click without running anything.
    EXPECT_EQ(log.Joined(), "popup close run:Copiar popup close");
    EXPECT_FALSE(MenuIsOpen());
}

TEST_F(MenuFixture, AnItemThatGoesAwayWhileShownClosesTheMenu) {
    PressBar(0);
    MouseAt(WM_MOUSEMOVE, LineScreen(0, 4));
    ASSERT_EQ(OpenDropDowns().size(), 2u);
    // Deletes Excel while its sub-menu is shown; the whole menu closes, mouse capture is released
    // and keys go back to the edit.
    delete exportar->Items(0);
    EXPECT_FALSE(MenuIsOpen());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    TypeKey('X');  // keys are the control's again
    EXPECT_TRUE(EditHeardKeys());
}

TEST_F(MenuFixture, TheBarUnderlinesAcceleratorsAndSinksTheOpenItem) {
    QImage image(bar.Width(), bar.Height(), QImage::Format_RGB32);
    TCanvas canvas(&image);
    const auto paint = [&](const QString& caption) {
        ficheiros->SetCaption(caption);
        PaintMenuBar(canvas, bar, menu);
        return image.copy();
    };
    // The same bar is painted with and without the '&' so the two images differ only by the
    // underline.
    const QImage marked = paint("&Ficheiros"), plain = paint("Ficheiros");
    // The two differ only by a line under the F, as wide as the F.
    TRect diff{bar.Right, bar.Bottom, -1, -1};
    for (int y = 0; y < bar.Height(); ++y)
        for (int x = 0; x < bar.Width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y)) {
                EXPECT_EQ(marked.pixel(x, y) & 0xFFFFFF, Rgb(clMenuText));
                diff = Rect(std::min(diff.Left, x), std::min(diff.Top, y), std::max(diff.Right, x + 1), std::max(diff.Bottom, y + 1));
            }
    TCanvas measure;
    measure.SetFont(MenuFont());
    EXPECT_LE(diff.Height(), 2);
    EXPECT_EQ(diff.Width(), measure.TextWidth("F"));
    // The caption is centred in its slot, so the underline starts at the slot's left plus half the
    // width the text leaves free.
    EXPECT_EQ(diff.Left, Slot(0).Left + (Slot(0).Width() - measure.TextWidth("Ficheiros")) / 2);
    // The underline lies in the lower half of the bar.
    EXPECT_GT(diff.Top, bar.Height() / 2);
    EXPECT_EQ(plain.pixel(Slot(0).Left, 0) & 0xFFFFFF, Rgb(clBtnFace));
    PressBar(0);
    // A closed item's corner is button face; once opened the item is drawn sunken, with shadow at
    // that corner.
    EXPECT_EQ(paint("&Ficheiros").pixel(Slot(0).Left, 0) & 0xFFFFFF, Rgb(clBtnShadow));
}

TEST_F(MenuFixture, TheDropDownDrawsCheckMarksGreyedItemsAndShortcuts) {
    PressBar(0);
    // Opening by the mouse highlights nothing; Down then highlights Novo.
    TypeKey(VK_DOWN);
    const QImage files = DropDown(0)->RenderToImage();
    // Item rectangles are in client coordinates while the rendered image includes the border, so
    // each is moved by the border insets.
    const TRect in = DropDown(0)->BorderInsets();
    const auto line = [&](const TCustomForm* dropDown, int index) {
        return OffsetRect(DropDownItemRect(dropDown, index), in.Left, in.Top);
    };
    const TRect novo = line(DropDown(0), 0), abrir = line(DropDown(0), 2), sair = line(DropDown(0), 5);
    const int half = novo.Left + novo.Width() / 2;
    EXPECT_GT(CountInk(files, novo, clHighlight), 0);
    // "Ctrl+N" stands in the right half; "Sair" has nothing there.
    EXPECT_GT(CountInk(files, Rect(half, novo.Top, novo.Right, novo.Bottom), clHighlightText), 0);
    EXPECT_EQ(CountInk(files, Rect(half, sair.Top, sair.Right, sair.Bottom), clMenuText), 0);
    EXPECT_GT(CountInk(files, sair, clMenuText), 0);
    EXPECT_GT(CountInk(files, abrir, clGrayText), 0);
    // The disabled Abrir is drawn only in grey text.
    EXPECT_EQ(CountInk(files, abrir, clMenuText), 0);

    CloseMenus();
    PressBar(1);
    const QImage prefs = DropDown(0)->RenderToImage();
    // The check column is taken as a square of one line's height at the line's left.
    const int mark = line(DropDown(0), 0).Height();  // the check column is a line high and as wide
    const auto markInk = [&](int index) {
        const TRect r = line(DropDown(0), index);
        return CountInk(prefs, Rect(r.Left, r.Top, r.Left + mark, r.Bottom), clMenuText);
    };
    EXPECT_EQ(markInk(0), 0);  // "Parâmetros" is not checked
    EXPECT_GT(markInk(1), 0);  // "Ajuda visível" checked
}
