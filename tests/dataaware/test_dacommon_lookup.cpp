// The lookup-field readers over a small dataset of orders that looks its product names up in a
// products table, as the engine-table datasets will.
#include "tests/dataaware/dacommon_test.h"
#include "platform/rtl/typinfo.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A table opened by name, as the engine opens one: it publishes its names and index.
class TNamedTable : public TClientDataSet {
    // Its DatabaseName and TableName are registered in kPublished, so Prop can read what the
    // lookup code set by name.
    RTL_CLASS(TNamedTable, TClientDataSet)
public:
    using TClientDataSet::TClientDataSet;
    // Read and written only through the published accessors.
    QString DatabaseName, TableName;
};

// A dataset with lookup fields: it publishes the lines and the list of tables it opened.
class TOrders : public TdaClientDataSet {
    RTL_CLASS(TOrders, TdaClientDataSet)
public:
    using TdaClientDataSet::TdaClientDataSet;
    // These getters return pointers the dataset keeps owning. OnCalcFields and the published
    // properties both reach the lists through them.
    TStringList* LookupFields() const { return FLookupFields.get(); }
    TStringList* LookupLinks() const { return FLookupLinks.get(); }
    TdaLookupTableList* LookupTableList() const { return FTables.get(); }

private:
    // Created with the dataset, so each list exists and is empty until Open fills it.
    std::unique_ptr<TStringList> FLookupFields = std::make_unique<TStringList>();
    std::unique_ptr<TStringList> FLookupLinks = std::make_unique<TStringList>();
    std::unique_ptr<TdaLookupTableList> FTables = std::make_unique<TdaLookupTableList>();
};

// Runs once during static initialisation, registering the published properties before any test
// runs. The bool exists only to trigger it.
[[maybe_unused]] const bool kPublished = [] {
    TPublished<TNamedTable>()
        .String("DatabaseName", [](const TNamedTable& t) { return t.DatabaseName; },
                [](TNamedTable& t, const QString& v) { t.DatabaseName = v; })
        .String("TableName", [](const TNamedTable& t) { return t.TableName; },
                [](TNamedTable& t, const QString& v) { t.TableName = v; })
        .String("IndexName", &TNamedTable::IndexName, &TNamedTable::SetIndexName)
        .String("IndexFieldNames", &TNamedTable::IndexFieldNames, &TNamedTable::SetIndexFieldNames);
    // The lists stay owned by TOrders, so the published setters ignore the value they are given.
    auto keep = [](TOrders&, const TStringList*) {};
    TPublished<TOrders>()
        .Strings("LookupFields", &TOrders::LookupFields, keep)
        .Strings("LookupLinks", &TOrders::LookupLinks, keep)
        .Object<TdaLookupTableList>("LookupTableList", &TOrders::LookupTableList,
                                    [](TOrders&, TdaLookupTableList*) {});
    return true;
}();

struct LookupFieldsFixture : ::testing::Test {
    std::unique_ptr<TOrders> orders = std::make_unique<TOrders>();
    // Holds the factory that was installed before this one. TearDown puts it back so other tests
    // see it unchanged.
    TdaLookupTableFactory previous;
    // Counts factory calls. Lines that share a table and a link must open it only once.
    int opened = 0;

