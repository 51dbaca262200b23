#pragma once
// The field help window: a small stay-on-top window, created hidden, that the help menu's
// check item shows and hides. The help texts of the input fields come with the help table.

#include "platform/ui/forms.h"

class TFrmHelpOnTop : public TForm {
    RTL_CLASS(TFrmHelpOnTop, TForm)
public:
    explicit TFrmHelpOnTop(TComponent* owner);
};

extern TFrmHelpOnTop* FrmHelpOnTop;
