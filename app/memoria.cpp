#include "memoria.h"
#include "app/tabela.h"
#include "platform/print/reportrender.h"

#include <cmath>

namespace {

// Tenths of a millimetre.
constexpr int kEspaco = 20;          // between texts that follow each other on a line
constexpr int kLinhaTimbre = 42;     // a line of the letterhead's address
constexpr int kAlturaTimbre = 275;
constexpr int kAlturaTitulo = 135;
constexpr int kAlturaRodape = 90;

}  // namespace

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

void TFrmMemoria::FormataCampos() {
    for (int i = 0; i < CDSMemoria->FieldCount(); ++i)
        if (CDSMemoria->Fields(i)->DataType() == TFieldType::ftFloat) CDSMemoria->Fields(i)->SetDisplayFormat("0.00");
}

void TFrmMemoria::QRBandTimbreBeforePrint(TObject*, bool&) {
    if (FrmTabela) {
        const std::pair<TReportLabel*, TEdit*> textos[] = {
            {QRLabelEng, FrmTabela->Titulo},         {QRLabelNome, FrmTabela->Nome},
            {QRLabelEndereco1, FrmTabela->Endereco1}, {QRLabelEndereco2, FrmTabela->Endereco2},
            {QRLabelCodPostal, FrmTabela->CodPostal}, {QRLabelCodPostalLocal, FrmTabela->CodPostalLocal},
            {QRTelefone, FrmTabela->Telefone},        {QRFax, FrmTabela->Fax},
        };
        for (const auto& [label, edit] : textos) label->SetCaption(edit->Text());
    }
    // Each text after the one before it on its line.
    auto depois = [](TReportLabel* a, TReportLabel* b, int espaco) {
        const double largura = a->Caption().isEmpty() ? 0 : ReportTextWidth(*a->Font(), a->Caption()) + espaco;
        b->SetLeft(a->Left() + static_cast<int>(std::ceil(largura)));
    };
    depois(QRLabelEng, QRLabelNome, kEspaco);
    depois(QRLabelCodPostal, QRLabelCodPostalLocal, kEspaco);
    depois(QRLabelTel, QRTelefone, kEspaco);
    depois(QRTelefone, QRLabelFax, 8 * kEspaco);
    depois(QRLabelFax, QRFax, kEspaco);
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
    shape->SetBounds(0, top - 10, QRMemoria->BandWidth(), 20);
    return shape;
}

std::vector<int> TFrmMemoria::Limites(const TColuna* colunas, int count) {
    std::vector<int> limites;
    int direita = 0;
    for (int i = 0; i < count; ++i) limites.push_back(direita += colunas[i].Largura);
    return limites;
}

TReportBand* TFrmMemoria::NovoCabecalhoColunas(const TColuna* colunas, int count) {
    const int marca = AlturaLinha(kTimbre) + 10;
    const int linha = AlturaLinha(kCorpo) + 5;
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
    QRBandPiso->SetExpression("CDSMemoria.Piso");
    QRLabelPiso = NovoLabel(QRBandPiso, "QRLabelPiso", "Piso:", 0, 25);
    QRDBTextPiso = NovoTexto(QRBandPiso, "QRDBTextPiso", "Piso", 120, 25, 400, TAlignment::taLeftJustify);
    Fonte(QRLabelPiso, kTimbre);
    Fonte(QRDBTextPiso, kTimbre, fsBold);
}
