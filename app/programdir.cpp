/*
 * Keeps an optional program folder and otherwise falls back to the running application's own
 * folder.
 */
#include "programdir.h"

#include <QCoreApplication>

namespace {
QString gProgramDir;
}

QString ProgramDir() {
    if (!gProgramDir.isEmpty()) return gProgramDir;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void SetProgramDir(const QString& folder) { gProgramDir = folder; }
