#pragma once
// The only code that touches QWidget: one real desktop window per top-level form. The window
// shows the form's image and turns the desktop's input into messages on our queue.

#include "platform/ui/forms.h"

class QApplication;

class TDesktopHostFactory : public IHostFactory {
public:
    std::unique_ptr<IFormHost> CreateHost(TCustomForm* form) override;
};

// Installs the desktop hosts and the screen's metrics; call once after QApplication exists.
void InstallDesktopHost();

// Maps a key of the desktop toolkit to the platform's virtual key code (0 when none).
unsigned short VirtualKeyFromQt(int qtKey);
