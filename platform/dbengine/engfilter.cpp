/*
 * Decodes a compiled filter blob into a tree of nodes and evaluates that tree against one record's
 * values; it also holds the date and BCD conversions the filter relies on. Decode checks the
 * header, then reads nodes recursively from the root in slot 0, resolving field names to the
 * cursor's field positions and reading typed constants from the literal area. Every read goes
 * through a bounds-checked reader, and any fault raises EDBEngineError with engErrInvalidFilter.
 * Eval then walks the same tree for each record, bringing dates, times and Booleans into the
 * blob's units, and it carries nulls through as unknown.
 */
#include "engfilter.h"

#include <QtEndian>
#include <cmath>
#include <bit>
#include <cstring>

namespace {

// Each decoding fault goes through here, so a caller only has to catch engErrInvalidFilter. An
// unknown field name is reported with the same code but a different message.
[[noreturn]] void Malformed(const QString& why) {
    throw EDBEngineError(engErrInvalidFilter, QStringLiteral("Invalid filter expression: %1").arg(why));
}

// Reads the blob with every offset checked.
class TReader {
public:
    // Keeps only a reference to the blob, so the reader must not outlive the QByteArray it was
    // given.
    explicit TReader(const QByteArray& blob) : FBlob(blob) {}
    int Size() const { return static_cast<int>(FBlob.size()); }
    template <class T>
    T Read(int at) const {
        // Assembles the bytes little-endian, highest byte first: the bytes 0x01 0x00 at the offset
        // read as the quint16 1. The bits are then reinterpreted as the requested type, so signed
        // and floating values come out exact.
        if (at < 0 || at + static_cast<int>(sizeof(T)) > Size()) Malformed(QStringLiteral("offset out of range"));
        quint64 bits = 0;
        for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
            bits = (bits << 8) | static_cast<unsigned char>(FBlob.at(at + i));
        if constexpr (sizeof(T) == 8) return std::bit_cast<T>(bits);
        else if constexpr (sizeof(T) == 4) return std::bit_cast<T>(static_cast<quint32>(bits));
        else return std::bit_cast<T>(static_cast<quint16>(bits));
    }
    QByteArray Bytes(int at, int size) const {
        if (at < 0 || size < 0 || at + size > Size()) Malformed(QStringLiteral("offset out of range"));
        return FBlob.mid(at, size);
    }
    // A zero-terminated text inside [at, end).
    QString Text(int at, int end) const {
        // The terminator has to lie before end, which confines a name or string constant to its
        // own region; a text without a zero byte is refused rather than overrun.
        if (at < 0 || at >= end || end > Size()) Malformed(QStringLiteral("offset out of range"));
        const char* p = FBlob.constData() + at;
        const void* zero = memchr(p, 0, static_cast<size_t>(end - at));
        if (!zero) Malformed(QStringLiteral("unterminated text"));
        return QString::fromUtf8(p, static_cast<const char*>(zero) - p);
    }

private:
    const QByteArray& FBlob;
};

constexpr qint64 kDayBase = 693594;  // day number of 1899-12-30
constexpr double kMsPerDay = 86400000.0;

}  // namespace

// Truncates toward zero before adding the base, so 2.75 gives day 2 after the base. This is the
// unit in which Date constants are compared.
qint64 EngDayNumber(double dateTime) { return static_cast<qint64>(std::trunc(dateTime)) + kDayBase; }

qint64 EngMillisOfDay(double dateTime) {
    // The absolute fraction is used so that a negative date still yields a positive time. A value
    // of 0.5 gives 43200000 ms.
    const double frac = std::fabs(dateTime - std::trunc(dateTime));
    // The cap stops a fraction just under 1 from rounding to 86400000, which would be the next
    // day's midnight.
    return std::min<qint64>(std::llround(frac * kMsPerDay), 86399999);
}

