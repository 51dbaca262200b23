// Float <-> text: FloatToStr, FloatToStrF, FormatFloat, StrToFloat (declared in sysutils.h).

#include "exceptions.h"
#include "platformtexts.h"
#include "formatsettings.h"
#include "sysutils.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A decimal value 0.Digits x 10^Exponent; no leading or trailing zeros, empty Digits = zero.
struct TDecimal {
    std::string Digits;
    // Exponent counts the digits before the point: 123.45 is Digits "12345" with Exponent 3, and
    // 0.00456 is "456" with Exponent -2.
    int Exponent = 0;
    // Set for -0.0 too (signbit), so the text builders check IsZero before writing a minus sign.
    bool Negative = false;
    bool IsZero() const { return Digits.empty(); }
};

// Meaningful digits: a double holds 15 of them reliably.
constexpr int MaxDigits = 15;

// Restores the no-trailing-zeros rule after rounding; when no digit is left the value is zero and
// Exponent goes back to 0, so zero always has one form.
void StripTrailingZeros(TDecimal& d) {
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    if (d.Digits.empty()) d.Exponent = 0;
}

// Keeps the first `keep` digits, rounding half away from zero on what is dropped.
void RoundAt(TDecimal& d, int keep) {
    // A decimal already as short as asked is left untouched.
    if (keep >= static_cast<int>(d.Digits.size())) return;
    // The cut lies left of the first digit, so nothing kept can round up: 0.004 at 0 decimals
    // (Exponent -2, keep -2) becomes zero.
    if (keep < 0) { d.Digits.clear(); StripTrailingZeros(d); return; }
    const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') d.Digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.Digits[static_cast<size_t>(i)];
        } else {
            // Also reached with keep 0: 0.6 at 0 decimals (Exponent 0) becomes Digits "1",
            // Exponent 1, which is 1.
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    StripTrailingZeros(d);
}

void RoundToSignificant(TDecimal& d, int digits) { RoundAt(d, digits); }
// Decimals count from the point, so the digits kept are Exponent + decimals: 3.14159 (Exponent 1)
// to 2 decimals keeps 3 digits, giving 3.14.
void RoundToDecimals(TDecimal& d, int decimals) { RoundAt(d, d.Exponent + decimals); }

// The value's decimal with at most `precision` (<= 15) significant digits. The exact binary
// expansion is rounded half away from zero to 15 digits first, then to `precision`.
TDecimal ToDecimal(double value, int precision = MaxDigits) {
    TDecimal d;
    d.Negative = std::signbit(value);
    if (value == 0) return d;
    // 40 digits separate a true tie at digit 16 from a near one.
    char buf[64];
    // Scientific form: one digit, the point, 39 more digits, then 'e' and the signed exponent; the
    // digits are joined without the point.
    std::snprintf(buf, sizeof buf, "%.39e", std::fabs(value));
    const std::string text(buf);
    const size_t e = text.find('e');
    d.Digits = text.substr(0, 1) + text.substr(2, e - 2);
    // d.ddd x 10^e equals 0.dddd x 10^(e+1), hence the +1: 0.1 prints with exponent -01 and gets
    // Exponent 0.
    d.Exponent = std::stoi(text.substr(e + 1)) + 1;
    // Rounding to 15 digits first hides binary noise: 2.675 is stored just below 2.675, but its 15
    // digits are 2.67500000000000, so a later rounding to 2 decimals gives 2.68.
    RoundToSignificant(d, MaxDigits);
    RoundToSignificant(d, qMin(precision, MaxDigits));
    return d;
}

QString Digit(const TDecimal& d, int index) {
    // Positions outside Digits, before or after, read as '0', which supplies the padding zeros of
    // integer and fraction text.
    return QChar(index >= 0 && index < static_cast<int>(d.Digits.size())
                     ? QLatin1Char(d.Digits[static_cast<size_t>(index)])
                     : QLatin1Char('0'));
}

QString GroupThousands(const QString& digits) {
    const QChar sep = FormatSettings().ThousandSeparator;
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        out += digits[i];
        const int left = digits.size() - i - 1;
        // A separator follows a digit when the digits still to come are a positive multiple of
        // three: "1234567" becomes "1,234,567" with a comma separator.
        if (left > 0 && left % 3 == 0) out += sep;
    }
    return out;
}

