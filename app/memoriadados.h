#pragma once
// The input-data memorandum: the slabs of a document's input table, floor by floor.

#include "app/memoria.h"

class TFrmMemoriaDados : public TFrmMemoria {
    RTL_CLASS(TFrmMemoriaDados, TFrmMemoria)
public:
    explicit TFrmMemoriaDados(TComponent* owner);

    TReportBand* QRBandColunas;
    TReportBand* QRBandDetalhe;
};
