// The platform grid: painting the lines and cells.

#include "grids.h"

#include <algorithm>

// Paints the two-tone raised edge of a cell. The right and bottom one-pixel strips are drawn in
// the shadow colour, then the left and top strips in the highlight colour. Each strip is drawn
// only if its BF_ flag is set in sides. The left strip stops one pixel above the bottom and the
// top strip one pixel short of the right, so the shadow corners painted first stay visible.
void DrawRaisedCellEdges(TCanvas& canvas, const TRect& r, unsigned sides) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnShadow);
    if (sides & BF_RIGHT) canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    if (sides & BF_BOTTOM) canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas.Brush()->SetColor(clBtnHighlight);
    if (sides & BF_LEFT) canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1));
    if (sides & BF_TOP) canvas.FillRect(Rect(r.Left, r.Top, r.Right - 1, r.Top + 1));
}

// ================================================================ painting

void TCustomGrid::InvalidateGridRect(const TGridRect& rect) {
    // Nothing is invalidated when the cell range maps to an empty screen rectangle.
    const TRect r = GridRectToScreenRect(rect, true);
    if (!r.IsEmpty()) InvalidateRect(r);
}

void TCustomGrid::InvalidateCell(int col, int row) { InvalidateGridRect({col, row, col, row}); }
// A row or column covers the whole other axis from index 0 to the last, fixed cells included.
void TCustomGrid::InvalidateRow(int row) { InvalidateGridRect({0, row, FColCount - 1, row}); }
void TCustomGrid::InvalidateCol(int col) { InvalidateGridRect({col, 0, col, FRowCount - 1}); }

// The base painter draws nothing. DrawCells calls it after filling the cell background and before
// the fixed-cell edges and focus rectangle, so a derived grid's content lands between those
// layers.
void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    (void)col;
    (void)row;
    (void)rect;
    (void)state;
}

void TCustomGrid::Paint() {
    TCanvas& canvas = *Canvas();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo& h = info.Horz;
    const TGridAxisDrawInfo& v = info.Vert;
    // The fixed boundaries split the grid into four areas: the corner where fixed rows meet fixed
    // columns, the fixed title rows above the scrolled columns, the fixed side columns left of the
    // scrolled rows, and the body. Cell counting in the scrolled areas starts at LeftCol and
    // TopRow.
    const TRect fixedFixed = Rect(0, 0, h.FixedBoundary, v.FixedBoundary);
    const TRect titles = Rect(h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary);
    const TRect sides = Rect(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary);
    const TRect body = Rect(h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary);
    // Lines go in the gaps that DrawCells leaves between cells, so cells never overwrite them.
    // Fixed areas use the fixed-line options in black, and the body uses its own options in
    // silver.
    if (h.EffectiveLineWidth > 0 || v.EffectiveLineWidth > 0) {
        const bool fixedH = FOptions & goFixedHorzLine, fixedV = FOptions & goFixedVertLine;
        DrawLines(canvas, info, fixedH, fixedV, 0, 0, fixedFixed, clBlack);
        DrawLines(canvas, info, fixedH, fixedV, LeftCol(), 0, titles, clBlack);
        DrawLines(canvas, info, fixedH, fixedV, 0, TopRow(), sides, clBlack);
        DrawLines(canvas, info, FOptions & goHorzLine, FOptions & goVertLine, LeftCol(), TopRow(), body, clSilver);
    }
    DrawCells(canvas, info, 0, 0, fixedFixed, FFixedColor, gdFixed);
    DrawCells(canvas, info, LeftCol(), 0, titles, FFixedColor, gdFixed);
    DrawCells(canvas, info, 0, TopRow(), sides, FFixedColor, gdFixed);
    DrawCells(canvas, info, LeftCol(), TopRow(), body, Color(), 0);
    // In row-select mode the whole selection gets one focus rectangle here, because DrawCells
    // draws no per-cell focus rectangle with goRowSelect.
    const bool designing = ComponentState() & csDesigning;
    if (!designing && (FOptions & goRowSelect) && FDefaultDrawing && IsActiveControl()) {
        const TRect focus = GridRectToScreenRect(Selection(), false);
        if (!focus.IsEmpty()) canvas.DrawFocusRect(focus);
    }
    // Space between the last cell and the grid extent is filled with the control colour. The strip
    // right of the cells is filled down to the grid boundary, then the full-width strip below.
    canvas.Brush()->SetColor(Color());
    canvas.Brush()->SetStyle(bsSolid);
    if (h.GridBoundary < h.GridExtent) canvas.FillRect(Rect(h.GridBoundary, 0, h.GridExtent, v.GridBoundary));
    if (v.GridBoundary < v.GridExtent) canvas.FillRect(Rect(0, v.GridBoundary, h.GridExtent, v.GridExtent));
    // The drag feedback inverts pixels, so it must come after everything else is painted.
    DrawDragFeedback(canvas, info);
}

