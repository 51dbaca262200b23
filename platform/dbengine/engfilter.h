#pragma once
// The engine's published filter-expression format, decoded for one cursor and evaluated record
// by record. A blob is a 10-byte header (version 1, total size, node count, node start, literal
// start), 14-byte node slots (the root first) and a literal area of names and constants; all
// integers little-endian. Fields are found by name, whatever number a field node carries.

#include "dbengine.h"

#include <QByteArray>
#include <optional>
#include <vector>

// Node classes and operator codes of the format.
enum : int { engNodeBinary = 2, engNodeField = 4, engNodeConst = 5 };
enum : int {
    engOpEq = 3, engOpNe = 4, engOpGt = 5, engOpLt = 6, engOpGe = 7, engOpLe = 8,
    engOpAnd = 10, engOpOr = 11, engOpAdd = 16, engOpSub = 17, engOpMul = 18, engOpDiv = 19,
    engOpField = 13, engOpConst = 14,
};
// Constant value types and sizes.
enum : int {
    engValString = 1, engValDate = 2, engValBoolean = 4, engValSmallInt = 5, engValInteger = 6,
    engValFloat = 7, engValBCD = 8, engValTime = 10, engValDateTime = 11,
};
inline constexpr int kEngFilterHeaderSize = 10;
inline constexpr int kEngFilterNodeSize = 14;
inline constexpr int kEngBCDSize = 34;
inline constexpr int kEngBCDDigits = 32;

class TEngFilter {
public:
    // Raises EDBEngineError (engErrInvalidFilter) for a blob that is malformed or names a field
    // the cursor lacks.
    static std::shared_ptr<TEngFilter> Decode(const QByteArray& blob, const std::vector<TEngFieldDesc>& fields);
    bool Evaluate(const QVariant* values) const;
    // The cursor's fields the expression reads.
    const std::vector<int>& UsedFields() const { return FUsed; }

    struct TNode {
        int Class = 0;
        int Op = 0;
        int Left = -1, Right = -1;  // node indexes of a binary node
        int Field = -1;             // the cursor's field of a field node
        int ValueKind = 0;          // 0 null, 1 number, 2 text
        double Number = 0;
        QString Text;
    };

private:
    struct TValue;
    TValue Eval(int node, const QVariant* values) const;

    std::vector<TNode> FNodes;
    std::vector<TEngFieldType> FFieldTypes;
    std::vector<int> FUsed;
};

// The engine's 32-digit BCD: precision, sign (0x80) with the decimals, then the digits packed
// two to a byte, the first digit in the high half. Empty when the number does not fit.
std::optional<QByteArray> EngEncodeBCD(double value, int decimals);
std::optional<double> EngDecodeBCD(const QByteArray& bytes);

// Day numbers of the format: 1 January of year 1 is day 1.
qint64 EngDayNumber(double dateTime);
qint64 EngMillisOfDay(double dateTime);
