// The program's entry point: the desktop, the locale, then the program body.
#include "app/programdir.h"
#include "app/quarzeno.h"
#include "platform/host/host.h"
#include "platform/rtl/formatsettings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    InstallDesktopHost();
    LoadFormatSettingsFromSystem();
    SetProgramDir(QCoreApplication::applicationDirPath());
    return ExecutaPrograma();
}
