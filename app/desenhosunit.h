#pragma once
// The detail drawings window: a permanent MDI child that starts minimized. Its list of
// drawings comes with the drawings table; until then it is an empty window of its own.

#include "platform/ui/forms.h"

class TFrmDesenhos : public TForm {
    RTL_CLASS(TFrmDesenhos, TForm)
public:
    explicit TFrmDesenhos(TComponent* owner);
};

extern TFrmDesenhos* FrmDesenhos;
