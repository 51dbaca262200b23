/*
 * Reads dates and times typed in the locale's format and tells which part of them a caret is in.
 * The scanners take a 1-based position and read numbers, separators and AM/PM markers with the
 * helpers below. On success they move the position past trailing blanks, so the daIsValid
 * functions can chain them and require the position to end past the text. The caret functions
 * count the separators left of the caret and map that count to a date or time part, using the
 * order of the short date format.
 */
#include "dasystem.h"

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

namespace {

// The readers below skip blanks first and move the position only when they succeed.

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int SkipBlanks(const QString& s, int pos) {
    while (pos >= 1 && pos <= s.size() && s[pos - 1] == u' ') ++pos;
    return pos;
}

// Up to four digits (12345 reads as 1234 and leaves the 5), or a three-letter short month name.
bool ScanNumber(const QString& s, int& pos, int& number) {
    int p = SkipBlanks(s, pos);
    int value = 0, digits = 0;
    // The limit is on the value, not the digit count: 1234 stops the loop, but leading zeros keep
    // it going, so "000123" is read whole as 123.
    while (p >= 1 && p <= s.size() && value < 1000 && IsDigit(s[p - 1])) {
        value = value * 10 + (s[p - 1].unicode() - u'0');
        ++p;
        ++digits;
    }
    if (digits > 0) {
        pos = p;
        number = value;
        return true;
    }
    // p is below 1 only when the caller's position was, since SkipBlanks leaves such a position as
    // it is.
    if (p < 1) return false;
    const QString three = s.mid(p - 1, 3);
    if (three.size() != 3) return false;
    // A month name matches ignoring case; the third short name gives number 3, and the position
    // moves past the three letters.
    for (int m = 0; m < 12; ++m) {
        if (AnsiSameText(three, FormatSettings().ShortMonthNames[m])) {
            pos = p + 3;
            number = m + 1;
            return true;
        }
    }
    return false;
}

bool ScanChar(const QString& s, int& pos, QChar c) {
    const int p = SkipBlanks(s, pos);
    if (p < 1 || p > s.size() || s[p - 1] != c) return false;
    pos = p + 1;
    return true;
}

// An empty text never matches: a locale without AM/PM strings has no marker.
bool ScanText(const QString& s, int& pos, const QString& what) {
    const int p = SkipBlanks(s, pos);
    // Near the end of s, mid returns fewer characters than the marker has, so the comparison fails
    // there.
    if (what.isEmpty() || p < 1 || !AnsiSameText(s.mid(p - 1, what.size()), what)) return false;
    pos = p + what.size();
    return true;
}

int CurrentYear() {
    int year, month, day;
    DecodeDate(Date(), year, month, day);
    return year;
}

// Separators left of the caret, that is among its first `caret` characters.
int SeparatorsBefore(const QString& text, QChar separator, int caret) {
    int count = 0;
    // caret counts the characters left of it: in "12/05/99" a caret of 3 sees "12/" and counts one
    // separator.
    for (int i = 0; i < qMin(caret, static_cast<int>(text.size())); ++i)
        if (text[i] == separator) ++count;
    return count;
}

// piece is the number of separators before the caret. For DMY pieces 0, 1, 2 are day, month, year;
// for MDY month, day, year; for YMD year, month, day. Any higher count gives the day.
int DatePart(int piece, int order) {
    switch (piece) {
    case 0:
        return order == daOrderDMY ? daPartDay : order == daOrderMDY ? daPartMonth : daPartYear;
    case 1:
        return order == daOrderMDY ? daPartDay : daPartMonth;
    case 2:
        return order == daOrderYMD ? daPartDay : daPartYear;
    default:
        return daPartDay;
    }
}

}  // namespace

// The first M, D or Y in the format decides the order, so "dd/mm/yyyy" gives DMY; a format with
// none of them counts as MDY.
int daDateOrder(const QString& dateFormat) {
    for (QChar c : dateFormat) {
        switch (c.toUpper().unicode()) {
        case u'M': return daOrderMDY;
        case u'D': return daOrderDMY;
        case u'Y': return daOrderYMD;
        default: break;
        }
    }
    return daOrderMDY;
}

bool daScanDate(const QString& text, int& position, TDateTime& date) {
    const TFormatSettings& fs = FormatSettings();
    const int order = daDateOrder(fs.ShortDateFormat);
    int p = position;
    int n1 = 0, n2 = 0, n3 = 0;
    // Two numbers with a separator are the least a date needs; a lone number fails.
    if (!ScanNumber(text, p, n1) || !ScanChar(text, p, fs.DateSeparator) ||
        !ScanNumber(text, p, n2))
        return false;

    int year = 0, month = 0, day = 0;
    if (ScanChar(text, p, fs.DateSeparator)) {
        if (!ScanNumber(text, p, n3)) return false;
        switch (order) {
        case daOrderMDY: month = n1, day = n2, year = n3; break;
        case daOrderDMY: day = n1, month = n2, year = n3; break;
        default: year = n1, month = n2, day = n3; break;
        }
        // Stored dates were typed this way; they keep meaning the 1900s.
        if (year <= 99) year += 1900;
    } else {
        // With only two numbers the year is the current one, and YMD reads them month first like
        // MDY.
        year = CurrentYear();
        if (order == daOrderDMY)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }

    p = SkipBlanks(text, p);
    TDateTime value = 0;
    // TryEncodeDate refuses impossible dates such as month 13 or 30 February; the position is left
    // as it was then.
    if (!TryEncodeDate(year, month, day, value)) return false;
    position = p;
    date = value;
    return true;
}

