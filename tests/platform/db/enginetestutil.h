#pragma once
// A database file in a temporary folder under an alias of the engine, with a small table of
// parts, for the tests of the engine datasets.

#include "platform/dbengine/dbengine.h"
#include "platform/rtl/datetime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TTempDatabase {
public:
    explicit TTempDatabase(const QString& alias = QStringLiteral("Stock"), bool sqlBased = false) : Alias(alias) {
        EXPECT_TRUE(Dir.isValid());
        TDbEngine::Instance().AddAlias(alias, Dir.filePath(alias + QStringLiteral(".sqlite")), sqlBased);
        Db = TDbEngine::Instance().OpenDatabase(alias);
        // The tests write many small rows: no waiting on the disk for each.
        Db->Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        Db->Execute(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    }
    ~TTempDatabase() {
        Db.reset();
        TDbEngine::Instance().ClearAliases();
        TDbEngine::Instance().RemoveAllPasswords();
    }
    TTempDatabase(const TTempDatabase&) = delete;
    TTempDatabase& operator=(const TTempDatabase&) = delete;

    // parts: Id (key), Name (index ByName, case-insensitive), Qty smallint, Stock word, Price
    // currency, Cost BCD with 2 decimals, Active, Due date, Starts time, Stamp date and time,
    // Supplier (index BySupplier on Supplier;Name).
    void CreateParts(const QString& table = QStringLiteral("parts")) {
        using T = TEngFieldType;
        Db->CreateTable(table,
                        {{QStringLiteral("Id"), T::Integer, 0, true},
                         {QStringLiteral("Name"), T::String, 20, false},
                         {QStringLiteral("Qty"), T::SmallInt, 0, false},
                         {QStringLiteral("Stock"), T::Word, 0, false},
                         {QStringLiteral("Price"), T::Currency, 0, false},
                         {QStringLiteral("Cost"), T::BCD, 2, false},
                         {QStringLiteral("Active"), T::Boolean, 0, false},
                         {QStringLiteral("Due"), T::Date, 0, false},
                         {QStringLiteral("Starts"), T::Time, 0, false},
                         {QStringLiteral("Stamp"), T::DateTime, 0, false},
                         {QStringLiteral("Supplier"), T::Integer, 0, false}},
                        {{QStringLiteral("PrimaryKey"), {QStringLiteral("Id")}, true, true, false, false},
                         {QStringLiteral("ByName"), {QStringLiteral("Name")}, false, false, false, true},
                         {QStringLiteral("BySupplier"), {QStringLiteral("Supplier"), QStringLiteral("Name")}, false, false,
                          false, false}});
    }
    // One part; the dates are 2024-01-(10 + id), 08:00 + id minutes.
    void AddPart(int id, const QString& name, int qty, int supplier, bool active = true,
                 const QString& table = QStringLiteral("parts")) {
        const double due = EncodeDate(2024, 1, 10 + id % 18);
        const double starts = EncodeTime(8, id % 60, 0, 0);
        Db->Execute(QStringLiteral("INSERT INTO \"%1\" VALUES (:id, :n, :q, :s, :p, :c, :a, :d, :t, :st, :sup)").arg(table),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":n"), name},
                     {QStringLiteral(":q"), qty},
                     {QStringLiteral(":s"), qty * 10},
                     {QStringLiteral(":p"), 1.5 * id},
                     {QStringLiteral(":c"), 0.25 * id},
                     {QStringLiteral(":a"), active ? 1 : 0},
                     {QStringLiteral(":d"), EngDateToText(TEngFieldType::Date, due)},
                     {QStringLiteral(":t"), EngDateToText(TEngFieldType::Time, starts)},
                     {QStringLiteral(":st"), EngDateToText(TEngFieldType::DateTime, due + starts)},
                     {QStringLiteral(":sup"), supplier}});
    }
    // bolt, Anchor, nut, Clamp, washer: ids 1..5, Qty 0, 2, 4, 1, 3, suppliers 1, 2, 1, 2, 1.
    void FillParts() {
        CreateParts();
        const char* names[] = {"bolt", "Anchor", "nut", "Clamp", "washer"};
        for (int i = 0; i < 5; ++i) AddPart(i + 1, QString::fromLatin1(names[i]), (i * 2) % 5, i % 2 + 1);
    }

    // codes.db, a Paradox table by its name: Code, whose validity picture is "###", Note and Qty.
    void CreateCodes() {
        Db->CreateTable(QStringLiteral("codes.db"), {{QStringLiteral("Code"), TEngFieldType::String, 10, false},
                                                     {QStringLiteral("Note"), TEngFieldType::String, 10, false},
                                                     {QStringLiteral("Qty"), TEngFieldType::Integer, 0, false}});
        Db->SetValidityPicture(QStringLiteral("codes.db"), QStringLiteral("Code"), QStringLiteral("###"));
    }

    QString Alias;
    QTemporaryDir Dir;
    std::shared_ptr<TEngDatabase> Db;
};
