#pragma once
// The start-up window: while the program prepares itself it reports each step and builds up its
// picture one piece at a time; then it becomes the modal tip-of-the-day dialog over topicos.cds.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "platform/db/datasource.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

#include <memory>

class TFrmSplash : public TForm {
    RTL_CLASS(TFrmSplash, TForm)
public:
    explicit TFrmSplash(TComponent* owner);
    ~TFrmSplash() override;

    TImage* Image1;  // top right
    TImage* Image2;  // bottom left
    TImage* Image3;  // centre, transparent, over the others
    TImage* Image4;  // right
    TImage* Image5;  // top left
    TLabel* Legenda;
    TLabel* Label2;
    TMemo* DBTopico;  // shows the field topico of CDSTopicos
    TButton* BtnTopico;
    TButton* BtnAjuda;
    TBitBtn* BtnOK;
    TdaClientDataSet* CDSTopicos;
    TdaDataSource* DSTopicos;

    // Shows the step's text and, by the step counter, one more piece of the picture, at once.
    void MostraEstado(const QString& Texto);
    // The dialog phase: hides the window, shows the tip and its buttons, and runs it modally
    // until Continuar (or Enter) closes it.
    TModalResult MostraTopicos();

    void FormCreate(TObject* Sender);
    void BtnTopicoClick(TObject* Sender);
    void BtnAjudaClick(TObject* Sender);
    void Label2DblClick(TObject* Sender);

private:
    void MostraTopico();

    int FPasso = 0;
    std::unique_ptr<TFieldDataLink> FTopicoLink;
};

// Exists only while the program starts; cleared when the window is freed.
extern TFrmSplash* FrmSplash;
