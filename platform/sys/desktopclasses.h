#pragma once
// The desktop's file associations as the registry's classes root shows them. For ".xls" and
// ".xlsx" the key's default value names the desktop entry of the program that opens such
// files ("<entry>.desktop"), and "<entry>.desktop\shell\Open\command" holds that program's
// command line: its full path in double quotes, its own arguments, and "%1" for the file.
// Nothing is shown for a kind that no installed program opens.
//
// The associations are read as the desktop defines them: the default applications of the
// mimeapps.list files of the configuration and data folders ($XDG_CONFIG_HOME,
// $XDG_CONFIG_DIRS, $XDG_DATA_HOME, $XDG_DATA_DIRS), else the programs of the mimeinfo.cache
// files that declare the kind.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct TDesktopClassValue {
    QString Key;    // below the classes root, parts separated by "\"
    QString Value;  // the key's default value
};

std::vector<TDesktopClassValue> DesktopClasses();

// The command line of a desktop entry's Exec line with the program's full path, "%1" for the
// file; empty when the program is not installed.
QString DesktopOpenCommand(const QString& execLine);
// The same as arguments: the program's full path first, then its own arguments, "%1" standing
// alone for the file.
QStringList DesktopOpenArguments(const QString& execLine);
// The program the desktop opens a kind of file with (a MIME type: "text/html"), by the same
// associations, as DesktopOpenArguments gives it; empty when no installed program opens it.
QStringList DesktopOpener(const QString& mimeType);
// The MIME type of a file, by its name.
QString DesktopFileKind(const QString& file);
