// The operations behind the LookupFields and LookupLinks lines: a dataset's fields looked up in
// other tables, which the dataset opens and positions as it calculates its fields.
#include "dacommon.h"

#include "dataaware/dalocate.h"
#include "dataaware/datable.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

#include <memory>

namespace {

// A single factory kept for the whole program, shared by daSetLookupTableFactory and
// OpenLookupTable; while it tests false (no factory set), OpenLookupTable makes no table.
TdaLookupTableFactory& Factory() {
    static TdaLookupTableFactory factory;
    return factory;
}

// Reads the TableName string property by name, so it works for any table type that publishes one;
// an object without it gives an empty text.
QString TableNameOf(const TObject* table) { return GetStrProp(table, QStringLiteral("TableName")).value_or(QString()); }

// The first LookupFields line whose part 0 is the field's name; -1 when none.
int LookupLineIndex(const TDataSet* dataSet, const QString& fieldName, Qt::CaseSensitivity cs, QStringList& parts) {
    const TStringList* lines = daGetLookupFields(dataSet);
    for (int i = 0; lines && i < lines->Count(); ++i) {
        // Parts of a LookupFields line as the functions here read them: 0 the field, 1 the
        // database, 2 the table, 3 the display field, 4 the index name; a line of 6 or more parts
        // lists index fields from part 5 and ends with a flag.
        parts = lines->Strings(i).split(u';');
        // split always gives at least one part, so parts[0] exists even for an empty line; the
        // caller chooses the case rule (daPrepareLookupTable ignores case, the others do not).
        if (parts[0].compare(fieldName, cs) == 0) return i;
    }
    // On a miss the caller gets empty parts, which daGetLookupDisplayField relies on to return an
    // empty text.
    parts.clear();
    return -1;
}

QString LinkLine(const TStringList* links, int index) {
    // A LookupLinks line belongs to the LookupFields line at the same position; the text is empty
    // when there is no links list or it is shorter.
    return links && index >= 0 && index < links->Count() ? links->Strings(index) : QString();
}

// Only the last part counts, and only on a line of 6 or more parts, so a 5-part line whose index
// name is "N" carries no flag.
bool HasNoExtensionFlag(const QStringList& parts) { return parts.size() >= 6 && parts.back() == u"N"; }

// The index fields a line of 6 or more parts lists.
QString IndexFieldsOf(const QStringList& parts) { return parts.mid(5, parts.size() - 6).join(u';'); }

// The lookup field of a line that cannot be linked is not shown.
void HideField(TDataSet* dataSet, const QString& name) {
    if (TField* field = dataSet->FindField(name)) field->SetVisible(false);
}

bool LinkFieldsExist(const TDataSet* dataSet, const QStringList& linkParts) {
    // Link parts come in pairs: the even positions name fields of this dataset, the odd ones
    // fields of the lookup table. Only the dataset's side is checked here; "CustNo;Id" checks
    // CustNo alone.
    for (int i = 0; i < linkParts.size(); i += 2)
        if (!dataSet->FindField(linkParts[i])) return false;
    return true;
}

// Opens the table of a line as the line says; nullptr when it cannot be made or opened.
TDataSet* OpenLookupTable(TDataSet* dataSet, const QStringList& parts) {
    if (!Factory()) return nullptr;
    // With the "N" flag the table is opened under the name before its first dot, e.g. "cust.db"
    // becomes "cust".
    const QString tableName = HasNoExtensionFlag(parts) ? parts[2].section(u'.', 0, 0) : parts[2];
    try {
        // The table is freed if setting a property or opening it throws; release on success hands
        // it to the caller.
        std::unique_ptr<TDataSet> table(Factory()(dataSet, parts[1], tableName));
        if (!table) return nullptr;
        SetStrProp(table.get(), QStringLiteral("DatabaseName"), parts[1]);
        SetStrProp(table.get(), QStringLiteral("TableName"), tableName);
        // A line with index fields sets IndexFieldNames from them; a 5-part line sets IndexName
        // from part 4.
        if (parts.size() >= 6) SetStrProp(table.get(), QStringLiteral("IndexFieldNames"), IndexFieldsOf(parts));
        else SetStrProp(table.get(), QStringLiteral("IndexName"), parts[4]);
        table->SetReadOnly(true);
        table->SetActive(true);
        return table.release();
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace

// Returns the factory in use before, so that a caller can put it back.
TdaLookupTableFactory daSetLookupTableFactory(TdaLookupTableFactory factory) {
    TdaLookupTableFactory previous = Factory();
    Factory() = std::move(factory);
    return previous;
}

TdaLookupTableList* daGetLookupTableList(const TObject* dataSet) {
    // Only a class-typed LookupTableList property is read; the cast gives nullptr for an object of
    // any other class.
    if (!PropIsType(dataSet, QStringLiteral("LookupTableList"), TTypeKind::tkClass)) return nullptr;
    return dynamic_cast<TdaLookupTableList*>(GetObjectProp(dataSet, QStringLiteral("LookupTableList")));
}

QString daGetLookupLinkLine(const TDataSet* dataSet, const QString& fieldName) {
    QStringList parts;
    // The field name is matched with case; the result is empty when no line names the field or the
    // links list has no line at that position.
    const int index = LookupLineIndex(dataSet, fieldName, Qt::CaseSensitive, parts);
    return index < 0 ? QString() : LinkLine(daGetLookupLinks(dataSet), index);
}

QString daGetLookupDisplayField(const TDataSet* dataSet, const QString& fieldName) {
    QStringList parts;
    // The index is not needed: on a miss parts is empty, and a line of fewer than 4 parts also
    // yields an empty text.
    LookupLineIndex(dataSet, fieldName, Qt::CaseSensitive, parts);
    return parts.size() > 3 ? parts[3] : QString();
}

void daGetLookupInfo(const TField* field, QString& databaseName, QString& tableName, QString& displayField,
                     QString& linkLine) {
    const TDataSet* ds = field->DataSet();
    // With no matching line the caller gets the dataset's own database name and three empty texts.
    databaseName = daGetDatabaseName(ds);
    tableName.clear();
    displayField.clear();
    linkLine.clear();
    const TStringList* lines = daGetLookupFields(ds);
    for (int i = 0; lines && i < lines->Count(); ++i) {
        const QStringList parts = lines->Strings(i).split(u';');
        // Unlike LookupLineIndex, a short line is skipped and a later line with the same field
        // name can still match; the name is compared with case.
        if (parts.size() < 5 || parts[0] != field->FieldName()) continue;
        databaseName = parts[1];
        tableName = parts[2];
        displayField = parts[3];
        linkLine = LinkLine(daGetLookupLinks(ds), i);
        return;
    }
}

bool daIsSameLookupTable(const TDataSet* table, const QStringList& lineParts) {
    // The same table means the same database as part 1 and a name equal to part 2, or, with the
    // "N" flag, equal to part 2 before its first dot (a table opened as "cust" matches a
    // "cust.db;…;N" line).
    if (!table || lineParts.size() < 3 || daGetDatabaseName(table) != lineParts[1]) return false;
    const QString name = TableNameOf(table);
    return name == lineParts[2] || (HasNoExtensionFlag(lineParts) && name == lineParts[2].section(u'.', 0, 0));
}

namespace {

// Fields of the table's current index: an engine table's or a client dataset's; 0 for others.
int IndexFieldCountOf(const TDataSet* table) {
    // An engine table counts its index fields only while it is active.
    if (const auto* engine = dynamic_cast<const TTable*>(table)) return engine->Active() ? engine->IndexFieldCount() : 0;
    if (const auto* client = dynamic_cast<const TClientDataSet*>(table)) return client->IndexFieldCount();
    return 0;
}

// A key search on the current index with the values as texts: the library table's own find
// for lookups (which warns of too many values), else the platform's.
bool FindKeyOn(TDataSet* table, const QStringList& values) {
    // The library's own table takes the texts as they are.
    if (auto* da = dynamic_cast<TdaTable*>(table)) return da->FindKeyValues(values);
    // More values than the index has fields finds nothing, without a search.
    if (values.size() > IndexFieldCountOf(table)) return false;
    const QVariantList key(values.begin(), values.end());
    try {
        if (auto* engine = dynamic_cast<TTable*>(table)) return engine->FindKey(key);
        if (auto* client = dynamic_cast<TClientDataSet*>(table)) return client->FindKey(key);
    } catch (const EConvertError&) {
        // a value the index field cannot hold is in no record
    }
    return false;
}

}  // namespace

bool daFindLookupKey(TDataSet* lookupTable, const TDataSet* dataSet, const QStringList& linkParts) {
    if (!lookupTable || !dataSet) return false;
    if (IndexFieldCountOf(lookupTable) > 0) {
        // Every pair is part of the key; an odd line is no key at all.
        const auto count = linkParts.size();
        // One to six pairs are accepted, i.e. 2, 4, …, 12 parts.
        if (count == 0 || count % 2 != 0 || count > 12) return false;
        QStringList key;
        // The key takes the text of each pair's dataset field, with an empty text when that field
        // is missing. Example: "CustNo;Id;Branch;Br" gives the key [text of CustNo, text of
        // Branch].
        for (qsizetype i = 0; i < count; i += 2) {
            const TField* field = dataSet->FindField(linkParts[i]);
            key << (field ? field->AsString() : QString());
        }
        return FindKeyOn(lookupTable, key);
    }
    // A table without an index is searched by locating the first pair only: its lookup-table field
    // must exist, and it must hold exactly the text of the dataset field.
    if (linkParts.size() < 2 || !lookupTable->FindField(linkParts[1])) return false;
    const TField* field = dataSet->FindField(linkParts[0]);
    return daLocateRecord(true, lookupTable, linkParts[1], field ? field->AsString() : QString(), daMatchExact, false);
}

bool daLocateLookupRecord(const TField* field, QString& linkValue, TField*& displayField) {
    // The outputs are cleared first, so every early false leaves an empty link value and no
    // display field.
    linkValue.clear();
    displayField = nullptr;
    const TDataSet* ds = field->DataSet();
    TdaLookupTableList* tables = daGetLookupTableList(ds);
    QStringList parts;
    const int index = LookupLineIndex(ds, field->FieldName(), Qt::CaseSensitive, parts);
    // No table list, no line for the field, or a line of fewer than 5 parts gives false.
    if (!tables || index < 0 || parts.size() < 5) return false;
    const QString link = LinkLine(daGetLookupLinks(ds), index);
    for (const TdaLookupTableEntry& entry : tables->Items) {
        TDataSet* table = entry.Table;
        // The table of the line, also when its "N" flag opened it without the extension.
        if (!daIsSameLookupTable(table, parts) || entry.LinkLine.compare(link, Qt::CaseInsensitive) != 0) continue;
        // The display field and link value are set even when the search below is not made or
        // fails.
        displayField = table->FindField(parts[3]);
        const QStringList linkParts = link.split(u';');
        const TField* linked = ds->FindField(linkParts[0]);
        linkValue = linked ? linked->AsString() : QString();
        // Only the first matching entry is examined; an inactive table or one without an index
        // gives false without a search.
        if (!table->Active() || IndexFieldCountOf(table) == 0) return false;
        // With the link's every pair, as the lookup field was filled: the first value alone
        // would find another row that shares it.
        return daFindLookupKey(table, ds, linkParts);
    }
    return false;
}

bool daPrepareLookupTable(TDataSet* dataSet, TDataSet* lookupTable, const QString& fieldName, QString& name) {
    // This call runs before the line is looked up, so the index found refers to the lines as they
    // stand afterwards; here the field name is matched without case.
    daRemoveObsoleteFieldLines(dataSet, daGetLookupFields(dataSet), daGetLookupLinks(dataSet), daGetControlType(dataSet));
    QStringList parts;
    const int index = LookupLineIndex(dataSet, fieldName, Qt::CaseInsensitive, parts);
    if (index < 0 || parts.size() < 5) return false;
    // The index is only changed on the table the line names, compared without case and without
    // extension: a table "CUST" matches part 2 "cust.db".
    if (TableNameOf(lookupTable).section(u'.', 0, 0).compare(parts[2].section(u'.', 0, 0), Qt::CaseInsensitive) == 0) {
        if (parts.size() >= 6) {
            auto* engine = dynamic_cast<TdaTable*>(lookupTable);
            if (engine) engine->BeginBusy();
            SetStrProp(lookupTable, QStringLiteral("IndexFieldNames"), IndexFieldsOf(parts));
            if (engine) engine->EndBusy();
        } else if (GetStrProp(lookupTable, QStringLiteral("IndexName")).value_or(QString()) != parts[4])
            SetStrProp(lookupTable, QStringLiteral("IndexName"), parts[4]);
    }
    const QStringList links = LinkLine(daGetLookupLinks(dataSet), index).split(u';');
    // A link naming a dataset field that does not exist hides the lookup field and leaves name
    // unchanged.
    if (!LinkFieldsExist(dataSet, links)) {
        HideField(dataSet, parts[0]);
        return false;
    }
    // The name is set before the search, so the caller has it even when no record is found.
    name = parts[0];
    return daFindLookupKey(lookupTable, dataSet, links);
}

void daCalcLookupFields(TDataSet* dataSet, const TStringList* lookupFields, const TStringList* lookupLinks,
                        TdaLookupTableList* tables) {
    if (!dataSet || !lookupFields || !tables) return;
    // Every entry is marked unpositioned at the start of each pass.
    for (TdaLookupTableEntry& entry : tables->Items) entry.Positioned = false;
    for (int i = 0; i < lookupFields->Count(); ++i) {
        const QStringList parts = lookupFields->Strings(i).split(u';');
        if (parts.size() < 5) continue;
        const QString link = LinkLine(lookupLinks, i);
        // The list's size stands for "no entry"; the loop stops at the first entry whose table and
        // link (case ignored) match.
        size_t at = tables->Items.size();
        for (size_t k = 0; k < tables->Items.size(); ++k) {
            const TdaLookupTableEntry& entry = tables->Items[k];
            if (daIsSameLookupTable(entry.Table, parts) && entry.LinkLine.compare(link, Qt::CaseInsensitive) == 0) at = k;
            if (at == k) break;
        }
        // A new entry is appended, so Items[at] exists afterwards; a line whose table cannot be
        // opened is skipped.
        if (at == tables->Items.size()) {
            TDataSet* table = OpenLookupTable(dataSet, parts);
            if (!table) continue;
            tables->Items.push_back({table, false, false, link, false});
        } else if (!tables->Items[at].Table->Active()) {
            // A known table that has been closed is opened again.
            tables->Items[at].Table->Open();
        }
        // The reference is taken only after push_back, which can move the entries.
        TdaLookupTableEntry& entry = tables->Items[at];
        const QStringList linkParts = link.split(u';');
        if (!LinkFieldsExist(dataSet, linkParts)) {
            HideField(dataSet, parts[0]);
            return;
        }
        if (!entry.Positioned) {
            // A table several lines share is positioned once per pass.
            entry.Busy = true;
            // Busy is set only while the key search runs.
            const bool found = daFindLookupKey(entry.Table, dataSet, linkParts);
            entry.Busy = false;
            // The result is kept so later lines sharing the entry use it. Example: lines for Name
            // and City with the same table and link read both from the one row found.
            entry.LastFound = found;
            entry.Positioned = true;
        }
        TField* target = dataSet->FindField(parts[0]);
        if (!target) continue;
        const TField* source = entry.LastFound ? entry.Table->FindField(parts[3]) : nullptr;
        // With no record found, or no display field, the target's text is cleared.
        target->SetText(source ? source->AsString() : QString());
    }
}
