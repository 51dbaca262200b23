// The helpers only engine tables use: incremental search on an index, an index switch that
// stays on the record, the table's own field pictures, alias paths and the QBE answer table.
#include "dacommon.h"

#include "dataaware/daintl.h"
#include "dataaware/datable.h"
#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Integer, float, date, time and date-time keys are the typed ones: their text is checked against
// the field type, and they are searched by exact key rather than by a prefix range.
bool IsTypedKeyField(TFieldType t) {
    return IsIntegerType(t) || IsFloatType(t) || t == TFieldType::ftDate || t == TFieldType::ftTime ||
           t == TFieldType::ftDateTime;
}

// Hourglass and quiet controls around a search that moves the table.
class TSearching {
public:
    // The hourglass member is built before the body disables the controls. On destruction the body
    // re-enables the controls first, and only then is the hourglass destroyed and the previous
    // cursor restored.
    explicit TSearching(TDataSet* table) : FTable(table) { FTable->DisableControls(); }
    ~TSearching() { FTable->EnableControls(); }

private:
    TdaHourGlass FWait;
    TDataSet* FTable;
};

// A drive prefix such as "C:x.db" or an absolute path counts as a path. Names starting with ':'
// never get here, because the caller tests for the alias form first.
bool IsPathName(const QString& name) {
    return (name.size() > 1 && name[1] == u':' && name[0].isLetter()) || QDir::isAbsolutePath(name);
}

}  // namespace

// The key is the current record's values of the index fields before keyPosition, followed by the
// typed text. For example, with keyPosition 1 the key is [value of index field 0, text]. The table
// moves by one of three routes: a narrowing range, an SQL range sync, or a nearest or partial
// locate.
void daIncrementalSearch(TDataSet* dataSet, const QString& text, int keyPosition) {
    auto* plain = dynamic_cast<TTable*>(dataSet);
    if (!plain) return;
    auto* table = dynamic_cast<TdaTable*>(plain);
    if (!table) {
        daShowMessage(QStringLiteral("Incremental Search - TTable component not supported. Use TdaTable instead."),
                      daMsgWarning);
        return;
    }
    if (table->IndexFieldCount() == 0) {
        daShowMessage(QStringLiteral("Table ") + table->Name() + QStringLiteral(": Table index not found"), daMsgWarning);
        return;
    }
    // A key position outside the index is ignored, and the table stays where it is.
    if (keyPosition < 0 || keyPosition >= table->IndexFieldCount()) return;
    const TField* keyField = table->IndexFields(keyPosition);
    const bool typed = IsTypedKeyField(keyField->DataType());
    // Text that is not valid for a typed key is ignored rather than searched.
    if (typed && !daIsValidFieldTypeText(keyField, text)) return;
    QStringList key;
    QStringList names;
    for (int i = 0; i < keyPosition; ++i) {
        key << table->IndexFields(i)->AsString();
        names << table->IndexFields(i)->FieldName();
    }
    key << text;
    names << keyField->FieldName();
    if (table->NarrowSearch()) {
        TSearching searching(table);
        if (typed) {
            table->FindKeyValues(key);
        } else if (text.isEmpty()) {
            table->ResetRange();
        } else {
            // Everything that starts with the text: up to the text followed by the top character.
            QStringList high = key;
            // The upper bound pads the last key part with the upper character, repeated as many
            // times as index field 0's size. For example, "AB" with a size of 3 becomes "AB" plus
            // three upper characters.
            high.back() += QString(table->IndexFields(0)->Size(), QChar(table->NarrowSearchUpperChar()));
            const QVariantList lo(key.begin(), key.end()), hi(high.begin(), high.end());
            // On a descending index the bounds are swapped, so the range still runs from its start
            // to its end in index order.
            if (table->IndexDescending()) table->SetRange(hi, lo);
            else table->SetRange(lo, hi);
        }
        return;
    }
    // With SQL range sync, typed text finds its exact key, and empty text clears the range.
    if (table->IsSQLBased() && table->SyncSQLByRange()) {
        TSearching searching(table);
        if (text.isEmpty()) table->ResetRange();
        else table->FindKeyValues(key);
        return;
    }
    // If the intl setting does not reopen on a range reset, the table moves to the nearest key.
    // Otherwise it locates a partial key on the same fields, ignoring case when the index does.
    if (!daGlobalIntl()->ReopenOnRangeReset()) {
        table->FindNearest(QVariantList(key.begin(), key.end()));
    } else if (text.isEmpty()) {
        table->First();
    } else {
        TLocateOptions options = loPartialKey;
        if (table->IndexCaseInsensitive()) options |= loCaseInsensitive;
        table->Locate(names.join(u';'), QVariantList(key.begin(), key.end()), options);
    }
}

