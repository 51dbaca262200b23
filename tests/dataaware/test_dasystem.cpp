/*
 * Tests the locale-driven date, time and number checks of dasystem against fixed settings. Each
 * test starts from the default settings TSettingsTest provides and a fake clock set to noon on 15
 * June 2031, so a date typed without a year must take 2031 from the clock. The scanners take a
 * 1-based position, move it past what they read and any blanks after it, and leave it unchanged
 * when they fail. The whole-text checks also require nothing but blanks to follow. The caret tests
 * map a 0-based caret in a date, time or date-time text to the part it stands in.
 */
#include "dataaware/dasystem.h"
#include "platform/rtl/services.h"
#include "tests/platform/rtl/rtl_test_support.h"

namespace {

// Default (English) locale settings and a fixed "today" in 2031, so a missing year is certain
// to come from the clock.
class DaSystem : public TSettingsTest {
protected:
    // The fake clock is installed after the base setup. TearDown removes it with SetClock(nullptr)
    // before FClock is destroyed along with the fixture.
    void SetUp() override {
        TSettingsTest::SetUp();
        // EncodeDate gives the whole day number, and adding 0.5 puts the clock at 12:00 on that
        // day.
        FClock.NowValue = EncodeDate(2031, 6, 15) + 0.5;
        SetClock(&FClock);
    }
    void TearDown() override {
        SetClock(nullptr);
        TSettingsTest::TearDown();
    }
    // Sets both the format, whose first date letter fixes the order of day, month and year, and
    // the separator the scanner demands between the pieces.
    static void UseDateFormat(const char* format, QChar separator = u'/') {
        Settings().ShortDateFormat = format;
        Settings().DateSeparator = separator;
    }
    TFakeClock FClock;
};

// One millisecond as a fraction of a day, which has 86,400,000 ms. The time checks allow a tenth
// of it for rounding.
constexpr double OneMs = 1.0 / 86400000;

// The order follows the first of d, m or y in the format, in any case. A format with none of these
// letters, such as hh:nn or an empty one, falls back to month-day-year.
TEST_F(DaSystem, DateOrderFollowsTheFirstDateLetter) {
    const struct {
        const char* format;
        int order;
    } cases[] = {
        {"mm/dd/yyyy", daOrderMDY}, {"dd/mm/yyyy", daOrderDMY}, {"yyyy-mm-dd", daOrderYMD},
        {"D.M.YY", daOrderDMY},     {"Yy/Mm/Dd", daOrderYMD},   {"hh:nn", daOrderMDY},
        {"", daOrderMDY},           {"ddd d/m", daOrderDMY},
    };
    for (const auto& c : cases) EXPECT_EQ(daDateOrder(c.format), c.order) << c.format;
}

struct DateCase {
    const char* format;
    const char* text;
    bool ok;
    int y, m, d;
};

TEST_F(DaSystem, ScanDateInEachDateOrder) {
    // A two-digit year is read as 19xx, so 98 becomes 1998 and 05 becomes 1905 even with the clock
    // in 2031. A missing year takes 2031 from the clock, which is why 29/2 is refused for 2031
    // while 29/2/2000 is accepted. 29/2/1900 fails because 1900 is no leap year. Month names match
    // without case.
    const DateCase cases[] = {
        // day-month-year
        {"dd/mm/yyyy", "3/4", true, 2031, 4, 3},
        {"dd/mm/yyyy", "3/4/98", true, 1998, 4, 3},
        {"dd/mm/yyyy", "3/4/05", true, 1905, 4, 3},
        {"dd/mm/yyyy", "03/04/2001", true, 2001, 4, 3},
        {"dd/mm/yyyy", " 3 / 4 / 2001", true, 2001, 4, 3},
        {"dd/mm/yyyy", "3/apr/2001", true, 2001, 4, 3},
        {"dd/mm/yyyy", "3/APR/2001", true, 2001, 4, 3},
        {"dd/mm/yyyy", "29/2/2000", true, 2000, 2, 29},
        {"dd/mm/yyyy", "31/2/2000", false, 0, 0, 0},
        {"dd/mm/yyyy", "29/2/1900", false, 0, 0, 0},
        {"dd/mm/yyyy", "29/2/2031", false, 0, 0, 0},
        {"dd/mm/yyyy", "0/4/2001", false, 0, 0, 0},
        {"dd/mm/yyyy", "3/13/2001", false, 0, 0, 0},
        {"dd/mm/yyyy", "3/4/", false, 0, 0, 0},
        {"dd/mm/yyyy", "3", false, 0, 0, 0},
        {"dd/mm/yyyy", "3-4-2001", false, 0, 0, 0},
        {"dd/mm/yyyy", "", false, 0, 0, 0},
        // month-day-year
        {"mm/dd/yyyy", "4/3/2001", true, 2001, 4, 3},
        {"mm/dd/yyyy", "4/3", true, 2031, 4, 3},
        {"mm/dd/yyyy", "apr/3/01", true, 1901, 4, 3},
        {"mm/dd/yyyy", "13/3/2001", false, 0, 0, 0},
        // year-month-day: without a year the month comes first
        {"yyyy/mm/dd", "2001/4/3", true, 2001, 4, 3},
        {"yyyy/mm/dd", "98/4/3", true, 1998, 4, 3},
        {"yyyy/mm/dd", "4/3", true, 2031, 4, 3},
        {"yyyy/mm/dd", "2001/4/31", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        UseDateFormat(c.format);
        int position = 1;
        TDateTime date = -1;
        EXPECT_EQ(daScanDate(c.text, position, date), c.ok) << c.format << " " << c.text;
        if (c.ok)
            EXPECT_EQ(date, EncodeDate(c.y, c.m, c.d)) << c.format << " " << c.text;
        else
            EXPECT_EQ(position, 1) << c.text;
    }
}

// Day numbers count from 30/12/1899 as 0. 1/1/1900 is 2, and 1/3/1900 is 61, which is 2 plus
// January's 31 days plus February's 28, so 1900 has no 29 February. 31/12/9999 is day 2958465.
TEST_F(DaSystem, ScanDateCountsDaysFrom30December1899) {
    UseDateFormat("dd/mm/yyyy");
    const struct {
        const char* text;
        double day;
    } cases[] = {{"30/12/1899", 0}, {"1/1/1900", 2}, {"1/3/1900", 61}, {"31/12/9999", 2958465}};
    for (const auto& c : cases) {
        int position = 1;
        TDateTime date = -1;
        ASSERT_TRUE(daScanDate(c.text, position, date)) << c.text;
        EXPECT_EQ(date, c.day) << c.text;
    }
}

TEST_F(DaSystem, ScanDateStopsAfterTheDateAndItsBlanks) {
    UseDateFormat("dd/mm/yyyy");
    int position = 1;
    TDateTime date = 0;
    ASSERT_TRUE(daScanDate("3/4/2001  10:30", position, date));
    // The date takes positions 1 to 8 and the two blanks after it are skipped, leaving the
    // position at 11 on the first digit of 10:30.
    EXPECT_EQ(position, 11);

    // Four digits at most: 12345 is the year 1234 followed by a 5.
    position = 1;
    ASSERT_TRUE(daScanDate("1/1/12345", position, date));
    EXPECT_EQ(date, EncodeDate(1234, 1, 1));
    EXPECT_EQ(position, 9);

    position = 5;
    ASSERT_TRUE(daScanDate("xyz 3/4/2001", position, date));
    // Scanning starts wherever the position says: from 5 the date runs to the end of the text, so
    // the position becomes 13, one past the last character.
    EXPECT_EQ(position, 13);
}

// Month names come from the locale's ShortMonthNames, compared without case, so Fev matches fev.
// The English apr is no longer known once the names change. The four-letter Sept can be matched
// neither as sept nor as sep.
TEST_F(DaSystem, ScanDateReadsOnlyThreeLetterMonthNames) {
    UseDateFormat("dd/mm/yyyy");
    const char* portuguese[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                  "jul", "ago", "set", "out", "nov", "dez"};
    for (int i = 0; i < 12; ++i) Settings().ShortMonthNames[i] = portuguese[i];
    Settings().ShortMonthNames[8] = "Sept";

    EXPECT_TRUE(daIsValidDate("3/Fev/2001"));
    EXPECT_TRUE(daIsValidDate("3/dez"));
    EXPECT_FALSE(daIsValidDate("3/apr/2001"));
    EXPECT_FALSE(daIsValidDate("3/sept/2001"));
    EXPECT_FALSE(daIsValidDate("3/sep/2001"));
}

// The separator comes only from the locale: once it is set to -, a / no longer divides the pieces.
TEST_F(DaSystem, ScanDateFollowsTheLocaleSeparator) {
    UseDateFormat("yyyy-mm-dd", u'-');
    EXPECT_TRUE(daIsValidDate("2001-04-03"));
    EXPECT_FALSE(daIsValidDate("2001/04/03"));
}

struct TimeCase {
    const char* text;
    bool ok;
    int h, m, s;
};

// 12 AM is hour 0 and 12 PM is hour 12. With a marker the hour must run from 1 to 12, so 13 PM and
// 0 AM fail; without one it runs from 0 to 23. Seconds are optional, but a trailing colon with no
// seconds fails. Blanks around numbers and separators are skipped, including a trailing one, as
// the position one past the end shows.
TEST_F(DaSystem, ScanTime) {
    const TimeCase cases[] = {
        {"12:30 AM", true, 0, 30, 0},   {"12:30 PM", true, 12, 30, 0},
        {"12:30AM", true, 0, 30, 0},    {"1:05 pm", true, 13, 5, 0},
        {"11:59:59 PM", true, 23, 59, 59}, {"7:05", true, 7, 5, 0},
        {"7:05:59", true, 7, 5, 59},    {" 7 : 05 ", true, 7, 5, 0},
        {"23:59", true, 23, 59, 0},     {"13:00 PM", false, 0, 0, 0},
        {"0:30 AM", false, 0, 0, 0},    {"7:05:60", false, 0, 0, 0},
        {"7:60", false, 0, 0, 0},       {"24:00", false, 0, 0, 0},
        {"7:05:", false, 0, 0, 0},      {"7", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int position = 1;
        TDateTime time = -1;
        EXPECT_EQ(daScanTime(c.text, position, time), c.ok) << c.text;
        if (c.ok) {
            // The expected value is the seconds since midnight divided by 86400, the fraction of a
            // day that a TDateTime holds for the time.
            EXPECT_NEAR(time, ((c.h * 60 + c.m) * 60 + c.s) / 86400.0, OneMs / 10) << c.text;
            EXPECT_EQ(position, QString(c.text).size() + 1) << c.text;
        } else {
            EXPECT_EQ(position, 1) << c.text;
        }
    }
}

// P.M. matches the locale's p.m. without case, and the English AM and PM are accepted as well. The
// locale separator . takes the place of :, so 11:15 fails.
TEST_F(DaSystem, ScanTimeTakesTheLocaleMarkersAndTheEnglishOnes) {
    Settings().TimeAMString = "a.m.";
    Settings().TimePMString = "p.m.";
    Settings().TimeSeparator = u'.';
    int position = 1;
    TDateTime time = 0;
    ASSERT_TRUE(daScanTime("11.15 P.M.", position, time));
    EXPECT_NEAR(time, (23 * 60 + 15) / 1440.0, OneMs / 10);
    EXPECT_TRUE(daIsValidTime("11.15 PM"));
    EXPECT_TRUE(daIsValidTime("12.15 a.m."));
    EXPECT_FALSE(daIsValidTime("11:15"));
}

// With empty locale markers no text counts as a locale marker, so 12:30 stays half past noon. The
// English PM is still read.
TEST_F(DaSystem, EmptyMarkersMatchNothing) {
    Settings().TimeAMString = "";
    Settings().TimePMString = "";
    int position = 1;
    TDateTime time = 0;
    ASSERT_TRUE(daScanTime("12:30", position, time));
    EXPECT_NEAR(time, 12.5 / 24, OneMs / 10);
    EXPECT_TRUE(daIsValidTime("12:30 PM"));
}

// A date check wants a date alone, a time check a time alone, and a date-time check a date
// followed by a time; each allows trailing blanks. 1/1/12345 fails every check because the 5 is
// left over after the four-digit year.
TEST_F(DaSystem, WholeTextChecks) {
    UseDateFormat("dd/mm/yyyy");
    const struct {
        const char* text;
        bool date, time, dateTime;
    } cases[] = {
        {"3/4/2001", true, false, false},
        {"3/4/2001 ", true, false, false},
        {"3/4/2001x", false, false, false},
        {"1/1/12345", false, false, false},
        {"3/4/2001 10:30", false, false, true},
        {"3/4 10:30:15 pm", false, false, true},
        {"3/4/2001 10:30 x", false, false, false},
        {"10:30", false, true, false},
        {"10:30 x", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daIsValidDate(c.text), c.date) << c.text;
        EXPECT_EQ(daIsValidTime(c.text), c.time) << c.text;
        EXPECT_EQ(daIsValidDateTime(c.text), c.dateTime) << c.text;
    }
}

// Only an optional leading minus followed by digits is accepted, within the signed 32-bit range.
// Leading zeros do not push a small value out of range, and the empty text is accepted.
TEST_F(DaSystem, IsValidInteger) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"", true},           {"-", false},          {"-5", true},
        {"5-", false},        {"5", true},           {"+5", false},
        {" 5", false},        {"12a", false},        {"--5", false},
        {"2147483647", true}, {"2147483648", false}, {"-2147483648", true},
        {"-2147483649", false}, {"000000000000000000001", true},
        {"99999999999999999999999", false},
    };
    for (const auto& c : cases) EXPECT_EQ(daIsValidInteger(c.text), c.ok) << c.text;
}

