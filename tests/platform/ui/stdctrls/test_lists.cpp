/*
 * Drives the list box and the combo box with posted keyboard and mouse messages, then checks
 * selection, letter search, scrolling, events and painting. ListFixture builds a form with a set
 * font and provides helpers that post messages and then pump the queue, so each check sees
 * messages that have already been handled. The two derived fixtures add the control under test,
 * wire its events to the shared TEventLog, show the form and focus the control. Press and TypeChar
 * set the modifier keys, post a key down and a key up, and pump the queue. The tests that time
 * letter searches install a TFakeClock and remove it at the end.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/rtl/services.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/stdctrls/lists.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Bit flags for Press, so kShift | kCtrl holds both keys down.
enum : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

// Sets the three modifier keys as mods asks, posts the key down with the optional character ch and
// then the matching key up, and pumps so both are handled before returning. With Alt the pair goes
// as system keys flagged KF_ALTDOWN, which is how Alt+Down reaches the combo box.
void Press(unsigned short vk, unsigned mods = 0, QChar ch = QChar()) {
    SetKeyPressed(VK_SHIFT, mods & kShift);
    SetKeyPressed(VK_CONTROL, mods & kCtrl);
    SetKeyPressed(VK_MENU, mods & kAlt);
    const intptr_t data = (mods & kAlt) ? KF_ALTDOWN : 0;
    const unsigned down = (mods & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    Application->PostKey(down, vk, data, ch);
    // The up message is the down code plus one: WM_KEYUP after WM_KEYDOWN, WM_SYSKEYUP after
    // WM_SYSKEYDOWN. It carries no character.
    Application->PostKey(down + 1, vk, data);
    Application->ProcessMessages();
    // Released again so that no modifier carries over into the next key or mouse message.
    SetKeyPressed(VK_SHIFT, false);
    SetKeyPressed(VK_CONTROL, false);
    SetKeyPressed(VK_MENU, false);
}

// A letter's virtual-key code is its upper-case code, while the character keeps its case: 'b'
// posts key 'B' with character 'b'.
void TypeChar(QChar c) { Press(c.toUpper().unicode(), 0, c); }

// Twenty items, indices 0 to 19, which the tests count on: Banana 2, Blueberry 3, Cherry 4, Peach
// 15, Pear 16, Plum 17.
const QStringList Fruits = {"Apple", "Apricot", "Banana", "Blueberry", "Cherry", "Date", "Elderberry",
                            "Fig", "Grape", "Kiwi", "Lemon", "Lime", "Mango", "Melon", "Orange",
                            "Peach", "Pear", "Plum", "Quince", "Raspberry"};

struct ListFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TEventLog log;
    TBeepCounter beeps;

    // The font is set before the derived fixtures create their controls, so item heights and text
    // sizes come from it.
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 50, 300, 300);
        form->Font()->SetName("MS Sans Serif");
        form->Font()->SetHeight(-11);
    }
    // Pumping after the form is destroyed handles whatever its destruction left queued, before the
    // next test begins.
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    void Show() {
        form->Show();
        Application->ProcessMessages();
    }
    // client is in c's client coordinates and is passed through the screen into f's, because
    // PostMouse addresses the form f. The point may lie outside c's client area, as the scroll-bar
    // clicks do.
    void Mouse(TCustomForm* f, TControl* c, unsigned msg, TPoint client, intptr_t keys = 0) {
        const TPoint p = f->ScreenToClient(c->ClientToScreen(client));
        Application->PostMouse(f, msg, p.X, p.Y, keys);
        Application->ProcessMessages();
    }
    // The down carries MK_LBUTTON on top of keys and the up carries keys alone, as a real button
    // state would.
    void Click(TCustomForm* f, TControl* c, TPoint client, intptr_t keys = 0) {
        Mouse(f, c, WM_LBUTTONDOWN, client, keys | MK_LBUTTON);
        Mouse(f, c, WM_LBUTTONUP, client, keys);
    }
    // A single update for the whole refill; Clear first, so a second Fill replaces the items
    // rather than appending to them.
    static void Fill(TStringList* items, const QStringList& texts) {
        items->BeginUpdate();
        items->Clear();
        for (const QString& s : texts) items->Add(s);
        items->EndUpdate();
    }
};

// OnClick logs "click:<index>" and OnDblClick logs "dblclick"; the tests count and compare these
// lines.
struct ListBoxFixture : ListFixture {
    TListBox* list = nullptr;
    void SetUp() override {
        ListFixture::SetUp();
        list = new TListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 120, 100);
        Fill(list->Items(), Fruits);
        list->OnClick = [this](TObject*) { log.Add(QStringLiteral("click:%1").arg(list->ItemIndex())); };
        list->OnDblClick = [this](TObject*) { log.Add("dblclick"); };
        Show();
        list->SetFocus();
    }
    // A point inside an item, in the list's client coordinates.
    TPoint At(int index) {
        // 5 pixels in from the left and at half the item's height, so the point is inside the item
        // whatever its height.
        const TRect r = list->ItemRect(index);
        return Point(r.Left + 5, r.Top + r.Height() / 2);
    }
};

}  // namespace

TEST_F(ListBoxFixture, KeysMoveTheSelectionAndFireOnClickOnlyOnAChange) {
    const int visible = list->VisibleItemCount();
    ASSERT_GT(visible, 2);
    struct Case {
        unsigned short key;
        int expected;
    };
    // Page Down moves visible - 1 from the current item: from 0 it reaches visible - 1, then 2 *
    // (visible - 1), and Page Up comes back. Down at 19 and Up at 0 stay put.
    const Case cases[] = {
        {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_UP, 0}, {VK_UP, 0}, {VK_END, 19}, {VK_DOWN, 19},
        {VK_HOME, 0}, {VK_NEXT, visible - 1}, {VK_NEXT, 2 * (visible - 1)}, {VK_PRIOR, visible - 1},
    };
    int clicks = 0;
    int previous = list->ItemIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Press(c.key);
        EXPECT_EQ(list->ItemIndex(), c.expected);
        // Only rows whose index differs from the one before are counted, because OnClick fires
        // only on a change.
        if (c.expected != previous) ++clicks;
        previous = c.expected;
        // The selected item is always wholly in view.
        const TRect r = list->ItemRect(list->ItemIndex());
        EXPECT_GE(r.Top, 0);
        EXPECT_LE(r.Bottom, list->ClientHeight());
    }
    // The log holds nothing but OnClick lines here, so its size must equal the changes counted.
    EXPECT_EQ(log.Lines.size(), clicks);
    Press(VK_END);
    // End shows the last item at the bottom: with 20 items and 6 rows visible, TopIndex is 14.
    EXPECT_EQ(list->TopIndex(), 20 - visible);
}

TEST_F(ListBoxFixture, TypedLettersFindItems) {
    TFakeClock clock;
    SetClock(&clock);
    struct Case {
        const char* typed;
        int expected;
    };
    // Within a second, letters build a prefix; the same letter again steps to the next match.
    const Case cases[] = {{"b", 2}, {"bb", 3}, {"bl", 3}, {"p", 15}, {"pl", 17}, {"ppp", 17}, {"x", 0}, {"bx", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts on item 0, and 2000 ms of clock ends any earlier search; 100 ms between
        // letters keeps one case's letters in a single search.
        list->SetItemIndex(0);
        clock.Advance(2000);
        for (const char* p = c.typed; *p; ++p) {
            TypeChar(QChar(*p));
            clock.Advance(100);
        }
        EXPECT_EQ(list->ItemIndex(), c.expected);
    }
    SetClock(nullptr);
}

TEST_F(ListBoxFixture, TheMouseSelectsDragsAndScrolls) {
    Click(form.get(), list, At(2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(GetFocus(), list);
    // Pressed on item 3, dragged to item 5 and released there, the selection follows the mouse and
    // ends on item 5.
    Mouse(form.get(), list, WM_LBUTTONDOWN, At(3), MK_LBUTTON);
    Mouse(form.get(), list, WM_MOUSEMOVE, At(5), MK_LBUTTON);
    Mouse(form.get(), list, WM_LBUTTONUP, At(5));
    EXPECT_EQ(list->ItemIndex(), 5);
    log.Clear();
    Click(form.get(), list, At(5));  // the same item again: no change, no click
    EXPECT_EQ(log.Joined(), "");
    // The double click arrives as WM_LBUTTONDBLCLK in place of a second down. It logs "dblclick",
    // and no click line for the unchanged item.
    Mouse(form.get(), list, WM_LBUTTONDBLCLK, At(5), MK_LBUTTON);
    Mouse(form.get(), list, WM_LBUTTONUP, At(5));
    EXPECT_EQ(log.Joined(), "dblclick");

    // The scroll bar's lower arrow and the track below the thumb scroll the view only.
    ASSERT_EQ(list->ClientWidth(), 120 - 4 - ScrollBarSize);
    // X is half a bar's width to the right of the client edge, in the middle of the bar; Y is 3
    // pixels above the client bottom, on the lower arrow.
    const TPoint arrow = Point(list->ClientWidth() + ScrollBarSize / 2, list->ClientHeight() - 3);
    Click(form.get(), list, arrow);
    EXPECT_EQ(list->TopIndex(), 1);
    // One bar's width higher is the track below the thumb, which pages by one view: TopIndex goes
    // from 1 to 1 + VisibleItemCount.
    Click(form.get(), list, Point(arrow.X, list->ClientHeight() - ScrollBarSize - 3));
    EXPECT_EQ(list->TopIndex(), 1 + list->VisibleItemCount());
    EXPECT_EQ(list->ItemIndex(), 5);
}

TEST_F(ListBoxFixture, ItemIndexFromCodeIsSilentAndFollowsItsItemThroughChanges) {
    list->SetItemIndex(4);
    // An index past the end clears the selection rather than keeping item 4.
    list->SetItemIndex(99);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(4);
    EXPECT_EQ(log.Joined(), "");
    // Inserting above the selection moves it along with its item: Cherry goes from index 4 to 5.
    // Deleting the selected item then leaves no selection.
    list->Items()->Insert(0, "Acerola");
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "Cherry");
    list->Items()->Delete(5);
    EXPECT_EQ(list->ItemIndex(), -1);

    // A short list needs no scroll bar; the client area takes its room back.
    Fill(list->Items(), {"one", "two"});
    // Two items fit in the view, so only the 4 pixels of border come off the width.
    EXPECT_EQ(list->ClientWidth(), 120 - 4);
    // Sorting keeps "one" before "two"; an added item goes to its sorted place, so "alpha" lands
    // at 0.
    list->SetSorted(true);
    EXPECT_EQ(list->Items()->Strings(0), "one");
    list->Items()->Add("alpha");
    EXPECT_EQ(list->Items()->Strings(0), "alpha");
}

TEST_F(ListBoxFixture, OwnerDrawnItemsAreDrawnAndMeasuredByTheEvents) {
    struct TDrawn {
        int Index;
        TRect Rect;
        TOwnerDrawState State;
    };
    std::vector<TDrawn> drawn;
    // Item i gets a height of 10 * (i + 1). Under the fixed style ItemHeight 20 applies instead,
    // as drawn[1] spanning 20 to 40 shows.
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 * (index + 1); };
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->SetItemIndex(1);
    list->OnDrawItem = [&](TWinControl*, int index, const TRect& r, TOwnerDrawState state) {
        drawn.push_back({index, r, state});
        list->Canvas()->FillRect(r);  // in the colours prepared for the item
    };
    // The first render fills drawn with one entry per painted item, from the top.
    form->RenderToImage();
    ASSERT_EQ(static_cast<int>(drawn.size()), 5);  // 96 pixels: four whole items and a part
    EXPECT_EQ(drawn[1].Rect, Rect(0, 20, list->ClientWidth(), 40));
    // Item 1 is selected and the list has the focus, so it gets both flags; item 2 gets neither.
    EXPECT_EQ(drawn[1].State, odSelected | odFocused);
    EXPECT_EQ(drawn[2].State, 0u);
    const QImage image = form->RenderToImage();
    // (30, 30) in the list lies in item 1, rows 20 to 40, which the handler filled in the selected
    // item's colours.
    const TPoint selected = form->ScreenToClient(list->ClientToScreen(Point(30, 30)));
    EXPECT_EQ(image.pixel(selected.X, selected.Y) & 0xFFFFFF, 0x000080u);

    // Heights now come from OnMeasureItem: 10, 20, 30 and 40, so item 2 spans 30 to 60 and item 3
    // spans 60 to 100, which holds y 65.
    list->SetStyle(lbOwnerDrawVariable);
    list->SetTopIndex(0);
    EXPECT_EQ(list->ItemRect(2), Rect(0, 30, list->ClientWidth(), 60));
    EXPECT_EQ(list->ItemAtPos(Point(5, 65), true), 3);
    EXPECT_EQ(list->ItemAtPos(Point(5, -1), true), -1);
}

TEST_F(ListBoxFixture, IntegralHeightShowsOnlyWholeItems) {
    const int h = list->ItemHeight();
    list->SetIntegralHeight(true);
    // The height shrinks until the client, which is the height less 4 pixels of border, holds a
    // whole number of items.
    EXPECT_EQ((list->Height() - 4) % h, 0);
    EXPECT_LE(list->Height(), 100);
    // Three and a half items' worth gives three: the h / 2 pixels of the part item are dropped.
    list->SetHeight(4 + 3 * h + h / 2);
    EXPECT_EQ(list->Height(), 4 + 3 * h);
}

TEST_F(ListBoxFixture, MultiSelectTogglesWithCtrlAndSpansWithShift) {
    list->SetMultiSelect(true);
    Click(form.get(), list, At(1));
    // Ctrl+click adds item 3 to item 1; a later Ctrl+click on item 1 takes it out again.
    Click(form.get(), list, At(3), MK_CONTROL);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_TRUE(list->Selected(3));
    Click(form.get(), list, At(1), MK_CONTROL);
    EXPECT_FALSE(list->Selected(1));
    // Shift spans from the last clicked item, 1, to item 5: five items, even though item 1 had
    // just been deselected.
    Click(form.get(), list, At(5), MK_SHIFT);  // from the last click
    EXPECT_EQ(list->SelCount(), 5);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_FALSE(list->Selected(0));
    // 20 is one past the last of the 20 items.
    EXPECT_THROW(list->Selected(20), EListError);
}

// ================================================================ combo box

namespace {

// Five colours, with events logged as "change:<text>", "click:<index>", "dropdown" and "closeup",
// and a list box below to click away on.
struct ComboBoxFixture : ListFixture {
    TComboBox* combo = nullptr;
    TListBox* neighbour = nullptr;
    void SetUp() override {
        ListFixture::SetUp();
        combo = new TComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(20, 30, 150, 21);
        Fill(combo->Items(), {"Red", "Green", "Blue", "Black", "White"});
        combo->OnChange = [this](TObject*) { log.Add("change:" + combo->Text()); };
        combo->OnClick = [this](TObject*) { log.Add(QStringLiteral("click:%1").arg(combo->ItemIndex())); };
        combo->OnDropDown = [this](TObject*) { log.Add("dropdown"); };
        combo->OnCloseUp = [this](TObject*) { log.Add("closeup"); };
        neighbour = new TListBox(form.get());
        neighbour->SetParent(form.get());
        neighbour->SetBounds(20, 150, 100, 60);
        Show();
        combo->SetFocus();
    }
    // The drop-down is a form of its own holding a list, so item clicks are posted to Popup() with
    // points in List() coordinates.
    TCustomForm* Popup() { return combo->DropDownForm(); }
    TCustomListBox* List() { return combo->DropDownList(); }
    TPoint ItemPoint(int index) {
        const TRect r = List()->ItemRect(index);
        return Point(r.Left + 10, r.Top + r.Height() / 2);
    }
};

}  // namespace

TEST_F(ComboBoxFixture, KeysDropTheListAndEnterOrEscapeCloseIt) {
    combo->SetItemIndex(1);
    struct Case {
        const char* name;
        unsigned short key;
        unsigned mods;
    };
    const Case openers[] = {{"Alt+Down", VK_DOWN, kAlt}, {"F4", VK_F4, 0}};
    for (const Case& c : openers) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Press(c.key, c.mods);
        ASSERT_TRUE(combo->DroppedDown());
        ASSERT_TRUE(Popup()->Visible());
        EXPECT_EQ(GetFocus(), combo);  // the focus and the activation stay with the form
        EXPECT_TRUE(form->Active());
        EXPECT_EQ(List()->ItemIndex(), 1);
        // Under the combo box in screen coordinates, as wide as it is.
        const TPoint below = form->ClientToScreen(Point(combo->Left(), combo->Top() + combo->Height()));
        EXPECT_EQ(Point(Popup()->Left(), Popup()->Top()), below);
        EXPECT_EQ(Popup()->Width(), combo->Width());
        // While the list is dropped, Down moves only its highlight: 1 to 3 after two presses.
        Press(VK_DOWN);
        Press(VK_DOWN);
        EXPECT_EQ(List()->ItemIndex(), 3);
        EXPECT_EQ(combo->ItemIndex(), 1);  // nothing chosen yet
        // Escape closes the list and chooses nothing, so only the open and the close are logged.
        Press(VK_ESCAPE, 0, QChar(27));
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_FALSE(Popup()->Visible());
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_EQ(log.Joined(), "dropdown closeup");
    }
    log.Clear();
    Press(VK_F4);
    // Down highlights item 2, and Enter chooses it, logging click, then change with the new text,
    // then closeup.
    Press(VK_DOWN);
    Press(VK_RETURN, 0, u'\r');
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Blue");
    EXPECT_EQ(log.Joined(), "dropdown click:2 change:Blue closeup");
    EXPECT_EQ(beeps.Count(), 0);  // Enter and Escape never beep here
}

TEST_F(ComboBoxFixture, UpAndDownChooseWhileClosed) {
    log.Clear();
    // While closed, each arrow chooses at once: Down gives 0, then 1, and Up gives 0 again, each
    // logging click then change.
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_UP);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(log.Joined(), "click:0 change:Red click:1 change:Green click:0 change:Red");
    EXPECT_EQ(combo->SelText(), "Red");
    Press(VK_UP);  // already the first: nothing happens
    // Six lines from the three presses; the Up at the first item adds none.
    EXPECT_EQ(log.Lines.size(), 6);
}

TEST_F(ComboBoxFixture, TheMouseDropsChoosesAndClosesByClickingElsewhere) {
    // 5 pixels in from the right edge at half height, on the drop button.
    const TPoint button = Point(combo->ClientWidth() - 5, combo->ClientHeight() / 2);
    Click(form.get(), combo, button);
    ASSERT_TRUE(combo->DroppedDown());
    // A click on an item in the drop-down chooses it.
    log.Clear();
    Click(Popup(), List(), ItemPoint(4));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "White");
    EXPECT_EQ(log.Joined(), "click:4 change:White closeup");

    // A click elsewhere on the form closes it and chooses nothing.
    struct Case {
        const char* name;
        std::function<void()> click;
    };
    const Case elsewhere[] = {
        {"on the form itself", [&] { Click(form.get(), form.get(), Point(250, 250)); }},
        {"on another control", [&] { Click(form.get(), neighbour, Point(5, 5)); }},
        {"on the button again", [&] { Click(form.get(), combo, button); }},
    };
    for (const Case& c : elsewhere) {
        SCOPED_TRACE(c.name);
        combo->SetFocus();
        Click(form.get(), combo, button);
        ASSERT_TRUE(combo->DroppedDown());
        // Hovering over item 1 highlights it without choosing, so after the click away the choice
        // is still item 4.
        Mouse(Popup(), List(), WM_MOUSEMOVE, ItemPoint(1));  // hovering only highlights
        EXPECT_EQ(List()->ItemIndex(), 1);
        log.Clear();
        c.click();
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(combo->ItemIndex(), 4);
        EXPECT_EQ(log.Joined(), "closeup");
    }

    // Pressed on the button, dragged into the list and released on an item: chosen.
    combo->SetFocus();
    // The later move and release are posted to the combo, with item 2's point converted from the
    // list's client coordinates into the combo's; the highlight follows and the release chooses
    // Blue.
    Mouse(form.get(), combo, WM_LBUTTONDOWN, button, MK_LBUTTON);
    ASSERT_TRUE(combo->DroppedDown());
    const TPoint over = combo->ScreenToClient(List()->ClientToScreen(ItemPoint(2)));
    Mouse(form.get(), combo, WM_MOUSEMOVE, over, MK_LBUTTON);
    EXPECT_EQ(List()->ItemIndex(), 2);
    Mouse(form.get(), combo, WM_LBUTTONUP, over);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "Blue");
}

TEST_F(ComboBoxFixture, TheDropDownListIsPaintedWithItsHighlight) {
    combo->SetItemIndex(2);
    Press(VK_F4);
    const QImage image = Popup()->RenderToImage();
    // The image covers the whole window, frame included.
    const auto pixel = [&](int index) {
        // Sampled 3 pixels in from the list's right edge at an item's middle height, then moved
        // from screen to image coordinates by subtracting the popup's position.
        const TPoint screen = List()->ClientToScreen(Point(List()->ClientWidth() - 3, ItemPoint(index).Y));
        return image.pixel(screen.X - Popup()->Left(), screen.Y - Popup()->Top()) & 0xFFFFFF;
    };
    // Item 2, chosen before the drop, is drawn highlighted; item 0 is not.
    EXPECT_EQ(pixel(2), 0x000080u);
    EXPECT_EQ(pixel(0), 0xFFFFFFu);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000000u);  // the frame
    // All five items show, plus 2 pixels for the frame.
    EXPECT_EQ(Popup()->Height(), 5 * List()->ItemHeight() + 2);
}

TEST_F(ComboBoxFixture, ADropDownListSelectsByTypedLetters) {
    combo->SetStyle(csDropDownList);
    TFakeClock clock;
    SetClock(&clock);
    log.Clear();
    // 'b' chooses Blue, the first item starting with b; a second 'b' within 100 ms steps to the
    // next match, Black.
    TypeChar('b');
    EXPECT_EQ(combo->Text(), "Blue");
    clock.Advance(100);
    TypeChar('b');
    EXPECT_EQ(combo->Text(), "Black");
    // After 2000 ms the search starts over, so 'w' finds White at 4.
    clock.Advance(2000);
    TypeChar('w');
    EXPECT_EQ(combo->ItemIndex(), 4);
    EXPECT_EQ(log.Joined(), "click:2 change:Blue click:3 change:Black click:4 change:White");
    // While dropped, letters move the highlight only.
    Press(VK_F4);
    clock.Advance(2000);
    // 'g' finds Green at 1 as the highlight only; Enter then chooses it.
    TypeChar('g');
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(combo->ItemIndex(), 4);
    Press(VK_RETURN, 0, u'\r');
    EXPECT_EQ(combo->Text(), "Green");
    SetClock(nullptr);

    // Without an edit part the text is always one of the items, or nothing.
    Press(VK_BACK, 0, QChar(8));
    EXPECT_EQ(combo->Text(), "Green");
    // A text that matches an item apart from case takes the item's text and index; a text that
    // matches none clears both.
    combo->SetText("blue");
    EXPECT_EQ(combo->Text(), "Blue");
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->SetText("Purple");
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(0);
    // Deleting the chosen item clears the choice and the text.
    combo->Items()->Delete(0);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

TEST_F(ComboBoxFixture, TheEditPartEditsAndFindsItsItem) {
    combo->SetMaxLength(6);
    log.Clear();
    // "blue" matches Blue apart from case: the index becomes 2 while the text stays as typed.
    for (QChar c : QString("blue")) TypeChar(c);
    EXPECT_EQ(combo->Text(), "blue");
    EXPECT_EQ(combo->ItemIndex(), 2);
    // "blues" matches no item, so the index drops to -1.
    TypeChar('s');
    EXPECT_EQ(combo->ItemIndex(), -1);
    TypeChar('x');
    TypeChar('y');  // past MaxLength
    // 'y' would be the seventh character, so it is refused with the one beep and "bluesx" stays.
    EXPECT_EQ(combo->Text(), "bluesx");
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(log.Lines.size(), 6);  // one change per accepted letter
    // Choosing from code replaces the text with the item's and selects all of it, with no event.
    combo->SetItemIndex(3);
    EXPECT_EQ(combo->Text(), "Black");
    EXPECT_EQ(combo->SelText(), "Black");
    EXPECT_EQ(log.Lines.size(), 6);  // from code: silent
    // Dropping selects the item the text names.
    combo->SetText("white");
    Press(VK_F4);
    // "white" matches White apart from case, so the list opens highlighting 4.
    EXPECT_EQ(List()->ItemIndex(), 4);
    Press(VK_ESCAPE, 0, QChar(27));
}
