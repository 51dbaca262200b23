#include "helpontop.h"

TFrmHelpOnTop* FrmHelpOnTop = nullptr;

TFrmHelpOnTop::TFrmHelpOnTop(TComponent* owner) : TForm(owner) {
    SetFormName("FrmHelpOnTop");
    SetCaption("Ajuda");
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetBorderStyle(TFormBorderStyle::bsToolWindow);
    SetBounds(0, 0, 300, 160);
}
