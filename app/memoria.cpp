/*
 * Builds the report form the memoranda share: a client dataset feeding a report, with a letterhead
 * page header, a title band and a page footer with the page number, all in tenths of a millimetre.
 * The constructor lays the letterhead out roughly. Before each print of that band,
 * QRBandTimbreBeforePrint copies the user's details from FrmTabela, lays every text out again by
 * its measured width, wraps the long ones and grows the band. The protected helpers create the
 * bands, labels, data texts, rules, column header and floor header, with every height taken from
 * AlturaLinha.
 */
#include "memoria.h"
#include "app/tabela.h"
#include "platform/print/reportrender.h"
#include "platform/rtl/datetime.h"

#include <algorithm>
#include <cmath>

namespace {

// Tenths of a millimetre.
constexpr int kEspaco = 20;          // between texts that follow each other on a line
// Step between the address lines in the constructor; in QRBandTimbreBeforePrint, this less one
// 9-point line is the gap left between wrapped blocks.
constexpr int kLinhaTimbre = 42;     // a line of the letterhead's address
// Starting heights of the letterhead, title and footer bands; the letterhead only grows from its
// value.
constexpr int kAlturaTimbre = 275;
constexpr int kAlturaTitulo = 135;
constexpr int kAlturaRodape = 90;

}  // namespace

// Every band and printable is created with `this` as owner. The places given here to the
// letterhead's texts are replaced before each print of that band.
TFrmMemoria::TFrmMemoria(TComponent* owner, const QString& formName, const QString& title) : TForm(owner) {
    SetFormName(formName);
    SetCaption(title);
    CDSMemoria = new TdaClientDataSet(this);
    CDSMemoria->SetName("CDSMemoria");
    QRMemoria = new TReport(this);
    QRMemoria->SetName("QRMemoria");
    QRMemoria->SetDataSet(CDSMemoria);
    QRMemoria->SetReportTitle(title);
    QRMemoria->SetMargins(QMargins(200, 120, 150, 120));

    // The letterhead: the user's title and name, the address, the postal code and its place,
    // the telephone and fax, and the date on the right.
    QRBandTimbre = NovaBanda("QRBandTimbre", rbPageHeader, kAlturaTimbre);
    QRLabelEng = NovoLabel(QRBandTimbre, "QRLabelEng", "Eng.", 0, 0);
    QRLabelNome = NovoLabel(QRBandTimbre, "QRLabelNome", "Nome", 0, 0);
    for (TReportLabel* l : {QRLabelEng, QRLabelNome}) Fonte(l, 11, fsBold);
    const int morada = AlturaLinha(11) + 10;
    QRLabelEndereco1 = NovoLabel(QRBandTimbre, "QRLabelEndereco1", "Endereco1", 0, morada);
    QRLabelEndereco2 = NovoLabel(QRBandTimbre, "QRLabelEndereco2", "Endereco2", 0, morada + kLinhaTimbre);
    QRLabelCodPostal = NovoLabel(QRBandTimbre, "QRLabelCodPostal", "CodPostal", 0, morada + 2 * kLinhaTimbre);
    QRLabelCodPostalLocal = NovoLabel(QRBandTimbre, "QRLabelCodPostalLocal", "CodPostalLocal", 0, morada + 2 * kLinhaTimbre);
    for (TReportLabel* l : {QRLabelEndereco1, QRLabelEndereco2, QRLabelCodPostal, QRLabelCodPostalLocal})
        Fonte(l, kTimbre, fsBold);
    const int contactos = morada + 3 * kLinhaTimbre + 10;
    // The four contact texts all start at the line's left edge; their real places come from their
    // widths in QRBandTimbreBeforePrint.
    QRLabelTel = NovoLabel(QRBandTimbre, "QRLabelTel", "Tel.", 0, contactos);
    QRTelefone = NovoLabel(QRBandTimbre, "QRTelefone", "Telefone", 0, contactos);
    QRLabelFax = NovoLabel(QRBandTimbre, "QRLabelFax", "Fax", 0, contactos);
    QRFax = NovoLabel(QRBandTimbre, "QRFax", "Fax", 0, contactos);
    QRSysDataData = new TReportSysData(this);
    QRSysDataData->SetName("QRSysDataData");
    QRSysDataData->SetParent(QRBandTimbre);
    QRSysDataData->SetData(sdDate);
    QRSysDataData->SetAlignment(TAlignment::taRightJustify);
    QRSysDataData->SetBounds(0, contactos, QRMemoria->BandWidth(), AlturaLinha(kTimbre));
    for (TReportText* t : std::initializer_list<TReportText*>{QRLabelTel, QRTelefone, QRLabelFax, QRFax, QRSysDataData})
        Fonte(t, kTimbre);
    // NovaLinha puts the rule's box at 240, which is 35 above the band's bottom;
    // QRBandTimbreBeforePrint keeps it 35 above the bottom after growing the band.
    QRShapeTimbre = NovaLinha(QRBandTimbre, "QRShapeTimbre", kAlturaTimbre - 25, 5);
    QRBandTimbre->BeforePrint = [this](TObject* s, bool& p) { QRBandTimbreBeforePrint(s, p); };

    QRBandTitulo = NovaBanda("QRBandTitulo", rbTitle, kAlturaTitulo);
    QRLabelTitulo = NovoLabel(QRBandTitulo, "QRLabelTitulo", title, 0, 35, QRMemoria->BandWidth(), TAlignment::taCenter);
    Fonte(QRLabelTitulo, 13, fsBold);

    QRBandRodape = NovaBanda("QRBandRodape", rbPageFooter, kAlturaRodape);
    QRShapeRodape = NovaLinha(QRBandRodape, "QRShapeRodape", 15, 2);
    QRSysDataPagina = new TReportSysData(this);
    QRSysDataPagina->SetName("QRSysDataPagina");
    QRSysDataPagina->SetParent(QRBandRodape);
    QRSysDataPagina->SetData(sdPageNumber);
    QRSysDataPagina->SetText("Página ");
    QRSysDataPagina->SetAlignment(TAlignment::taCenter);
    QRSysDataPagina->SetBounds(0, 35, QRMemoria->BandWidth(), AlturaLinha(kCorpo));
    Fonte(QRSysDataPagina, kCorpo);
}