// Returns nullopt for a non-finite value, a decimals count outside 0..kEngBCDDigits, or a value
// with too many digits. Example: -12.5 with 2 decimals scales to 1250, is padded to 32 digits,
// stores 0x82 in byte 1 and packs its digits two to a byte.
std::optional<QByteArray> EngEncodeBCD(double value, int decimals) {
    if (!std::isfinite(value) || decimals < 0 || decimals > kEngBCDDigits) return std::nullopt;
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    // At 1e32 or above the scaled number would need more than the 32 digit places.
    if (scaled >= 1e32) return std::nullopt;
    // The digits of the scaled whole number, most significant first, 32 of them.
    QByteArray digits = QByteArray::number(scaled, 'f', 0);
    if (digits.size() > kEngBCDDigits) return std::nullopt;
    digits = QByteArray(kEngBCDDigits - digits.size(), '0') + digits;
    QByteArray out(kEngBCDSize, '\0');
    out[0] = static_cast<char>(kEngBCDDigits);
    // The sign bit is set only when something nonzero is left after scaling, so -0.001 at 2
    // decimals is stored as a plain zero.
    out[1] = static_cast<char>((value < 0 && scaled != 0 ? 0x80 : 0) | decimals);
    for (int i = 0; i < kEngBCDDigits; ++i) {
        const int d = digits[i] - '0';
        char& b = out[2 + i / 2];
        // An even digit fills the high nibble and resets the byte; the odd digit that follows is
        // ORed into the low nibble.
        b = static_cast<char>(i % 2 == 0 ? (d << 4) : (static_cast<unsigned char>(b) | d));
    }
    return out;
}

std::optional<double> EngDecodeBCD(const QByteArray& bytes) {
    if (bytes.size() != kEngBCDSize) return std::nullopt;
    const int precision = static_cast<unsigned char>(bytes[0]);
    // Only the low six bits hold the decimals; the top bit is the sign. With precision 32, byte 1
    // equal to 0x82 and digits ending in 1250, the result is -1250 / 100 = -12.5.
    const int decimals = static_cast<unsigned char>(bytes[1]) & 0x3F;
    if (precision < 1 || precision > kEngBCDDigits || decimals > precision) return std::nullopt;
    double whole = 0;
    for (int i = 0; i < precision; ++i) {
        const auto b = static_cast<unsigned char>(bytes[2 + i / 2]);
        const int d = i % 2 == 0 ? b >> 4 : b & 0x0F;
        if (d > 9) return std::nullopt;
        whole = whole * 10 + d;
    }
    const double v = whole / std::pow(10.0, decimals);
    return (static_cast<unsigned char>(bytes[1]) & 0x80) ? -v : v;
}

struct TEngFilter::TValue {
    // The kinds mirror a node's ValueKind. Bool yields 1 for true, while Boolean fields and
    // constants use -1; both count as true wherever a number is tested for nonzero.
    int Kind = 0;  // 0 null, 1 number, 2 text
    double Number = 0;
    QString Text;
    static TValue Num(double n) { return {1, n, {}}; }
    static TValue Bool(bool b) { return {1, b ? 1.0 : 0.0, {}}; }
};

