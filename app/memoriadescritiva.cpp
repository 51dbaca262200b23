/*
 * Builds the descriptive report in its constructor: a column header, a floor band, and a detail
 * line with one database text per column. The Vsd column is the exception. It is a label whose
 * text is worked out at print time from the memo data set's two shear fields, through
 * QRLabelVsdPrint.
 */
#include "memoriadescritiva.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace {

// A moment per metre of width is in KNm/m.
const TFrmMemoria::TColuna kColunas[] = {
    {"Laje", "Laje", "", 170},       {"Vao", "Vão", "(m)", 190},      {"Qt", "Qt", "(KN/m2)", 210},
    {"Altura", "Altura", "(cm)", 190}, {"Msd", "Msd", "(KNm/m)", 210}, {"Vsd", "Vsd", "(KN)", 210},
    {"TipoLaje", "Tipo da Laje", "", 330}, {"ArmDist", "Arm. Distri.", "", 240},
};
constexpr int kNumColunas = static_cast<int>(std::size(kColunas));

}  // namespace

TFrmMemoriaDescritiva::TFrmMemoriaDescritiva(TComponent* owner)
    : TFrmMemoria(owner, "FrmMemoriaDescritiva", QStringLiteral("Memória Descritiva")) {
    QRBandColunas = NovoCabecalhoColunas(kColunas, kNumColunas);
    // Slabs of different floors may share a name: each floor's slabs print under its name.
    NovaBandaPiso();
    QRBandDetalhe = NovaBanda("QRBandDetalhe", rbDetail, AlturaLinha(kCorpo) + 10);
    const std::vector<int> limites = Limites(kColunas, kNumColunas);
    // One entry per column of kColunas. The null at the Vsd position makes the loop create the
    // computed label instead of a bound text, so that position must stay aligned with the Vsd
    // column.
    const char* campos[] = {"Laje", "Vao", "Qt", "AlturaLaje", "MsdMeio", nullptr, "TipoLaje", "ArmDist"};
    for (int i = 0; i < kNumColunas; ++i) {
        const int esquerda = i == 0 ? 0 : limites[static_cast<size_t>(i) - 1];
        const int largura = kColunas[i].Largura;
        if (campos[i]) {
            NovoTexto(QRBandDetalhe, "QRDBText" + QLatin1String(kColunas[i].Nome), QLatin1String(campos[i]), esquerda, 5, largura);
        } else {
            QRLabelVsd = NovoLabel(QRBandDetalhe, "QRLabelVsd", QString(), esquerda, 5, largura, TAlignment::taRightJustify);
            QRLabelVsd->OnPrint = [this](TObject* s, QString& v) { QRLabelVsdPrint(s, v); };
        }
    }
}

void TFrmMemoriaDescritiva::QRLabelVsdPrint(TObject*, QString& Value) {
    // The larger of the left and right shear: VsdEsq 12.3 and VsdDir 14.05 print as 14.05, in
    // fixed notation with two decimals.
    const double vsd = std::max(CDSMemoria->FieldByName("VsdEsq")->AsFloat(), CDSMemoria->FieldByName("VsdDir")->AsFloat());
    Value = FloatToStrF(vsd, TFloatFormat::ffFixed, 5, 2);
}
