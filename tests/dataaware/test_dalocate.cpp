/*
 * Tests record location over a six-row table. daLocateRecord walks from the first record, or from
 * the one after the current one, and compares a field by exact, start or anywhere match. It stops
 * on the hit or returns to where it began. A counting data link shows whether controls see the
 * walk. The lower-level helpers for text matching, blob reading, field text and field kind are
 * checked directly against fixed case tables.
 */
#include "dacommon_test.h"

#include "dataaware/dadatsrc.h"
#include "dataaware/dalocate.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

namespace {

using FT = TFieldType;

// Counts what a grid would repaint for.
class TCountingLink : public TDataLink {
public:
    // ControlsDoNotFollowTheWalk zeroes both counters before each search and reads them
    // afterwards.
    int Changes = 0, Scrolls = 0;

protected:
    void DataSetChanged() override { ++Changes; }
    void DataSetScrolled(int) override { ++Scrolls; }
};

// Six slabs; Laje and Vao hold the texts and numbers the searches look for.
class DalocateTest : public ::testing::Test {
protected:
    // The rows in order hold the Laje values L1, ABC, abcd, xABCx, null and abc. Record 5 has no
    // Laje and record 6 has no Vao, and the empty-text and conversion tests depend on that.
    void SetUp() override {
        // Reset first so that number texts such as 2.50 are read under the same settings on every
        // run.
        ResetFormatSettings();
        Table = MakeDaTable({{"Laje", FT::ftString}, {"Vao", FT::ftFloat}, {"Obs", FT::ftMemo}});
        const QVariant null;
        Table->AppendRecord({"L1", 1.0, null});
        Table->AppendRecord({"ABC", 2.5, "Laje de cobertura"});
        Table->AppendRecord({"abcd", 3.0, null});
        Table->AppendRecord({"xABCx", 2.5, "ação"});
        Table->AppendRecord({null, 4.0, null});
        Table->AppendRecord({"abc", null, null});
        Source.SetDataSet(Table.get());
        Link.SetDataSource(&Source);
        Link.SetBufferCount(3);
    }
    int RecNo() const { return Table->RecNo(); }