void daSetIndexKeepRecord(TDataSet* dataSet, const TIndexDef& index) {
    auto* table = dynamic_cast<TTable*>(dataSet);
    if (!table) return;
    auto* da = dynamic_cast<TdaTable*>(table);
    // Plain tables, and TdaTables without SQL range sync, just switch the index name.
    if (!table->IsSQLBased() || (da && !da->SyncSQLByRange())) {
        table->SetIndexName(index.Name);
        return;
    }
    if (table->IndexName() == index.Name) return;
    // On an SQL database the table is opened again on the new index and finds its record.
    const TdaHourGlass wait;
    // The current record's values of the new index's fields are read before Close, because they
    // are lost once the table reopens. Names the table lacks are skipped, and with no values left
    // the table stays on its first record.
    QVariantList values;
    for (const QString& name : index.Fields.split(u';'))
        if (const TField* f = table->FindField(name.trimmed())) values << f->AsString();
    table->DisableControls();
    try {
        table->Close();
        table->SetIndexName(index.Name);
        table->Open();
        if (!values.isEmpty()) table->FindNearest(values);
    } catch (...) {
        table->EnableControls();
        throw;
    }
    table->EnableControls();
}

void daGetTableFieldPicture(const TDataSet* dataSet, const QString& fieldName, QString& picture) {
    const auto* table = dynamic_cast<const TdaTable*>(dataSet);
    // TablePicture is not const, so the const_cast is needed to call it.
    picture = table ? const_cast<TdaTable*>(table)->TablePicture(fieldName) : QString();
}

QString daGetAliasPath(const QString& alias) {
    // The value is read from the engine's configuration under \Databases\<alias>\db info. A
    // missing value gives empty text.
    return TDbEngine::Instance()
        .ConfigValue(QStringLiteral("\\Databases\\") + alias + QStringLiteral("\\db info"), QStringLiteral("path"))
        .value_or(QString());
}

bool daCreateAnswerTable(const QString& name, TEngCursor& answer, TEngDatabase* database) {
    if (name.isEmpty()) return false;
    try {
        if (name.startsWith(u':')) {
            // The alias lies between the first two colons. For example, ":WORK:answer" gives alias
            // "WORK" and table "answer".
            const int second = name.indexOf(u':', 1);
            const QString alias = second > 0 ? name.mid(1, second - 1) : QString();
            if (daGetAliasPath(alias).isEmpty()) {
                daShowMessage(QStringLiteral("Invalid Alias in QBE"), daMsgError);
                return false;
            }
            TDbEngine::Instance().OpenDatabase(alias)->CopyToTable(answer, name.mid(second + 1));
        } else if (IsPathName(name)) {
            // A table of its own: the file holds it under its base name.
            TDbEngine::Instance().OpenDatabaseFile(name)->CopyToTable(answer, QFileInfo(name).completeBaseName());
        } else {
            // An engine error here is reported with the engine's own message and the table name.
            // Any other Exception falls through to the outer catch and its generic warning.
            try {
                database->CopyToTable(answer, name);
            } catch (const EDBEngineError& e) {
                daShowMessage(e.Message() + QStringLiteral(" (") + name + u')', daMsgError);
                return false;
            }
        }
        return true;
    } catch (const Exception&) {
        daShowMessage(QStringLiteral("Unable to create answer table ") + name, daMsgWarning);
        return false;
    }
}
