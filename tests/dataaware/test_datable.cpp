// The engine-table datasets over a real database file: daFilter, the record filter with its
// hourglass and Escape key, Query as QBE or SQL, the lookup find-key, the mask check, the QBE
// password retry, lookup fields, and the engine-table helpers.

#include "dacommon_test.h"
#include "tests/platform/db/enginetestutil.h"

#include "dataaware/daintl.h"
#include "dataaware/daqbe.h"
#include "dataaware/daquery.h"
#include "dataaware/dastorep.h"
#include "dataaware/datable.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/window/forms.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

// Walks the dataset from First to Eof collecting Name, so the list holds only the records that the
// current filter or range lets through.
QStringList Names(TDataSet& t) {
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QStringLiteral("Name"))->AsString();
    return out;
}

// A desktop window: the keys it is sent reach the program's queue as the host turns them in.
class TDesktopWindow : public QWindow {
protected:
    // Only Escape is passed on, posted to the application queue as a WM_KEYDOWN of VK_ESCAPE with
    // a count of 1 and character 27; every other key is dropped.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) Application->PostKey(WM_KEYDOWN, VK_ESCAPE, 1, QChar(27));
    }
};

class DaTableTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary database filled with the parts table and a TdaTable named
    // Parts that points at it but is not yet open. The screen cursor is reset so that the
    // hourglass checks start from crDefault.
    void SetUp() override {
        FDb.FillParts();
        FParts.SetName(QStringLiteral("Parts"));
        FParts.SetDatabaseName(FDb.Alias);
        FParts.SetTableName(QStringLiteral("parts"));
        Screen->SetCursor(crDefault);
    }
    // The QBE handler and the password callback are global and capture test locals, so they are
    // cleared to keep them from running in a later test.
    void TearDown() override {
        TDbEngine::Instance().SetQBEHandler(nullptr);
        Session()->OnPassword = nullptr;
    }
    TTempDatabase FDb;
    TdaTable FParts;
};

// Filter lines are joined with AND and the empty line adds nothing, so Qty >= 1 and Supplier = 1
// leave nut and washer. While a filter is on, the table reports itself as not sequenced. A filter
// line the engine refuses produces Fail to set filter, a later good filter still applies, and a
// null list removes filtering so all five rows come back.
TEST_F(DaTableTest, DaFilterLinesJoinWithAndAndAFailedOneSaysSo) {
    TStringList lines;
    SetLines(&lines, {"Qty >= 1", "", "Supplier = 1"});
    FParts.SetdaFilter(&lines);
    FParts.Open();  // installed as the cursor is prepared
    EXPECT_EQ(Names(FParts), (QStringList{"nut", "washer"}));
    EXPECT_FALSE(FParts.IsSequenced());
    TMessageRecorder messages;
    SetLines(&lines, {"Qty >= 1", "Name = \"" + QString(64, u'x') + "\""});
    FParts.SetdaFilter(&lines);
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Fail to set filter")});
    SetLines(&lines, {"Supplier = 2"});
    FParts.SetdaFilter(&lines);
    EXPECT_EQ(Names(FParts), (QStringList{"Anchor", "Clamp"}));
    FParts.SetdaFilter(nullptr);
    EXPECT_EQ(FParts.RecordCount(), 5);
    EXPECT_TRUE(FParts.IsSequenced());
}

TEST_F(DaTableTest, TheRecordFilterShowsTheHourglassAndTakesBackIt) {
    QList<TCursor> seen;
    // The handler records the screen cursor at every call and accepts only records with Qty above
    // 1.
    FParts.SetOnFilter([&](TdaTable* t, bool& accept) {
        seen << Screen->Cursor();
        accept = t->FieldByName(QStringLiteral("Qty"))->AsInteger() > 1;
    });
    FParts.Open();
    EXPECT_EQ(Names(FParts), (QStringList{"Anchor", "nut", "washer"}));
    // bolt (Qty 0) is refused first: every later record is read under the hourglass.
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], crDefault);
    EXPECT_EQ(seen[1], crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crDefault);  // taken back after the fetch
    EXPECT_FALSE(FParts.IsSequenced());
    FParts.SetOnFilterOptions(ofoEnabled);  // no hourglass
    seen.clear();
    FParts.Refresh();
    EXPECT_FALSE(seen.contains(crHourGlass));
    // Removing the handler ends local filtering, so the record count covers all five records
    // again.
    FParts.SetOnFilter(nullptr);
    EXPECT_EQ(FParts.RecordCount(), 5);
}

