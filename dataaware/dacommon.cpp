/*
 * Helpers shared by the data-aware units: a replaceable message handler, accessors that read and
 * write dataset and control settings by published property name, tests of an object's class by
 * name, and the reading and rewriting of ControlType lines (semicolon-separated) and PictureMasks
 * lines (field, mask, autofill flag and grid flag, separated by tabs). The pre-post mask check
 * reads each field's mask, letting a table's own picture override the line and rewrite it. Text is
 * also validated by field type, numeric text is typed through the field's key mapping, and there
 * are small keyboard and scaling helpers.
 */
#include "dacommon.h"

#include "dataaware/daintl.h"
#include "dataaware/dapict.h"
#include "dataaware/dastr.h"
#include "dataaware/dasystem.h"
#include "dataaware/datable.h"
#include "platform/db/fieldtypes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/dialogs/dialogs.h"

#include <QStringView>
#include <cstdint>

namespace {

const QString kTab = QStringLiteral("\t");
const QString kSemicolon = QStringLiteral(";");

// The standard message box, one OK button.
void ShowMessageBox(const QString& text, int kind) {
    // A warning kind shows a warning box and an error kind an error box; any other value shows an
    // information box.
    const TMsgDlgType type = kind == daMsgWarning ? mtWarning : kind == daMsgError ? mtError : mtInformation;
    MessageDlg(text, type, mbOK, 0);
}

TdaMessageFunc& MessageHandler() {
    // A function-local static, so the default handler exists on first use regardless of the order
    // in which statics are initialized.
    static TdaMessageFunc handler = ShowMessageBox;
    return handler;
}

// The line's first part, up to the first tab, is the field name, ignoring case.
bool IsFieldLine(const QString& line, const QString& fieldName) {
    const qsizetype n = fieldName.size();
    // After the case-insensitive prefix, the line must end or continue with a tab. For the field
    // "Vao", the line "VaoX\t..." is rejected because its fourth character is 'X', not a tab.
    return line.startsWith(fieldName, Qt::CaseInsensitive) && (line.size() == n || line[n] == u'\t');
}

// The text before the first occurrence of separator (the whole text when there is none).
QStringView FirstPart(const QString& line, QChar separator) {
    const qsizetype p = line.indexOf(separator);
    // The view points into line, so it is only valid while that string lives; callers copy it with
    // toString.
    return p < 0 ? QStringView(line) : QStringView(line).left(p);
}

// A PictureMasks line cut into its four parts; missing parts are empty.
struct TMaskLine {
    QString Field, Mask, AutoFill, UseInGrid;
};

TMaskLine ReadMaskLine(const QString& line) {
    TMaskLine r;
    int position = 1;
    // All four reads share one position, so each read takes the part after the previous one, and
    // parts past the end of the line stay empty.
    daNextToken(line, kTab, position, r.Field);
    daNextToken(line, kTab, position, r.Mask);
    daNextToken(line, kTab, position, r.AutoFill);
    daNextToken(line, kTab, position, r.UseInGrid);
    return r;
}

QString MaskLine(const QString& field, const QString& mask, bool autoFill, bool useInGrid) {
    // The flags are written as T or F; readers treat only an exact "T" as true.
    return field + u'\t' + mask + u'\t' + daBoolToTF(autoFill) + u'\t' + daBoolToTF(useInGrid);
}

// The platform's rich edit is one of its edit controls too.
bool IsCustomEdit(const TObject* control) {
    return daIsKindOf(control, QStringLiteral("TCustomEdit")) || daIsKindOf(control, QStringLiteral("TCustomRichEdit"));
}

}  // namespace

// --- Messages -------------------------------------------------------------------------------

TdaMessageFunc daSetMessageHandler(TdaMessageFunc handler) {
    TdaMessageFunc previous = MessageHandler();
    // An empty handler restores the message box instead of leaving no handler; the previous
    // handler is returned so a caller can put it back.
    MessageHandler() = handler ? std::move(handler) : TdaMessageFunc(ShowMessageBox);
    return previous;
}

void daShowMessage(const QString& text, int kind) { MessageHandler()(text, kind); }

