// The library's combo box on its own: the dropped list's size and place, stored values behind
// display texts, the list's incremental search, picking by letter and closing without taking.
#include "tests/platform/ui/uitestutil.h"
#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbcomb.h"
#include "platform/rtl/services.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct DaComboFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    // The form owns the combo, so this raw pointer is freed when form is reset in TearDown.
    TdaDBComboBox* combo = nullptr;

    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 50, 300, 200);
        combo = new TdaDBComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 20, 120, 21);
        form->Show();
        // Key input from TypeKey goes to the focused combo.
        combo->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        // Runs the messages still queued after the form's destruction so they do not reach the
        // next test.
        Application->ProcessMessages();
    }
    void Lines(std::initializer_list<const char*> lines) {
        combo->Items()->Clear();
        for (const char* line : lines) combo->Items()->Add(QString::fromUtf8(line));
    }
};

}  // namespace

TEST_F(DaComboFixture, TheListDropsUnderTheEditNeverActiveAndAsHighAsItsRows) {
    struct Case {
        int items;
        int height;
    } cases[] = {{3, 52}, {20, 132}, {0, 4}};
    combo->SetItemHeight(16);
    TCustomForm* active = Application->ActiveWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        combo->Items()->Clear();
        for (int i = 0; i < c.items; ++i) combo->Items()->Add(QString::number(i));
        combo->DropDown();
        ASSERT_TRUE(combo->IsDroppedDown());
        const TPoint corner = form->ClientToScreen({10, 20});
        // The list opens 20 pixels below the combo's top-left screen corner and is as wide as the
        // combo, 120.
        EXPECT_EQ(combo->ListWindow()->BoundsRect(), Bounds(corner.X, corner.Y + 20, 120, c.height));
        EXPECT_TRUE(combo->ListWindow()->Visible());
        // Dropping the list neither activates its window nor takes the focus from the combo.
        EXPECT_EQ(Application->ActiveWindow(), active);
        EXPECT_EQ(GetFocus(), combo);
        combo->CloseUp(false);
        EXPECT_FALSE(combo->ListWindow()->Visible());
    }
    // An OnDropDown handler that adds items: the list shows them.
    combo->OnDropDown = [this](TObject*) { combo->Items()->Add("novo"); };
    combo->DropDown();
    EXPECT_EQ(combo->List()->Items()->Count(), 1);
    combo->CloseUp(false);
}

TEST_F(DaComboFixture, AMapListShowsDisplayTextsAndStoresTheirValues) {
    auto table = std::make_unique<TdaClientDataSet>();
    table->FieldDefs().Add("Lado", TFieldType::ftString, 4);
    table->CreateDataSet();
    table->AppendRecord({"1"});
    table->AppendRecord({"9"});
    table->First();
    auto* source = new TdaDataSource(form.get());
    source->SetDataSet(table.get());
    combo->SetMapList(true);
    // Each line holds a display text, a tab, then the stored value.
    Lines({"Left\t0", "Right\t1"});
    combo->SetDataSource(source);
    combo->SetDataField("Lado");
    EXPECT_EQ(combo->Text(), "Right");
    table->Next();
    // The second record holds 9, which no line maps, so the text is empty.
    EXPECT_EQ(combo->Text(), "");  // an unknown value
    // Choosing Right stores 1.
    combo->SetFocus();
    combo->DropDown();
    combo->List()->SetItemIndex(1);
    combo->CloseUp(true);
    EXPECT_EQ(combo->Text(), "Right");
    EXPECT_EQ(combo->GetStoredText(), "1");
    form->SetFocus();
    // Writes the stored value, not the display text, into the field.
    combo->DataLink()->UpdateRecord();
    EXPECT_EQ(table->FieldByName("Lado")->AsString(), "1");
    table->Cancel();
    // The source is detached because the table is freed at the end of this test while the source
    // lives on with the form.
    combo->SetDataSource(nullptr);
}

TEST_F(DaComboFixture, AnOwnerDrawnListJoinsKeysTypedWithinOneAndAHalfSeconds) {
    TFakeClock clock;
    clock.Ticks = 10000;
    SetClock(&clock);
    // The list is owner-drawn, with a draw handler that paints nothing.
    combo->SetStyle(csOwnerDrawFixed);
    combo->OnDrawItem = [](TWinControl*, int, const TRect&, TOwnerDrawState) {};
    Lines({"Alpha", "Beta", "Bravo", "Charlie"});
    combo->DropDown();
    struct Step {
        quint32 pause;
        QChar key;
        int row;
    } steps[] = {{0, u'b', 1}, {1500, u'r', 2}, {1501, u'c', 3}, {100, u'x', -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(QString(s.key).toStdString());
        clock.Advance(s.pause);
        TypeKey(s.key.toUpper().unicode(), s.key);
        EXPECT_EQ(combo->List()->ItemIndex(), s.row);
    }
    combo->CloseUp(false);
    // Puts back the real clock for later tests.
    SetClock(nullptr);
}

TEST_F(DaComboFixture, APickListChoosesByLetterAndClosingWithoutAcceptLeavesTheText) {
    combo->SetStyle(csDropDownList);
    Lines({"Alpha", "beta", "Bravo", "Charlie"});
    bool accepted = true;
    combo->OnCloseUp = [&](TObject*, bool accept) { accepted = accept; };
    struct Step {
        QChar key;
        const char* text;
    } steps[] = {{u'b', "beta"}, {u'B', "Bravo"}, {u'b', "beta"}, {u'c', "Charlie"}};
    for (const Step& s : steps) {
        TypeKey(s.key.toUpper().unicode(), s.key);
        EXPECT_EQ(combo->Text(), s.text);
    }
    // Down on the last line does not move the selection.
    TypeKey(VK_DOWN);  // on the last line: nothing
    EXPECT_EQ(combo->Text(), "Charlie");
    TypeKey(VK_UP);
    EXPECT_EQ(combo->Text(), "Bravo");
    combo->DropDown();
    combo->List()->SetItemIndex(0);
    // Item 0 is selected, but closing without accepting keeps Bravo and passes false to OnCloseUp.
    combo->CloseUp(false);
    EXPECT_EQ(combo->Text(), "Bravo");
    EXPECT_FALSE(accepted);
}
