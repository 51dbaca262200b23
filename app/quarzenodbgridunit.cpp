/*
 * Stripes a data grid by knowing the absolute record and the column of the cell being drawn.
 * Scroll adds each scroll distance to an offset, DrawCell stores the offset row and column before
 * the base class paints, and DoCalcCellColors reads those stored values to choose the even or odd
 * colour. The colour and mode setters repaint only when the value really changes.
 */
#include "quarzenodbgridunit.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"

TQuarzenoDBGrid::TQuarzenoDBGrid(TComponent* owner)
    : TdaDBGrid(owner),
      FEvenColor(Color()),
      FDataHoraListagem(FormatDateTime(FormatSettings().ShortDateFormat + QStringLiteral(" ") +
                                           FormatSettings().ShortTimeFormat,
                                       Now())) {
    SetCtl3D(true);
}

void TQuarzenoDBGrid::SetOddColor(TColor color) {
    if (color == FOddColor) return;
    FOddColor = color;
    Invalidate();
}

void TQuarzenoDBGrid::SetEvenColor(TColor color) {
    if (color == FEvenColor) return;
    FEvenColor = color;
    Invalidate();
}

void TQuarzenoDBGrid::SetHighlightMode(ThlMode mode) {
    if (mode == FHighlightMode) return;
    FHighlightMode = mode;
    Invalidate();
}

void TQuarzenoDBGrid::Scroll(int distance) {
    FDeslocamento += distance;
    TdaDBGrid::Scroll(distance);
}

void TQuarzenoDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    FLinhaAbsoluta = FDeslocamento + row;
    FColuna = col;
    TdaDBGrid::DrawCell(col, row, rect, state);
}

void TQuarzenoDBGrid::DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                                       TBrush* brush) {
    if (FHighlightMode != hlNone && !highlight) {
        // Cells at column primeira or left of it keep the base colours, and so do highlighted
        // cells. In horizontal mode, absolute row 7 is odd and takes FOddColor; in vertical mode
        // the column number decides.
        const int primeira = (Options() & dgIndicator) ? FixedCols() : FixedCols() - 1;
        if (FColuna > primeira) {
            const int n = FHighlightMode == hlHorizontal ? FLinhaAbsoluta : FColuna;
            brush->SetColor(n % 2 == 0 ? FEvenColor : FOddColor);
        }
    }
    TdaDBGrid::DoCalcCellColors(field, state, highlight, font, brush);
}
