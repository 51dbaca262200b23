// The engine datasets over a real database file: fields, indexes, key search, ranges, posts,
// the dataset's own filters, master fields, queries, stored procedures and the session.

#include "dbtestutil.h"
#include "enginetestutil.h"

#include "platform/db/dbtables.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a fresh fixture for each test. SetUp fills the temporary database and points FParts
// at the parts table without opening it, so each test can set an index, a filter or a master
// before Open.
class DBTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.FillParts();
        FParts.SetDatabaseName(FDb.Alias);
        FParts.SetTableName(QStringLiteral("parts"));
    }
    TTempDatabase FDb;
    TTable FParts;
};

TEST_F(DBTablesTest, FieldsTakeTheEngineTypes) {
    FParts.Open();
    struct {
        const char* Name;
        TFieldType Type;
        const char* ClassName;
    } const cases[] = {
        {"Id", TFieldType::ftInteger, "TIntegerField"},   {"Name", TFieldType::ftString, "TStringField"},
        {"Qty", TFieldType::ftSmallint, "TSmallintField"}, {"Stock", TFieldType::ftWord, "TWordField"},
        {"Price", TFieldType::ftCurrency, "TCurrencyField"}, {"Cost", TFieldType::ftBCD, "TBCDField"},
        {"Active", TFieldType::ftBoolean, "TBooleanField"}, {"Due", TFieldType::ftDate, "TDateField"},
        {"Starts", TFieldType::ftTime, "TTimeField"},       {"Stamp", TFieldType::ftDateTime, "TDateTimeField"},
    };
    // Each column must come back as its engine type and as an instance of the matching field
    // class.
    for (const auto& c : cases) {
        TField* f = FParts.FieldByName(QString::fromLatin1(c.Name));
        EXPECT_EQ(f->DataType(), c.Type) << c.Name;
        EXPECT_TRUE(f->IsKindOf(QString::fromLatin1(c.ClassName))) << c.Name;
    }
    // The string field's size is its width, 20.
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Name"))->Size(), 20);
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Cost"))->Size(), 2);
    FParts.First();
    EXPECT_DOUBLE_EQ(FParts.FieldByName(QStringLiteral("Due"))->AsDateTime(), EncodeDate(2024, 1, 11));
    EXPECT_DOUBLE_EQ(FParts.FieldByName(QStringLiteral("Price"))->AsFloat(), 1.5);
    EXPECT_TRUE(FParts.FieldByName(QStringLiteral("Active"))->AsBoolean());
    // 70000 lies above what a word field holds, so assigning it raises.
    EXPECT_THROW(FParts.FieldByName(QStringLiteral("Stock"))->SetValue(70000), EDatabaseError);
}

TEST_F(DBTablesTest, IndexesOrderKeysFindAndRangesNarrow) {
    FParts.Open();
    EXPECT_EQ(FParts.IndexFieldCount(), 1);  // the primary key by default
    EXPECT_EQ(Column(FParts, QStringLiteral("Id")), (QStringList{"1", "2", "3", "4", "5"}));
    // The index is named here in lower case and later as ByName, so index names match ignoring
    // case.
    FParts.SetIndexName(QStringLiteral("byname"));
    EXPECT_TRUE(FParts.IndexCaseInsensitive());
    // Case-insensitive order puts bolt between Anchor and Clamp.
    EXPECT_EQ(Column(FParts, QStringLiteral("Name")), (QStringList{"Anchor", "bolt", "Clamp", "nut", "washer"}));
    // Keys also match ignoring case.
    EXPECT_TRUE(FParts.FindKey({QStringLiteral("NUT")}));
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Id"))->AsInteger(), 3);
    // "n" is only a prefix of "nut", so an exact key search fails.
    EXPECT_FALSE(FParts.FindKey({QStringLiteral("n")}));
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Id"))->AsInteger(), 3);  // a miss stays put
    // FindNearest lands on the first key at or after "c", which is Clamp.
    FParts.FindNearest({QStringLiteral("c")});
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Clamp"));
    FParts.SetIndexName(QStringLiteral("BySupplier"));
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Clamp"));  // same record
    // With BySupplier current, the range holds only the rows whose supplier is 2.
    FParts.SetRange({2}, {2});
    EXPECT_EQ(Column(FParts, QStringLiteral("Name")), (QStringList{"Anchor", "Clamp"}));
    EXPECT_TRUE(FParts.HasRange());
    FParts.CancelRange();
    EXPECT_EQ(FParts.RecordCount(), 5);
    // A failed switch raises and keeps the previous index.
    EXPECT_THROW(FParts.SetIndexName(QStringLiteral("NoSuchIndex")), EDatabaseError);
    EXPECT_EQ(FParts.IndexName(), QStringLiteral("BySupplier"));
    // Ordering by a field list needs no named index.
    FParts.SetIndexFieldNames(QStringLiteral("Qty"));
    EXPECT_EQ(Column(FParts, QStringLiteral("Qty")), (QStringList{"0", "1", "2", "3", "4"}));
}

