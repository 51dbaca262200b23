/*
 * Tests the TDateTime helpers, where a value counts days from 1899-12-30 and holds the time of day
 * as its fraction. The tests cover encoding and decoding with their range checks, weekday and
 * leap-year rules, and FormatDateTime tokens. They also cover StrToDate, StrToTime and
 * StrToDateTime, which follow the separators, names and formats in Settings(). The fixture
 * installs a fake clock through SetClock, so a date typed without a year, or with two digits,
 * resolves against a known today. Times that pass through floating point are compared with
 * EXPECT_NEAR.
 */
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "rtl_test_support.h"

#include <cmath>

namespace {

// A fixed "today" (2025-06-01 10:00), so that two-digit years and missing years are certain.
class DateTime : public TSettingsTest {
protected:
    // The base SetUp runs first; TearDown undoes the steps in reverse, removing the fake clock
    // before the fixture and its FClock member go away.
    void SetUp() override {
        TSettingsTest::SetUp();
        FClock.NowValue = EncodeDate(2025, 6, 1) + EncodeTime(10, 0, 0, 0);
        SetClock(&FClock);
    }
    void TearDown() override {
        SetClock(nullptr);
        TSettingsTest::TearDown();
    }
    // 2024-03-05 14:07:09.045, a Tuesday.
    static TDateTime Sample() { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45); }
    TFakeClock FClock;
};

// One millisecond as a fraction of a day (a day has 86,400,000 ms), used as the tolerance for
// times that pass through floating point.
constexpr double OneMs = 1.0 / 86400000;

TEST_F(DateTime, DayNumbersCountFrom1899_12_30) {
    // 1899-12-31 is day 1, so 1900-01-01 is day 2. Days before the epoch are negative, down to
    // year 1, and each value must also decode back to its date.
    const struct { int y, m, d; double day; } cases[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2024, 3, 5, 45356},
        {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.day, y, m, d);
        EXPECT_EQ(QDate(y, m, d), QDate(c.y, c.m, c.d));
    }
}

TEST_F(DateTime, CalendarRules) {
    // 1900 divides by 100 but not by 400, so it is not a leap year; 2000 divides by 400, so it is.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30 was a Saturday
    // DayOfWeek numbers Sunday as 1 and Saturday as 7, and the time part never moves the day:
    // 2024-01-07 at 0.9 is still a Sunday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7) + 0.9), 1);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 8)), 2);
    EXPECT_EQ(DayOfWeek(-1.25), 6);  // Friday 1899-12-29, time part ignored
}

