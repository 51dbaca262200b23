// The library's helpers over real engine tables: lookup keys of links with several pairs, the
// grid's lookup cells, the table's own pictures at a post and in an edit, record locate through
// the engine cursor, and filters with no cursor to take them.

#include "dacommon_test.h"
#include "tests/platform/db/enginetestutil.h"

#include "dataaware/dadatsrc.h"
#include "dataaware/dadbcomb.h"
#include "dataaware/dadbgrid.h"
#include "dataaware/dadblook.h"
#include "dataaware/dalocate.h"
#include "dataaware/datable.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"


namespace {

// bolt, Anchor, nut, Clamp, washer: Qty 0, 2, 4, 1, 3 and suppliers 1, 2, 1, 2, 1. Each part's
// supplier title is looked up on the pair (Qty as the region, Supplier): North<q> for supplier
// 1, South<q> for supplier 2.
const QStringList kTitles = {"North0", "South2", "North4", "South1", "North3"};

// Each test starts from a temporary database whose parts table FillParts fills, plus a regions
// table keyed on the pair (Region, Supplier); FParts is pointed at parts but left closed, so a
// test can add fields or lookup lines before opening it.
class DaEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.FillParts();
        FDb.Db->CreateTable(QStringLiteral("regions"),
                            {{QStringLiteral("Region"), TEngFieldType::Integer, 0, true},
                             {QStringLiteral("Supplier"), TEngFieldType::Integer, 0, true},
                             {QStringLiteral("Title"), TEngFieldType::String, 10, false}},
                            {{QStringLiteral("PrimaryKey"), {QStringLiteral("Region"), QStringLiteral("Supplier")}, true,
                              true, false, false}});
        // Two rows per region 0 to 4: supplier 1 is titled North<region> and supplier 2
        // South<region>. Anchor, with Qty 2 and supplier 2, therefore finds the row (2, 2),
        // South2.
        for (int region = 0; region < 5; ++region)
            FDb.Db->Execute(QStringLiteral("INSERT INTO regions VALUES (%1, 1, 'North%1'), (%1, 2, 'South%1')").arg(region));
        FParts.SetName(QStringLiteral("Parts"));
        FParts.SetDatabaseName(FDb.Alias);
        FParts.SetTableName(QStringLiteral("parts"));
        // Starts from the default cursor, which the locate test expects to see again after the
        // hourglass.
        Screen->SetCursor(crDefault);
    }
    // Persistent fields, with the looked-up SupplierTitle.
    TField* AddFields() {
        // Id, Qty and Supplier become persistent fields of their own types, and Name a
        // 20-character string field.
        for (const auto& [name, type] : {std::pair{"Id", TFieldType::ftInteger}, std::pair{"Qty", TFieldType::ftSmallint},
                                          std::pair{"Supplier", TFieldType::ftInteger}}) {
            TField* f = CreateField(&FParts, type, 0);
            f->SetFieldName(QLatin1String(name));
            f->SetDataSet(&FParts);
        }
        auto* name = new TStringField(&FParts, 20);
        name->SetFieldName(QStringLiteral("Name"));
        name->SetDataSet(&FParts);
        auto* title = new TStringField(&FParts, 10);
        title->SetFieldName(QStringLiteral("SupplierTitle"));
        // The field is calculated, not a lookup kind: its value comes from the LookupFields line
        // that OpenWithLink sets before the open.
        title->SetFieldKind(TFieldKind::fkCalculated);
        title->SetDataSet(&FParts);
        return title;
    }
    void OpenWithLink(const QString& link) {
        // The lookup line names the calculated field, Stock, the regions table, the Title field
        // read from it and the PrimaryKey index to search. The link line lists this table's fields
        // paired with fields of regions.
        SetLines(FParts.LookupFields(), {"SupplierTitle;Stock;regions;Title;PrimaryKey"});
        SetLines(FParts.LookupLinks(), {link});
        FParts.Open();
    }
    // The mask lines must be in place before Open. Each line is tab-separated: field, mask, then
    // two flags.
    void OpenCodes(TdaTable& codes, const QStringList& maskLines) {
        codes.SetDatabaseName(FDb.Alias);
        codes.SetTableName(QStringLiteral("codes.db"));
        SetLines(codes.PictureMasks(), maskLines);
        codes.Open();
    }
    QStringList Column(const char* field) {
        QStringList out;
        // Leaves FParts at Eof, so callers that need a record move it themselves.
        for (FParts.First(); !FParts.Eof(); FParts.Next()) out << FParts.FieldByName(QLatin1String(field))->AsString();
        return out;
    }
    TTempDatabase FDb;
    TdaTable FParts;
};

