/*
 * Finds the next record whose field matches a value, by one of three routes. The first is an index
 * seek on a TTable whose first index field is the searched field. The second reads raw rows
 * straight from an engine cursor. The third moves the dataset record by record with its controls
 * disabled. Comparisons go through daMatchText, daMatchBlobText for memos, or a number compare for
 * exact float searches, with the value upper-cased beforehand when case is ignored. daFindValue
 * checks the current record before starting a locate from the top.
 */
#include "dalocate.h"

#include "dataaware/dacommon.h"
#include "dataaware/dasystem.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

// A memo is searched in this much of its text.
constexpr int kBlobTextLimit = 32767;

// Back on the record the search started from, if it is still there.
void ReturnTo(TDataSet* dataSet, const TBookmark& start) {
    // A null start bookmark, or one whose record is gone, leaves the dataset where the search
    // ended.
    if (start && dataSet->BookmarkValid(start)) dataSet->GotoBookmark(start);
}

}  // namespace

bool daLocateRecord(bool fromBeginning, TDataSet* dataSet, const QString& fieldName,
                    const QString& value, int matchType, bool caseSensitive) {
    dataSet->CheckBrowseMode();
    TField* field = dataSet->FindField(fieldName);
    if (!field) {
        daShowMessage(QStringLiteral("Field ") + fieldName + QStringLiteral(" not found."), daMsgWarning);
        return false;
    }
    // Upper-cased once here because daMatchText upper-cases only the field's text, never the value
    // it is given.
    const QString wanted = caseSensitive ? value : AnsiUpperCase(value);

    const bool isMemo = field->DataType() == TFieldType::ftMemo;
    // Whether the walk below may stop at the first record that does not match: an index keeps
    // the records that begin alike together.
    bool stopAtMismatch = false;
    auto* table = dynamic_cast<TTable*>(dataSet);
    if (table && !isMemo && !daTableHasQuery(table)) {
        table->UpdateIndexDefs();
        // Only the first index field counts, since only then does the index order records by the
        // searched field. Field names are compared without case.
        if (table->IndexFieldCount() > 0 && table->IndexFields(0)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) {
            const QString current = caseSensitive ? field->AsString() : AnsiUpperCase(field->AsString());
            const bool isString = field->DataType() == TFieldType::ftString;
            const bool sameCase = daIsIndexCaseSensitive(table) == caseSensitive;
            // FindKey answers an exact search outright, except in three cases: the current record
            // already matches and the search goes on from it, the field is boolean, or the field
            // is a string whose index treats case unlike the search. It is given the value as
            // typed.
            if (matchType == daMatchExact && (current != wanted || fromBeginning) &&
                field->DataType() != TFieldType::ftBoolean && (!isString || sameCase)) {
                try {
                    return table->FindKey({value});
                } catch (const EConvertError&) {
                    return false;  // no record holds a value its field cannot
                }
            }
            if (matchType == daMatchStart && isString && sameCase) {
                const bool matchesNow = !table->IsEmpty() && current.startsWith(wanted);
                if (!matchesNow || fromBeginning) {
                    // A prefix that sorts before a current value not beginning with it can only
                    // lie on earlier records. For example, wanted "AB" and current "AC" means
                    // going forward cannot find it.
                    if (!fromBeginning && wanted < current) return false;
                    const TBookmark start = table->GetBookmark();
                    table->FindNearest({value});
                    const QString found = caseSensitive ? field->AsString() : AnsiUpperCase(field->AsString());
                    if (!table->IsEmpty() && !wanted.isEmpty() && found.startsWith(wanted)) return true;
                    ReturnTo(table, start);
                    return false;
                }
                // The current record already begins with the prefix and the search goes on from
                // it, so the walk stops at the first record that no longer does.
                stopAtMismatch = true;
            }
        }
    }

    // An exact search on a float field compares numbers, so that 2.5 finds 2.50.
    const bool numeric = matchType == daMatchExact && daIsFloatField(field) && !wanted.isEmpty();
    // A value that is not a number can equal no float, so the search ends before any record is
    // read.
    if (numeric && !daIsValidFloat(wanted)) return false;
    const double number = numeric ? StrToFloat(wanted) : 0.0;
    auto matches = [&](bool firstOfWalk) {
        if (isMemo) return daMatchBlobText(field, wanted, caseSensitive, matchType);
        // The first record of a from-the-top walk is compared through AsFloat, and later ones
        // through the field's text read back as a number.
        if (numeric) return (firstOfWalk ? field->AsFloat() : StrToFloat(field->AsString())) == number;
        return daMatchText(field->AsString(), wanted, matchType, caseSensitive);
    };

    const TBookmark start = dataSet->GetBookmark();
    const TdaHourGlass wait;
    // An engine dataset's own fields are read straight from its cursor: the dataset moves once,
    // to the record found, and no control hears of the records passed over.
    auto* engine = dynamic_cast<TDBDataSet*>(dataSet);
    TEngCursor* cursor = engine ? engine->Handle() : nullptr;
    // Column stays -1, sending the search to the dataset walk, for memos, for fields
    // daIsClientOrCalcField marks, and when there is no engine cursor.
    const int column = cursor && !isMemo && !daIsClientOrCalcField(field) ? cursor->FieldIndex(field->FieldName()) : -1;
    if (column >= 0) {
        auto rawMatches = [&](qint64 id, bool firstOfWalk) {
            const QVariant* row = cursor->Row(id);
            // A position whose row the cursor cannot give counts as no match.
            if (!row) return false;
            if (numeric && firstOfWalk) return row[column].toDouble() == number;
            QString text;
            daGetFieldText(field, row[column], text);
            return numeric ? StrToFloat(text) == number : daMatchText(text, wanted, matchType, caseSensitive);
        };
        int pos = 0;
        if (!fromBeginning) {
            // The walk begins one after the start record's position, so the current record itself
            // is not tested.
            const int current = start ? cursor->PosOf(start.Id) : -1;
            if (current < 0) return false;  // no record to go on from
            pos = current + 1;
        }
        // first is true only at position 0 of a from-the-top walk, the same firstOfWalk rule the
        // dataset walk uses.
        for (bool first = fromBeginning; pos < cursor->Count(); ++pos, first = false) {
            const qint64 id = cursor->IdAt(pos);
            if (rawMatches(id, first)) {
                // Only a match moves the dataset, so a miss needs no return to the start.
                dataSet->GotoBookmark(TBookmark{id});
                return true;
            }
            if (stopAtMismatch) break;
        }
        return false;
    }
    // Every other walk moves the dataset itself, so no control repaints per record.
    dataSet->DisableControls();
    bool found = false;
    try {
        if (fromBeginning) {
            dataSet->First();
            // An empty dataset is Eof right after First, so nothing is tested and the loop is
            // skipped.
            found = !dataSet->Eof() && matches(true);
        }
        while (!found && !dataSet->Eof()) {
            dataSet->Next();
            if (dataSet->Eof()) break;  // Next stayed on the last record
            found = matches(false);
            if (!found && stopAtMismatch) break;
        }
        // Back before the controls return, so that they never show the end of the walk.
        if (!found) ReturnTo(dataSet, start);
    } catch (...) {
        // The dataset is put back and its controls re-enabled before the exception goes on.
        ReturnTo(dataSet, start);
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    return found;
}

bool daFindValue(TDataSet* dataSet, const QString& value, const QString& fieldName, int matchType,
                 bool caseSensitive) {
    const TField* field = dataSet->FindField(fieldName);
    // The current record answers at once when its whole text equals the value, lower-casing both
    // when case is ignored, whatever the match type.
    if (field && !dataSet->IsEmpty()) {
        const QString text = field->AsString();
        const bool same = caseSensitive ? text == value : AnsiLowerCase(text) == AnsiLowerCase(value);
        if (same) return true;
    }
    return daLocateRecord(true, dataSet, fieldName, value, matchType, caseSensitive);
}

bool daMatchText(const QString& fieldText, const QString& value, int matchType, bool caseSensitive) {
    // Example: text "Smith", value "SM", start match, case ignored. "SMITH" begins with "SM", so
    // the result is true.
    const QString text = caseSensitive ? fieldText : AnsiUpperCase(fieldText);
    switch (matchType) {
    case daMatchExact:
        return text == value;
    case daMatchStart:
        // An empty value matches no text at the start or anywhere, though an exact search for
        // empty matches an empty text.
        return !value.isEmpty() && text.startsWith(value);
    case daMatchAnywhere:
        return !value.isEmpty() && text.contains(value);
    default:
        return false;
    }
}

bool daMatchBlobText(const TField* field, const QString& value, bool caseSensitive, int matchType) {
    // A null or non-blob field, or one whose dataset is missing or closed, is reported and matches
    // nothing.
    if (!field || !field->IsBlob() || !field->DataSet() || !field->DataSet()->Active()) {
        daShowMessage(QStringLiteral("Fail to create blob"), daMsgInformation);
        return false;
    }
    return daMatchText(field->AsString().left(kBlobTextLimit), value, matchType, caseSensitive);
}

void daGetFieldText(const TField* field, const QVariant& rawValue, QString& text) {
    // Cleared first, so a null field, an invalid value or a type not listed below all give empty
    // text.
    text.clear();
    if (!field || !rawValue.isValid()) return;
    switch (field->DataType()) {
    case TFieldType::ftString:
        text = rawValue.toString();
        break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        text = IntToStr(rawValue.toLongLong());
        break;
    case TFieldType::ftBoolean:
        text = rawValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        text = FloatToStr(rawValue.toDouble());
        break;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        text = DateTimeToStr(rawValue.toDouble());
        break;
    case TFieldType::ftTime:
        text = TimeToStr(rawValue.toDouble());
        break;
    default:
        break;
    }
}

bool daIsIndexCaseSensitive(const TDataSet* dataSet) {
    const auto* table = dynamic_cast<const TTable*>(dataSet);
    if (!table) return false;
    // The current index is found by name, ignoring case, and is case sensitive unless it has
    // ixCaseInsensitive. Anything other than a table, or no definition with that name, gives
    // false.
    for (const TIndexDef& d : table->IndexDefs())
        if (d.Name.compare(table->IndexName(), Qt::CaseInsensitive) == 0) return !(d.Options & ixCaseInsensitive);
    return false;
}

bool daIsFloatField(const TField* field) { return field && IsFloatType(field->DataType()); }
