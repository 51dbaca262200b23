#pragma once
// The macro language of the built-in spreadsheet: bracketed commands with arguments, and the
// R1C1 references they name.

#include "spreadsheet.h"

#include <optional>

// An argument is a value as a cell holds one; an empty one was left out.
using TMacroArg = TSheetCell;

struct TMacroCommand {
    QString Name;  // upper case
    std::vector<TMacroArg> Args;
};

// "[NAME(arg, ...)][NAME()]...": nullopt when the text is not such a sequence.
std::optional<std::vector<TMacroCommand>> ParseMacro(const QString& text);

// A reference counted from the active cell; whole rows and whole columns span the sheet.
// nullopt when it is no reference or leaves the sheet.
std::optional<TSheetRange> ParseReference(const QString& text, int activeRow, int activeCol);