TEST_F(DateTime, EncodeRejectsImpossibleValues) {
    const int badDates[][3] = {{2023, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2023, 13, 1},
                               {2023, 0, 1},  {2023, 4, 31}, {2023, 1, 0}};
    for (const auto& b : badDates) {
        // v starts at 5 to show that a failed TryEncodeDate leaves its output untouched; valid
        // years run from 1 to 9999.
        TDateTime v = 5;
        EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], v));
        EXPECT_EQ(v, 5);
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
    }
    const int badTimes[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& b : badTimes) EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError);
    try {
        EncodeDate(2023, 2, 29);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
    try {
        EncodeTime(24, 0, 0, 0);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
}

TEST_F(DateTime, TimeOfDayDecodesToTheNearestMillisecond) {
    // Six hours is a quarter of a day.
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    int h, n, s, ms;
    DecodeTime(Sample(), h, n, s, ms);
    EXPECT_EQ(QTime(h, n, s, ms), QTime(14, 7, 9, 45));
    // Just short of midnight rounds into the next day, not to 23:59:59.1000.
    const TDateTime late = EncodeDate(2024, 3, 5) + 1 - 0.4 * OneMs;
    DecodeTime(late, h, n, s, ms);
    EXPECT_EQ(QTime(h, n, s, ms), QTime(0, 0, 0, 0));
    int y, m, d;
    // DecodeDate rounds the same way, so the date moves to the next day too and the two parts
    // never disagree.
    DecodeDate(late, y, m, d);
    EXPECT_EQ(QDate(y, m, d), QDate(2024, 3, 6));
}

TEST_F(DateTime, BeforeTheEpochTheTimeStillCountsForward) {
    // Before the epoch the day is negative, but the fraction still counts forward from midnight:
    // day -1 plus 6 hours is stored as -1.25, not -0.75.
    const TDateTime v = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(v, -1.25);
    int y, m, d, h, n, s, ms;
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    // -1.75 is day -1 at 0.75 of a day, which is 18:00. The whole part of -0.25 is zero, so it is
    // 06:00 on day 0.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -1.75), "29/12/1899 18:00");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -0.25), "30/12/1899 06:00");
}

TEST_F(DateTime, FormatDateTimeTokens) {
    // m means minutes right after an h token and the month elsewhere, so "hh:mm" gives minutes
    // while the mm after dd gives the month. Single-letter tokens drop the padding, and am/pm
    // switches the hour to a 12-hour clock.
    const struct { const char* format; const char* text; } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"}, {"d/m/yy", "5/3/24"}, {"DD/MM/YYYY", "05/03/2024"},
        {"ddd, dddd", "Tue, Tuesday"}, {"mmm mmmm", "Mar March"}, {"yyyy-mm-dd", "2024-03-05"},
        {"hh:nn:ss.zzz", "14:07:09.045"}, {"h:n:s.z", "14:7:9.45"},
        {"hh:mm", "14:07"}, {"mm/dd hh:mm", "03/05 14:07"}, {"hh:nn dd/mm", "14:07 05/03"},
        {"h:nn am/pm", "2:07 pm"}, {"h:nn AM/PM", "2:07 PM"}, {"h:nn a/p", "2:07 p"},
        {"h:nn ampm", "2:07 PM"}, {"hh 'h' am/pm", "02 h pm"},
        {"c", "05/03/2024 14:07:09"}, {"", "05/03/2024 14:07:09"}, {"ddddd", "05/03/2024"},
        {"dddddd", "Tuesday, 5 March 2024"}, {"t", "14:07"}, {"tt", "14:07:09"},
        {"'at' hh", "at 14"}, {"\"day\" d", "day 5"}, {"'dd/mm' d", "dd/mm 5"},
        {"dd x", "05 x"},
    };
    // c is the short date plus the long time, and an empty format acts like c. Text in single or
    // double quotes is copied as it is, and letters that are not tokens, such as x, pass through.
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, Sample()), QString(c.text)) << c.format;
    // c leaves the time off when the value has none.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");
    // Under am/pm, midnight is 12 am and noon is 12 pm.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(12, 0, 0, 0)), "12:00 pm");
    EXPECT_EQ(DateToStr(Sample()), "05/03/2024");
    EXPECT_EQ(TimeToStr(Sample()), "14:07:09");
    EXPECT_EQ(DateTimeToStr(Sample()), "05/03/2024 14:07:09");
}

TEST_F(DateTime, FormatDateTimeFollowsTheSettings) {
    // The '/' and ':' in a format stand for the separators in Settings(). The name arrays count
    // from 0, so index 2 is March among the months and Tuesday among the days.
    Settings().DateSeparator = u'-';
    Settings().TimeSeparator = u'.';
    Settings().LongMonthNames[2] = QStringLiteral("março");
    Settings().ShortDayNames[2] = QStringLiteral("ter");
    Settings().TimePMString = QStringLiteral("da tarde");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", Sample()), "05-03-2024 14.07");
    EXPECT_EQ(FormatDateTime("ddd, d 'de' mmmm", Sample()), QStringLiteral("ter, 5 de março"));
    EXPECT_EQ(FormatDateTime("h ampm", Sample()), "2 da tarde");
}

TEST_F(DateTime, StrToDateReadsTheOrderOfTheShortFormat) {
    // Fields are read in the order the short format gives them and are split by DateSeparator,
    // with blanks allowed around each field.
    const struct { const char* format; QChar sep; const char* text; int y, m, d; } good[] = {
        {"dd/mm/yyyy", u'/', "05/03/2024", 2024, 3, 5},
        {"dd/mm/yyyy", u'/', " 5 / 3 / 2024 ", 2024, 3, 5},
        {"dd/mm/yyyy", u'/', "5/3/24", 2024, 3, 5},
        {"dd/mm/yyyy", u'/', "5/3/75", 1975, 3, 5},     // the window is 1975..2074
        {"dd/mm/yyyy", u'/', "5/3/74", 2074, 3, 5},
        {"dd/mm/yyyy", u'/', "05/03/0024", 24, 3, 5},   // four digits typed: no window
        {"dd/mm/yyyy", u'/', "5/3", 2025, 3, 5},        // this year
        {"mm/dd/yyyy", u'/', "03/05/2024", 2024, 3, 5},
        {"m/d/yy", u'/', "3/5", 2025, 3, 5},
        {"yyyy-mm-dd", u'-', "2024-03-05", 2024, 3, 5},
        {"dd.mm.yyyy", u'.', "05.03.2024", 2024, 3, 5},
    };
    for (const auto& c : good) {
        Settings().ShortDateFormat = c.format;
        Settings().DateSeparator = c.sep;
        EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.format << " " << c.text;
    }
    // Back to the default dd/mm/yyyy with '/', against which each bad text fails: an impossible
    // day, too many or too few fields, an empty field, trailing text, or another separator.
    ResetFormatSettings();
    const char* bad[] = {"", "abc", "31/02/2024", "1/2/3/4", "05/03/2024x", "05.03.2024", "5",
                         "14:07", "5//2024"};
    for (const char* text : bad) EXPECT_THROW(StrToDate(text), EConvertError) << text;
    try {
        StrToDate("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid date");
    }
}

