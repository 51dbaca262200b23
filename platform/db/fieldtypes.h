#pragma once
// Field data types and the way a value of each type is held in a record: a QVariant whose
// invalid state is null. String and Memo hold QString, Smallint and Integer int, Boolean bool,
// Float double, Date/Time/DateTime a double day count (TDateTime), Graphic QByteArray.

#include <QString>

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftGraphic,
    // The engine tables' types: Word and AutoInc hold int, Currency and BCD double.
    ftWord,
    ftCurrency,
    ftBCD,
    ftAutoInc,
};

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

inline bool IsBlobType(TFieldType t) { return t == TFieldType::ftMemo || t == TFieldType::ftGraphic; }
inline bool IsIntegerType(TFieldType t) {
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord ||
           t == TFieldType::ftAutoInc;
}
inline bool IsFloatType(TFieldType t) {
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD;
}
// BCD is not counted among the numeric types.
inline bool IsNumericType(TFieldType t) {
    return IsIntegerType(t) || t == TFieldType::ftFloat || t == TFieldType::ftCurrency;
}

// The type's name as the platform spells it ("ftString", ...), for messages.
QString FieldTypeName(TFieldType t);
