/*
 * Builds the print dialog in code and ties its printer list to the shared printer object. Creation
 * and each showing refill the combo box from Printer()->Printers() and select the current
 * PrinterIndex; picking an entry writes its index back. The buttons close the dialog with a
 * result: mrOk for Imprimir, mrNo for Ver Antes, and the bit button's cancel kind for Cancelar.
 * The radio group's choice is not read here.
 */
#include "imprimirunitquarzeno.h"

TFrmPrintQuarzeno::TFrmPrintQuarzeno(TComponent* owner) : TForm(owner) {
    SetFormName("FrmPrintQuarzeno");
    SetCaption("Imprimir");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    // With no border icons the frame has no close box, so the dialog ends through its buttons.
    SetBorderIcons(0);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(355);
    SetClientHeight(175);
    SetShowHint(true);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetCaption("Imprimir para ...");
    GroupBox1->SetBounds(8, 6, 339, 58);
    CBPrinter = new TComboBox(this);
    CBPrinter->SetName("CBPrinter");
    CBPrinter->SetParent(GroupBox1);
    CBPrinter->SetStyle(csDropDownList);
    CBPrinter->SetBounds(10, 24, 232, 21);
    CBPrinter->SetHint("Indica a impressora para onde vai o pedido");
    CBPrinter->OnChange = [this](TObject* s) { CBPrinterChange(s); };
    BtnSetup = new TButton(this);
    BtnSetup->SetName("BtnSetup");
    BtnSetup->SetParent(GroupBox1);
    BtnSetup->SetCaption("&Configurar");
    BtnSetup->SetBounds(252, 22, 77, 25);
    BtnSetup->SetHint("Configurar em detalhe a impressora");
    BtnSetup->OnClick = [this](TObject* s) { BtnSetupClick(s); };

    RGRepetir = new TRadioGroup(this);
    RGRepetir->SetName("RGRepetir");
    RGRepetir->SetParent(this);
    RGRepetir->SetCaption("Formato dos resultados ");
    RGRepetir->SetBounds(8, 70, 339, 62);
    RGRepetir->Items()->Add("Memória Descritiva");
    RGRepetir->Items()->Add("Características Detalhadas");
    RGRepetir->SetItemIndex(0);

    // Gives the three bottom buttons one row, at top 142, and one size of 75 by 25; only the left
    // edge differs (110, 191, 272, each 81 pixels on). It hands the button back as a TButton*.
    auto button = [this](TButton* b, const QString& name, const QString& caption, const QString& hint, int left) {
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetBounds(left, 142, 75, 25);
        return b;
    };
    BtnPreview = button(new TButton(this), "BtnPreview", "&Ver Antes",
                        "Ver o aspecto final da listagem tal como vai ser impresso", 110);
    BtnPreview->SetModalResult(mrNo);
    // The object was made as a TBitBtn, so the cast returns it to its real type.
    BitBtn2 = static_cast<TBitBtn*>(button(new TBitBtn(this), "BitBtn2", "Cancelar", "Cancelar a opção de impressão", 191));
    BitBtn2->SetKind(bkCancel);
    // The caption is set again after the kind, so the text shown is this one whatever caption the
    // kind brings.
    BitBtn2->SetCaption("Cancelar");
    BtnPrint = button(new TButton(this), "BtnPrint", "Imprimir", "Enviar o pedido para a impressora", 272);
    BtnPrint->SetModalResult(mrOk);
    // As the default button, Imprimir is the one Enter presses.
    BtnPrint->SetDefault(true);

    PrinterSetupDialog = new TPrinterSetupDialog(this);
    PrinterSetupDialog->SetName("PrinterSetupDialog");

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TFrmPrintQuarzeno::MostraImpressoras() {
    // The list is filled anew each time: shown again, it holds each printer once. It always
    // ends with the PDF file printer, so "Imprimir" is always possible; only the desktop's
    // printers have settings to change.
    TStringList* items = CBPrinter->Items();
    items->BeginUpdate();
    items->Clear();
    for (const QString& name : Printer()->Printers()) items->Add(name);
    items->EndUpdate();
    CBPrinter->SetItemIndex(Printer()->PrinterIndex());
    // The printer shown is the one chosen, by its name: with no default printer the first one
    // is shown, and a printer added before it meanwhile must not take its place.
    if (CBPrinter->ItemIndex() >= 0) Printer()->SetPrinterIndex(CBPrinter->ItemIndex());
    BtnSetup->SetEnabled(TemImpressoras());
}

bool TFrmPrintQuarzeno::TemImpressoras() const { return Printer()->Printers().size() > 1; }

void TFrmPrintQuarzeno::FormCreate(TObject*) { MostraImpressoras(); }

void TFrmPrintQuarzeno::FormShow(TObject*) { MostraImpressoras(); }

void TFrmPrintQuarzeno::CBPrinterChange(TObject*) {
    // Only a real entry is passed on: with nothing selected the index is -1, and the printer
    // object's choice is left as it is.
    if (CBPrinter->ItemIndex() >= 0) Printer()->SetPrinterIndex(CBPrinter->ItemIndex());
}

void TFrmPrintQuarzeno::BtnSetupClick(TObject*) {
    if (!TemImpressoras()) return;
    // Only a confirmed set-up moves the list to the printer the dialog left chosen; a cancelled
    // one changes nothing.
    if (PrinterSetupDialog->Execute()) CBPrinter->SetItemIndex(Printer()->PrinterIndex());
}
