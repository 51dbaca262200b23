#pragma once
// The splash window shown during start-up; it reports each preparation step.

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TFrmSplash : public TForm {
    RTL_CLASS(TFrmSplash, TForm)
public:
    explicit TFrmSplash(TComponent* owner);
    TLabel* Estado;
    // Shows the step's text at once.
    void MostraEstado(const QString& Texto);
};

// Exists only while the program starts.
extern TFrmSplash* FrmSplash;
