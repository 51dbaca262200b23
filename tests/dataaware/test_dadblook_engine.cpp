// The lookup combo over an engine table: typed prefixes search the table's index, and a table
// that narrows itself by ranges is searched after half the delay.
#include "tests/dataaware/dacommon_test.h"
#include "tests/platform/db/enginetestutil.h"
#include "tests/platform/ui/uitestutil.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadblook.h"
#include "dataaware/datable.h"
#include "platform/rtl/services.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct EngineLookupFixture : ::testing::Test {
    TFakeClock clock;
    TTempDatabase db{QStringLiteral("Slabs")};
    std::unique_ptr<TForm> form;
    std::unique_ptr<TdaClientDataSet> data = MakeDaTable({{"Tipo", TFieldType::ftString}});
    std::unique_ptr<TdaTable> types = std::make_unique<TdaTable>();
    TdaDBLookupCombo* combo = nullptr;

    void SetUp() override {
        clock.Ticks = 5000;
        SetClock(&clock);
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
        data->AppendRecord({QVariant()});
        form = std::make_unique<TForm>();
        form->SetBounds(100, 50, 400, 300);
        auto* source = new TdaDataSource(form.get());
        source->SetDataSet(data.get());
        combo = new TdaDBLookupCombo(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 20, 150, 25);
        combo->SetDataSource(source);
        combo->SetDataField("Tipo");
        combo->SetLookupTable(types.get());
        combo->SetLookupField("LAJE");
        form->Show();
        combo->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override {
        combo->SetDataSource(nullptr);
        form.reset();
        Application->ProcessMessages();
        SetClock(nullptr);
    }
    QString Current() const { return types->FieldByName("LAJE")->AsString(); }
    void Wait(quint32 ms) {
        clock.Advance(ms);
        Application->ProcessMessages();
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
