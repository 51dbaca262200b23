#pragma once
// The desktop keyboard's Caps Lock and Num Lock behind the keyboard-lock service.

#include "platform/ui/window/keyboardlocks.h"

// Makes the X display's lock state the desktop's, when the program runs on one; InstallDesktopHost
// calls it. Elsewhere the program's own keyboard state answers.
void InstallHostKeyboardLocks();