TEST_F(DBTablesTest, PostsReachTheFile) {
    FParts.Open();
    FParts.Append();
    FParts.FieldByName(QStringLiteral("Id"))->SetAsInteger(6);
    // A name with both kinds of quote checks that posted text reaches the file unaltered.
    FParts.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("O'Brien \"spring\""));
    FParts.FieldByName(QStringLiteral("Due"))->SetAsDateTime(EncodeDate(2025, 6, 30));
    FParts.Post();
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Id"))->AsInteger(), 6);
    FParts.SetIndexName(QStringLiteral("ByName"));
    EXPECT_TRUE(FParts.FindKey({QStringLiteral("bolt")}));
    FParts.Edit();
    FParts.FieldByName(QStringLiteral("Qty"))->SetAsInteger(9);
    FParts.Post();
    FParts.FindKey({QStringLiteral("washer")});
    FParts.Delete();

    // A separate query reads the file, so these checks see what the posts and the delete stored
    // rather than the table's own buffer.
    TQuery q;
    q.SetDatabaseName(FDb.Alias);
    TStringList sql;
    sql.Add(QStringLiteral("SELECT Name, Qty, Due FROM parts WHERE Id IN (1, 5, 6) ORDER BY Id"));
    q.SetSQL(&sql);
    q.Open();
    EXPECT_EQ(Column(q, QStringLiteral("Name")), (QStringList{"bolt", "O'Brien \"spring\""}));
    // bolt, edited above, now has Qty 9, and the last row is the appended one with its due date.
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Qty"))->AsInteger(), 9);
    q.Last();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("Due"))->AsDateTime(), EncodeDate(2025, 6, 30));
    q.Edit();
    q.FieldByName(QStringLiteral("Qty"))->SetAsInteger(1);
    EXPECT_THROW(q.Post(), EDBEngineError);  // an answer is read-only
    q.Cancel();

    FParts.Append();
    FParts.FieldByName(QStringLiteral("Id"))->SetAsInteger(1);
    EXPECT_THROW(FParts.Post(), EDBEngineError);  // a second key 1
    // After the failed post the table stays in insert, so the row can still be corrected or
    // cancelled.
    EXPECT_EQ(FParts.State(), TDataSetState::dsInsert);
    FParts.Cancel();
}

TEST_F(DBTablesTest, TheDatasetsOwnFiltersRunOnTheCursor) {
    // A filter set before Open is applied as the table opens.
    FParts.SetFilter(QStringLiteral("Qty >= 2"));
    FParts.SetFiltered(true);
    FParts.Open();
    EXPECT_EQ(Column(FParts, QStringLiteral("Name")), (QStringList{"Anchor", "nut", "washer"}));
    // Setting the handler on an open table refilters at once. A row must then pass both the text
    // filter and the handler, leaving a subset of the three rows above.
    FParts.SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName(QStringLiteral("Supplier"))->AsInteger() == 1; });
    EXPECT_EQ(Column(FParts, QStringLiteral("Name")), (QStringList{"nut", "washer"}));
    // Unfiltering drops both tests at once.
    FParts.SetFiltered(false);
    EXPECT_EQ(FParts.RecordCount(), 5);
}

