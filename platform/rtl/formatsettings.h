#pragma once
// The process-wide locale settings every conversion reads: separators, date and time formats
// (in the runtime's own tokens, see datetime.h), and month and day names.

#include <QChar>
#include <QLocale>
#include <QString>

struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = "dd/mm/yyyy";
    QString LongDateFormat = "dddd, d mmmm yyyy";
    QString ShortTimeFormat = "hh:nn";
    QString LongTimeFormat = "hh:nn:ss";
    QString TimeAMString = "AM", TimePMString = "PM";
    QString ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString LongMonthNames[12] = {"January", "February", "March",     "April",
                                  "May",     "June",     "July",      "August",
                                  "September", "October", "November", "December"};
    // Index 0 = Sunday.
    QString ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QString LongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                               "Thursday", "Friday", "Saturday"};

    // Money, for FloatToStrF(ffCurrency) and Format("%m").
    QString CurrencyString = "$";
    int CurrencyFormat = 0;   // index into CurrencyPositivePatterns
    int NegCurrFormat = 0;    // index into CurrencyNegativePatterns
    int CurrencyDecimals = 2;

    // Two-digit years typed in dates land in the 100 years starting this many years ago.
    int TwoDigitYearCenturyWindow = 50;
};

// Where the symbol ($), the amount (1), a space and the sign go.
inline constexpr const char* CurrencyPositivePatterns[4] = {"$1", "1$", "$ 1", "1 $"};
inline constexpr const char* CurrencyNegativePatterns[16] = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",  "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

// The process-wide object.
TFormatSettings& FormatSettings();
// Back to the defaults above.
void ResetFormatSettings();
// Separators, names and formats of QLocale::system(), formats translated to our tokens.
void LoadFormatSettingsFromSystem();
// The same for any locale; LoadFormatSettingsFromSystem uses it.
TFormatSettings FormatSettingsFromLocale(const QLocale& locale);
// A Qt date/time format ("dd/MM/yyyy HH:mm") in our tokens ("dd/mm/yyyy hh:nn").
QString DateTimeFormatFromQt(const QString& qtFormat);
