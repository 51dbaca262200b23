#pragma once
// Field definitions and fields. A field reads and writes the value of its slot in the record
// its dataset currently exposes (the active record, the edit buffer, the key buffer or the
// record being filtered), so the same TField serves every row.

#include "fieldtypes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/component.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;
class TField;


using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, QString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const QString& Text)>;

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    void Clear() { FItems.clear(); }
    void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    int Count() const { return static_cast<int>(FItems.size()); }
    const TFieldDef& Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
    int IndexOf(const QString& name) const;  // ignores letter case; -1 when absent
    const std::vector<TFieldDef>& List() const { return FItems; }
    void Assign(const std::vector<TFieldDef>& items) { FItems = items; }

private:
    std::vector<TFieldDef> FItems;
};

class TField : public TComponent {
    RTL_CLASS(TField, TComponent)
public:
    TField(TComponent* owner, TFieldType type, int size = 0);
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Adds the field to the dataset's field list (at its end) or removes it (nullptr).
    void SetDataSet(TDataSet* dataSet);

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind) { FFieldKind = kind; }
    bool Calculated() const { return FFieldKind == TFieldKind::fkCalculated; }
    bool Lookup() const { return FFieldKind == TFieldKind::fkLookup; }
    // 1-based physical position of a data field in the record; 0 for calculated and lookup fields.
    int FieldNo() const { return FFieldNo; }
    bool IsBlob() const { return IsBlobType(FDataType); }

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label);
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    // Display and edit formats of numeric, date and time fields (FormatFloat/FormatDateTime).
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format);
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString& format) { FEditFormat = format; }
    // The platform mask an edit applies to the field's text; empty for none.
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString& mask) { FEditMask = mask; }
    // Whether a typed character may stand in the field's text: digits and signs for integers,
    // and the locale's decimal separator and an exponent for floats; any character otherwise.
    bool IsValidChar(QChar c) const;
    // The character a typed key stands for: in a float field "." and "," both type the locale's
    // decimal separator (these fields take no thousands separator), so a number typed with
    // either is never read as another one.
    QChar EditKey(QChar key) const;
    // Texts a Boolean field shows and reads: "True;False" by default.
    QString DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString& values);

    // Position in the dataset's field list; setting it moves the field there.
    int Index() const;
    void SetIndex(int index);

    // Lookup fields: the value of LookupResultField in the LookupDataSet row whose
    // LookupKeyFields equal this dataset's KeyFields.
    TDataSet* LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* dataSet);
    QString KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& v) { FKeyFields = v; }
    QString LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString& v) { FLookupKeyFields = v; }
    QString LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString& v) { FLookupResultField = v; }

    QVariant Value() const;
    void SetValue(const QVariant& value);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant& value) { SetValue(value); }
    QString AsString() const;
    void SetAsString(const QString& text);
    double AsFloat() const;
    void SetAsFloat(double value);
    int AsInteger() const;
    void SetAsInteger(int value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    double AsDateTime() const;
    void SetAsDateTime(double value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    // The text shown in a grid or label (DisplayFormat applied) and the text an editor starts
    // from; SetText reads an edited text back.
    QString DisplayText() const { return GetText(true); }
    QString Text() const { return GetText(false); }
    void SetText(const QString& text);

    bool CanModify() const;
    // Asks the controls linked to the dataset to focus the one that shows this field.
    void FocusControl();

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    QString GetText(bool displayText) const;
    // Converts a value of any held type to this field's type; raises EConvertError or
    // EDatabaseError for a value the field cannot hold.
    QVariant Coerce(const QVariant& value) const;

private:
    friend class TDataSet;
    [[noreturn]] void AccessError(const char* typeName) const;
    QVariant ReadRaw() const;
    const QVariant& RawRef(QVariant& holder) const;

    TDataSet* FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType;
    int FSize = 0;
    TFieldKind FFieldKind = TFieldKind::fkData;
    int FFieldNo = 0;
    int FSlot = -1;  // position in the record's value array; set by the dataset when it opens
    QString FDisplayLabel;
    int FDisplayWidth = -1;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    TAlignment FAlignment;
    QString FDisplayFormat;
    QString FEditFormat;
    QString FEditMask;
    QString FDisplayValues = QStringLiteral("True;False");
    TDataSet* FLookupDataSet = nullptr;
    QString FKeyFields, FLookupKeyFields, FLookupResultField;
};

// The platform's field classes, so that code can tell fields apart by class name.
#define DB_FIELD_CLASS(Name, Parent, Type)                                      \
    class Name : public Parent {                                                \
        RTL_CLASS(Name, Parent)                                                 \
    public:                                                                     \
        explicit Name(TComponent* owner, int size = 0) : Parent(owner, Type, size) {} \
    protected:                                                                  \
        Name(TComponent* owner, TFieldType type, int size) : Parent(owner, type, size) {} \
    };

#define DB_FIELD_BASE(Name, Parent)                                             \
    class Name : public Parent {                                                \
        RTL_CLASS(Name, Parent)                                                 \
    protected:                                                                  \
        Name(TComponent* owner, TFieldType type, int size) : Parent(owner, type, size) {} \
    };

DB_FIELD_CLASS(TStringField, TField, TFieldType::ftString)
DB_FIELD_BASE(TNumericField, TField)
DB_FIELD_CLASS(TIntegerField, TNumericField, TFieldType::ftInteger)
DB_FIELD_CLASS(TSmallintField, TIntegerField, TFieldType::ftSmallint)
DB_FIELD_CLASS(TWordField, TIntegerField, TFieldType::ftWord)
DB_FIELD_CLASS(TAutoIncField, TIntegerField, TFieldType::ftAutoInc)
DB_FIELD_CLASS(TFloatField, TNumericField, TFieldType::ftFloat)
DB_FIELD_CLASS(TCurrencyField, TFloatField, TFieldType::ftCurrency)
DB_FIELD_CLASS(TBCDField, TNumericField, TFieldType::ftBCD)
DB_FIELD_CLASS(TBooleanField, TField, TFieldType::ftBoolean)
DB_FIELD_CLASS(TDateTimeField, TField, TFieldType::ftDateTime)
DB_FIELD_CLASS(TDateField, TDateTimeField, TFieldType::ftDate)
DB_FIELD_CLASS(TTimeField, TDateTimeField, TFieldType::ftTime)
DB_FIELD_BASE(TBlobField, TField)
DB_FIELD_CLASS(TMemoField, TBlobField, TFieldType::ftMemo)
DB_FIELD_CLASS(TGraphicField, TBlobField, TFieldType::ftGraphic)

// Creates the field class that fits a type (owned by owner).
TField* CreateField(TComponent* owner, TFieldType type, int size);
