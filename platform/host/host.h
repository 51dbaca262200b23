#pragma once
// The only code that touches QWidget: one real desktop window per top-level form. The window
// shows the form's image and turns the desktop's input into messages on our queue.

#include "platform/ui/window/forms.h"

#include <QChar>

class QApplication;

class TDesktopHostFactory : public IHostFactory {
public:
    std::unique_ptr<IFormHost> CreateHost(TCustomForm* form) override;
    TRect FrameExtents() const override;
};

// Installs the desktop hosts and the screen's metrics; call once after QApplication exists.
void InstallDesktopHost();

// Maps a key of the desktop toolkit to the platform's virtual key code (0 when none).
unsigned short VirtualKeyFromQt(int qtKey);
// The virtual key of a typed character whose key has none of its own there: the punctuation
// keys' own codes, never the code of a moving or editing key that the character's number
// happens to share (a minus is no Insert, a full stop no Delete).
unsigned short VirtualKeyFromChar(QChar ch);