std::shared_ptr<TEngFilter> TEngFilter::Decode(const QByteArray& blob, const std::vector<TEngFieldDesc>& fields) {
    TReader r(blob);
    if (r.Read<quint16>(0) != 1) Malformed(QStringLiteral("unknown version"));
    const int total = r.Read<quint16>(2);
    const int count = r.Read<quint16>(4);
    const int nodeStart = r.Read<quint16>(6);
    const int literalStart = r.Read<quint16>(8);
    // The node slots must start right after the header, and the literal area must start right
    // after the last slot: with count 3, literalStart must equal nodeStart plus three node sizes.
    if (total > r.Size() || count < 1 || nodeStart != kEngFilterHeaderSize ||
        literalStart != nodeStart + kEngFilterNodeSize * count || literalStart > total)
        Malformed(QStringLiteral("bad header"));
    auto filter = std::make_shared<TEngFilter>();
    for (const TEngFieldDesc& f : fields) filter->FFieldTypes.push_back(f.Type);
    filter->FNodes.resize(static_cast<size_t>(count));
    // The marks turn the blob into a strict tree. A shared child or a cycle hits a node that is
    // already marked, so Eval can recurse without looping.
    std::vector<int> state(static_cast<size_t>(count), 0);  // 0 unread, 1 reading, 2 read
    // Reads the node at a slot offset; a node reached twice or inside itself is malformed.
    std::function<int(int)> readNode = [&](int offset) -> int {
        // References are byte offsets from nodeStart and must land on a whole slot inside the node
        // array.
        if (offset < 0 || offset % kEngFilterNodeSize != 0 || offset / kEngFilterNodeSize >= count)
            Malformed(QStringLiteral("bad node reference"));
        const int index = offset / kEngFilterNodeSize;
        if (state[static_cast<size_t>(index)] != 0) Malformed(QStringLiteral("node used twice"));
        state[static_cast<size_t>(index)] = 1;
        const int at = nodeStart + offset;
        TNode node;
        node.Class = static_cast<int>(r.Read<quint32>(at));
        node.Op = static_cast<int>(r.Read<quint32>(at + 4));
        if (node.Class == engNodeBinary) {
            const bool known = (node.Op >= engOpEq && node.Op <= engOpLe) || node.Op == engOpAnd || node.Op == engOpOr ||
                               (node.Op >= engOpAdd && node.Op <= engOpDiv);
            if (!known) Malformed(QStringLiteral("unknown operator %1").arg(node.Op));
            node.Left = readNode(r.Read<quint16>(at + 8));
            node.Right = readNode(r.Read<quint16>(at + 10));
        } else if (node.Class == engNodeField && node.Op == engOpField) {
            // A field name is a zero-terminated text at its literal offset, matched to the
            // cursor's fields ignoring case; the first match wins.
            const QString name = r.Text(literalStart + r.Read<quint16>(at + 10), total);
            for (size_t i = 0; i < fields.size() && node.Field < 0; ++i)
                if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) node.Field = static_cast<int>(i);
            if (node.Field < 0)
                throw EDBEngineError(engErrInvalidFilter, QStringLiteral("Field not found: %1").arg(name));
            // FUsed lists each referenced field once, in the order each first appears.
            if (std::find(filter->FUsed.begin(), filter->FUsed.end(), node.Field) == filter->FUsed.end())
                filter->FUsed.push_back(node.Field);
        } else if (node.Class == engNodeConst && node.Op == engOpConst) {
            const int type = r.Read<quint16>(at + 8);
            const int size = r.Read<quint16>(at + 10);
            const int lit = literalStart + r.Read<quint16>(at + 12);
            if (lit + size > total) Malformed(QStringLiteral("constant out of range"));
            auto expect = [&](int wanted) {
                if (size != wanted) Malformed(QStringLiteral("bad constant size"));
            };
            node.ValueKind = 1;
            switch (type) {
            case engValString:
                node.ValueKind = 2;
                node.Text = r.Text(lit, lit + size);
                break;
            case engValFloat: expect(8); node.Number = r.Read<double>(lit); break;
            case engValDateTime: expect(8); node.Number = r.Read<double>(lit); break;
            case engValInteger: expect(4); node.Number = r.Read<qint32>(lit); break;
            case engValDate: expect(4); node.Number = r.Read<qint32>(lit); break;
            case engValTime: expect(4); node.Number = r.Read<qint32>(lit); break;
            case engValSmallInt: expect(2); node.Number = r.Read<qint16>(lit); break;
            // Boolean constants become -1 or 0, the same numbers Eval gives Boolean fields, so an
            // equality test between the two can hold.
            case engValBoolean: expect(2); node.Number = r.Read<qint16>(lit) != 0 ? -1 : 0; break;
            case engValBCD: {
                expect(kEngBCDSize);
                const std::optional<double> v = EngDecodeBCD(r.Bytes(lit, size));
                if (!v) Malformed(QStringLiteral("bad BCD constant"));
                node.Number = *v;
                break;
            }
            default:
                Malformed(QStringLiteral("unknown constant type %1").arg(type));
            }
        } else {
            Malformed(QStringLiteral("unknown node class %1").arg(node.Class));
        }
        filter->FNodes[static_cast<size_t>(index)] = node;
        state[static_cast<size_t>(index)] = 2;
        return index;
    };
    // The root lives in slot 0, and Eval always starts there.
    if (readNode(0) != 0) Malformed(QStringLiteral("bad root"));
    return filter;
}

