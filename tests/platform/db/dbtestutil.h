#pragma once
// Small builders shared by the dataset tests.

#include "platform/db/clientdataset.h"

#include <QStringList>
#include <memory>

// A "Piso;Laje" table like the calculation document's input: Piso, Laje, Vao, Liga (a link
// text that may be empty).
inline std::unique_ptr<TClientDataSet> MakeSlabTable() {
    auto t = std::make_unique<TClientDataSet>();
    t->FieldDefs().Add(QStringLiteral("Piso"), TFieldType::ftString, 6);
    t->FieldDefs().Add(QStringLiteral("Laje"), TFieldType::ftString, 6);
    t->FieldDefs().Add(QStringLiteral("Vao"), TFieldType::ftFloat);
    t->FieldDefs().Add(QStringLiteral("Liga"), TFieldType::ftString, 6);
    t->CreateDataSet();
    return t;
}

inline void AddSlab(TClientDataSet& t, const QString& piso, const QString& laje, double vao,
                    const QString& liga = QString()) {
    t.AppendRecord({piso, laje, vao, liga});
}

// The values of one field over the visible rows, in cursor order.
inline QStringList Column(TDataSet& t, const QString& field) {
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(field)->AsString();
    return out;
}
