#include "aboutboxunit.h"

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
    SetFormName("AboutBox");
    SetCaption("Acerca");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 300, 160);
    ProductName = new TLabel(this);
    ProductName->SetName("ProductName");
    ProductName->SetParent(this);
    ProductName->SetBounds(16, 16, 260, 20);
    ProductName->SetCaption("DimQUARZENO");
    ProductName->Font()->SetSize(12);
    ProductName->Font()->SetStyle(fsBold);
    OKButton = new TButton(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetBounds(110, 100, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
}