    std::unique_ptr<TdaClientDataSet> Table;
    TdaDataSource Source;
    TCountingLink Link;
};

// For the second case, an exact, case-sensitive search from the beginning rejects ABC and abcd and
// lands on record 6, abc. Ignoring case, record 2, ABC, already matches.
TEST_F(DalocateTest, FindsByMatchTypeCaseAndStartingPoint) {
    const struct {
        bool fromBeginning;
        int startRecNo;
        const char* field;
        const char* value;
        int matchType;
        bool caseSensitive;
        int foundRecNo;  // 0: not found, and the dataset stays on startRecNo
    } cases[] = {
        {true, 4, "Laje", "abc", daMatchExact, false, 2},
        {true, 4, "Laje", "abc", daMatchExact, true, 6},
        {true, 6, "Laje", "abc", daMatchStart, false, 2},
        {false, 2, "Laje", "abc", daMatchStart, false, 3},  // the current record is skipped
        {false, 3, "Laje", "abc", daMatchAnywhere, false, 4},
        {false, 2, "Laje", "ABC", daMatchAnywhere, true, 4},
        {false, 3, "Laje", "abc", daMatchStart, true, 6},
        {true, 3, "Laje", "", daMatchExact, false, 5},  // the first empty text
        {true, 3, "Laje", "", daMatchStart, false, 0},
        {true, 3, "Laje", "", daMatchAnywhere, false, 0},
        {false, 4, "Laje", "zzz", daMatchAnywhere, false, 0},
        {true, 4, "Laje", "abc", 3, false, 0},  // no such match type
        {true, 6, "Laje", "L1", daMatchExact, true, 1},  // from the beginning the first counts
        {false, 1, "Laje", "L1", daMatchExact, true, 0},
        {false, 6, "Laje", "abc", daMatchAnywhere, false, 0},  // already on the last record
        // Numbers: an exact search compares values, other searches texts.
        {true, 5, "Vao", "2.50", daMatchExact, false, 2},
        {false, 2, "Vao", "2.5", daMatchExact, false, 4},
        {true, 5, "Vao", "1", daMatchExact, false, 1},
        {true, 1, "Vao", "abc", daMatchExact, false, 0},
        {true, 1, "Vao", "2.", daMatchStart, false, 2},
        // A memo's text.
        {true, 1, "Obs", "COBERTURA", daMatchAnywhere, false, 2},
        {true, 1, "Obs", "AÇÃO", daMatchExact, false, 4},
        {true, 1, "Obs", "Laje", daMatchStart, true, 2},
        {true, 1, "Obs", "laje", daMatchStart, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.value + "' type " + std::to_string(c.matchType) +
                     (c.caseSensitive ? " cs" : " ci") + (c.fromBeginning ? " first" : " next") +
                     " from " + std::to_string(c.startRecNo));
        // Each case sets its own start row, so no case depends on where the previous one left the
        // cursor.
        Table->SetRecNo(c.startRecNo);
        const bool found = daLocateRecord(c.fromBeginning, Table.get(), QString::fromLatin1(c.field),
                                          QString::fromUtf8(c.value), c.matchType, c.caseSensitive);
        EXPECT_EQ(found, c.foundRecNo != 0);
        // A miss must leave the cursor on the starting row, not on the last row walked.
        EXPECT_EQ(RecNo(), c.foundRecNo != 0 ? c.foundRecNo : c.startRecNo);
        // Hit, miss or bad match type, the search must not leave controls disabled.
        EXPECT_FALSE(Table->ControlsDisabled());
    }
}

// From record 3 the walk passes record 4 (2.5) and record 5 (4.0), then reaches record 6, whose
// Vao is empty. Converting that value raises EConvertError, yet the cursor still returns to 3.
TEST_F(DalocateTest, NumberSearchMeetingAnEmptyValueRaisesAndRestores) {
    Table->SetRecNo(3);
    EXPECT_THROW(daLocateRecord(false, Table.get(), QStringLiteral("Vao"), QStringLiteral("9"),
                                daMatchExact, false),
                 EConvertError);
    EXPECT_EQ(RecNo(), 3);
    EXPECT_FALSE(Table->ControlsDisabled());
}

// An unknown field name produces one warning through the message hook and returns false without
// moving the cursor.
TEST_F(DalocateTest, MissingFieldIsAWarningAndNothingMoves) {
    TMessageRecorder messages;
    Table->SetRecNo(3);
    EXPECT_FALSE(daLocateRecord(true, Table.get(), QStringLiteral("Nada"), QStringLiteral("x"),
                                daMatchExact, false));
    EXPECT_EQ(RecNo(), 3);
    EXPECT_EQ(messages.Texts, QStringList({"Field Nada not found."}));
    EXPECT_EQ(messages.Kinds, std::vector<int>({daMsgWarning}));
}

// Record 1 is left in edit with Laje set to Nova. The search posts it first, ends in browse state
// on record 6, and Nova is still there when read back after First.
TEST_F(DalocateTest, PendingEditIsPostedFirst) {
    Table->SetRecNo(1);
    Table->Edit();
    Table->FieldByName(QStringLiteral("Laje"))->SetAsString(QStringLiteral("Nova"));
    EXPECT_TRUE(daLocateRecord(false, Table.get(), QStringLiteral("Laje"), QStringLiteral("abc"),
                               daMatchExact, true));
    EXPECT_EQ(Table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(RecNo(), 6);
    Table->First();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Laje"))->AsString(), QStringLiteral("Nova"));
}

TEST_F(DalocateTest, ControlsDoNotFollowTheWalk) {
    for (const char* value : {"abc", "zzz"}) {  // found on the last row; not found at all
        Table->First();
        Link.Changes = Link.Scrolls = 0;
        daLocateRecord(false, Table.get(), QStringLiteral("Laje"), QString::fromLatin1(value),
                       daMatchExact, true);
        // One change when the controls come back, none per record walked.
        EXPECT_EQ(Link.Changes, 1) << value;
        // Scrolls stays at zero because the cursor moves only while controls are disabled. The
        // single change is the refresh when they come back.
        EXPECT_EQ(Link.Scrolls, 0) << value;
    }
}

// As these cases show, the search stays when the current text equals the value, ignoring case
// unless the search is case-sensitive, whatever the match type. Record 3 holds abcd, which starts
// with abc, yet the search restarts from the beginning and lands on record 2, ABC.
TEST_F(DalocateTest, FindValueStaysWhenTheCurrentRecordAlreadyHoldsTheValue) {
    const struct {
        int startRecNo;
        const char* value;
        int matchType;
        bool caseSensitive;
        int recNo;
    } cases[] = {
        {6, "ABC", daMatchExact, false, 6},      // "abc" equals "ABC" ignoring case: stays
        {6, "ABC", daMatchAnywhere, false, 6},
        {6, "ABC", daMatchExact, true, 2},       // case counts: searched from the beginning
        {3, "abc", daMatchStart, false, 2},
        {4, "xABCx", daMatchStart, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Table->SetRecNo(c.startRecNo);
        EXPECT_TRUE(daFindValue(Table.get(), QString::fromLatin1(c.value), QStringLiteral("Laje"),
                                c.matchType, c.caseSensitive));
        EXPECT_EQ(RecNo(), c.recNo);
    }
    // With no rows there is nothing to stay on or find, so even a null value gives false.
    TdaClientDataSet empty;
    empty.FieldDefs().Add(QStringLiteral("Laje"), FT::ftString, 6);
    empty.CreateDataSet();
    EXPECT_FALSE(daFindValue(&empty, QString(), QStringLiteral("Laje"), daMatchExact, false));
}

// Ignoring case, the text is compared in upper case against a value that is already upper case, so
// abc matches ABC, including non-ASCII letters as in ação. An empty value matches only an empty
// text, and only under an exact match. The unknown types 3 and -1 never match.
TEST(Dalocate, MatchTextRules) {
    const struct {
        const char* text;
        const char* value;  // given already in upper case when not case sensitive
        int matchType;
        bool caseSensitive;
        bool match;
    } cases[] = {
        {"ABC", "ABC", daMatchExact, false, true},     {"abc", "ABC", daMatchExact, false, true},
        {"ABCD", "ABC", daMatchExact, false, false},   {"ABCD", "ABC", daMatchStart, false, true},
        {"xABCx", "ABC", daMatchAnywhere, false, true}, {"xABCx", "ABC", daMatchStart, false, false},
        {"abc", "ABC", daMatchExact, true, false},     {"abc", "abc", daMatchStart, true, true},
        {"", "", daMatchExact, false, true},           {"abc", "", daMatchStart, false, false},
        {"abc", "", daMatchAnywhere, false, false},    {"ação", "AÇÃO", daMatchExact, false, true},
        {"abc", "ABC", 3, false, false},               {"abc", "ABC", -1, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(daMatchText(QString::fromUtf8(c.text), QString::fromUtf8(c.value), c.matchType,
                              c.caseSensitive),
                  c.match)
            << c.text << " / " << c.value << " type " << c.matchType;
}

// A memo field with no dataset and a null field both fail to give a blob. Each reports Fail to
// create blob as information and counts as no match.
TEST(Dalocate, BlobThatCannotBeReadIsReportedAndDoesNotMatch) {
    TMessageRecorder messages;
    TMemoField closed(nullptr);  // belongs to no open dataset
    EXPECT_FALSE(daMatchBlobText(&closed, QStringLiteral("X"), false, daMatchAnywhere));
    EXPECT_FALSE(daMatchBlobText(nullptr, QStringLiteral("X"), false, daMatchAnywhere));
    EXPECT_EQ(messages.Texts, QStringList({"Fail to create blob", "Fail to create blob"}));
    EXPECT_EQ(messages.Kinds, std::vector<int>({daMsgInformation, daMsgInformation}));
}

TEST(Dalocate, FieldTextOfRawValues) {
    ResetFormatSettings();
    const TDateTime day = EncodeDate(2024, 3, 15);
    const TDateTime moment = day + EncodeTime(10, 30, 0, 0);
    const struct {
        FT type;
        QVariant raw;
        QString text;
    } cases[] = {
        {FT::ftString, QStringLiteral("P1"), QStringLiteral("P1")},
        {FT::ftSmallint, -7, QStringLiteral("-7")},
        {FT::ftInteger, 123456, QStringLiteral("123456")},
        {FT::ftBoolean, true, QStringLiteral("True")},
        {FT::ftBoolean, false, QStringLiteral("False")},
        {FT::ftFloat, 2.5, QStringLiteral("2.5")},
        {FT::ftDate, day, DateTimeToStr(day)},
        {FT::ftDateTime, moment, DateTimeToStr(moment)},
        {FT::ftTime, EncodeTime(10, 30, 0, 0), TimeToStr(EncodeTime(10, 30, 0, 0))},
        {FT::ftMemo, QStringLiteral("texto"), QString()},
        {FT::ftString, QVariant(), QString()},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TField> field(CreateField(nullptr, c.type, 10));
        // Seeded with old so the test shows that memo and null raw values replace the text with an
        // empty one.
        QString text = QStringLiteral("old");
        daGetFieldText(field.get(), c.raw, text);
        EXPECT_EQ(text, c.text) << FieldTypeName(c.type).toStdString();
    }
}

// A fresh TClientDataSet with nothing configured reports an index that is not case-sensitive.
TEST(Dalocate, FloatFieldsAndIndexCase) {
    TFloatField vao(nullptr);
    TIntegerField count(nullptr);
    EXPECT_TRUE(daIsFloatField(&vao));
    EXPECT_FALSE(daIsFloatField(&count));
    EXPECT_FALSE(daIsFloatField(nullptr));
    TClientDataSet table;
    EXPECT_FALSE(daIsIndexCaseSensitive(&table));
}

}  // namespace
