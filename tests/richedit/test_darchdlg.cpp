// The paragraph and tab-stop dialogs: the measurements they read and show, what OK accepts and
// refuses, and the format they set on the text.

#include "dataaware/daintl.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/dialogs/dialogs.h"
#include "richedit/darchdlg.h"
#include "richedit/darichtb.h"
#include "richedittestutil.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// One measurement text read in one unit system. Twips is checked in every case, because each text
// in the table parses, even those refused as an indent or a tab.
struct TMeasureCase {
    const char* Name;
    TdaMeasurementUnits Units;
    const char* Text;
    // Indent is what daValidMeasureText gives with false and Tab what it gives with true. In the
    // cases, a negative value passes only as an indent.
    bool Indent, Tab;  // valid as an indent, as a tab position
    int Twips;         // when it reads as a number
    const char* Shown;
};

}  // namespace

// Each case goes from text to twips and back to the shown text, the form the dialogs put in their
// edits. 2.54 cm and 1'' are both one inch, 1440 twips. 22 inches, 31680 twips, is the largest
// magnitude accepted on either side of zero.
TEST(RichMeasures, TextsReadAsTwipsAndShowBackInTheirUnits) {
    const TMeasureCase cases[] = {
        {"centimetres", muCentimeters, "2.54", true, true, 1440, "2.54 cm"},
        {"the shown form reads back", muCentimeters, "2.54 cm", true, true, 1440, "2.54 cm"},
        {"the sign without a blank", muCentimeters, " 2.54cm ", true, true, 1440, "2.54 cm"},
        {"inches with the inch sign", muInches, "1''", true, true, 1440, "1''"},
        {"inches with a double quote", muInches, "1\"", true, true, 1440, "1''"},
        {"rounded, not truncated", muInches, "0.3", true, true, 432, "0.3''"},
        {"a negative indent, no negative tab", muInches, "-1", true, false, -1440, "-1''"},
        {"22 inches is the limit", muInches, "22", true, true, 31680, "22''"},
        {"the limit in centimetres", muCentimeters, "55.88", true, true, 31680, "55.88 cm"},
        {"beyond the limit", muInches, "22.01", false, false, 31694, "22.01''"},
        {"beyond the limit to the left", muInches, "-22.01", false, false, -31694, "-22.01''"},
    };
    for (const TMeasureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int twips = 0;
        // Reading succeeds even past the limit: 22.01'' is 22.01 × 1440 = 31694.4, kept as 31694.
        // Only the validity check refuses it.
        ASSERT_TRUE(daTextToTwips(c.Text, c.Units, twips));
        EXPECT_EQ(twips, c.Twips);
        EXPECT_EQ(daTwipsToText(twips, c.Units), c.Shown);
        // False asks about an indent and true about a tab position, so "-1" gives true then false.
        EXPECT_EQ(daValidMeasureText(c.Text, c.Units, false), c.Indent);
        EXPECT_EQ(daValidMeasureText(c.Text, c.Units, true), c.Tab);
    }
    // No number, or another unit's sign.
    for (const char* text : {"", "abc", "1 cm", "2,54"}) {
        // The empty text, letters, a centimetre sign under inches, and a comma while the separator
        // is still the point all fail both reading and validity.
        SCOPED_TRACE(text);
        int twips = 0;
        EXPECT_FALSE(daTextToTwips(text, muInches, twips));
        EXPECT_FALSE(daValidMeasureText(text, muInches, false));
    }
    // An inch sign is refused under centimetres. 1e300 is a number but far past the limit.
    EXPECT_FALSE(daValidMeasureText("1''", muCentimeters, false));
    EXPECT_FALSE(daValidMeasureText("1e300", muInches, false));

    // The locale's decimal separator, both ways.
    FormatSettings().DecimalSeparator = u',';
    int twips = 0;
    // With the comma as the separator, "2,54 cm" reads as one inch, and 1440 twips is written with
    // a comma. This is the reverse of "2,54", which was refused above.
    EXPECT_TRUE(daTextToTwips("2,54 cm", muCentimeters, twips));
    EXPECT_EQ(twips, 1440);
    EXPECT_EQ(daTwipsToText(1440, muCentimeters), "2,54 cm");
    // Puts the global settings back so later tests read points again.
    ResetFormatSettings();
}

namespace {

// Each dialog test has an editable rich control on a shown form, and modal windows go through the
// script. ExecuteParagraphDialog and ExecuteTabsDialog therefore return once the steps have
// played, without waiting for a user.
struct DialogFixture : ::testing::Test {
    TFakeDialogs dialogs;
    TRichModalScript script;
    std::unique_ptr<TForm> form;
    TdaRichEdit* rich = nullptr;