// Exponent text: sign '-' for negative, '+' too when asked, at least minDigits digits.
QString ExponentText(int exponent, bool plusSign, int minDigits) {
    QString s = exponent < 0 ? QStringLiteral("-") : (plusSign ? QStringLiteral("+") : QString());
    // The minimum is clamped to 0..4: exponent -5 with minDigits 3 gives "-005".
    return s + QString::number(std::abs(exponent)).rightJustified(qBound(0, minDigits, 4), u'0');
}

QString GeneralText(const TDecimal& d, int precision, int expDigits) {
    if (d.IsZero()) return QStringLiteral("0");
    const QChar point = FormatSettings().DecimalSeparator;
    const int n = static_cast<int>(d.Digits.size());
    QString out = d.Negative ? QStringLiteral("-") : QString();
    // Scientific when the integer part has more digits than the precision, or the value is below
    // 0.00001 (Exponent below -4): 1.5e20 at precision 15 gives "1.5E20", 0.000009 gives "9E-6".
    if (d.Exponent > precision || d.Exponent < -4) {
        out += Digit(d, 0);
        if (n > 1) out += point + QString::fromLatin1(d.Digits.substr(1));
        // One digit stands before the point, so the printed exponent is Exponent - 1.
        return out + u'E' + ExponentText(d.Exponent - 1, false, expDigits);
    }
    if (d.Exponent <= 0) {
        // No integer digits: zeros fill the places between the point and the first digit, so
        // 0.0123 (Exponent -1) gives "0.0123".
        return out + QStringLiteral("0") + point + QString(-d.Exponent, u'0') + QString::fromLatin1(d.Digits);
    }
    // Digit pads with zeros when the integer part is longer than Digits: 1200 is Digits "12",
    // Exponent 4.
    for (int i = 0; i < d.Exponent; ++i) out += Digit(d, i);
    if (n > d.Exponent) out += point + QString::fromLatin1(d.Digits.substr(static_cast<size_t>(d.Exponent)));
    return out;
}

QString ExponentFormText(const TDecimal& d, int precision, int expDigits) {
    QString out = d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
    out += Digit(d, 0);
    // Unlike the general form, the mantissa always has precision digits, trailing zeros included:
    // 1234.5 at precision 3 gives "1.23E+3".
    if (precision > 1) {
        out += FormatSettings().DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += Digit(d, i);
    }
    // Zero prints exponent 0 with no minus, and the exponent always shows its sign.
    return out + u'E' + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, expDigits);
}

// Unsigned fixed text of an already rounded decimal.
QString FixedDigits(const TDecimal& d, int decimals, bool thousands) {
    QString whole;
    for (int i = 0; i < d.Exponent; ++i) whole += Digit(d, i);
    // Exponent 0 or below leaves no integer digit, hence the lone "0".
    if (whole.isEmpty()) whole = QStringLiteral("0");
    QString out = thousands ? GroupThousands(whole) : whole;
    if (decimals > 0) {
        out += FormatSettings().DecimalSeparator;
        // Fraction digits start at position Exponent, and negative positions read as zeros: 0.05
        // (Digits "5", Exponent -1) at 2 decimals reads positions -1 and 0, giving "05".
        for (int k = 0; k < decimals; ++k) out += Digit(d, d.Exponent + k);
    }
    return out;
}

QString CurrencyText(const QString& amount, bool negative) {
    const TFormatSettings& fs = FormatSettings();
    // Settings indexes are clamped to the 16 negative and 4 positive patterns.
    const char* pattern = negative ? CurrencyNegativePatterns[qBound(0, fs.NegCurrFormat, 15)]
                                   : CurrencyPositivePatterns[qBound(0, fs.CurrencyFormat, 3)];
    QString out;
    for (const char* p = pattern; *p; ++p) {
        // In a pattern '$' stands for the currency string and '1' for the amount; every other
        // character is copied.
        if (*p == '$') out += fs.CurrencyString;
        else if (*p == '1') out += amount;
        else out += QLatin1Char(*p);
    }
    return out;
}

}  // namespace

