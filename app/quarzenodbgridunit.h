#pragma once
// The striped grid of every table of a calculation document: data cells take two alternating
// background colours, by record or by column. The main window's format commands change them.

#include "dataaware/dadbgrid.h"

enum class ThlMode { hlNone, hlVertical, hlHorizontal };
using enum ThlMode;

class TQuarzenoDBGrid : public TdaDBGrid {
    RTL_CLASS(TQuarzenoDBGrid, TdaDBGrid)
public:
    explicit TQuarzenoDBGrid(TComponent* owner = nullptr);

    TColor OddColor() const { return FOddColor; }
    void SetOddColor(TColor color);
    TColor EvenColor() const { return FEvenColor; }
    void SetEvenColor(TColor color);
    ThlMode HighlightMode() const { return FHighlightMode; }
    void SetHighlightMode(ThlMode mode);

    // Texts of a listing of the grid, kept with the window and read by nothing here.
    QString TituloListagem() const { return FTituloListagem; }
    void SetTituloListagem(const QString& text) { FTituloListagem = text; }
    QString CabecalhoEsquerdo() const { return FCabecalhoEsquerdo; }
    void SetCabecalhoEsquerdo(const QString& text) { FCabecalhoEsquerdo = text; }
    QString DataHoraListagem() const { return FDataHoraListagem; }
    void SetDataHoraListagem(const QString& text) { FDataHoraListagem = text; }

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void Scroll(int distance) override;
    void DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font, TBrush* brush) override;

private:
    TColor FOddColor = 0xFFFF00;  // aqua
    TColor FEvenColor;
    ThlMode FHighlightMode = hlHorizontal;
    QString FTituloListagem = QStringLiteral("Título da Grid");
    QString FCabecalhoEsquerdo;
    QString FDataHoraListagem;
    // The sum of every scroll the grid was told of: a record keeps its stripe as it moves.
    int FDeslocamento = 0;
    int FLinhaAbsoluta = 0;
    int FColuna = 0;
};
