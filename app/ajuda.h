#pragma once
// Opening the program's help: when no program of the desktop opens the page, the user is told
// which file to open, instead of nothing happening.

#include <QString>

// The topic's page of the application's help file; an empty topic is the contents and index.
void AbreAjuda(const QString& Topico = QString());