// General form, 15 significant digits, exponent without padding.
QString FloatToStr(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Precision is clamped to 1..18, but ToDecimal gives at most 15 digits; the clamped value
    // still decides where the general form turns scientific.
    precision = qBound(1, precision, 18);
    TDecimal d = ToDecimal(value, precision);
    if (format == TFloatFormat::ffGeneral) return GeneralText(d, precision, digits);
    if (format == TFloatFormat::ffExponent) return ExponentFormText(d, precision, digits);
    // Fixed forms give up on numbers too wide for the precision, as the runtime does.
    if (d.Exponent > precision) return GeneralText(d, precision, 0);
    digits = qBound(0, digits, 18);
    RoundToDecimals(d, digits);
    // A value rounded to zero loses its sign: -0.001 at 2 decimals gives "0.00", never "-0.00".
    const bool negative = d.Negative && !d.IsZero();
    // Thousands are grouped for every fixed-point form except ffFixed.
    const QString body = FixedDigits(d, digits, format != TFloatFormat::ffFixed);
    if (format == TFloatFormat::ffCurrency) return CurrencyText(body, negative);
    return negative ? u'-' + body : body;
}

// --- FormatFloat --------------------------------------------------------------------------

namespace {

enum class TTok { Zero, Hash, Point, Comma, Exponent, Literal };

struct TToken {
    TTok Kind;
    QString Text;          // literal text; for Exponent: "E+" etc.
    int ExpDigits = 0;     // Exponent: zeros after the sign
    bool Marker = false;   // Comma: a thousands marker, not shown
};

// One section's tokens and what they ask for.
struct TPicture {
    std::vector<TToken> Tokens;
    // IntPlaces and FracPlaces count placeholders before and after the first point; MinInt runs
    // from the first integer '0' to the point and MinFrac from the point to the last fraction '0'.
    // "#,##0.0#" gives IntPlaces 4, MinInt 1, FracPlaces 2, MinFrac 1 and Thousands set.
    int IntPlaces = 0, FracPlaces = 0;
    int MinInt = 0, MinFrac = 0;
    bool Thousands = false;
    // Set when the section holds an exponent token.
    bool Scientific = false;
    // False for a picture of literals only, which FormatFloat prints as it stands, with no sign.
    bool HasNumber() const { return IntPlaces + FracPlaces > 0; }
};

bool IsPlaceholder(const TToken& t) { return t.Kind == TTok::Zero || t.Kind == TTok::Hash; }

// Splits at semicolons outside quotes; the quote characters stay in the text for ParsePicture.
// There is always at least one section, and "0.00;" gives two, the second empty.
std::vector<QString> SplitSections(const QString& format) {
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

TPicture ParsePicture(const QString& section) {
    TPicture p;
    auto& toks = p.Tokens;
    const int n = section.size();
    bool seenExponent = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            // An unclosed quote runs to the end of the section; setting i to the closing quote
            // lets the loop step past it.
            toks.push_back({TTok::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (!seenExponent && (c == u'0' || c == u'#')) {
            toks.push_back({c == u'0' ? TTok::Zero : TTok::Hash, {}});
        } else if (!seenExponent && c == u'.') {
            toks.push_back({TTok::Point, {}});
        } else if (!seenExponent && c == u',') {
            toks.push_back({TTok::Comma, QStringLiteral(",")});
        } else if (!seenExponent && (c == u'E' || c == u'e') && i + 1 < n &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            TToken t{TTok::Exponent, section.mid(i, 2)};
            i += 2;
            // Up to four zeros after the sign give the exponent's minimum digits ("0.00E+000"
            // gives 3); --i undoes the step past the last zero, since the loop steps again.
            while (i < n && section[i] == u'0' && t.ExpDigits < 4) { ++t.ExpDigits; ++i; }
            --i;
            toks.push_back(t);
            seenExponent = true;
        } else {
            toks.push_back({TTok::Literal, QString(c)});
        }
    }
    // Counting: integer placeholders before the first point, fraction ones after it.
    bool afterPoint = false;
    int firstIntZero = -1, lastFracZero = -1;
    for (const TToken& t : toks) {
        if (t.Kind == TTok::Point) afterPoint = true;
        if (t.Kind == TTok::Exponent) p.Scientific = true;
        if (!IsPlaceholder(t)) continue;
        if (afterPoint) {
            if (t.Kind == TTok::Zero) lastFracZero = p.FracPlaces;
            ++p.FracPlaces;
        } else {
            if (t.Kind == TTok::Zero && firstIntZero < 0) firstIntZero = p.IntPlaces;
            ++p.IntPlaces;
        }
    }
    // MinInt runs from the first '0' to the point: "#0#" gives firstIntZero 1 and MinInt 2; with
    // no '0' it is 0.
    p.MinInt = firstIntZero < 0 ? 0 : p.IntPlaces - firstIntZero;
    // lastFracZero stays -1 when the fraction has no '0', giving MinFrac 0.
    p.MinFrac = lastFracZero + 1;
    // A comma between digit placeholders asks for thousands; elsewhere it is plain text.
    afterPoint = false;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].Kind == TTok::Point) afterPoint = true;
        if (toks[i].Kind != TTok::Comma) continue;
        bool before = false, after = false;
        for (size_t j = 0; j < i; ++j) before = before || IsPlaceholder(toks[j]);
        for (size_t j = i + 1; j < toks.size() && toks[j].Kind != TTok::Exponent; ++j)
            after = after || IsPlaceholder(toks[j]);
        // Only a comma with placeholders on both sides, before any exponent, is a hidden marker; a
        // leading or trailing comma is printed. A marker after the point is hidden but does not
        // group.
        toks[i].Marker = before && after;
        if (toks[i].Marker && !afterPoint) p.Thousands = true;
    }
    return p;
}