// --- Settings by property name --------------------------------------------------------------

TdaInvalidValueEvent daGetOnInvalidValue(const TObject* dataSet) {
    const std::any holder = GetMethodProp(dataSet, QStringLiteral("OnInvalidValue"));
    // A pointer any_cast yields null when the holder is empty or holds another type; both cases
    // give an empty event.
    const auto* event = std::any_cast<TdaInvalidValueEvent>(&holder);
    return event ? *event : TdaInvalidValueEvent();
}

TStringList* daGetPictureMasks(const TObject* dataSet) {
    return GetStringsProp(dataSet, QStringLiteral("PictureMasks"));
}

TStringList* daGetControlType(const TObject* dataSet) {
    return GetStringsProp(dataSet, QStringLiteral("ControlType"));
}

bool daGetValidateWithMask(const TObject* dataSet) {
    const auto value = GetOrdProp(dataSet, QStringLiteral("ValidateWithMask"));
    // A missing property and a zero value both read as false.
    return value && *value != 0;
}

TStringList* daGetLookupFields(const TObject* dataSet) {
    return GetStringsProp(dataSet, QStringLiteral("LookupFields"));
}

TStringList* daGetLookupLinks(const TObject* dataSet) {
    return GetStringsProp(dataSet, QStringLiteral("LookupLinks"));
}

QString daGetDatabaseName(const TObject* dataSet) {
    return GetStrProp(dataSet, QStringLiteral("DatabaseName")).value_or(QString());
}

TdaOnFilterOptions daGetFilterOptions(const TDataSet* dataSet) {
    // A null dataset has no options.
    if (!dataSet) return 0;
    // A set-typed OnFilterOptions property is read as it is; failing that, a TdaClientDataSet
    // reports enabled exactly when it is filtered; any other dataset reports none.
    if (PropIsType(dataSet, QStringLiteral("OnFilterOptions"), TTypeKind::tkSet))
        return static_cast<TdaOnFilterOptions>(*GetOrdProp(dataSet, QStringLiteral("OnFilterOptions")));
    if (daIsKindOf(dataSet, QStringLiteral("TdaClientDataSet")))
        return dataSet->Filtered() ? ofoEnabled : 0u;
    return 0;
}

void daSetFilterEnabled(TDataSet* dataSet, bool on) {
    const QString name = QStringLiteral("OnFilterOptions");
    // Datasets without a set-typed OnFilterOptions property are left untouched without an error.
    if (!PropIsType(dataSet, name, TTypeKind::tkSet)) return;
    TdaOnFilterOptions options = static_cast<TdaOnFilterOptions>(*GetOrdProp(dataSet, name));
    // Only the ofoEnabled bit changes; every other option bit keeps its value.
    options = on ? (options | ofoEnabled) : (options & ~static_cast<unsigned>(ofoEnabled));
    SetOrdProp(dataSet, name, options);
}

TDataSource* daGetDataSource(const TObject* control) {
    TObject* value = nullptr;
    if (PropIsType(control, QStringLiteral("DataSource"), TTypeKind::tkClass))
        value = GetObjectProp(control, QStringLiteral("DataSource"));
    // A DataSource property that holds an object of another class yields null, as does a missing
    // property.
    return value && value->InheritsFrom(TDataSource::StaticClass()) ? static_cast<TDataSource*>(value)
                                                                    : nullptr;
}

bool daSetDataSource(TObject* control, TDataSource* source) {
    // Only edit controls, rich edits included, that have a class-typed DataSource are changed; for
    // anything else the result is false.
    if (!IsCustomEdit(control) || !PropIsType(control, QStringLiteral("DataSource"), TTypeKind::tkClass))
        return false;
    return SetObjectProp(control, QStringLiteral("DataSource"), source);
}

QString daGetDataField(const TObject* control) {
    if (!IsCustomEdit(control)) return QString();
    return GetStrProp(control, QStringLiteral("DataField")).value_or(QString());
}

bool daSetDataField(TObject* control, const QString& name) {
    return IsCustomEdit(control) && SetStrProp(control, QStringLiteral("DataField"), name);
}

// --- Class tests ----------------------------------------------------------------------------

