#pragma once
// The desktop's own file, colour and font dialogs behind the common dialog service.

#include "platform/ui/dialogs/dialogs.h"

class THostCommonDialogs : public ICommonDialogService {
public:
    bool ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) override;
    bool ExecuteColor(TColor& color) override;
    bool ExecuteFont(TFont& font) override;
};

class QDialog;
class QWidget;

// The window a desktop dialog opens over: the modal form's, else the active form's, else the
// main window's.
QWidget* DialogParent();
// Runs a desktop dialog made with DialogParent() above that window, the stay-on-top windows
// below it meanwhile; returns its result once the keyboard is back in that window.
int RunDesktopDialog(QDialog& dialog);
// Gives a window the keyboard. Handed on between the program's own windows, the request bears
// the display's time of now: the last time the toolkit saw may be older than the key that led
// here (Alt+F4, which the window manager takes itself), and a window manager that keeps programs
// from taking the keyboard would refuse a request dated before it.
void ActivateDesktopWindow(QWidget* window);

// Makes them the desktop's dialogs; InstallDesktopHost calls it.
void InstallHostDialogs();
