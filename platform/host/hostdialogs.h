#pragma once
// The desktop's own file, colour and font dialogs behind the common dialog service.

#include "platform/ui/dialogs.h"

class THostCommonDialogs : public ICommonDialogService {
public:
    bool ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) override;
    bool ExecuteColor(TColor& color) override;
    bool ExecuteFont(TFont& font) override;
};

class QWidget;

// The window a desktop dialog opens over: the active form's, if any.
QWidget* DialogParent();

// Makes them the desktop's dialogs; InstallDesktopHost calls it.
void InstallHostDialogs();
