#pragma once
// The detail drawings window: a permanent MDI child that starts minimized. It lists the titles
// of desenhos.cds next to the program and shows the chosen drawing, at its natural size or
// fitted to its frame.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbgrid.h"
#include "platform/ui/stdctrls/dbctrls.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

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
