/*
 * Date-time values are doubles counting days from the zero day, with the fraction giving the time
 * of day. Split turns a value into a whole day number and milliseconds; Qt's calendar, reached
 * through Julian day numbers, turns the day into year, month and day. Encode and Decode convert
 * between fields and values; Try variants return false where the others raise EConvertError.
 * FormatDateTime expands format letters recursively using TFormatSettings, and the StrTo functions
 * parse with TScanner in the order the short date format implies.
 */
#include "datetime.h"
#include "platformtexts.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "services.h"

#include <cmath>

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 JulianDayOfZero = 2415019;  // 1899-12-30

// Whole days and the milliseconds of the day (taken without sign, as the sign rule says).
void Split(TDateTime value, qint64& day, int& msec) {
    // Infinite or NaN values decode as day 0 at midnight rather than failing.
    if (!std::isfinite(value)) { day = 0; msec = 0; return; }
    // Rounded to whole milliseconds before splitting, so a tiny floating error cannot drop a time
    // to 23:59:59.999. For -1.25 the total is -108000000: day -1 (truncation toward zero) and msec
    // 21600000, i.e. 06:00. So -0.5 reads the same as 0.5.
    const qint64 total = std::llround(value * double(MSecsPerDay));
    day = total / MSecsPerDay;
    msec = static_cast<int>(std::abs(total % MSecsPerDay));
}

QDate DateOfDay(qint64 day) { return QDate::fromJulianDay(day + JulianDayOfZero); }

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// Broken-down value, as FormatDateTime needs it.
struct TFields {
    int Year, Month, Day, DayOfWeek, Hour, Min, Sec, MSec;
};

TFields FieldsOf(TDateTime value) {
    TFields f{};
    DecodeDate(value, f.Year, f.Month, f.Day);
    DecodeTime(value, f.Hour, f.Min, f.Sec, f.MSec);
    f.DayOfWeek = DayOfWeek(value);
    return f;
}

}  // namespace

// A year divisible by 100 but not 400 is not leap.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 for a month outside 1..12, which also makes TryEncodeDate reject any day.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    date = double(QDate(year, month, day).toJulianDay() - JulianDayOfZero);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d = 0;
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError(PlatformText(TPlatformText::DateEncodeError));
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    // Cannot overflow int: the largest value is 86399999. 12:00:00.000 gives 43200000 / 86400000 =
    // 0.5.
    time = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime t = 0;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError(PlatformText(TPlatformText::TimeEncodeError));
    return t;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    qint64 d;
    int ms;
    Split(value, d, ms);
    DateOfDay(d).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    qint64 d;
    int ms;
    Split(value, d, ms);
    // From 45296789 ms: 789 ms, 56 s, 34 min, 12 h.
    msec = ms % 1000;
    sec = ms / 1000 % 60;
    min = ms / 60000 % 60;
    hour = ms / 3600000;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
    // Adds the time's magnitude away from zero, matching Split: date -1 with time 0.25 gives
    // -1.25, read back as day -1 at 06:00.
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

int DayOfWeek(TDateTime value) {
    qint64 d;
    int ms;
    Split(value, d, ms);
    // Maps Qt's Monday 1 .. Sunday 7 to Sunday 1, Monday 2, ... Saturday 7.
    return DateOfDay(d).dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
}

TDateTime Now() { return Clock().Now(); }

TDateTime Date() {
    qint64 d;
    int ms;
    Split(Now(), d, ms);
    return double(d);
}

TDateTime Time() {
    qint64 d;
    int ms;
    Split(Now(), d, ms);
    return double(ms) / double(MSecsPerDay);
}

// --- FormatDateTime -----------------------------------------------------------------------