struct TNumberParts {
    QString Int, Frac;
    int Exponent = 0;
    bool IsZero = false;
};

TNumberParts SplitNumber(const TPicture& p, double magnitude) {
    TNumberParts parts;
    TDecimal d = ToDecimal(magnitude);
    if (p.Scientific) {
        // Scientific pictures keep as many significant digits as they have placeholders, at least
        // one, and the exponent leaves IntPlaces digits before the point: "0.00E+00" with 1234.5
        // keeps "123", Exponent 4, giving Int "1", Frac "23" and exponent 3.
        RoundToSignificant(d, qMax(1, p.IntPlaces + p.FracPlaces));
        parts.IsZero = d.IsZero();
        parts.Exponent = parts.IsZero ? 0 : d.Exponent - p.IntPlaces;
        for (int i = 0; i < p.IntPlaces; ++i) parts.Int += Digit(d, i);
        // Digits never starts with '0', so Int starts with zeros only when the value is zero; the
        // next line cuts them down to MinInt.
        for (int k = 0; k < p.FracPlaces; ++k) parts.Frac += Digit(d, p.IntPlaces + k);
        while (parts.Int.size() > p.MinInt && parts.Int.startsWith(u'0')) parts.Int.remove(0, 1);
    } else {
        // Fixed pictures round to the fraction placeholders; Int gets the Exponent integer digits,
        // none below 1, then zeros up to MinInt, so "#.##" with 0.5 yields Int "" and prints ".5".
        RoundToDecimals(d, p.FracPlaces);
        parts.IsZero = d.IsZero();
        for (int i = 0; i < d.Exponent; ++i) parts.Int += Digit(d, i);
        // Trailing fraction zeros beyond MinFrac are then dropped: "0.0#" with 1.5 gives Frac
        // "50", cut to "5".
        for (int k = 0; k < p.FracPlaces; ++k) parts.Frac += Digit(d, d.Exponent + k);
        parts.Int = parts.Int.rightJustified(p.MinInt, u'0');
    }
    while (parts.Frac.size() > p.MinFrac && parts.Frac.endsWith(u'0')) parts.Frac.chop(1);
    return parts;
}