// The decimal separator follows the locale, so 1,5 and 1.5 swap verdicts when it changes; an
// exponent and a leading minus are allowed.
TEST_F(DaSystem, IsValidFloatUsesTheLocaleDecimalSeparator) {
    const struct {
        QChar point;
        const char* text;
        bool ok;
    } cases[] = {
        {u'.', "", true},      {u'.', "1.5", true},  {u'.', "-1.5E3", true},
        {u'.', "1,5", false},  {u'.', "abc", false}, {u'.', "1.5.", false},
        {u',', "1,5", true},   {u',', "1.5", false}, {u',', "-0,25", true},
    };
    for (const auto& c : cases) {
        Settings().DecimalSeparator = c.point;
        EXPECT_EQ(daIsValidFloat(c.text), c.ok) << c.text;
    }
}

// Only the first 63 characters are read. 63 ones followed by x parses because the x is never seen,
// while 62 ones followed by x brings the x into range and fails.
TEST_F(DaSystem, IsValidFloatReadsOnlyTheFirst63Characters) {
    const QString digits(63, u'1');
    EXPECT_TRUE(daIsValidFloat(digits + "x"));
    EXPECT_FALSE(daIsValidFloat(QString(62, u'1') + "x"));
}

struct CaretCase {
    int caret;
    int part;
};