    void SetUp() override {
        // Any message box the dialogs raise is recorded here; the tests expect none.
        SetDialogService(&dialogs);
        Application->SetModalRunner(&script);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        rich = new TdaRichEdit(form.get());
        rich->SetParent(form.get());
        rich->SetBounds(10, 10, 300, 200);
        // The caret is left at 3, inside the first paragraph, while SetParaFormat and ParaFormat
        // are used below.
        rich->SetText("Primeiro parágrafo\r\nSegundo parágrafo");
        rich->SetSelStart(3);
        form->Show();
    }
    void TearDown() override {
        // The form owns the control, so both go before the modal runner and the dialog service are
        // unset.
        form.reset();
        Application->SetModalRunner(nullptr);
        SetDialogService(nullptr);
        // Undoes the comma separator that some tests set.
        ResetFormatSettings();
    }
    // Only the four masked fields are given, so the tab stops are left out.
    void SetFormat(int left, int right, int first, TAlignment alignment) {
        TParaFormat p;
        p.Mask = pfmLeftIndent | pfmRightIndent | pfmFirstIndent | pfmAlignment;
        p.LeftIndent = left;
        p.RightIndent = right;
        p.FirstIndent = first;
        p.Alignment = alignment;
        rich->SetParaFormat(p);
    }
    // Only the tab stops are given, and not in sorted order: {1440, 720} below.
    void SetTabs(const std::vector<int>& tabs) {
        TParaFormat p;
        p.Mask = pfmTabStops;
        p.TabStops = tabs;
        rich->SetParaFormat(p);
    }
};

// The runner hands over the base form; each test opens only the dialog it casts to.
TdaRichParagraphDialog* Paragraph(TCustomForm* f) { return static_cast<TdaRichParagraphDialog*>(f); }
TdaRichTabDialog* Tabs(TCustomForm* f) { return static_cast<TdaRichTabDialog*>(f); }

}  // namespace

// In centimetres, 1440 twips show as 2.54 cm and 720 as 1.27 cm. The first OK meets a right indent
// that is not a number and leaves ModalResult at mrNone. Run therefore goes on to the second step
// instead of returning.
TEST_F(DialogFixture, TheParagraphDialogAcceptsWhatItShowsAndFocusesTheFirstInvalidEdit) {
    rich->SetMeasurementUnits(muCentimeters);
    SetFormat(1440, 0, 720, TAlignment::taRightJustify);
    QStringList shown;
    QString focusedAfterRefusal;
    script.Steps = {
        [&](TCustomForm* f) {
            auto* d = Paragraph(f);
            shown = {d->Caption(), d->LeftEdit->Text(), d->RightEdit->Text(), d->FirstLineEdit->Text(),
                     d->AlignmentCombo->Text(), d->LeftLabel->Caption(), d->GroupBox1->Caption()};
            // An indent of -1 is fine; a right indent that is no number keeps the dialog open.
            d->FirstLineEdit->SetText("-1");
            d->RightEdit->SetText("meio");
            d->OKBtn->Click();
        },
        [&](TCustomForm* f) {
            auto* d = Paragraph(f);
            // Read before the right edit is corrected. The refusal put the focus on RightEdit,
            // although FirstLineEdit was changed too.
            focusedAfterRefusal = f->ActiveControl() ? f->ActiveControl()->Name() : QString();
            // 0.5 cm is 0.5 / 2.54 × 1440 = 283.46 twips, kept as 283. The first line's -1 cm is
            // -566.9, kept as -567.
            d->RightEdit->SetText("0.5");
            // Index 1 of the alignment list gives taCenter, as the expectation below shows.
            d->AlignmentCombo->SetItemIndex(1);
            d->OKBtn->Click();
        }};
    rich->ExecuteParagraphDialog();
    EXPECT_EQ(shown, QStringList({"Paragraph", "2.54 cm", "0 cm", "1.27 cm", "Right", "Left:", "Indentation"}));
    EXPECT_EQ(focusedAfterRefusal, "RightEdit");
    const TParaFormat p = rich->ParaFormat();
    EXPECT_EQ(p.LeftIndent, 1440);  // "2.54 cm" as shown
    EXPECT_EQ(p.RightIndent, 283);
    EXPECT_EQ(p.FirstIndent, -567);
    EXPECT_EQ(p.Alignment, TAlignment::taCenter);
    // The refusal raised no message box; it only moved the focus.
    EXPECT_TRUE(dialogs.Calls.empty());
}

// No units are set, so the dialog shows inches. 720 twips is half an inch, written with the
// locale's comma, and OK reads "0,5''" back to the same 720.
TEST_F(DialogFixture, TheParagraphDialogReadsTheLocalesNumbersAndCancelChangesNothing) {
    FormatSettings().DecimalSeparator = u',';
    SetFormat(720, 0, 0, TAlignment::taLeftJustify);
    QString left;
    script.Steps = {[&](TCustomForm* f) {
        left = Paragraph(f)->LeftEdit->Text();
        Paragraph(f)->OKBtn->Click();
    }};
    rich->ExecuteParagraphDialog();
    EXPECT_EQ(left, "0,5''");
    EXPECT_EQ(rich->ParaFormat().LeftIndent, 720);

    // Cancel after typing 3 leaves the indent at 720; nothing typed reaches the text.
    script.Steps = {[](TCustomForm* f) {
        Paragraph(f)->LeftEdit->SetText("3");
        Paragraph(f)->CancelBtn->Click();
    }};
    rich->ExecuteParagraphDialog();
    EXPECT_EQ(rich->ParaFormat().LeftIndent, 720);
}

