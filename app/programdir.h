#pragma once
// The program's own folder, where its data files lie (dados.cds and the optional tables).

#include <QString>

QString ProgramDir();
// Tests point the program at a folder of their own.
void SetProgramDir(const QString& folder);