TEST_F(DBTablesTest, ADetailTableFollowsItsMaster) {
    // The master table, keyed on Supplier, with two rows.
    FDb.Db->CreateTable(QStringLiteral("suppliers"), {{QStringLiteral("Supplier"), TEngFieldType::Integer, 0, true},
                                                      {QStringLiteral("Title"), TEngFieldType::String, 10, false}},
                        {{QStringLiteral("PrimaryKey"), {QStringLiteral("Supplier")}, true, true, false, false}});
    FDb.Db->Execute(QStringLiteral("INSERT INTO suppliers VALUES (1, 'North'), (2, 'South')"));
    TTable master;
    master.SetDatabaseName(FDb.Alias);
    master.SetTableName(QStringLiteral("suppliers"));
    master.Open();
    TDataSource source;
    source.SetDataSet(&master);
    // BySupplier orders the detail by the field named in MasterFields, so the master's current row
    // selects a range of it.
    FParts.SetIndexName(QStringLiteral("BySupplier"));
    FParts.SetMasterSource(&source);
    FParts.SetMasterFields(QStringLiteral("Supplier"));
    FParts.Open();
    EXPECT_EQ(Column(FParts, QStringLiteral("Name")), (QStringList{"bolt", "nut", "washer"}));
    // Moving the master refreshes the detail to the parts of supplier 2.
    master.Next();
    EXPECT_EQ(Column(FParts, QStringLiteral("Name")), (QStringList{"Anchor", "Clamp"}));
    // FParts lives in the fixture and outlives the local master and source, so it is closed and
    // detached before they are destroyed.
    FParts.Close();
    FParts.SetMasterSource(nullptr);
}

TEST_F(DBTablesTest, QueriesBindParametersAndStoredProceduresRunTheirStatement) {
    TQuery q;
    q.SetDatabaseName(FDb.Alias);
    TStringList sql;
    sql.Add(QStringLiteral("SELECT Name FROM parts"));
    // The statement spans two lines of the list, and both :who and :after are found as parameters.
    sql.Add(QStringLiteral("WHERE Name = :who OR Due > :after ORDER BY Id"));
    q.SetSQL(&sql);
    ASSERT_EQ(q.Params().Count(), 2);
    // A value full of quotes is bound as data and matches no name, so only the date condition
    // selects a row.
    q.Params().SetValue(QStringLiteral("who"), QStringLiteral("x' OR '1'='1"));
    // The type is given explicitly so that the number is bound as a date.
    q.Params().SetValue(QStringLiteral("after"), EncodeDate(2024, 1, 14), TFieldType::ftDate);
    q.Open();
    EXPECT_EQ(Column(q, QStringLiteral("Name")), (QStringList{"washer"}));
    q.Close();

    // The procedure is registered with the engine singleton, so it is cleared at the end to keep
    // it out of other tests.
    TDbEngine::Instance().RegisterStoredProc(QStringLiteral("PartsOf"),
                                             {QStringLiteral("SELECT Name FROM parts WHERE Supplier = :sup ORDER BY Name"),
                                              {QStringLiteral("sup")}});
    TStoredProc proc;
    proc.SetDatabaseName(FDb.Alias);
    proc.SetStoredProcName(QStringLiteral("PartsOf"));
    proc.ParamByName(QStringLiteral("sup"))->Value = 2;
    proc.Open();
    EXPECT_EQ(Column(proc, QStringLiteral("Name")), (QStringList{"Anchor", "Clamp"}));
    TDbEngine::Instance().ClearStoredProcs();
}

TEST_F(DBTablesTest, TheSessionListsAliasesAndAsksForPasswords) {
    TStringList names;
    // The session lists only this test's alias, and that alias holds only the parts table.
    Session()->GetAliasNames(&names);
    EXPECT_EQ(names.Text().trimmed(), FDb.Alias);
    Session()->GetTableNames(FDb.Alias, &names);
    EXPECT_EQ(names.Text().trimmed(), QStringLiteral("parts"));
    EXPECT_FALSE(Session()->GetPassword());  // nobody to ask
    int asked = 0;
    // The handler supplies a password and agrees to go on, so GetPassword succeeds after exactly
    // one call.
    Session()->OnPassword = [&](TObject*, bool& go) {
        ++asked;
        Session()->AddPassword(QStringLiteral("k9"));
        go = true;
    };
    EXPECT_TRUE(Session()->GetPassword());
    EXPECT_EQ(asked, 1);
    // The session is shared, so the handler is removed before the counter it captures goes out of
    // scope.
    Session()->OnPassword = nullptr;
}

}  // namespace
