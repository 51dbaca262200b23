/*
 * Keeps a dataset's field definitions and the field objects that read and write its current
 * record. TFieldDefs is a named, typed list looked up case-insensitively. A TField joins at most
 * one dataset by adding itself to that dataset's FFields, and reaches its value through the
 * dataset's slot for that field (lookup fields through the dataset's lookup). Writes pass through
 * Coerce, which turns any variant into what the field's type keeps (int, double day count, string,
 * byte array) or throws. The As* getters and GetText turn the kept value back, and display setters
 * notify an open dataset with a data event.
 */
#include "fields.h"
#include "dataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

#include <QDateTime>
#include <cmath>

using FT = TFieldType;

// Rejects blank names, names already present (case-insensitively, so "name" clashes with "Name"),
// and string fields without a positive size; other types accept any size, e.g. Add("Id",
// ftInteger, 0).
void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
    if (name.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Field name missing"));
    if (IndexOf(name) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (type == FT::ftString && size <= 0)
        throw EDatabaseError(QStringLiteral("Invalid field size for field '%1'").arg(name));
    FItems.push_back({name, type, size, required});
}

// A linear search ignoring case, so IndexOf("NAME") finds "Name"; -1 when no definition matches.
int TFieldDefs::IndexOf(const QString& name) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Only the numeric types are right-justified; dates, times, booleans and text default to the left.
static TAlignment DefaultAlignment(FT t) {
    switch (t) {
    case FT::ftSmallint: case FT::ftInteger: case FT::ftFloat: case FT::ftWord: case FT::ftAutoInc:
    case FT::ftCurrency: case FT::ftBCD: return TAlignment::taRightJustify;
    default: return TAlignment::taLeftJustify;
    }
}

// The alignment starts from the type; SetAlignment replaces it later.
TField::TField(TComponent* owner, TFieldType type, int size)
    : TComponent(owner), FDataType(type), FSize(size), FAlignment(DefaultAlignment(type)) {}

TField::~TField() {
    // Close runs first because SetDataSet refuses to detach from an active dataset; its exceptions
    // are swallowed so the destructor does not throw.
    if (FDataSet) {
        // A dataset cannot stay open on a field that is gone.
        try {
            FDataSet->Close();
        } catch (...) {
        }
        SetDataSet(nullptr);
    }
    // Stops the lookup dataset from notifying a field that no longer exists.
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
}

// Both the old and the new dataset must be closed. The duplicate check is skipped for an empty
// field name. The field then moves between the two FFields lists, and each dataset hears
// FieldListChanged.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet) return;
    if ((FDataSet && FDataSet->Active()) || (dataSet && dataSet->Active()))
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (dataSet && !FFieldName.isEmpty() && dataSet->FindField(FFieldName))
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(FFieldName));
    if (FDataSet) {
        auto& list = FDataSet->FFields;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FDataSet->FieldListChanged();
    }
    FDataSet = dataSet;
    if (FDataSet) {
        FDataSet->FFields.push_back(this);
        FDataSet->FieldListChanged();
    }
}

// Only the dataset's open state is checked here; the dataset is told because its field list is
// matched by name.
void TField::SetFieldName(const QString& name) {
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    FFieldName = name;
    if (FDataSet) FDataSet->FieldListChanged();
}

// Sends nothing when there is no dataset or it is closed; layout changes default to
// deLayoutChange.
static void LayoutChanged(TDataSet* ds, TDataEvent event = TDataEvent::deLayoutChange) {
    if (ds && ds->Active()) ds->DataEvent(event, 0);
}

void TField::SetDisplayLabel(const QString& label) {
    if (label == FDisplayLabel) return;
    FDisplayLabel = label;
    LayoutChanged(FDataSet);
}

// A negative FDisplayWidth means the width follows the type. The integer defaults fit their widest
// values: "-32768" is 6 characters, "65535" is 5, "-2147483648" is 11.
int TField::DisplayWidth() const {
    if (FDisplayWidth >= 0) return FDisplayWidth;
    switch (FDataType) {
    case FT::ftString: return FSize;
    case FT::ftSmallint: return 6;
    case FT::ftWord: return 5;
    case FT::ftInteger: case FT::ftAutoInc: return 11;
    case FT::ftBoolean: return 5;
    default: return 10;
    }
}

