// The filter-expression compiler: the blob laid out byte for byte, the constants by field type,
// grouping, the refusals, and the locale's date, time and decimal forms.

#include "dacommon_test.h"

#include "dataaware/dafilter.h"
#include "platform/dbengine/engfilter.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/exceptions.h"

#include <QDate>
#include <optional>
#include <QtEndian>

namespace {

using FT = TFieldType;

// Builds the exact bytes a value of type T takes in little-endian order, for comparison with blob
// contents.
template <class T>
QByteArray LittleEndianBytes(T value) {
    QByteArray b(sizeof(T), '\0');
    qToLittleEndian(value, b.data());
    return b;
}

// U16 and U32 read an unsigned little-endian value at a byte offset of the blob.
int U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
int U32(const QByteArray& b, int at) { return static_cast<int>(qFromLittleEndian<quint32>(b.constData() + at)); }
// Slot fields: +0 class, +4 operator, +8, +10, +12.
int Slot(const QByteArray& b, int slot, int part) {
    // The node slots start at byte 10 and take 14 bytes each, so slot 1 begins at 24. Parts 0 and
    // 4 are 32-bit; parts 8, 10 and 12 are 16-bit.
    const int at = 10 + 14 * slot;
    return part == 0 ? U32(b, at) : part == 4 ? U32(b, at + 4) : U16(b, at + part);
}

// One field per type the compiler distinguishes. Format settings are reset before and after
// because tests change separators and the date format.
class FilterCompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFormatSettings();
        FTable = MakeDaTable({{"Name", FT::ftString}, {"Qty", FT::ftInteger}, {"Small", FT::ftSmallint},
                              {"Stock", FT::ftWord}, {"Price", FT::ftFloat}, {"Money", FT::ftCurrency},
                              {"Active", FT::ftBoolean}, {"Due", FT::ftDate}, {"Starts", FT::ftTime},
                              {"Stamp", FT::ftDateTime}, {"A", FT::ftInteger}, {"B", FT::ftInteger}});
    }
    void TearDown() override { ResetFormatSettings(); }
    // An empty optional means the text was refused.
    std::optional<QByteArray> Compile(const QString& text) { return daCompileFilter(text, FTable.get()); }
    // The constant of "<field> = <text>": its type, size and bytes.
    std::tuple<int, int, QByteArray> Constant(const QString& text) {
        const auto blob = Compile(text);
        EXPECT_TRUE(blob) << text.toStdString();
        if (!blob) return {};
        // The header word at byte 8 is where the literal area starts. For "<field> = <text>", slot
        // 1 holds the constant, whose part 8 is its type, part 10 its size and part 12 its offset
        // in that area.
        const int literals = U16(*blob, 8);
        return {Slot(*blob, 1, 8), Slot(*blob, 1, 10), blob->mid(literals + Slot(*blob, 1, 12), Slot(*blob, 1, 10))};
    }

    std::unique_ptr<TdaClientDataSet> FTable;
};

