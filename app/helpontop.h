#pragma once
// The field help window: a small stay-on-top window, created hidden, that the help menu's
// check item shows and hides, and that the input grid asks for the help of the field the user
// enters, placed beside the cell. The help texts are rows of help.cds next to the program.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "platform/ui/window/forms.h"
#include "richedit/dariched.h"

class TFrmHelpOnTop : public TForm {
    RTL_CLASS(TFrmHelpOnTop, TForm)
public:
    explicit TFrmHelpOnTop(TComponent* owner);

    TdaClientDataSet* CDSHelp;
    TdaDataSource* DSHelp;
    TdaDBRichEdit* DBREHelp;

    void FormCreate(TObject* Sender);
    // Shows the help of the field and places the window near the screen point (X, Y), kept on
    // the screen; an X of -1 leaves the window where it is.
    virtual void MostraAjuda(const QString& Campo, TPoint Ponto);

    void Dispatch(TMessage& message) override;

private:
    // The window's width and height with the desktop's frame round it, title bar included.
    TPoint TamanhoEnquadrado() const;
    // The window's frame to (left, top) on the screen, moved in as far as it must to stand
    // wholly on it.
    void ColocaJanela(int left, int top);
};

extern TFrmHelpOnTop* FrmHelpOnTop;