bool daIsKindOf(const TObject* object, const QString& className) {
    return object && object->IsKindOf(className);
}

bool daIsDaDataSet(const TDataSet* dataSet) {
    // Each name is tested through daIsKindOf, so the test is by class name and a null dataset
    // matches none of them.
    static const char* const kNames[] = {"TdaTable", "TdaQuery", "TdaQBE", "TdaStoredProc",
                                         "TdaClientDataSet"};
    for (const char* name : kNames)
        if (daIsKindOf(dataSet, QString::fromLatin1(name))) return true;
    return false;
}

bool daIsCalcOrLookupField(const TField* field) {
    return field && (field->FieldKind() == TFieldKind::fkCalculated ||
                     field->FieldKind() == TFieldKind::fkLookup);
}

bool daIsClientOrCalcField(const TField* field) {
    // True for calculated and lookup fields, and for any field that belongs to a TdaClientDataSet.
    return daIsCalcOrLookupField(field) ||
           (field && daIsKindOf(field->DataSet(), QStringLiteral("TdaClientDataSet")));
}

bool daTableHasIndex(const TDataSet* dataSet) {
    const auto* table = dynamic_cast<const TdaTable*>(dataSet);
    // The cast yields null for anything that is not a TdaTable, so such datasets report no index.
    return table && table->IndexFieldCount() > 0;
}

bool daTableHasQuery(const TDataSet* dataSet) {
    if (!daIsKindOf(dataSet, QStringLiteral("TdaTable"))) return false;
    // A table with no Query property or an empty one reports no query.
    const TStringList* query = GetStringsProp(dataSet, QStringLiteral("Query"));
    return query && query->Count() > 0;
}

// --- Per-field settings ---------------------------------------------------------------------

bool daIsCustomControlKind(const QString& kind) {
    // Compared ignoring case.
    return SameText(kind, QStringLiteral("CustomEdit")) || SameText(kind, QStringLiteral("LookupCombo")) ||
           SameText(kind, QStringLiteral("Combo"));
}

void daGetControlInfo(const TDataSet* dataSet, const QString& fieldName, QString& kind,
                      QString& parameters) {
    // Both outputs are cleared first, so a field with no line leaves them empty.
    kind.clear();
    parameters.clear();
    const TStringList* list = daGetControlType(dataSet);
    if (!list) return;
    TStringList parts;
    for (int i = 0; i < list->Count(); ++i) {
        daSplitToStrings(list->Strings(i), kSemicolon, parts);
        // Lines with fewer than two parts are skipped, and the field name is matched exactly, with
        // case, unlike the mask lines.
        if (parts.Count() < 2 || parts.Strings(0) != fieldName) continue;
        kind = parts.Strings(1);
        if (parts.Count() > 2) {
            QStringList rest;
            for (int p = 2; p < parts.Count(); ++p) rest << parts.Strings(p);
            // The parts after the kind are joined back with semicolons: "Vao;Combo;A;B" gives the
            // kind "Combo" and the parameters "A;B".
            parameters = rest.join(u';');
        }
    }
}

namespace {

// The field's line of a PictureMasks list: its mask and flags (no mask, both flags on, without).
void ReadPictureMask(const TStringList* list, const QString& fieldName, QString& mask, bool& autoFill,
                     bool& useInGrid) {
    mask.clear();
    // The defaults for a field with no line: no mask, and both flags on.
    autoFill = true;
    useInGrid = true;
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        const QString line = list->Strings(i);
        // Checked before cutting the line: this runs for every field on every post.
        if (!IsFieldLine(line, fieldName)) continue;
        const TMaskLine parts = ReadMaskLine(line);
        mask = parts.Mask;
        // Only an exact "T" sets a flag, so a line whose flag parts are missing gives false flags,
        // unlike the defaults used when there is no line.
        autoFill = parts.AutoFill == u"T";
        useInGrid = parts.UseInGrid == u"T";
        break;
    }
}

}  // namespace