// Only ftFloat fields change. The print code calls this right after cloning, and the detailed
// memorandum then sets NTar's format to "#".
void TFrmMemoria::FormataCampos() {
    for (int i = 0; i < CDSMemoria->FieldCount(); ++i)
        if (CDSMemoria->Fields(i)->DataType() == TFieldType::ftFloat) CDSMemoria->Fields(i)->SetDisplayFormat("0.00");
}

// When FrmTabela is null, the labels keep the captions they already have (the constructor's
// placeholder words at first), and they are still laid out below.
void TFrmMemoria::QRBandTimbreBeforePrint(TObject*, bool&) {
    if (FrmTabela) {
        const std::pair<TReportLabel*, TEdit*> textos[] = {
            {QRLabelEng, FrmTabela->Titulo},         {QRLabelNome, FrmTabela->Nome},
            {QRLabelEndereco1, FrmTabela->Endereco1}, {QRLabelEndereco2, FrmTabela->Endereco2},
            {QRLabelCodPostal, FrmTabela->CodPostal}, {QRLabelCodPostalLocal, FrmTabela->CodPostalLocal},
            {QRTelefone, FrmTabela->Telefone},        {QRFax, FrmTabela->Fax},
        };
        // Read at each print, so edits in the parameters window show in the next print without
        // rebuilding the form.
        for (const auto& [label, edit] : textos) label->SetCaption(edit->Text());
    }
    // The user's texts may be of any length: each is printed whole in a place of its own, going
    // on over more lines where it is longer, and the band grows to hold them.
    const int largura = QRMemoria->BandWidth();
    const int entreLinhas = kLinhaTimbre - AlturaLinha(kTimbre);
    // Each call returns the bottom of what it placed, and the next block starts there plus the
    // gap, so a wrapped name or address pushes everything below it down.
    int y = ColocaPar(QRLabelEng, QRLabelNome, 0, largura);
    y = ColocaTimbre(QRLabelEndereco1, 0, y + 10, largura);
    y = ColocaTimbre(QRLabelEndereco2, 0, y + entreLinhas, largura);
    y = ColocaPar(QRLabelCodPostal, QRLabelCodPostalLocal, y + entreLinhas, largura);

    // The telephone and the fax on the date's line, left of the date, when both fit there; else
    // the fax on a line of its own below.
    const int contactos = y + entreLinhas + 10;
    // The date's printed text (its Text prefix, then today's date) is measured so the contacts
    // stay clear of it; antesData is the room left of it, less four spaces (80).
    const QString data = QRSysDataData->Text() + DateToStr(Date());
    const int antesData = largura - Largura(QRSysDataData, data) - 4 * kEspaco;
    const int tel = Largura(QRLabelTel, QRLabelTel->Caption()) + kEspaco;
    const int fax = Largura(QRLabelFax, QRLabelFax->Caption()) + kEspaco;
    const int telefone = Largura(QRTelefone, QRTelefone->Caption());
    int fundo;
    // Worked case: antesData 1200, "Tel." with its space 100, number 300, "Fax" with its space
    // 100, fax 300 gives 100 + 300 + 160 + 100 + 300 = 960, which fits. The fax label then goes at
    // 560 and its number at 660, on the date's line.
    if (tel + telefone + 8 * kEspaco + fax + Largura(QRFax, QRFax->Caption()) <= antesData) {
        ColocaTimbre(QRLabelTel, 0, contactos, tel);
        ColocaTimbre(QRTelefone, tel, contactos, telefone);
        ColocaTimbre(QRLabelFax, tel + telefone + 8 * kEspaco, contactos, fax);
        fundo = ColocaTimbre(QRFax, tel + telefone + 8 * kEspaco + fax, contactos, largura);
    } else {
        // Both numbers start at the end of the wider label, so they line up in one column.
        const int valores = std::max(tel, fax);
        ColocaTimbre(QRLabelTel, 0, contactos, tel);
        // The telephone may wrap but stays left of the date; the fax line starts below its last
        // line plus the gap.
        const int abaixo = ColocaTimbre(QRTelefone, valores, contactos, antesData - valores) + entreLinhas;
        ColocaTimbre(QRLabelFax, 0, abaixo, fax);
        fundo = ColocaTimbre(QRFax, valores, abaixo, largura - valores);
    }
    QRSysDataData->SetBounds(0, contactos, largura, AlturaLinha(kTimbre));

    // As tall as it was made, or as its texts need, with the rule below them.
    const int folga = kAlturaTimbre - (AlturaLinha(11) + 20 + 3 * kLinhaTimbre + AlturaLinha(kTimbre));
    QRBandTimbre->SetHeight(std::max(kAlturaTimbre, fundo + folga));
    QRShapeTimbre->SetBounds(0, QRBandTimbre->Height() - 25 - 10, largura, 20);
}

