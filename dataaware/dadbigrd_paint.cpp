// The data grid base: how cells are painted. Titles of one or more lines, the indicator
// column's state glyphs, data cells with their colours, check-box and picture cells, the 3-D
// lines of each cell, and the text writers the library's edits share.

#include "dadbigrd.h"

#include "dataaware/dacommon.h"
#include "dataaware/daintl.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/window/sysmetrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Grey of the outer top edge of every check box, and of the outer left edge of the cross style.
constexpr TColor clGrey = 0x808080;
// Each glyph pattern in MakeGlyphs has one 6-character string for each of its 11 rows, and
// DrawGlyph reads exactly these bounds.
constexpr int GlyphWidth = 6, GlyphHeight = 11;

// The shared glyphs (current record, editing, inserting) and the work bitmap.
struct TGridGlyphs {
    // Arrow, Edit and Insert hold the indicator glyphs; Work is the scratch surface DrawCheckBox
    // draws the cross style on before copying it to the grid.
    TBitmap Arrow{GlyphWidth, GlyphHeight}, Edit{GlyphWidth, GlyphHeight}, Insert{GlyphWidth, GlyphHeight};
    TBitmap Work{16, 16};
};

// GridCount counts the grids holding the glyphs, and Glyphs exists only while that count is above
// zero. Code that draws with Glyphs checks for null first.
int GridCount = 0;
TGridGlyphs* Glyphs = nullptr;

// Black pixels on white, one text row per pixel row ('#' black).
void DrawGlyph(TBitmap& bitmap, const std::array<const char*, GlyphHeight>& rows) {
    // The fill comes first so every pixel that is not '#' is white. Under the indicator's cmSrcAnd
    // copy, white AND the cell leaves the cell's colour, and black stays black.
    QImage& image = bitmap.Image();
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < GlyphHeight; ++y)
        for (int x = 0; x < GlyphWidth; ++x)
            if (rows[static_cast<size_t>(y)][x] == '#') image.setPixel(x, y, qRgb(0, 0, 0));
    // Tells the bitmap its image was edited directly through Image().
    bitmap.Changed();
}

// Each pattern has 11 strings of 6 characters, matching GlyphHeight and GlyphWidth.
void MakeGlyphs(TGridGlyphs& g) {
    DrawGlyph(g.Arrow, {"#.....", "##....", "###...", "####..", "#####.", "######",
                        "#####.", "####..", "###...", "##....", "#....."});
    DrawGlyph(g.Edit, {"######", "..##..", "..##..", "..##..", "..##..", "..##..",
                       "..##..", "..##..", "..##..", "..##..", "######"});
    DrawGlyph(g.Insert, {"......", "......", "......", ".#..#.", "..##..", "######",
                         "..##..", ".#..#.", "......", "......", "......"});
}

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// The pen colour stays set on the canvas after the call, so callers that draw on with a known
// colour set it again.
void Line(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen()->SetColor(color);
    Line(canvas, x1, y1, x2, y2);
}

// The text's x for an alignment inside the rectangle.
int AlignedX(TCanvas& canvas, const TRect& rect, int dx, const QString& text, TAlignment alignment) {
    // Only the left case uses dx. Right alignment keeps a 3-pixel margin. Centre example: a rect
    // from 0 to 100 with text 40 wide gives 0 + 50 - 20 = 30.
    switch (alignment) {
    case taRightJustify: return rect.Right - canvas.TextWidth(text) - 3;
    case taCenter: return rect.Left + (rect.Right - rect.Left) / 2 - canvas.TextWidth(text) / 2;
    default: return rect.Left + dx;
    }
}

// A line of text clipped to the rectangle, over what is there.
void TextOver(TCanvas& canvas, const TRect& rect, int x, int y, const QString& text) {
    // The brush style is saved, cleared so the text lays no background, then restored so the
    // caller's fill style survives.
    const TBrushStyle style = canvas.Brush()->Style();
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextRect(rect, x, y, text);
    canvas.Brush()->SetStyle(style);
}

}  // namespace

