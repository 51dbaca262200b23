/*
 * Reads and writes a dataset as an XML data packet: a DATAPACKET root holding METADATA, whose
 * FIELDS list the columns, then ROWDATA with one ROW element per record, each value carried in an
 * attribute named after its field. TPacketReader pulls tokens from a QXmlStreamReader, collects
 * the fields first and indexes them by case-folded name, then turns each row's attributes into
 * QVariants through ParseValue. Any problem throws EDatabaseError with the source name and the
 * current line. TPacketWriter applies the same naming and type rules to the fields, formats every
 * non-null value into an in-memory buffer, and only then do the file functions write it. Dates and
 * times are doubles counting days since 1899-12-30.
 */
#include "platform/db/packet.h"
#include "platform/rtl/platformtexts.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---- type names ----

struct TTypeName {
    TFieldType Type;
    const char* Name;
    const char* SubType;  // bin.hex only
};

// TypeFromName returns the first matching entry. ftMemo and ftGraphic share "bin.hex" and differ
// only by SUBTYPE. A type with no entry here, such as ftAutoInc or ftCurrency, is refused by
// CheckFields and is never produced when reading.
constexpr TTypeName kTypeNames[] = {
    {TFieldType::ftString, "string", nullptr},
    {TFieldType::ftSmallint, "i2", nullptr},
    {TFieldType::ftInteger, "i4", nullptr},
    {TFieldType::ftBoolean, "boolean", nullptr},
    {TFieldType::ftFloat, "r8", nullptr},
    {TFieldType::ftDate, "date", nullptr},
    {TFieldType::ftTime, "time", nullptr},
    {TFieldType::ftDateTime, "dateTime", nullptr},
    {TFieldType::ftMemo, "bin.hex", "Text"},
    {TFieldType::ftGraphic, "bin.hex", "Graphics"},
    {TFieldType::ftWord, "ui2", nullptr},
    {TFieldType::ftBCD, "fixed", nullptr},
};

const TTypeName* FindTypeName(TFieldType type) {
    for (const TTypeName& t : kTypeNames)
        if (t.Type == type) return &t;
    return nullptr;
}

// An entry with a SubType needs that exact SUBTYPE, while an entry without one ignores it. So "i4"
// with SUBTYPE "Text" is still ftInteger, and "bin.hex" with no SUBTYPE matches nothing and gives
// ftUnknown.
TFieldType TypeFromName(QStringView name, QStringView subType) {
    for (const TTypeName& t : kTypeNames)
        if (name == QLatin1StringView(t.Name) && (!t.SubType || subType == QLatin1StringView(t.SubType)))
            return t.Type;
    return TFieldType::ftUnknown;
}

// Used only in messages; it falls back to FieldTypeName for types the table does not list.
QString PacketTypeName(TFieldType type) {
    const TTypeName* t = FindTypeName(type);
    return t ? QString::fromLatin1(t->Name) : FieldTypeName(type);
}

// ---- dates: a double day count since 1899-12-30; before that day the fraction is still the
// time of day, counted away from zero (-1.25 is 1899-12-29 06:00) ----

constexpr qint64 kMsPerDay = 86400000;
// The day counts of the first and last dates a four-digit year can hold; DateOf refuses anything
// outside them.
constexpr double kFirstDay = -693593.0;  // 0001-01-01
constexpr double kLastDay = 2958465.0;   // 9999-12-31

QDate Epoch() { return QDate(1899, 12, 30); }

// Truncation is toward zero, so -1.25 gives day -1, matching the layout described above. The test
// is written negated so that NaN, for which every comparison is false, also returns nothing.
std::optional<QDate> DateOf(double v) {
    const double day = std::trunc(v);
    if (!(day >= kFirstDay && day <= kLastDay)) return std::nullopt;
    return Epoch().addDays(qint64(day));
}

// May return kMsPerDay when the time rounds up to midnight; the caller decides what that means.
qint64 TimeMsOf(double v) { return std::llround(std::fabs(v - std::trunc(v)) * double(kMsPerDay)); }

// Inverse of DateOf plus TimeMsOf: for a day before the epoch the fraction is subtracted. For
// example day -1 with 21600000 ms gives -1 - 0.25 = -1.25. The epoch day itself counts as
// non-negative.
double JoinDateTime(const QDate& date, qint64 ms) {
    const qint64 day = Epoch().daysTo(date);
    const double fraction = double(ms) / double(kMsPerDay);
    return day < 0 ? double(day) - fraction : double(day) + fraction;
}