void daGetPictureMask(const TDataSet* dataSet, const QString& fieldName, bool useTableMasks,
                      QString& mask, bool& autoFill, bool& useInGrid) {
    ReadPictureMask(daGetPictureMasks(dataSet), fieldName, mask, autoFill, useInGrid);
    if (!useTableMasks) return;
    QString picture;
    daGetTableFieldPicture(dataSet, fieldName, picture);
    if (picture.isEmpty()) return;
    // The table's own picture wins, and the line is brought in line with it.
    if (!mask.isEmpty())
        daSetPictureMask(const_cast<TDataSet*>(dataSet), fieldName, picture, autoFill, useInGrid, true, true, false);
    mask = picture;
}

void daSetPictureMask(TDataSet* dataSet, const QString& fieldName, const QString& mask,
                      bool autoFill, bool useInGrid, bool changeMask, bool changeAutoFill,
                      bool changeUseInGrid) {
    TStringList* list = daGetPictureMasks(dataSet);
    if (!list) return;
    QString tablePicture;
    daGetTableFieldPicture(dataSet, fieldName, tablePicture);
    // The table's picture, when there is one, replaces the mask passed in, both for a new line and
    // for a changed one.
    const QString& given = tablePicture.isEmpty() ? mask : tablePicture;
    int index = -1;
    if (!daFindFieldLine(list, fieldName, index)) {
        // With no line for the field, one is added only when there is a mask, using the given
        // flags; an empty mask adds nothing.
        if (!given.isEmpty()) list->Add(MaskLine(fieldName, given, autoFill, useInGrid));
        return;
    }
    const TMaskLine current = ReadMaskLine(list->Strings(index));
    // Each change flag chooses between the new value and the one already on the line.
    const QString newMask = changeMask ? given : current.Mask;
    const bool newAutoFill = changeAutoFill ? autoFill : current.AutoFill == u"T";
    const bool newUseInGrid = changeUseInGrid ? useInGrid : current.UseInGrid == u"T";
    // A line whose resulting mask is empty is removed instead of being kept without a mask.
    if (newMask.isEmpty()) list->Delete(index);
    else list->SetStrings(index, MaskLine(fieldName, newMask, newAutoFill, newUseInGrid));
}

QString daBoolToTF(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

// Returns the first matching line; index is left unchanged when nothing matches.
bool daFindFieldLine(const TStringList* list, const QString& fieldName, int& index) {
    if (!list) return false;
    for (int i = 0; i < list->Count(); ++i) {
        if (IsFieldLine(list->Strings(i), fieldName)) {
            index = i;
            return true;
        }
    }
    return false;
}

void daGetVisibleFieldsList(const TDataSet* dataSet, TStringList* list) {
    // The list is cleared even for a null dataset, so the caller always receives only this
    // dataset's fields.
    list->Clear();
    if (!dataSet) return;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const TField* f = dataSet->Fields(i);
        if (!f->Visible()) continue;
        // Each line is name, display width and label, separated by tabs: the form that
        // daApplySelectedFields reads back.
        list->Add(f->FieldName() + u'\t' + IntToStr(f->DisplayWidth()) + u'\t' + f->DisplayLabel());
    }
}

