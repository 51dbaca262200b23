/*
 * Integration tests for the data-aware grid. The fixture builds a ten-record client dataset with
 * two string fields and one float field, links it through a data source to a grid sized to show
 * exactly five data rows, and drives the grid with synthetic keys, clicks and scroll messages. The
 * tests check that grid columns follow the dataset's visible fields, that the grid row tracks the
 * active record inside a five-record buffer window, and that edited text reaches the field and the
 * record is posted only at the points each test asserts. CellShows compares a painted cell with
 * the same text drawn alone. SetUp installs a recording exception box on the application, and
 * TearDown clears it after the form and table are gone.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/grids/dbgrids.h"

#include <gtest/gtest.h>
#include <climits>
#include <memory>

namespace {

// Column 0 is the fixed indicator column, so the field at index i appears in grid column i + 1.
constexpr int PisoCol = 1, LajeCol = 2, VaoCol = 3;  // grid columns after the indicator

// Ten slabs "1"/"L1"/1.5 ... "10"/"L10"/15 under a data grid that shows five of them.
struct DBGridFixture : ::testing::Test {
    // The table is owned here, while the data source and grid are created with the form as owner.
    // The raw pointers below therefore stay valid only until form is reset.
    std::unique_ptr<TClientDataSet> table;
    std::unique_ptr<TForm> form;
    TDataSource* source = nullptr;
    TDBGrid* grid = nullptr;
    TProbeWin* other = nullptr;
    TEventLog otherLog;
    TRecordingExceptionBox box;

    void SetUp() override {
        Application->SetExceptionBox(&box);
        table = std::make_unique<TClientDataSet>();
        table->FieldDefs().Add("Piso", TFieldType::ftString, 4);
        table->FieldDefs().Add("Laje", TFieldType::ftString, 6);
        table->FieldDefs().Add("Vao", TFieldType::ftFloat);
        table->CreateDataSet();
        // Vao is i * 1.5, so record 2 holds 3 (painted as "3") and record 1 holds 1.5.
        for (int i = 1; i <= 10; ++i) table->AppendRecord({QString::number(i), QStringLiteral("L%1").arg(i), i * 1.5});
        // The "~" in the label is painted as a space, which is why the title reads "Vão (m)".
        table->FieldByName("Vao")->SetDisplayLabel("Vão~(m)");
        // The dataset starts on record 1, so the grid opens with records 1 to 5 in its window.
        table->First();

        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 500, 300);
        // The grid picks up the form's font, so widths and painted text rest on a known pixel
        // height.
        form->Font()->SetHeight(-11);
        source = new TDataSource(form.get());
        source->SetDataSet(table.get());
        grid = new TDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 400, 100);
        grid->SetDataSource(source);
        // Exactly five data rows under the title row.
        grid->SetHeight(grid->RowHeights(0) + 1 + 5 * (grid->DefaultRowHeight() + 1));
        // A second focusable control, used where a test moves focus away from the grid.
        other = new TProbeWin(form.get(), form.get(), "Other", otherLog, 450);
        form->Show();
        grid->SetFocus();
        // Lets the show and focus requests take effect before any test sends input.
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The form goes first, destroying the grid and data source while the table they point at
        // still exists.
        form.reset();
        table.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
    }
    static void Key(unsigned short vk, TShiftState shift = 0, QChar ch = QChar()) { TypeKeyWith(vk, shift, ch); }
    static void Type(const QString& text) { TypeText(text); }
    // Clicks 4 pixels inside the cell's top-left corner. Form coordinates equal grid coordinates
    // because the grid sits at 0,0 with no border.
    void Click(int col, int row) {
        const TRect r = grid->CellRect(col, row);
        ClickOn(form.get(), r.Left + 4, r.Top + 4);
    }
    QString Laje() const { return table->FieldByName("Laje")->AsString(); }
    // The inplace editor may not exist until it is first shown, hence the null check.
    bool EditorShown() const { return grid->InplaceEditor() && grid->InplaceEditor()->Visible(); }

    // The cell as painted against its text drawn alone the way a cell writes it.
    ::testing::AssertionResult CellShows(const QImage& image, int col, int row, const QString& text,
                                         TColor back, TColor ink, bool right) const {
        // Draws the expected cell into a bitmap of the cell's size, using the grid's font with the
        // given ink and background. The text starts 2 pixels from the left, or is right-aligned 3
        // pixels from the right edge, and sits 2 pixels from the top. The result is compared with
        // the painted region.
        const TRect r = grid->CellRect(col, row);
        TBitmap expected(r.Width(), r.Height());
        TCanvas* c = expected.Canvas();
        c->Font()->Assign(grid->Font());
        c->Font()->SetColor(ink);
        c->Brush()->SetColor(back);
        // Worked: in a 60-pixel cell with a 15-pixel text, right alignment puts x at 60 - 15 - 3 =
        // 42.
        const int x = right ? r.Width() - c->TextWidth(text) - 3 : 2;
        c->TextRect(Rect(0, 0, r.Width(), r.Height()), x, 2, text);
        // The edges of a fixed cell are its frame, not its text.
        const QRect inner = QRect(1, 1, r.Width() - 2, r.Height() - 2);
        // The cell is cut from the screenshot by its rectangle and then inset by one pixel on each
        // side. Both images are converted to RGB32 so that a difference in pixel format alone
        // cannot fail the comparison.
        const QImage painted = image.copy(ToQRect(r)).copy(inner).convertToFormat(QImage::Format_RGB32);
        if (painted == expected.Image().copy(inner).convertToFormat(QImage::Format_RGB32))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cell " << col << "," << row << " does not show \"" << text.toStdString() << "\"";
    }
};

}  // namespace

// Three fields plus the indicator make 4 columns, and the title row plus five buffered records
// make 6 rows. Once the dataset is closed, one empty data column and one data row remain beside
// the fixed ones.
TEST_F(DBGridFixture, ColumnsAreTheVisibleFieldsAndRowsTheBufferedRecords) {
    EXPECT_EQ(grid->FieldCount(), 3);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->VisibleDataRowCount(), 5);
    EXPECT_EQ(grid->DataLink()->BufferCount(), 5);
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->ColumnTitle(2), "Vão (m)");
    EXPECT_EQ(grid->SelectedField(), table->FieldByName("Piso"));

    // Hiding a field removes its column at once and shifts the Fields indices, so Laje becomes
    // field 0.
    table->FieldByName("Piso")->SetVisible(false);
    EXPECT_EQ(grid->FieldCount(), 2);
    EXPECT_EQ(grid->Fields(0), table->FieldByName("Laje"));
    table->Close();
    EXPECT_EQ(grid->FieldCount(), 0);
    EXPECT_EQ(grid->ColCount(), 2);  // one empty column
    EXPECT_EQ(grid->RowCount(), 2);
}

// The width of a column is the field's display width in "0" characters plus 4 pixels. A display
// width of 0 falls back to the title's text width plus 4, and INT_MAX is clamped to MaxGridExtent
// instead of overflowing the multiplication.
TEST_F(DBGridFixture, AColumnIsAsWideAsItsFieldsCharactersUpToABound) {
    TCanvas measure;
    measure.Font()->Assign(grid->Font());
    const int zero = measure.TextWidth(QStringLiteral("0"));
    struct Case {
        int chars;
        int width;
    } cases[] = {
        {0, measure.TextWidth(QStringLiteral("Laje")) + 4},  // the title's width
        {20, 20 * zero + 4},
        {INT_MAX, MaxGridExtent},  // a string's size may be that large
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        table->FieldByName("Laje")->SetDisplayWidth(c.chars);
        EXPECT_EQ(grid->ColWidths(LajeCol), c.width);
        EXPECT_EQ(grid->CellRect(LajeCol, 1).Width(), c.width);
        // GridWidth also counts the other columns and lines, so it always exceeds the one column.
        EXPECT_GT(grid->GridWidth(), c.width);
        // Past it, the next column scrolls into view and paints.
        grid->SetCol(PisoCol);
        Key(VK_RIGHT);
        Key(VK_RIGHT);
        EXPECT_EQ(grid->Col(), VaoCol);
        const TRect vao = grid->CellRect(VaoCol, 1);
        EXPECT_TRUE(vao.Left >= 0 && vao.Right <= grid->ClientWidth()) << vao.Left << " " << vao.Right;
        EXPECT_TRUE(CellShows(form->RenderToImage(), VaoCol, 1, "1.5", clHighlight, clHighlightText, true));
    }
}

TEST_F(DBGridFixture, PaintsTitlesAndEachRowsRecord) {
    // From record 1, MoveBy(2) lands on record 3. The window still holds records 1 to 5, so record
    // 3 is grid row 3.
    table->MoveBy(2);  // L3 current, in the first window
    const QImage image = form->RenderToImage();
    EXPECT_TRUE(CellShows(image, LajeCol, 0, "Laje", clBtnFace, clWindowText, false));
    EXPECT_TRUE(CellShows(image, VaoCol, 0, "Vão (m)", clBtnFace, clWindowText, false));
    EXPECT_TRUE(CellShows(image, LajeCol, 1, "L1", clWindow, clWindowText, false));
    EXPECT_TRUE(CellShows(image, LajeCol, 5, "L5", clWindow, clWindowText, false));
    // Record 2's Vao is 2 * 1.5 = 3, drawn right-aligned as a number.
    EXPECT_TRUE(CellShows(image, VaoCol, 2, "3", clWindow, clWindowText, true));  // numbers at the right
    // A negative check: rows are painted from their own records, not all from the first one.
    EXPECT_FALSE(CellShows(image, LajeCol, 2, "L1", clWindow, clWindowText, false));
    // The current cell is highlighted while the grid has the focus.
    const TRect current = grid->CellRect(PisoCol, 3);
    // Samples near the right edge of the Piso cell, away from its text, where only the highlight
    // colour shows.
    EXPECT_EQ(image.pixel(current.Right - 3, current.Top + 3), ColorToQColor(clHighlight).rgb());
    // Painting left the dataset on its record.
    EXPECT_EQ(Laje(), "L3");

    // After Last, the window holds records 6 to 10, so data row 1 shows L6.
    table->Last();
    const QImage last = form->RenderToImage();
    EXPECT_TRUE(CellShows(last, LajeCol, 1, "L6", clWindow, clWindowText, false));
}

// Each case starts from First. The grid row must always be 1 plus the active record's index in the
// buffer, and the scroll position must equal RecNo - 1. Worked: MoveBy(6) reaches record 7, and
// the window moves just far enough to hold records 3 to 7, leaving record 7 on row 5. A row of -1
// skips the row check for SetRecNo(8).
TEST_F(DBGridFixture, TheGridRowFollowsTheDataSet) {
    struct Case {
        const char* name;
        std::function<void()> move;
        QString laje;
        int row;
    };
    const Case cases[] = {
        {"next", [&] { table->Next(); }, "L2", 2},
        {"inside the window", [&] { table->MoveBy(3); }, "L4", 4},
        {"past the bottom: the window moves", [&] { table->MoveBy(6); }, "L7", 5},
        {"last", [&] { table->Last(); }, "L10", 5},
        {"first", [&] { table->First(); }, "L1", 1},
        {"record number", [&] { table->SetRecNo(8); }, "L8", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->First();
        c.move();
        EXPECT_EQ(Laje(), c.laje);
        EXPECT_EQ(grid->Row(), 1 + grid->DataLink()->ActiveRecord());
        if (c.row > 0) {
            EXPECT_EQ(grid->Row(), c.row);
        }
        EXPECT_EQ(grid->ScrollPos(true), table->RecNo() - 1);
    }
}

// A page is the five visible rows: page down from record 1 reaches record 6, and page up from
// record 9 reaches record 4. Home without Ctrl changes only the column. Every move must leave the
// dataset browsing.
TEST_F(DBGridFixture, KeysAndMouseMoveTheDataSet) {
    struct Case {
        const char* name;
        int startRecNo;
        unsigned short key;
        TShiftState shift;
        int recNo;
    };
    const Case cases[] = {
        {"down", 1, VK_DOWN, 0, 2},
        {"up", 5, VK_UP, 0, 4},
        {"up on the first", 1, VK_UP, 0, 1},
        {"page down", 1, VK_NEXT, 0, 6},
        {"page up", 9, VK_PRIOR, 0, 4},
        {"ctrl end", 2, VK_END, ssCtrl, 10},
        {"ctrl home", 7, VK_HOME, ssCtrl, 1},
        {"home stays on the record", 4, VK_HOME, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetRecNo(c.startRecNo);
        Key(c.key, c.shift);
        EXPECT_EQ(table->RecNo(), c.recNo);
        EXPECT_EQ(grid->Row(), 1 + grid->DataLink()->ActiveRecord());
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    }
    table->First();
    // With records 1 to 5 in the window, clicking data row 4 makes record 4 current and selects
    // the Laje column.
    Click(LajeCol, 4);
    EXPECT_EQ(Laje(), "L4");
    EXPECT_EQ(grid->Col(), LajeCol);
    EXPECT_EQ(grid->Row(), 4);
}

// The vertical bar has one position per record, so ScrollMax is 10 - 1 = 9 and position p means
// record p + 1. Worked: the down arrow moves from record 1 to 2, position 6 selects record 7, and
// SB_BOTTOM goes to record 10.
TEST_F(DBGridFixture, TheVerticalBarMovesTheRecord) {
    ASSERT_TRUE(grid->ScrollBarVisible(true));
    EXPECT_EQ(grid->ScrollMax(true), 9);
    // The middle of the scroll bar's width at the grid's right edge, with y 4 pixels above the
    // bottom edge.
    const int x = grid->Width() - ScrollBarSize / 2;
    Application->PostMouse(form.get(), WM_LBUTTONDOWN, x, grid->Height() - 4, MK_LBUTTON);
    Application->PostMouse(form.get(), WM_LBUTTONUP, x, grid->Height() - 4, 0);
    Application->ProcessMessages();
    EXPECT_EQ(table->RecNo(), 2);
    grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, 6);
    EXPECT_EQ(table->RecNo(), 7);
    grid->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(table->RecNo(), 10);
    EXPECT_EQ(grid->ScrollPos(true), 9);
}

// F2 opens the editor on the current field's text, with MaxLength equal to the field's size of 6.
// Typing puts the dataset into edit while the field keeps its old value. Moving to another row
// writes the text and posts the record.
TEST_F(DBGridFixture, EditingACellPostsTheFieldWhenTheRowIsLeft) {
    grid->SetSelectedIndex(1);  // Laje
    table->SetRecNo(3);
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "L3");
    EXPECT_EQ(grid->InplaceEditor()->MaxLength(), 6);
    Type("x");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Laje(), "L3");  // not written yet
    Key(VK_DOWN);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Laje(), "L4");
    table->Prior();
    EXPECT_EQ(Laje(), "L3x");

    // Typing over a cell; Enter writes the text into the field but keeps the record open.
    Type("m");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "m");
    // The character argument makes the key arrive as Enter. Enter hides the editor and writes the
    // text into the field, but the record stays in edit until Up leaves the row.
    Key(VK_RETURN, 0, u'\r');
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Laje(), "m");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    // Tab only changes the column, so the record stays in edit.
    Key(VK_TAB, 0, u'\t');  // another column: still the same record
    EXPECT_EQ(grid->SelectedField(), table->FieldByName("Vao"));
    Key(VK_UP);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    table->SetRecNo(3);
    EXPECT_EQ(Laje(), "m");
}

// The first Escape only discards the editor's text. The second cancels the record edit, leaving
// the field as it was.
TEST_F(DBGridFixture, EscapeDropsTheTextThenTheRecordChanges) {
    grid->SetSelectedIndex(1);
    Type("q");
    ASSERT_TRUE(EditorShown());
    Key(VK_ESCAPE, 0, QChar(27));  // the text goes back to the field's
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    Key(VK_ESCAPE, 0, QChar(27));  // then the record is cancelled
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Laje(), "L1");
}

// A letter in the float field is refused with one beep and leaves the text unchanged. The "7" is
// appended after "1.5", and Down posts 1.57.
TEST_F(DBGridFixture, NumericCellsRefuseLettersWithABeep) {
    grid->SetSelectedIndex(2);  // Vao
    TBeepCounter beeps;
    Key(VK_F2);
    Type("a");
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "1.5");
    Type("7");
    Key(VK_DOWN);
    table->First();
    EXPECT_DOUBLE_EQ(table->FieldByName("Vao")->AsFloat(), 1.57);
}

// Every case sets all three settings, so no case depends on the one before. Typing, Down on the
// last record and Insert must all leave the ten records untouched and the dataset browsing.
TEST_F(DBGridFixture, AReadOnlyGridOrDataSetRefusesEdits) {
    struct Case {
        const char* name;
        bool gridReadOnly, dataSetReadOnly;
        TDBGridOptions options;
    };
    const TDBGridOptions standard = grid->Options();
    const Case cases[] = {
        {"read-only grid", true, false, standard},
        {"read-only dataset", false, true, standard},
        {"without dgEditing", false, false, standard & ~dgEditing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetReadOnly(c.gridReadOnly);
        table->SetReadOnly(c.dataSetReadOnly);
        grid->SetOptions(c.options);
        grid->SetSelectedIndex(1);
        table->Last();
        Type("z");
        EXPECT_EQ(Laje(), "L10");
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
        Key(VK_DOWN);  // no new record at the end either
        Key(VK_INSERT);
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(table->RecordCount(), 10);
        // Hides any editor before the next case changes the settings.
        grid->HideEditor();
    }
}

// Down on the last record appends a new record in insert state on row 5. A second Down on that
// untouched record adds no other record, and Up cancels it, leaving 10 records.
TEST_F(DBGridFixture, DownAtTheEndAppendsOnceAndUpCancelsIt) {
    table->Last();
    Key(VK_DOWN);
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->Row(), 5);
    Key(VK_DOWN);  // an untouched new record stays the only one
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
    Key(VK_UP);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table->RecordCount(), 10);
    EXPECT_EQ(Laje(), "L10");

    // A typed new record is posted when left.
    Key(VK_DOWN);
    grid->SetSelectedIndex(1);
    Type("n");
    Key(VK_UP);
    EXPECT_EQ(table->RecordCount(), 11);
    table->Last();
    EXPECT_EQ(Laje(), "n");
}

// Tab walks the field columns 0, 1, 2, then wraps to column 0 of the next record. Shift+Tab wraps
// back to column 2 of the previous record. Focus stays in the grid throughout.
TEST_F(DBGridFixture, TabWalksTheFieldsAndWrapsToTheNextRecord) {
    table->SetRecNo(2);
    Key(VK_TAB, 0, u'\t');
    EXPECT_EQ(grid->SelectedIndex(), 1);
    Key(VK_TAB, 0, u'\t');
    Key(VK_TAB, 0, u'\t');
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(table->RecNo(), 3);
    Key(VK_TAB, ssShift, u'\t');
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(GetFocus(), grid);
}

// Moving focus to another control writes the editor's text into the field without posting the
// record.
TEST_F(DBGridFixture, LeavingTheGridWritesThePendingText) {
    grid->SetSelectedIndex(1);
    Type("w");
    other->SetFocus();
    EXPECT_EQ(Laje(), "w");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
}

TEST_F(DBGridFixture, ADataSourceThatGoesAwayLeavesAnEmptyGrid) {
    // Freeing the data source clears the grid's link to it. Painting and a key press must then
    // still run on the empty grid.
    FreeAndNil(source);
    EXPECT_EQ(grid->DataSource(), nullptr);
    EXPECT_EQ(grid->FieldCount(), 0);
    form->RenderToImage();
    Key(VK_DOWN);
}