// Each axis is walked from area's start, adding cell sizes and filling a line after each cell,
// clipped to area. Example: area.Left 0, widths 64 and 64, hw 1 gives lines at x=64 and x=129. The
// walk stops at the last cell or once past the area.
void TCustomGrid::DrawLines(TCanvas& canvas, const TGridDrawInfo& info, bool horzLines, bool vertLines,
                            int firstCol, int firstRow, const TRect& area, TColor color) {
    // An area is empty when, for example, there are no fixed rows, so that FixedBoundary is 0.
    if (area.IsEmpty()) return;
    canvas.Brush()->SetColor(color);
    canvas.Brush()->SetStyle(bsSolid);
    const int hw = info.Horz.EffectiveLineWidth, vw = info.Vert.EffectiveLineWidth;
    if (vertLines && hw > 0) {
        int x = area.Left;
        for (int col = firstCol; col < FColCount && x < area.Right; ++col) {
            x += ColWidths(col);
            canvas.FillRect(Rect(x, area.Top, std::min(x + hw, area.Right), area.Bottom));
            x += hw;
        }
    }
    if (horzLines && vw > 0) {
        int y = area.Top;
        for (int row = firstRow; row < FRowCount && y < area.Bottom; ++row) {
            y += RowHeights(row);
            canvas.FillRect(Rect(area.Left, y, area.Right, std::min(y + vw, area.Bottom)));
            y += vw;
        }
    }
}