TEST_F(DaEngineTest, ALookupOnAnEngineTableTakesEveryPairOfItsLink) {
    const TField* title = AddFields();
    OpenWithLink(QStringLiteral("Qty;Region;Supplier;Supplier"));
    EXPECT_EQ(Column("SupplierTitle"), kTitles);

    // The opened table, found for the field and positioned on the record's every pair.
    FParts.First();
    // Second record, Anchor: Qty 2 and Supplier 2, the pair looked up.
    FParts.MoveBy(1);  // Anchor: region 2, supplier 2
    QString link;
    TField* shown = nullptr;
    // link comes back as the Qty value "2", and shown is the Title field of the regions row found
    // for the pair.
    ASSERT_TRUE(daLocateLookupRecord(title, link, shown));
    EXPECT_EQ(link, QStringLiteral("2"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->AsString(), QStringLiteral("South2"));

    // The lookup list's preparation positions its own table the same way.
    TdaTable regions;
    regions.SetDatabaseName(FDb.Alias);
    regions.SetTableName(QStringLiteral("regions"));
    regions.Open();
    QString name;
    // Preparing switches regions to the index named in the lookup line and positions it on the
    // current part's pair.
    EXPECT_TRUE(daPrepareLookupTable(&FParts, &regions, QStringLiteral("SupplierTitle"), name));
    EXPECT_EQ(regions.IndexName(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(regions.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("South2"));
    FParts.Close();

    // A line of an odd number of parts finds no row on an indexed table.
    OpenWithLink(QStringLiteral("Qty;Region;Supplier"));
    EXPECT_EQ(Column("SupplierTitle"), QStringList(5, QString()));
    QString unused;
    EXPECT_FALSE(daPrepareLookupTable(&FParts, &regions, QStringLiteral("SupplierTitle"), unused));
}

TEST_F(DaEngineTest, TheGridShowsALookupCellFromItsLookupTable) {
    AddFields();
    OpenWithLink(QStringLiteral("Qty;Region;Supplier;Supplier"));
    TForm form;
    form.SetBounds(0, 0, 500, 300);
    auto* source = new TdaDataSource(&form);
    source->SetDataSet(&FParts);
    auto* grid = new TdaDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 480, 200);
    grid->SetDataSource(source);
    form.Show();
    Application->ProcessMessages();
    int column = -1;
    for (int c = 0; c < grid->FieldCount(); ++c)
        if (grid->Fields(c)->FieldName() == u"SupplierTitle") column = c;
    ASSERT_GE(column, 0);
    // A member pointer taken through a derived class reaches the protected GetFieldDisplayText.
    // Its class is the one that declares the function, so it can be applied to grid.
    struct Probe : TdaDBGrid {
        static auto DisplayText() { return &Probe::GetFieldDisplayText; }
    };
    // The lookup table list kept for FParts; its first item is the regions table opened for
    // SupplierTitle.
    const TDataSet* regions = daGetLookupTableList(&FParts)->Items.at(0).Table;
    ASSERT_EQ(grid->DataLink()->RecordCount(), 5);
    // Each row is read on its own: its text and the Title that regions stands on must both equal
    // that row's title.
    for (int row = 4; row >= 0; --row) {
        grid->DataLink()->SetActiveRecord(row);
        QString text;
        (grid->*Probe::DisplayText())(column, text);
        EXPECT_EQ(text, kTitles[row]) << row;
        // Found in the lookup table for the row itself, not read from the last record calculated.
        EXPECT_EQ(regions->FieldByName(QStringLiteral("Title"))->AsString(), kTitles[row]) << row;
    }
    grid->DataLink()->SetActiveRecord(0);
}

TEST_F(DaEngineTest, TheTablesOwnPictureIsCheckedAtAPostWithALineOrWithout) {
    FDb.CreateCodes();
    // The first pass gives no mask lines, the second gives Code a line of its own. In both, "abc"
    // is refused and "123" posted, so the table's own picture decides.
    for (const QStringList& lines : {QStringList{}, QStringList{"Code\t&&&\tT\tT"}}) {
        SCOPED_TRACE(lines.join(u',').toStdString());
        TdaTable codes;
        OpenCodes(codes, lines);
        codes.Append();
        codes.FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("abc"));
        EXPECT_THROW(codes.Post(), EDatabaseError);
        // The refused post keeps the insert open, so the same record can be corrected and posted.
        EXPECT_EQ(codes.State(), TDataSetState::dsInsert);
        codes.FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("123"));
        codes.Post();
        EXPECT_EQ(codes.RecordCount(), 1);
        // Empties the table so the next pass again ends with one record.
        FDb.Db->Execute(QStringLiteral("DELETE FROM codes"));
    }
}

