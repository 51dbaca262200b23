/*
 * Checks the string, integer and floating-point helpers against fixed tables, first under the
 * default dot-decimal settings and again after UseCommaDecimal switches the separators. Text
 * helpers count positions from one and clip out-of-range arguments. Conversions return a value,
 * fall back to a default, report failure through a Try form that leaves its target unchanged, or
 * raise EConvertError with a fixed message. Checked floating-point calls raise EMathError
 * subclasses instead of returning NaN or infinity.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "rtl_test_support.h"

#include <cmath>
#include <limits>

namespace {

class SysUtils : public TSettingsTest {};

// --- Text ---------------------------------------------------------------------------------

TEST_F(SysUtils, TrimRemovesBlanksAndControlCharactersOnly) {
    // Every character up to a space counts as blank, so the tab, \x01, \r and \n are all trimmed
    // while the inner space stays.
    const QString s = QStringLiteral(" \t\x01 a b \r\n");
    EXPECT_EQ(Trim(s), "a b");
    EXPECT_EQ(TrimLeft(s), "a b \r\n");
    EXPECT_EQ(TrimRight(s), QStringLiteral(" \t\x01 a b"));
    EXPECT_EQ(Trim(QStringLiteral(" \t ")), "");
    // A no-break space is a character, not a blank.
    EXPECT_EQ(Trim(QString(QChar(0xA0)) + u'x'), QString(QChar(0xA0)) + u'x');
}

TEST_F(SysUtils, AsciiCaseHelpersLeaveAccentedLettersAlone) {
    // UpperCase and LowerCase change only ASCII letters, so ç and ã keep their case; the Ansi
    // forms change them as well.
    EXPECT_EQ(UpperCase(QStringLiteral("ação")), QStringLiteral("AçãO"));
    EXPECT_EQ(LowerCase(QStringLiteral("AÇÃO")), QStringLiteral("aÇÃo"));
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("ação")), QStringLiteral("AÇÃO"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("AÇÃO")), QStringLiteral("ação"));
    EXPECT_TRUE(SameText("Viga", "vIGA"));
    EXPECT_FALSE(SameText(QStringLiteral("ação"), QStringLiteral("AÇÃO")));
    EXPECT_TRUE(AnsiSameText(QStringLiteral("ação"), QStringLiteral("AÇÃO")));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    // 'a' is 0x61 and 'B' is 0x42, so the ordinal comparison puts a after B.
    EXPECT_GT(CompareStr("a", "B"), 0);  // ordinal: lower case after upper case
}

TEST_F(SysUtils, AnsiCompareSortsAccentsWithTheirLetter) {
    EXPECT_LT(AnsiCompareText(QStringLiteral("Água"), QStringLiteral("zinco")), 0);
    EXPECT_LT(AnsiCompareText(QStringLiteral("abacate"), QStringLiteral("Água")), 0);
    EXPECT_EQ(AnsiCompareText(QStringLiteral("ÁGUA"), QStringLiteral("água")), 0);
    // Case is ignored but accents still count, so agua and água differ while ÁGUA and água are
    // equal.
    EXPECT_NE(AnsiCompareText(QStringLiteral("agua"), QStringLiteral("água")), 0);
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    EXPECT_EQ(AnsiCompareStr("abc", "abc"), 0);
    // Antisymmetric, or sorted lists could not search.
    EXPECT_EQ(AnsiCompareText("b", "a"), -AnsiCompareText("a", "b"));
}

TEST_F(SysUtils, CopyPosDeleteInsertCountFromOne) {
    struct Case { int index, count; const char* copied; const char* afterDelete; };
    // Copy raises an index below one to one, but Delete then does nothing. A count running past
    // the end is cut at the end. An index past the end, or a count of zero or less, gives an empty
    // copy and leaves the text whole. For example, index 5 with count 10 copies "ef" and leaves
    // "abcd".
    const Case cases[] = {
        {2, 3, "bcd", "aef"},  {1, 1, "a", "bcdef"}, {0, 2, "ab", "abcdef"},
        {-5, 2, "ab", "abcdef"}, {6, 5, "f", "abcde"}, {5, 10, "ef", "abcd"},
        {7, 1, "", "abcdef"},  {2, 0, "", "abcdef"}, {2, -1, "", "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " count " << c.count);
        EXPECT_EQ(Copy("abcdef", c.index, c.count), QString(c.copied));
        QString s = "abcdef";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, QString(c.afterDelete));
    }
    EXPECT_EQ(Pos("cd", "abcdef"), 3);
    EXPECT_EQ(Pos("a", "abca"), 1);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);

    // An index of one or less inserts at the front; an index of one past the length or more
    // appends.
    const struct { int index; const char* result; } inserts[] = {
        {1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {10, "abcXY"}, {0, "XYabc"}};
    for (const auto& c : inserts) {
        QString s = "abc";
        Insert("XY", s, c.index);
        EXPECT_EQ(s, QString(c.result)) << "index " << c.index;
    }
    EXPECT_EQ(StringOfChar(u'-', 3), "---");
    EXPECT_EQ(StringOfChar(u'-', 0), "");
}

TEST_F(SysUtils, StringReplaceFirstOrAllWithOrWithoutCase) {
    // The fourth argument replaces every match instead of only the first, and the fifth ignores
    // case.
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", true, false), "a,b,c");
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", false, false), "a,b.c");
    EXPECT_EQ(StringReplace("Laje LAJE laje", "laje", "L", true, true), "L L L");
    EXPECT_EQ(StringReplace("Laje LAJE laje", "laje", "L", true, false), "Laje LAJE L");
    // Replaced text is not searched again.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", true, false), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", true, false), "abc");
}

TEST_F(SysUtils, IsValidIdent) {
    // With dots allowed, each dot-separated part must itself be an identifier, so empty parts and
    // parts starting with a digit fail; letters must be ASCII.
    const struct { const char* s; bool plain, dotted; } cases[] = {
        {"Viga1", true, true}, {"_x", true, true},  {"1x", false, false}, {"", false, false},
        {"a b", false, false}, {"a.b", false, true}, {".a", false, false}, {"a.", false, false},
        {"a..b", false, false}, {"a.1b", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidIdent(c.s), c.plain) << c.s;
        EXPECT_EQ(IsValidIdent(c.s, true), c.dotted) << c.s;
    }
    EXPECT_FALSE(IsValidIdent(QStringLiteral("ação")));
}

// --- Integers -------------------------------------------------------------------------------

TEST_F(SysUtils, IntToStrAndHex) {
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    // Negative values are written as 64-bit two's complement, and the width is only a minimum, as
    // 0x1234 at width 2 shows.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST_F(SysUtils, StrToIntAcceptsLeadingBlanksSignAndHex) {
    // Blanks may lead but not trail, and $ or 0x starts hex: $FFFFFFFF reads as the 32-bit pattern
    // for -1, while $100000000 no longer fits.
    const struct { const char* text; int value; } good[] = {
        {"42", 42}, {"  42", 42}, {"\t-17", -17}, {"+5", 5}, {"$1F", 31}, {"0x1f", 31},
        {"-$10", -16}, {"$FFFFFFFF", -1}, {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()}, {"007", 7},
    };
    for (const auto& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    const char* bad[] = {"", "  ", "abc", "12 ", "1.5", "2147483648", "-2147483649",
                         "$", "$100000000", "1e3", "--1", "0x"};
    for (const char* text : bad) {
        int v = 99;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        // 99 is a marker, so any write to v on failure shows here.
        EXPECT_EQ(v, 99) << "a failed conversion leaves the target alone";
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
    }
    try {
        StrToInt("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    EXPECT_EQ(StrToIntDef(" 8", 7), 8);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

// --- FloatToStr and FloatToStrF -----------------------------------------------------------

struct FloatCase { double value; const char* text; };

TEST_F(SysUtils, FloatToStrIsTheShortestFifteenDigitText) {
    // The shortest text within fifteen significant digits. The exponent form takes over from 1E15
    // upwards and below 0.00001, where 0.000001 gives 1E-6. Negative zero prints as 0.
    const FloatCase cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {1, "1"}, {-1.5, "-1.5"}, {100, "100"},
        {0.1, "0.1"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, {1234567890123456.0, "1.23456789012346E15"}, {1e20, "1E20"},
        {999999999999999.9, "1E15"},  // rounding to 15 digits carries into the exponent
        {0.00001, "0.00001"}, {0.000015, "0.000015"}, {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"}, {-1.5e-7, "-1.5E-7"}, {1e-300, "1E-300"},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(FloatToStr(c.value), QString(c.text)) << c.text;
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(-HUGE_VAL), "-INF");
    UseCommaDecimal();
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
    // No thousands separator appears even in comma mode; only the decimal separator changes.
    EXPECT_EQ(FloatToStr(1234567.5), "1234567,5");
}

TEST_F(SysUtils, FloatToStrFFormats) {
    using F = TFloatFormat;
    // Precision caps the significant digits and digits sets the decimals, so 123.456 at precision
    // 4 rounds to 123.5 and is padded to 123.50. A value too large for fixed form falls back to
    // exponent form. In ffExponent, digits is the minimum exponent width and the sign is shown; in
    // ffGeneral it also pads the exponent, which then has no plus.
    const struct { double value; F format; int precision, digits; const char* text; } cases[] = {
        {1234.5678, F::ffFixed, 15, 2, "1234.57"},
        {1234.5678, F::ffNumber, 15, 2, "1,234.57"},
        {2.675, F::ffFixed, 15, 2, "2.68"},
        {-0.001, F::ffFixed, 15, 2, "0.00"},
        {0.5, F::ffFixed, 15, 0, "1"},
        {123.456, F::ffFixed, 4, 2, "123.50"},  // precision bounds the digits too
        {1e20, F::ffFixed, 15, 2, "1E20"},
        {1234.5, F::ffExponent, 4, 2, "1.235E+03"},
        {0.00012345, F::ffExponent, 3, 0, "1.23E-4"},
        {0, F::ffExponent, 3, 2, "0.00E+00"},
        {1234.5, F::ffGeneral, 3, 0, "1.23E3"},
        {1234.5, F::ffGeneral, 3, 2, "1.23E03"},
        {-5, F::ffCurrency, 15, 2, "($5.00)"},
        {1234.5, F::ffCurrency, 15, 2, "$1,234.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), QString(c.text)) << c.text;

    UseCommaDecimal();
    // With codes 2 and 9 the expected texts put a space after the symbol, and for negatives the
    // minus goes before the symbol.
    Settings().CurrencyString = "R$";
    Settings().CurrencyFormat = 2;
    Settings().NegCurrFormat = 9;
    EXPECT_EQ(FloatToStrF(1234.5, F::ffCurrency, 15, 2), "R$ 1.234,50");
    EXPECT_EQ(FloatToStrF(-1234.5, F::ffCurrency, 15, 2), "-R$ 1.234,50");
    EXPECT_EQ(FloatToStrF(1234.5, F::ffNumber, 15, 1), "1.234,5");
}

// --- FormatFloat ----------------------------------------------------------------------------

TEST_F(SysUtils, FormatFloatPictures) {
    // A 0 always writes a digit while # writes only a significant one, so "#" on zero gives an
    // empty string. The dash in 00-00 is copied among the digits, so 1234 gives 12-34. A trailing
    // comma with no digit placeholder after it does not group and is written as it stands.
    const struct { const char* format; double value; const char* text; } cases[] = {
        // Rounding is half away from zero on the value's decimal, not on its binary.
        {"0.00", 2.675, "2.68"}, {"0.00", -2.675, "-2.68"}, {"0.00", 1.005, "1.01"},
        {"0.00", 0.125, "0.13"}, {"0", 2.5, "3"}, {"0", -2.5, "-3"}, {"#", 1234.5, "1235"},
        // What shows as zero carries no sign.
        {"0.00", -0.001, "0.00"}, {"0", -0.4, "0"},
        // Placeholders.
        {"#", 0, ""}, {"0.000", 0.1234, "0.123"}, {"000", 7, "007"}, {"#.##", 0.5, ".5"},
        {"0.##", 1, "1"}, {"0.0#", 1.25, "1.25"}, {"0.0#", 1.2, "1.2"}, {"00-00", 1234, "12-34"},
        {"0", 1e20, "100000000000000000000"}, {"0.00", 1e-10, "0.00"},
        // Thousands.
        {"#,##0.00", 1234567.891, "1,234,567.89"}, {"#,##0", 999, "999"}, {"#,##0", 1000, "1,000"},
        {"#,##0", -1234567, "-1,234,567"}, {"#,##0.00", 0.5, "0.50"}, {"0,", 1234, "1234,"},
        // Sections.
        {"0.00;(0.00)", -5, "(5.00)"}, {"0.00;(0.00)", 5, "5.00"},
        {"0.00;(0.00);'zero'", 0, "zero"}, {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"}, {"0.00;;'zero'", -5, "-5.00"},
        // Scientific.
        {"0.00E+00", 1234.5, "1.23E+03"}, {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00e-00", 0.0012345, "1.23e-03"}, {"00.0E+0", 1234.5, "12.3E+2"},
        {"0.00E+00", 0, "0.00E+00"}, {"0.###E+0", 1.5, "1.5E+0"},
        // Literals.
        {"\"$\"#,##0.00", 1234.5, "$1,234.50"}, {"\"$\"#,##0.00", -1234.5, "-$1,234.50"},
        {"0 'kg'", 12.4, "12 kg"}, {"'#'0", 5, "#5"}, {"0 'a;b'", 1, "1 a;b"},
        {"", 1.5, "1.5"},
    };
    // Sections are positive, negative and zero. The zero section applies when the value rounds to
    // zero under the first picture, so 0.001 and -0.001 both print zero. An empty negative section
    // falls back to the first with a minus sign. E+ always shows the exponent sign but E- shows
    // only a minus. The count of integer placeholders sets the mantissa, so 00.0E+0 on 1234.5
    // gives 12.3E+2. Quoted text keeps ; and # literal, and an empty picture gives the general
    // form.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), QString(c.text)) << "format " << c.format << " value " << c.value;
}

TEST_F(SysUtils, FormatFloatWritesTheSettingsSeparators) {
    UseCommaDecimal();
    // In comma mode the grouping becomes a dot, and the exponent form uses the comma too.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1.234.567,89");
    EXPECT_EQ(FormatFloat("0.0E+00", 0.00015), "1,5E-04");
    EXPECT_EQ(FormatFloat("", 2.5), "2,5");
}

// --- StrToFloat -----------------------------------------------------------------------------

TEST_F(SysUtils, StrToFloatReadsTheDecimalSeparatorOfTheSettings) {
    // Blanks may surround the number, either side of the separator may be empty, and an exponent
    // may follow; each comma text is read in comma mode, and the settings are reset afterwards.
    const struct { const char* dot; const char* comma; double value; } good[] = {
        {"1.5", "1,5", 1.5}, {"  -1.5\t", "  -1,5\t", -1.5}, {"+2", "+2", 2}, {".5", ",5", 0.5},
        {"5.", "5,", 5}, {"1e3", "1e3", 1000}, {"1.5E-3", "1,5E-3", 0.0015},
        {"-2.5e+2", "-2,5e+2", -250}, {"0", "0", 0},
    };
    for (const auto& c : good) {
        EXPECT_DOUBLE_EQ(StrToFloat(c.dot), c.value) << c.dot;
        UseCommaDecimal();
        EXPECT_DOUBLE_EQ(StrToFloat(c.comma), c.value) << c.comma;
        ResetFormatSettings();
    }
    // Under the dot settings a comma is not taken as grouping, so "1,5" fails; 1e400, which
    // exceeds the double range, is rejected, as are inf, nan and hex text.
    const char* bad[] = {"", " ", "abc", "1.5.2", "1,5", "1e", "e5", "1 000", "--1",
                         "1e400", "inf", "nan", "0x10", "1.5x"};
    for (const char* text : bad) {
        double v = 99;
        EXPECT_FALSE(TryStrToFloat(text, v)) << text;
        EXPECT_EQ(v, 99);
    }
    UseCommaDecimal();
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 2.5), 2.5);
    try {
        StrToFloat("12,3,4");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12,3,4' is not a valid floating point value");
    }
}

TEST_F(SysUtils, FloatTextRoundTripsWithinFifteenDigits) {
    // FloatToStr keeps only fifteen digits, fewer than a double holds, so the round trip is
    // checked to a relative 1e-14 rather than exactly, in both separator modes.
    const double values[] = {0.1, -123.456, 1.0 / 3, 6.02214076e23, 1.5e-7, 4.9e-300};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) UseCommaDecimal();
        for (double v : values)
            EXPECT_NEAR(StrToFloat(FloatToStr(v)), v, std::fabs(v) * 1e-14) << v;
    }
}

// --- Format ---------------------------------------------------------------------------------

TEST_F(SysUtils, FormatConversions) {
    // Widths pad but never truncate. A precision on %d zero-pads the digits, while on %s it cuts
    // the string. %u reads the value as 32 bits, so -1 gives 4294967295. %f defaults to two
    // decimals, and %e to fifteen significant digits with three exponent digits. An index such as
    // %1: picks an argument and the next plain directive continues after it, so "%1:s %0:s %s"
    // gives b a b.
    const struct { const char* fmt; QVariantList args; const char* text; } cases[] = {
        {"%d", {42}, "42"}, {"%5d|", {42}, "   42|"}, {"%-5d|", {42}, "42   |"},
        {"%.4d", {-42}, "-0042"}, {"%d", {qlonglong(std::numeric_limits<qint64>::min())}, "-9223372036854775808"},
        {"%u", {-1}, "4294967295"}, {"%x", {255}, "FF"}, {"%.4x", {255}, "00FF"},
        {"%s and %s", {"a", "b"}, "a and b"}, {"%.2s", {"abc"}, "ab"}, {"[%3s]", {"abcd"}, "[abcd]"},
        {"%f", {1.005}, "1.01"}, {"%.3f", {2.5}, "2.500"}, {"%f", {2}, "2.00"},
        {"%5.1f|", {3.14159}, "  3.1|"}, {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234567.891}, "1,234,568"}, {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {1234.5}, "1.23E+003"}, {"%g", {0.1}, "0.1"}, {"%g", {1e20}, "1E20"},
        {"%m", {5}, "$5.00"}, {"%1:s %0:s %s", {"a", "b"}, "b a b"}, {"100%%", {}, "100%"},
        {"%s", {QString()}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), QString(c.text)) << c.fmt;
    UseCommaDecimal();
    EXPECT_EQ(Format("%.2f / %n", {1.5, 1234.5}), "1,50 / 1.234,50");
}

TEST_F(SysUtils, FormatRejectsArgumentsThatDoNotFit) {
    // Each directive needs an argument of a matching type at its position: a bool is not an
    // integer and numeric text is not a number. A lone % at the end and an unknown letter are
    // rejected, and index 2 with only two arguments is out of range.
    const struct { const char* fmt; QVariantList args; } cases[] = {
        {"%d", {1.5}}, {"%s", {5}}, {"%d", {"x"}}, {"%f", {"1.5"}}, {"%d", {}},
        {"%d %d", {1}}, {"%q", {1}}, {"50%", {}}, {"%2:d", {1, 2}}, {"%d", {true}},
    };
    for (const auto& c : cases) EXPECT_THROW(Format(c.fmt, c.args), EConvertError) << c.fmt;
    try {
        Format("%d", {1.5});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
    }
}

// --- Checked floating point -----------------------------------------------------------------

template <typename E>
QString MessageOf(double (*f)(double, double), double a, double b) {
    // Only E is caught; any other exception leaves the helper and fails the test, so the type is
    // checked along with the message.
    try {
        f(a, b);
    } catch (const E& e) {
        return e.Message();
    }
    return "no exception";
}

TEST_F(SysUtils, CheckedFloatingPointRaisesInsteadOfCarryingInfinities) {
    EXPECT_DOUBLE_EQ(FloatDiv(6, 3), 2);
    EXPECT_DOUBLE_EQ(FloatDiv(0, 3), 0);
    EXPECT_EQ(MessageOf<EZeroDivide>(FloatDiv, 1, 0), "Floating point division by zero");
    // Division by zero of either sign raises EZeroDivide, while 0/0 and a NaN operand raise
    // EInvalidOp, and the true quotient 1e616 below exceeds the double range.
    EXPECT_EQ(MessageOf<EZeroDivide>(FloatDiv, -1, -0.0), "Floating point division by zero");
    EXPECT_EQ(MessageOf<EInvalidOp>(FloatDiv, 0, 0), "Invalid floating point operation");
    EXPECT_EQ(MessageOf<EOverflow>(FloatDiv, 1e308, 1e-308), "Floating point overflow");
    EXPECT_THROW(FloatDiv(std::nan(""), 1), EInvalidOp);
    EXPECT_THROW(FloatDiv(1, 0), EMathError);  // one handler catches them all

    EXPECT_DOUBLE_EQ(CheckFinite(1.5), 1.5);
    EXPECT_THROW(CheckFinite(std::nan("")), EInvalidOp);
    EXPECT_THROW(CheckFinite(HUGE_VAL), EOverflow);
    EXPECT_THROW(CheckFinite(-HUGE_VAL), EOverflow);

    EXPECT_NEAR(CheckedSqrt(2), 1.41421356237, 1e-11);
    EXPECT_DOUBLE_EQ(CheckedSqrt(0), 0);
    // Any negative argument, however small, raises EInvalidOp instead of returning NaN.
    EXPECT_THROW(CheckedSqrt(-1e-12), EInvalidOp);
    EXPECT_THROW(CheckedSqrt(std::nan("")), EInvalidOp);
}

}  // namespace