QString Render(const TPicture& p, const TNumberParts& parts) {
    const TFormatSettings& fs = FormatSettings();
    const int len = parts.Int.size();
    QString out;
    int next = 0;  // next integer digit to write
    // Writes integer digits up to index upTo, placing a separator by each digit's distance from
    // the end, so grouping follows the digits, not the placeholders.
    auto putIntDigits = [&](int upTo) {
        for (; next < upTo; ++next) {
            out += parts.Int[next];
            const int left = len - next - 1;
            if (p.Thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
        }
    };
    int intSlot = 0, fracSlot = 0;
    bool afterPoint = false, pointShown = false;
    for (const TToken& t : p.Tokens) {
        switch (t.Kind) {
        case TTok::Zero:
        case TTok::Hash:
            if (afterPoint) {
                // Slots past the trimmed fraction print nothing, so unused '#' places vanish.
                if (fracSlot < parts.Frac.size()) out += parts.Frac[fracSlot];
                ++fracSlot;
            } else {
                // The first slot takes every digit the picture has no room for.
                ++intSlot;
                // The k-th integer slot writes up to len - (IntPlaces - k) digits, so the last
                // slot ends the integer part: "#0" with Int "7" writes nothing at the first slot
                // and "7" at the second; "0" with Int "1234" writes all four.
                putIntDigits(qMax(0, len - (p.IntPlaces - intSlot)));
            }
            break;
        case TTok::Point:
            // Integer digits with no slot of their own go out here, as in ".00" with 12.5 giving
            // "12.50".
            if (!afterPoint) putIntDigits(len);
            // The separator shows once and only when fraction digits remain: "0.##" with 3 gives
            // "3".
            if (!pointShown && !afterPoint && !parts.Frac.isEmpty()) { out += fs.DecimalSeparator; pointShown = true; }
            afterPoint = true;
            break;
        case TTok::Comma:
            if (!t.Marker) out += t.Text;
            break;
        case TTok::Exponent:
            // Integer digits not yet written come before the exponent.
            putIntDigits(len);
            // The letter keeps its case as written; a '+' in the picture shows a plus on positive
            // exponents, a '-' only a minus on negative ones.
            out += t.Text[0] + ExponentText(parts.Exponent, t.Text[1] == u'+', t.ExpDigits);
            break;
        case TTok::Literal:
            out += t.Text;
            break;
        }
    }
    return out;
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    // An empty format, NaN or an infinity uses the general text.
    if (format.isEmpty() || !std::isfinite(value)) return FloatToStr(value);
    const std::vector<QString> sections = SplitSections(format);
    const bool negative = value < 0;
    // Sections are positive;negative;zero. The negative one counts only when present and
    // non-empty, and it shows the magnitude with no minus added.
    const bool ownNegative = negative && sections.size() >= 2 && !sections[1].isEmpty();
    const QString& section = ownNegative ? sections[1] : sections[0];
    // An empty chosen section, as the first of ";0" for a positive value, falls back to the
    // general text.
    if (section.isEmpty()) return FloatToStr(value);
    const TPicture picture = ParsePicture(section);
    const TNumberParts parts = SplitNumber(picture, std::fabs(value));
    // What shows as zero is zero: the zero section if any, and never a "-0.00".
    if (parts.IsZero || !picture.HasNumber()) {
        // The zero section is rendered from 0, so its own placeholders decide the digits.
        if (parts.IsZero && sections.size() >= 3 && !sections[2].isEmpty()) {
            const TPicture zero = ParsePicture(sections[2]);
            return Render(zero, SplitNumber(zero, 0));
        }
        // Zero, or a picture with no placeholders, prints without any sign: "0.00" with -0.001
        // gives "0.00".
        return Render(picture, parts);
    }
    const QString text = Render(picture, parts);
    return negative && !ownNegative ? u'-' + text : text;
}

// --- StrToFloat ---------------------------------------------------------------------------

namespace {

// Any character code up to the space, control characters included, counts as blank.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool TryStrToFloat(const QString& s, double& value) {
    const QChar point = FormatSettings().DecimalSeparator;
    const int n = s.size();
    int i = 0;
    while (i < n && IsBlank(s[i])) ++i;
    QString plain;  // the number in C notation
    if (i < n && (s[i] == u'+' || s[i] == u'-')) plain += s[i++];
    int digits = 0;
    for (; i < n && IsAsciiDigit(s[i]); ++i, ++digits) plain += s[i];
    // Only the settings' decimal separator is taken, and no thousands separator; the text is
    // rebuilt with '.' so QLocale::c() reads it whatever the settings say: with ',' as separator "
    // -1,5e3 " becomes "-1.5e3", that is -1500.
    if (i < n && s[i] == point) {
        plain += u'.';
        for (++i; i < n && IsAsciiDigit(s[i]); ++i, ++digits) plain += s[i];
    }
    // At least one mantissa digit: "", "-" and "." are refused, while "5." and ".5" are taken.
    if (digits == 0) return false;
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        plain += u'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) plain += s[i++];
        int expDigits = 0;
        for (; i < n && IsAsciiDigit(s[i]); ++i, ++expDigits) plain += s[i];
        // An exponent letter needs digits: "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    while (i < n && IsBlank(s[i])) ++i;
    // Anything left after trailing blanks, as in "1.5x", is refused.
    if (i != n) return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    // Out of range either way is not a number the program can carry.
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const QString& s) {
    double v = 0;
    // Throws EConvertError naming the text; StrToFloatDef below gives its default instead.
    if (!TryStrToFloat(s, v))
        throw EConvertError(PlatformText(TPlatformText::InvalidFloat).arg(s));
    return v;
}

double StrToFloatDef(const QString& s, double def) {
    double v = 0;
    return TryStrToFloat(s, v) ? v : def;
}