// With every record refused and ofoCancelOnEscape set, the filter counts each record it reads,
// five here, and looks for Escape each time the count reaches a hundred. When it finds Escape it
// calls OnFilterEscape, clears ofoEnabled and lets the hidden records show again. Keys other than
// Escape stay queued for the application.
TEST_F(DaTableTest, EscapeIsLookedForEveryHundredRecordsAndOtherKeysAreKept) {
    int escapes = 0;
    FParts.SetOnFilter([](TdaTable*, bool& accept) { accept = false; });
    FParts.OnFilterEscape = [&](TDataSet*) { ++escapes; };
    FParts.SetOnFilterOptions(ofoEnabled | ofoCancelOnEscape);
    FParts.Open();
    EXPECT_EQ(FParts.RecordCount(), 0);
    EXPECT_EQ(FParts.FilterCounter(), 5);
    // X is queued ahead of Escape so the test can show that the check takes only the Escape and
    // leaves X for the application.
    Application->PostKey(WM_KEYDOWN, 'X', 0);
    Application->PostKey(WM_KEYDOWN, VK_ESCAPE, 0);
    FParts.SetFilterCounter(95);  // the five reads count 96 to 100: Escape is seen at the last
    FParts.Refresh();
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(FParts.OnFilterOptions() & ofoEnabled);
    EXPECT_EQ(FParts.RecordCount(), 5);  // the hidden records are back
    TMessage kept;
    ASSERT_TRUE(Application->TakeKeyMessage(kept));
    EXPECT_EQ(kept.WParam, intptr_t{'X'});
    EXPECT_FALSE(Application->TakeKeyMessage(kept));
    // The count wraps from 31999 to 0, and 0 is looked at too.
    FParts.SetOnFilterOptions(ofoEnabled | ofoCancelOnEscape);
    Application->PostKey(WM_KEYDOWN, VK_ESCAPE, 0);
    // From 31998 the five reads count 31999, 0, 1, 2 and 3, so the look made at 0 finds the queued
    // Escape.
    FParts.SetFilterCounter(31998);
    FParts.Refresh();
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(FParts.RecordCount(), 5);
    // An Escape the desktop still holds, not yet handed to the program's queue, counts too.
    FParts.SetOnFilterOptions(ofoEnabled | ofoCancelOnEscape);
    // This Escape is posted as a Qt key event, not to the application queue; it reaches that queue
    // only through TDesktopWindow's override, and the filter still finds it.
    TDesktopWindow window;
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    FParts.SetFilterCounter(95);
    FParts.Refresh();
    EXPECT_EQ(escapes, 3);
    EXPECT_EQ(FParts.RecordCount(), 5);
}

// Text whose first word is query, in any case and after leading blanks, goes to the registered QBE
// handler, which here answers with the rows where Qty is 0. Any other first word runs as SQL.
// queries is a different word, so it is run as SQL and fails there, yet QueryKind still reports
// SQL.
TEST_F(DaTableTest, QueryRunsAsQBEWhenItsFirstWordIsQuery) {
    QStringList ran;
    TDbEngine::Instance().SetQBEHandler([&](TEngDatabase& db, const QString& text, bool, bool) {
        ran << text;
        return db.OpenQuery(QStringLiteral("SELECT Name FROM parts WHERE Qty = 0"), {});
    });
    struct {
        const char* FirstLine;
        const char* Kind;
        QStringList Rows;
    } const cases[] = {
        {"QUERY", "QBE", {"bolt"}},
        {"  query parts.db | Qty |", "QBE", {"bolt"}},
        {"SELECT Name FROM parts WHERE Supplier = 2 ORDER BY Name", "SQL", {"Anchor", "Clamp"}},
        {"queries SELECT", "SQL", {}},
    };
    for (const auto& c : cases) {
        TStringList query;
        query.Add(QString::fromLatin1(c.FirstLine));
        FParts.SetQuery(&query);
        // Setting a query empties TableName.
        EXPECT_TRUE(FParts.TableName().isEmpty());
        if (QByteArray(c.FirstLine).startsWith("queries")) {
            EXPECT_THROW(FParts.Open(), EDBEngineError) << c.FirstLine;  // not SQL either
            EXPECT_EQ(FParts.QueryKind(), QStringLiteral("SQL"));
            continue;
        }
        FParts.Open();
        EXPECT_EQ(FParts.QueryKind(), QString::fromLatin1(c.Kind)) << c.FirstLine;
        EXPECT_EQ(Names(FParts), c.Rows) << c.FirstLine;
        FParts.Close();
    }
    // Only the two QBE rows reach the handler; the SQL rows do not call it.
    EXPECT_EQ(ran.size(), 2);
    FParts.SetTableName(QStringLiteral("parts"));
    // Setting a table name empties the query in turn, so the table name and the query never hold
    // at the same time.
    EXPECT_EQ(FParts.Query()->Count(), 0);
}

