#pragma once
// What the window tests of the program share: their own registry folder, recorded message
// boxes and exception box, and the program's data folder.

#include "app/programdir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

#include <QTemporaryDir>
#include <QStringList>

struct TRecordingBox : IExceptionBox {
    QStringList Shown;
    void ShowException(const QString& message) override { Shown << message; }
};

// Installs its fakes for as long as it lives.
struct TAppSurroundings {
    QTemporaryDir Config;
    QByteArray SavedConfig = qgetenv("XDG_CONFIG_HOME");
    TFakeDialogs Dialogs;
    TRecordingBox Box;

    explicit TAppSurroundings(const QString& programDir) {
        qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
        SetDialogService(&Dialogs);
        Application->SetExceptionBox(&Box);
        SetProgramDir(programDir);
    }
    ~TAppSurroundings() {
        SetProgramDir(QString());
        Application->SetExceptionBox(nullptr);
        SetDialogService(nullptr);
        qputenv("XDG_CONFIG_HOME", SavedConfig);
    }
    TAppSurroundings(const TAppSurroundings&) = delete;
    TAppSurroundings& operator=(const TAppSurroundings&) = delete;
};
