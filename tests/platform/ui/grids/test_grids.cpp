/*
 * Tests of the generic grid, run through a string grid subclass that logs its protected hooks and
 * can refuse cell selection. The fixture fills 10 columns by 20 rows of 50 x 20 cells with
 * "col.row" texts and shows them in a borderless 256 x 106 grid without scroll bars, next to a
 * second focusable window. Tests drive keys and mouse messages and check cell geometry, navigation
 * and top-left scrolling, Tab handling, range selection, the inplace editor, column sizing and
 * moving, scroll bars and default drawing. The last test checks the per-cell draw hook of a plain
 * draw grid.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/grids/grids.h"

#include <gtest/gtest.h>
#include <climits>
#include <map>
#include <memory>

namespace {

// A string grid that records the hooks it hears.
class TProbeGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // The hooks append to this log in the order they run. The fixture clears it after setup.
    TEventLog Log;
    std::function<bool(int, int)> Refuse;  // SelectCell refuses where this says so
    using TCustomGrid::InplaceEditor;

protected:
    // Returning false before the base call keeps the grid on its current cell, for keys and clicks
    // alike.
    bool SelectCell(int col, int row) override {
        if (Refuse && Refuse(col, row)) return false;
        return TStringGrid::SelectCell(col, row);
    }
    // Logs "set:col,row:value" and then calls the base, so the cell's text still changes.
    void SetEditText(int col, int row, const QString& value) override {
        Log.Add(QStringLiteral("set:%1,%2:%3").arg(col).arg(row).arg(value));
        TStringGrid::SetEditText(col, row, value);
    }
    // Each hook logs and then calls the base, so logging never changes what the grid does.
    void ColWidthsChanged() override {
        Log.Add("widths");
        TStringGrid::ColWidthsChanged();
    }
    void ColumnMoved(int from, int to) override {
        Log.Add(QStringLiteral("moved:%1>%2").arg(from).arg(to));
        TStringGrid::ColumnMoved(from, to);
    }
    void TopLeftChanged() override {
        // LeftCol and TopRow already hold the new values when this hook runs.
        Log.Add(QStringLiteral("topleft:%1,%2").arg(LeftCol()).arg(TopRow()));
        TStringGrid::TopLeftChanged();
    }
};

// 10 x 20 cells of 50 x 20 pixels with 1-pixel lines in a 256 x 106 client area: one fixed
// row and column, four scrolling columns and four scrolling rows wholly in view.
struct GridsFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TProbeGrid* grid = nullptr;
    TProbeWin* other = nullptr;
    TEventLog otherLog;
    TRecordingExceptionBox box;

    void SetUp() override {
        Application->SetExceptionBox(&box);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        grid = new TProbeGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetColCount(10);
        grid->SetRowCount(20);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        // Worked: the fixed column and each scrolling column take 50 + 1 pixels, so 51 + 4 * 51 =
        // 255, and the 256th pixel shows one pixel of column 5. Rows work out the same way: 5 * 21
        // = 105 of 106 pixels.
        grid->SetBounds(0, 0, 256, 106);
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 20; ++r) grid->SetCells(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
        other = new TProbeWin(form.get(), form.get(), "Other", otherLog, 300);
        form->Show();
        grid->SetFocus();
        Application->ProcessMessages();
        // Drops the hooks fired during setup, so each test sees only its own.
        grid->Log.Clear();
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
    }
    static void Key(unsigned short vk, TShiftState shift = 0, QChar ch = QChar()) { TypeKeyWith(vk, shift, ch); }
    static void Type(const QString& text) { TypeText(text); }
    // Form coordinates equal grid coordinates because the grid sits at 0,0 with no border.
    void Mouse(unsigned msg, int x, int y, intptr_t keys = 0) { MouseOn(form.get(), msg, x, y, keys); }
    // A press, a move halfway, a move to the end and a release, with the left button held until
    // the release.
    void Drag(TPoint from, TPoint to) {
        Mouse(WM_LBUTTONDOWN, from.X, from.Y, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, (from.X + to.X) / 2, (from.Y + to.Y) / 2, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, to.X, to.Y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, to.X, to.Y);
    }
    bool EditorShown() const { return grid->InplaceEditor() && grid->InplaceEditor()->Visible(); }
};

}  // namespace

TEST_F(GridsFixture, GeometryFollowsWidthsLinesAndTheView) {
    EXPECT_EQ(grid->VisibleColCount(), 4);
    EXPECT_EQ(grid->VisibleRowCount(), 4);
    EXPECT_EQ(grid->CellRect(0, 0), Rect(0, 0, 50, 20));
    // Column 2 starts after the fixed column and column 1, at 2 * 51 = 102. Row 1 starts at 21.
    EXPECT_EQ(grid->CellRect(2, 1), Rect(102, 21, 152, 41));
    EXPECT_EQ(grid->CellRect(5, 1), Rect(255, 21, 305, 41));  // partly in view
    EXPECT_TRUE(grid->CellRect(6, 1).IsEmpty());
    EXPECT_EQ(grid->MouseCoord(103, 25), (TGridCoord{2, 1}));
    // A point below the last row lies on no cell, so both coordinates come back as -1.
    EXPECT_EQ(grid->MouseCoord(10, 500), (TGridCoord{-1, -1}));  // past the last row
    grid->SetLeftCol(3);
    // With LeftCol 3, column 3 starts right after the fixed column, at 51, and column 2 is out of
    // view.
    EXPECT_EQ(grid->CellRect(3, 1), Rect(51, 21, 101, 41));
    EXPECT_TRUE(grid->CellRect(2, 1).IsEmpty());
    EXPECT_EQ(grid->CellRect(0, 1), Rect(0, 21, 50, 41));  // fixed cells stay
    grid->SetLeftCol(99);
    // LeftCol is clamped so columns 6 to 9, four of them, fill the view.
    EXPECT_EQ(grid->LeftCol(), 6);  // the last column at the right edge
    // Column 10 does not exist among 10 columns, and fixed rows must leave at least one of the 20
    // rows scrolling.
    EXPECT_THROW(grid->SetColWidths(10, 5), EInvalidGridOperation);
    EXPECT_THROW(grid->SetFixedRows(20), EInvalidGridOperation);
}

TEST_F(GridsFixture, WidthsAndHeightsStayWithinTheBound) {
    // Sizes are clamped to MaxGridExtent, and negative widths to 0. The grid totals may still
    // exceed MaxGridExtent, and point lookup, Ctrl+End and painting must keep working at those
    // sizes.
    grid->SetColWidths(2, INT_MAX);
    grid->SetRowHeights(2, INT_MAX);
    grid->SetGridLineWidth(INT_MAX);
    EXPECT_EQ(grid->ColWidths(2), MaxGridExtent);
    EXPECT_EQ(grid->RowHeights(2), MaxGridExtent);
    EXPECT_EQ(grid->GridLineWidth(), MaxGridExtent);
    EXPECT_GT(grid->GridWidth(), MaxGridExtent);
    EXPECT_GT(grid->GridHeight(), MaxGridExtent);
    grid->SetColWidths(3, -5);
    EXPECT_EQ(grid->ColWidths(3), 0);
    grid->SetDefaultColWidth(INT_MAX);
    grid->SetDefaultRowHeight(INT_MAX);
    EXPECT_EQ(grid->DefaultColWidth(), MaxGridExtent);
    EXPECT_EQ(grid->DefaultRowHeight(), MaxGridExtent);
    // Such a grid still answers where a point lies, scrolls and paints.
    EXPECT_EQ(grid->MouseCoord(10, 10).X, 0);
    Key(VK_END, ssCtrl);
    EXPECT_EQ(grid->Col(), 9);
    EXPECT_EQ(grid->Row(), 19);
    form->RenderToImage();
}

// A page is VisibleRowCount - 1 = 3 rows. Worked: page down from row 1 moves the cell and TopRow
// to 4, and page up from row 10, with TopRow at 7, gives row 7 and TopRow 4. Down from row 4 goes
// past the four full rows, so TopRow becomes 2.
TEST_F(GridsFixture, NavigationKeysMoveTheCellAndKeepItInView) {
    struct Case {
        const char* name;
        TGridCoord start;
        unsigned short key;
        TShiftState shift;
        TGridCoord cell, topLeft;  // expected Col/Row and LeftCol/TopRow
    };
    const Case cases[] = {
        {"down", {1, 1}, VK_DOWN, 0, {1, 2}, {1, 1}},
        {"down past the last full row scrolls one row", {1, 4}, VK_DOWN, 0, {1, 5}, {1, 2}},
        {"up on the first row stays", {1, 1}, VK_UP, 0, {1, 1}, {1, 1}},
        {"right", {2, 1}, VK_RIGHT, 0, {3, 1}, {1, 1}},
        {"end goes to the last column", {2, 3}, VK_END, 0, {9, 3}, {6, 1}},
        {"home goes to the first scrolling column", {9, 3}, VK_HOME, 0, {1, 3}, {1, 1}},
        {"page down moves view and cell by a page", {1, 1}, VK_NEXT, 0, {1, 4}, {1, 4}},
        {"page up", {1, 10}, VK_PRIOR, 0, {1, 7}, {1, 4}},
        {"ctrl end goes to the last cell", {1, 1}, VK_END, ssCtrl, {9, 19}, {6, 16}},
        {"ctrl home goes to the first cell", {5, 12}, VK_HOME, ssCtrl, {1, 1}, {1, 1}},
        {"ctrl page down goes to the last row in view", {2, 1}, VK_NEXT, ssCtrl, {2, 4}, {1, 1}},
        {"ctrl down scrolls the view only", {2, 1}, VK_DOWN, ssCtrl, {2, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first resets the cell and the view to 1,1, so the starting top-left never
        // depends on the case before.
        grid->SetCol(1);
        grid->SetRow(1);
        grid->SetLeftCol(1);
        grid->SetTopRow(1);
        grid->SetCol(c.start.X);
        grid->SetRow(c.start.Y);
        Key(c.key, c.shift);
        EXPECT_EQ(grid->Col(), c.cell.X);
        EXPECT_EQ(grid->Row(), c.cell.Y);
        EXPECT_EQ(grid->LeftCol(), c.topLeft.X);
        EXPECT_EQ(grid->TopRow(), c.topLeft.Y);
    }
}

// Ctrl+End and Ctrl+Home each move the view once, and the hook must log exactly one entry per
// move, with the new values 6,16 and then 1,1.
TEST_F(GridsFixture, TopLeftChangedHearsEveryScrollOnce) {
    Key(VK_END, ssCtrl);
    Key(VK_HOME, ssCtrl);
    EXPECT_EQ(grid->Log.Joined().toStdString(), "topleft:6,16 topleft:1,1");
}

// Without goTabs, Tab moves focus to the other control and leaves the column alone. With goTabs,
// Tab skips column 5 because it is not a tab stop. It wraps from column 9 to the first scrolling
// column of the next row, and Shift+Tab wraps back.
TEST_F(GridsFixture, TabWalksTheCellsOnlyWithGoTabs) {
    // Without goTabs the form takes Tab to the next control.
    grid->SetCol(3);
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(grid->Col(), 3);

    grid->SetFocus();
    grid->SetOptions(grid->Options() | goTabs);
    grid->SetTabStops(5, false);
    struct Case {
        TGridCoord start;
        TShiftState shift;
        TGridCoord cell;
    };
    const Case cases[] = {
        {{3, 2}, 0, {4, 2}},
        {{4, 2}, 0, {6, 2}},        // column 5 is no tab stop
        {{9, 2}, 0, {1, 3}},        // past the last column: next row
        {{1, 3}, ssShift, {9, 2}},  // and back
    };
    for (const Case& c : cases) {
        grid->SetCol(c.start.X);
        grid->SetRow(c.start.Y);
        Key(VK_TAB, c.shift);
        EXPECT_EQ(GetFocus(), grid);
        EXPECT_EQ(grid->Col(), c.cell.X) << c.start.X << "," << c.start.Y;
        EXPECT_EQ(grid->Row(), c.cell.Y) << c.start.X << "," << c.start.Y;
    }
    // Past the last cell, and before the first, the keyboard goes on to the next control.
    const struct {
        TGridCoord start;
        TShiftState shift;
    } edges[] = {{{9, 19}, 0}, {{1, 1}, ssShift}};
    // At the last cell, or at the first with Shift, Tab hands the focus on and the current cell
    // stays where it was.
    for (const auto& e : edges) {
        grid->SetFocus();
        grid->SetCol(e.start.X);
        grid->SetRow(e.start.Y);
        Key(VK_TAB, e.shift);
        EXPECT_EQ(GetFocus(), other) << e.start.X << "," << e.start.Y;
        EXPECT_EQ(grid->Col(), e.start.X);
        EXPECT_EQ(grid->Row(), e.start.Y);
    }
}

TEST_F(GridsFixture, SelectCellCanRefuseAMove) {
    // Refusing row 3 blocks both Down from row 2 and a click on row 3, while a click on row 4
    // still moves the cell there.
    grid->Refuse = [](int, int row) { return row == 3; };
    grid->SetRow(2);
    Key(VK_DOWN);
    EXPECT_EQ(grid->Row(), 2);
    const TRect refused = grid->CellRect(2, 3);
    Mouse(WM_LBUTTONDOWN, refused.Left + 5, refused.Top + 5, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, refused.Left + 5, refused.Top + 5);
    EXPECT_EQ(grid->Row(), 2);
    const TRect allowed = grid->CellRect(2, 4);
    Mouse(WM_LBUTTONDOWN, allowed.Left + 5, allowed.Top + 5, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, allowed.Left + 5, allowed.Top + 5);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 4);
}

// Shift+arrows extend the selection from the anchor at 2,2; the rectangle reads left, top, right,
// bottom. A plain Down then collapses it to the new cell, column 3 row 4.
TEST_F(GridsFixture, ShiftArrowsSelectARangeWithGoRangeSelect) {
    grid->SetCol(2);
    grid->SetRow(2);
    Key(VK_DOWN, ssShift);
    Key(VK_RIGHT, ssShift);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 3, 3}));
    Key(VK_DOWN);
    EXPECT_EQ(grid->Selection(), (TGridRect{3, 4, 3, 4}));
}

TEST_F(GridsFixture, TheEditorOpensOnF2AndTypingAndClosesOnEscape) {
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetCol(2);
    grid->SetRow(3);

    // F2 keeps the text and puts the caret at its end.
    Key(VK_F2);
    ASSERT_TRUE(EditorShown());
    TInplaceEdit* editor = grid->InplaceEditor();
    EXPECT_EQ(editor->BoundsRect(), grid->CellRect(2, 3));
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_EQ(form->ActiveControl(), grid);
    EXPECT_EQ(editor->Text(), "2.3");
    Type("x");
    EXPECT_EQ(grid->Cells(2, 3), "2.3x");
    EXPECT_TRUE(grid->Log.Lines.contains("set:2,3:2.3x"));
    Key(VK_ESCAPE, 0, QChar(27));
    EXPECT_FALSE(EditorShown());
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(GetFocus(), grid);
    EXPECT_EQ(grid->Cells(2, 3), "2.3x");

    // A typed character opens the editor and replaces the text.
    grid->Log.Clear();
    Type("z");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(editor->Text(), "z");
    EXPECT_EQ(grid->Cells(2, 3), "z");
    EXPECT_EQ(grid->Log.Lines.last(), "set:2,3:z");

    // Enter closes it and opens it again.
    Key(VK_RETURN, 0, u'\r');
    EXPECT_FALSE(EditorShown());
    Key(VK_RETURN, 0, u'\r');
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(editor->SelLength(), 1);  // opened by Enter: the whole text selected
}

TEST_F(GridsFixture, NoEditorWithoutGoEditing) {
    // The current cell is still 1,1 from setup. Without goEditing, neither F2 nor typing opens an
    // editor, and the cell keeps its text.
    Key(VK_F2);
    Type("q");
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(grid->Cells(1, 1), "1.1");
}

TEST_F(GridsFixture, TheEditorHandsNavigationKeysBackToTheGrid) {
    // Each case opens the editor at 2,2 with F2 and types "y". Vertical keys, page keys and Tab
    // move the cell and close the editor, while Left and Right stay inside the text. Worked: page
    // down from row 2 moves one page of 3 rows, to row 5.
    grid->SetOptions(grid->Options() | goEditing | goTabs);
    struct Case {
        const char* name;
        unsigned short key;
        QChar ch;
        TGridCoord cell;
        bool editorShown;
    };
    const Case cases[] = {
        {"down", VK_DOWN, QChar(), {2, 3}, false},
        {"up", VK_UP, QChar(), {2, 1}, false},
        {"page down", VK_NEXT, QChar(), {2, 5}, false},
        {"tab", VK_TAB, u'\t', {3, 2}, false},
        {"left stays in the text", VK_LEFT, QChar(), {2, 2}, true},
        {"right stays in the text", VK_RIGHT, QChar(), {2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCol(2);
        grid->SetRow(2);
        Key(VK_F2);
        ASSERT_TRUE(EditorShown());
        Type("y");
        Key(c.key, 0, c.ch);
        EXPECT_EQ(grid->Col(), c.cell.X);
        EXPECT_EQ(grid->Row(), c.cell.Y);
        EXPECT_EQ(EditorShown(), c.editorShown);
        EXPECT_EQ(form->ActiveControl(), grid);
        // The cell keeps what has been typed into it, so across cases its text only gains more
        // "y"s at the end.
        EXPECT_TRUE(grid->Cells(2, 2).endsWith("y"));
        // Hides the editor before the next case opens it with F2.
        grid->HideEditor();
    }
}

TEST_F(GridsFixture, AnAlwaysShownEditorLeavesItsTextAtTheEnds) {
    // With goAlwaysShowEditor, the editor appears as soon as a cell is current and moves along
    // with it. Right with the caret at the end of the text moves the grid, and Left with the caret
    // at the start moves it back.
    grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor);
    grid->SetCol(2);
    grid->SetRow(2);
    Application->ProcessMessages();
    ASSERT_TRUE(EditorShown());
    TInplaceEdit* editor = grid->InplaceEditor();
    editor->Deselect();  // caret at the end
    Key(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_TRUE(EditorShown());  // follows the cell
    EXPECT_EQ(editor->BoundsRect(), grid->CellRect(3, 2));
    EXPECT_EQ(editor->Text(), "3.2");
    editor->SetSelection(1, 1);
    Key(VK_LEFT);  // inside the text: the caret moves
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(editor->SelStart(), 0);
    Key(VK_LEFT);  // at the start: the grid moves
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridsFixture, ClickingTheCurrentCellOpensTheEditor) {
    grid->SetOptions(grid->Options() | goEditing);
    // The first click only makes the cell current. A second click on the current cell opens the
    // editor.
    const TRect r = grid->CellRect(3, 2);
    Mouse(WM_LBUTTONDOWN, r.Left + 5, r.Top + 5, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, r.Left + 5, r.Top + 5);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_FALSE(EditorShown());
    Mouse(WM_LBUTTONDOWN, r.Left + 5, r.Top + 5, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, r.Left + 5, r.Top + 5);
    EXPECT_TRUE(EditorShown());
}

// Worked: dragging the border from 152 to 182 gives 50 + 30 = 80, and grabbing at 154 and
// releasing at 134 gives 50 - 20 = 30. Sizing predicts whether a press would start a resize, and
// the widths hook must fire once per change.
TEST_F(GridsFixture, DraggingATitleBorderSizesTheColumn) {
    struct Case {
        const char* name;
        TGridOptions options;
        TPoint from, to;
        int width;  // of column 2 afterwards
        bool changed;
    };
    // Column 2's right border lies at x = 152 (cells from 102, 50 wide).
    const Case cases[] = {
        {"wider", goColSizing, {152, 10}, {182, 12}, 80, true},
        {"narrower, grabbed beside the line", goColSizing, {154, 10}, {134, 10}, 30, true},
        {"not without goColSizing", 0, {152, 10}, {182, 10}, 50, false},
        {"not on a data row", goColSizing, {152, 30}, {182, 30}, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the default width again is what puts column 2 back to 50 for each case, as the
        // checks of the later cases require.
        grid->SetDefaultColWidth(50);
        grid->SetOptions((grid->Options() & ~goColSizing) | c.options);
        grid->Log.Clear();
        EXPECT_EQ(grid->Sizing(c.from.X, c.from.Y), c.changed);
        Drag(c.from, c.to);
        EXPECT_EQ(grid->ColWidths(2), c.width);
        EXPECT_EQ(grid->ColWidths(3), 50);
        EXPECT_EQ(grid->Log.Lines.count("widths"), c.changed ? 1 : 0);
        EXPECT_EQ(grid->GridState(), gsNormal);
    }
}

// Dragging column 2's title onto column 4 reports the move from 2 to 4. Column 2's cells and its
// width of 40 end up in column 4, and columns 3 and 4 shift left, so "3.1" is now in column 2.
TEST_F(GridsFixture, DraggingATitleMovesTheColumnWithItsCells) {
    grid->SetOptions(grid->Options() | goColMoving);
    grid->SetColWidths(2, 40);
    grid->SetCol(2);
    const TRect from = grid->CellRect(2, 0), to = grid->CellRect(4, 0);
    Drag(Point(from.Left + 5, 5), Point(to.Left + 10, 5));
    EXPECT_TRUE(grid->Log.Lines.contains("moved:2>4"));
    EXPECT_EQ(grid->Cells(4, 1), "2.1");
    EXPECT_EQ(grid->Cells(2, 1), "3.1");
    EXPECT_EQ(grid->ColWidths(4), 40);
    EXPECT_EQ(grid->ColWidths(2), 50);
    EXPECT_EQ(grid->Col(), 4);  // the current cell moved with its column

    // A press and release on one title moves nothing.
    grid->Log.Clear();
    Drag(Point(to.Left + 5, 5), Point(to.Left + 6, 6));
    EXPECT_FALSE(grid->Log.Joined().contains("moved"));
}

// The vertical bar takes ScrollBarSize from the client width. With four rows in view, TopRow can
// run from 1 to 16, which gives 16 scroll positions from 0 to 15.
TEST_F(GridsFixture, TheVerticalScrollBarScrollsTheRows) {
    grid->SetScrollBars(ssVertical);
    ASSERT_TRUE(grid->ScrollBarVisible(true));
    EXPECT_FALSE(grid->ScrollBarVisible(false));
    EXPECT_EQ(grid->ClientWidth(), 256 - ScrollBarSize);
    EXPECT_EQ(grid->ScrollMax(true), 15);  // top rows 1..16
    const int x = 256 - ScrollBarSize / 2;
    // With no border, the grid's bottom edge is at y = 105, so y = 101 hits the down arrow and y =
    // 4 the up arrow.
    Mouse(WM_LBUTTONDOWN, x, 105 - 4, MK_LBUTTON);  // the down arrow
    Mouse(WM_LBUTTONUP, x, 105 - 4);
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(grid->ScrollPos(true), 1);
    Mouse(WM_LBUTTONDOWN, x, 4, MK_LBUTTON);  // the up arrow
    Mouse(WM_LBUTTONUP, x, 4);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(grid->Row(), 1);  // the bar leaves the current cell alone

    // Dragging the thumb to the bottom shows the last rows once released.
    Mouse(WM_LBUTTONDOWN, x, 16 + 3, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, x, 200, MK_LBUTTON);
    EXPECT_EQ(grid->TopRow(), 1);  // no thumb tracking
    Mouse(WM_LBUTTONUP, x, 200);
    EXPECT_EQ(grid->TopRow(), 16);
    EXPECT_EQ(grid->ScrollPos(true), 15);
    EXPECT_FALSE(grid->MouseCapture());
}

TEST_F(GridsFixture, ScrollBarsComeOnlyWhenThereIsSomethingToScroll) {
    // With ssBoth and content wider and taller than the view, both bars show. Once 3 x 3 cells fit
    // in 256 x 106 pixels, both disappear and the client width goes back to 256.
    grid->SetScrollBars(ssBoth);
    EXPECT_TRUE(grid->ScrollBarVisible(true));
    EXPECT_TRUE(grid->ScrollBarVisible(false));
    EXPECT_EQ(grid->ClientWidth(), 256 - ScrollBarSize);
    EXPECT_EQ(grid->ClientHeight(), 106 - ScrollBarSize);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    EXPECT_FALSE(grid->ScrollBarVisible(true));
    EXPECT_FALSE(grid->ScrollBarVisible(false));
    EXPECT_EQ(grid->ClientWidth(), 256);
}

TEST_F(GridsFixture, DefaultDrawingHighlightsTheSelectionAndRaisesFixedCells) {
    grid->SetCol(2);
    grid->SetRow(2);
    // Shift+Down from 2,2 selects rows 2 and 3 of column 2. The current cell, at 2,3, is drawn in
    // the window colour and not highlighted.
    Key(VK_DOWN, ssShift);
    const QImage image = form->RenderToImage();
    auto pixel = [&](int col, int row) {
        const TRect r = grid->CellRect(col, row);
        // Samples 20 pixels right of the cell's centre, clear of its short text.
        return image.pixel(r.Left + r.Width() / 2 + 20, r.Top + r.Height() / 2);
    };
    const QRgb highlight = ColorToQColor(clHighlight).rgb();
    EXPECT_EQ(pixel(2, 2), highlight);  // selected
    EXPECT_NE(pixel(2, 3), highlight);  // the focused cell of the range is drawn plain
    EXPECT_EQ(pixel(2, 3), ColorToQColor(clWindow).rgb());
    EXPECT_EQ(pixel(3, 2), ColorToQColor(clWindow).rgb());
    EXPECT_EQ(pixel(2, 0), ColorToQColor(clBtnFace).rgb());
    const TRect fixed = grid->CellRect(2, 0);
    // A fixed cell's left edge is drawn in clBtnHighlight. The pixel at its Right coordinate lies
    // on the black grid line that follows it.
    EXPECT_EQ(image.pixel(fixed.Left, fixed.Top + 5), ColorToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(image.pixel(fixed.Right, fixed.Top + 5), ColorToQColor(clBlack).rgb());  // the line
}

// With default drawing off, OnDrawCell reports each cell's state. The map keeps only the latest
// state per cell, so nine entries show every cell of the 3 x 3 grid was drawn. Fixed cells report
// gdFixed, the current cell 1,1 reports gdSelected | gdFocused, and any other cell reports no
// flags.
TEST(GridsDrawGrid, DrawCellHearsEachCellWithItsState) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto* grid = new TDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetDefaultDrawing(false);
    std::map<std::pair<int, int>, TGridDrawState> states;
    grid->OnDrawCell = [&](TObject*, int c, int r, const TRect&, TGridDrawState s) { states[std::make_pair(c, r)] = s; };
    auto state = [&](int c, int r) { return states[std::make_pair(c, r)]; };
    form.Show();
    grid->SetFocus();
    form.RenderToImage();
    EXPECT_EQ(states.size(), 9u);
    EXPECT_EQ(state(0, 0), gdFixed);
    EXPECT_EQ(state(2, 0), gdFixed);
    EXPECT_EQ(state(1, 1), gdSelected | gdFocused);
    EXPECT_EQ(state(2, 2), 0u);
    // Handles any messages still queued before the form is destroyed at the end of the test.
    Application->ProcessMessages();
}
