/*
 * Checks the global format settings that conversions read: their defaults after a reset, how Qt
 * date and time patterns become this library's tokens, and the settings built from a Qt locale.
 * FormatSettings() returns a writable object, so tests either change single fields or assign a
 * whole locale-derived set, and later conversions in the same test read it.
 */
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"
#include "rtl_test_support.h"

#include <QLocale>

namespace {

class LocaleSettings : public TSettingsTest {};

TEST_F(LocaleSettings, ResetRestoresTheDefaults) {
    // Two fields are changed first so the reset has something to undo.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().LongMonthNames[0] = "janeiro";
    ResetFormatSettings();
    const TFormatSettings& s = FormatSettings();
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.ShortMonthNames[0], "Jan");
    EXPECT_EQ(s.LongMonthNames[0], "January");
    EXPECT_EQ(s.LongMonthNames[11], "December");
    EXPECT_EQ(s.ShortDayNames[0], "Sun");
    EXPECT_EQ(s.LongDayNames[6], "Saturday");
}

TEST_F(LocaleSettings, QtFormatsBecomeOurTokens) {
    // Qt's MM becomes mm while Qt's mm (minutes) becomes nn; AP or ap becomes ampm; the t and the
    // space before it are dropped; single-quoted literals become double-quoted, and a doubled
    // quote inside them turns into one apostrophe.
    const struct { const char* qt; const char* ours; } cases[] = {
        {"dd/MM/yyyy", "dd/mm/yyyy"}, {"M/d/yy", "m/d/yy"}, {"HH:mm:ss", "hh:nn:ss"},
        {"h:mm AP", "h:nn ampm"}, {"h:mm:ss ap t", "h:nn:ss ampm"}, {"HH:mm:ss.zzz", "hh:nn:ss.zzz"},
        {"dddd, d 'de' MMMM 'de' yyyy", "dddd, d \"de\" mmmm \"de\" yyyy"},
        {"d MMM yyyy", "d mmm yyyy"}, {"HH'h'mm", "hh\"h\"nn"}, {"'it''s' d", "\"it's\" d"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeFormatFromQt(c.qt), QString(c.ours)) << c.qt;
}

TEST_F(LocaleSettings, ABrazilianLocaleGivesCommaDecimalsAndPortugueseNames) {
    FormatSettings() = FormatSettingsFromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const TFormatSettings& s = FormatSettings();
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_EQ(s.ThousandSeparator, u'.');
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(s.LongMonthNames[2], QStringLiteral("março"));
    EXPECT_EQ(s.LongDayNames[0], "domingo");
    EXPECT_EQ(s.CurrencyString, "R$");
    // The settings are what every conversion reads.
    const TDateTime day = EncodeDate(2024, 3, 5);
    EXPECT_EQ(FormatDateTime("dddddd", day), QStringLiteral("terça-feira, 5 de março de 2024"));
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(StrToDate("05/03/2024"), day);
    EXPECT_EQ(FloatToStrF(-1234.5, TFloatFormat::ffCurrency, 15, 2), "R$ -1.234,50");
}

TEST_F(LocaleSettings, CurrencyPatternsAreReadOffTheLocalesOwnAmounts) {
    // Each entry pairs a locale with its expected CurrencyFormat and NegCurrFormat codes; the
    // trailing comments show the amounts those codes go with.
    const struct { QLocale locale; int positive, negative; } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 2, 12},     // "R$ 1", "R$ -1"
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, 0},   // "$1", "($1)"
        {QLocale(QLocale::German, QLocale::Germany), 3, 8},         // "1 €", "-1 €"
        {QLocale(QLocale::French, QLocale::France), 3, 15},         // "1 €", "(1 €)"
    };
    for (const auto& c : cases) {
        const TFormatSettings s = FormatSettingsFromLocale(c.locale);
        EXPECT_EQ(s.CurrencyFormat, c.positive) << c.locale.name().toStdString();
        EXPECT_EQ(s.NegCurrFormat, c.negative) << c.locale.name().toStdString();
    }
}

TEST_F(LocaleSettings, AnAmericanLocaleReadsMonthFirst) {
    FormatSettings() = FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatSettings().ShortDateFormat, "m/d/yy");
    EXPECT_EQ(FormatSettings().ShortTimeFormat, "h:nn ampm");
    // Adding 0.75 of a day gives 18:00, which the American time pattern writes as 6:00 PM.
    EXPECT_EQ(FormatDateTime("ddddd t", EncodeDate(2024, 3, 5) + 0.75), "3/5/24 6:00 PM");
    EXPECT_EQ(StrToDate("3/5/2024"), EncodeDate(2024, 3, 5));
}

}  // namespace
