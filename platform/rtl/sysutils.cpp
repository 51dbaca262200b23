// Text helpers, integers, Format and checked floating point (float text is in floattext.cpp).

#include "sysutils.h"
#include "platformtexts.h"
#include "exceptions.h"
#include "formatsettings.h"

#include <QCollator>
#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Any UTF-16 unit up to space counts, so tabs, line breaks and other control characters are
// trimmed too.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }
bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Only a..z and A..Z shift by 32; accented letters pass through unchanged.
QChar AsciiUpper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }
QChar AsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

// The current locale's collator; the C locale would mean code-point order, so it collates as
// the root (English) order instead.
const QCollator& Collator(bool caseSensitive) {
    thread_local QLocale cached = QLocale::c();
    thread_local QCollator sensitive, insensitive;
    thread_local bool ready = false;
    QLocale current;
    if (current.language() == QLocale::C) current = QLocale(QLocale::English);
    // Rebuilds both collators on the first call and whenever the default locale has changed since
    // the last call. Being thread_local, each thread keeps its own pair.
    if (!ready || !(current == cached)) {
        cached = current;
        sensitive = QCollator(current);
        insensitive = QCollator(current);
        insensitive.setCaseSensitivity(Qt::CaseInsensitive);
        ready = true;
    }
    return caseSensitive ? sensitive : insensitive;
}

// Maps any comparison result to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// --- Text ---------------------------------------------------------------------------------

QString Trim(const QString& s) { return TrimRight(TrimLeft(s)); }

QString TrimLeft(const QString& s) {
    int i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s) {
    int n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.left(n);
}

QString UpperCase(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = AsciiUpper(c);
    return r;
}

QString LowerCase(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = AsciiLower(c);
    return r;
}

QString AnsiUpperCase(const QString& s) { return s.toUpper(); }
QString AnsiLowerCase(const QString& s) { return s.toLower(); }

int CompareText(const QString& a, const QString& b) {
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        // Returns the raw difference of the upper-cased units, not only its sign: "abc" against
        // "ABD" gives 'C' - 'D' = -1.
        const int d = AsciiUpper(a[i]).unicode() - AsciiUpper(b[i]).unicode();
        if (d != 0) return d;
    }
    // When one string is a prefix of the other, the shorter sorts first: "ab" against "abc" gives
    // -1.
    return a.size() - b.size();
}

bool SameText(const QString& a, const QString& b) { return CompareText(a, b) == 0; }

// Ordinal comparison by UTF-16 code unit, reduced to its sign.
int CompareStr(const QString& a, const QString& b) { return Sign(QString::compare(a, b)); }

int AnsiCompareStr(const QString& a, const QString& b) {
    // Identical strings return 0 without building or consulting the collator.
    if (a == b) return 0;
    const int r = Sign(Collator(true).compare(a, b));
    // The collator may call distinct strings equal; equal must mean identical.
    return r != 0 ? r : CompareStr(a, b);
}

int AnsiCompareText(const QString& a, const QString& b) {
    const int folded = Sign(QString::compare(a, b, Qt::CaseInsensitive));
    // The case-folded test comes first, so the result is 0 exactly when the strings fold equal. A
    // collator tie between strings that differ after folding falls back to the folded order.
    if (folded == 0) return 0;
    const int r = Sign(Collator(false).compare(a, b));
    return r != 0 ? r : folded;
}

bool AnsiSameText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString Copy(const QString& s, int index, int count) {
    if (index < 1) index = 1;
    // Copy("hello", 2, 3) reads mid(1, 3) = "ell". A count past the end is cut short by mid.
    if (count <= 0 || index > s.size()) return QString();
    return s.mid(index - 1, count);
}

int Pos(const QString& sub, const QString& s) {
    if (sub.isEmpty()) return 0;
    // indexOf answers -1 when absent, which becomes 0.
    return static_cast<int>(s.indexOf(sub)) + 1;
}

