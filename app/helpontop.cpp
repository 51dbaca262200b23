#include "helpontop.h"
#include "app/componentes.h"
#include "app/main.h"
#include "app/programdir.h"
#include "platform/ui/dialogs/dialogs.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

TFrmHelpOnTop* FrmHelpOnTop = nullptr;

TFrmHelpOnTop::TFrmHelpOnTop(TComponent* owner) : TForm(owner) {
    SetFormName("FrmHelpOnTop");
    SetCaption("Ajuda");
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biHelp);
    SetClientWidth(377);
    SetClientHeight(300);
    CDSHelp = NewTable(this, "CDSHelp");
    CDSHelp->FieldDefs().Add("Campo", TFieldType::ftString, 20);
    CDSHelp->FieldDefs().Add("Help", TFieldType::ftMemo);
    DSHelp = NewSource(this, "DSHelp", CDSHelp);
    DSHelp->SetAutoEdit(false);
    DBREHelp = new TdaDBRichEdit(this);
    DBREHelp->SetName("DBREHelp");
    DBREHelp->SetParent(this);
    DBREHelp->SetAlign(TAlign::alClient);
    DBREHelp->SetBorderStyle(bsNone);
    DBREHelp->SetColor(clInfoBk);
    DBREHelp->SetScrollBars(ssVertical);
    DBREHelp->SetReadOnly(true);
    DBREHelp->SetDataSource(DSHelp);
    DBREHelp->SetDataField("Help");
    OnCreate = [this](TObject* s) { FormCreate(s); };
    // Wherever it was left, it shows with its frame wholly on the screen.
    OnShow = [this](TObject*) {
        const TRect frame = FrameExtents();
        ColocaJanela(Left() - frame.Left, Top() - frame.Top);
    };
}

void TFrmHelpOnTop::FormCreate(TObject*) {
    const QString file = QDir(ProgramDir()).filePath("help.cds");
    if (QFileInfo(file).isFile()) {
        CDSHelp->LoadFromFile(file);
        CDSHelp->SetIndexFieldNames("Campo");
        return;
    }
    CDSHelp->AddIndex("idx_campo", "Campo");
    CDSHelp->CreateDataSet();
    CDSHelp->SetIndexName("idx_campo");
}

void TFrmHelpOnTop::MostraAjuda(const QString& Campo, TPoint Ponto) {
    if (Campo.isEmpty()) ShowMessage("Campo veio vazio...");
    if (CDSHelp->Active() && !CDSHelp->FindKey({Campo})) CDSHelp->First();
    SetCaption(Campo);
    if (Ponto.X == -1) return;
    // The window with the desktop's frame round it, title bar included, goes beside the point:
    // a frame reaching up over the cell would catch the clicks and keys meant for it.
    const TPoint size = TamanhoEnquadrado();
    const int left = Ponto.X + 20 + size.X <= Screen->Width() ? Ponto.X + 20 : Ponto.X - size.X;
    const int top = Ponto.Y + 20 + size.Y > Screen->Height() ? Ponto.Y + 20 - size.Y - 40 : Ponto.Y + 20;
    ColocaJanela(left, top);
}

void TFrmHelpOnTop::Dispatch(TMessage& message) {
    TForm::Dispatch(message);
    // Shown or hidden by whatever means (the menu, its frame's close box, a result page chosen),
    // the menu's tick follows.
    if (message.Msg == CM_VISIBLECHANGED && FrmPrincipal && FrmPrincipal->Ajudavisvel1)
        FrmPrincipal->Ajudavisvel1->SetChecked(Visible());
}

TPoint TFrmHelpOnTop::TamanhoEnquadrado() const {
    const TRect frame = FrameExtents();
    return {Width() + frame.Left + frame.Right, Height() + frame.Top + frame.Bottom};
}

void TFrmHelpOnTop::ColocaJanela(int left, int top) {
    const TRect frame = FrameExtents();
    const TPoint size = TamanhoEnquadrado();
    // A flip on a small screen could put the window off it.
    SetLeft(std::clamp(left, 0, std::max(0, Screen->Width() - size.X)) + frame.Left);
    SetTop(std::clamp(top, 0, std::max(0, Screen->Height() - size.Y)) + frame.Top);
}
