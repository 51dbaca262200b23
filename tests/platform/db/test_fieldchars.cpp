/*
 * Tests which characters a field accepts and what EditKey turns a key into, for fields made by
 * CreateField under a chosen decimal separator. The fixture keeps the global format settings and
 * puts them back in TearDown, because every case changes them. Use sets both separators, and the
 * tests always pick the other of comma and point as the thousands separator.
 */
#include "platform/db/fields.h"
#include "platform/rtl/formatsettings.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The decimal and thousands separators of a locale, put back afterwards.
struct LocaleSeparators : ::testing::Test {
    TFormatSettings saved = FormatSettings();
    void TearDown() override { FormatSettings() = saved; }
    static void Use(QChar decimal, QChar thousands) {
        FormatSettings().DecimalSeparator = decimal;
        FormatSettings().ThousandSeparator = thousands;
    }
};

}  // namespace

TEST_F(LocaleSeparators, AFieldAcceptsTheCharactersItsTextMayHold) {
    struct Case {
        TFieldType type;
        QChar decimal;
        const char* accepted;
        const char* refused;
    } cases[] = {
        {TFieldType::ftInteger, u'.', "0123456789+-", ".,eEa "},
        {TFieldType::ftSmallint, u',', "09+-", ".,e"},
        {TFieldType::ftFloat, u'.', "0123456789+-.eE", ",a "},
        {TFieldType::ftFloat, u',', "09+-,eE", ".a"},
        {TFieldType::ftString, u',', "a.,~ 9", ""},
        {TFieldType::ftDate, u',', "/.:a", ""},
    };
    // A float takes digits, signs, exponent letters and the current decimal separator, but not the
    // thousands separator. An integer refuses both separators. Text and dates refuse nothing
    // listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(FieldTypeName(c.type).toStdString() + " decimal " + QString(c.decimal).toStdString());
        // With a comma decimal the thousands separator becomes a point, and the other way round.
        Use(c.decimal, c.decimal == u',' ? u'.' : u',');
        std::unique_ptr<TField> field(CreateField(nullptr, c.type, 10));
        for (char ch : std::string(c.accepted)) EXPECT_TRUE(field->IsValidChar(QChar(ch))) << ch;
        for (char ch : std::string(c.refused)) EXPECT_FALSE(field->IsValidChar(QChar(ch))) << ch;
    }
}

TEST_F(LocaleSeparators, BothSeparatorKeysTypeTheDecimalSeparatorInAFloatField) {
    struct Case {
        TFieldType type;
        QChar decimal, key, typed;
    } cases[] = {
        {TFieldType::ftFloat, u',', u'.', u','},
        {TFieldType::ftFloat, u',', u',', u','},
        {TFieldType::ftFloat, u'.', u',', u'.'},
        {TFieldType::ftFloat, u'.', u'7', u'7'},
        {TFieldType::ftInteger, u',', u'.', u'.'},  // refused later, not turned into another key
        {TFieldType::ftString, u',', u'.', u'.'},
    };
    for (const Case& c : cases) {
        Use(c.decimal, c.decimal == u',' ? u'.' : u',');
        std::unique_ptr<TField> field(CreateField(nullptr, c.type, 10));
        // Only a float field turns either separator key into the locale's decimal separator. Other
        // keys, and other field types, pass through unchanged.
        EXPECT_EQ(field->EditKey(c.key), c.typed) << FieldTypeName(c.type).toStdString();
    }
}