TEST_F(FilterCompilerTest, TheSevenNodeExampleByteForByte) {
    const auto blob = Compile(QStringLiteral("Name = \"Smith\" AND Qty > 5"));
    ASSERT_TRUE(blob);
    QByteArray expected;
    auto u16 = [&](int v) { expected += LittleEndianBytes<quint16>(v); };
    auto slot = [&](int cls, int op, int a, int b, int c) {
        expected += LittleEndianBytes<quint32>(cls);
        expected += LittleEndianBytes<quint32>(op);
        u16(a);
        u16(b);
        u16(c);
    };
    u16(1);    // version
    u16(127);  // 10 + 7 * 14 + 19
    u16(7);
    // 10 is where slot 0 begins, the same base Slot() uses.
    u16(10);
    // 108 = 10 + 7 * 14: the literals follow the seven slots.
    u16(108);
    // Operands are byte offsets from slot 0: 56 is slot 4 and 14 slot 1. The tree is written root
    // first, with the right operand ahead of the left.
    slot(2, 10, 56, 14, 0);  // 0: AND (Name comparison, Qty comparison)
    slot(2, 5, 42, 28, 0);   // 1: Qty > 5
    slot(5, 14, 6, 4, 15);   // 2: integer 5, 4 bytes at 15
    slot(4, 13, 2, 11, 0);   // 3: field 2, "Qty" at 11
    slot(2, 3, 84, 70, 0);   // 4: Name = "Smith"
    slot(5, 14, 1, 6, 5);    // 5: string, 6 bytes at 5
    slot(4, 13, 1, 0, 0);    // 6: field 1, "Name" at 0
    // Literal offsets: "Name" at 0, "Smith" at 5, "Qty" at 11 and the integer at 15. 15 + 4 = 19
    // bytes, and 108 + 19 = 127 in all.
    expected += QByteArray("Name\0Smith\0Qty\0", 15);
    expected += LittleEndianBytes<qint32>(5);
    EXPECT_EQ(blob->toHex(' '), expected.toHex(' '));
}

TEST_F(FilterCompilerTest, ConstantsTakeTheTypeOfTheFieldOnTheLeft) {
    struct {
        const char* Text;
        int Type, Size;
    } const cases[] = {
        {"Qty > 5", engValInteger, 4},      {"Small > 5", engValSmallInt, 2}, {"Stock > 5", engValSmallInt, 2},
        {"Price > 5", engValFloat, 8},      {"Money > 5", engValFloat, 8},    {"Active = T", engValBoolean, 2},
        {"Due = \"01/02/2024\"", engValDate, 4}, {"Starts = \"10:00\"", engValTime, 4},
        {"Stamp = \"01/02/2024\"", engValDateTime, 8}, {"Name = abc", engValString, 4},
    };
    for (const auto& c : cases) {
        const auto [type, size, bytes] = Constant(QString::fromLatin1(c.Text));
        EXPECT_EQ(type, c.Type) << c.Text;
        EXPECT_EQ(size, c.Size) << c.Text;
        EXPECT_EQ(bytes.size(), c.Size) << c.Text;
    }
    // A smallint constant keeps only the low 16 bits of 70000.
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Small > 70000"))), LittleEndianBytes<qint16>(70000 & 0xFFFF));
    // true is stored as -1, but the quoted "yes" is not read as true and stores 0.
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Active = true"))), LittleEndianBytes<qint16>(-1));
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Active = \"yes\""))), LittleEndianBytes<qint16>(0));
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Name = \"a b \""))), QByteArray("a b \0", 5));
    // A quoted constant keeps its trailing space. An unquoted one loses trailing spaces but keeps
    // the inner one.
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Name = a b   "))), QByteArray("a b\0", 4));
    // Letters against a number are the platform's conversion error.
    EXPECT_THROW(Compile(QStringLiteral("Qty > lots")), EConvertError);
}

TEST_F(FilterCompilerTest, DatesTimesAndTheLocalesDecimalSeparator) {
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings().DateSeparator = u'/';
    // The day count puts 1 January of year 1 at day 1. The time is milliseconds since midnight:
    // 45015 s is 45015000 ms.
    const qint64 day = QDate(2024, 3, 15).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    const qint64 ms = (12 * 3600 + 30 * 60 + 15) * 1000LL;
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Due = \"15/03/2024\""))), LittleEndianBytes<qint32>(day));
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Starts = \"12:30:15\""))), LittleEndianBytes<qint32>(ms));
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Stamp = \"15/03/2024 12:30:15\""))),
              LittleEndianBytes<double>(static_cast<double>(day) * 86400000.0 + static_cast<double>(ms)));
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Stamp = \"15/03/2024\""))),
              LittleEndianBytes<double>(static_cast<double>(day) * 86400000.0));
    // The decimal separator is read from the format settings at compile time.
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Price > 2,5"))), LittleEndianBytes<double>(2.5));
    FormatSettings().DecimalSeparator = u'.';
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Price > 2.5"))), LittleEndianBytes<double>(2.5));
}