// A caret counts as being in the part it follows. In 15/06/2025 10:30:45 PM, caret 2, just before
// the first /, is in the day, and caret 3, just after it, is in the month. From caret 20 onward
// the caret is in the marker.
TEST_F(DaSystem, DateTimePartAtCaretDayMonthYear) {
    UseDateFormat("dd/mm/yyyy");
    const QString text = "15/06/2025 10:30:45 PM";
    const CaretCase cases[] = {
        {0, daPartDay},     {2, daPartDay},     {3, daPartMonth},   {5, daPartMonth},
        {6, daPartYear},    {10, daPartYear},   {11, daPartHour},   {12, daPartHour},
        {14, daPartMinute}, {16, daPartMinute}, {17, daPartSecond}, {19, daPartSecond},
        {20, daPartAmPm},   {22, daPartAmPm},
    };
    for (const auto& c : cases)
        EXPECT_EQ(daDateTimePartAtCaret(c.caret, text, false), c.part) << c.caret;
}

TEST_F(DaSystem, DateTimePartAtCaretOtherOrders) {
    UseDateFormat("mm/dd/yyyy");
    EXPECT_EQ(daDateTimePartAtCaret(1, "06/15/2025", false), daPartMonth);
    EXPECT_EQ(daDateTimePartAtCaret(4, "06/15/2025", false), daPartDay);
    EXPECT_EQ(daDateTimePartAtCaret(8, "06/15/2025", false), daPartYear);

    UseDateFormat("yyyy/mm/dd");
    EXPECT_EQ(daDateTimePartAtCaret(1, "2025/06/15", false), daPartYear);
    EXPECT_EQ(daDateTimePartAtCaret(6, "2025/06/15", false), daPartMonth);
    EXPECT_EQ(daDateTimePartAtCaret(9, "2025/06/15", false), daPartDay);
}

