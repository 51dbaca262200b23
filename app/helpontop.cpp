#include "helpontop.h"
#include "app/componentes.h"
#include "app/programdir.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

TFrmHelpOnTop* FrmHelpOnTop = nullptr;

TFrmHelpOnTop::TFrmHelpOnTop(TComponent* owner) : TForm(owner) {
    SetFormName("FrmHelpOnTop");
    SetCaption("Ajuda");
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetBorderStyle(TFormBorderStyle::bsToolWindow);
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
    const int left = Ponto.X + 20 + Width() <= Screen->Width() ? Ponto.X + 20 : Ponto.X - Width();
    const int top = Ponto.Y + 20 + Height() > Screen->Height() ? Ponto.Y + 20 - Height() - 40 : Ponto.Y + 20;
    // A flip on a small screen could put the window off it.
    SetLeft(std::clamp(left, 0, std::max(0, Screen->Width() - Width())));
    SetTop(std::clamp(top, 0, std::max(0, Screen->Height() - Height())));
}