// Cells are placed with the same walk as DrawLines, stepping over the line width after each one,
// so a cell's rectangle never includes a grid line.
void TCustomGrid::DrawCells(TCanvas& canvas, const TGridDrawInfo& info, int firstCol, int firstRow,
                            const TRect& area, TColor color, TGridDrawState include) {
    if (area.IsEmpty()) return;
    const TGridRect sel = Selection();
    const bool focused = IsActiveControl();
    const bool designing = ComponentState() & csDesigning;
    unsigned frameOuter = 0, frameInner = 0;  // the raised edges of fixed cells
    // With both fixed-line options, outer is right|bottom and inner is left|top, so all four edges
    // are raised.
    if (FOptions & goFixedVertLine) {
        frameOuter |= BF_RIGHT;
        frameInner |= BF_LEFT;
    }
    if (FOptions & goFixedHorzLine) {
        frameOuter |= BF_BOTTOM;
        frameInner |= BF_TOP;
    }
    const TRect clip = canvas.ClipRect();
    int top = area.Top;
    for (int row = firstRow; row < FRowCount && top < area.Bottom; ++row) {
        const int bottom = top + RowHeights(row);
        int left = area.Left;
        for (int col = firstCol; col < FColCount && left < area.Right; ++col) {
            const int right = left + ColWidths(col);
            const TRect where = Rect(left, top, right, bottom);
            // Cells that miss the canvas clip rectangle are skipped entirely, and DrawCell is not
            // called for them.
            if (!where.IsEmpty() && !IntersectRect(where, clip).IsEmpty()) {
                TGridDrawState state = include;
                if (focused && row == Row() && col == Col()) state |= gdFocused;
                if (PointInGridRect(col, row, sel)) state |= gdSelected;
                // The cell under a shown editor is the editor's to paint.
                const bool underEditor = (state & gdFocused) && (FOptions & goEditing) && FEditorMode &&
                                         FInplaceEdit && FInplaceEdit->Visible();
                // In design mode the cell under the editor is painted anyway.
                if (!underEditor || designing) {
                    canvas.Font()->Assign(Font());
                    canvas.Brush()->SetColor(color);
                    canvas.Brush()->SetStyle(bsSolid);
                    // Without default drawing, the background is left unfilled and DrawCell must
                    // paint it.
                    if (FDefaultDrawing || designing) {
                        // A selected cell is highlighted unless it is the focused one. The focused
                        // cell is highlighted only with goDrawFocusSelected or goRowSelect.
                        if ((state & gdSelected) && (!(state & gdFocused) || (FOptions & (goDrawFocusSelected | goRowSelect)))) {
                            canvas.Brush()->SetColor(clHighlight);
                            canvas.Font()->SetColor(clHighlightText);
                        }
                        canvas.FillRect(where);
                    }
                    DrawCell(col, row, where, state);
                    if (FDefaultDrawing && (state & gdFixed) && (frameOuter | frameInner) != 0) {
                        TRect edge = where;
                        // When only one fixed-line option is set, the edge is stretched over the
                        // line gap on the other axis so adjacent raised edges meet. With both
                        // options set, nothing is stretched.
                        if (!(frameOuter & BF_RIGHT)) edge.Right += info.Horz.EffectiveLineWidth;
                        else if (!(frameOuter & BF_BOTTOM)) edge.Bottom += info.Vert.EffectiveLineWidth;
                        DrawRaisedCellEdges(canvas, edge, frameOuter | frameInner);
                    }
                    // No per-cell focus rectangle is drawn while the editor is always shown for
                    // editing, or in row-select mode, which Paint handles.
                    if (FDefaultDrawing && !designing && (state & gdFocused) &&
                        (FOptions & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor) &&
                        !(FOptions & goRowSelect))
                        canvas.DrawFocusRect(where);
                }
            }
            left = right + info.Horz.EffectiveLineWidth;
        }
        top = bottom + info.Vert.EffectiveLineWidth;
    }
}

void TCustomGrid::DrawDragFeedback(TCanvas& canvas, const TGridDrawInfo& info) {
    const TRect client = ClientRect();
    switch (FGridState) {
    case gsColSizing:
        // Column and row sizing draw one inverted pixel line at FSizingPos across the client area.
        canvas.PatBlt(Rect(FSizingPos, 0, FSizingPos + 1, client.Bottom), DSTINVERT);
        break;
    case gsRowSizing:
        canvas.PatBlt(Rect(0, FSizingPos, client.Right, FSizingPos + 1), DSTINVERT);
        break;
    case gsColMoving:
    case gsRowMoving: {
        const bool vertical = FGridState == gsRowMoving;
        const TRect cell = vertical ? CellRect(0, FMovePos) : CellRect(FMovePos, 0);
        // No bar is drawn when the target cell's rectangle is empty.
        if (cell.IsEmpty()) break;
        // A bar on the side of the target that the moved one will take.
        const int at = vertical ? (FMovePos > FMoveIndex ? cell.Bottom : cell.Top)
                                : (FMovePos > FMoveIndex ? cell.Right : cell.Left);
        // The bar is at least 2 pixels wide and starts one pixel before the edge. Example: line
        // width 1 on the target's right edge at 300 inverts x 299 to 301.
        const int w = std::max(2, vertical ? info.Vert.EffectiveLineWidth : info.Horz.EffectiveLineWidth);
        canvas.PatBlt(vertical ? Rect(0, at - 1, client.Right, at - 1 + w) : Rect(at - 1, 0, at - 1 + w, client.Bottom),
                      DSTINVERT);
        break;
    }
    default:
        break;
    }
}
