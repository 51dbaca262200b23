#pragma once
// What the window tests of the program share: a desktop of their own (registry included),
// recorded message boxes and exception box, and the program's data folder.

#include "app/desenhosunit.h"
#include "app/enquantocalcula.h"
#include "app/helpontop.h"
#include "app/main.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/window/forms.h"
#include "tests/platform/sys/isolateddesktop.h"

#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

struct TRecordingBox : IExceptionBox {
    QStringList Shown;
    void ShowException(const QString& message) override { Shown << message; }
};

// Installs its fakes for as long as it lives.
struct TAppSurroundings {
    TIsolatedDesktop Desktop;
    TFakeDialogs Dialogs;
    TRecordingBox Box;

    explicit TAppSurroundings(const QString& programDir) {
        SetDialogService(&Dialogs);
        Application->SetExceptionBox(&Box);
        SetProgramDir(programDir);
    }
    ~TAppSurroundings() {
        SetProgramDir(QString());
        Application->SetExceptionBox(nullptr);
        SetDialogService(nullptr);
    }
    TAppSurroundings(const TAppSurroundings&) = delete;
    TAppSurroundings& operator=(const TAppSurroundings&) = delete;
};

// The main window as start-up leaves it: the application's main form, shown.
inline void AbreJanelaPrincipal() {
    FrmPrincipal = new TFrmPrincipal(nullptr);
    Application->SetMainForm(FrmPrincipal);
    FrmPrincipal->AfterConstruction();
    FrmPrincipal->Show();
}

// The windows start-up makes beside it: the drawings and parameters windows (its two permanent
// children, which keep the keyboard in the frame when no document is open) and the field help.
inline void AbreJanelasPermanentes() {
    FrmDesenhos = new TFrmDesenhos(nullptr);
    FrmDesenhos->AfterConstruction();
    FrmTabela = new TFrmTabela(nullptr);
    FrmTabela->AfterConstruction();
    FrmHelpOnTop = new TFrmHelpOnTop(nullptr);
    FrmHelpOnTop->AfterConstruction();
}

// Those and the progress window: every window start-up makes beside the main window.
inline void AbreJanelasDoArranque() {
    AbreJanelasPermanentes();
    FrmEnquantoCalcula = new TFrmEnquantoCalcula(nullptr);
    FrmEnquantoCalcula->AfterConstruction();
}

inline void FechaJanelasPermanentes() {
    delete FrmHelpOnTop;
    delete FrmTabela;
    delete FrmDesenhos;
    FrmHelpOnTop = nullptr;
    FrmTabela = nullptr;
    FrmDesenhos = nullptr;
}

// Frees it, after the windows the test made beside it.
inline void FechaJanelaPrincipal() {
    delete FrmPrincipal;
    Application->SetMainForm(nullptr);
    Application->ActivateForm(nullptr);
}

// Frees the windows start-up makes beside the main window, those the test made, in reverse
// order, and then the main window.
inline void FechaJanelasDoArranque() {
    delete FrmEnquantoCalcula;
    FrmEnquantoCalcula = nullptr;
    FechaJanelasPermanentes();
    FechaJanelaPrincipal();
}

// The main window and the permanent windows on a desktop of the test's own, the file dialogs
// answered by the test.
struct ProgramWindowsFixture : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    TFakeCommonDialogs common;

    void SetUp() override {
        SetCommonDialogService(&common);
        AbreJanelaPrincipal();
        AbreJanelasPermanentes();
    }
    void TearDown() override {
        FechaJanelasPermanentes();
        FechaJanelaPrincipal();
        SetCommonDialogService(nullptr);
    }
};
