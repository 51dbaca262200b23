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
