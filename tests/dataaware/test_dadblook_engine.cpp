// The lookup combo over an engine table: typed prefixes search the table's index, and a table
// that narrows itself by ranges is searched after half the delay.
#include "tests/dataaware/dalookup_test.h"
#include "tests/platform/db/enginetestutil.h"
#include "dataaware/datable.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The types table of an engine database: its primary key is ESP_TOTAL, and ByLaje a
// case-insensitive index on LAJE.
struct EngineLookupFixture : TLookupComboForm {
    TTempDatabase db{QStringLiteral("Slabs")};
    std::unique_ptr<TdaTable> types = std::make_unique<TdaTable>();

    void SetUp() override {
        db.Db->CreateTable(QStringLiteral("types"),
                           {{QStringLiteral("LAJE"), TEngFieldType::String, 10, true},
                            {QStringLiteral("ESP_TOTAL"), TEngFieldType::Integer, 0, false}},
                           {{QStringLiteral("PrimaryKey"), {QStringLiteral("ESP_TOTAL")}, true, true, false, false},
                            {QStringLiteral("ByLaje"), {QStringLiteral("LAJE")}, false, true, false, true}});
        auto cursor = db.Db->OpenTable(QStringLiteral("types"), std::nullopt, false);
        for (const char* prefix : {"C2", "B1"})
            for (int i = 5; i >= 0; --i)
                cursor->Insert({QString::fromLatin1(prefix) + QString::number(i), (prefix[0] == 'B' ? 10 : 20) + i});
        types->SetDatabaseName(db.Alias);
        types->SetTableName(QStringLiteral("types"));
        types->Open();
        PlaceCombo(types.get());
    }
};

}  // namespace

TEST_F(EngineLookupFixture, TypedPrefixesSearchTheIndex) {
    combo->DropDown();
    ASSERT_TRUE(combo->ListVisible());
    TypeText("c2");
    Wait(333);
    // The table went on the index of the lookup field, a case-insensitive one.
    EXPECT_EQ(types->IndexName(), QStringLiteral("ByLaje"));
    EXPECT_EQ(Current(), "C20");
    EXPECT_EQ(combo->List()->DisplayText(), "C20");
    EXPECT_TRUE(combo->Found());
    TypeKey(VK_RETURN, u'\r');
    EXPECT_EQ(data->FieldByName("Tipo")->AsString(), "C20");
    // A closed list finds the key itself.
    EXPECT_TRUE(combo->FindTableValue(QStringLiteral("b13"), QStringLiteral("LAJE"), false));
    EXPECT_EQ(Current(), "B13");
    EXPECT_FALSE(combo->FindTableValue(QStringLiteral("Z9"), QStringLiteral("LAJE"), false));
}

TEST_F(EngineLookupFixture, ATableThatNarrowsByRangesIsSearchedAfterHalfTheDelay) {
    types->SetNarrowSearch(true);
    combo->DropDown();
    TypeText("b1");
    Wait(165);
    EXPECT_EQ(types->RecordCount(), 12);
    Wait(1);
    EXPECT_EQ(types->RecordCount(), 6);  // narrowed to B10..B15
    EXPECT_EQ(Current(), "B10");
}