bool daScanTime(const QString& text, int& position, TDateTime& time) {
    const TFormatSettings& fs = FormatSettings();
    int p = position;
    int hour = 0, minutes = 0, seconds = 0;
    if (!ScanNumber(text, p, hour) || !ScanChar(text, p, fs.TimeSeparator) ||
        !ScanNumber(text, p, minutes))
        return false;
    // The seconds are optional, but a second separator with no number after it fails the whole
    // time.
    if (ScanChar(text, p, fs.TimeSeparator) && !ScanNumber(text, p, seconds)) return false;

    int offset = -1;
    // The locale's marker is tried before the plain English one; with a marker the hour must be 1
    // to 12, so 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    if (ScanText(text, p, fs.TimeAMString) || ScanText(text, p, QStringLiteral("AM")))
        offset = 0;
    else if (ScanText(text, p, fs.TimePMString) || ScanText(text, p, QStringLiteral("PM")))
        offset = 12;
    if (offset >= 0) {
        if (hour < 1 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += offset;
    }

    p = SkipBlanks(text, p);
    if (hour >= 24 || minutes >= 60 || seconds >= 60) return false;
    position = p;
    // The time is a fraction of a day: 13:30:15 gives (810*60000 + 15000) / 86400000, about
    // 0.5627.
    time = double((hour * 60 + minutes) * 60000 + seconds * 1000) / 86400000.0;
    return true;
}

bool daIsValidDate(const QString& text) {
    int p = 1;
    TDateTime d = 0;
    return daScanDate(text, p, d) && p > text.size();
}

bool daIsValidTime(const QString& text) {
    int p = 1;
    TDateTime t = 0;
    return daScanTime(text, p, t) && p > text.size();
}

bool daIsValidDateTime(const QString& text) {
    int p = 1;
    TDateTime d = 0, t = 0;
    // daScanDate has already skipped the blanks after the date, so the time may follow one or more
    // blanks.
    return daScanDate(text, p, d) && daScanTime(text, p, t) && p > text.size();
}

bool daIsValidInteger(const QString& text) {
    if (text.isEmpty()) return true;
    // A lone "-" is not taken as a sign, so it then fails as a non-digit.
    const bool negative = text[0] == u'-' && text.size() >= 2;
    // The magnitude may reach 2^31 for a negative number; stop counting once it is past that.
    const qint64 limit = negative ? 2147483648LL : 2147483647LL;
    qint64 value = 0;
    for (int i = negative ? 1 : 0; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
        value = value * 10 + (text[i].unicode() - u'0');
        // Stopping at the limit keeps value from overflowing: "-2147483648" passes, "2147483648"
        // fails.
        if (value > limit) return false;
    }
    return true;
}

bool daIsValidFloat(const QString& text) {
    if (text.isEmpty()) return true;
    double value = 0;
    // Only the first 63 characters are parsed, so a longer text is judged by its beginning.
    return TryStrToFloat(text.left(63), value);
}

int daDateTimePartAtCaret(int caret, const QString& text, bool timeOnly) {
    if (!timeOnly) {
        const TFormatSettings& fs = FormatSettings();
        int end = 1;
        TDateTime date = 0;
        const bool scanned = daScanDate(text, end, date);
        // A caret just after the blank that ends the date already belongs to the time.
        const bool afterBlank =
            caret == end - 1 && caret >= 1 && caret <= text.size() && text[caret - 1] == u' ';
        if (!scanned || (caret < end && !afterBlank))
            return DatePart(SeparatorsBefore(text, fs.DateSeparator, caret),
                            daDateOrder(fs.ShortDateFormat));
    }
    return daTimePartAtCaret(caret, text);
}

int daTimePartAtCaret(int caret, const QString& text) {
    if (caret < 1) return daPartHour;
    const QChar separator = FormatSettings().TimeSeparator;
    switch (SeparatorsBefore(text, separator, caret)) {
    case 0: return daPartHour;
    case 1: return daPartMinute;
    case 2: {
        // second is the 1-based position of the second separator. In "10:30:15 PM" it is 6: a
        // caret of 8 is in the seconds, a caret of 9 is in the AM/PM part.
        const int second = static_cast<int>(text.indexOf(separator, text.indexOf(separator) + 1)) + 1;
        return caret - second > 2 ? daPartAmPm : daPartSecond;
    }
    default: return daPartSecond;
    }
}