void Delete(QString& s, int index, int count) {
    // A count running past the end removes up to the end of the string.
    if (index < 1 || index > s.size() || count <= 0) return;
    s.remove(index - 1, count);
}

void Insert(const QString& sub, QString& s, int index) {
    // On "abc", index 0 becomes 1 and prepends, while index 100 becomes 4 and appends.
    index = qBound(1, index, static_cast<int>(s.size()) + 1);
    s.insert(index - 1, sub);
}

QString StringOfChar(QChar c, int n) { return n > 0 ? QString(n, c) : QString(); }

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      bool all, bool ignoreCase) {
    // An empty pattern would match at every position, so the string comes back unchanged.
    if (oldPattern.isEmpty()) return s;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldPattern, from, cs);
        if (at < 0) break;
        out += QStringView(s).mid(from, at - from);
        out += newPattern;
        // The search resumes after the match, so replaced text is never rescanned: "aaa" with "aa"
        // to "a" and all set gives "aa".
        from = at + oldPattern.size();
        if (!all) break;
    }
    out += QStringView(s).mid(from);
    return out;
}

bool IsValidIdent(const QString& s, bool allowDots) {
    if (s.isEmpty()) return false;
    // partStart is true wherever a new part begins. A digit is refused there, and so is a dot,
    // which rejects a leading dot or "a..b".
    bool partStart = true;
    for (QChar c : s) {
        if (allowDots && c == u'.') {
            if (partStart) return false;
            partStart = true;
            continue;
        }
        const bool ok = IsAsciiLetter(c) || c == u'_' || (!partStart && IsAsciiDigit(c));
        if (!ok) return false;
        partStart = false;
    }
    // A trailing dot leaves partStart true, so "a." fails while "a.b1" passes.
    return !partStart;
}

