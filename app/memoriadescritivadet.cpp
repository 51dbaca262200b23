/*
 * Lays out the detailed per-slab report as one detail band of absolutely placed controls. For each
 * block of kBlocos it places a bold underlined heading, then the block's label-and-value pairs,
 * which fill a fixed number of columns row by row. A running y coordinate carries the layout from
 * one block to the next. After a closing rule, the band's height is set from that coordinate. The
 * heading labels are collected in kBlocos order and assigned afterwards to the three named fields.
 */
#include "memoriadescritivadet.h"

namespace {

// A label text, the data-set field whose value follows it, and whether that value is printed bold.
struct TCampo {
    const char* Rotulo;
    const char* Campo;
    bool Negrito;
};

// A block: its heading, how many label and value pairs stand on a line, and how wide the label
// and the value are (tenths of a millimetre), then its fields in reading order.
struct TBloco {
    const char* Nome;
    const char* Titulo;
    int Colunas;
    int Rotulo;
    int Valor;
    std::vector<TCampo> Campos;
};

// Order matters. Headings 0, 1 and 2 become QRLabelBlocoPavimento, QRLabelBlocoLaje and
// QRLabelBlocoEsforcos. Within a block, fields fill left to right, then row by row.
const TBloco kBlocos[] = {
    {"QRLabelBlocoPavimento", "Características do Pavimento", 3, 330, 210,
     {{"Piso", "Piso", true},
      {"Laje", "Laje", true},
      {"Vão (m)", "Vao", false},
      {"Continuidade", "Continuidade", false},
      {"Sob. (KN/m2)", "Sobrecarga", false},
      {"Ht (cm)", "AlturaLaje", false},
      {"Carga Pontual (KN)", "CargaPontual", false},
      {"Dist.Esq.(m)", "DistanciaApoioEsq", false},
      {"Rev. (KN/m2)", "Revestimento", false},
      {"Lig. Apoio Esq.", "LigacaoApoioEsq", false},
      {"Lig. Apoio Dir.", "LigacaoApoioDir", false},
      {"Div. (KN/m2)", "ParedesDivisorias", false}}},
    {"QRLabelBlocoLaje", "Características da Laje", 3, 300, 240,
     {{"Tipo de Laje", "TipoLaje", true},
      {"Peso Próprio (KN/m2)", "DH_P_PROPRIO", false},
      {"Mrd (KNm/m)", "DH_Mrd", false},
      {"Mfctk (KNm/m)", "DH_Mfctk", false},
      {"EI (KNm2/m)", "DH_EI", false},
      {"Vrd (KN/m)", "DH_Vrd", false}}},
    {"QRLabelBlocoEsforcos", "Cargas e Esforços", 2, 560, 260,
     {{"Qt (Últ.) (KN/m2)", "Qt", false},
      {"Msd Esq. (KNm/m)", "MsdEsq", false},
      {"Qt (Util.) (KN/m2)", "Qa", false},
      {"Msd Dir. (KNm/m)", "MsdDir", false},
      {"Msd (meio) (KNm/m)", "MsdMeio", false},
      {"Vsd Esq. (KN/m)", "VsdEsq", false},
      {"Mfctk (KNm/m)", "Mfctk", false},
      {"Vsd Dir. (KN/m)", "VsdDir", false},
      {"Flecha inst. (cm)", "Flecha", false},
      {"Flecha Longo Prazo (cm)", "LPrazo", false},
      {"Maciçamento Apoio Esq. (m)", "MacApoioEsq", false},
      {"Maciçamento Apoio Dir. (m)", "MacApoioDir", false},
      {"Arm. Msd Esq.", "ArmEsqArm", false},
      {"Arm. Msd Dir.", "ArmDirArm", false},
      {"Armadura de Distribuição", "ArmDist", false},
      {"Nº de Tarugos", "NTar", false},
      {"Ferro Tarugos", "FerroTar", false}}},
};

// Tenths of a millimetre.
constexpr int kTitulo = 42;  // a block's heading line
constexpr int kLinha = 36;   // a line of labels and values
constexpr int kEntreBlocos = 10;

}  // namespace

TFrmMemoriaDescritivaDet::TFrmMemoriaDescritivaDet(TComponent* owner)
    : TFrmMemoria(owner, "FrmMemoriaDescritivaDet", QStringLiteral("CARACTERÍSTICAS DETALHADAS DAS LAJES")) {
    // Created with height 0; the real height is set at the end, once all blocks are placed.
    QRBandDetalhe = NovaBanda("QRBandDetalhe", rbDetail, 0);
    int y = 20;
    std::vector<TReportLabel*> titulos;
    for (const TBloco& bloco : kBlocos) {
        TReportLabel* titulo = NovoLabel(QRBandDetalhe, QLatin1String(bloco.Nome), QString::fromUtf8(bloco.Titulo), 0, y);
        Fonte(titulo, kTimbre, fsBold | fsUnderline);
        titulos.push_back(titulo);
        y += kTitulo;
        // Each pair gets an equal share of the band's width. Its value starts Rotulo units to the
        // right of its label, with width Valor.
        const int coluna = QRMemoria->BandWidth() / bloco.Colunas;
        const int n = static_cast<int>(bloco.Campos.size());
        for (int i = 0; i < n; ++i) {
            const TCampo& c = bloco.Campos[static_cast<size_t>(i)];
            // With 3 columns, field 4 goes to column 1 of row 1, so x is one share across and top
            // is y + 36.
            const int x = (i % bloco.Colunas) * coluna;
            const int top = y + (i / bloco.Colunas) * kLinha;
            const QString campo = QLatin1String(c.Campo);
            NovoLabel(QRBandDetalhe, "QRLabel" + campo, QString::fromUtf8(c.Rotulo), x, top);
            TReportDBText* valor = NovoTexto(QRBandDetalhe, "QRDBText" + campo, campo, x + bloco.Rotulo, top, bloco.Valor);
            if (c.Negrito) Fonte(valor, kCorpo, fsBold);
        }
        // The field count is rounded up to whole rows. The first block's 12 fields in 3 columns
        // make 4 rows (144), plus 10 before the next heading. The last block's 17 fields in 2
        // columns make 9 rows.
        y += (n + bloco.Colunas - 1) / bloco.Colunas * kLinha + kEntreBlocos;
    }
    QRLabelBlocoPavimento = titulos[0];
    QRLabelBlocoLaje = titulos[1];
    QRLabelBlocoEsforcos = titulos[2];
    // The rule sits just below the last block's spacing, and the band is made 24 taller than y so
    // it holds the rule.
    QRShapeFim = NovaLinha(QRBandDetalhe, "QRShapeFim", y + 2, 3);
    QRBandDetalhe->SetHeight(y + 24);
}