// FindKeyValues refuses more values than the ByName index has fields and reports it with the table
// and index named. It matches without case, so CLAMP finds Clamp, whose Id is 4. IndexForFields
// also ignores case and answers ? when it finds no index. SetLookupIndex switches to the index it
// finds and stays on the current record.
TEST_F(DaTableTest, FindKeyForLookupsWarnsOfTooManyValues) {
    FParts.SetIndexName(QStringLiteral("ByName"));
    FParts.Open();
    TMessageRecorder messages;
    EXPECT_FALSE(FParts.FindKeyValues({QStringLiteral("nut"), QStringLiteral("1")}));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Table Parts: FindKey has too many lookup values for index ByName")});
    EXPECT_TRUE(FParts.FindKeyValues({QStringLiteral("CLAMP")}));
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Id"))->AsInteger(), 4);
    EXPECT_EQ(FParts.IndexForFields(QStringLiteral("supplier")), QStringLiteral("BySupplier"));
    EXPECT_EQ(FParts.IndexForFields(QStringLiteral("SUPPLIER;name")), QStringLiteral("BySupplier"));
    EXPECT_EQ(FParts.IndexForFields(QStringLiteral("Qty")), QStringLiteral("?"));
    FParts.SetLookupIndex(QStringLiteral("Supplier"));
    EXPECT_EQ(FParts.IndexName(), QStringLiteral("BySupplier"));
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Id"))->AsInteger(), 4);
}

// codes is given &&& for Code, but daGetPictureMask returns ### and writes ### back into the first
// PictureMasks line, so the picture that codes.db carries wins. Each line holds a field name, a
// mask and two T/F flags. Post checks each field against its mask. 12a fails ###, so
// OnInvalidValue is told of Code, Post throws naming the field, and the record stays in insert
// mode so it can be corrected and posted.
TEST_F(DaTableTest, MasksAreCheckedBeforeAPostAndTheTablesPictureWins) {
    FDb.CreateCodes();
    TdaTable codes;
    codes.SetDatabaseName(FDb.Alias);
    codes.SetTableName(QStringLiteral("codes.db"));
    SetLines(codes.PictureMasks(), {"Code\t&&&\tT\tT", "Qty\t##\tF\tF"});
    codes.Open();
    QString mask;
    bool autoFill = false, useInGrid = false;
    daGetPictureMask(&codes, QStringLiteral("Code"), true, mask, autoFill, useInGrid);
    EXPECT_EQ(mask, QStringLiteral("###"));
    EXPECT_EQ(Lines(codes.PictureMasks())[0], QStringLiteral("Code\t###\tT\tT"));
    QStringList told;
    codes.OnInvalidValue = [&](TDataSet*, TField* f) { told << f->FieldName(); };
    codes.Append();
    codes.FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("12a"));
    try {
        codes.Post();
        FAIL() << "posted a code that fails its picture";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid characters. Field : Code"));
    }
    EXPECT_EQ(told, QStringList{QStringLiteral("Code")});
    EXPECT_EQ(codes.State(), TDataSetState::dsInsert);
    codes.FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("123"));
    codes.Post();
    EXPECT_EQ(codes.RecordCount(), 1);
}