TEST_F(FilterCompilerTest, PlusAndMinusGroupLeftTimesAndDivideRight) {
    // (A - 2) - B: the right B is a field, as the left of its operator is no operand.
    const auto minus = Compile(QStringLiteral("(A)-(2)-(B)"));
    ASSERT_TRUE(minus);
    // Five nodes: two subtractions and A, 2, B.
    ASSERT_EQ(U16(*minus, 4), 5);
    EXPECT_EQ(Slot(*minus, 0, 4), engOpSub);
    const int left = Slot(*minus, 0, 8) / 14, right = Slot(*minus, 0, 10) / 14;
    EXPECT_EQ(Slot(*minus, left, 0), engNodeBinary);
    EXPECT_EQ(Slot(*minus, right, 0), engNodeField);
    // A / (B / 3).
    const auto divide = Compile(QStringLiteral("(A)/(B)/(3)"));
    ASSERT_TRUE(divide);
    EXPECT_EQ(Slot(*divide, 0, 4), engOpDiv);
    EXPECT_EQ(Slot(*divide, Slot(*divide, 0, 8) / 14, 0), engNodeField);
    // The root's right operand is B / 3, whose own right operand is the constant 3.
    const int inner = Slot(*divide, 0, 10) / 14;
    EXPECT_EQ(Slot(*divide, inner, 0), engNodeBinary);
    EXPECT_EQ(Slot(*divide, Slot(*divide, inner, 10) / 14, 0), engNodeConst);
}

TEST_F(FilterCompilerTest, WhatCompilesToNothing) {
    TMessageRecorder messages;
    // The left side is always taken as a field name, so the constant 5 on the left draws the
    // warning.
    EXPECT_FALSE(Compile(QStringLiteral("5 < Qty")));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Field not found in Table. \r5")});
    EXPECT_EQ(messages.Kinds, std::vector<int>{daMsgWarning});
    EXPECT_FALSE(Compile(QStringLiteral("Price * 2 > 10")));  // a field named "Price * 2"
    EXPECT_EQ(messages.Texts.back(), QStringLiteral("Field not found in Table. \rPrice * 2"));
    // From here refusals must stay silent, as checked at the end.
    messages.Texts.clear();
    EXPECT_FALSE(Compile(QStringLiteral("(Qty > 5")));
    EXPECT_FALSE(Compile(QStringLiteral("Qty >")));
    // 64 characters pass; one more fails rather than being cut.
    const QString at = QString(62, u'x');
    EXPECT_TRUE(Compile(QStringLiteral("Name = \"%1\"").arg(at)));
    EXPECT_FALSE(Compile(QStringLiteral("Name = \"%1x\"").arg(at)));
    // Names and constants past the 1000-byte literal area.
    QStringList terms;
    for (int i = 0; i < 17; ++i) terms << QStringLiteral("Name = \"%1\"").arg(QString(55, QChar(u'a' + i)));
    EXPECT_TRUE(Compile(terms.mid(0, 15).join(QStringLiteral(" OR "))));
    EXPECT_FALSE(Compile(terms.join(QStringLiteral(" OR "))));
    EXPECT_TRUE(messages.Texts.isEmpty());
}

// After a complete comparison, the remaining text is ignored instead of refused.
TEST_F(FilterCompilerTest, TrailingTextAndRunOnConstants) {
    struct {
        const char* Text;
        int Nodes;
        const char* LastLiteral;
    } const cases[] = {
        {"Qty > 5 then some", 3, nullptr},
        {"Qty > 5 =< 3", 3, nullptr},
        {"Name = Smith AND Qty > 5", 3, "Smith AND Qty"},
        {"name = \"x\" or QTY >= 1", 7, nullptr},
    };
    for (const auto& c : cases) {
        const auto blob = Compile(QString::fromLatin1(c.Text));
        ASSERT_TRUE(blob) << c.Text;
        EXPECT_EQ(U16(*blob, 4), c.Nodes) << c.Text;
        if (c.LastLiteral) {
            EXPECT_TRUE(blob->endsWith(QByteArray(c.LastLiteral) + '\0')) << c.Text;
        }
    }
}