void daApplySelectedFields(TDataSet* dataSet, const TStringList* list) {
    dataSet->DisableControls();
    try {
        // Every field is hidden first, so a field missing from the list stays hidden.
        for (int i = 0; i < dataSet->FieldCount(); ++i) dataSet->Fields(i)->SetVisible(false);
        for (int i = 0; list && i < list->Count(); ++i) {
            const QString line = list->Strings(i);
            QString name, width, label;
            int position = 1;
            daNextToken(line, kTab, position, name);
            daNextToken(line, kTab, position, width);
            daNextToken(line, kTab, position, label);
            TField* f = dataSet->FindField(name);
            // Names with no field are skipped, but they still use up their position in the list.
            if (!f) continue;
            f->SetDisplayWidth(StrToInt(width));
            f->SetDisplayLabel(label);
            // The field's position is its line number in the list: with three lines whose second
            // names no field, the third field moves to index 2.
            f->SetIndex(i);
            f->SetVisible(true);
        }
    } catch (...) {
        // Anything thrown in the loop is rethrown only after controls are re-enabled, so every
        // DisableControls is matched by EnableControls.
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

bool daFieldInFieldList(const TDataSet* dataSet, const QString& name) {
    return dataSet && dataSet->FindField(name) != nullptr;
}

void daRemoveObsoleteFieldLines(const TDataSet* dataSet, TStringList* lookupFields,
                                TStringList* lookupLinks, TStringList* controlTypes) {
    // Before the fields exist every line would look obsolete.
    if (!dataSet || dataSet->FieldCount() == 0) return;
    auto obsolete = [dataSet](const QString& line) {
        // A line's field name is its part before the first semicolon; a line without one is taken
        // as a whole.
        return !daFieldInFieldList(dataSet, FirstPart(line, u';').toString());
    };
    // From the end, so that a deletion never skips the line that follows it.
    for (int i = lookupFields ? lookupFields->Count() - 1 : -1; i >= 0; --i) {
        if (!obsolete(lookupFields->Strings(i))) continue;
        lookupFields->Delete(i);
        // The links list runs parallel to the fields list, so the link at the same index goes with
        // the field; a shorter links list is left as it is.
        if (lookupLinks && i < lookupLinks->Count()) lookupLinks->Delete(i);
    }
    for (int i = controlTypes ? controlTypes->Count() - 1 : -1; i >= 0; --i)
        if (obsolete(controlTypes->Strings(i))) controlTypes->Delete(i);
}

void daValidateCustomControls(TComponent* form, TDataSet* dataSet) {
    // Controls are pruned only while the form is being designed; at run time the lines stay.
    if (form && (form->ComponentState() & csDesigning)) daRemoveMissingCustomControls(form, dataSet);
}

void daRemoveMissingCustomControls(TComponent* form, TDataSet* dataSet) {
    TStringList* list = daGetControlType(dataSet);
    if (!list) return;
    TStringList parts;
    for (int i = list->Count() - 1; i >= 0; --i) {
        daSplitToStrings(list->Strings(i), kSemicolon, parts);
        // Lines of other control kinds are never removed here.
        if (parts.Count() < 2 || !daIsCustomControlKind(parts.Strings(1))) continue;
        // The third part names the control; without one, the form is searched for an empty name.
        const QString name = parts.Count() > 2 ? parts.Strings(2) : QString();
        bool exists = false;
        if (name.contains(u'.')) {
            // "Owner.Control": a control on the dataset's owner.
            const QString control = daTextAfterChar(name, u'.');
            // A name ending in a dot names no control, and its line is kept.
            if (control.isEmpty()) continue;
            const TComponent* owner = dataSet ? dataSet->Owner() : nullptr;
            // The control is looked up on the dataset's owner rather than on the form; a dataset
            // without an owner loses the line.
            exists = owner && owner->FindComponent(control);
        } else {
            exists = form && form->FindComponent(name);
        }
        if (!exists) list->Delete(i);
    }
}

// --- Mask check before a post ---------------------------------------------------------------

bool daValidPictureText(const QString& mask, const QString& text) {
    // Empty text always passes, so an empty field never fails its mask.
    if (text.isEmpty()) return true;
    TdaPictureValidator validator(mask, false);
    // The text is copied before matching, so the field's own text is not changed by the check.
    QString probe = text;  // Match may rewrite it; the field keeps its text
    return validator.Match(probe, false) == prComplete;
}

void daValidateFieldMasks(TDataSet* dataSet, const TdaInvalidValueEvent& onInvalidValue) {
    // Runs on every post: a dataset with no mask lines and no table of its own to define
    // pictures must cost next to nothing.
    const TStringList* masks = daGetPictureMasks(dataSet);
    // A table is checked even without mask lines, because its pictures can come from the table
    // itself.
    if ((!masks || masks->Count() == 0) && !dynamic_cast<const TdaTable*>(dataSet)) return;
    QString mask;
    bool autoFill = false, useInGrid = false;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* field = dataSet->Fields(i);
        // Read-only fields are never checked.
        if (field->ReadOnly()) continue;
        // The table's own picture counts, with a line of the field or without one.
        daGetPictureMask(dataSet, field->FieldName(), true, mask, autoFill, useInGrid);
        if (mask.isEmpty() || daValidPictureText(mask, field->AsString())) continue;
        // The first field that fails stops the check: its control takes focus, the event is told,
        // and the exception refuses the post with the field's display name in its message.
        field->FocusControl();
        if (onInvalidValue) onInvalidValue(dataSet, field);
        throw EDatabaseError(daGlobalIntl()->UserMessages()->PictureValidateError() +
                             field->DisplayName());
    }
}

// --- Lists and bookmarks --------------------------------------------------------------------

QString daStringsToText(const TStringList* list, bool blankSeparated) {
    QStringList lines;
    for (int i = 0; list && i < list->Count(); ++i) lines << list->Strings(i);
    // Lines are joined with single spaces when blank-separated, and otherwise with CR LF.
    return lines.join(blankSeparated ? QStringLiteral(" ") : QStringLiteral("\r\n"));
}

int daCompareBookmarks(const TDataSet* dataSet, const TBookmark& bookmark1,
                       const TBookmark& bookmark2) {
    // A null dataset gives 2 rather than a comparison from the dataset.
    return dataSet ? dataSet->CompareBookmarks(bookmark1, bookmark2) : 2;
}

// --- Text validity by field type ------------------------------------------------------------

namespace {

// The types whose empty text is no value.
bool NeedsText(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool daIsValidTextForType(TFieldType type, const QString& text) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return daIsValidInteger(text);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return daIsValidFloat(text);
    case TFieldType::ftDate:
        return daIsValidDate(text);
    case TFieldType::ftTime:
        return daIsValidTime(text);
    case TFieldType::ftDateTime:
        // A date-time field also takes a date alone.
        return daIsValidDateTime(text) || daIsValidDate(text);
    default:
        return true;
    }
}

bool daIsValidFieldTypeText(const TField* field, const QString& text) {
    return field && daIsValidTextForType(field->DataType(), text);
}

bool daIsValidFieldText(const TField* field, const QString& text) {
    if (!field) return false;
    // Empty text is refused for numeric, date and time types but accepted for all others;
    // daIsValidTextForType alone does not refuse empty text.
    if (text.isEmpty() && NeedsText(field->DataType())) return false;
    return daIsValidFieldTypeText(field, text);
}

bool daIsNumericType(TFieldType type) { return IsNumericType(type); }

std::optional<QString> daTypedNumberText(const TField* field, const QString& text) {
    // A null field or a non-numeric one returns the text unchanged.
    if (!field || !daIsNumericType(field->DataType())) return text;
    QString typed = text.trimmed();
    for (QChar& c : typed) {
        // Each character of the trimmed text is replaced by the field's edit key; the first
        // character the field does not accept makes the whole result empty.
        c = field->EditKey(c);
        if (!field->IsValidChar(c)) return std::nullopt;
    }
    return typed;
}

// --- Forms and controls ---------------------------------------------------------------------

TComponent* daGetOwnerForm(const TComponent* component) {
    TComponent* topmost = nullptr;
    // The search starts at the owner, not at the component itself, and returns the first
    // TCustomForm above it; without one it returns the topmost owner, and without any owner null.
    for (TComponent* c = component ? component->Owner() : nullptr; c; c = c->Owner()) {
        if (daIsKindOf(c, QStringLiteral("TCustomForm"))) return c;
        topmost = c;
    }
    return topmost;
}

// --- Keyboard -------------------------------------------------------------------------------

bool daIsEditKey(int key) {
    return key == 8 || key == 32 || key == 46 || (key >= 48 && key <= 111) || key > 145;
}

// --- Numbers --------------------------------------------------------------------------------

int daScaleToPixelsPerInch(int value, int pixelsPerInch) {
    // The product wraps as a 32-bit one would, without the undefined overflow.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) *
                                                   static_cast<std::uint32_t>(pixelsPerInch));
    // The product is divided with truncation toward zero: value 10 at 144 pixels per inch gives
    // 1440 / 96 = 15.
    return product / 96;
}

int daMax(int a, int b) { return a > b ? a : b; }

int daMin(int a, int b) { return a < b ? a : b; }
