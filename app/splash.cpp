#include "splash.h"

TFrmSplash* FrmSplash = nullptr;

TFrmSplash::TFrmSplash(TComponent* owner) : TForm(owner) {
    SetFormName("FrmSplash");
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 400, 250);
    Estado = new TLabel(this);
    Estado->SetName("Estado");
    Estado->SetParent(this);
    Estado->SetBounds(10, 220, 380, 16);
}

void TFrmSplash::MostraEstado(const QString& Texto) {
    Estado->SetCaption(Texto);
    Update();
}
