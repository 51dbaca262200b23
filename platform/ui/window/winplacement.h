#pragma once
// A window's placement record: its state, its normal rectangle and where it goes when
// minimized or maximized. A top-level form's rectangle is in screen coordinates, an MDI
// child's in its frame's client area.

#include "platform/ui/graphics/types.h"

class TCustomForm;

// The record's flags.
constexpr unsigned WPF_SETMINPOSITION = 0x0001;
constexpr unsigned WPF_RESTORETOMAXIMIZED = 0x0002;

// Show commands.
constexpr unsigned SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
                   SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
                   SW_SHOWNA = 8, SW_RESTORE = 9;

struct TWindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = 0;
    TPoint ptMinPosition{-1, -1};
    TPoint ptMaxPosition{-1, -1};
    TRect rcNormalPosition;
    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

bool GetWindowPlacement(const TCustomForm* form, TWindowPlacement& placement);
// Sets the normal rectangle and the two positions; a show command of SW_HIDE leaves the
// state and visibility alone, any other puts the form in its state.
bool SetWindowPlacement(TCustomForm* form, const TWindowPlacement& placement);