namespace {

// Pads but never truncates: Num(2024, 2) stays "2024".
QString Num(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// The 12-hour clock is in use for an "h" when the first 'a' after it starts a marker.
bool Uses12HourClock(const QString& fmt, int from) {
    // Scans forward from just after the hour letters, skipping quoted text; another h first, or an
    // 'a' that starts no marker, means the 24-hour clock. "h:nn am/pm" gives true, "hh:nn" false.
    QChar quote;
    for (int i = from; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'h' || c == u'H') {
            return false;
        } else if (c == u'a' || c == u'A') {
            const QStringView rest = QStringView(fmt).mid(i);
            return rest.startsWith(u"am/pm", Qt::CaseInsensitive) ||
                   rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
                   rest.startsWith(u"ampm", Qt::CaseInsensitive);
        }
    }
    return false;
}

void Append(QString& out, const QString& fmt, const TFields& f, int depth) {
    // At most three levels: "c" at 0 expands ShortDateFormat at 1, which may name "ddddd" at 2;
    // anything deeper is dropped.
    if (depth > 2) return;  // formats naming formats, but not forever
    const TFormatSettings& fs = FormatSettings();
    QChar lastToken;
    const int n = fmt.size();
    for (int i = 0; i < n;) {
        const QChar c = fmt[i];
        if (c == u'\'' || c == u'"') {
            const int end = fmt.indexOf(c, i + 1);
            // An unclosed quote copies the rest of the format literally.
            const int stop = end < 0 ? n : end;
            out += QStringView(fmt).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        QChar token = c.toUpper();
        if (c.unicode() > 127) token = c;  // only ASCII letters are tokens
        // An M run after an H token means minutes; lastToken only changes on letters, so the ':'
        // in "hh:mm" does not break the link.
        if (token == u'M' && lastToken == u'H') token = u'N';
        if (token >= u'A' && token <= u'Z') lastToken = token;
        int count = 1;
        while (i + count < n && fmt[i + count].toUpper() == c.toUpper()) ++count;
        switch (token.unicode()) {
        case u'C':
            Append(out, fs.ShortDateFormat, f, depth + 1);
            // Only hours, minutes or seconds bring in the time; milliseconds alone do not.
            if (f.Hour || f.Min || f.Sec) {
                out += u' ';
                Append(out, fs.LongTimeFormat, f, depth + 1);
            }
            break;
        case u'D':
            // 1-2 letters give the day number, 3 and 4 the short and long day name, 5 the short
            // date format and 6 or more the long one. The name tables are indexed with Sunday
            // first.
            if (count <= 2) out += Num(f.Day, count);
            else if (count == 3) out += fs.ShortDayNames[f.DayOfWeek - 1];
            else if (count == 4) out += fs.LongDayNames[f.DayOfWeek - 1];
            else if (count == 5) Append(out, fs.ShortDateFormat, f, depth + 1);
            else Append(out, fs.LongDateFormat, f, depth + 1);
            break;
        case u'M':
            if (count <= 2) out += Num(f.Month, count);
            else if (count == 3) out += fs.ShortMonthNames[f.Month - 1];
            else out += fs.LongMonthNames[f.Month - 1];
            break;
        case u'Y':
            // One or two letters give the last two digits, three or more the full year.
            out += count <= 2 ? Num(f.Year % 100, 2) : Num(f.Year, 4);
            break;
        case u'H': {
            int h = f.Hour;
            // Hour 0 shows as 12, 13 as 1, 12 stays 12.
            if (Uses12HourClock(fmt, i + count)) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
            out += Num(h, qMin(count, 2));
            break;
        }
        case u'N': out += Num(f.Min, qMin(count, 2)); break;
        case u'S': out += Num(f.Sec, qMin(count, 2)); break;
        // One or two letters give unpadded milliseconds, three or more pad to three digits: 5
        // shows "5" or "005".
        case u'Z': out += Num(f.MSec, count >= 3 ? 3 : 1); break;
        case u'T': Append(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, f, depth + 1); break;
        case u'A': {
            const QStringView rest = QStringView(fmt).mid(i);
            const bool pm = f.Hour >= 12;
            count = 1;
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                // Copies the marker in the case written: with "AM/PM" an afternoon shows "PM",
                // with "am/pm" "pm".
                out += rest.mid(pm ? 3 : 0, 2);  // in the letter case written
                count = 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += rest.mid(pm ? 2 : 0, 1);
                count = 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                out += c;
            }
            break;
        }
        // Count reset to 1 here and below, so "//" emits two separators and other characters are
        // copied one at a time.
        case u'/': out += fs.DateSeparator; count = 1; break;
        case u':': out += fs.TimeSeparator; count = 1; break;
        default:
            out += c;
            count = 1;
            break;
        }
        i += count;
    }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value) {
    QString out;
    // An empty format means "c".
    Append(out, format.isEmpty() ? QStringLiteral("c") : format, FieldsOf(value), 0);
    return out;
}

QString DateToStr(TDateTime value) { return FormatDateTime(QStringLiteral("ddddd"), value); }
QString TimeToStr(TDateTime value) { return FormatDateTime(QStringLiteral("tt"), value); }
QString DateTimeToStr(TDateTime value) { return FormatDateTime(QStringLiteral("c"), value); }

// --- Reading dates and times --------------------------------------------------------------

namespace {

class TScanner {
public:
    explicit TScanner(const QString& s) : S(s) {}
    // Holds a reference, so the string must outlive the scanner.
    const QString& S;
    int P = 0;

