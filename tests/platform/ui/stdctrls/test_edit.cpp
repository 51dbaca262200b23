/*
 * Drives single-line and multi-line edit controls through posted keyboard and mouse messages, the
 * desktop clipboard and direct calls. It checks text, caret, selection, undo, scrolling and
 * painting. Press fakes modifier state around a posted key-down/key-up pair and processes the
 * queue, and Type calls it once per character. EditFixture shows a form with two edits, counts
 * OnChange on the first, counts beeps and clears the clipboard so earlier content cannot leak into
 * a test. MemoFixture adds a focused memo to that form, so keys pressed in memo tests reach the
 * memo.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/stdctrls/edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Bit flags combined in TKey::Mods; Press turns each one into a held modifier key.
enum : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

struct TKey {
    unsigned short Vk;
    unsigned Mods = 0;
    // A null Ch means the key-down carries no character, as for arrows, Delete and Ctrl shortcuts
    // in these tests.
    QChar Ch = QChar();
};

// Presses one key with modifiers, as the desktop delivers it.
void Press(const TKey& k) {
    SetKeyPressed(VK_SHIFT, k.Mods & kShift);
    SetKeyPressed(VK_CONTROL, k.Mods & kCtrl);
    SetKeyPressed(VK_MENU, k.Mods & kAlt);
    // With Alt held the key is sent as a system key carrying the alt flag.
    const intptr_t data = (k.Mods & kAlt) ? KF_ALTDOWN : 0;
    const unsigned down = (k.Mods & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    Application->PostKey(down, k.Vk, data, k.Ch);
    // down + 1 is the matching key-up for either kind of message, and it carries no character.
    Application->PostKey(down + 1, k.Vk, data);
    Application->ProcessMessages();
    // Modifiers are released after processing, so one Press's Shift or Ctrl never carries into the
    // next.
    SetKeyPressed(VK_SHIFT, false);
    SetKeyPressed(VK_CONTROL, false);
    SetKeyPressed(VK_MENU, false);
}

void Type(const QString& text) {
    for (QChar c : text) {
        // A carriage return is sent as the Return key. Any other character uses its upper-case
        // code as the key and keeps the original character, so 'a' is sent as key 'A' with
        // character 'a'.
        const unsigned short vk = c == u'\r' ? static_cast<unsigned short>(VK_RETURN) : c.toUpper().unicode();
        Press({vk, 0, c});
    }
}

struct EditFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    TEdit* other = nullptr;
    TBeepCounter beeps;
    int changes = 0;

    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        form->Font()->SetName("MS Sans Serif");
        form->Font()->SetHeight(-11);
        edit = new TEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 150, 21);
        // Counts every OnChange of the first edit; tests compare it or reset it.
        edit->OnChange = [this](TObject*) { ++changes; };
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 50, 150, 21);
        form->Show();
        Application->ProcessMessages();
        // Cleared after the form is shown, so every test starts with an empty clipboard.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    void Mouse(TControl* c, unsigned msg, TPoint client, intptr_t keys = 0) {
        // Converts a point in c's client coordinates to form coordinates and posts the message to
        // the form, reaching the child control the way a real click would.
        const TPoint p = form->ScreenToClient(c->ClientToScreen(client));
        Application->PostMouse(form.get(), msg, p.X, p.Y, keys);
        Application->ProcessMessages();
    }
    // The client point where the caret would stand at a position.
    TPoint PointOf(TCustomEdit* e, int position) {
        // Moves the caret to read its point, then restores anchor and caret, so measuring leaves
        // the selection as it was.
        const int anchor = e->SelStart(), caret = e->CaretIndex();
        e->SetSelStart(position);
        const TPoint p = e->CaretPoint();
        e->SetSelection(anchor, caret);
        return p;
    }
};

}  // namespace

TEST_F(EditFixture, TypingInsertsAtTheCaretAndFiresOnChangeEachTime) {
    ASSERT_EQ(GetFocus(), edit);
    Type("hello");
    EXPECT_EQ(edit->Text(), "hello");
    EXPECT_EQ(edit->CaretIndex(), 5);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(edit->Modified());

    // Text set from code: caret to the start, not modified, one change, nothing to undo.
    changes = 0;
    edit->SetText("code");
    EXPECT_EQ(edit->CaretIndex(), 0);
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->CanUndo());
    EXPECT_EQ(changes, 1);
    // Setting the same text again fires no second OnChange.
    edit->SetText("code");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditFixture, KeysMoveTheCaretSelectAndEdit) {
    struct Case {
        const char* name;
        const char* text;
        int anchor, caret;
        std::vector<TKey> keys;
        const char* expected;
        int selStart, selLength;
    };
    // The anchor and caret may run backwards: in 'typing replaces the selection', anchor 3 and
    // caret 1 select "bc", so typing x gives "axd" with the caret at 2. Ctrl+Right from 0 stops at
    // 4 and then 8, the starts of "two" and "three".
    const Case cases[] = {
        {"left and right", "abcd", 2, 2, {{VK_LEFT}, {VK_LEFT}, {VK_RIGHT}}, "abcd", 1, 0},
        {"home and end", "abcd", 2, 2, {{VK_HOME}}, "abcd", 0, 0},
        {"end", "abcd", 0, 0, {{VK_END}}, "abcd", 4, 0},
        {"shift extends from the anchor", "abcd", 1, 1, {{VK_RIGHT, kShift}, {VK_RIGHT, kShift}}, "abcd", 1, 2},
        {"shift+home selects back to the start", "abcd", 3, 3, {{VK_HOME, kShift}}, "abcd", 0, 3},
        {"left collapses a selection to its start", "abcd", 1, 3, {{VK_LEFT}}, "abcd", 1, 0},
        {"right collapses a selection to its end", "abcd", 1, 3, {{VK_RIGHT}}, "abcd", 3, 0},
        {"ctrl+right goes word by word", "one two three", 0, 0, {{VK_RIGHT, kCtrl}, {VK_RIGHT, kCtrl}}, "one two three", 8, 0},
        {"ctrl+left goes back to word starts", "one two three", 13, 13, {{VK_LEFT, kCtrl}, {VK_LEFT, kCtrl}}, "one two three", 4, 0},
        {"ctrl+shift+left selects a word", "one two", 7, 7, {{VK_LEFT, kCtrl | kShift}}, "one two", 4, 3},
        {"backspace deletes before the caret", "abcd", 2, 2, {{VK_BACK, 0, QChar(8)}}, "acd", 1, 0},
        {"backspace at the start does nothing", "abcd", 0, 0, {{VK_BACK, 0, QChar(8)}}, "abcd", 0, 0},
        {"delete removes after the caret", "abcd", 1, 1, {{VK_DELETE}}, "acd", 1, 0},
        {"delete removes the selection", "abcd", 1, 3, {{VK_DELETE}}, "ad", 1, 0},
        {"typing replaces the selection", "abcd", 3, 1, {{'X', 0, u'x'}}, "axd", 2, 0},
        {"ctrl+a selects everything", "abcd", 2, 2, {{'A', kCtrl}}, "abcd", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText(c.text);
        edit->SetSelection(c.anchor, c.caret);
        for (const TKey& k : c.keys) Press(k);
        EXPECT_EQ(edit->Text(), c.expected);
        EXPECT_EQ(edit->SelStart(), c.selStart);
        EXPECT_EQ(edit->SelLength(), c.selLength);
    }
    // None of the keys above may beep, not even Backspace at the start.
    EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(EditFixture, TheMouseClicksDragsAndDoubleClicksSelections) {
    edit->SetText("alpha beta gamma");
    // Focus is moved away first, so the first click also has to focus the edit.
    other->SetFocus();
    const int y = edit->CaretPoint().Y + 3;
    // A click a pixel right of a boundary puts the caret on it and focuses without AutoSelect.
    Mouse(edit, WM_LBUTTONDOWN, Point(PointOf(edit, 3).X + 1, y), MK_LBUTTON);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(edit->CaretIndex(), 3);
    EXPECT_EQ(edit->SelLength(), 0);
    // Dragging to position 8 with the button held extends the selection from 3 to 8, a length of
    // 5.
    Mouse(edit, WM_MOUSEMOVE, Point(PointOf(edit, 8).X, y), MK_LBUTTON);
    Mouse(edit, WM_LBUTTONUP, Point(PointOf(edit, 8).X, y));
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 5);
    Mouse(edit, WM_MOUSEMOVE, Point(PointOf(edit, 1).X, y));  // no button: no selecting
    EXPECT_EQ(edit->SelLength(), 5);

    // A Shift-click at 12 keeps the anchor at 3, so the selection becomes 3..12, a length of 9.
    Mouse(edit, WM_LBUTTONDOWN, Point(PointOf(edit, 12).X, y), MK_LBUTTON | MK_SHIFT);
    Mouse(edit, WM_LBUTTONUP, Point(PointOf(edit, 12).X, y));
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 9);

    // Position 8 lies inside "beta" (6 to 10), so the double-click selects that word.
    Mouse(edit, WM_LBUTTONDBLCLK, Point(PointOf(edit, 8).X, y), MK_LBUTTON);
    Mouse(edit, WM_LBUTTONUP, Point(PointOf(edit, 8).X, y));
    EXPECT_EQ(edit->SelText(), "beta");
}

TEST_F(EditFixture, ClipboardCutCopyAndPasteGoThroughTheDesktopClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    edit->SetText("copy this");
    edit->SetSelection(5, 9);
    // Positions 5..9 are "this".
    Press({'C', kCtrl});
    EXPECT_EQ(clipboard->text(), "this");
    Press({'X', kCtrl});
    EXPECT_EQ(edit->Text(), "copy ");
    Press({VK_HOME});
    // Pasting at Home puts "this" before "copy " and leaves the caret after the four pasted
    // characters.
    Press({'V', kCtrl});
    EXPECT_EQ(edit->Text(), "thiscopy ");
    EXPECT_EQ(edit->CaretIndex(), 4);

    // A single line takes a pasted text up to its first line break.
    clipboard->setText("first\r\nsecond");
    edit->SelectAll();
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "first");

    // The messages do the same work as the methods and the keys.
    edit->SelectAll();
    edit->Perform(WM_COPY);
    EXPECT_EQ(clipboard->text(), "first");
    edit->Perform(WM_CLEAR);
    EXPECT_EQ(edit->Text(), "");

    // A password never leaves the control.
    edit->SetPasswordChar(u'*');
    edit->SetText("secret");
    edit->SelectAll();
    // Neither call may change the clipboard, which still holds "first", and the cut must leave the
    // text in place.
    edit->CopyToClipboard();
    edit->CutToClipboard();
    EXPECT_EQ(clipboard->text(), "first");
    EXPECT_EQ(edit->Text(), "secret");
}

TEST_F(EditFixture, UndoTakesBackOneStepAndUndoingAgainRedoesIt) {
    Type("abc");
    Type(" def");
    EXPECT_TRUE(edit->CanUndo());
    // "abc" and " def" are typed as one run, so one undo empties the edit and the next Ctrl+Z
    // brings all of it back.
    Press({'Z', kCtrl});  // a run of typing is one step
    EXPECT_EQ(edit->Text(), "");
    Press({'Z', kCtrl});
    EXPECT_EQ(edit->Text(), "abc def");

    // 3..7 is " def"; undoing the delete restores both the text and that span as the selection.
    edit->SetSelection(3, 7);
    Press({VK_DELETE});
    EXPECT_EQ(edit->Text(), "abc");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abc def");
    EXPECT_EQ(edit->SelText(), " def");
    EXPECT_TRUE(edit->Modified());

    edit->ClearUndo();
    EXPECT_FALSE(edit->CanUndo());
    // With the undo buffer cleared, Undo changes nothing.
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abc def");
}

TEST_F(EditFixture, MaxLengthRefusesExtraCharactersWithABeep) {
    edit->SetMaxLength(4);
    Type("abcdef");
    EXPECT_EQ(edit->Text(), "abcd");
    // The fifth and sixth characters are refused, one beep each.
    EXPECT_EQ(beeps.Count(), 2);
    // Replacing a selection has room again; a paste is cut to fit, with a beep.
    edit->SetSelection(1, 3);
    QGuiApplication::clipboard()->setText("XYZ");
    Press({'V', kCtrl});
    EXPECT_EQ(edit->Text(), "aXYd");
    EXPECT_EQ(beeps.Count(), 3);
    // Text from code is not cut.
    edit->SetText("longer than four");
    EXPECT_EQ(edit->Text(), "longer than four");
}

TEST_F(EditFixture, ReadOnlyRefusesEditsButSelectsAndCopies) {
    edit->SetText("fixed");
    edit->SetReadOnly(true);
    QGuiApplication::clipboard()->setText("pasted");
    // Each of the six keys is an edit (typing, backspace, delete, paste, cut or undo), and each is
    // refused with a beep.
    const TKey refused[] = {{'X', 0, u'x'}, {VK_BACK, 0, QChar(8)}, {VK_DELETE}, {'V', kCtrl}, {'X', kCtrl}, {'Z', kCtrl}};
    for (const TKey& k : refused) Press(k);
    EXPECT_EQ(edit->Text(), "fixed");
    EXPECT_EQ(beeps.Count(), 6);
    EXPECT_EQ(changes, 1);  // only the SetText
    Press({VK_END, kShift});
    EXPECT_EQ(edit->SelText(), "fixed");
    Press({'C', kCtrl});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "fixed");
    edit->SetSelText("code may");  // code still may
    EXPECT_EQ(edit->Text(), "code may");
}

TEST_F(EditFixture, KeyEventsMayCancelTheNativeHandling) {
    // Setting the character to null in OnKeyPress swallows it, and setting the key to 0 in
    // OnKeyDown stops Home before the edit acts on it.
    edit->OnKeyPress = [](TObject*, QChar& key) {
        if (key == u'x') key = QChar();
        if (key == u'\r') key = QChar();  // the usual cure for the beep on Enter
    };
    edit->OnKeyDown = [](TObject*, unsigned short& key, TShiftState) {
        if (key == VK_HOME) key = 0;
    };
    Type("axb");
    EXPECT_EQ(edit->Text(), "ab");
    Press({VK_HOME});
    EXPECT_EQ(edit->CaretIndex(), 2);
    Press({VK_RETURN, 0, u'\r'});
    EXPECT_EQ(beeps.Count(), 0);
    edit->OnKeyPress = nullptr;
    // Without the handler, Enter reaches the single-line edit, which beeps once and inserts
    // nothing.
    Press({VK_RETURN, 0, u'\r'});
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(edit->Text(), "ab");
}

TEST_F(EditFixture, AutoSelectSelectsAllOnTabEntryOnly) {
    other->SetText("neighbour");
    // Tab from the first edit focuses other, and AutoSelect selects all 9 characters. The second
    // Tab leaves other, so the third enters it again with AutoSelect off and keeps the caret at 2.
    Press({VK_TAB, 0, u'\t'});
    ASSERT_EQ(GetFocus(), other);
    EXPECT_EQ(other->SelLength(), 9);
    Press({VK_TAB, 0, u'\t'});
    other->SetAutoSelect(false);
    other->SetSelStart(2);
    Press({VK_TAB, 0, u'\t'});
    EXPECT_EQ(other->SelLength(), 0);
    EXPECT_EQ(other->CaretIndex(), 2);
}

TEST_F(EditFixture, LongTextScrollsToKeepTheCaretVisible) {
    // At 60 pixels wide the typed line is wider than the client area, so the view must scroll
    // right to show the caret.
    edit->SetWidth(60);
    Type("a rather long line of text");
    const TRect client = edit->ClientRect();
    EXPECT_GT(edit->ScrollX(), 0);
    TPoint caret = edit->CaretPoint();
    EXPECT_GE(caret.X, client.Left);
    EXPECT_LT(caret.X, client.Right);
    // The caret is drawn where CaretPoint says: a dark column on the white background.
    const QImage image = form->RenderToImage();
    const TPoint at = form->ScreenToClient(edit->ClientToScreen(Point(caret.X, caret.Y + 2)));
    // Alpha is masked off; the caret column two pixels below its top must be pure black.
    EXPECT_EQ(image.pixel(at.X, at.Y) & 0xFFFFFF, 0x000000u);
    Press({VK_HOME});
    // Home brings the caret back to 0 and the scroll back to 0 with it.
    EXPECT_EQ(edit->ScrollX(), 0);
    EXPECT_EQ(edit->CaretPoint().X, PointOf(edit, 0).X);
}

TEST_F(EditFixture, CharCaseConvertsTypedAndAssignedText) {
    // Case conversion applies to typed characters, to SetText, and to the text already there when
    // CharCase changes.
    edit->SetCharCase(ecUpperCase);
    Type("abc");
    EXPECT_EQ(edit->Text(), "ABC");
    edit->SetText("Mixed");
    EXPECT_EQ(edit->Text(), "MIXED");
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(edit->Text(), "mixed");
}

TEST_F(EditFixture, DisabledEditsAreGreyOnButtonFace) {
    edit->SetText("WWWW");
    QImage image = form->RenderToImage();
    // A point near the right end of the client area, meant to hit background rather than text.
    const TPoint inside = form->ScreenToClient(edit->ClientToScreen(Point(edit->ClientWidth() - 5, 3)));
    EXPECT_EQ(image.pixel(inside.X, inside.Y) & 0xFFFFFF, 0xFFFFFFu);
    edit->SetEnabled(false);
    image = form->RenderToImage();
    EXPECT_EQ(image.pixel(inside.X, inside.Y) & 0xFFFFFF, 0xC0C0C0u);
    // The text is drawn in the grey text colour (128, 128, 128) and nowhere black.
    bool grey = false, black = false;
    // Walks every client pixel in form coordinates: grey must appear somewhere and pure black
    // nowhere.
    for (int x = 0; x < edit->ClientWidth(); ++x)
        for (int y = 0; y < edit->ClientHeight(); ++y) {
            const TPoint p = form->ScreenToClient(edit->ClientToScreen(Point(x, y)));
            const QRgb c = image.pixel(p.X, p.Y) & 0xFFFFFF;
            grey = grey || c == 0x808080u;
            black = black || c == 0u;
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
}

// ================================================================ memo

namespace {

struct MemoFixture : EditFixture {
    TMemo* memo = nullptr;
    void SetUp() override {
        EditFixture::SetUp();
        // A 120 x 60 memo below the two edits; it takes focus so that Press and Type reach it.
        memo = new TMemo(form.get());
        memo->SetParent(form.get());
        memo->SetBounds(10, 80, 120, 60);
        memo->SetFocus();
    }
    int LineHeightOf() {
        // Measures the memo font's line height on a separate canvas from the height of "Ag", to
        // check that a whole caret line fits in the client area.
        TCanvas canvas;
        canvas.Font()->Assign(memo->Font());
        return canvas.TextHeight("Ag");
    }
};

}  // namespace

TEST_F(MemoFixture, LinesFollowTheTextAndTheTextFollowsTheLines) {
    Type("one\rtwo");
    EXPECT_EQ(memo->Text(), "one\r\ntwo");
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(1), "two");
    EXPECT_EQ(memo->CaretPos(), Point(3, 1));

    // Lines added through Lines each get a trailing break, so the text then ends in "\r\n".
    memo->Lines()->Add("three");
    EXPECT_EQ(memo->Text(), "one\r\ntwo\r\nthree\r\n");
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Text(), "two\r\nthree\r\n");
    // Lone line feeds become full line breaks.
    memo->SetText("a\nb");
    EXPECT_EQ(memo->Text(), "a\r\nb");
    EXPECT_EQ(memo->Lines()->Count(), 2);
    // A backspace at a line's start joins it to the previous one, break and all.
    memo->SetCaretPos(Point(0, 1));
    Press({VK_BACK, 0, QChar(8)});
    EXPECT_EQ(memo->Text(), "ab");
}

// The memo's own text ends its lines with "\r\n"; the desktop got them so as plain text.
TEST_F(MemoFixture, CtrlCPutsTheLinesOnTheClipboardWithTheDesktopsLineEnds) {
    memo->SetText("Piso 1\r\nLaje L1\r\n");
    // Ctrl+Home and then Ctrl+Shift+End select the whole text, both breaks included.
    Press({VK_HOME, kCtrl});
    Press({VK_END, kCtrl | kShift});
    Press({'C', kCtrl});
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Piso 1\nLaje L1\n");
    // Pasted back, the lines are the memo's own again.
    Press({'V', kCtrl});
    Press({'V', kCtrl});
    EXPECT_EQ(memo->Text(), "Piso 1\r\nLaje L1\r\nPiso 1\r\nLaje L1\r\n");
}

TEST_F(MemoFixture, ChangingTheLinesShowsWhatSettingTheWholeTextWould) {
    // Lines that change anywhere, one at a time or in a batch, against a memo given the same
    // text at once: the text, and where every position of it is shown.
    auto* whole = new TMemo(form.get());
    whole->SetParent(form.get());
    whole->SetBounds(140, 80, 120, 60);
    struct Step {
        const char* name;
        std::function<void(TStringList&)> change;
    };
    // The steps build on each other in order, each acting on the lines the previous one left.
    const Step steps[] = {
        {"first line", [](TStringList& l) { l.Add("one"); }},
        {"more lines", [](TStringList& l) { for (const char* s : {"two words", "a rather long line that wraps", "four"}) l.Add(s); }},
        {"insert in the middle", [](TStringList& l) { l.Insert(1, "inserted"); }},
        {"change the first", [](TStringList& l) { l.SetStrings(0, "first changed"); }},
        {"grow the last", [](TStringList& l) { l.SetStrings(l.Count() - 1, l.Strings(l.Count() - 1) + " grown"); }},
        {"a widest last", [](TStringList& l) { l.Add("the widest line of all of them, by far"); }},
        {"delete the last", [](TStringList& l) { l.Delete(l.Count() - 1); }},
        {"delete in the middle", [](TStringList& l) { l.Delete(1); }},
        {"exchange", [](TStringList& l) { l.Exchange(0, 2); }},
        {"a batch", [](TStringList& l) {
             l.BeginUpdate();
             l.Add("batch 1");
             l.SetStrings(1, "straße");
             l.Add("batch 2");
             l.EndUpdate();
         }},
        {"breaks inside lines", [](TStringList& l) { l.Add("lone\nfeed"); l.Add("ends in\r"); l.Add("after"); }},
        {"clear and start again", [](TStringList& l) { l.Clear(); l.Add("again"); }},
    };
    // Every step runs under four settings, wrap on or off and normal or upper case. The scroll
    // bars follow wrap, so the horizontal bar exists only when lines are not wrapped.
    for (const bool wrap : {true, false})
        for (const TEditCharCase charCase : {ecNormal, ecUpperCase}) {
            for (TMemo* m : {memo, whole}) {
                m->SetWordWrap(wrap);
                m->SetScrollBars(wrap ? ssVertical : ssBoth);
                m->SetCharCase(charCase);
            }
            memo->Lines()->Clear();
            memo->SetText("typed\r\nfirst");  // text set from code before the lines change
            for (const Step& step : steps) {
                step.change(*memo->Lines());
                // whole gets the same text in one SetText call; it is the reference that the
                // step-by-step memo must match.
                whole->SetText(memo->Lines()->Text());
                const std::string where = std::string(step.name) + (wrap ? ", wrapped" : "") +
                                          (charCase == ecUpperCase ? ", upper case" : "");
                ASSERT_EQ(memo->Text().toStdString(), whole->Text().toStdString()) << where;
                // <= includes the position after the last character.
                for (int i = 0; i <= whole->GetTextLen(); ++i)
                    ASSERT_EQ(PointOf(memo, i), PointOf(whole, i)) << where << ", position " << i;
                // As far right as the widest line allows.
                for (TMemo* m : {memo, whole}) m->Perform(WM_HSCROLL, SB_BOTTOM, 0);
                ASSERT_EQ(memo->ScrollX(), whole->ScrollX()) << where;
            }
        }
    // Typing goes on from the text the lines made.
    memo->SetSelStart(memo->GetTextLen());
    Type("x");
    EXPECT_EQ(memo->Lines()->Strings(memo->Lines()->Count() - 1), "X");
}

TEST_F(MemoFixture, UpAndDownKeepTheColumnAcrossShortLines) {
    memo->SetText("abcdef\r\nab\r\nabcdef");
    memo->SetCaretPos(Point(5, 0));
    // Down from column 5 stops at column 2 of the two-character line, then returns to column 5 on
    // the next long line because the wanted column is kept.
    Press({VK_DOWN});
    EXPECT_EQ(memo->CaretPos(), Point(2, 1));
    Press({VK_DOWN});
    EXPECT_EQ(memo->CaretPos(), Point(5, 2));
    // Shift+Up from (5, 2) to (2, 1) selects the break and "abcde".
    Press({VK_UP, kShift});
    EXPECT_EQ(memo->SelText(), "\r\nabcde");
}

TEST_F(MemoFixture, WordWrapBreaksBetweenWordsOnlyForShow) {
    memo->SetText("the quick brown fox jumps over the lazy dog");
    memo->SelectAll();
    // Setting SelStart after SelectAll leaves a collapsed caret after the last character.
    memo->SetSelStart(memo->GetTextLen());
    const int wrappedY = memo->CaretPoint().Y;
    EXPECT_GT(wrappedY, PointOf(memo, 0).Y);  // the end lies several lines down
    EXPECT_EQ(memo->Lines()->Count(), 1);     // still one line of text
    EXPECT_EQ(memo->ScrollX(), 0);
    // Every position on a wrapped line starts a word or follows one; no word is split.
    const QString text = memo->Text();
    int lastY = PointOf(memo, 0).Y;
    // Whenever the caret's row changes between positions i - 1 and i, the character before i must
    // be a space, so wrapping happens only after spaces.
    for (int i = 1; i < text.size(); ++i) {
        const int y = PointOf(memo, i).Y;
        if (y != lastY) {
            EXPECT_EQ(text[i - 1], u' ') << "line break before position " << i;
        }
        lastY = y;
    }

    // Unwrapped, the end stays on the first row and the view scrolls sideways instead.
    memo->SetWordWrap(false);
    memo->SetSelStart(memo->GetTextLen());
    EXPECT_EQ(memo->CaretPoint().Y, PointOf(memo, 0).Y);
    EXPECT_GT(memo->ScrollX(), 0);
}

TEST_F(MemoFixture, ReturnsAndTabsFollowWantReturnsAndWantTabs) {
    Type("a\r");
    EXPECT_EQ(memo->Text(), "a\r\n");
    // With WantReturns off a plain Enter inserts nothing, but Ctrl+Enter still adds a break.
    memo->SetWantReturns(false);
    Press({VK_RETURN, 0, u'\r'});
    EXPECT_EQ(memo->Text(), "a\r\n");
    Press({VK_RETURN, kCtrl, u'\r'});
    EXPECT_EQ(memo->Text(), "a\r\n\r\n");

    Press({VK_TAB, 0, u'\t'});
    EXPECT_NE(GetFocus(), memo);  // the tab went to the form
    memo->SetFocus();
    memo->SetWantTabs(true);
    Press({VK_TAB, 0, u'\t'});
    EXPECT_EQ(GetFocus(), memo);
    EXPECT_TRUE(memo->Text().endsWith(u'\t'));
    EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(MemoFixture, TheViewScrollsVerticallyToKeepTheCaretVisible) {
    memo->SetScrollBars(ssVertical);
    // The client width loses 4 pixels of border and the width of the vertical bar.
    EXPECT_EQ(memo->ClientWidth(), 120 - 4 - ScrollBarSize);
    QStringList many;
    for (int i = 0; i < 20; ++i) many << QStringLiteral("line %1").arg(i);
    memo->SetText(many.join("\r\n"));
    Press({VK_END, kCtrl});
    EXPECT_GT(memo->TopVisibleLine(), 0);
    const TPoint caret = memo->CaretPoint();
    EXPECT_GE(caret.Y, 0);
    // The caret's whole line, from its top to its top plus the line height, lies inside the client
    // area.
    EXPECT_LE(caret.Y + LineHeightOf(), memo->ClientHeight());
    Press({VK_PRIOR});
    const int afterPageUp = memo->TopVisibleLine();
    EXPECT_LT(afterPageUp, 20 - 1);
    // A click on the bar's lower arrow scrolls one line without moving the caret.
    const int caretBefore = memo->CaretIndex();
    // Halfway across the bar and 4 pixels above the client bottom, where the lower arrow is
    // expected.
    const TPoint arrow = Point(memo->ClientWidth() + ScrollBarSize / 2, memo->ClientHeight() - 4);
    Mouse(memo, WM_LBUTTONDOWN, arrow, MK_LBUTTON);
    Mouse(memo, WM_LBUTTONUP, arrow);
    EXPECT_EQ(memo->TopVisibleLine(), afterPageUp + 1);
    EXPECT_EQ(memo->CaretIndex(), caretBefore);
}

TEST_F(MemoFixture, AlignmentPlacesEachLineInTheWidth) {
    memo->SetText("ab\r\nabcdef");
    struct Case {
        TAlignment alignment;
        int expectedShortStart;  // where "ab" starts, relative to the long line's start
    };
    // Widths come from caret points: "ab" spans positions 0..2, and "abcdef" starts after the
    // two-character break at 4 and ends at 10.
    const int shortWidth = PointOf(memo, 2).X - PointOf(memo, 0).X;
    const int longWidth = PointOf(memo, 10).X - PointOf(memo, 4).X;
    const int spare = longWidth - shortWidth;
    // -1 marks centring, which is checked within a pixel because spare may be odd.
    const Case cases[] = {{taLeftJustify, 0}, {taRightJustify, spare}, {taCenter, -1}};
    for (const Case& c : cases) {
        memo->SetAlignment(c.alignment);
        const int offset = PointOf(memo, 0).X - PointOf(memo, 4).X;
        if (c.expectedShortStart >= 0) {
            EXPECT_EQ(offset, c.expectedShortStart);
        } else {
            EXPECT_NEAR(offset, spare / 2, 1);
        }
    }
    // Right-aligned lines end together, inside the client area.
    memo->SetAlignment(taRightJustify);
    // Position 2 ends "ab" and position 10 ends "abcdef".
    EXPECT_EQ(PointOf(memo, 2).X, PointOf(memo, 10).X);
    EXPECT_LT(PointOf(memo, 10).X, memo->ClientWidth());
}
