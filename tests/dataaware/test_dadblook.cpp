// The lookup combo on a form of its own: the search a third of a second after the last key, the
// completion of a typed prefix, the refused drop-downs, and the list scrolling while the mouse is
// held below it.
#include "tests/dataaware/dalookup_test.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The lookup table holds twelve types, B10 to B15 and C20 to C25.
struct LookupComboFixture : TLookupComboForm {
    std::unique_ptr<TdaClientDataSet> types =
        MakeDaTable({{"LAJE", TFieldType::ftString}, {"ESP_TOTAL", TFieldType::ftInteger}});

    void SetUp() override {
        for (const char* prefix : {"B1", "C2"})
            for (int i = 0; i < 6; ++i) types->AppendRecord({QString::fromLatin1(prefix) + QString::number(i), 12 + i});
        types->SetIndexFieldNames("LAJE");
        PlaceCombo(types.get());
    }
};

}  // namespace

TEST_F(LookupComboFixture, TwoQuickKeysWithTheListOpenGiveOneSearchAThirdOfASecondAfterTheSecond) {
    combo->DropDown();
    ASSERT_TRUE(combo->ListVisible());
    EXPECT_EQ(Current(), "B10");  // no value yet: the first type
    TypeText("c");
    Wait(200);
    TypeText("2");
    Wait(332);
    EXPECT_EQ(Current(), "B10") << "no search before a third of a second has passed since the last key";
    Wait(1);
    EXPECT_EQ(Current(), "C20");
    EXPECT_EQ(combo->List()->DisplayText(), "C20");
    EXPECT_FALSE(combo->SearchTimer()->Enabled());
    EXPECT_EQ(combo->Text(), "c2");
    // Enter takes the record found: the field holds its type.
    TypeKey(VK_RETURN, u'\r');
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(combo->Text(), "C20");
    EXPECT_EQ(data->FieldByName("Tipo")->AsString(), "C20");
}

TEST_F(LookupComboFixture, ShowMatchTextCompletesATypedPrefixButNotAfterABackspace) {
    combo->SetShowMatchText(true);
    TypeText("c");
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(combo->Text(), "c20");
    EXPECT_EQ(combo->SelStart(), 1);
    EXPECT_EQ(combo->SelLength(), 2);
    TypeKey(VK_BACK, QChar(8));
    EXPECT_EQ(combo->Text(), "c") << "the completion deleted stays deleted";
    TypeText("2");
    EXPECT_EQ(combo->Text(), "c20");
    EXPECT_EQ(combo->SelLength(), 1);
    TypeText("4");
    EXPECT_EQ(combo->Text(), "c24");
    EXPECT_EQ(Current(), "C24");
    // Leaving writes the type typed: the display field is the lookup field.
    form->SetFocus();
    combo->DataLink()->UpdateRecord();
    EXPECT_EQ(data->FieldByName("Tipo")->AsString(), "c24");
}

TEST_F(LookupComboFixture, NoListDropsWithoutAnActiveLookupTable) {
    TMessageRecorder messages;
    combo->SetLookupTable(nullptr);
    combo->DropDown();
    types->Close();
    combo->SetLookupTable(types.get());
    combo->DropDown();
    EXPECT_EQ(messages.Texts, QStringList({"No lookup table specified!", "Lookup table is not active!"}));
    EXPECT_EQ(messages.Kinds, std::vector<int>({daMsgWarning, daMsgWarning}));
    EXPECT_FALSE(combo->ListVisible());
}

TEST_F(LookupComboFixture, TheListDropsUnderTheComboAndScrollsEverySixtiethOfASecondWhileTheMouseIsHeldBelow) {
    combo->SetDropDownCount(4);
    data->Edit();
    data->FieldByName("Tipo")->SetAsString("B11");
    combo->DropDown();
    TPopupWindow* popup = combo->ListWindow();
    ASSERT_TRUE(popup->Visible());
    const TPoint corner = form->ClientToScreen({10, 20});
    EXPECT_EQ(popup->Left(), corner.X);
    EXPECT_EQ(popup->Top(), corner.Y + 25 - 1);
    EXPECT_EQ(combo->List()->VisibleDataRowCount(), 4);
    EXPECT_EQ(Current(), "B11");
    EXPECT_EQ(GetFocus(), combo) << "the combo keeps the keyboard";

    // Pressed on the first row, then held below the list.
    MouseOn(popup, WM_LBUTTONDOWN, 5, 3, MK_LBUTTON);
    const int topRecord = types->RecNo();
    MouseOn(popup, WM_MOUSEMOVE, 5, popup->ClientHeight() + 30, MK_LBUTTON);
    Wait(59);
    EXPECT_EQ(types->RecNo(), topRecord);
    Wait(1);
    EXPECT_EQ(types->RecNo(), topRecord + 4) << "the record just below the last visible row";
    Wait(60);
    EXPECT_EQ(types->RecNo(), topRecord + 5);
    // Releasing takes the record the list stands on and closes the list.
    MouseOn(popup, WM_LBUTTONUP, 5, popup->ClientHeight() + 30);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(combo->Text(), Current());
    EXPECT_EQ(data->FieldByName("Tipo")->AsString(), Current());
    Wait(300);
    EXPECT_EQ(types->RecNo(), topRecord + 5) << "the scrolling stops with the button";
}

TEST_F(LookupComboFixture, EscapeClosesTheListAndRestoresTheTextAndDownChoosesTheNextType) {
    data->Edit();
    data->FieldByName("Tipo")->SetAsString("C22");
    data->Post();
    combo->SetFocus();
    combo->DropDown();
    TypeKey(VK_DOWN);
    EXPECT_EQ(combo->Text(), "C23");
    TypeKey(VK_ESCAPE, QChar(27));
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(combo->Text(), "C22");
    EXPECT_EQ(data->FieldByName("Tipo")->AsString(), "C22");
    // Alt+Down drops the list, Down moves a row and Tab takes it.
    SetKeyPressed(VK_MENU, true);
    TypeKey(VK_DOWN);
    SetKeyPressed(VK_MENU, false);
    ASSERT_TRUE(combo->ListVisible());
    TypeKey(VK_DOWN);
    TypeKey(VK_TAB, u'\t');
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(data->FieldByName("Tipo")->AsString(), "C23");
}