TEST_F(FilterCompilerTest, NegativeDecimalsAreReadWholeAndAWordReadInPartIsRefused) {
    struct {
        QChar Separator;
        const char* Text;
        std::optional<double> Price;  // the constant, or nothing compiled
    } const cases[] = {
        {u'.', "Price > -2.5", -2.5},
        {u'.', "Price > -2", -2.0},
        {u'.', "Price>-0.25", -0.25},
        {u',', "Price > -2,5", -2.5},
        {u'.', "Price > 2.5.1", std::nullopt},
        {u'.', "Price > -2.5.1", std::nullopt},
        {u'.', "Price > 2,5", std::nullopt},   // not the separator: never 2
        {u',', "Price > 2.5", std::nullopt},
        {u'.', "Price > 5%", std::nullopt},
    };
    for (const auto& c : cases) {
        FormatSettings().DecimalSeparator = c.Separator;
        const QString text = QString::fromLatin1(c.Text);
        if (!c.Price) {
            EXPECT_FALSE(Compile(text)) << c.Text;
            continue;
        }
        EXPECT_EQ(std::get<2>(Constant(text)), LittleEndianBytes<double>(*c.Price)) << c.Text;
    }
    FormatSettings().DecimalSeparator = u'.';
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Qty > -7"))), LittleEndianBytes<qint32>(-7));
    // For a string field too, a word read only in part is refused.
    EXPECT_FALSE(Compile(QStringLiteral("Name = abc.def")));
    // A name that begins like a number stays a name.
    EXPECT_EQ(std::get<2>(Constant(QStringLiteral("Name = -2abc"))), QByteArray("-2abc\0", 6));
}

TEST_F(FilterCompilerTest, ATextNestedPastTheLimitIsRefusedWithAMessage) {
    TMessageRecorder messages;
    const QString term = QStringLiteral("Qty > 1");
    // Three refused shapes: 20000 nested parentheses, 200000 terms joined by AND, and a product of
    // 20001 factors that groups to the right. Each draws only the depth message.
    const QString deep = QString(20000, u'(') + term + QString(20000, u')');
    QStringList many(200000, term);
    QString product = QStringLiteral("(A)");
    for (int i = 0; i < 20000; ++i) product += QStringLiteral("*(A)");
    for (const QString& text : {deep, many.join(QStringLiteral(" AND ")), product + QStringLiteral(" > 1")}) {
        messages.Texts.clear();
        EXPECT_FALSE(Compile(text)) << text.size();
        EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(SdaFilterTooDeep)}) << text.size();
    }
    // Up to the limit the text compiles.
    const int inside = daMaxFilterDepth - 1;
    EXPECT_TRUE(Compile(QString(inside, u'(') + term + QString(inside, u')')));
    EXPECT_TRUE(Compile(QStringList(100, term).join(QStringLiteral(" OR "))));
}

TEST(FilterLines, JoinedWithAndInParentheses) {
    TStringList lines;
    // Lines that are empty or only whitespace are dropped and trailing whitespace is trimmed. The
    // first kept line stands bare; each later one is wrapped in parentheses and joined with AND.
    SetLines(&lines, {"A = 1 \t", "", " \t", "B = 2", "C = 3"});
    EXPECT_EQ(daJoinFilterLines(&lines), QStringLiteral("A = 1 AND (B = 2) AND (C = 3)"));
    // All lines blank gives an empty string.
    SetLines(&lines, {"", "  "});
    EXPECT_EQ(daJoinFilterLines(&lines), QString());
}

}  // namespace
