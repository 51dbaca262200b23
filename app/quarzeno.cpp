#include "quarzeno.h"
#include "app/desenhosunit.h"
#include "app/enquantocalcula.h"
#include "app/helpontop.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/splash.h"
#include "app/tabela.h"

#include <QDir>

bool ArrancaPrograma() {
    // Owned by the application, not made with CreateForm, so it never becomes the main window.
    FrmSplash = new TFrmSplash(Application);
    FrmSplash->AfterConstruction();
    FrmSplash->Show();
    FrmSplash->Update();
    FrmSplash->MostraEstado("Criar a janela principal...");
    Application->SetTitle("DimQUARZENO");
    Application->SetHelpFile(QDir(ProgramDir()).filePath("help/Quarzeno.hlp"));
    Application->CreateForm(FrmPrincipal);
    Application->CreateForm(FrmDesenhos);
    Application->CreateForm(FrmEnquantoCalcula);
    FrmSplash->MostraEstado("Carregar os dados da aplicação...");
    Application->CreateForm(FrmTabela);
    if (!FrmTabela->Preparado()) {
        // Without the slab table nothing can be calculated: its message was the last word.
        delete FrmSplash;
        FrmSplash = nullptr;
        return false;
    }
    FrmSplash->MostraEstado("Preparar a ajuda visível...");
    Application->CreateForm(FrmHelpOnTop);
    FrmSplash->MostraTopicos();
    FrmSplash->Close();
    delete FrmSplash;
    FrmSplash = nullptr;
    return true;
}

int ExecutaPrograma() {
    if (!ArrancaPrograma()) return 1;
    Application->Run();
    return 0;
}