// Eight digits with no separators, the same layout ParseDate demands.
QString FormatDate(const QDate& d) { return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day()); }

// hh:mm:ss followed directly by three millisecond digits, with no separator. For example 45296789
// ms gives "12:34:56789". ms must be below kMsPerDay or the hour exceeds 23.
QString FormatTime(qint64 ms) {
    return QString::asprintf("%02d:%02d:%02d%03d", int(ms / 3600000), int(ms / 60000 % 60),
                             int(ms / 1000 % 60), int(ms % 1000));
}

// Reads n decimal digits at pos.
bool Digits(QStringView s, qsizetype pos, int n, int& out) {
    // Does no bounds check; each caller verifies the total length before calling.
    out = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = s[pos + i];
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c.unicode() - u'0');
    }
    return true;
}

// QDate rejects impossible days and months such as month 13. The y < 1 test keeps year 0000 out.
std::optional<QDate> ParseDate(QStringView s) {
    int y, m, d;
    if (s.size() != 8 || !Digits(s, 0, 4, y) || !Digits(s, 4, 2, m) || !Digits(s, 6, 2, d))
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid() || y < 1) return std::nullopt;
    return date;
}

// Exactly 11 characters, mirroring FormatTime. For example "06:00:00000" gives (6*60*60)*1000 =
// 21600000. Hour 24 and second 60 are refused.
std::optional<qint64> ParseTime(QStringView s) {
    int h, m, sec, ms;
    if (s.size() != 11 || s[2] != u':' || s[5] != u':' || !Digits(s, 0, 2, h) || !Digits(s, 3, 2, m)
        || !Digits(s, 6, 2, sec) || !Digits(s, 8, 3, ms) || h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return ((h * 60 + m) * 60 + sec) * qint64(1000) + ms;
}

// ---- numbers, in the C locale ----

QString FormatDouble(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    return QString::fromLatin1(buf, r.ptr - buf);
}

// The whole text must be consumed, so "1.5x" or " 1.5" fails. std::from_chars also refuses a
// leading '+'. Overflow gives an error code, and parsed "inf" or "nan" are dropped by the
// finiteness test. Characters outside Latin-1 become '?' and make the parse fail.
std::optional<double> ParseDouble(const QString& s) {
    const QByteArray a = s.toLatin1();
    double v = 0;
    const auto r = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (a.isEmpty() || r.ec != std::errc() || r.ptr != a.constData() + a.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Decimal only, and the whole text must be consumed. A value beyond long long reports an error
// code and is refused, so it cannot wrap.
std::optional<long long> ParseInteger(const QString& s) {
    const QByteArray a = s.toLatin1();
    long long v = 0;
    const auto r = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (a.isEmpty() || r.ec != std::errc() || r.ptr != a.constData() + a.size()) return std::nullopt;
    return v;
}

// Every type other than ftSmallint and ftWord, including ftInteger and ftAutoInc, is checked
// against the 32-bit range.
bool FitsType(long long v, TFieldType type) {
    if (type == TFieldType::ftSmallint) return v >= -32768 && v <= 32767;
    if (type == TFieldType::ftWord) return v >= 0 && v <= 65535;
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// Length must be even. An empty text passes, and ParseValue then leaves the value null.
bool IsHex(const QString& s) {
    if (s.size() % 2 != 0) return false;
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

// ---- what XML can carry ----

// The code points of s, or nothing when s holds a lone surrogate.
std::optional<std::vector<char32_t>> CodePoints(const QString& s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A high surrogate followed by a low one joins into one code point. Any other surrogate,
        // whether a lone high one or a low one without a preceding high, makes the whole text
        // unusable.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else if (c.isSurrogate()) {
            return std::nullopt;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

// The XML 1.0 Char set: control characters other than tab, LF and CR are excluded, as are U+FFFE
// and U+FFFF.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Checked by the writer on string values only; memo values travel as hex and need no such test.
bool IsXmlText(const QString& s) {
    const auto points = CodePoints(s);
    if (!points) return false;
    for (char32_t c : *points)
        if (!IsXmlChar(c)) return false;
    return true;
}

// The XML 1.0 NameStartChar set with the colon left out.
bool IsNameStartChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name without a colon: the reader works with namespaces, where a colon means a prefix, and
// "xmlns" would be read as a namespace declaration instead of a value.
bool IsAttributeName(const QString& s) {
    const auto points = CodePoints(s);
    // "xmlns" is refused only as an exact, case-sensitive match; an empty name fails on
    // points->empty().
    if (!points || points->empty() || !IsNameStartChar(points->front()) || s == u"xmlns") return false;
    for (char32_t c : *points)
        if (!IsNameChar(c)) return false;
    return true;
}

// Caps quoted values in messages at 40 characters: 37 kept plus "...".
QString Elide(const QString& s) { return s.size() <= 40 ? s : s.left(37) + QStringLiteral("..."); }

// ---- reading ----

// Why text is not a value of the field, or an empty string when out holds the value.
QString ParseValue(const TPacketField& field, const QString& text, QVariant& out) {
    // On success out is only written when there is a value. An empty string, memo or graphic text
    // leaves it as it was, which ReadRow passes in as a null QVariant. Empty text for numbers,
    // booleans and dates is an error instead.
    switch (field.DataType) {
    case TFieldType::ftString:
        // Width is counted in UTF-16 units, as QString::size does, the same unit the writer
        // checks.
        if (text.size() > field.Size) return PlatformText(TPlatformText::PacketLongerThanWidth).arg(field.Size);
        if (!text.isEmpty()) out = text;
        return {};
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc: {
        const auto v = ParseInteger(text);
        if (!v) return PlatformText(TPlatformText::PacketNotInteger);
        if (!FitsType(*v, field.DataType)) return PlatformText(TPlatformText::PacketOutOfRange);
        // The narrowing is exact because FitsType has already limited the value to the 32-bit
        // range.
        out = int(*v);
        return {};
    }
    case TFieldType::ftBoolean:
        // Accepts any letter case, so "true" and "True" both read as true.
        if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0) out = true;
        else if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0) out = false;
        else return PlatformText(TPlatformText::PacketNotBoolean);
        return {};
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: {
        const auto v = ParseDouble(text);
        if (!v) return PlatformText(TPlatformText::PacketNotFinite);
        out = *v;
        return {};
    }
    case TFieldType::ftDate: {
        const auto d = ParseDate(text);
        if (!d) return PlatformText(TPlatformText::PacketNotDate);
        // A date is a whole day count with no fraction; the day after the epoch reads as 1.0.
        out = JoinDateTime(*d, 0);
        return {};
    }
    case TFieldType::ftTime: {
        const auto ms = ParseTime(text);
        if (!ms) return PlatformText(TPlatformText::PacketNotTime);
        // A time is a fraction of a day with no day part: 21600000 / 86400000 gives 0.25.
        out = double(*ms) / double(kMsPerDay);
        return {};
    }
    case TFieldType::ftDateTime: {
        // The expected form is 8 date digits, 'T', then the 11-character time, 20 characters in
        // all. The time is only parsed once the date has parsed, so a bad date and a bad time give
        // the same message.
        const auto d = text.size() == 20 && text[8] == u'T' ? ParseDate(QStringView(text).left(8)) : std::nullopt;
        const auto ms = d ? ParseTime(QStringView(text).mid(9)) : std::nullopt;
        if (!ms) return PlatformText(TPlatformText::PacketNotDateTime);
        out = JoinDateTime(*d, *ms);
        return {};
    }
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic: {
        if (!IsHex(text)) return PlatformText(TPlatformText::PacketNotHex);
        const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
        if (bytes.isEmpty()) return {};
        // Graphics keep the raw decoded bytes; only memos go on to be decoded as text.
        if (field.DataType == TFieldType::ftGraphic) {
            out = bytes;
            return {};
        }
        // ConvertInitialBom drops a leading byte-order mark. Malformed UTF-8 is caught by hasError
        // after the decode, not by the returned text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString memo = decoder(bytes);
        if (decoder.hasError()) return PlatformText(TPlatformText::PacketNotUtf8);
        out = memo;
        return {};
    }
    case TFieldType::ftUnknown: break;
    }
    // Reached for ftUnknown and for any type value the switch does not list.
    return PlatformText(TPlatformText::PacketUnknownType);
}

// Single-use parser: Read consumes the reader and moves FPacket out. FFieldIndex must hold every
// field before any ROW is read, which Read ensures by demanding METADATA first.
class TPacketReader {
public:
    TPacketReader(const QByteArray& xml, const QString& source) : FXml(xml), FSource(source) {}
    TPacket Read();

private:
    // The line number is the reader's position when the failure is raised, so messages point at
    // the offending element or attribute.
    [[noreturn]] void Fail(const QString& what) const {
        throw EDatabaseError(PlatformText(TPlatformText::PacketLineError)
                                 .arg(FSource, QString::number(FXml.lineNumber()), what));
    }
    // Input that ends early is reported apart from other malformed XML, each with the reader's own
    // error text.
    [[noreturn]] void FailXml() const {
        Fail(FXml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                 ? PlatformText(TPlatformText::PacketTruncated).arg(FXml.errorString())
                 : PlatformText(TPlatformText::PacketNotWellFormed).arg(FXml.errorString()));
    }
    [[noreturn]] void FailElement(const QString& parent) const {
        Fail(PlatformText(TPlatformText::PacketUnexpectedElement).arg(FXml.name().toString(), parent));
    }
    bool NextChild();
    // Used on FIELD and ROW, whose content must be empty. Whitespace and comments are allowed, but
    // a child element or other text fails.
    void ExpectEmpty(const QString& element) {
        if (NextChild()) FailElement(element);
    }
    void ReadMetadata();
    void ReadField();
    void ReadRow();

    QXmlStreamReader FXml;
    QString FSource;
    TPacket FPacket;
    QHash<QString, int> FFieldIndex;  // case-folded name -> position in FPacket.Fields
};

// Moves to the next child element of the current element; false at the current element's end.
bool TPacketReader::NextChild() {
    for (;;) {
        switch (FXml.readNext()) {
        case QXmlStreamReader::StartElement: return true;
        case QXmlStreamReader::EndElement: return false;
        case QXmlStreamReader::Characters:
            if (!FXml.isWhitespace()) Fail(PlatformText(TPlatformText::PacketUnexpectedText).arg(Elide(FXml.text().toString())));
            break;
        case QXmlStreamReader::Invalid:
        // FailXml does not return, so this case never falls into default. Errors show up as
        // Invalid tokens, which is how malformed input reaches here.
        case QXmlStreamReader::EndDocument: FailXml();
        default: break;  // comments, processing instructions
        }
    }
}

// Skips the prolog, such as the XML declaration and comments, up to the first element.
TPacket TPacketReader::Read() {
    for (;;) {
        const auto token = FXml.readNext();
        if (token == QXmlStreamReader::StartElement) break;
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) FailXml();
    }
    if (FXml.name() != u"DATAPACKET")
        Fail(PlatformText(TPlatformText::PacketWrongRoot).arg(FXml.name().toString()));
    // METADATA may appear once and must come before ROWDATA. ROWDATA may appear at most once, and
    // a packet without it simply has no rows.
    bool haveMetadata = false, haveRowData = false;
    while (NextChild()) {
        if (FXml.name() == u"METADATA") {
            if (haveMetadata) Fail(PlatformText(TPlatformText::PacketSecondElement).arg(QStringLiteral("METADATA")));
            ReadMetadata();
            haveMetadata = true;
        } else if (FXml.name() == u"ROWDATA") {
            if (!haveMetadata) Fail(PlatformText(TPlatformText::PacketRowDataFirst));
            if (haveRowData) Fail(PlatformText(TPlatformText::PacketSecondElement).arg(QStringLiteral("ROWDATA")));
            while (NextChild()) {
                if (FXml.name() != u"ROW") FailElement(QStringLiteral("ROWDATA"));
                ReadRow();
            }
            haveRowData = true;
        } else {
            FailElement(QStringLiteral("DATAPACKET"));
        }
    }
    if (!haveMetadata) Fail(PlatformText(TPlatformText::PacketMissingMetadata));
    // Reading on to the end after the root makes anything the reader rejects past DATAPACKET an
    // error instead of being ignored.
    while (FXml.readNext() != QXmlStreamReader::EndDocument)
        if (FXml.hasError()) FailXml();
    // Leaves the reader's packet moved-from, which is why Read is meant to run once per reader.
    return std::move(FPacket);
}

// FIELDS is required and allowed once. Any number of PARAMS elements are skipped along with their
// contents.
void TPacketReader::ReadMetadata() {
    bool haveFields = false;
    while (NextChild()) {
        if (FXml.name() == u"FIELDS") {
            if (haveFields) Fail(PlatformText(TPlatformText::PacketSecondElement).arg(QStringLiteral("FIELDS")));
            while (NextChild()) {
                if (FXml.name() != u"FIELD") FailElement(QStringLiteral("FIELDS"));
                ReadField();
            }
            haveFields = true;
        } else if (FXml.name() == u"PARAMS") {
            FXml.skipCurrentElement();
            // skipCurrentElement reports malformed content only through the error state, so it is
            // checked here.
            if (FXml.hasError()) FailXml();
        } else {
            FailElement(QStringLiteral("METADATA"));
        }
    }
    if (!haveFields) Fail(PlatformText(TPlatformText::PacketMetadataWithoutFields));
}

void TPacketReader::ReadField() {
    // Copied while the reader still sits on the FIELD start tag, since later reads move the
    // current token away.
    const QXmlStreamAttributes attrs = FXml.attributes();
    TPacketField field;
    field.Name = attrs.value(QLatin1StringView("attrname")).toString();
    if (field.Name.isEmpty()) Fail(PlatformText(TPlatformText::PacketFieldWithoutName));
    // A row carries each value in an attribute named after its field, so the writer refuses
    // any other name; a file holding one is refused as well.
    if (!IsAttributeName(field.Name))
        Fail(PlatformText(TPlatformText::PacketFieldNameNotXml).arg(field.Name));
    // Case folding makes "Name" and "NAME" the same field, here and when row attributes are looked
    // up.
    const QString key = field.Name.toCaseFolded();
    if (FFieldIndex.contains(key)) Fail(PlatformText(TPlatformText::PacketDuplicateField).arg(field.Name));
    // A missing fieldtype and an unknown one get different messages; the unknown case quotes
    // SUBTYPE too when the type is bin.hex.
    if (!attrs.hasAttribute(QLatin1StringView("fieldtype"))) Fail(PlatformText(TPlatformText::PacketFieldWithoutType).arg(field.Name));
    const QString typeName = attrs.value(QLatin1StringView("fieldtype")).toString();
    const QString subType = attrs.value(QLatin1StringView("SUBTYPE")).toString();
    field.DataType = TypeFromName(typeName, subType);
    if (field.DataType == TFieldType::ftUnknown) {
        const QString shown = typeName == u"bin.hex" ? typeName + QStringLiteral("\" SUBTYPE \"") + subType : typeName;
        Fail(PlatformText(TPlatformText::PacketUnknownFieldType).arg(shown, field.Name));
    }
    if (field.DataType == TFieldType::ftString) {
        // Only string fields need WIDTH, and it must be positive and fit an int. A missing WIDTH
        // reads as empty text, which ParseInteger refuses.
        const auto width = ParseInteger(attrs.value(QLatin1StringView("WIDTH")).toString());
        if (!width || *width <= 0 || *width > std::numeric_limits<int>::max())
            Fail(PlatformText(TPlatformText::PacketStringWithoutWidth).arg(field.Name));
        field.Size = int(*width);
    }
    ExpectEmpty(QStringLiteral("FIELD"));
    // A field is indexed only once its element has closed cleanly. Its index is its position in
    // FPacket.Fields, which is also its position in each row.
    FFieldIndex.insert(key, int(FPacket.Fields.size()));
    FPacket.Fields.push_back(field);
}

void TPacketReader::ReadRow() {
    // Every value starts as an invalid QVariant, so a field with no attribute in this ROW stays
    // null.
    std::vector<QVariant> row(FPacket.Fields.size());
    std::vector<bool> given(FPacket.Fields.size());
    for (const QXmlStreamAttribute& attr : FXml.attributes()) {
        // Field names never contain a colon, so a prefixed attribute never finds a field and fails
        // unless it is RowState.
        const QString name = attr.qualifiedName().toString();
        const auto it = FFieldIndex.constFind(name.toCaseFolded());
        if (it == FFieldIndex.cend()) {
            // This test only runs when no field has the name, and it is case-sensitive.
            if (name == u"RowState") continue;  // change-log state of other writers; no data
            Fail(PlatformText(TPlatformText::PacketAttributeNamesNoField).arg(name));
        }
        const TPacketField& field = FPacket.Fields[*it];
        // Catches two attributes that differ only in case, such as "a" and "A", which map to the
        // same field.
        if (given[*it]) Fail(PlatformText(TPlatformText::PacketFieldTwice).arg(field.Name));
        given[*it] = true;
        const QString text = attr.value().toString();
        const QString problem = ParseValue(field, text, row[*it]);
        if (!problem.isEmpty())
            Fail(PlatformText(TPlatformText::PacketBadValue)
                     .arg(Elide(text), field.Name, PacketTypeName(field.DataType), problem));
    }
    ExpectEmpty(QStringLiteral("ROW"));
    FPacket.Rows.push_back(std::move(row));
}

// ---- writing ----

class TPacketWriter {
public:
    explicit TPacketWriter(const QString& target) : FTarget(target) {}
    QByteArray Write(const TPacket& packet) const;

private:
    // FTarget names the packet or file in every message, so errors carry the same wording whether
    // writing to memory or to disk.
    [[noreturn]] void Fail(const QString& what) const {
        throw EDatabaseError(PlatformText(TPlatformText::PacketWriteError).arg(FTarget, what));
    }
    void CheckFields(const std::vector<TPacketField>& fields) const;
    QString FormatValue(const TPacketField& field, const QVariant& value, size_t row) const;

    QString FTarget;  // names the destination in messages
};

// Enforces the rules ReadField applies, so that whatever is written reads back. It checks every
// field before any output is produced. An empty name fails the attribute-name test.
void TPacketWriter::CheckFields(const std::vector<TPacketField>& fields) const {
    QHash<QString, bool> names;
    for (const TPacketField& f : fields) {
        if (!IsAttributeName(f.Name)) Fail(PlatformText(TPlatformText::PacketFieldNameNotXml).arg(f.Name));
        if (names.contains(f.Name.toCaseFolded())) Fail(PlatformText(TPlatformText::PacketDuplicateField).arg(f.Name));
        names.insert(f.Name.toCaseFolded(), true);
        if (!FindTypeName(f.DataType))
            Fail(PlatformText(TPlatformText::PacketTypeNotHeld).arg(f.Name, FieldTypeName(f.DataType)));
        if (f.DataType == TFieldType::ftString && f.Size <= 0)
            Fail(PlatformText(TPlatformText::PacketStringWithoutSize).arg(f.Name));
    }
}

// row is zero-based; messages show it one-based.
QString TPacketWriter::FormatValue(const TPacketField& field, const QVariant& value, size_t row) const {
    auto fail = [&](const QString& problem) {
        Fail(PlatformText(TPlatformText::PacketRowField).arg(QString::number(row + 1), field.Name, problem));
    };
    bool ok = false;
    switch (field.DataType) {
    case TFieldType::ftString: {
        const QString s = value.toString();
        if (s.size() > field.Size) fail(PlatformText(TPlatformText::PacketTextTooLong).arg(field.Size));
        // Refuses text holding lone surrogates or characters XML cannot carry, which the reader
        // could not read back.
        if (!IsXmlText(s)) fail(PlatformText(TPlatformText::PacketTextNotXml));
        return s;
    }
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc: {
        const qlonglong n = value.toLongLong(&ok);
        // Uses the same bounds as the reader, so an ftSmallint value of 40000 fails here instead
        // of in a later read.
        if (!ok || !FitsType(n, field.DataType)) fail(PlatformText(TPlatformText::PacketValueOutOfRange));
        return QString::number(n);
    }
    case TFieldType::ftBoolean: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // UTF-8 then hex, the inverse of the reader's memo path. An empty memo is written as "", which
    // reads back as null.
    case TFieldType::ftMemo: return QString::fromLatin1(value.toString().toUtf8().toHex());
    case TFieldType::ftGraphic: return QString::fromLatin1(value.toByteArray().toHex());
    default: break;
    }
    // The double-held types.
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v)) fail(PlatformText(TPlatformText::PacketValueNotFinite));
    if (IsFloatType(field.DataType)) return FormatDouble(v);
    // The date part is ignored. The modulo turns a time that rounds up to midnight into
    // 00:00:00000; 1.5 gives "12:00:00000".
    if (field.DataType == TFieldType::ftTime) return FormatTime(TimeMsOf(v) % kMsPerDay);
    std::optional<QDate> date = DateOf(v);
    qint64 ms = field.DataType == TFieldType::ftDateTime ? TimeMsOf(v) : 0;
    // A date-time whose time rounds up to a full day carries into the next day at 00:00:00000. For
    // ftDate, ms is 0, so the fraction is dropped and never carries.
    if (date && ms == kMsPerDay) {
        date = date->addDays(1);
        ms = 0;
    }
    // DateOf refuses days beyond the range, and the year test catches a carry past the last day.
    if (!date || date->year() > 9999) fail(PlatformText(TPlatformText::PacketDateOutOfYears));
    if (field.DataType == TFieldType::ftDate) return FormatDate(*date);
    return FormatDate(*date) + u'T' + FormatTime(ms);
}

QByteArray TPacketWriter::Write(const TPacket& packet) const {
    // Checked first, which guarantees FindTypeName finds an entry for every field when t is used
    // below.
    CheckFields(packet.Fields);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);  // one FIELD and one ROW a line, so read errors point somewhere
    xml.setAutoFormattingIndent(0);
    // The second argument marks the document standalone.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const TPacketField& f : packet.Fields) {
        const TTypeName* t = FindTypeName(f.DataType);
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), f.Name);
        xml.writeAttribute(QStringLiteral("fieldtype"), QString::fromLatin1(t->Name));
        if (f.DataType == TFieldType::ftString) xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.Size));
        if (t->SubType) xml.writeAttribute(QStringLiteral("SUBTYPE"), QString::fromLatin1(t->SubType));
    }
    xml.writeEndElement();  // FIELDS
    // Written empty; the reader skips PARAMS.
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();  // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (size_t r = 0; r < packet.Rows.size(); ++r) {
        const std::vector<QVariant>& row = packet.Rows[r];
        // Each row must hold exactly one value per field, since values are matched to fields by
        // position.
        if (row.size() != packet.Fields.size())
            Fail(PlatformText(TPlatformText::PacketRowSize)
                     .arg(QString::number(r + 1), QString::number(row.size()), QString::number(packet.Fields.size())));
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i].isValid())  // null is an absent attribute; an empty text is written as ""
                xml.writeAttribute(packet.Fields[i].Name, FormatValue(packet.Fields[i], row[i], r));
    }
    xml.writeEndElement();  // ROWDATA
    xml.writeEndElement();  // DATAPACKET
    xml.writeEndDocument();
    // Output is only in memory, so a failure anywhere discards the partial buffer.
    if (xml.hasError()) Fail(PlatformText(TPlatformText::PacketWriterFailed));
    return out;
}

}  // namespace