// An empty caption measures 0; other widths round up, so a text never gets slightly less width
// than it needs and wraps.
int TFrmMemoria::Largura(TReportText* text, const QString& caption) {
    return caption.isEmpty() ? 0 : static_cast<int>(std::ceil(ReportTextWidth(*text->Font(), caption)));
}

// The width is the text's own, capped at largura and floored at 0. The label's height stays one
// line, while the returned bottom counts every wrapped line: top 100, a line of 38 and 2 lines
// give 176.
int TFrmMemoria::ColocaTimbre(TReportLabel* label, int left, int top, int largura) {
    const int width = std::max(0, std::min(largura, Largura(label, label->Caption())));
    const int linha = AlturaLinha(label->Font()->Size());
    // AutoSize is turned off so the width set here holds, and word wrap breaks the text within it.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBounds(left, top, width, linha);
    return top + linha * static_cast<int>(ReportWrappedLines(*label->Font(), label->Caption(), width).size());
}

int TFrmMemoria::ColocaPar(TReportLabel* a, TReportLabel* b, int top, int largura) {
    // The second after the first: the first as wide as its text where both fit on the line,
    // else in what the second leaves of it, but never less than a third.
    const int wa = Largura(a, a->Caption());
    const int wb = Largura(b, b->Caption());
    // Worked case with largura 1600: widths 500 and 400 fit with the 20 gap, so lugar is 1600 and
    // the second text starts at 520. With a second text of 1400, 1920 does not fit, so lugar is
    // max(533, 180) = 533 and the first text wraps within 533.
    const int lugar = wa + kEspaco + wb <= largura ? largura : std::max(largura / 3, largura - wb - kEspaco);
    const int fundoA = ColocaTimbre(a, 0, top, lugar);
    const int esquerda = a->Caption().isEmpty() ? 0 : a->Width() + kEspaco;
    return std::max(fundoA, ColocaTimbre(b, esquerda, top, largura - esquerda));
}

// ---------------------------------------------------------------- building the bands

TReportBand* TFrmMemoria::NovaBanda(const QString& name, TReportBandType type, int height) {
    auto* band = new TReportBand(this);
    band->SetName(name);
    band->SetBandType(type);
    band->SetHeight(height);
    band->SetReport(QRMemoria);
    return band;
}

void TFrmMemoria::Fonte(TReportText* text, int points, TFontStyles style) {
    text->Font()->SetSize(points);
    text->Font()->SetStyle(style);
    text->SetBounds(text->Left(), text->Top(), text->Width(), AlturaLinha(points));
}

// Measures Arial at a fixed 72 pixels per inch rather than the screen's, and rounds up; every band
// height and line step comes from this.
int TFrmMemoria::AlturaLinha(int points) {
    TFont font;
    font.SetPixelsPerInch(72);
    font.SetName("Arial");
    font.SetSize(points);
    return static_cast<int>(std::ceil(ReportLineHeight(font)));
}

