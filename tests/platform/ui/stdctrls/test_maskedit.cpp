// The platform pieces the library's edits stand on: the small mask edit, the popup window that
// never takes the activation, and the caret an edit hides.
#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/stdctrls/maskedit.h"
#include "platform/ui/window/popup.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A form with the mask edit focused and a TEdit at x 150 to move the focus to. The recording box
// takes the exception messages, and TearDown removes it after the form is gone.
struct MaskEditFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TCustomMaskEdit* edit = nullptr;
    TCustomEdit* other = nullptr;
    TRecordingExceptionBox box;
    void SetUp() override {
        Application->SetExceptionBox(&box);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 100);
        edit = new TCustomMaskEdit(form.get());
        edit->SetParent(form.get());
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetLeft(150);
        form->Show();
        edit->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
    }
};

}  // namespace

TEST_F(MaskEditFixture, AMaskTakesOnlyItsCharactersAndAnIncompleteTextKeepsTheFocus) {
    edit->SetEditMask("00-LL;1;_");
    struct Case {
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {{"12-ab", "12-ab", 0}, {"1x", "1", 1}, {"123", "12", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->SetText(QString());
        // A new counter per case, so each case counts only its own beeps.
        TBeepCounter beeps;
        TypeText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.text));
        EXPECT_EQ(beeps.Count(), c.beeps);
    }
    EXPECT_TRUE(edit->FitsMask("12-ab"));
    // "12-a" is one character short, so it does not fit.
    EXPECT_FALSE(edit->FitsMask("12-a"));
    // "12" fails the mask: leaving shows the platform's message and the edit keeps the focus.
    other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(box.Shown, QStringList{"Invalid input value.  Use escape key to abandon changes"});
    EXPECT_EQ(GetFocus(), edit);
    // Escape gives back the text it had when it was entered.
    TypeKey(VK_ESCAPE, QChar(27));
    EXPECT_EQ(edit->Text(), QString());
    // With no mask, every character is taken.
    edit->SetEditMask(QString());
    TypeText("x9!");
    EXPECT_EQ(edit->Text(), "x9!");
}

TEST_F(MaskEditFixture, APopupShowsWhereItIsToldAndLeavesTheActiveWindowActive) {
    TPopupWindow popup;
    TCustomForm* active = Application->ActiveWindow();
    ASSERT_EQ(active, form.get());
    popup.Popup(Bounds(40, 60, 120, 52));
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(popup.BoundsRect(), Bounds(40, 60, 120, 52));
    EXPECT_EQ(popup.FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_EQ(popup.BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_EQ(Application->ActiveWindow(), active);
    EXPECT_FALSE(popup.Active());
    EXPECT_EQ(GetFocus(), edit);
    popup.ClosePopup();
    EXPECT_FALSE(popup.Visible());
}

TEST_F(MaskEditFixture, AHiddenCaretIsNotDrawnUntilShownOrFocusedAgain) {
    edit->SetText("abc");
    edit->SetSelStart(0);
    // A point on the caret's column in form coordinates, at the edit's middle height; the caret
    // counts as drawn when that pixel has the window text colour.
    const int x = edit->CaretPoint().X + edit->Left() + 2, y = edit->Top() + edit->Height() / 2;
    auto caretDrawn = [&] { return form->RenderToImage().pixel(x, y) == ColorToQColor(clWindowText).rgb(); };
    EXPECT_TRUE(caretDrawn());
    edit->HideCaret();
    EXPECT_FALSE(caretDrawn());
    edit->ShowCaret();
    EXPECT_TRUE(caretDrawn());
    edit->HideCaret();
    other->SetFocus();
    // Leaving and regaining the focus clears the hidden state that HideCaret set.
    edit->SetFocus();
    EXPECT_FALSE(edit->CaretHidden());
}