// ================================================================ text writers

void daWriteText(TCanvas* canvas, const TRect& rect, int dx, int dy, const QString& text, TAlignment alignment) {
    // Every colour of this desktop is a pure device colour: the text goes straight on, opaque.
    canvas->Brush()->SetStyle(bsSolid);
    // TextRect clips to the rect, so text longer than the cell is cut at its edge.
    canvas->TextRect(rect, AlignedX(*canvas, rect, dx, text, alignment), rect.Top + dy, text);
}

// Fills the cell, then lays the text out word by word, one line per lineHeight, until a line would
// start at or below the bottom.
void daWriteTextWrap(TCanvas* canvas, const TRect& rect, int dx, int dy, const QString& text, TAlignment alignment) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    // "Wg" measures a line that has both ascenders and descenders.
    const int lineHeight = canvas->TextHeight(QStringLiteral("Wg"));
    // The width the words may take. For example, a cell 80 wide with dx 3 leaves 77 pixels.
    const int room = rect.Width() - dx;
    int y = rect.Top + dy;
    QString line;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') line += text[i++];  // leading blanks stay
    // flush returns false once the next line would start at or past rect.Bottom, and the caller
    // then stops drawing.
    auto flush = [&]() {
        TextOver(*canvas, rect, AlignedX(*canvas, rect, dx, line, alignment), y, line);
        line.clear();
        y += lineHeight;
        return y < rect.Bottom;
    };
    // Each pass reads one word and the single separator after it. A run of blanks yields empty
    // words that are skipped, so inner spaces collapse to one.
    while (i < n) {
        QString word;
        while (i < n && text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n') word += text[i++];
        bool lineEnds = false;
        if (i < n) {
            const QChar sep = text[i++];
            if (sep == u'\r' || sep == u'\n') {
                lineEnds = true;
                // A CR LF or LF CR pair counts as one break, but two equal characters in a row,
                // such as "\n\n", count as two.
                if (i < n && (text[i] == u'\r' || text[i] == u'\n') && text[i] != sep) ++i;  // CR LF or LF CR
            }
        }
        if (!word.isEmpty()) {
            // The first word on a line goes on without a joining space, even when it is wider than
            // room.
            const bool blankLine = line.trimmed().isEmpty();
            const QString joined = blankLine ? line + word : line + u' ' + word;
            if (blankLine || canvas->TextWidth(joined) <= room) {
                line = joined;
            } else {
                if (!flush()) return;
                line = word;  // a word wider than the line stands alone on it
            }
        }
        // A break flushes even an empty line, so "a\n\nb" leaves one blank line between a and b.
        if (lineEnds && !flush()) return;
    }
    // The last line has no break after it.
    if (!line.isEmpty()) flush();
}

// ================================================================ shared glyphs

void TdaCustomDBGrid::AcquireGlyphs() {
    // The post-increment tests the old count, so only the first grid creates and draws the glyphs.
    if (GridCount++ == 0) {
        Glyphs = new TGridGlyphs;
        MakeGlyphs(*Glyphs);
    }
}

void TdaCustomDBGrid::ReleaseGlyphs() {
    // Each AcquireGlyphs must be matched by one release. The last one frees the glyphs and nulls
    // the pointer that drawing code checks.
    if (--GridCount == 0) {
        delete Glyphs;
        Glyphs = nullptr;
    }
}

// ================================================================ hooks

void TdaCustomDBGrid::DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font, TBrush* brush) {
    // FWhiteBrush is taken after the handler, so DrawCellLines judges the brush the handler left.
    // A white brush on a white grid suppresses the cell's 3-D lines.
    if (OnCalcCellColors) OnCalcCellColors(this, field, state, highlight, font, brush);
    FWhiteBrush = ColorToRGB(brush->Color()) == 0xFFFFFF;
}

void TdaCustomDBGrid::DoCalcTitleAttributes(const QString& fieldName, TFont* font, TBrush* brush, TAlignment& alignment) {
    if (OnCalcTitleAttributes) OnCalcTitleAttributes(this, fieldName, font, brush, alignment);
}