TReportLabel* TFrmMemoria::NovoLabel(TReportBand* band, const QString& name, const QString& caption, int left, int top,
                                     int width, TAlignment alignment) {
    auto* label = new TReportLabel(this);
    label->SetName(name);
    label->SetParent(band);
    label->SetCaption(caption);
    label->SetAlignment(alignment);
    // A label given a width keeps it; the others fit their text.
    label->SetAutoSize(width == 0);
    label->SetBounds(left, top, width, AlturaLinha(kCorpo));
    Fonte(label, kCorpo);
    return label;
}

TReportDBText* TFrmMemoria::NovoTexto(TReportBand* band, const QString& name, const QString& field, int left, int top,
                                      int width, TAlignment alignment) {
    auto* text = new TReportDBText(this);
    text->SetName(name);
    text->SetParent(band);
    text->SetDataSet(CDSMemoria);
    text->SetDataField(field);
    text->SetAlignment(alignment);
    text->SetAutoSize(false);
    text->SetBounds(left, top, width, AlturaLinha(kCorpo));
    Fonte(text, kCorpo);
    return text;
}

TReportShape* TFrmMemoria::NovaLinha(TReportBand* band, const QString& name, int top, int penWidth) {
    auto* shape = new TReportShape(this);
    shape->SetName(name);
    shape->SetParent(band);
    shape->SetShape(shHorLine);
    shape->SetPenWidth(penWidth);
    // The box is 20 high and starts 10 above `top`, so the rule is centred on `top` across the
    // band's full width.
    shape->SetBounds(0, top - 10, QRMemoria->BandWidth(), 20);
    return shape;
}

std::vector<int> TFrmMemoria::Limites(const TColuna* colunas, int count) {
    std::vector<int> limites;
    int direita = 0;
    // Running totals of the widths: widths 300, 200 and 400 give right edges 300, 500 and 900.
    for (int i = 0; i < count; ++i) limites.push_back(direita += colunas[i].Largura);
    return limites;
}

TReportBand* TFrmMemoria::NovoCabecalhoColunas(const TColuna* colunas, int count) {
    const int marca = AlturaLinha(kTimbre) + 10;
    const int linha = AlturaLinha(kCorpo) + 5;
    // Brand line, then the rule at marca; 15 below it come two caption lines, each 5 taller than a
    // body line, then 25 for the closing rule.
    const int altura = marca + 15 + 2 * linha + 25;
    TReportBand* band = NovaBanda("QRBandColunas", rbColumnHeader, altura);
    TReportLabel* lajes = NovoLabel(band, "QRLabelLajes", "LAJES ALIJEIRADAS", 0, 0);
    TReportLabel* quarzeno =
        NovoLabel(band, "QRLabelQuarzeno", "QUARZENO", 0, 0, QRMemoria->BandWidth(), TAlignment::taRightJustify);
    quarzeno->SetAutoSize(true);
    for (TReportLabel* l : {lajes, quarzeno}) Fonte(l, kTimbre, fsBold | fsItalic);
    NovaLinha(band, "QRShapeColunas1", marca, 2);
    const std::vector<int> limites = Limites(colunas, count);
    for (int i = 0; i < count; ++i) {
        const int esquerda = i == 0 ? 0 : limites[static_cast<size_t>(i) - 1];
        const QString nome = QString::fromLatin1(colunas[i].Nome);
        // A caption of one line stands on the lower line, beside the others' units.
        const bool duas = *colunas[i].Linha2 != 0;
        NovoLabel(band, "QRLabel" + nome + "1", QString::fromUtf8(colunas[i].Linha1), esquerda,
                  marca + 15 + (duas ? 0 : linha), colunas[i].Largura, TAlignment::taRightJustify);
        if (duas)
            NovoLabel(band, "QRLabel" + nome + "2", QString::fromUtf8(colunas[i].Linha2), esquerda, marca + 15 + linha,
                      colunas[i].Largura, TAlignment::taRightJustify);
    }
    NovaLinha(band, "QRShapeColunas2", altura - 10, 2);
    return band;
}

void TFrmMemoria::NovaBandaPiso() {
    QRBandPiso = NovaBanda("QRBandPiso", rbGroupHeader, AlturaLinha(kTimbre) + 40);
    // The group header prints when CDSMemoria.Piso changes between rows; the print code's
    // Piso;Laje index keeps each floor's rows together.
    QRBandPiso->SetExpression("CDSMemoria.Piso");
    QRLabelPiso = NovoLabel(QRBandPiso, "QRLabelPiso", "Piso:", 0, 25);
    // A page that goes on with a floor begins with its name.
    QRBandPiso->SetReprintOnNewPage(true);
    QRDBTextPiso = NovoTexto(QRBandPiso, "QRDBTextPiso", "Piso", 120, 25, 400, TAlignment::taLeftJustify);
    Fonte(QRLabelPiso, kTimbre);
    Fonte(QRDBTextPiso, kTimbre, fsBold);
}