    void SetUp() override {
        // Every products table holds three products, indexed by code and by name.
        previous = daSetLookupTableFactory([this](TComponent* owner, const QString&, const QString&) {
            ++opened;
            // Created with owner as its owner, so the table is freed with the orders dataset.
            auto* t = new TNamedTable(owner);
            t->FieldDefs().Add("Code", TFieldType::ftString, 8);
            t->FieldDefs().Add("Name", TFieldType::ftString, 20);
            t->CreateDataSet();
            // The records are out of code order, so P1 reads "Nut" only if the row is found
            // through the index rather than by taking the first record.
            t->AppendRecord({"P2", "Bolt"});
            t->AppendRecord({"P1", "Nut"});
            t->AppendRecord({"P3", "Washer"});
            t->AddIndex("ByCode", "Code");
            // There are only these two indexes, so a line naming ByColour names an index the table
            // lacks.
            t->AddIndex("ByName", "Name");
            return t;
        });
        MakeOrders();
    }
    void MakeOrders() {
        // Replacing the pointer frees the old dataset together with the tables it owns, so each
        // case starts with empty lists and no opened tables.
        orders = std::make_unique<TOrders>();
        for (const char* name : {"Code", "Product", "Other"}) {
            TField* f = CreateField(orders.get(), TFieldType::ftString, 20);
            f->SetFieldName(QLatin1String(name));
            // Only Code holds data. Product and Other are calculated and filled by the lookup
            // pass.
            if (QLatin1String(name) != QLatin1String("Code")) f->SetFieldKind(TFieldKind::fkCalculated);
            f->SetDataSet(orders.get());
        }
        orders->OnCalcFields = [](TDataSet* ds) {
            auto* o = static_cast<TOrders*>(ds);
            // Every calculation pass runs the lookup with the dataset's own lines and table list.
            daCalcLookupFields(o, o->LookupFields(), o->LookupLinks(), o->LookupTableList());
        };
    }
    void TearDown() override { daSetLookupTableFactory(previous); }
    // The lines are set before the dataset is created and the record appended, so the first
    // calculation pass already sees them.
    void Open(const QStringList& fields, const QStringList& links) {
        SetLines(orders->LookupFields(), fields);
        SetLines(orders->LookupLinks(), links);
        orders->CreateDataSet();
        // The record sets only Code, to P1, which is the key that maps to "Nut" in the products
        // table.
        orders->AppendRecord({"P1"});
        orders->First();
    }
    QString Read(const char* field) const { return orders->FieldByName(QLatin1String(field))->AsString(); }
    const std::vector<TdaLookupTableEntry>& Tables() const { return orders->LookupTableList()->Items; }
    // Dereferences the result directly, so the property must be one registered in kPublished.
    static QString Prop(const TObject* t, const char* name) { return *GetStrProp(t, QLatin1String(name)); }
};

}  // namespace

TEST_F(LookupFieldsFixture, EachLineOpensItsTableOnItsIndexAndFillsTheLookupField) {
    struct Case {
        const char* name;
        QStringList fields, links;
        QString product;           // what Product reads
        QString tableName, indexName, indexFields;
    };
    const Case cases[] = {
        {"five parts: the index by name", {"Product;Shop;products.db;Name;ByCode"}, {"Code;Code"}, "Nut",
         "products.db", "ByCode", ""},
        {"six or more: the index of the listed fields, and N drops the extension",
         {"Product;Shop;products.db;Name;ByName;Code;N"}, {"Code;Code"}, "Nut", "products", "", "Code"},
        {"an odd link line never finds a row on an indexed table", {"Product;Shop;products.db;Name;ByCode"},
         {"Code;Code;Code"}, "", "products.db", "ByCode", ""},
        {"an index the table lacks: the line is skipped", {"Product;Shop;products.db;Name;ByColour"}, {"Code;Code"},
         "", "", "", ""},
        {"a line of four parts is no lookup", {"Product;Shop;products.db;Name"}, {"Code;Code"}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeOrders();
        Open(c.fields, c.links);
        EXPECT_EQ(Read("Product"), c.product);
        // A line that opens no table, such as a missing index or only four parts, leaves the list
        // empty.
        ASSERT_EQ(Tables().size(), c.tableName.isEmpty() ? 0u : 1u);
        if (c.tableName.isEmpty()) continue;
        const TDataSet* table = Tables()[0].Table;
        // The opened table must be owned by the orders dataset, active, read-only, and carry the
        // line's names and index.
        EXPECT_EQ(table->Owner(), orders.get());
        EXPECT_TRUE(table->Active());
        EXPECT_TRUE(table->ReadOnly());
        EXPECT_EQ(Prop(table, "DatabaseName"), "Shop");
        EXPECT_EQ(Prop(table, "TableName"), c.tableName);
        EXPECT_EQ(Prop(table, "IndexName"), c.indexName);
        EXPECT_EQ(Prop(table, "IndexFieldNames"), c.indexFields);
    }
}

TEST_F(LookupFieldsFixture, TwoFieldsOfOneTableAndLinkShareItAndAMissingLinkFieldHidesTheField) {
    // The two links differ only in case, yet the test expects a single table to be opened and
    // listed for both lines.
    Open({"Product;Shop;products.db;Name;ByCode", "Other;Shop;products.db;Code;ByCode"}, {"Code;Code", "code;code"});
    EXPECT_EQ(Read("Product"), "Nut");
    // Other shows the Code column of the found row.
    EXPECT_EQ(Read("Other"), "P1");
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(Tables().size(), 1u);
    EXPECT_TRUE(Tables()[0].LastFound);

    QString link;
    TField* display = nullptr;
    // Returns the key value through link and the table's display field through display.
    EXPECT_TRUE(daLocateLookupRecord(orders->FieldByName("Product"), link, display));
    EXPECT_EQ(link, "P1");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->AsString(), "Nut");
    EXPECT_EQ(daGetLookupLinkLine(orders.get(), "Product"), "Code;Code");
    EXPECT_EQ(daGetLookupLinkLine(orders.get(), "product"), "") << "case matters";
    EXPECT_EQ(daGetLookupDisplayField(orders.get(), "Other"), "Code");
    QString database, table, shown;
    daGetLookupInfo(orders->FieldByName("Other"), database, table, shown, link);
    // The link line comes back exactly as written, lower case included.
    EXPECT_EQ(QStringList({database, table, shown, link}), QStringList({"Shop", "products.db", "Code", "code;code"}));

    // A link naming a field the orders lack: its lookup field is hidden and the pass ends there.
    MakeOrders();
    Open({"Product;Shop;products.db;Name;ByCode", "Other;Shop;products.db;Code;ByCode"}, {"Colour;Code", "Code;Code"});
    EXPECT_EQ(Read("Product"), "");
    // Other's own link is valid, but it stays empty because the pass stopped at Product's line.
    EXPECT_EQ(Read("Other"), "");
    EXPECT_FALSE(orders->FieldByName("Product")->Visible());
    EXPECT_TRUE(orders->FieldByName("Other")->Visible());
}