TEST_F(DaEngineTest, AnEditBoundToAFieldWithTheTablesPictureKeepsIt) {
    FDb.CreateCodes();
    TdaTable codes;
    OpenCodes(codes, {});
    TdaDataSource source;
    source.SetDataSet(&codes);
    TdaDBComboBox edit;
    edit.SetDataSource(&source);
    edit.SetDataField(QStringLiteral("Code"));
    TMessageRecorder messages;
    // Code already has a picture in the table, so the mask is refused with one warning. No mask
    // line is added, and the edit keeps the table's picture.
    edit.Picture()->SetPictureMask(QStringLiteral("&&&"));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Picture mask already defined in Paradox table. ")});
    EXPECT_EQ(messages.Kinds, std::vector<int>{daMsgWarning});
    EXPECT_EQ(codes.PictureMasks()->Count(), 0);
    EXPECT_EQ(edit.Picture()->PictureMask(), QStringLiteral("###"));
    // A field the table defines no picture for takes the mask.
    edit.SetDataField(QStringLiteral("Note"));
    // Note has no table picture, so no further message is given and the mask is stored as a line
    // with flags T and F.
    edit.Picture()->SetPictureMask(QStringLiteral("&&&"));
    EXPECT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(Lines(codes.PictureMasks()), QStringList{QStringLiteral("Note\t&&&\tT\tF")});
}

// The cursor a window shows, as the desktop is told of it.
struct TCursorHost : IFormHost {
    // Shared with the factory: every host created appends to the same list.
    std::vector<TCursor>* Seen;
    explicit TCursorHost(std::vector<TCursor>* seen) : Seen(seen) {}
    void ShowWindow(bool) override {}
    // Each bounds change records the screen cursor of that moment, which is how the test sees the
    // hourglass.
    void BoundsChanged() override { Seen->push_back(Screen->Cursor()); }
    void CaptionChanged() override {}
    void Flush() override {}
    void Activate() override {}
};
struct TCursorHosts : IHostFactory {
    std::vector<TCursor> Seen;
    std::unique_ptr<IFormHost> CreateHost(TCustomForm*) override { return std::make_unique<TCursorHost>(&Seen); }
};

