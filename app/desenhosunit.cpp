#include "desenhosunit.h"

TFrmDesenhos* FrmDesenhos = nullptr;

TFrmDesenhos::TFrmDesenhos(TComponent* owner) : TForm(owner) {
    SetFormName("FrmDesenhos");
    SetCaption("Desenhos de Pormenor");
    SetFormStyle(TFormStyle::fsMDIChild);
    SetBounds(0, 0, 560, 420);
    SetWindowState(TWindowState::wsMinimized);
    // Permanent: closing it puts it away as an icon.
    OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caMinimize; };
}
