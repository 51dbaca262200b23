#pragma once
// The desktop keyboard: its Caps Lock and Num Lock behind the keyboard-lock service, and what
// it composes reaching the box typed into while a list of suggestions shows.

#include "platform/ui/window/keyboardlocks.h"

// Makes the X display's lock state the desktop's, when the program runs on one; InstallDesktopHost
// calls it. Elsewhere the program's own keyboard state answers.
void InstallHostKeyboardLocks();
// Lets the desktop compose (dead keys, an input method) while a list of suggestions under a box
// holds the keyboard; InstallDesktopHost calls it.
void InstallSuggestionListComposition();
