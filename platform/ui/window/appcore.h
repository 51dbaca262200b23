#pragma once
// The desktop's shared state that every control reaches: keyboard focus, mouse capture, the
// keyboard state and the message queue. TApplication (forms.h) owns it.

#include "platform/ui/window/messages.h"

#include <cstdint>
#include <exception>

class TControl;
class TWinControl;

// The window with the keyboard focus (the platform's focus, not a form's active control).
TWinControl* GetFocus();
// Moves the keyboard focus: WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one.
void SetWindowFocus(TWinControl* window);
// Forgets a control that is going away (focus, capture, mouse tracking).
void ForgetControl(TControl* control);
// A control goes out of sight: the mouse is over it no more, nor over anything in it, and the
// hint it gave goes too.
void ControlHidden(TControl* control);

TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
void ReleaseCapture();

// The keyboard state: bit 0x80 of a key's byte means down, bit 0x01 toggled.
short GetKeyState(int virtualKey);
void SetKeyPressed(int virtualKey, bool down);
void GetKeyboardState(uint8_t state[256]);
void SetKeyboardState(const uint8_t state[256]);

// Posts onto the application queue; target nullptr means "the focused window when it runs".
void PostMessage(TControl* target, unsigned msg, intptr_t wParam = 0, intptr_t lParam = 0);
// The standard exception box (through the application's service).
void ShowException(std::exception_ptr error);
// The top-level form that needs painting of what changed.
void RequestPaint();