TEST_F(DateTime, StrToTimeAndStrToDateTime) {
    // Milliseconds are a decimal fraction, so ".5" is 500 ms, and more than three digits are
    // refused. An hour alone needs am or pm, and with am/pm the hour must be 1..12, where 12 AM is
    // midnight.
    const struct { const char* text; int h, n, s, ms; } good[] = {
        {"14:07", 14, 7, 0, 0}, {" 14:07:09 ", 14, 7, 9, 0}, {"14:07:09.045", 14, 7, 9, 45},
        {"14:07:09.5", 14, 7, 9, 500}, {"2:07 PM", 14, 7, 0, 0}, {"2:07pm", 14, 7, 0, 0},
        {"12:00 AM", 0, 0, 0, 0}, {"12:30 pm", 12, 30, 0, 0}, {"9 am", 9, 0, 0, 0},
    };
    for (const auto& c : good) EXPECT_NEAR(StrToTime(c.text), EncodeTime(c.h, c.n, c.s, c.ms), OneMs / 10) << c.text;
    const char* bad[] = {"", "abc", "25:00", "14", "14:60", "13:00 PM", "0:30 AM", "14:07 xx", "14:07:09.1234"};
    for (const char* text : bad) EXPECT_THROW(StrToTime(text), EConvertError) << text;

    // StrToDateTime accepts a date, a time, or both; a date alone gives a whole day number.
    EXPECT_NEAR(StrToDateTime("05/03/2024 14:07"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0), OneMs);
    EXPECT_EQ(StrToDateTime("05/03/2024"), EncodeDate(2024, 3, 5));
    EXPECT_NEAR(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0), OneMs);
    EXPECT_NEAR(StrToDateTime("29/12/1899 06:00"), -1.25, OneMs);
    try {
        StrToDateTime("05/03/2024 xx");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'05/03/2024 xx' is not a valid date and time");
    }
    try {
        StrToTime("25:00");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'25:00' is not a valid time");
    }
}

TEST_F(DateTime, TextRoundTripsToTheSecond) {
    // DateTimeToStr writes seconds but not milliseconds, so a round trip holds only to one second;
    // the 45 ms in Sample are lost.
    const TDateTime values[] = {Sample(), EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0),
                                EncodeDate(2024, 2, 29), -1.25};
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass puts the month first and uses a 12-hour clock, to show that the parser
        // follows the same settings the formatter used.
        if (pass == 1) {
            Settings().ShortDateFormat = "mm-dd-yyyy";
            Settings().DateSeparator = u'-';
            Settings().LongTimeFormat = "h:nn:ss ampm";
        }
        for (TDateTime v : values) {
            const TDateTime back = StrToDateTime(DateTimeToStr(v));
            EXPECT_NEAR(back, v, 1.0 / 86400) << DateTimeToStr(v).toStdString();
        }
    }
}

TEST_F(DateTime, QtConversionsKeepTheWallClock) {
    const QDateTime qt(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // Qt values map to the same wall-clock reading with no time-zone shift, before the epoch too,
    // and an invalid QDateTime gives 0.
    EXPECT_NEAR(DateTimeFromQt(qt), Sample(), OneMs / 10);
    EXPECT_EQ(DateTimeToQt(Sample()), qt);
    EXPECT_NEAR(DateTimeFromQt(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25, OneMs / 10);
    EXPECT_EQ(DateTimeToQt(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(DateTimeFromQt(QDateTime()), 0);
}

}  // namespace
