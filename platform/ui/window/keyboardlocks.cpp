/*
 * Resolves the keyboard-lock service in order: an installed fake, then the host's desktop one,
 * then the GetKeyState toggle bits. Pointers are not owned; a fake uninstalls itself only if still
 * installed.
 */
#include "keyboardlocks.h"
#include "appcore.h"

namespace {

class TKeyStateLocks : public IKeyboardLocks {
public:
    // Bit 0 of the key state is the toggle.
    bool CapsLock() override { return GetKeyState(VK_CAPITAL) & 1; }
    bool NumLock() override { return GetKeyState(VK_NUMLOCK) & 1; }
};

TKeyStateLocks KeyStateLocks;
IKeyboardLocks* DesktopLocks = nullptr;
IKeyboardLocks* InstalledLocks = nullptr;

}  // namespace

IKeyboardLocks& KeyboardLocks() {
    if (InstalledLocks) return *InstalledLocks;
    return DesktopLocks ? *DesktopLocks : KeyStateLocks;
}
void SetKeyboardLocks(IKeyboardLocks* locks) { InstalledLocks = locks; }
void SetDesktopKeyboardLocks(IKeyboardLocks* locks) { DesktopLocks = locks; }

TFakeKeyboardLocks::~TFakeKeyboardLocks() {
    if (InstalledLocks == this) SetKeyboardLocks(nullptr);
}
