/*
 * Keeps the one process-wide set of number, date, time and currency formats that the formatting
 * code reads through FormatSettings(), and fills it from a Qt locale. FormatSettingsFromLocale
 * starts from the default TFormatSettings and overwrites only what the locale gives in a usable
 * form: one-character separators, non-empty AM/PM and currency texts, and currency patterns that
 * match a known shape. Qt date and time formats are rewritten into the program's own letters by
 * DateTimeFormatFromQt. ResetFormatSettings and LoadFormatSettingsFromSystem replace the whole
 * set, so anything set by hand before either call is lost.
 */
#include "formatsettings.h"

#include <QLocale>

TFormatSettings& FormatSettings() {
    // Built from TFormatSettings' defaults on the first call and shared by every caller until one
    // of the functions below replaces it.
    static TFormatSettings settings;
    return settings;
}

void ResetFormatSettings() { FormatSettings() = TFormatSettings(); }

void LoadFormatSettingsFromSystem() { FormatSettings() = FormatSettingsFromLocale(QLocale::system()); }

// Maps each run of one letter: "dd.MM.yyyy h:mm AP" becomes "dd.mm.yyyy h:nn ampm"; runs of other
// characters are copied.
QString DateTimeFormatFromQt(const QString& qtFormat) {
    QString out;
    const int n = qtFormat.size();
    for (int i = 0; i < n;) {
        const QChar c = qtFormat[i];
        int run = 1;
        while (i + run < n && qtFormat[i + run] == c) ++run;
        if (c == u'\'') {
            // Qt quotes literals with '...' and doubles a quote inside; ours are '...' or "...".
            int j = i + 1;
            QString literal;
            while (j < n) {
                if (qtFormat[j] == u'\'') {
                    if (j + 1 < n && qtFormat[j + 1] == u'\'') { literal += u'\''; j += 2; continue; }
                    break;
                }
                literal += qtFormat[j++];
            }
            // Qt's '' alone stands for one quote character.
            if (literal.isEmpty() && j == i + 1) literal = QStringLiteral("'");
            // A literal holding a double quote is wrapped in single quotes instead.
            out += literal.contains(u'"') ? u'\'' + literal + u'\'' : u'"' + literal + u'"';
            // Steps past the closing quote; an unclosed quote ends the format.
            i = j + 1;
            continue;
        }
        const QString token = qtFormat.mid(i, run);
        switch (c.unicode()) {
        case u'M': out += QString(run, u'm'); break;
        case u'm': out += QString(run, u'n'); break;
        case u'H': case u'h': out += QString(qMin(run, 2), u'h'); break;
        case u'A': case u'a':
            // Qt's "AP", "ap", "A" or "a": ours names the settings' AM/PM strings.
            out += QStringLiteral("ampm");
            if (i + 1 < n && (qtFormat[i + 1] == u'P' || qtFormat[i + 1] == u'p')) ++i;
            break;
        case u't': break;  // time zone: we have none
        case u'z': out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        default: out += token; break;
        }
        i += run;
    }
    // Trims the space left where a time-zone letter was dropped, as in "HH:mm:ss t".
    return out.trimmed();
}

// First character of a Qt format that is not a letter or a quote: the separator it uses.
static QChar SeparatorIn(const QString& qtFormat, QChar fallback) {
    for (QChar c : qtFormat)
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) return c;
    return fallback;
}

// Which pattern the locale's own formatting of `amount` follows; -1 when none does.
static int CurrencyPatternOf(const QLocale& locale, double amount, const char* const* patterns,
                             int count) {
    // Formats with a U+0001 symbol so it can be found, then reduces the text to a pattern shape:
    // "-1,00 <symbol>" becomes "-1 $".
    const QString shown = locale.toCurrencyString(amount, QString(QChar(1)));
    QString shape;
    for (QChar c : shown) {
        if (c == QChar(1)) shape += u'$';
        else if (c.isDigit() || c == locale.decimalPoint() || c == locale.groupSeparator()) {
            if (!shape.endsWith(u'1')) shape += u'1';
        } else if (c.isSpace()) shape += u' ';
        else if (c == u'-' || c == QChar(0x2212)) shape += u'-';
        else shape += c;
    }
    for (int i = 0; i < count; ++i)
        if (shape == QLatin1String(patterns[i])) return i;
    return -1;
}

TFormatSettings FormatSettingsFromLocale(const QLocale& locale) {
    TFormatSettings s;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A separator longer than one character leaves the default in place.
    if (decimal.size() == 1) s.DecimalSeparator = decimal[0];
    if (group.size() == 1) s.ThousandSeparator = group[0];
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    s.DateSeparator = SeparatorIn(shortDate, s.DateSeparator);
    s.TimeSeparator = SeparatorIn(longTime, s.TimeSeparator);
    s.ShortDateFormat = DateTimeFormatFromQt(shortDate);
    s.LongDateFormat = DateTimeFormatFromQt(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = DateTimeFormatFromQt(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = DateTimeFormatFromQt(longTime);
    if (!locale.amText().isEmpty()) s.TimeAMString = locale.amText();
    if (!locale.pmText().isEmpty()) s.TimePMString = locale.pmText();
    for (int m = 0; m < 12; ++m) {
        s.ShortMonthNames[m] = locale.monthName(m + 1, QLocale::ShortFormat);
        s.LongMonthNames[m] = locale.monthName(m + 1, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday = 1 to Sunday = 7
        s.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty()) s.CurrencyString = symbol;
    const int positive = CurrencyPatternOf(locale, 1.0, CurrencyPositivePatterns, 4);
    const int negative = CurrencyPatternOf(locale, -1.0, CurrencyNegativePatterns, 16);
    // A locale whose shape matches no pattern keeps the default currency formats.
    if (positive >= 0) s.CurrencyFormat = positive;
    if (negative >= 0) s.NegCurrFormat = negative;
    return s;
}
