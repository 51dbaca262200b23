#pragma once
// The about box: the program's name and an OK button, shown modally.

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TAboutBox : public TForm {
    RTL_CLASS(TAboutBox, TForm)
public:
    explicit TAboutBox(TComponent* owner);
    TLabel* ProductName;
    TButton* OKButton;
};