QString QuotedStr(const QString& s, QChar quote) {
    QString doubled = s;
    // Each quote inside is doubled: it's becomes 'it''s' with the default quote.
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

// --- Integers -------------------------------------------------------------------------------

namespace {

// Leading blanks, sign, decimal or hex digits; `bits` is 32 or 64.
bool ParseInteger(const QString& s, int bits, qint64& out) {
    const int n = s.size();
    int i = 0;
    while (i < n && IsBlank(s[i])) ++i;
    bool negative = false;
    // One sign at most, and only before any "$" or "0x" prefix.
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int base = 10;
    // "0x" needs both characters present, so a lone "0" stays decimal.
    if (i < n && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", fails, and so does blank
    // input. Trailing blanks fail too, in the digit loop.
    if (i >= n) return false;
    // For 32-bit decimal the limit is 2147483647, or 2147483648 with a minus sign, so
    // "-2147483648" parses.
    const quint64 maxSigned = bits == 32 ? quint64(std::numeric_limits<qint32>::max())
                                         : quint64(std::numeric_limits<qint64>::max());
    // Hex may fill every bit (the two's complement pattern); decimal must fit the sign.
    const quint64 limit = base == 16 ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
                                     : maxSigned + (negative ? 1 : 0);
    quint64 acc = 0;
    for (; i < n; ++i) {
        const QChar c = s[i];
        int d = -1;
        if (IsAsciiDigit(c)) d = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') d = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
        if (d < 0) return false;
        // Checks before multiplying that acc * base + d stays within limit, so acc itself never
        // overflows.
        if (acc > (limit - quint64(d)) / quint64(base)) return false;
        acc = acc * quint64(base) + quint64(d);
    }
    // 32-bit hex is read back as a two's complement pattern: "$FFFFFFFF" gives 4294967295, then
    // -1.
    qint64 v = base == 16 && bits == 32 ? qint64(qint32(quint32(acc))) : qint64(acc);
    // Negates in unsigned arithmetic, so the 64-bit minimum value needs no signed overflow.
    if (negative) v = qint64(0ull - quint64(v));
    out = v;
    return true;
}

[[noreturn]] void RaiseNotInteger(const QString& s) {
    throw EConvertError(PlatformText(TPlatformText::InvalidInteger).arg(s));
}

}  // namespace

QString IntToStr(qint64 value) { return QString::number(value); }

QString IntToHex(qint64 value, int digits) {
    // -1 becomes FFFFFFFFFFFFFFFF. rightJustified only pads and never truncates longer output.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, u'0');
}

bool TryStrToInt(const QString& s, int& value) {
    qint64 v = 0;
    if (!ParseInteger(s, 32, v)) return false;
    // Parsing with 32 as the bit width already kept v within int range.
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& s) {
    int v = 0;
    if (!TryStrToInt(s, v)) RaiseNotInteger(s);
    return v;
}

int StrToIntDef(const QString& s, int def) {
    int v = 0;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const QString& s, qint64& value) { return ParseInteger(s, 64, value); }

qint64 StrToInt64(const QString& s) {
    qint64 v = 0;
    if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
    return v;
}

// --- Format ---------------------------------------------------------------------------------

namespace {

bool IsIntegerArg(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsUnsignedArg(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::ULong ||
           t == QMetaType::UShort || t == QMetaType::UChar;
}

bool IsFloatArg(const QVariant& v) {
    // Integer arguments count as floats too, so "%f" accepts 3 and prints "3.00".
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || IsIntegerArg(v);
}

bool IsStringArg(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar ||
           v.typeId() == QMetaType::QByteArray;
}

// The argument as the unsigned bit pattern %u and %x show: 32 bits for int, else 64.
quint64 UnsignedBits(const QVariant& v) {
    if (IsUnsignedArg(v)) return v.toULongLong();
    const qint64 x = v.toLongLong();
    // Only a negative Int is cut to 32 bits: -1 gives 4294967295 for %u. Other signed types keep
    // all 64 bits.
    return v.typeId() == QMetaType::Int && x < 0 ? quint64(quint32(qint32(x))) : quint64(x);
}

// nullopt: the argument does not suit the type.
std::optional<QString> FormatOne(QChar type, const QVariant& arg, int precision) {
    const TFormatSettings& fs = FormatSettings();
    // Type letters are case-insensitive: "%D" works like "%d".
    switch (type.toLower().unicode()) {
    case u'd': {
        if (!IsIntegerArg(arg)) return std::nullopt;
        const bool negative = !IsUnsignedArg(arg) && arg.toLongLong() < 0;
        // The magnitude is built unsigned, so the most negative qint64 negates without overflow.
        const quint64 magnitude = IsUnsignedArg(arg) ? arg.toULongLong()
                                  : negative ? 0ull - quint64(arg.toLongLong())
                                             : quint64(arg.toLongLong());
        // The precision pads the digits, and the sign goes in front: -5 with "%.3d" gives "-005".
        // With precision -1, rightJustified leaves the text as it is.
        const QString digits = QString::number(magnitude).rightJustified(precision, u'0');
        return negative ? u'-' + digits : digits;
    }
    case u'u':
        if (!IsIntegerArg(arg)) return std::nullopt;
        return QString::number(UnsignedBits(arg)).rightJustified(precision, u'0');
    case u'x':
        if (!IsIntegerArg(arg)) return std::nullopt;
        return QString::number(UnsignedBits(arg), 16).toUpper().rightJustified(precision, u'0');
    case u'e':
        if (!IsFloatArg(arg)) return std::nullopt;
        return FloatToStrF(arg.toDouble(), TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3);
    case u'f':
        if (!IsFloatArg(arg)) return std::nullopt;
        // With no precision, %f and %n default to 2 decimals, %e and %g to 15 digits, and %m to
        // the currency decimals of FormatSettings().
        return FloatToStrF(arg.toDouble(), TFloatFormat::ffFixed, 18, precision < 0 ? 2 : precision);
    case u'g':
        if (!IsFloatArg(arg)) return std::nullopt;
        return FloatToStrF(arg.toDouble(), TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 0);
    case u'n':
        if (!IsFloatArg(arg)) return std::nullopt;
        return FloatToStrF(arg.toDouble(), TFloatFormat::ffNumber, 18, precision < 0 ? 2 : precision);
    case u'm':
        if (!IsFloatArg(arg)) return std::nullopt;
        return FloatToStrF(arg.toDouble(), TFloatFormat::ffCurrency, 18,
                           precision < 0 ? fs.CurrencyDecimals : precision);
    case u's': {
        if (!IsStringArg(arg)) return std::nullopt;
        // A QByteArray argument is decoded as UTF-8.
        const QString s = arg.typeId() == QMetaType::QByteArray ? QString::fromUtf8(arg.toByteArray())
                                                                : arg.toString();
        // A precision truncates the string: "%.2s" of "abc" gives "ab".
        return precision >= 0 ? s.left(precision) : s;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

QString Format(const QString& fmt, const QVariantList& args) {
    // The error message quotes the whole format string, not just the failing specifier.
    auto invalid = [&]() -> EConvertError {
        return EConvertError(PlatformText(TPlatformText::InvalidFormat).arg(fmt));
    };
    auto readNumber = [&](int& i) {
        int v = 0;
        while (i < fmt.size() && IsAsciiDigit(fmt[i])) v = v * 10 + (fmt[i++].unicode() - u'0');
        return v;
    };
    QString out;
    int nextArg = 0;
    const int n = fmt.size();
    for (int i = 0; i < n;) {
        if (fmt[i] != u'%') { out += fmt[i++]; continue; }
        // A lone '%' at the end of the format string is invalid.
        if (++i >= n) throw invalid();
        if (fmt[i] == u'%') { out += u'%'; ++i; continue; }
        // %[index:][-][width][.precision]type
        int start = i;
        // Digits followed by ':' select the argument index, and later specifiers continue from
        // there: "%1:s %s" reads args[1], then args[2]. Without a colon, the scan rewinds so the
        // digits are read again as the width.
        int number = readNumber(i);
        if (i < n && fmt[i] == u':' && i > start) {
            nextArg = number;
            ++i;
        } else {
            i = start;
        }
        const bool left = i < n && fmt[i] == u'-';
        if (left) ++i;
        const int width = readNumber(i);
        int precision = -1;
        if (i < n && fmt[i] == u'.') { ++i; precision = readNumber(i); }
        // A missing type letter, or running out of arguments, is invalid.
        if (i >= n || nextArg >= args.size()) throw invalid();
        const QChar type = fmt[i++];
        const std::optional<QString> text = FormatOne(type, args[nextArg++], precision);
        if (!text) throw invalid();
        // Pads with spaces to width and never truncates: Format("%-4d|", {7}) gives "7   |".
        out += left ? text->leftJustified(width) : text->rightJustified(width);
    }
    return out;
}

// --- Checked floating point -----------------------------------------------------------------

void RaiseNotFinite(double x) {
    // NaN maps to EInvalidOp, and either infinity maps to EOverflow.
    if (std::isnan(x)) throw EInvalidOp(PlatformText(TPlatformText::InvalidOp));
    throw EOverflow(PlatformText(TPlatformText::Overflow));
}

void RaiseBadDivision(double a, double b) {
    // 0/0 or a NaN operand is an invalid operation, and any other division reaching here is by
    // zero.
    if (std::isnan(a) || std::isnan(b) || (a == 0 && b == 0))
        throw EInvalidOp(PlatformText(TPlatformText::InvalidOp));
    throw EZeroDivide(PlatformText(TPlatformText::ZeroDivide));
}

double CheckedSqrt(double x) {
    // -0.0 is not below zero, so it passes and sqrt returns -0.0. CheckFinite raises EOverflow for
    // +infinity.
    if (std::isnan(x) || x < 0) throw EInvalidOp(PlatformText(TPlatformText::InvalidOp));
    return CheckFinite(std::sqrt(x));
}