TEST_F(DaSystem, DateTimePartAtCaretInAnUnfinishedDate) {
    UseDateFormat("dd/mm/yyyy");
    // A separator typed with nothing after it already moves the caret into the next part. A month
    // of 13 is still called the month, because no value is checked.
    EXPECT_EQ(daDateTimePartAtCaret(3, "15/", false), daPartMonth);
    EXPECT_EQ(daDateTimePartAtCaret(5, "15/13", false), daPartMonth);
    EXPECT_EQ(daDateTimePartAtCaret(6, "15/13/", false), daPartYear);
    // Past the third piece only the day is left.
    UseDateFormat("mm/dd/yyyy");
    EXPECT_EQ(daDateTimePartAtCaret(8, "2/31/3/4", false), daPartDay);
    // Without a blank after the date the caret right after the year is still in the year.
    EXPECT_EQ(daDateTimePartAtCaret(10, "06/15/2025", false), daPartYear);
    EXPECT_EQ(daDateTimePartAtCaret(11, "06/15/2025 ", false), daPartHour);
}

TEST_F(DaSystem, TimePartAtCaret) {
    const QString text = "10:30:45 PM";
    // A caret of -1 still counts as the hour. The same text read by daDateTimePartAtCaret with its
    // last argument true gives the same parts.
    const CaretCase cases[] = {
        {-1, daPartHour},   {0, daPartHour},    {2, daPartHour},   {3, daPartMinute},
        {5, daPartMinute},  {6, daPartSecond},  {8, daPartSecond}, {9, daPartAmPm},
        {11, daPartAmPm},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daTimePartAtCaret(c.caret, text), c.part) << c.caret;
        EXPECT_EQ(daDateTimePartAtCaret(c.caret, text, true), c.part) << c.caret;
    }
    // The AM/PM marker comes after exactly two separators.
    EXPECT_EQ(daTimePartAtCaret(9, "1:2:3:4:5"), daPartSecond);
    // A date read as a time has no time separators.
    EXPECT_EQ(daDateTimePartAtCaret(4, "15/06/2025", true), daPartHour);
}

}  // namespace
