#pragma once
// What the three printed memoranda share: the report form with its table, the letterhead with
// the user's details from the parameters window, the title, the page footer with the page
// number, and the helpers that place the printables of a memorandum on its bands.

#include "dataaware/daclient.h"
#include "platform/print/report.h"
#include "platform/ui/window/forms.h"

class TFrmMemoria : public TForm {
    RTL_CLASS(TFrmMemoria, TForm)
public:
    TFrmMemoria(TComponent* owner, const QString& formName, const QString& title);

    // A column of a tabular memorandum: its name in the captions' names, its caption's lines
    // (the second may be empty) and its width in tenths of a millimetre.
    struct TColuna {
        const char* Nome;
        const char* Linha1;
        const char* Linha2;
        int Largura;
    };

    TdaClientDataSet* CDSMemoria;
    TReport* QRMemoria;

    TReportBand* QRBandTimbre;
    TReportLabel* QRLabelEng;
    TReportLabel* QRLabelNome;
    TReportLabel* QRLabelEndereco1;
    TReportLabel* QRLabelEndereco2;
    TReportLabel* QRLabelCodPostal;
    TReportLabel* QRLabelCodPostalLocal;
    TReportLabel* QRLabelTel;
    TReportLabel* QRTelefone;
    TReportLabel* QRLabelFax;
    TReportLabel* QRFax;
    TReportSysData* QRSysDataData;
    TReportShape* QRShapeTimbre;

    TReportBand* QRBandTitulo;
    TReportLabel* QRLabelTitulo;

    TReportBand* QRBandRodape;
    TReportShape* QRShapeRodape;
    TReportSysData* QRSysDataPagina;

    // Gives every float field of CDSMemoria the format "0.00".
    void FormataCampos();

    // The letterhead band's BeforePrint: the user's details as the parameters window has them
    // now, each text placed after the one it follows on its line, or below it where the line
    // cannot hold both.
    void QRBandTimbreBeforePrint(TObject* Sender, bool& PrintBand);

protected:
    // Fonts of the memoranda, in points.
    static constexpr int kCorpo = 8;
    static constexpr int kTimbre = 9;

    TReportBand* NovaBanda(const QString& name, TReportBandType type, int height);
    TReportLabel* NovoLabel(TReportBand* band, const QString& name, const QString& caption, int left, int top,
                            int width = 0, TAlignment alignment = TAlignment::taLeftJustify);
    TReportDBText* NovoTexto(TReportBand* band, const QString& name, const QString& field, int left, int top,
                             int width, TAlignment alignment = TAlignment::taRightJustify);
    // A rule across the band, centred on `top`.
    TReportShape* NovaLinha(TReportBand* band, const QString& name, int top, int penWidth);
    static void Fonte(TReportText* text, int points, TFontStyles style = 0);
    // The band's height for a line of text in points.
    static int AlturaLinha(int points);
    // The column header of the tabular memoranda: the two brand labels over a ruled row of
    // two-line captions, each column's right edge at its running total of widths.
    TReportBand* NovoCabecalhoColunas(const TColuna* colunas, int count);
    // Right edges of the columns, for the detail's texts.
    static std::vector<int> Limites(const TColuna* colunas, int count);
    // The group header "Piso:" and the floor's name, printed whenever `Piso` changes and at the
    // top of a page that goes on with a floor.
    void NovaBandaPiso();

private:
    // The width of a text in its font, in tenths of a millimetre.
    static int Largura(TReportText* text, const QString& caption);
    // A letterhead text placed at (left, top), at most `largura` wide and as many lines tall as
    // it needs there; its bottom.
    static int ColocaTimbre(TReportLabel* label, int left, int top, int largura);
    // Two texts on a line, the second after the first; the bottom of the taller.
    static int ColocaPar(TReportLabel* a, TReportLabel* b, int top, int largura);

public:
    // Set by NovaBandaPiso.
    TReportBand* QRBandPiso = nullptr;
    TReportLabel* QRLabelPiso = nullptr;
    TReportDBText* QRDBTextPiso = nullptr;
};