// The list holds shown texts sorted as strings, so 10'' comes before 2''. TabStops gets the twips
// sorted as numbers.
TEST_F(DialogFixture, TheTabDialogSetsEachPositionOnceRefusesBadOnesSilentlyAndSortsAsText) {
    SetTabs({1440, 720});
    QStringList opened, afterSets;
    QString refusedLeft;
    script.Steps = {
        [&](TCustomForm* f) {
            auto* d = Tabs(f);
            opened = d->ListBox1->Items()->Text().split("\r\n", Qt::SkipEmptyParts);
            opened << d->Button1->Caption() << d->Button4->Caption() << d->GroupBox1->Caption();
            // "1" and "1''" name the existing 1440, so the list keeps a single entry. "-1" is no
            // tab position, so it stays in the edit.
            for (const char* typed : {"1", "1''", "-1"}) {
                d->Edit1->SetText(typed);
                d->Button1->Click();
            }
            refusedLeft = d->Edit1->Text();
            // 22 is at the limit and is set. 22.01 is beyond it and refused. 10 and 2 are set.
            for (const char* typed : {"22", "22.01", "10", "2"}) {
                d->Edit1->SetText(typed);
                d->Button1->Click();
            }
            afterSets = d->ListBox1->Items()->Text().split("\r\n", Qt::SkipEmptyParts);
            // Clear takes the selected positions away.
            d->ListBox1->SetSelected(d->ListBox1->Items()->IndexOf("22''"), true);
            d->ListBox1->SetSelected(d->ListBox1->Items()->IndexOf("2''"), true);
            d->Button2->Click();
            // The edit is emptied so that OK has no typed position to set before it closes.
            d->Edit1->SetText(QString());
            d->OKButton->Click();
        }};
    rich->ExecuteTabsDialog();
    EXPECT_EQ(opened, QStringList({"0.5''", "1''", "Set", "Clear All", "&Tab Stop Position"}));
    EXPECT_EQ(refusedLeft, "-1");  // ignored, kept, and nothing said
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(afterSets, QStringList({"0.5''", "1''", "10''", "2''", "22''"}));
    // What remains after 22'' and 2'' are cleared: 720, 1440, and 10'' = 14400 twips.
    EXPECT_EQ(rich->ParaFormat().TabStops, std::vector<int>({720, 1440, 14400}));

    // Clear All, then OK with a position still typed: it is set first.
    script.Steps = {[](TCustomForm* f) {
        // Clear All removes 720 and 1440; the 3'' typed then becomes the only stop, 3 × 1440 =
        // 4320.
        Tabs(f)->Button4->Click();
        Tabs(f)->Edit1->SetText("3");
        Tabs(f)->OKButton->Click();
    }};
    rich->ExecuteTabsDialog();
    EXPECT_EQ(rich->ParaFormat().TabStops, std::vector<int>({4320}));
}

TEST_F(DialogFixture, EnterInTheTabEditSetsOrClosesAndOKWithABadPositionStaysOpen) {
    rich->SetMeasurementUnits(muCentimeters);
    SetTabs({});
    bool okDefaultWhileTyping = true;
    QStringList listed;
    QString focused;
    script.Steps = {
        [&](TCustomForm* f) {
            auto* d = Tabs(f);
            d->Edit1->SetFocus();
            okDefaultWhileTyping = d->OKButton->Default();
            TypeText("2.54");
            TypeKey(VK_RETURN, u'\r');
            listed = d->ListBox1->Items()->Text().split("\r\n", Qt::SkipEmptyParts);
            d->Edit1->SetText("-1");
            d->OKButton->SetFocus();
            d->OKButton->Click();
        },
        [&](TCustomForm* f) {
            auto* d = Tabs(f);
            focused = f->ActiveControl() ? f->ActiveControl()->Name() : QString();
            d->Edit1->SetText(QString());
            TypeKey(VK_RETURN, u'\r');
        }};
    rich->ExecuteTabsDialog();
    EXPECT_FALSE(okDefaultWhileTyping);
    EXPECT_EQ(listed, QStringList({"2.54 cm"}));
    EXPECT_EQ(focused, "Edit1");
    EXPECT_EQ(rich->ParaFormat().TabStops, std::vector<int>({1440}));
}

// Positions 0.25'' apart are 360 twips apart. The smallest 32 run from 360 to 32 × 360 = 11520,
// and typing from 10'' down shows that the smallest are kept, not the first typed.
TEST_F(DialogFixture, OfMoreThan32PositionsTheSmallest32AreApplied) {
    script.Steps = {[](TCustomForm* f) {
        auto* d = Tabs(f);
        // 40 positions typed from the largest down: 0.25'' to 10''.
        for (int i = 40; i >= 1; --i) {
            d->Edit1->SetText(QString::number(i * 0.25));
            d->Button1->Click();
        }
        d->OKButton->Click();
    }};
    rich->ExecuteTabsDialog();
    const std::vector<int> tabs = rich->ParaFormat().TabStops;
    ASSERT_EQ(tabs.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(tabs[size_t(i)], (i + 1) * 360);
}