// The alias Locked carries the password k9. Opening the QBE calls OnPassword: a wrong answer leads
// to another call, while an empty answer sets go false, ends the retry and lets the
// invalid-password error through after two calls. With k9 a single call is enough, and the answer
// rows go to the table named by :Stock:answer, which is answer in the Stock database file.
TEST_F(DaTableTest, TheQBEPasswordRetryStopsWhenTheUserCancels) {
    TDbEngine::Instance().AddAlias(QStringLiteral("Locked"), FDb.Dir.filePath(QStringLiteral("Stock.sqlite")), false,
                                   QStringLiteral("k9"));
    TDbEngine::Instance().SetQBEHandler([](TEngDatabase& db, const QString&, bool aux, bool blanks) {
        // The handler requires the QBE to be run with both of its flags true.
        EXPECT_TRUE(aux);
        EXPECT_TRUE(blanks);
        return db.OpenQuery(QStringLiteral("SELECT Name FROM parts ORDER BY Id"), {});
    });
    TdaQBE qbe;
    qbe.SetDatabaseName(QStringLiteral("Locked"));
    TStringList text;
    text.Add(QStringLiteral("Query"));
    qbe.SetQBE(&text);
    QStringList answers = {"wrong", ""};  // a wrong password, then Cancel
    int asked = 0;
    Session()->OnPassword = [&](TObject*, bool& go) {
        const QString given = answers.value(asked++);
        go = !given.isEmpty();
        if (go) Session()->AddPassword(given);
    };
    try {
        qbe.Open();
        FAIL() << "opened without the password";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), engErrInvalidPassword);
    }
    EXPECT_EQ(asked, 2);
    answers = {"k9"};
    asked = 0;
    qbe.SetAnswerTable(QStringLiteral(":Stock:answer"));
    qbe.Open();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(qbe.RecordCount(), 5);
    EXPECT_TRUE(FDb.Db->TableExists(QStringLiteral("answer")));
    // No mask check on a QBE answer: it has no such property.
    EXPECT_FALSE(daGetValidateWithMask(&qbe));
}

// A live query cannot filter locally. Setting OnFilter on an open live query reports it once and
// keeps all four rows. Reopened as not live, the same handler hides every row and no further
// message comes.
TEST_F(DaTableTest, AFilterALiveQueryRefusesIsToldOf) {
    TdaQuery q;
    q.SetDatabaseName(FDb.Alias);
    TStringList sql;
    sql.Add(QStringLiteral("SELECT Name FROM parts WHERE Qty > 0"));
    q.SetSQL(&sql);
    q.SetRequestLive(true);
    q.Open();
    TMessageRecorder messages;
    q.SetOnFilter([](TdaQuery*, bool& accept) { accept = false; });
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].startsWith(QStringLiteral("Local filtering is not supported on a Live-Query")));
    EXPECT_EQ(q.RecordCount(), 4);
    q.Close();
    q.SetRequestLive(false);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_EQ(messages.Texts.size(), 1);

    TDbEngine::Instance().RegisterStoredProc(QStringLiteral("All"), {QStringLiteral("SELECT Name FROM parts"), {}});
    TdaStoredProc proc;
    proc.SetDatabaseName(FDb.Alias);
    proc.SetStoredProcName(QStringLiteral("All"));
    proc.SetOnFilterOptions(0);  // the stored procedure's filter asks the handler whatever the options
    // Only records named nut are accepted, and the filter still runs even though the options were
    // set to 0.
    proc.SetOnFilter([](TdaStoredProc* p, bool& accept) { accept = p->FieldByName(QStringLiteral("Name"))->AsString() == u"nut"; });
    proc.Open();
    EXPECT_EQ(Names(proc), QStringList{QStringLiteral("nut")});
    TDbEngine::Instance().ClearStoredProcs();
}

// The lookup line gives the result field, the database, the table, the field to fetch and the
// index to use; the link line pairs this table's Supplier with the lookup's Supplier. Opening
// Parts opens one TdaTable over suppliers that fills SupplierTitle for each record, and closing
// Parts empties that list again.
TEST_F(DaTableTest, LookupFieldsOpenLibraryTables) {
    FDb.Db->CreateTable(QStringLiteral("suppliers"), {{QStringLiteral("Supplier"), TEngFieldType::Integer, 0, true},
                                                      {QStringLiteral("Title"), TEngFieldType::String, 10, false}},
                        {{QStringLiteral("PrimaryKey"), {QStringLiteral("Supplier")}, true, true, false, false}});
    FDb.Db->Execute(QStringLiteral("INSERT INTO suppliers VALUES (1, 'North'), (2, 'South')"));
    // Persistent fields are declared so that the dataset has the calculated SupplierTitle
    // alongside the stored fields it reads.
    auto* id = new TIntegerField(&FParts);
    id->SetFieldName(QStringLiteral("Id"));
    id->SetDataSet(&FParts);
    auto* name = new TStringField(&FParts, 20);
    name->SetFieldName(QStringLiteral("Name"));
    name->SetDataSet(&FParts);
    auto* supplier = new TIntegerField(&FParts);
    supplier->SetFieldName(QStringLiteral("Supplier"));
    supplier->SetDataSet(&FParts);
    auto* title = new TStringField(&FParts, 10);
    title->SetFieldName(QStringLiteral("SupplierTitle"));
    title->SetFieldKind(TFieldKind::fkCalculated);
    title->SetDataSet(&FParts);
    SetLines(FParts.LookupFields(), {"SupplierTitle;Stock;suppliers;Title;PrimaryKey"});
    SetLines(FParts.LookupLinks(), {"Supplier;Supplier"});
    FParts.Open();
    QStringList titles;
    for (FParts.First(); !FParts.Eof(); FParts.Next()) titles << title->AsString();
    EXPECT_EQ(titles, (QStringList{"North", "South", "North", "South", "North"}));
    ASSERT_EQ(daGetLookupTableList(&FParts)->Items.size(), 1u);
    EXPECT_TRUE(daGetLookupTableList(&FParts)->Items[0].Table->IsKindOf(QStringLiteral("TdaTable")));
    FParts.Close();
    EXPECT_TRUE(daGetLookupTableList(&FParts)->Items.empty());
}

