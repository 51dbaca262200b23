/*
 * Builds the detail-drawings MDI child. It has a client dataset of title, picture and file name
 * fields, a read-only title grid on the left, and a data image on the right. Grid and image share
 * one data source, so the image follows the grid's current row. FormCreate loads desenhos.cds from
 * the program directory or, when that file is missing, creates an empty set, then hides every
 * column but the title. The check box toggles stretching of the image.
 */
#include "desenhosunit.h"
#include "app/componentes.h"
#include "app/programdir.h"

#include <QDir>
#include <QFileInfo>

TFrmDesenhos* FrmDesenhos = nullptr;

TFrmDesenhos::TFrmDesenhos(TComponent* owner) : TForm(owner) {
    SetFormName("FrmDesenhos");
    SetCaption("Desenhos de Pormenor");
    SetFormStyle(TFormStyle::fsMDIChild);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 500, 257);
    SetWindowState(TWindowState::wsMinimized);
    // Permanent: closing it puts it away as an icon.
    OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caMinimize; };

    CDSDesenhos = NewTable(this, "CDSDesenhos");
    // CreateDataSet in FormCreate builds the empty set from these definitions, so they must exist
    // before FormCreate runs.
    CDSDesenhos->FieldDefs().Add("Titulo", TFieldType::ftString, 40);
    CDSDesenhos->FieldDefs().Add("Desenho", TFieldType::ftGraphic);
    CDSDesenhos->FieldDefs().Add("Filename", TFieldType::ftString, 255);
    DSDesenhos = NewSource(this, "DSDesenhos", CDSDesenhos);
    // With AutoEdit off, a key pressed in the grid or image does not put the record into edit
    // mode.
    DSDesenhos->SetAutoEdit(false);

    GridTitulos = new TdaDBGrid(this);
    GridTitulos->SetName("GridTitulos");
    GridTitulos->SetParent(this);
    GridTitulos->SetAlign(TAlign::alLeft);
    GridTitulos->SetWidth(200);
    GridTitulos->SetReadOnly(true);
    // Editing is removed from the grid's options as well as set read-only.
    GridTitulos->SetOptions(GridTitulos->Options() & ~dgEditing);
    GridTitulos->SetKeyOptions(dgEnterToTab);
    GridTitulos->SetTitleLines(1);
    GridTitulos->SetTitleAlignment(taLeftJustify);
    GridTitulos->SetFixedCols(0);
    // Two lines a row, so that a long title wraps instead of being cut.
    GridTitulos->SetRowHeightPercent(200);
    GridTitulos->SetDataSource(DSDesenhos);

    PnlDesenho = new TPanel(this);
    PnlDesenho->SetName("PnlDesenho");
    PnlDesenho->SetParent(this);
    PnlDesenho->SetAlign(TAlign::alClient);
    PnlDesenho->SetBevelOuter(bvNone);
    PnlDesenho->SetBorderWidth(4);
    PnlDesenho->SetCaption(QString());

    CBStretch = new TCheckBox(this);
    CBStretch->SetName("CBStretch");
    CBStretch->SetParent(PnlDesenho);
    CBStretch->SetAlign(TAlign::alBottom);
    CBStretch->SetHeight(21);
    CBStretch->SetCaption("Ajusta tamanho");
    CBStretch->OnClick = [this](TObject* s) { CBStretchClick(s); };

    DBImage1 = new TDBImage(this);
    DBImage1->SetName("DBImage1");
    DBImage1->SetParent(PnlDesenho);
    DBImage1->SetAlign(TAlign::alClient);
    DBImage1->SetDataSource(DSDesenhos);
    DBImage1->SetDataField("Desenho");

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TFrmDesenhos::FormCreate(TObject*) {
    const QString file = QDir(ProgramDir()).filePath("desenhos.cds");
    // A missing file gives an empty set with the three fields, not an error.
    if (QFileInfo(file).isFile()) CDSDesenhos->LoadFromFile(file);
    else CDSDesenhos->CreateDataSet();
    // The list shows the titles alone.
    for (const char* hidden : {"Desenho", "Filename"})
        if (TField* f = CDSDesenhos->FindField(QLatin1String(hidden))) f->SetVisible(false);
    if (TField* f = CDSDesenhos->FindField("Titulo")) {
        // The column heading shows the accented word while the field name stays Titulo.
        f->SetDisplayLabel("Título");
        f->SetDisplayWidth(23);  // as wide as the list
    }
}

// The new state is the opposite of the image's current one; the check box's own state is not read.
void TFrmDesenhos::CBStretchClick(TObject*) { DBImage1->SetStretch(!DBImage1->Stretch()); }
