// The striped grid: its colours stay with their records, leave the indicator and the selected
// cell alone, and change only when asked.
#include "app/quarzenodbgridunit.h"
#include "tests/dataaware/dagrid_test.h"

namespace {

struct StripedGridFixture : DaGridFixture {
    TdaCustomDBGrid* MakeGrid(TComponent* owner) override { return new TQuarzenoDBGrid(owner); }
    TQuarzenoDBGrid* Striped() const { return static_cast<TQuarzenoDBGrid*>(grid); }
    // A pixel of the cell's background, right of any text and inside its lines.
    QRgb Background(const QImage& image, int col, int row) const {
        const TRect r = grid->CellRect(col, row);
        return image.pixel(r.Right - 4, (r.Top + r.Bottom) / 2);
    }
    static QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }
};

}  // namespace

TEST_F(StripedGridFixture, StripesStayWithTheirRecordsAsTheDataScrolls) {
    EXPECT_EQ(Striped()->OddColor(), 0xFFFF00);  // aqua
    EXPECT_EQ(Striped()->EvenColor(), clWindow);
    EXPECT_EQ(Striped()->HighlightMode(), hlHorizontal);
    Striped()->SetEvenColor(clYellow);
    grid->SetSelectedIndex(LajeCol - 1);  // the current cell away from the column looked at
    // The record shown on each data row, by its number ("Piso" holds it).
    auto recordOnRow = [&](int row) {
        TDataLink* link = grid->DataLink();
        const int saved = link->ActiveRecord();
        link->SetActiveRecord(row - 1);
        const int record = table->FieldByName("Piso")->AsInteger();
        link->SetActiveRecord(saved);
        return record;
    };
    // Odd records aqua, even ones yellow, wherever they stand.
    auto expectStripesFollowRecords = [&] {
        const QImage image = form->RenderToImage();
        for (int row = 1; row <= 5; ++row) {
            const int record = recordOnRow(row);
            SCOPED_TRACE(QStringLiteral("row %1, record %2").arg(row).arg(record).toStdString());
            EXPECT_EQ(Background(image, PisoCol, row), Rgb(record % 2 ? 0xFFFF00 : clYellow));
        }
    };
    expectStripesFollowRecords();
    ASSERT_EQ(recordOnRow(1), 1);
    // Down past the last row shown scrolls the data by one record at a time.
    int scrolls = 0;
    grid->OnTopRowChanged = [&](TObject*) { ++scrolls; };
    while (recordOnRow(1) == 1) Key(VK_DOWN);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(recordOnRow(1), 2);
    expectStripesFollowRecords();
    Key(VK_DOWN);
    EXPECT_EQ(recordOnRow(1), 3);
    expectStripesFollowRecords();
    // Back up by one.
    while (recordOnRow(1) == 3) Key(VK_UP);
    EXPECT_EQ(recordOnRow(1), 2);
    expectStripesFollowRecords();
}

TEST_F(StripedGridFixture, TheIndicatorAndTheSelectedCellAreNeverStriped) {
    Striped()->SetEvenColor(clYellow);
    struct Case {
        const char* name;
        ThlMode mode;
        bool indicator;
    };
    const Case cases[] = {
        {"by record", hlHorizontal, true},
        {"by column", hlVertical, true},
        {"by column without the indicator: the first data column is striped", hlVertical, false},
        {"no stripes", hlNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Striped()->SetHighlightMode(c.mode);
        grid->SetOptions(c.indicator ? grid->Options() | dgIndicator : grid->Options() & ~dgIndicator);
        table->SetRecNo(2);
        grid->SetSelectedIndex(1);  // Laje
        grid->SetFocus();
        const QImage image = form->RenderToImage();
        const int first = grid->IndicatorOffset();  // the first data column's grid column
        if (c.indicator) {
            EXPECT_EQ(Background(image, 0, 3), Rgb(grid->TitleColor()));
        }
        // The selected cell keeps the selection colours in every mode.
        EXPECT_EQ(Background(image, grid->Col(), grid->Row()), Rgb(clHighlight));
        // An unselected data cell of row 3, in the first data column.
        QRgb expected = Rgb(clWindow);
        if (c.mode == hlHorizontal) expected = Rgb(0xFFFF00);           // row 3 is odd
        if (c.mode == hlVertical) expected = Rgb(first % 2 ? 0xFFFF00 : clYellow);  // by grid column
        EXPECT_EQ(Background(image, first, 3), expected);
    }
}

TEST_F(StripedGridFixture, AColourOrModeChangesOnlyWhenItDiffers) {
    form->RenderToImage();
    Striped()->SetHighlightMode(hlHorizontal);
    Striped()->SetOddColor(0xFFFF00);
    EXPECT_FALSE(grid->NeedsPaint());
    Striped()->SetOddColor(clLime);
    EXPECT_TRUE(grid->NeedsPaint());
}
