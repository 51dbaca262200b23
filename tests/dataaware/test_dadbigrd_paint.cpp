/*
 * Painting tests that render the grid's form, or a plain bitmap, to an image and probe single
 * pixels or bands of ink. The helpers find the indicator glyph, the check box and the rightmost
 * ink inside a cell by centring fixed-size boxes in it. The cases cover the indicator glyph for
 * each dataset state, titles split at '~', selection colours with and without focus, check-box
 * styles and 3D cell lines. The free-standing text writers and the copy and size modes of picture
 * cells are covered too.
 */
#include "dagrid_test.h"

#include "dataaware/daintl.h"

#include <array>
#include <vector>

namespace {

// Turns a TColor into the QRgb that QImage::pixel returns, so colours compare directly with
// pixels.
QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// The glyph drawn in an indicator cell, '#' for each black pixel.
std::vector<std::string> GlyphIn(const QImage& image, const TRect& cell) {
    // The glyph is a 6 × 11 box centred in the cell and shifted one pixel right. For a cell 11
    // wide and 20 tall at 0, 0: x0 = (11 - 6) / 2 + 1 = 3 and y0 = (20 - 11) / 2 = 4.
    const int x0 = cell.Left + (cell.Width() - 6) / 2 + 1, y0 = cell.Top + (cell.Height() - 11) / 2;
    std::vector<std::string> rows;
    for (int y = 0; y < 11; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) row += image.pixel(x0 + x, y0 + y) == qRgb(0, 0, 0) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The rightmost dark pixel inside the cell, leaving out its one-pixel border, or -1 when the cell
// has no ink.
int InkRight(const QImage& image, const TRect& cell) {
    int right = -1;
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
        for (int x = cell.Left + 1; x < cell.Right - 1; ++x)
            if (Dark(image.pixel(x, y))) right = std::max(right, x);
    return right;
}

TRect CheckBoxIn(const TRect& cell) {
    // A 10 × 10 box centred in the cell. For a cell from 0 to 60 across and 0 to 20 down, it
    // starts at 25, 5.
    return Bounds((cell.Left + cell.Right - 10) / 2, (cell.Top + cell.Bottom - 10) / 2, 10, 10);
}

}  // namespace

TEST_F(DaGridFixture, TheIndicatorShowsTheDataSetsState) {
    using Glyph = std::vector<std::string>;
    // The expected glyphs, row by row from the top, with '#' for black: an arrow for browsing, an
    // I-beam for editing and an asterisk for inserting.
    const Glyph arrow = {"#.....", "##....", "###...", "####..", "#####.", "######",
                         "#####.", "####..", "###...", "##....", "#....."};
    const Glyph ibeam = {"######", "..##..", "..##..", "..##..", "..##..", "..##..",
                         "..##..", "..##..", "..##..", "..##..", "######"};
    const Glyph asterisk = {"......", "......", "......", ".#..#.", "..##..", "######",
                            "..##..", ".#..#.", "......", "......", "......"};
    struct Case {
        const char* name;
        std::function<void()> enter;
        int row;
        const Glyph& glyph;
    } cases[] = {
        {"browsing", [&] { table->SetRecNo(3); }, 3, arrow},
        {"editing", [&] { table->SetRecNo(2); table->Edit(); }, 2, ibeam},
        {"inserting", [&] { table->SetRecNo(4); table->Insert(); }, 4, asterisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        EXPECT_EQ(grid->Row(), 1 + grid->DataLink()->ActiveRecord());
        const QImage image = form->RenderToImage();
        EXPECT_EQ(GlyphIn(image, grid->CellRect(0, grid->Row())), c.glyph);
        // Only the current record's row carries one.
        const int otherRow = c.row == 1 ? 2 : 1;
        EXPECT_EQ(GlyphIn(image, grid->CellRect(0, otherRow)), Glyph(11, "......"));
        // An open edit or insert is cancelled so that the next case starts browsing.
        if (table->State() != TDataSetState::dsBrowse) table->Cancel();
    }
    // In yellow the glyph's black is yellow and its white the cell's brush.
    grid->SetIndicatorColor(icYellow);
    table->SetRecNo(1);
    const QImage image = form->RenderToImage();
    const TRect cell = grid->CellRect(0, 1);
    const int x0 = cell.Left + (cell.Width() - 6) / 2 + 1, y0 = cell.Top + (cell.Height() - 11) / 2;
    // Row 5, column 0 of the arrow is black, so in yellow it is yellow. Row 0, column 5 is white,
    // so it takes the cell's button-face brush.
    EXPECT_EQ(image.pixel(x0, y0 + 5), Rgb(clYellow));
    EXPECT_EQ(image.pixel(x0 + 5, y0), Rgb(clBtnFace));
}

TEST_F(DaGridFixture, TitlesSplitAtTheTildeOnlyWithMoreThanOneLine) {
    grid->SetTitleLines(3);
    QImage image = form->RenderToImage();
    TRect cell = grid->CellRect(VaoCol, 0);
    auto bands = InkBands(image, cell);
    // With three title lines, "Vão~(m)" draws as two bands, and the two-line block sits within 4
    // pixels of the centre.
    ASSERT_EQ(bands.size(), 2u);  // "Vão" over "(m)"
    // The block of two lines is centred in the title row.
    const int above = bands.front().first - cell.Top, below = cell.Bottom - 1 - bands.back().second;
    EXPECT_LE(std::abs(above - below), 4) << above << " " << below;
    const int twoLineRight = InkRight(image, cell);

    grid->SetTitleLines(1);
    image = form->RenderToImage();
    cell = grid->CellRect(VaoCol, 0);
    bands = InkBands(image, cell);
    ASSERT_EQ(bands.size(), 1u);
    // One line "Vão~(m)", the tilde and all: wider than either piece.
    EXPECT_GT(InkRight(image, cell) - cell.Left, twoLineRight - cell.Left + 10);
}

TEST_F(DaGridFixture, TheSelectedCellKeepsTheSelectionColours) {
    std::vector<bool> highlights;
    // The event sees highlight set only for the current cell. Every other cell gets a yellow brush
    // here, so any yellow cell was not highlighted.
    grid->OnCalcCellColors = [&](TObject*, TField*, TGridDrawState, bool highlight, TFont*, TBrush* brush) {
        highlights.push_back(highlight);
        if (!highlight) brush->SetColor(clYellow);  // a stripe on every other cell
    };
    table->SetRecNo(2);
    grid->SetSelectedIndex(1);
    const QImage image = form->RenderToImage();
    const TRect current = grid->CellRect(LajeCol, 2);
    // A pixel near the current cell's right edge, clear of its text, shows the selection colour.
    // Somewhere in its first 17 pixels, the text is drawn in the highlight text colour.
    EXPECT_EQ(image.pixel(current.Right - 3, current.Top + 4), Rgb(clHighlight));
    bool lightText = false;
    for (int x = current.Left + 3; x < current.Left + 20; ++x)
        for (int y = current.Top + 2; y < current.Bottom - 2; ++y) lightText |= image.pixel(x, y) == Rgb(clHighlightText);
    EXPECT_TRUE(lightText);
    EXPECT_EQ(image.pixel(grid->CellRect(LajeCol, 3).Right - 3, current.Top + 20), Rgb(clYellow));
    // Exactly one cell is painted as highlighted.
    EXPECT_EQ(std::count(highlights.begin(), highlights.end(), true), 1);

    // Without the focus nothing is highlighted, unless dgAlwaysShowSelection.
    other->SetFocus();
    EXPECT_EQ(form->RenderToImage().pixel(current.Right - 3, current.Top + 4), Rgb(clYellow));
    grid->SetOptions(grid->Options() | dgAlwaysShowSelection);
    EXPECT_EQ(form->RenderToImage().pixel(current.Right - 3, current.Top + 4), Rgb(clHighlight));
}

TEST_F(DaGridFixture, CheckBoxCellsShowATickOrACrossByStyle) {
    // The style is a global setting, so it is saved here and put back after the loop.
    const TdaCheckBoxInGridStyle saved = daGlobalIntl()->CheckBoxInGridStyle();
    using S = TdaCheckBoxInGridStyle;
    struct Case {
        S style;
        bool tick;
    } cases[] = {{S::cbStyleCheckmark, true}, {S::cbStyleAuto, true}, {S::cbStyleXmark, false}};
    // The grid loses focus, so no cell is highlighted and the box interiors keep the window
    // colour.
    other->SetFocus();  // nothing highlighted
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        daGlobalIntl()->SetCheckBoxInGridStyle(c.style);
        const QImage image = form->RenderToImage();
        // Row 1 holds True and row 2 holds False in the Semi column.
        const TRect checked = CheckBoxIn(grid->CellRect(SemiCol, 1));    // True
        const TRect unchecked = CheckBoxIn(grid->CellRect(SemiCol, 2));  // False
        const int l = checked.Left, t = checked.Top;
        const QRgb black = qRgb(0, 0, 0), window = Rgb(clWindow);
        // The sunken frame: black top and left inside, white bottom and right outside.
        EXPECT_EQ(image.pixel(l + 4, t + 1), black);
        EXPECT_EQ(image.pixel(l + 4, checked.Bottom - 1), Rgb(clWhite));
        if (c.tick) {
            // The tick has black at its lowest point and at its upper right, and leaves the top
            // left corner in the window colour.
            EXPECT_EQ(image.pixel(l + 4, t + 8), black);  // the tick's lowest point
            EXPECT_EQ(image.pixel(l + 8, t + 2), black);
            EXPECT_EQ(image.pixel(l + 2, t + 2), window);
        } else {
            // The cross is black at both top corners and where the diagonals meet near the middle.
            EXPECT_EQ(image.pixel(l + 2, t + 2), black);  // both diagonals
            EXPECT_EQ(image.pixel(l + 7, t + 2), black);
            EXPECT_EQ(image.pixel(l + 4, t + 4), black);
            EXPECT_EQ(image.pixel(l + 5, t + 4), black);
        }
        // The unchecked box's 4 × 4 middle must be all window colour.
        for (int y = unchecked.Top + 3; y < unchecked.Top + 7; ++y)
            for (int x = unchecked.Left + 3; x < unchecked.Left + 7; ++x) EXPECT_EQ(image.pixel(x, y), window);
    }
    daGlobalIntl()->SetCheckBoxInGridStyle(saved);
}

TEST_F(DaGridFixture, AWhiteGridsWhiteCellsGetNo3DLines) {
    other->SetFocus();
    TColor brush = clWindow;
    // Each case sets every data cell to a given brush and turns Ctl3D on or off, then expects the
    // colours of the line at the cell's right edge and bottom edge.
    grid->OnCalcCellColors = [&](TObject*, TField*, TGridDrawState, bool, TFont*, TBrush* b) { b->SetColor(brush); };
    struct Case {
        const char* name;
        TColor brush;
        bool ctl3D;
        TColor rightLine, bottomLine;
    } cases[] = {
        {"white brush: the plain grid lines", clWindow, true, clSilver, clSilver},
        {"other brush: highlight and shadow", clYellow, true, clBtnShadow, clBtnShadow},
        {"without Ctl3D none", clYellow, false, clSilver, clSilver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush = c.brush;
        grid->SetCtl3D(c.ctl3D);
        const QImage image = form->RenderToImage();
        const TRect cell = grid->CellRect(LajeCol, 3);
        // A window-coloured brush keeps the plain silver grid lines. Another brush with Ctl3D on
        // gets button-shadow lines on the right and bottom.
        EXPECT_EQ(image.pixel(cell.Right, (cell.Top + cell.Bottom) / 2), Rgb(c.rightLine));
        EXPECT_EQ(image.pixel((cell.Left + cell.Right) / 2, cell.Bottom), Rgb(c.bottomLine));
        // A check-box cell follows the same rule.
        const TRect box = grid->CellRect(SemiCol, 3);
        EXPECT_EQ(image.pixel(box.Right, (box.Top + box.Bottom) / 2), Rgb(c.rightLine));
    }
    // Fixed cells always get theirs: black at the far side.
    const QImage image = form->RenderToImage();
    const TRect title = grid->CellRect(LajeCol, 0);
    // The title cell has a black right side and a button-highlight left side, whatever the data
    // cells' brush.
    EXPECT_EQ(image.pixel(title.Right, (title.Top + title.Bottom) / 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(title.Left, (title.Top + title.Bottom) / 2), Rgb(clBtnHighlight));
}

TEST(DaGridText, TheWordWrapWriterBreaksAtBlanksAndLineEnds) {
    TBitmap bitmap(200, 80);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font()->SetName("DejaVu Sans");
    canvas->Font()->SetHeight(-11);
    canvas->Brush()->SetColor(clWindow);
    const int lineHeight = canvas->TextHeight("Wg");
    // The width leaves 2 pixels of left offset plus 1 spare, so "um dois" fits on a line and a
    // third word does not.
    const int width = 2 + canvas->TextWidth("um dois") + 1;  // two words a line, not three
    struct Case {
        const char* text;
        int height;
        size_t lines;
    } cases[] = {
        {"um dois um dois um dois", 80, 3},
        {"um\r\ndois\n\rum", 80, 3},               // CR LF and LF CR each end one line
        {"Pavimentoscontinuosmesmo um", 80, 2},    // a word wider than the line stands alone
        {"um dois um dois", 2 + lineHeight + 4, 2},  // a line that starts inside is clipped
        {"um dois um dois", 2 + lineHeight, 1},    // none starts at the bottom or below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        canvas->FillRect(Rect(0, 0, 200, 80));
        // Each case draws into a rectangle of the given height, with text offset 2, 2 from its
        // corner, and counts the lines of ink drawn on the cleared bitmap.
        daWriteTextWrap(canvas, Rect(0, 0, width, c.height), 2, 2, QString::fromUtf8(c.text), taLeftJustify);
        EXPECT_EQ(InkBands(bitmap.Image(), Rect(-1, -1, 201, 81)).size(), c.lines);
    }
    // The one-line writer puts right-aligned text 3 pixels from the right edge.
    canvas->FillRect(Rect(0, 0, 200, 80));
    daWriteText(canvas, Rect(0, 0, 70, 20), 2, 2, "10", taRightJustify);
    const int right = InkRight(bitmap.Image(), Rect(-1, -1, 201, 21));
    // Right-aligned text must end 3 pixels short of the right edge: its ink lies strictly between
    // x = 62 and x = 67.
    EXPECT_TRUE(right > 70 - 3 - 5 && right < 70 - 3) << right;
}

TEST(DaGridPictures, APictureCellDrawsByItsCopyAndSizeModes) {
    TFakeDialogs dialogs;
    SetDialogService(&dialogs);
    // This test builds its own table, with a text field and a graphic field, instead of using the
    // fixture. The first record holds a red 4 × 4 bitmap and the second holds no picture.
    auto table = std::make_unique<TdaClientDataSet>();
    table->FieldDefs().Add("Nome", TFieldType::ftString, 8);
    table->FieldDefs().Add("Pic", TFieldType::ftGraphic);
    table->CreateDataSet();
    TBitmap red(4, 4);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 4, 4));
    table->AppendRecord({"a", red.SaveToBytes()});
    table->AppendRecord({"b", QVariant()});
    table->First();
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 300, 200);
    auto* source = new TdaDataSource(form.get());
    source->SetDataSet(table.get());
    auto* grid = new TdaCustomDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetBounds(0, 0, 250, 150);
    grid->SetDataSource(source);
    table->FieldByName("Pic")->SetDisplayWidth(10);
    form->Show();
    struct Case {
        const char* line;
        // Each ControlType line gives the field, the picture kind, the copy mode and the size
        // mode. Stretching fills the cell with red, Not Source Copy inverts red to aqua, and
        // Original Size leaves the red only at the top left.
        TColor centre, corner;  // the cell's middle, and its pixel at (left + 1, top + 1)
    } cases[] = {
        {"Pic;Bitmap;Source Copy;Stretch To Fit", clRed, clRed},
        {"Pic;Bitmap;Not Source Copy;Stretch To Fit", clAqua, clAqua},
        {"Pic;Bitmap;Source Copy;Original Size", clWindow, clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        table->ControlType()->Clear();
        table->ControlType()->Add(c.line);
        const QImage image = form->RenderToImage();
        // Column 2 is Pic, after the indicator column and Nome. Row 1 holds the picture record and
        // row 2 the empty one.
        const TRect cell = grid->CellRect(2, 1);
        EXPECT_EQ(image.pixel((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2), ColorToQColor(c.centre).rgb());
        EXPECT_EQ(image.pixel(cell.Left + 1, cell.Top + 1), ColorToQColor(c.corner).rgb());
        // An empty field is a plain cell.
        const TRect empty = grid->CellRect(2, 2);
        EXPECT_EQ(image.pixel((empty.Left + empty.Right) / 2, (empty.Top + empty.Bottom) / 2), ColorToQColor(clWindow).rgb());
    }
    // The form, which owns the grid, goes first. The fake dialog service is then unset before the
    // local it points to goes out of scope.
    form.reset();
    SetDialogService(nullptr);
}
