#pragma once
// Default names for stored settings, reading and writing that works on a settings file or on
// the registry alike, and the writing and reading of a form's placement.

#include "platform/rtl/classes.h"
#include "platform/rtl/component.h"

#include <QString>

class TCustomForm;

// "dimquarzeno.INI": the program's name with the extension .INI and no folder (the settings
// file then lies in the configuration folder).
QString DefaultIniFileName();
// "Software\dimquarzeno", without a trailing separator.
QString DefaultRegistryKey();
// The section a component's settings go to: a form's class name; a control's name after its
// form's class name (or its parent's name); "Form.Component" for another component of a form.
QString DefaultSectionOf(const TComponent* component);

// The storage is a TIniFile or a TRegIniFile; for any other object the readers give the
// default and the writers do nothing.
QString ReadIniString(TObject* storage, const QString& section, const QString& ident, const QString& defaultValue);
void WriteIniString(TObject* storage, const QString& section, const QString& ident, const QString& value);
int ReadIniInteger(TObject* storage, const QString& section, const QString& ident, int defaultValue);
void WriteIniInteger(TObject* storage, const QString& section, const QString& ident, int value);
void EraseIniSection(TObject* storage, const QString& section);
// The names of the section's values.
void ReadIniSection(TObject* storage, const QString& section, TStringList* idents);

// "Flags", "ShowCmd", "MinMaxPos" and "NormPos" of the form's placement.
void SaveFormPlacementTo(TCustomForm* form, TObject* storage, const QString& section);
// Puts the form back where it was stored: its normal rectangle (kept within the screen, or
// its frame for an MDI child) and its state.
void LoadFormPlacementFrom(TCustomForm* form, TObject* storage, const QString& section, bool loadState,
                           bool loadPosition);
