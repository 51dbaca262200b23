/*
 * Tests how data links follow a TClientDataSet through a TDataSource: which rows a link's buffer
 * window holds, how links sharing one dataset size that window, and which notifications reach
 * them. Each test builds the chain in the order dataset, source, link. TProbeLink records every
 * notification so a test can count them or replay the rows a grid would paint. Numbered supplies
 * the data, and the last tests cover nested DisableControls, TFieldDataLink and a dataset
 * destroyed under its source.
 */
#include "dbtestutil.h"
#include "platform/db/datasource.h"

#include <gtest/gtest.h>

namespace {

// Records what a link hears, as a grid would.
class TProbeLink : public TDataLink {
public:
    // Distances in arrival order. A move that stays inside the window is reported as 0, as the
    // first test expects.
    std::vector<int> Scrolls;
    int Changes = 0, Actives = 0, Editings = 0, Updates = 0, Layouts = 0;
    // The field passed with each RecordChanged, so a test can check which field was edited.
    std::vector<TField*> Records;
    // The rows this link would paint, read through ActiveRecord as a grid does.
    QStringList Rows(const QString& field) {
        QStringList out;
        // The current row is saved and put back because writing ActiveRecord also moves the
        // dataset's cursor, as the painting pass in the first test shows. Without the restore, the
        // cursor would be left on the window's last row.
        const int saved = ActiveRecord();
        for (int i = 0; i < RecordCount(); ++i) {
            SetActiveRecord(i);
            out << DataSet()->FieldByName(field)->AsString();
        }
        SetActiveRecord(saved);
        return out;
    }

protected:
    // Each hook only records, so the counts are exactly the notifications the dataset sent.
    void ActiveChanged() override { ++Actives; }
    void DataSetChanged() override { ++Changes; }
    void DataSetScrolled(int distance) override { Scrolls.push_back(distance); }
    void EditingChanged() override { ++Editings; }
    void RecordChanged(TField* f) override { Records.push_back(f); }
    void UpdateData() override { ++Updates; }
    void LayoutChanged() override { ++Layouts; }
};

std::unique_ptr<TClientDataSet> Numbered(int n) {
    // Rows get the labels L1 to Ln in "Laje". First leaves the cursor on L1, so every window
    // starts at the top.
    auto t = MakeSlabTable();
    for (int i = 1; i <= n; ++i) AddSlab(*t, "1", QString("L%1").arg(i), i);
    t->First();
    return t;
}

}  // namespace

TEST(DataLink, BufferWindowFollowsTheCursorAndReportsScrollDistances) {
    auto t = Numbered(10);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TProbeLink grid;
    grid.SetBufferCount(3);
    grid.SetDataSource(&ds);
    EXPECT_TRUE(grid.Active());
    EXPECT_EQ(grid.RecordCount(), 3);
    EXPECT_EQ(grid.ActiveRecord(), 0);
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"L1", "L2", "L3"}));

    // From row 0 each Next moves the active record down one with a scroll of 0, ending on row 2,
    // the bottom of the three-row window.
    t->Next();
    t->Next();  // still inside the window
    EXPECT_EQ(grid.ActiveRecord(), 2);
    t->Next();  // one past the bottom: the window moves one row
    EXPECT_EQ(grid.ActiveRecord(), 2);
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"L2", "L3", "L4"}));
    EXPECT_EQ(grid.Scrolls, std::vector<int>({0, 0, 1}));
    // From L4, four rows on is L8. The window moves by the full distance to L6..L8, keeping the
    // cursor on its bottom row.
    t->MoveBy(4);
    EXPECT_EQ(grid.Scrolls.back(), 4);
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"L6", "L7", "L8"}));
    t->MoveBy(-3);  // up past the top
    // L8 minus three is L5, one above the window's top L6, so the window shifts up one row to
    // L5..L7 and reports -1.
    EXPECT_EQ(grid.ActiveRecord(), 0);
    EXPECT_EQ(grid.Scrolls.back(), -1);
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L5");

    // A painting pass: writing ActiveRecord makes that row current for reads and moves.
    grid.SetActiveRecord(2);
    // Row 2 of the window L5..L7 is L7, and the following Next starts from there rather than from
    // L5.
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L7");
    t->Next();
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L8");

    // Last puts L10 on the bottom row, so the window is the final three rows with the active
    // record at 2. First restores L1..L3.
    t->Last();
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"L8", "L9", "L10"}));
    EXPECT_EQ(grid.ActiveRecord(), 2);
    t->First();
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"L1", "L2", "L3"}));
}

TEST(DataLink, TwoLinksShareOneWindowAsLargeAsTheLargestRequest) {
    auto t = Numbered(10);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TProbeLink big, small;
    big.SetBufferCount(5);
    small.SetBufferCount(2);
    big.SetDataSource(&ds);
    small.SetDataSource(&ds);
    // The dataset buffers as many rows as the largest request, five here, not the sum of the
    // requests.
    EXPECT_EQ(t->BufferCount(), 5);
    for (int i = 0; i < 6; ++i) t->Next();  // L7
    // Six Nexts from L1 reach L7, which sits at the bottom of the five-row window. The two-row
    // link sees only the last two buffered rows, with its active record on its second row.
    EXPECT_EQ(big.Rows("Laje"), QStringList({"L3", "L4", "L5", "L6", "L7"}));
    EXPECT_EQ(small.Rows("Laje"), QStringList({"L6", "L7"}));
    EXPECT_EQ(small.ActiveRecord(), 1);
    // Unbinding the larger link shrinks the buffer to the remaining request of two without moving
    // the cursor.
    big.SetDataSource(nullptr);
    EXPECT_EQ(t->BufferCount(), 2);
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L7");
}