void TField::SetDisplayWidth(int width) {
    // Compares with the effective width, so setting an integer field's unset width to 11 stores
    // nothing and it keeps following the default.
    if (width == DisplayWidth()) return;
    FDisplayWidth = width;
    LayoutChanged(FDataSet);
}

void TField::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    LayoutChanged(FDataSet);
}

void TField::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    // Alignment and format send deDataSetChange rather than deLayoutChange.
    LayoutChanged(FDataSet, TDataEvent::deDataSetChange);
}

void TField::SetDisplayFormat(const QString& format) {
    if (format == FDisplayFormat) return;
    FDisplayFormat = format;
    LayoutChanged(FDataSet, TDataEvent::deDataSetChange);
}

// A boolean field needs "true;false" text such as "Yes;No"; "Yes" alone is rejected for booleans,
// while other types store the text unchecked.
void TField::SetDisplayValues(const QString& values) {
    if (values == FDisplayValues) return;
    const int sep = values.indexOf(u';');
    if (sep < 0 && FDataType == FT::ftBoolean)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean format").arg(values));
    FDisplayValues = values;
    LayoutChanged(FDataSet, TDataEvent::deDataSetChange);
}

// The position in the owning dataset's FFields, or -1 when the field is detached.
int TField::Index() const {
    if (!FDataSet) return -1;
    const auto& list = FDataSet->FFields;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index is clamped: with 3 fields, SetIndex(7) becomes 2 and SetIndex(-1) becomes 0. Erasing
// first and then inserting at that index leaves the field at exactly that position.
void TField::SetIndex(int index) {
    if (!FDataSet) return;
    auto& list = FDataSet->FFields;
    const int count = static_cast<int>(list.size());
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    const int current = Index();
    if (current == index) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, this);
    LayoutChanged(FDataSet);
}

// The free notification lets Notification clear the pointer when the lookup dataset is destroyed.
void TField::SetLookupDataSet(TDataSet* dataSet) {
    if (dataSet == FLookupDataSet) return;
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = dataSet;
    if (FLookupDataSet) FLookupDataSet->FreeNotification(this);
}

void TField::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Clearing the pointer keeps the destructor and SetLookupDataSet from calling
    // RemoveFreeNotification on a freed dataset.
    if (operation == TOperation::opRemove && component == FLookupDataSet) FLookupDataSet = nullptr;
}

// Returns a copy. An invalid QVariant means null, both when detached and when the dataset gives no
// slot.
QVariant TField::ReadRaw() const {
    if (!FDataSet) return QVariant();
    if (FFieldKind == TFieldKind::fkLookup) return FDataSet->LookupFieldValue(this);
    const QVariant* slot = FDataSet->FieldSlot(this);
    return slot ? *slot : QVariant();
}

// Reads in place, without copying the value: the lookup's result is kept in holder.
const QVariant& TField::RawRef(QVariant& holder) const {
    // The returned reference points into the dataset's storage, so it stays valid only until the
    // record changes. With no slot it returns the caller's default holder, which reads as null.
    if (FDataSet && FFieldKind != TFieldKind::fkLookup) {
        if (const QVariant* slot = FDataSet->FieldSlot(this)) return *slot;
        return holder;
    }
    // Lookup fields and detached fields have no slot, so their value is computed into holder.
    holder = ReadRaw();
    return holder;
}

QVariant TField::Value() const { return ReadRaw(); }

bool TField::IsNull() const {
    // A missing slot and an invalid value both count as null; because Coerce stores empty text as
    // null, an empty string field reads as null.
    if (FDataSet && FFieldKind != TFieldKind::fkLookup) {
        const QVariant* slot = FDataSet->FieldSlot(this);
        return !slot || !slot->isValid();
    }
    return !ReadRaw().isValid();
}

