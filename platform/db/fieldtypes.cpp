/*
 * Turns a field type into its enumerator's name as text, such as "ftString", for messages like the
 * filter parser's type-mismatch error.
 */
#include "fieldtypes.h"

QString FieldTypeName(TFieldType t) {
    switch (t) {
    case TFieldType::ftUnknown: return QStringLiteral("ftUnknown");
    case TFieldType::ftString: return QStringLiteral("ftString");
    case TFieldType::ftSmallint: return QStringLiteral("ftSmallint");
    case TFieldType::ftInteger: return QStringLiteral("ftInteger");
    case TFieldType::ftBoolean: return QStringLiteral("ftBoolean");
    case TFieldType::ftFloat: return QStringLiteral("ftFloat");
    case TFieldType::ftDate: return QStringLiteral("ftDate");
    case TFieldType::ftTime: return QStringLiteral("ftTime");
    case TFieldType::ftDateTime: return QStringLiteral("ftDateTime");
    case TFieldType::ftMemo: return QStringLiteral("ftMemo");
    case TFieldType::ftGraphic: return QStringLiteral("ftGraphic");
    case TFieldType::ftWord: return QStringLiteral("ftWord");
    case TFieldType::ftCurrency: return QStringLiteral("ftCurrency");
    case TFieldType::ftBCD: return QStringLiteral("ftBCD");
    case TFieldType::ftAutoInc: return QStringLiteral("ftAutoInc");
    }
    // Reached only for a value that no case matches, for example an integer cast to TFieldType
    // past ftAutoInc, so the caller still gets a name back.
    return QStringLiteral("ftUnknown");
}
