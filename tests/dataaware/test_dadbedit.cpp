// The library's picture-mask edits: typing through the picture, the exit a failing text is
// refused, and the date filled in on Space.
#include "tests/platform/ui/uitestutil.h"
#include "dataaware/dadbedit.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/stdctrls/stdctrls.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// An edit without a field on a form, with a second control to leave it for.
struct DaEditFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TdaDBCustomEdit* edit = nullptr;
    TEdit* other = nullptr;
    // Cleared before each step, so it holds only what that step's OnCheckValue calls reported.
    std::vector<bool> checks;  // what OnCheckValue heard
    // Installed in SetUp so any exception is recorded rather than shown. It is removed in
    // TearDown, after the form is gone.
    TRecordingExceptionBox box;

    void SetUp() override {
        Application->SetExceptionBox(&box);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 100);
        edit = new TdaDBCustomEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 120, 21);
        edit->OnCheckValue = [this](TObject*, bool passes) { checks.push_back(passes); };
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(150, 10, 100, 21);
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

TEST_F(DaEditFixture, TypingGoesThroughThePictureInBorderedAndInCellEdits) {
    struct Case {
        const char* name;
        TBorderStyle border;
        const char* mask;
        const char* text;  // before the key
        int caret;
        QChar key;
        const char* after;
        int beeps;
        std::vector<bool> heard;  // OnCheckValue
    } cases[] = {
        {"the third digit completes the mask", bsSingle, "###", "12", 2, u'3', "123", 0, {true}},
        {"in a cell too", bsNone, "###", "12", 2, u'3', "123", 0, {true}},
        {"a digit before the others goes first", bsSingle, "###", "12", 0, u'9', "912", 0, {true}},
        {"in a cell it is never moved behind them", bsNone, "###", "12", 0, u'9', "912", 0, {true}},
        {"nor in the middle", bsNone, "###", "12", 1, u'9', "192", 0, {true}},
        {"an incomplete text is taken, and heard as failing", bsNone, "###", "1", 1, u'2', "12", 0, {false}},
        {"a literal is filled in", bsSingle, "##-##", "1", 1, u'2', "12-", 0, {false}},
        {"the mask's case", bsNone, "&&", "", 0, u'a', "A", 0, {false}},
        {"a refused key at the end beeps and is dropped", bsSingle, "###", "123", 3, u'4', "123", 1, {}},
        {"in the middle the edit takes it, failing", bsNone, "##", "12", 1, u'x', "1x2", 0, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetBorderStyle(c.border);
        edit->Picture()->SetPictureMask(QString::fromLatin1(c.mask));
        edit->SetText(QString::fromLatin1(c.text));
        edit->SetSelStart(c.caret);
        // Cleared after SetText so only the typed key's checks are compared.
        checks.clear();
        // Counts only the beeps from this point, so each case starts at zero.
        TBeepCounter beeps;
        TypeKey(c.key.toUpper().unicode(), c.key);
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.after));
        EXPECT_EQ(beeps.Count(), c.beeps);
        EXPECT_EQ(checks, c.heard);
    }
}

TEST_F(DaEditFixture, AChangedTextThatFailsThePictureKeepsTheFocusAndAnEmptyOnePasses) {
    edit->Picture()->SetPictureMask("###");
    checks.clear();
    // An empty text passes the mask and is reported as passing.
    EXPECT_TRUE(edit->CheckValue(QString()));
    EXPECT_EQ(checks, std::vector<bool>{true});

    TypeText("12");
    TBeepCounter beeps;
    other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(GetFocus(), edit);
    // "12" is incomplete for "###", so leaving is refused. The whole text is then selected and one
    // beep sounds.
    EXPECT_TRUE(edit->ExitRefused());
    EXPECT_EQ(edit->SelLength(), 2);
    EXPECT_EQ(beeps.Count(), 1);

    // Allowed, or completed, it goes.
    edit->Picture()->SetAllowInvalidExit(true);
    other->SetFocus();
    // With invalid exits allowed, the same incomplete text lets the focus go.
    EXPECT_EQ(GetFocus(), other);
    EXPECT_FALSE(edit->ExitRefused());
    edit->Picture()->SetAllowInvalidExit(false);
    edit->SetFocus();
    edit->SelectAll();
    TypeText("123");
    other->SetFocus();
    EXPECT_EQ(GetFocus(), other);
    // The completed "123" leaves without a further beep, so the count stays at 1.
    EXPECT_EQ(beeps.Count(), 1);
}

TEST_F(DaEditFixture, SpaceFillsTheDateAPartAtATime) {
    // Saved and restored at the end so the changed date format does not leak into other tests.
    TFormatSettings saved = FormatSettings();
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    FormatSettings().DateSeparator = u'/';
    TFakeClock clock;
    clock.NowValue = EncodeDate(2026, 3, 5);
    SetClock(&clock);
    // As an unbound date edit, Space fills in parts of the clock's current date.
    edit->SetUnboundDataType(daEdtDate);
    edit->SetText(QString());
    // Each Space adds the next part in the dd/mm/yyyy order, first the day, then the month, each
    // followed by the separator, and last the year.
    const char* steps[] = {"05/", "05/03/", "05/03/2026"};
    for (const char* step : steps) {
        TypeKey(VK_SPACE, u' ');
        EXPECT_EQ(edit->Text(), step);
    }
    SetClock(nullptr);
    FormatSettings() = saved;
}