// A plain TTable only gets the not-supported warning and stays on its first record. On a TdaTable
// indexed by name, cl finds Clamp without case. With narrow search, N leaves only nut and an empty
// text lifts the narrowing. Text that is no number on the Qty index does nothing and adds no
// message, while a table without a usable index reports Table index not found.
TEST_F(DaTableTest, IncrementalSearchOnTheCurrentIndex) {
    TMessageRecorder messages;
    TTable plain;
    plain.SetDatabaseName(FDb.Alias);
    plain.SetTableName(QStringLiteral("parts"));
    plain.Open();
    daIncrementalSearch(&plain, QStringLiteral("n"), 0);
    EXPECT_EQ(plain.FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
    EXPECT_EQ(messages.Texts, QStringList{"Incremental Search - TTable component not supported. Use TdaTable instead."});
    FParts.SetIndexName(QStringLiteral("ByName"));
    FParts.Open();
    daIncrementalSearch(&FParts, QStringLiteral("cl"), 0);
    EXPECT_EQ(FParts.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Clamp"));
    FParts.SetNarrowSearch(true);
    daIncrementalSearch(&FParts, QStringLiteral("N"), 0);
    EXPECT_EQ(Names(FParts), QStringList{QStringLiteral("nut")});
    daIncrementalSearch(&FParts, QString(), 0);
    EXPECT_EQ(FParts.RecordCount(), 5);
    FParts.SetIndexFieldNames(QStringLiteral("Qty"));
    daIncrementalSearch(&FParts, QStringLiteral("x"), 0);  // not a number: nothing happens
    EXPECT_EQ(messages.Texts.size(), 1);
    TdaTable unindexed;
    unindexed.SetName(QStringLiteral("Loose"));
    unindexed.SetDatabaseName(FDb.Alias);
    unindexed.SetTableName(QStringLiteral("parts"));
    unindexed.SetIndexFieldNames(QStringLiteral(""));
    FDb.Db->CreateTable(QStringLiteral("heap"), {{QStringLiteral("Name"), TEngFieldType::String, 10, false}});
    unindexed.SetTableName(QStringLiteral("heap"));
    unindexed.Open();
    daIncrementalSearch(&unindexed, QStringLiteral("a"), 0);
    EXPECT_EQ(messages.Texts.back(), QStringLiteral("Table Loose: Table index not found"));
}

// daGetAliasPath finds the alias without case and returns an empty string for an unknown one.
// daCreateAnswerTable refuses an empty name without a message, reports Invalid Alias in QBE as an
// error for an unknown :alias:table name, and otherwise writes the answer rows either into a table
// of the given database or, for a file path, into a table named answer in that file.
TEST(DaEngineHelpers, AliasPathsAndAnswerTables) {
    TTempDatabase db(QStringLiteral("Answers"));
    db.FillParts();
    EXPECT_EQ(daGetAliasPath(QStringLiteral("answers")), db.Dir.filePath(QStringLiteral("Answers.sqlite")));
    EXPECT_EQ(daGetAliasPath(QStringLiteral("Nowhere")), QString());
    auto answer = db.Db->OpenQuery(QStringLiteral("SELECT Id, Name FROM parts WHERE Qty > 2"), {});
    answer->Refresh();
    TMessageRecorder messages;
    EXPECT_FALSE(daCreateAnswerTable(QString(), *answer, db.Db.get()));
    EXPECT_FALSE(daCreateAnswerTable(QStringLiteral(":Nowhere:t"), *answer, db.Db.get()));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Invalid Alias in QBE")});
    EXPECT_EQ(messages.Kinds, std::vector<int>{daMsgError});
    EXPECT_TRUE(daCreateAnswerTable(QStringLiteral("big"), *answer, db.Db.get()));
    auto copied = db.Db->OpenTable(QStringLiteral("big"), std::nullopt, true);
    copied->Refresh();
    EXPECT_EQ(copied->Count(), 2);
    const QString path = db.Dir.filePath(QStringLiteral("answer.db"));
    EXPECT_TRUE(daCreateAnswerTable(path, *answer, db.Db.get()));
    EXPECT_TRUE(TDbEngine::Instance().OpenDatabaseFile(path)->TableExists(QStringLiteral("answer")));
    EXPECT_EQ(messages.Texts.size(), 1);
}

// With the second argument true the database is SQL-based, as the assert confirms.
// daSetIndexKeepRecord switches to ByName and stays on the record found by key 3, nut. On such a
// database FindKeyValues narrows the table to a range: washer leaves one record, and an empty
// value fails and lifts the range so all five come back.
TEST(DaEngineHelpers, AnIndexSwitchOnAnSQLDatabaseStaysOnTheRecord) {
    TTempDatabase db(QStringLiteral("Remote"), true);
    db.FillParts();
    TdaTable t;
    t.SetDatabaseName(db.Alias);
    t.SetTableName(QStringLiteral("parts"));
    t.Open();
    ASSERT_TRUE(t.IsSQLBased());
    t.FindKey({3});
    daSetIndexKeepRecord(&t, {QStringLiteral("ByName"), QStringLiteral("Name"), ixCaseInsensitive});
    EXPECT_EQ(t.IndexName(), QStringLiteral("ByName"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("nut"));
    // On an SQL database the lookup find narrows to a range.
    EXPECT_TRUE(t.FindKeyValues({QStringLiteral("washer")}));
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_FALSE(t.FindKeyValues({QString()}));
    EXPECT_EQ(t.RecordCount(), 5);
}

}  // namespace

namespace {

// On a FoxPro table, daSetFilterExpression works only through the SDE2532 module's entry points.
// It answers false without the module and false again with SX_SELECT but no SX_QUERY. With both,
// it selects the table's work area, sends the expression to SX_QUERY, and then selects the area
// that SX_SELECT returned, 99 here.
TEST(DaFilterXBase, WithoutItsModuleAnXBaseTableAnswersFalse) {
    TTempDatabase db(QStringLiteral("Fox"));
    db.FillParts();
    TTable fox;
    fox.SetDatabaseName(db.Alias);
    fox.SetTableName(QStringLiteral("parts"));
    fox.SetTableType(TTableType::ttFoxPro);
    fox.Open();
    int handle = 0;
    EXPECT_FALSE(daSetFilterExpression(QStringLiteral("Qty > 1"), &fox, handle, false));
    QStringList calls;
    TEngModule module;
    module.IntEntries[QStringLiteral("SX_SELECT")] = [&](int area) {
        // The table's own work area is logged as table so that the expected log does not depend on
        // the area number the engine assigned.
        calls << QStringLiteral("select %1").arg(area == fox.Handle()->WorkArea() ? QStringLiteral("table") : QString::number(area));
        return 99;
    };
    TDbEngine::Instance().LoadModule(QStringLiteral("SDE2532"), module);
    EXPECT_FALSE(daSetFilterExpression(QStringLiteral("Qty > 1"), &fox, handle, false));  // no SX_QUERY
    module.TextEntries[QStringLiteral("SX_QUERY")] = [&](const QString& text) {
        calls << QStringLiteral("query ") + text;
        return 1;
    };
    TDbEngine::Instance().LoadModule(QStringLiteral("SDE2532"), module);
    EXPECT_TRUE(daSetFilterExpression(QStringLiteral("Qty > 1"), &fox, handle, false));
    EXPECT_EQ(calls, (QStringList{"select table", "query Qty > 1", "select 99"}));
    TDbEngine::Instance().UnloadModule(QStringLiteral("SDE2532"));
}

}  // namespace
