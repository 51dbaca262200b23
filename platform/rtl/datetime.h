#pragma once
// TDateTime: days since 1899-12-30, the fraction the time of day. Before that day the whole part
// is negative and the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
//
// Format tokens (letter case free): c, d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy,
// h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm, "/" DateSeparator, ":" TimeSeparator,
// '...' and "..." literals. "m" right after h or hh means minutes.

#include <QDateTime>
#include <QString>

using TDateTime = double;

// Raises EConvertError "Invalid argument to date encode" outside 1..9999 or an impossible day.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// Raises EConvertError "Invalid argument to time encode" unless 0..23, 0..59, 0..59, 0..999.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
// A date plus a time of day, keeping the sign rule for days before 1899-12-30.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// From Clock() (services.h), so tests can fix the time.
TDateTime Date();
TDateTime Time();
TDateTime Now();

// An empty format means "c".
QString FormatDateTime(const QString& format, TDateTime value);
QString DateToStr(TDateTime value);      // ShortDateFormat
QString TimeToStr(TDateTime value);      // LongTimeFormat
QString DateTimeToStr(TDateTime value);  // "c"

// Day, month and year in the order of ShortDateFormat, split by DateSeparator; with two numbers
// the year is this year; two-digit years fall in the TwoDigitYearCenturyWindow.
// Raises EConvertError "'x' is not a valid date".
TDateTime StrToDate(const QString& s);
bool TryStrToDate(const QString& s, TDateTime& value);
// "h:n[:s[.zzz]]" with TimeSeparator, optionally followed by an AM/PM marker.
// Raises EConvertError "'x' is not a valid time".
TDateTime StrToTime(const QString& s);
bool TryStrToTime(const QString& s, TDateTime& value);
// A date, optionally followed by a time, or a time alone.
// Raises EConvertError "'x' is not a valid date and time".
TDateTime StrToDateTime(const QString& s);
bool TryStrToDateTime(const QString& s, TDateTime& value);

// Wall-clock fields as they are; an invalid QDateTime gives 0.
TDateTime DateTimeFromQt(const QDateTime& value);
// Local time.
QDateTime DateTimeToQt(TDateTime value);