namespace {

// A value that is already what a field of this kind keeps, so no conversion would change it.
bool KeptAsIs(TFieldType dataType, int size, const QVariant& value) {
    // Values passed straight through: a finite double for ftFloat, a bool for ftBoolean, and a
    // non-empty string within the size. For size 10, "abc" is kept, while a 12-character string
    // goes to Coerce to be truncated; everything else goes to Coerce.
    switch (dataType) {
    case TFieldType::ftFloat: return value.typeId() == QMetaType::Double && std::isfinite(value.toDouble());
    case TFieldType::ftBoolean: return value.typeId() == QMetaType::Bool;
    case TFieldType::ftString: {
        if (value.typeId() != QMetaType::QString) return false;
        const auto* s = static_cast<const QString*>(value.constData());
        return !s->isEmpty() && (size <= 0 || s->size() <= size);
    }
    default: return false;
    }
}

}  // namespace

void TField::SetValue(const QVariant& value) {
    // Setting a value needs a dataset, because the value lives in its record.
    if (!FDataSet) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
    // Copying rows between tables of one kind sets thousands of these.
    FDataSet->SetFieldValue(this, KeptAsIs(FDataType, FSize, value) ? value : Coerce(value));
}

// Marked noreturn so the As* getters can end a switch case with it and return nothing there.
[[noreturn]] void TField::AccessError(const char* typeName) const {
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be accessed as type %2")
                             .arg(DisplayName(), QLatin1String(typeName)));
}

// Integral and floating types only; Bool, strings and dates are not numbers here.
static bool IsNumberVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Splits displayValues at the first ';' into a true word and a false word. Text matches a word
// when the word starts with the trimmed text, ignoring case, and "true"/"false" always match. With
// "Yes;No", "y" gives true and "NO" gives false. The true word is tried first; without ';' only
// "false" can give false.
static bool TextToBool(const QString& text, const QString& displayValues, bool& result) {
    const QString t = Trim(text);
    const int sep = displayValues.indexOf(u';');
    const QString trueText = sep < 0 ? displayValues : displayValues.left(sep);
    const QString falseText = sep < 0 ? QString() : displayValues.mid(sep + 1);
    auto matches = [&](const QString& word) {
        return !word.isEmpty() && word.startsWith(t, Qt::CaseInsensitive);
    };
    if (matches(trueText) || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        result = true;
        return true;
    }
    if (matches(falseText) || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        result = false;
        return true;
    }
    return false;
}

