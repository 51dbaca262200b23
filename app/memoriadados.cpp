/*
 * Builds the input-data report in its constructor: a column header from kColunas, a floor band,
 * then one detail line with a database text under each header column, bound to the field at the
 * same index in kCampos.
 */
#include "memoriadados.h"

namespace {

const TFrmMemoria::TColuna kColunas[] = {
    {"Laje", "Laje", "", 150},
    {"Vao", "Vão", "(m)", 170},
    {"Sobrecarga", "Sobrecarga", "", 200},
    {"Revestimento", "Revestimento", "", 230},
    {"Paredes", "Paredes", "Divisórias", 200},
    {"Carga", "Carga", "Pontual", 180},
    {"Distancia", "Distância", "Apoio Esq.", 200},
    {"LigacaoEsq", "Ligação", "Apoio Esq.", 210},
    {"LigacaoDir", "Ligação", "Apoio Dir.", 210},
};
constexpr int kNumColunas = static_cast<int>(std::size(kColunas));

// Kept in step with kColunas by index: the header uses short names (Paredes, Carga) while these
// are the data-set fields (ParedesDivisorias, CargaPontual), so a column added to one needs its
// field here.
const char* const kCampos[kNumColunas] = {
    "Laje", "Vao", "Sobrecarga", "Revestimento", "ParedesDivisorias", "CargaPontual", "DistanciaApoioEsq",
    "LigacaoApoioEsq", "LigacaoApoioDir",
};

}  // namespace

TFrmMemoriaDados::TFrmMemoriaDados(TComponent* owner)
    : TFrmMemoria(owner, "FrmMemoriaDados", QStringLiteral("Dados do Cálculo")) {
    QRBandColunas = NovoCabecalhoColunas(kColunas, kNumColunas);

    NovaBandaPiso();

    QRBandDetalhe = NovaBanda("QRBandDetalhe", rbDetail, AlturaLinha(kCorpo) + 10);
    const std::vector<int> limites = Limites(kColunas, kNumColunas);
    for (int i = 0; i < kNumColunas; ++i) {
        // Column 0 starts at the band's left edge; column i starts at limites[i-1], the edge
        // Limites gives after column i-1.
        const int esquerda = i == 0 ? 0 : limites[static_cast<size_t>(i) - 1];
        NovoTexto(QRBandDetalhe, "QRDBText" + QLatin1String(kColunas[i].Nome), QLatin1String(kCampos[i]), esquerda, 5,
                  kColunas[i].Largura);
    }
}