void TdaCustomDBGrid::DoDrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
    if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}

TColor TdaCustomDBGrid::GetCellColor(int col) {
    (void)col;
    // The base ignores the column and gives the grid colour to every cell.
    return Color();
}

bool TdaCustomDBGrid::HighlightCell(int col, int row, const QString& value, TGridDrawState state) {
    (void)col;
    (void)value;
    // In multi-select mode, highlight follows the row's selection alone, and neither state nor
    // focus counts. Example: row 3 with one title row tests data row 2.
    if (FOptions & dgMultiSelect) return IsRowSelected(row - FTitleOffset);
    // Focus in the in-place editor counts as the grid's focus.
    const bool focused = Focused() || (InplaceEditor() && InplaceEditor()->Focused());
    return (state & gdSelected) && (focused || (FOptions & dgAlwaysShowSelection));
}

void TdaCustomDBGrid::GetFieldDisplayText(int dataCol, QString& text) {
    const TField* field = Fields(dataCol);
    // A column with no field shows empty text.
    text = field ? field->DisplayText() : QString();
}

// ================================================================ cells

void TdaCustomDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas& canvas = *Canvas();
    // These flags carry facts from the painting steps of this one cell to DrawCellLines, so they
    // start cleared for each cell.
    FFocusRectDrawn = FLinesDrawn = FWhiteBrush = FPaintHighlight = false;
    // Fixed cells, meaning titles and the indicator, take the title font and colour; all other
    // cells take the grid's.
    canvas.Font()->Assign((state & gdFixed) ? FTitleFont.get() : Font());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor((state & gdFixed) ? FTitleColor : Color());
    // Check-box and picture cells paint everything themselves, lines included, and end the call.
    if (DrawControlCell(col, row, rect, state)) return;
    // With an indicator column and one title row, grid cell (0,0) becomes data column -1 and data
    // row -1. The title test comes first, so that corner is painted as a title.
    const int dataRow = row - FTitleOffset, dataCol = col - FIndicatorOffset;
    if (dataRow < 0) DrawTitleCell(col, row, rect, state);
    else if (!FDataLink->Active()) canvas.FillRect(rect);
    else if (dataCol < 0) DrawIndicatorCell(rect, dataRow);
    else DrawDataCell(col, row, rect, state);
    // Title buttons and control cells have already set FLinesDrawn, so this call leaves their
    // cells alone.
    if (FDefaultDrawing) DrawCellLines(rect, col, row, state);
}

