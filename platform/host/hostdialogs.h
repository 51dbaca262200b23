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
// Runs a desktop dialog made with DialogParent() above that window; returns its result.
int RunDesktopDialog(QDialog& dialog);

// Makes them the desktop's dialogs; InstallDesktopHost calls it.
void InstallHostDialogs();