    bool AtEnd() const { return P >= S.size(); }
    void SkipBlanks() { while (P < S.size() && IsBlank(S[P])) ++P; }
    bool Char(QChar c) {
        SkipBlanks();
        if (P < S.size() && S[P] == c) { ++P; return true; }
        return false;
    }
    // Digits after optional blanks; `length` is how many were typed.
    bool Number(int& value, int& length) {
        SkipBlanks();
        value = 0;
        length = 0;
        // At most nine digits, so value fits in int; a tenth digit stays unread and later makes
        // Finished fail.
        while (P < S.size() && S[P] >= u'0' && S[P] <= u'9' && length < 9) {
            value = value * 10 + (S[P++].unicode() - u'0');
            ++length;
        }
        return length > 0;
    }
    bool Word(const QString& w) {
        // Does not skip blanks; the word must not be followed by a letter, so "A" does not match
        // the start of "AM".
        if (w.isEmpty() || !QStringView(S).mid(P).startsWith(w, Qt::CaseInsensitive)) return false;
        const int end = P + w.size();
        if (end < S.size() && S[end].isLetter()) return false;
        P = end;
        return true;
    }
};

enum class TDateOrder { DMY, MDY, YMD };

TDateOrder DateOrder(const QString& shortDateFormat) {
    // The first of D, M or Y decides: "yyyy-mm-dd" gives YMD; a format with none gives DMY.
    for (QChar c : shortDateFormat) {
        const QChar u = c.toUpper();
        if (u == u'D') return TDateOrder::DMY;
        if (u == u'M') return TDateOrder::MDY;
        if (u == u'Y') return TDateOrder::YMD;
    }
    return TDateOrder::DMY;
}

int WindowedYear(int year) {
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    const int start = y - FormatSettings().TwoDigitYearCenturyWindow;
    // With current year 2030 and window 50, start is 1980; 85 becomes 1985, while 12 becomes 1912,
    // below start, so 2012. With window 0 the current century is used unchanged.
    int result = year + start / 100 * 100;
    if (FormatSettings().TwoDigitYearCenturyWindow > 0 && result < start) result += 100;
    return result;
}

bool ScanDate(TScanner& sc, TDateTime& date) {
    const TFormatSettings& fs = FormatSettings();
    int n[3] = {0, 0, 0}, len[3] = {0, 0, 0};
    int count = 0;
    if (!sc.Number(n[0], len[0])) return false;
    count = 1;
    while (count < 3) {
        const int save = sc.P;
        // A missing separator or number restores P, leaving that text for a time part.
        if (!sc.Char(fs.DateSeparator) || !sc.Number(n[count], len[count])) { sc.P = save; break; }
        ++count;
    }
    if (count < 2) return false;
    int y = 0, m = 0, d = 0, yearLength = 4;
    const TDateOrder order = DateOrder(fs.ShortDateFormat);
    // Two numbers take the current year; YMD order then reads month before day, as MDY does.
    if (count == 2) {
        int cm, cd;
        DecodeDate(Date(), y, cm, cd);
        if (order == TDateOrder::DMY) { d = n[0]; m = n[1]; }
        else { m = n[0]; d = n[1]; }
    } else {
        switch (order) {
        case TDateOrder::DMY: d = n[0]; m = n[1]; y = n[2]; yearLength = len[2]; break;
        case TDateOrder::MDY: m = n[0]; d = n[1]; y = n[2]; yearLength = len[2]; break;
        case TDateOrder::YMD: y = n[0]; m = n[1]; d = n[2]; yearLength = len[0]; break;
        }
        // Only years typed with one or two digits are windowed; "0099" keeps year 99.
        if (y <= 99 && yearLength <= 2) y = WindowedYear(y);
    }
    return TryEncodeDate(y, m, d, date);
}

// 0 none, 1 AM, 2 PM.
int ScanMarker(TScanner& sc) {
    const TFormatSettings& fs = FormatSettings();
    sc.SkipBlanks();
    // AM wins when both could match; empty locale strings fall through because Word rejects an
    // empty word.
    if (sc.Word(fs.TimeAMString) || sc.Word(QStringLiteral("AM")) || sc.Word(QStringLiteral("A"))) return 1;
    if (sc.Word(fs.TimePMString) || sc.Word(QStringLiteral("PM")) || sc.Word(QStringLiteral("P"))) return 2;
    return 0;
}

bool ScanTime(TScanner& sc, TDateTime& time) {
    const TFormatSettings& fs = FormatSettings();
    int marker = ScanMarker(sc);
    int h = 0, m = 0, s = 0, ms = 0, len = 0;
    if (!sc.Number(h, len)) return false;
    bool minutes = false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(m, len)) return false;
        minutes = true;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(s, len)) return false;
            // The decimal separator must follow the seconds directly, with no blanks before it.
            if (sc.P < sc.S.size() && sc.S[sc.P] == fs.DecimalSeparator) {
                ++sc.P;
                // Digits of a fraction of a second: ".5" is 500 ms.
                if (!sc.Number(ms, len) || len > 3) return false;
                // ".05" gives 50 ms; more than three digits are rejected.
                for (; len < 3; ++len) ms *= 10;
            }
        }
    }
    if (marker == 0) marker = ScanMarker(sc);
    // A bare number is no time: "9" fails, "9 PM" passes.
    if (!minutes && marker == 0) return false;
    if (marker != 0) {
        if (h < 1 || h > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13; "13 PM" fails above.
        h = h % 12 + (marker == 2 ? 12 : 0);
    }
    return TryEncodeTime(h, m, s, ms, time);
}

