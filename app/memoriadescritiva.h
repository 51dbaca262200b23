#pragma once
// The descriptive memorandum: one line per slab of a result table, floor by floor, with its
// span, total load, height, moment, the larger of its two shears, its type and its mesh.

#include "app/memoria.h"

class TFrmMemoriaDescritiva : public TFrmMemoria {
    RTL_CLASS(TFrmMemoriaDescritiva, TFrmMemoria)
public:
    explicit TFrmMemoriaDescritiva(TComponent* owner);

    TReportBand* QRBandColunas;
    TReportBand* QRBandDetalhe;
    TReportLabel* QRLabelVsd;

    void QRLabelVsdPrint(TObject* Sender, QString& Value);
};
