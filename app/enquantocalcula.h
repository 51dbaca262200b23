#pragma once
// The progress window: what a calculation is doing, shown while it holds the user-interface
// thread, so every operation paints its change at once.

#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

class TFrmEnquantoCalcula : public TForm {
    RTL_CLASS(TFrmEnquantoCalcula, TForm)
public:
    explicit TFrmEnquantoCalcula(TComponent* owner);
    ~TFrmEnquantoCalcula() override;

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
    // A run begins: nothing of the last run's step, floor and slab stays in view.
    void Recomeca();

    // The window paints at once, but not more often than the eye can follow: a long run
    // writes thousands of lines, and whatever is skipped is painted by the next call or
    // when the program is idle again.
    static constexpr quint32 PaintInterval = 40;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void BtnOKClick(TObject* Sender);

    void Dispatch(TMessage& message) override;

private:
    void Adia();
    void Repinta();
    void Mostra();
    bool FPintado = false;
    bool FAdiado = false;    // lines are gathered in the log; the memo's text follows at the next paint
    bool FPendente = false;  // a paint is posted for when the program is idle again
    quint32 FUltimaPintura = 0;
};

extern TFrmEnquantoCalcula* FrmEnquantoCalcula;