TEST(DataLink, ShortTableAndInsertedRowsInTheWindow) {
    auto t = Numbered(2);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TProbeLink grid;
    grid.SetBufferCount(4);
    grid.SetDataSource(&ds);
    EXPECT_EQ(grid.RecordCount(), 2);
    // Append adds a buffered row after L2 and makes it active. Cancel drops it again.
    t->Append();
    EXPECT_EQ(grid.RecordCount(), 3);
    EXPECT_EQ(grid.ActiveRecord(), 2);
    t->FieldByName("Laje")->SetAsString("L0");
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"L1", "L2", "L0"}));
    t->Cancel();
    EXPECT_EQ(grid.RecordCount(), 2);
    t->First();
    t->Insert();  // before the current row
    // Insert puts a blank row at the top of the window and pushes L1 and L2 down. Cancel removes
    // it and leaves the cursor on L1.
    EXPECT_EQ(grid.ActiveRecord(), 0);
    EXPECT_EQ(grid.Rows("Laje"), QStringList({"", "L1", "L2"}));
    t->Cancel();
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1");
}

TEST(DataLink, StateEventsReachTheLinks) {
    auto t = Numbered(3);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TProbeLink link;
    link.SetDataSource(&ds);
    EXPECT_EQ(link.Actives, 1);
    t->Edit();
    EXPECT_TRUE(link.Editing());
    // Setting a field during an edit reports RecordChanged with that very field.
    t->FieldByName("Vao")->SetAsFloat(5);
    ASSERT_FALSE(link.Records.empty());
    EXPECT_EQ(link.Records.back(), t->FieldByName("Vao"));
    t->Post();
    EXPECT_EQ(link.Updates, 1);  // asked for its pending text before the post
    EXPECT_FALSE(link.Editing());
    // Two state changes: entering edit, and leaving it at the post.
    EXPECT_EQ(link.Editings, 2);
    t->FieldByName("Vao")->SetDisplayLabel("Vão~(m)");
    EXPECT_EQ(link.Layouts, 1);
    // Closing sends a second ActiveChanged and empties the link's window.
    t->Close();
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Actives, 2);
    EXPECT_EQ(link.RecordCount(), 0);
}

TEST(DataLink, DisabledControlsHearOneChangeAtTheEnd) {
    auto t = Numbered(5);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TProbeLink link;
    link.SetDataSource(&ds);
    const int before = link.Changes;
    // The calls nest. While disabled, the move, the filter and the append below send nothing to
    // the link.
    t->DisableControls();
    t->DisableControls();
    t->Last();
    t->SetFilter("Vao>=2");
    t->SetFiltered(true);
    t->AppendRecord({"2", "X", 9.0, QVariant()});
    t->EnableControls();
    EXPECT_EQ(link.Changes, before);  // still disabled once
    EXPECT_TRUE(link.Scrolls.empty());
    // Only the call matching the first DisableControls releases the link. It then gets one
    // DataSetChanged for all the work and no scroll events.
    t->EnableControls();
    EXPECT_EQ(link.Changes, before + 1);
    t->EnableControls();  // unmatched: nothing
    EXPECT_EQ(link.Changes, before + 1);
}

TEST(DataLink, FieldDataLinkFollowsItsField) {
    auto t = Numbered(2);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TFieldDataLink link;
    int changes = 0;
    link.OnDataChange = [&](TObject*) { ++changes; };
    // The name is set before the source; the field itself is looked up once the link binds.
    link.SetFieldName("Laje");
    link.SetDataSource(&ds);
    ASSERT_NE(link.Field(), nullptr);
    EXPECT_EQ(link.Field()->FieldName(), "Laje");
    const int afterBind = changes;
    t->Next();
    EXPECT_GT(changes, afterBind);
    t->Edit();  // the whole record is announced once
    const int afterMove = changes;
    t->FieldByName("Vao")->SetAsFloat(1);  // another field: not this link's business
    EXPECT_EQ(changes, afterMove);
    t->FieldByName("Laje")->SetAsString("LX");
    EXPECT_EQ(changes, afterMove + 1);
    bool focused = false;
    link.OnFocusControl = [&] { focused = true; return true; };
    // FocusControl on the field reaches the link bound to it through OnFocusControl.
    t->FieldByName("Laje")->FocusControl();
    EXPECT_TRUE(focused);
    // Taking the dataset away from the source clears the link's field.
    ds.SetDataSet(nullptr);
    EXPECT_EQ(link.Field(), nullptr);
}

TEST(DataLink, DestroyingTheDataSetLeavesSourceAndLinksSafe) {
    auto t = Numbered(2);
    TDataSource ds;
    ds.SetDataSet(t.get());
    TProbeLink link;
    link.SetDataSource(&ds);
    // Destroying the dataset while the source and link still point at it leaves the source with no
    // dataset and the link inactive.
    t.reset();
    EXPECT_EQ(ds.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
}
