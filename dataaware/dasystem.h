#pragma once
// Dates, times and numbers read from typed text by the locale's settings (FormatSettings()),
// and the part of a date or time a caret stands in, for the edits that step it.
// Positions are 1-based; a caret position is the number of characters before the caret.

#include "platform/rtl/datetime.h"

#include <QString>

// Results of daDateOrder.
enum : int { daOrderMDY = 0, daOrderDMY = 1, daOrderYMD = 2 };

// Part numbers of daDateTimePartAtCaret and daTimePartAtCaret.
enum : int {
    daPartDay = 0,
    daPartMonth = 1,
    daPartYear = 2,
    daPartHour = 3,
    daPartMinute = 4,
    daPartSecond = 5,
    daPartAmPm = 6
};

// The first of the letters D, M, Y (either case) decides; daOrderMDY when there is none.
int daDateOrder(const QString& dateFormat);

// Reads a date at position: two or three numbers (a number may be a short month name) split by
// the date separator, in the order of the short date format. Without a year it is this year's;
// years 0..99 are 19xx. Trailing blanks are read too. On failure position and date stay as they
// are.
bool daScanDate(const QString& text, int& position, TDateTime& date);
// Reads "h:n[:s]" with the time separator and an optional AM/PM marker (then 12 is 0 o'clock),
// as a fraction of a day. On failure position and time stay as they are.
bool daScanTime(const QString& text, int& position, TDateTime& time);

// The scan from position 1 succeeds and reads the whole text.
bool daIsValidDate(const QString& text);
bool daIsValidTime(const QString& text);
// A date followed by a time; the time is required.
bool daIsValidDateTime(const QString& text);
// Empty, or digits with an optional leading "-", within 32 bits.
bool daIsValidInteger(const QString& text);
// Empty, or the first 63 characters convert to a float (locale decimal separator).
bool daIsValidFloat(const QString& text);

// The part (daPartDay..daPartAmPm) of a date-time text the caret is in; with timeOnly the
// text is read as a time.
int daDateTimePartAtCaret(int caret, const QString& text, bool timeOnly);
// The part (daPartHour..daPartAmPm) of a time text the caret is in.
int daTimePartAtCaret(int caret, const QString& text);
