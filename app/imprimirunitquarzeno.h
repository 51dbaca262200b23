#pragma once
// The print dialog: the printer, its set-up, the format of a result memorandum, and print,
// preview or cancel.

#include "platform/print/printers.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

class TFrmPrintQuarzeno : public TForm {
    RTL_CLASS(TFrmPrintQuarzeno, TForm)
public:
    explicit TFrmPrintQuarzeno(TComponent* owner);

    TGroupBox* GroupBox1;
    TComboBox* CBPrinter;
    TButton* BtnSetup;
    TRadioGroup* RGRepetir;
    TButton* BtnPreview;
    TBitBtn* BitBtn2;
    TButton* BtnPrint;
    TPrinterSetupDialog* PrinterSetupDialog;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void CBPrinterChange(TObject* Sender);
    void BtnSetupClick(TObject* Sender);

private:
    // The printers in the list, the current one chosen.
    void MostraImpressoras();
    // A printer of the desktop's is installed, beside the PDF file printer.
    bool TemImpressoras() const;
};