bool Finished(TScanner& sc) {
    sc.SkipBlanks();
    return sc.AtEnd();
}

}  // namespace

bool TryStrToDate(const QString& s, TDateTime& value) {
    TScanner sc(s);
    TDateTime d = 0;
    if (!ScanDate(sc, d) || !Finished(sc)) return false;
    value = d;
    return true;
}

TDateTime StrToDate(const QString& s) {
    TDateTime v = 0;
    if (!TryStrToDate(s, v)) throw EConvertError(PlatformText(TPlatformText::InvalidDate).arg(s));
    return v;
}

bool TryStrToTime(const QString& s, TDateTime& value) {
    TScanner sc(s);
    TDateTime t = 0;
    if (!ScanTime(sc, t) || !Finished(sc)) return false;
    value = t;
    return true;
}

TDateTime StrToTime(const QString& s) {
    TDateTime v = 0;
    if (!TryStrToTime(s, v)) throw EConvertError(PlatformText(TPlatformText::InvalidTime).arg(s));
    return v;
}

bool TryStrToDateTime(const QString& s, TDateTime& value) {
    TScanner sc(s);
    TDateTime d = 0, t = 0;
    // A date alone, or a date followed by a time, is accepted; anything else starts over as a time
    // alone with a fresh scanner. value is written only on success.
    if (ScanDate(sc, d)) {
        if (Finished(sc)) { value = d; return true; }
        if (ScanTime(sc, t) && Finished(sc)) { value = ComposeDateTime(d, t); return true; }
    }
    return TryStrToTime(s, value);
}

TDateTime StrToDateTime(const QString& s) {
    TDateTime v = 0;
    if (!TryStrToDateTime(s, v))
        throw EConvertError(PlatformText(TPlatformText::InvalidDateTime).arg(s));
    return v;
}

// --- Qt -----------------------------------------------------------------------------------

TDateTime DateTimeFromQt(const QDateTime& value) {
    // An invalid QDateTime gives 0.
    if (!value.isValid()) return 0;
    const double day = double(value.date().toJulianDay() - JulianDayOfZero);
    return ComposeDateTime(day, value.time().msecsSinceStartOfDay() / double(MSecsPerDay));
}

QDateTime DateTimeToQt(TDateTime value) {
    qint64 d;
    int ms;
    Split(value, d, ms);
    return QDateTime(DateOfDay(d), QTime::fromMSecsSinceStartOfDay(ms));
}