TEST_F(DaEngineTest, ALocateReadsTheEngineCursorUnderTheHourglassAndMovesOnce) {
    TCursorHosts hosts;
    // Swapped in before the form is created, so the form gets a recording host. The previous
    // factory is put back at the end.
    IHostFactory* previous = Application->HostFactory();
    Application->SetHostFactory(&hosts);
    auto form = std::make_unique<TForm>();
    form->Show();
    FParts.Open();
    int scrolls = 0;
    // Counts moves: a found record must cost exactly one scroll, and a miss none.
    FParts.AfterScroll = [&](TDataSet*) { ++scrolls; };
    struct Case {
        const char* Name;
        bool FromBeginning;
        int StartId;
        const char* Field;
        const char* Value;
        int Match;
        int FoundId;  // 0: none, and the table stays
    } const cases[] = {
        {"a name, ignoring case", true, 1, "Name", "WASHER", daMatchExact, 5},
        {"from the current record, which is passed over", false, 3, "Supplier", "1", daMatchExact, 5},
        {"a price compared as a number", true, 1, "Price", "4.50", daMatchExact, 3},
        {"anywhere in the name", true, 5, "Name", "nc", daMatchAnywhere, 2},
        {"nothing", true, 2, "Name", "screw", daMatchExact, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Positioning by Id itself scrolls, which is why the counter is reset after it.
        ASSERT_TRUE(FParts.FindKey({c.StartId}));
        scrolls = 0;
        hosts.Seen.clear();
        const bool found = daLocateRecord(c.FromBeginning, &FParts, QLatin1String(c.Field), QLatin1String(c.Value),
                                          c.Match, false);
        EXPECT_EQ(found, c.FoundId != 0);
        EXPECT_EQ(FParts.FieldByName(QStringLiteral("Id"))->AsInteger(), found ? c.FoundId : c.StartId);
        EXPECT_EQ(scrolls, found ? 1 : 0);
        // Exactly two cursor changes per locate, hourglass then default, whether or not a record
        // was found.
        EXPECT_EQ(hosts.Seen, (std::vector<TCursor>{crHourGlass, crDefault}));
    }
    // The form goes before its host factory is restored, since its host came from hosts.
    form.reset();
    Application->SetHostFactory(previous);
}

TEST_F(DaEngineTest, AFilterTextWithNoCursorToTakeItAnswersFalse) {
    int handle = 0;
    // On a closed table with the last argument false, the call succeeds without touching handle.
    EXPECT_TRUE(daSetFilterExpression(QStringLiteral("Qty > 1"), &FParts, handle, false));  // closed: nothing asked
    AddFields();
    // Still closed but with the last argument true: refused, and handle stays 0.
    EXPECT_FALSE(daSetFilterExpression(QStringLiteral("Qty > 1"), &FParts, handle, true));
    EXPECT_EQ(handle, 0);
    auto client = MakeDaTable({{"Qty", TFieldType::ftInteger}});
    // A client dataset has no engine cursor, so the text is refused.
    EXPECT_FALSE(daSetFilterExpression(QStringLiteral("Qty > 1"), client.get(), handle, false));
    FParts.Open();
    EXPECT_TRUE(daSetFilterExpression(QStringLiteral("Qty > 1"), &FParts, handle, false));
    EXPECT_NE(handle, 0);
    // Qty above 1 keeps Anchor (2), nut (4) and washer (3). Bolt (0) and Clamp (1) drop out.
    EXPECT_EQ(Column("Name"), (QStringList{"Anchor", "nut", "washer"}));
}

TEST_F(DaEngineTest, ALookupListWarnsOfADetailTableThatIsNotTheLibrarys) {
    FParts.Open();
    TDataSource master;
    master.SetDataSet(&FParts);
    TTable plain;
    plain.SetMasterSource(&master);
    TdaTable own;
    own.SetMasterSource(&master);
    TMessageRecorder messages;
    TdaDBLookupList list;
    list.SetLookupTable(&own);
    EXPECT_TRUE(messages.Texts.isEmpty());
    // Only a plain TTable as detail of a master draws the warning; the TdaTable detail above gave
    // none.
    list.SetLookupTable(&plain);
    EXPECT_EQ(messages.Texts,
              QStringList{"LookupTable on a detail table is only supported when using a TdaTable as the LookupTable!"});
    EXPECT_EQ(messages.Kinds, std::vector<int>{daMsgWarning});
    list.SetLookupTable(nullptr);
}

}  // namespace