QVariant TField::Coerce(const QVariant& value) const {
    // Null in, null out; blank text is null for every type except string and memo.
    if (!value.isValid() || value.isNull()) return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    if (isText && Trim(text).isEmpty() && FDataType != FT::ftString && FDataType != FT::ftMemo)
        return QVariant();
    switch (FDataType) {
    // A double becomes text through FloatToStr and a bool becomes "True"/"False". Empty text is
    // stored as null and over-long text is cut: at size 5, "abcdefg" becomes "abcde".
    case FT::ftString: {
        QString s;
        if (isText) s = text;
        else if (value.typeId() == QMetaType::Double) s = FloatToStr(value.toDouble());
        else if (value.typeId() == QMetaType::Bool) s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else s = value.toString();
        if (s.isEmpty()) return QVariant();
        if (FSize > 0 && s.size() > FSize) s.truncate(FSize);
        return s;
    }
    case FT::ftSmallint:
    case FT::ftInteger:
    case FT::ftWord:
    case FT::ftAutoInc: {
        qint64 n = 0;
        if (isText) n = StrToInt(Trim(text));
        else if (value.typeId() == QMetaType::Bool) n = value.toBool() ? 1 : 0;
        else if (value.typeId() == QMetaType::Double) n = std::llround(CheckFinite(value.toDouble()));
        else if (IsNumberVariant(value)) n = value.toLongLong();
        else throw EConvertError(QStringLiteral("Invalid value for field '%1'").arg(DisplayName()));
        // Smallint allows -32768..32767, word 0..65535 and the rest the 32-bit range; a smallint
        // given 40000 or a word given -1 throws with the allowed range in the message.
        const qint64 lo = FDataType == FT::ftSmallint ? -32768 : FDataType == FT::ftWord ? 0 : INT32_MIN;
        const qint64 hi = FDataType == FT::ftSmallint ? 32767 : FDataType == FT::ftWord ? 65535 : INT32_MAX;
        if (n < lo || n > hi)
            throw EDatabaseError(
                QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                    .arg(n).arg(DisplayName()).arg(lo).arg(hi));
        return static_cast<int>(n);
    }
    case FT::ftFloat:
    case FT::ftCurrency:
    case FT::ftBCD: {
        double d = 0;
        if (isText) d = StrToFloat(Trim(text));
        else if (value.typeId() == QMetaType::Bool) d = value.toBool() ? 1 : 0;
        else if (IsNumberVariant(value)) d = value.toDouble();
        else throw EConvertError(QStringLiteral("Invalid value for field '%1'").arg(DisplayName()));
        // A bool becomes 1 or 0, and every result passes CheckFinite.
        return CheckFinite(d);
    }
    case FT::ftBoolean: {
        if (value.typeId() == QMetaType::Bool) return value.toBool();
        // Any nonzero number is true: 0.0 is false and 2 is true.
        if (IsNumberVariant(value)) return value.toDouble() != 0;
        bool b = false;
        if (isText && TextToBool(text, FDisplayValues, b)) return b;
        throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                                 .arg(value.toString(), DisplayName()));
    }
    case FT::ftDate:
    case FT::ftTime:
    case FT::ftDateTime: {
        double d = 0;
        // Text is parsed by the field's kind, a QDateTime goes through DateTimeFromQt, and a
        // number is taken as a day count.
        if (isText) {
            d = FDataType == FT::ftDate   ? StrToDate(text)
                : FDataType == FT::ftTime ? StrToTime(text)
                                          : StrToDateTime(text);
        } else if (value.typeId() == QMetaType::QDateTime) {
            d = DateTimeFromQt(value.toDateTime());
        } else if (IsNumberVariant(value)) {
            d = CheckFinite(value.toDouble());
        } else {
            throw EConvertError(QStringLiteral("Invalid value for field '%1'").arg(DisplayName()));
        }
        // A date drops the time, so 45000.75 becomes 45000. A time keeps only the fraction's
        // magnitude, so 45000.75 becomes 0.75 and -1.25 becomes 0.25.
        if (FDataType == FT::ftDate) d = std::trunc(d);
        if (FDataType == FT::ftTime) d = std::fabs(d - std::trunc(d));
        return d;
    }
    case FT::ftMemo: {
        // Byte arrays are decoded as UTF-8. Blank text was not turned into null earlier, so
        // whitespace-only memo text is kept.
        const QString s = isText ? text
                        : value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                                  : value.toString();
        if (s.isEmpty()) return QVariant();
        return s;
    }
    case FT::ftGraphic: {
        // Non-byte values are stored as the UTF-8 bytes of their text; empty bytes become null.
        const QByteArray b = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                    : value.toString().toUtf8();
        if (b.isEmpty()) return QVariant();
        return b;
    }
    // Falls out of the switch to the unknown-type error.
    case FT::ftUnknown:
        break;
    }
    throw EDatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(DisplayName()));
}

