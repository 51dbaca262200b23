#pragma once
// The detailed descriptive memorandum: for each slab of a result table, its floor's and its own
// characteristics, the chosen slab type's, and its loads, forces and reinforcement, in three
// blocks closed by a rule.

#include "app/memoria.h"

class TFrmMemoriaDescritivaDet : public TFrmMemoria {
    RTL_CLASS(TFrmMemoriaDescritivaDet, TFrmMemoria)
public:
    explicit TFrmMemoriaDescritivaDet(TComponent* owner);

    TReportBand* QRBandDetalhe;
    TReportLabel* QRLabelBlocoPavimento;
    TReportLabel* QRLabelBlocoLaje;
    TReportLabel* QRLabelBlocoEsforcos;
    TReportShape* QRShapeFim;
};
