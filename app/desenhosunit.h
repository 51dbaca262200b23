#pragma once
// The detail drawings window: a permanent MDI child that starts minimized. It lists the titles
// of desenhos.cds next to the program and shows the chosen drawing, at its natural size or
// fitted to its frame.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TFrmDesenhos : public TForm {
    RTL_CLASS(TFrmDesenhos, TForm)
public:
    explicit TFrmDesenhos(TComponent* owner);

    TdaDBGrid* GridTitulos;
    TPanel* PnlDesenho;
    TDBImage* DBImage1;
    TCheckBox* CBStretch;
    TdaClientDataSet* CDSDesenhos;
    TdaDataSource* DSDesenhos;

    void FormCreate(TObject* Sender);
    void CBStretchClick(TObject* Sender);
};

extern TFrmDesenhos* FrmDesenhos;