QString TField::AsString() const {
    QVariant holder;
    const QVariant& v = RawRef(holder);
    // Null reads as empty text.
    if (!v.isValid()) return QString();
    switch (FDataType) {
    case FT::ftFloat: case FT::ftCurrency: case FT::ftBCD: return FloatToStr(v.toDouble());
    // True takes the part of DisplayValues before ';' and false the part after, so "Yes;No" gives
    // "Yes" or "No". Without ';', true gives the whole text and false gives empty.
    case FT::ftBoolean: {
        const QString& dv = FDisplayValues;
        const int sep = dv.indexOf(u';');
        if (sep < 0) return v.toBool() ? dv : QString();
        return v.toBool() ? dv.left(sep) : dv.mid(sep + 1);
    }
    case FT::ftDate: return DateToStr(v.toDouble());
    case FT::ftTime: return TimeToStr(v.toDouble());
    case FT::ftDateTime: return DateTimeToStr(v.toDouble());
    // Graphic bytes are read as Latin-1 text.
    case FT::ftGraphic: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

void TField::SetAsString(const QString& text) { SetValue(text); }

double TField::AsFloat() const {
    QVariant holder;
    const QVariant& v = RawRef(holder);
    // Null reads as 0. Text types are parsed, booleans and graphics raise, and dates give their
    // day count.
    if (!v.isValid()) return 0.0;
    switch (FDataType) {
    case FT::ftString: case FT::ftMemo: return StrToFloat(v.toString());
    case FT::ftBoolean: case FT::ftGraphic: AccessError("Float");
    default: return v.toDouble();
    }
}

void TField::SetAsFloat(double value) {
    // The engine writes hundreds of thousands of these a run: a float field takes the number
    // as it is, which is all the general conversion would do with it.
    if (FDataType == FT::ftFloat && FDataSet) {
        FDataSet->SetFieldValue(this, QVariant(CheckFinite(value)));
        return;
    }
    // Every other type converts through SetValue, so an integer field given 2.6 stores 3.
    SetValue(value);
}

int TField::AsInteger() const {
    QVariant holder;
    const QVariant& v = RawRef(holder);
    if (!v.isValid()) return 0;
    switch (FDataType) {
    case FT::ftString: case FT::ftMemo: return StrToInt(v.toString());
    case FT::ftBoolean: return v.toBool() ? 1 : 0;
    // Float types round, while the default case truncates: a float of 2.5 gives 3, but a date of
    // 45000.75 gives 45000.
    case FT::ftFloat: case FT::ftCurrency: case FT::ftBCD: return static_cast<int>(std::llround(v.toDouble()));
    case FT::ftGraphic: AccessError("Integer");
    default: return static_cast<int>(v.toDouble());
    }
}

void TField::SetAsInteger(int value) { SetValue(value); }

bool TField::AsBoolean() const {
    QVariant holder;
    const QVariant& v = RawRef(holder);
    if (!v.isValid()) return false;
    switch (FDataType) {
    case FT::ftBoolean: return v.toBool();
    case FT::ftString: case FT::ftMemo: {
        const QString s = v.toString();
        // Only the first character decides: "yes" and "True" are true, while "1" and "no" are
        // false. Floats, dates and graphics raise.
        return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
    }
    case FT::ftSmallint: case FT::ftInteger: case FT::ftWord: case FT::ftAutoInc: return v.toInt() != 0;
    default: AccessError("Boolean");
    }
}

void TField::SetAsBoolean(bool value) { SetValue(value); }

double TField::AsDateTime() const {
    QVariant holder;
    const QVariant& v = RawRef(holder);
    if (!v.isValid()) return 0.0;
    // Date kinds return their day count, string fields are parsed, and any other type raises.
    switch (FDataType) {
    case FT::ftDate: case FT::ftTime: case FT::ftDateTime: return v.toDouble();
    case FT::ftString: return StrToDateTime(v.toString());
    default: AccessError("DateTime");
    }
}

void TField::SetAsDateTime(double value) { SetValue(value); }

QByteArray TField::AsBytes() const {
    QVariant holder;
    const QVariant& v = RawRef(holder);
    if (!v.isValid()) return QByteArray();
    // Bytes come back unchanged; other values come back as the UTF-8 bytes of their text.
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& bytes) {
    // Memo fields keep text, so the bytes are decoded as UTF-8 first.
    if (FDataType == FT::ftMemo) SetValue(QString::fromUtf8(bytes));
    else SetValue(bytes);
}

QString TField::GetText(bool displayText) const {
    // OnGetText replaces all formatting, including the memo and graphic placeholders.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField*>(this), text, displayText);
        return text;
    }
    QVariant holder;
    const QVariant& v = RawRef(holder);
    switch (FDataType) {
    case FT::ftMemo:
        // Display text shows the upper-case placeholder when the field has a value and the
        // mixed-case one when it is null; edit text of a memo is its content, and of a graphic is
        // empty.
        if (displayText) return v.isValid() ? QStringLiteral("(MEMO)") : QStringLiteral("(Memo)");
        return v.toString();
    case FT::ftGraphic:
        if (displayText) return v.isValid() ? QStringLiteral("(GRAPHIC)") : QStringLiteral("(Graphic)");
        return QString();
    default:
        break;
    }
    if (!v.isValid()) return QString();
    // Editing starts from the display format unless an edit format is given.
    const QString& fmt = displayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
    switch (FDataType) {
    case FT::ftFloat:
    case FT::ftCurrency:
    case FT::ftBCD:
        return fmt.isEmpty() ? FloatToStr(v.toDouble()) : FormatFloat(fmt, v.toDouble());
    case FT::ftSmallint:
    case FT::ftInteger:
    case FT::ftWord:
    case FT::ftAutoInc:
        // Integers take FormatFloat whenever a format applies, otherwise plain IntToStr.
        return fmt.isEmpty() ? IntToStr(v.toInt()) : FormatFloat(fmt, v.toInt());
    case FT::ftDate:
    case FT::ftTime:
    case FT::ftDateTime:
        // Date kinds use DisplayFormat only for display text; edit text always comes from
        // AsString.
        if (displayText && !FDisplayFormat.isEmpty()) return FormatDateTime(FDisplayFormat, v.toDouble());
        return AsString();
    default:
        return AsString();
    }
}

void TField::SetText(const QString& text) {
    // OnSetText takes over the whole conversion; without it the text goes through SetValue and
    // Coerce.
    if (OnSetText) OnSetText(this, text);
    else SetAsString(text);
}

// Checks single keystrokes, not their position, so "1-+" passes character by character. Integers
// take digits and signs, float types also take the locale decimal separator and 'e'/'E', and every
// other type accepts anything.
bool TField::IsValidChar(QChar c) const {
    const bool digitOrSign = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
    switch (FDataType) {
    case FT::ftSmallint:
    case FT::ftInteger:
    case FT::ftWord:
    case FT::ftAutoInc:
        return digitOrSign;
    case FT::ftFloat:
    case FT::ftCurrency:
    case FT::ftBCD:
        return digitOrSign || c == FormatSettings().DecimalSeparator || c == u'e' || c == u'E';
    default:
        return true;
    }
}

QChar TField::EditKey(QChar key) const {
    // For the types IsFloatType accepts, either '.' or ',' becomes the locale's decimal separator.
    if (IsFloatType(FDataType) && (key == u'.' || key == u','))
        return FormatSettings().DecimalSeparator;
    return key;
}

bool TField::CanModify() const {
    // Read-only, detached, calculated and lookup fields refuse editing; otherwise the dataset
    // decides.
    if (FReadOnly || !FDataSet) return false;
    if (FFieldKind == TFieldKind::fkCalculated || FFieldKind == TFieldKind::fkLookup) return false;
    return FDataSet->CanModify();
}

void TField::FocusControl() {
    if (!FDataSet || !FDataSet->Active()) return;
    TField* target = this;
    // The event's integer argument carries the address of a local pointer to this field, which is
    // valid only during the DataEvent call.
    FDataSet->DataEvent(TDataEvent::deFocusControl, reinterpret_cast<intptr_t>(&target));
}

// Only string and BCD fields use size; ftUnknown throws.
TField* CreateField(TComponent* owner, TFieldType type, int size) {
    switch (type) {
    case FT::ftString: return new TStringField(owner, size);
    case FT::ftSmallint: return new TSmallintField(owner);
    case FT::ftInteger: return new TIntegerField(owner);
    case FT::ftBoolean: return new TBooleanField(owner);
    case FT::ftFloat: return new TFloatField(owner);
    case FT::ftDate: return new TDateField(owner);
    case FT::ftTime: return new TTimeField(owner);
    case FT::ftDateTime: return new TDateTimeField(owner);
    case FT::ftMemo: return new TMemoField(owner);
    case FT::ftGraphic: return new TGraphicField(owner);
    case FT::ftWord: return new TWordField(owner);
    case FT::ftCurrency: return new TCurrencyField(owner);
    case FT::ftBCD: return new TBCDField(owner, size);
    case FT::ftAutoInc: return new TAutoIncField(owner);
    case FT::ftUnknown: break;
    }
    throw EDatabaseError(QStringLiteral("Unknown field type"));
}