void TdaCustomDBGrid::DrawTitleCell(int col, int row, const TRect& rect, TGridDrawState state) {
    (void)state;
    TCanvas& canvas = *Canvas();
    const int dataCol = col - FIndicatorOffset;
    // Only a column with a field lets the handler change the alignment.
    TAlignment alignment = FTitleAlignment;
    QString text;
    if (const TField* field = Fields(dataCol)) {
        DoCalcTitleAttributes(field->FieldName(), canvas.Font(), canvas.Brush(), alignment);
        text = field->DisplayLabel();
    } else if (dataCol >= 0 && !FUseTFields && dataCol < FSelected->Count()) {
        // Without TFields, the title is the third tab-separated part of the selected string.
        // DropDown in the lookup combo builds that string as name, width and label.
        text = FSelected->Strings(dataCol).section(u'\t', 2, 2);
    }
    canvas.FillRect(rect);
    // A negative data row sends WriteCellText down its title path.
    WriteCellText(rect, dataCol, row - FTitleOffset, text, alignment);
    if (FTitleButtons && dataCol >= 0) {
        // The raised or sunken edge replaces the title cell's 3-D lines, so DrawCellLines is told
        // to skip them.
        FLinesDrawn = true;
        TRect frame = rect;
        const bool pressed = col == FPressedCol && row == FPressedRow;
        canvas.DrawEdge(frame, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
}

void TdaCustomDBGrid::DrawIndicatorCell(const TRect& rect, int dataRow) {
    TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    // The glyph goes only on the active record's row, and never when there are no records or the
    // glyphs are released. FIndicatorRow then records that row.
    if (dataRow != FDataLink->ActiveRecord() || FDataLink->RecordCount() == 0 || !Glyphs) return;
    FIndicatorRow = dataRow;
    TBitmap* glyph = &Glyphs->Arrow;
    // Edit and insert states pick their own glyphs, and every other state shows the arrow.
    switch (FDataLink->DataSet()->State()) {
    case TDataSetState::dsEdit: glyph = &Glyphs->Edit; break;
    case TDataSetState::dsInsert: glyph = &Glyphs->Insert; break;
    default: break;
    }
    // The glyph is centred, then moved one pixel right. In a cell 11 wide: (11 - 6) / 2 + 1 puts
    // it 3 pixels in.
    const int x = rect.Left + (rect.Width() - GlyphWidth) / 2 + 1;
    const int y = rect.Top + (rect.Height() - GlyphHeight) / 2;
    const TRect dest = Bounds(x, y, GlyphWidth, GlyphHeight);
    if (FIndicatorColor == icYellow) {
        // White becomes the cell's brush, black becomes yellow.
        TBitmap coloured(GlyphWidth, GlyphHeight);
        // Each pixel darker than grey 128 becomes yellow and the rest take the cell's brush
        // colour, so the yellow glyph sits on the cell's background.
        const QRgb back = ColorToQColor(canvas.Brush()->Color()).rgb(), ink = ColorToQColor(clYellow).rgb();
        for (int gy = 0; gy < GlyphHeight; ++gy)
            for (int gx = 0; gx < GlyphWidth; ++gx)
                coloured.Image().setPixel(gx, gy, qGray(glyph->Image().pixel(gx, gy)) < 128 ? ink : back);
        canvas.Draw(x, y, coloured);
    } else {
        // Under cmSrcAnd, white glyph pixels keep the cell's colour and black ones draw black. The
        // copy mode is restored afterwards for later drawing.
        const TCopyMode mode = canvas.CopyMode();
        canvas.SetCopyMode(cmSrcAnd);
        canvas.CopyRect(dest, *glyph->Canvas(), Rect(0, 0, GlyphWidth, GlyphHeight));
        canvas.SetCopyMode(mode);
    }
}

void TdaCustomDBGrid::DrawDataCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas& canvas = *Canvas();
    const int dataRow = row - FTitleOffset, dataCol = col - FIndicatorOffset;
    TField* field = Fields(dataCol);
    // Columns without a field and rows past the last record are painted blank.
    if (!field || dataRow >= FDataLink->RecordCount()) {
        canvas.FillRect(rect);
        return;
    }
    // The link's active record is moved to the painted row only to read it. The catch puts it back
    // and rethrows, so the grid's current record is unchanged on every exit.
    const int saved = FDataLink->ActiveRecord();
    // The cell being painted is stored before the hooks below run.
    FPaintDataRow = dataRow;
    FPaintDataCol = dataCol;
    try {
        FDataLink->SetActiveRecord(dataRow);
        QString text;
        GetFieldDisplayText(dataCol, text);
        const bool highlight = HighlightCell(col, row, text, state);
        FPaintHighlight = highlight;
        // Highlight colours are set before the hook, so the handler sees them and may override
        // them.
        if (highlight) {
            canvas.Brush()->SetColor(clHighlight);
            canvas.Font()->SetColor(clHighlightText);
        }
        DoCalcCellColors(field, state, highlight, canvas.Font(), canvas.Brush());
        if (FDefaultDrawing) WriteCellText(rect, dataCol, dataRow, text, field->Alignment());
        else canvas.FillRect(rect);
        DoDrawDataCell(rect, field, state);
        // The focus rect is drawn after the handler so it stays on top of whatever the handler
        // painted.
        DrawFocusIfActive(rect, highlight);
    } catch (...) {
        FDataLink->SetActiveRecord(saved);
        throw;
    }
    FDataLink->SetActiveRecord(saved);
}

void TdaCustomDBGrid::DrawFocusIfActive(const TRect& rect, bool highlight) {
    // Row select highlights the whole row, so no single-cell focus rect is drawn then.
    // FFocusRectDrawn makes DrawCellLines skip the near lines that would cross the dotted rect.
    if (FDefaultDrawing && highlight && !Designing() && !(FOptions & dgRowSelect) && IsActiveControl()) {
        Canvas()->DrawFocusRect(rect);
        FFocusRectDrawn = true;
    }
}

void TdaCustomDBGrid::WriteCellText(const TRect& rect, int dataCol, int dataRow, const QString& text, TAlignment alignment) {
    TCanvas& canvas = *Canvas();
    // Data text keeps a 3-pixel left margin and a 2-pixel top margin, and is wrapped only with
    // dgWordWrap.
    if (dataRow >= 0) {
        if (FOptions & dgWordWrap) daWriteTextWrap(&canvas, rect, 3, 2, text, alignment);
        else daWriteText(&canvas, rect, 3, 2, text, alignment);
        return;
    }
    // A pressed title button moves its text one pixel right and one down.
    const bool pressed = FPressedCol == dataCol + FIndicatorOffset && FPressedRow == dataRow + FTitleOffset;
    const int dx = 3 + (pressed ? 1 : 0), shift = pressed ? 1 : 0;
    // With more than one title line, '~' splits the title, so "Unit~Price" gives two lines.
    const QStringList pieces = FTitleLines > 1 ? text.split(u'~') : QStringList{text};
    const int lines = static_cast<int>(pieces.size());
    // The height is measured on the whole title, and on "W" when it is empty, so the block is
    // centred even without text.
    const int textHeight = canvas.TextHeight(text.isEmpty() ? QStringLiteral("W") : text);
    // The block is centred in the title row's height. Example: a row 40 high with 2 lines of 14
    // gives trunc(20 - 14) = 6.
    const int top = static_cast<int>(std::trunc(RowHeights(0) * 0.5 - textHeight * lines * 0.5)) + shift;
    canvas.FillRect(rect);
    for (int n = 0; n < lines; ++n) {
        const QString& piece = pieces[n];
        const int y = rect.Top + (n == 0 ? top : n * textHeight + top + 1);
        TextOver(canvas, rect, AlignedX(canvas, rect, dx, piece, alignment), y, piece);
    }
}

// ================================================================ control-type cells

void TdaCustomDBGrid::FillDataCell(int col, int row, TField* field, const TRect& rect, TGridDrawState state, bool& highlight) {
    TCanvas& canvas = *Canvas();
    // The column's colour is set first; highlight then replaces it, and the handler has the last
    // say.
    canvas.Brush()->SetColor(GetCellColor(col));
    highlight = HighlightCell(col, row, QString(), state);
    FPaintHighlight = highlight;
    if (highlight) {
        canvas.Brush()->SetColor(clHighlight);
        canvas.Font()->SetColor(clHighlightText);
    }
    DoCalcCellColors(field, state, highlight, canvas.Font(), canvas.Brush());
    // The style is set again, so the fill covers the cell whatever style the handler left.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(rect);
}

bool TdaCustomDBGrid::DrawControlCell(int col, int row, const TRect& rect, TGridDrawState state) {
    const int dataRow = row - FTitleOffset, dataCol = col - FIndicatorOffset;
    // Only data rows inside the record count of an active link can be control cells.
    if (!FDataLink->Active() || dataRow < 0 || dataCol < 0 || dataRow >= FDataLink->RecordCount()) return false;
    const TdaColumnControl& control = ColumnControl(dataCol);
    // Any other kind returns false and is painted as a plain cell.
    if (control.Kind != TdaCellKind::ckCheckBox && control.Kind != TdaCellKind::ckBitmap) return false;
    if (!daIsDaDataSet(FDataLink->DataSet())) return false;
    TField* field = Fields(dataCol);
    if (!field) return false;
    if (control.Kind == TdaCellKind::ckBitmap) {
        // A picture that cannot be shown falls back to the plain cell by returning false.
        if (!DrawPictureCell(col, row, field, rect, state, control)) return false;
        // Lines are drawn here, because DrawCell returns as soon as this method reports true.
        DrawCellLines(rect, col, row, state);
        return true;
    }
    const int saved = FDataLink->ActiveRecord();
    FPaintDataRow = dataRow;
    FPaintDataCol = dataCol;
    QString text;
    try {
        FDataLink->SetActiveRecord(dataRow);
        // A calculated field named "selected", in any case, shows the grid's selection of the
        // record instead of its stored value.
        if (field->Calculated() && field->FieldName().compare(QLatin1String("selected"), Qt::CaseInsensitive) == 0)
            text = IsSelected() ? control.Checked : control.Unchecked;
        else
            GetFieldDisplayText(dataCol, text);
    } catch (...) {
        FDataLink->SetActiveRecord(saved);
        throw;
    }
    // The record is restored before painting, since the fill and the box read only the text.
    FDataLink->SetActiveRecord(saved);
    bool highlight = false;
    FillDataCell(col, row, field, rect, state, highlight);
    DrawFocusIfActive(rect, highlight);
    // The box is 10 by 10 and centred. For a cell from 0 to 40, it starts at (40 - 10) / 2 = 15.
    const TRect box = Bounds((rect.Left + rect.Right - 10) / 2, (rect.Top + rect.Bottom - 10) / 2, 10, 10);
    // Only text equal to control.Checked, ignoring case, shows as checked; any other text shows
    // unchecked.
    DrawCheckBox(box, col, text.compare(control.Checked, Qt::CaseInsensitive) == 0, row);
    DrawCellLines(rect, col, row, state);
    return true;
}

bool TdaCustomDBGrid::DrawPictureCell(int col, int row, TField* field, const TRect& rect, TGridDrawState state,
                                      const TdaColumnControl& control) {
    // The record is moved only to read the bytes, and it is restored on both paths.
    const int saved = FDataLink->ActiveRecord();
    QByteArray bytes;
    try {
        FDataLink->SetActiveRecord(row - FTitleOffset);
        bytes = field->AsBytes();
    } catch (...) {
        FDataLink->SetActiveRecord(saved);
        throw;
    }
    FDataLink->SetActiveRecord(saved);
    // An empty value shows as the plain cell.
    if (bytes.isEmpty()) return false;
    TBitmap picture;
    try {
        picture.LoadFromBytes(bytes);
    } catch (const Exception&) {
        return false;  // not a picture: shown as the plain cell would be
    }
    TCanvas& canvas = *Canvas();
    bool highlight = false;
    // The background is filled first, so any part the picture leaves uncovered shows the cell
    // colour.
    FillDataCell(col, row, field, rect, state, highlight);
    const TCopyMode mode = canvas.CopyMode();
    // The column chooses how the picture's pixels combine with the cell.
    canvas.SetCopyMode(control.CopyMode);
    const int w = rect.Width(), h = rect.Height(), pw = picture.Width(), ph = picture.Height();
    TCanvas& source = *picture.Canvas();
    if (control.SizeMode == QLatin1String("Stretch To Fit")) {
        // The whole picture is stretched over the whole cell, and its aspect is not kept.
        canvas.CopyRect(rect, source, Rect(0, 0, pw, ph));
    } else if ((control.SizeMode == QLatin1String("Fit Height") && ph > 0) ||
               (control.SizeMode == QLatin1String("Fit Width") && pw > 0)) {
        // One side fills the cell; the other scales with it, and only the part of the
        // picture that fits is used when it would overflow.
        const bool byHeight = control.SizeMode == QLatin1String("Fit Height");
        const int fixedCell = byHeight ? h : w, freeCell = byHeight ? w : h;
        const int fixedPic = byHeight ? ph : pw, freePic = byHeight ? pw : ph;
        // full is the free side's length when the fixed side fills the cell. Fit Height, picture
        // 100x50, cell 80x20: full = 100*20/50 = 40, 40 fits in 80, used = 100. In a cell 30 wide:
        // scaled 30, used = 100*30/40 = 75 columns.
        const int full = static_cast<int>(qint64(freePic) * fixedCell / fixedPic);
        const int scaled = std::min(full, freeCell);
        const int used = full > freeCell ? static_cast<int>(qint64(freePic) * freeCell / std::max(1, full)) : freePic;
        // Nothing is drawn when either drawn side would be under 3 pixels.
        if (scaled >= 3 && fixedCell >= 3) {
            const TRect dest = byHeight ? Rect(rect.Left + 1, rect.Top, rect.Left + scaled, rect.Top + h - 1)
                                        : Rect(rect.Left + 1, rect.Top, rect.Left + w, rect.Top + scaled - 1);
            canvas.CopyRect(dest, source, byHeight ? Rect(0, 0, used, ph) : Rect(0, 0, pw, used));
        }
    } else {  // "Original Size"
        // The top-left part of the picture is drawn unscaled, one pixel in from the cell's corner,
        // and clipped to the cell less one pixel.
        const int cw = std::min(pw, w - 1), ch = std::min(ph, h - 1);
        if (cw > 0 && ch > 0)
            canvas.CopyRect(Bounds(rect.Left + 1, rect.Top + 1, cw, ch), source, Rect(0, 0, cw, ch));
    }
    canvas.SetCopyMode(mode);
    // A highlighted picture cell is outlined in the highlight colour.
    if (highlight) {
        canvas.Brush()->SetColor(clHighlight);
        canvas.FrameRect(rect);
    }
    return true;
}

void TdaCustomDBGrid::DrawCheckBox(const TRect& rect, int col, bool checked, int row) {
    (void)col;
    (void)row;
    // The checkmark style is used when chosen, or when the style is automatic and new-style
    // controls are on; any other case draws the cross.
    const TdaCheckBoxInGridStyle style = daGlobalIntl()->CheckBoxInGridStyle();
    const bool tick = style == TdaCheckBoxInGridStyle::cbStyleCheckmark ||
                      (style == TdaCheckBoxInGridStyle::cbStyleAuto && NewStyleControls());
    // The cross is drawn on the work bitmap and copied; the tick straight on the canvas.
    TCanvas& target = tick || !Glyphs ? *Canvas() : *Glyphs->Work.Canvas();
    // The cross is drawn at the work bitmap's origin. Without the glyphs it goes straight to the
    // cell.
    const TRect box = tick || !Glyphs ? rect : Rect(0, 0, rect.Width(), rect.Height());
    const int l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
    target.Pen()->SetWidth(1);
    target.Pen()->SetStyle(psSolid);
    target.Brush()->SetStyle(bsSolid);
    target.Brush()->SetColor(clWindow);
    target.FillRect(box);
    // inner is where the black inner frame starts.
    const int inner = tick ? l : l + 1;  // the cross's frame has a grey outer left edge too
    // Grey top, white bottom and right, black inner top and left, and grey-text inner bottom and
    // right give the box a sunken look.
    Line(target, clGrey, l, t, r - 1, t);
    if (!tick) Line(target, clGrey, l, t, l, b - 1);
    Line(target, clWhite, l, b - 1, r, b - 1);
    Line(target, clWhite, r - 1, t, r - 1, b - 1);
    Line(target, clBlack, inner, t + 1, r - 1, t + 1);
    Line(target, clBlack, inner, t + 1, inner, b - 1);
    Line(target, clGrayText, inner + 1, b - 2, r - 1, b - 2);
    Line(target, clGrayText, r - 2, t + 2, r - 2, b - 2);
    if (checked && tick) {
        // The tick is seven vertical strokes, starting 2 pixels in. In a box 10 high, stroke 0
        // runs from t + 4 to b - 3.
        static constexpr int tops[] = {4, 5, 6, 5, 4, 3, 2}, ends[] = {3, 2, 1, 2, 3, 4, 5};
        for (int i = 0; i < 7; ++i) Line(target, clBlack, l + 2 + i, t + tops[i], l + 2 + i, b - ends[i]);
    } else if (checked) {
        // The two diagonals are each two pixels thick, over width minus 4 steps (6 steps for a box
        // 10 wide). The min and max keep the pixels inside l + 2 to r - 3.
        const int n = r - l - 4;
        for (int i = 0; i < n; ++i)
            for (int thick = 0; thick < 2; ++thick) {
                target.SetPixels(std::min(l + 2 + i + thick, r - 3), t + 2 + i, clBlack);
                target.SetPixels(std::max(r - 3 - i - thick, l + 2), t + 2 + i, clBlack);
            }
    }
    // When the work bitmap was used, its box is copied onto the cell.
    if (&target != Canvas()) Canvas()->CopyRect(rect, target, box);
}

// ================================================================ the cell's own lines

void TdaCustomDBGrid::DrawCellLines(const TRect& rect, int col, int row, TGridDrawState state) {
    // The lines are drawn once per cell. DrawCell clears the flag, and title buttons and control
    // cells set it.
    if (FLinesDrawn) return;
    FLinesDrawn = true;
    TCanvas& canvas = *Canvas();
    const int dataRow = row - FTitleOffset, dataCol = col - FIndicatorOffset;
    const bool titleRow = dataRow < 0, indicator = dataCol < 0, dataCell = !titleRow && !indicator;
    const bool fixed = state & gdFixed;
    const bool whiteGrid = ColorToRGB(Color()) == 0xFFFFFF;
    // On a white grid, a white or highlighted data cell gets no 3-D lines.
    if (dataCell && whiteGrid &&
        (FWhiteBrush || (FPaintHighlight && canvas.Brush()->Color() == clHighlight)))
        return;
    // Without Ctl3D, data cells get no lines, but fixed cells still do.
    if (!Ctl3D() && dataCell) return;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    const bool rowLines = FOptions & dgRowLines;
    // The right and bottom lines are black on fixed cells and shadow-coloured elsewhere.
    const TColor farLine = fixed ? clBlack : clBtnShadow;
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetColor(clBtnHighlight);
    if (FOptions & dgColLines) {
        if (!rowLines) {
            // Without row lines, the vertical lines reach one pixel above the cell, so they join
            // across rows. The indicator column gets no shadow on its right.
            Line(canvas, clBtnHighlight, l, b, l, t - 1);
            if (!indicator) Line(canvas, clBtnShadow, r, b, r, t - 1);
        } else if (FWhiteBrush) {
            Line(canvas, clBtnHighlight, l, b, l, t);
        } else {
            // The near line is skipped where the focus rect lies, so it does not cross the dotted
            // frame.
            if (!FFocusRectDrawn) Line(canvas, clBtnHighlight, l, b, l, t);
            Line(canvas, farLine, r, b, r, t);
        }
        canvas.Pen()->SetColor(clBtnHighlight);
    }
    // A white grid without row lines separates its titles with a black bottom line.
    if (titleRow && whiteGrid && !rowLines) Line(canvas, clBlack, l, b - 1, r, b - 1);
    // The first data row of the indicator with a button gets a light top and a shadow just above
    // it, and nothing more.
    if (!rowLines && indicator && dataRow == 0 && FIndicatorButton) {
        Line(canvas, clBtnHighlight, l, t, r, t);
        Line(canvas, clBtnShadow, l, t - 1, r, t - 1);
        return;
    }
    if (!rowLines) {
        // Without row lines, only title rows get a top line.
        if (titleRow) Line(canvas, clBtnHighlight, l, t, r, t);
    } else if (FWhiteBrush) {
        Line(canvas, clBtnHighlight, l, t, r, t);
    } else {
        if (!FFocusRectDrawn) Line(canvas, clBtnHighlight, l, t, r, t);
        Line(canvas, farLine, l, b, r, b);
    }
    // The pen is left in the light colour for the drawing that follows.
    canvas.Pen()->SetColor(clBtnHighlight);
}