TEngFilter::TValue TEngFilter::Eval(int index, const QVariant* values) const {
    const TNode& n = FNodes[static_cast<size_t>(index)];
    if (n.Class == engNodeConst) return n.ValueKind == 2 ? TValue{2, 0, n.Text} : TValue::Num(n.Number);
    if (n.Class == engNodeField) {
        const QVariant& v = values[n.Field];
        if (!v.isValid()) return {};
        switch (FFieldTypes[static_cast<size_t>(n.Field)]) {
        case TEngFieldType::String:
        case TEngFieldType::Memo: return {2, 0, v.toString()};
        case TEngFieldType::Boolean: return TValue::Num(v.toBool() ? -1 : 0);
        // Date fields become absolute day numbers, Time fields milliseconds of the day, and
        // DateTime fields days times 86400000 plus the milliseconds, matching the units of the
        // corresponding constants.
        case TEngFieldType::Date: return TValue::Num(static_cast<double>(EngDayNumber(v.toDouble())));
        case TEngFieldType::Time: return TValue::Num(static_cast<double>(EngMillisOfDay(v.toDouble())));
        case TEngFieldType::DateTime: {
            const double d = v.toDouble();
            return TValue::Num(static_cast<double>(EngDayNumber(d)) * kMsPerDay + static_cast<double>(EngMillisOfDay(d)));
        }
        case TEngFieldType::Blob:
        case TEngFieldType::Unknown: return {};
        default: return TValue::Num(v.toDouble());
        }
    }
    if (n.Op == engOpAnd || n.Op == engOpOr) {
        // Three-valued: a comparison with a null is unknown, and unknown never passes.
        const TValue a = Eval(n.Left, values);
        const TValue b = Eval(n.Right, values);
        // Only a number has a truth value; a null or a text counts as unknown (-1). Both sides are
        // always evaluated, so false AND null gives false, while true AND null gives null.
        const int ta = a.Kind == 1 ? (a.Number != 0) : -1;
        const int tb = b.Kind == 1 ? (b.Number != 0) : -1;
        if (n.Op == engOpAnd) {
            if (ta == 0 || tb == 0) return TValue::Bool(false);
            if (ta == 1 && tb == 1) return TValue::Bool(true);
        } else {
            if (ta == 1 || tb == 1) return TValue::Bool(true);
            if (ta == 0 && tb == 0) return TValue::Bool(false);
        }
        return {};
    }
    const TValue a = Eval(n.Left, values);
    const TValue b = Eval(n.Right, values);
    // Any null operand, or a mix of text and number, makes the result null; a comparison then
    // yields unknown and the record fails.
    if (a.Kind == 0 || b.Kind == 0 || a.Kind != b.Kind) return {};
    if (n.Op >= engOpAdd) {
        // Operators numbered from engOpAdd upward are arithmetic. On texts only addition is
        // defined, and it concatenates.
        if (a.Kind == 2) return n.Op == engOpAdd ? TValue{2, 0, a.Text + b.Text} : TValue{};
        switch (n.Op) {
        case engOpAdd: return TValue::Num(a.Number + b.Number);
        case engOpSub: return TValue::Num(a.Number - b.Number);
        case engOpMul: return TValue::Num(a.Number * b.Number);
        // Division by zero gives null instead of an infinity.
        default: return b.Number == 0 ? TValue{} : TValue::Num(a.Number / b.Number);
        }
    }
    // Texts compare by QString::compare, which is case-sensitive.
    const int c = a.Kind == 2 ? a.Text.compare(b.Text) : (a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0));
    switch (n.Op) {
    case engOpEq: return TValue::Bool(c == 0);
    case engOpNe: return TValue::Bool(c != 0);
    case engOpGt: return TValue::Bool(c > 0);
    case engOpLt: return TValue::Bool(c < 0);
    case engOpGe: return TValue::Bool(c >= 0);
    default: return TValue::Bool(c <= 0);
    }
}

// A record passes only when the root gives a nonzero number; a null or a text result rejects it.
bool TEngFilter::Evaluate(const QVariant* values) const {
    const TValue v = Eval(0, values);
    return v.Kind == 1 && v.Number != 0;
}