// sourceName appears in every error message, together with the line number.
TPacket ReadPacket(const QByteArray& xml, const QString& sourceName) {
    return TPacketReader(xml, sourceName).Read();
}

QByteArray WritePacket(const TPacket& packet) {
    // With no file involved, the packet is named by a generic text in messages.
    return TPacketWriter(PlatformText(TPlatformText::PacketData)).Write(packet);
}

// A file that cannot be read fails with its name and the reason from ReadRegularFile, before any
// parsing.
TPacket ReadPacketFile(const QString& fileName) {
    QByteArray xml;
    QString reason;
    if (!ReadRegularFile(fileName, xml, reason))
        throw EDatabaseError(PlatformText(TPlatformText::PacketOpenError).arg(fileName, reason));
    return ReadPacket(xml, fileName);
}

void WritePacketFile(const QString& fileName, const TPacket& packet) {
    // Every value is checked before the file is touched.
    const QByteArray xml = TPacketWriter(QStringLiteral("\"%1\"").arg(fileName)).Write(packet);
    auto fail = [&](const QString& reason) {
        throw EDatabaseError(PlatformText(TPlatformText::PacketWriteError).arg(QStringLiteral("\"%1\"").arg(fileName), reason));
    };
    // These checks give a specific message for a folder path or a missing folder instead of
    // whatever WriteFileAtomically would report.
    const QFileInfo info(fileName);
    if (info.isDir()) fail(PlatformText(TPlatformText::FileIsFolder));
    if (!info.absoluteDir().exists()) fail(PlatformText(TPlatformText::FolderMissing));
    QString reason;
    // Starts as Other, so a failure that sets no kind still reaches the generic exception.
    TWriteFailure failure = TWriteFailure::Other;
    if (WriteFileAtomically(fileName, xml, reason, &failure)) return;
    const QString message = PlatformText(TPlatformText::PacketWriteError).arg(QStringLiteral("\"%1\"").arg(fileName), reason);
    // The two failure kinds that have their own exception types are thrown as those; every other
    // failure becomes a plain EDatabaseError with the same message.
    if (failure == TWriteFailure::FolderRefusesNewFiles) throw EFolderRefusesNewFiles(message);
    if (failure == TWriteFailure::FileRefusesChanges) throw EFileRefusesChanges(message);
    fail(reason);
}
