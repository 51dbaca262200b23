// The program's entry point: the desktop, the locale and its language, then the program body.
#include "app/programdir.h"
#include "app/quarzeno.h"
#include "platform/host/host.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/platformtexts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    InstallDesktopHost();
    LoadFormatSettingsFromSystem();
    LoadTextLanguageFromSystem();
    SetProgramDir(QCoreApplication::applicationDirPath());
    return ExecutaPrograma();
}