TEST_F(LookupFieldsFixture, PreparingAListsTableTakesTheLinesIndexAndFindsTheRecord) {
    Open({"Product;Shop;products.db;Name;ByCode", "Other;Shop;products.db;Name;ByCode"}, {"Code;Code", "Colour;Code"});
    auto products = std::make_unique<TNamedTable>();
    // The name is in upper case while the lines say "products.db", and the table is still matched.
    products->TableName = "PRODUCTS.DB";
    products->FieldDefs().Add("Code", TFieldType::ftString, 8);
    products->FieldDefs().Add("Name", TFieldType::ftString, 20);
    products->CreateDataSet();
    products->AppendRecord({"P1", "Nut"});
    products->AppendRecord({"P2", "Bolt"});
    products->AddIndex("ByName", "Name");
    products->AddIndex("ByCode", "Code");
    products->SetIndexName("ByName");
    products->First();
    // The active ByName index puts Bolt first, so a later "Nut" can only come from the lookup's
    // own locate.
    ASSERT_EQ(products->FieldByName("Name")->AsString(), "Bolt");
    QString name;
    // The field is named in lower case, and name returns it as the dataset spells it.
    EXPECT_TRUE(daPrepareLookupTable(orders.get(), products.get(), "product", name));
    EXPECT_EQ(name, "Product");
    EXPECT_EQ(products->IndexName(), "ByCode");
    EXPECT_EQ(products->FieldByName("Name")->AsString(), "Nut") << "found by the key on the line's index";
    // Other's link names Colour, which the orders lack, so the call fails and the field is hidden.
    EXPECT_FALSE(daPrepareLookupTable(orders.get(), products.get(), "Other", name));
    EXPECT_FALSE(orders->FieldByName("Other")->Visible());
    // Code has no lookup line, so nothing is prepared.
    EXPECT_FALSE(daPrepareLookupTable(orders.get(), products.get(), "Code", name));

    // Without a list of opened tables nothing is found, and the table of another line is not this one.
    EXPECT_EQ(daGetLookupTableList(products.get()), nullptr);
    // A line naming the ByName index is not matched with this table.
    EXPECT_FALSE(daIsSameLookupTable(products.get(), {"Product", "Shop", "products.db", "Name", "ByName"}));
}
