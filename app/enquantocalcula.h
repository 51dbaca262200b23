#pragma once
// The progress window: what a calculation is doing, shown while it holds the user-interface
// thread, so every operation paints its change at once.

#include "platform/ui/edit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TFrmEnquantoCalcula : public TForm {
    RTL_CLASS(TFrmEnquantoCalcula, TForm)
public:
    explicit TFrmEnquantoCalcula(TComponent* owner);

    TPanel* Panel1;
    TAnimate* Distrai;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* LabelPiso;
    TLabel* LabelLaje;
    TLabel* LabelPasso;
    TMemo* Output;
    TPanel* Panel2;
    TButton* BtnOK;

    // The third text is accepted and not shown.
    void MostraPisoLaje(const QString& Piso, const QString& Laje, const QString& Texto);
    void AcrescentaLinha(const QString& Texto);
    void AcrescentaTexto(const QString& Texto);
    void MostraPasso(int Passo);

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void BtnOKClick(TObject* Sender);
};

extern TFrmEnquantoCalcula* FrmEnquantoCalcula;
