#pragma once
// Text and number helpers with the runtime's conventions: string positions count from 1,
// numbers are written with the separators of FormatSettings(), and bad input raises
// EConvertError with the runtime's messages.
//
// Every float conversion works from the value's 15-significant-digit decimal (what a double
// reliably holds), then rounds half away from zero on that decimal, so 2.675 formats as 2.68
// and 1.005 as 1.01 with two decimals, as the user who typed them expects.

#include <QString>
#include <cmath>
#include <QVariantList>

// --- Text ---------------------------------------------------------------------------------

// Remove characters <= ' ' (space and control characters) from the ends.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// ASCII letters only; other characters are left alone.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// All letters, accented ones included.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);

// <0, 0 or >0. CompareText ignores the case of ASCII letters only; CompareStr is ordinal.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
int CompareStr(const QString& a, const QString& b);
// Letter order of the current locale (accents sort with their letter). Zero exactly when the
// strings are equal (AnsiCompareStr) or equal after a full case fold (AnsiCompareText).
int AnsiCompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);

// 1-based positions. Copy: index < 1 counts as 1, past the end gives "".
QString Copy(const QString& s, int index, int count);
// 1-based position of sub in s; 0 when absent or sub is empty.
int Pos(const QString& sub, const QString& s);
// Removes count characters from index; nothing when index is outside 1..Length(s).
void Delete(QString& s, int index, int count);
// Inserts sub before index (clamped into 1..Length(s)+1).
void Insert(const QString& sub, QString& s, int index);
QString StringOfChar(QChar c, int n);
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      bool all, bool ignoreCase);
// Letter or '_' first, then letters, digits and '_' (ASCII); dots allowed between parts.
bool IsValidIdent(const QString& s, bool allowDots = false);
// s between quote characters, quotes inside doubled.
QString QuotedStr(const QString& s, QChar quote = u'\'');

// --- Integers -------------------------------------------------------------------------------

QString IntToStr(qint64 value);
// Upper-case hex, at least `digits` digits; negative values as 64-bit two's complement.
QString IntToHex(qint64 value, int digits);
// Leading blanks, a sign, decimal digits or "$"/"0x" hex (hex may fill all 32 bits).
// Raises EConvertError "'abc' is not a valid integer value".
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int def);
bool TryStrToInt(const QString& s, int& value);
qint64 StrToInt64(const QString& s);
bool TryStrToInt64(const QString& s, qint64& value);

// --- Floats ---------------------------------------------------------------------------------

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text with 15 significant digits: "0.1", "1E20", "1.5E-7"; never "-0".
QString FloatToStr(double value);
// ffGeneral: `precision` significant digits, exponent form with at least `digits` exponent
// digits when needed. ffExponent: "d.dddE+dd" with `precision` digits. ffFixed, ffNumber
// (thousands), ffCurrency: `digits` decimals, general form once the integer part needs more
// than `precision` digits. NaN and infinities come out as "NAN", "INF", "-INF".
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// Display format: "positive;negative;zero" sections of "0", "#", ".", ",", "E+", literals.
QString FormatFloat(const QString& format, double value);
// Blanks around, optional sign, digits with DecimalSeparator, optional exponent.
// Raises EConvertError "'x' is not a valid floating point value".
double StrToFloat(const QString& s);
bool TryStrToFloat(const QString& s, double& value);
double StrToFloatDef(const QString& s, double def);

// --- Format ---------------------------------------------------------------------------------

// "%[index:][-][width][.precision]type" with types s d u x e f g n m and "%%". Float types take
// integers too. Raises EConvertError "Format '...' invalid or incompatible with argument".
QString Format(const QString& fmt, const QVariantList& args);

// --- Checked floating point -----------------------------------------------------------------

// Raise the error that fits a value that is not finite, or a division that has none.
[[noreturn]] void RaiseNotFinite(double x);
[[noreturn]] void RaiseBadDivision(double a, double b);

// Raises EInvalidOp for NaN and EOverflow for infinities; otherwise returns x. Inline: the
// engine checks every step of its arithmetic, millions of times in a long beam.
inline double CheckFinite(double x) {
    if (!std::isfinite(x)) [[unlikely]] RaiseNotFinite(x);
    return x;
}
// a / b. Raises EZeroDivide for x/0, EInvalidOp for 0/0 or NaN, EOverflow on overflow.
inline double FloatDiv(double a, double b) {
    if (std::isnan(a) || std::isnan(b) || b == 0) [[unlikely]] RaiseBadDivision(a, b);
    return CheckFinite(a / b);
}
// Raises EInvalidOp for negative or NaN input.
double CheckedSqrt(double x);
