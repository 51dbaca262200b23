#pragma once
// A form's menu bar and the drop-downs of all menus. The form owns the bar's place: it paints
// the bar through PaintMenuBar and passes presses and keys on. An open drop-down is a
// borderless top-level form that holds the mouse capture, so a press anywhere else closes it;
// only one menu is open at a time.
//
// Coordinates: `bar` is the bar's rectangle in the caller's coordinates (those of the canvas
// it paints on), a point on the bar is in the same coordinates, and `barScreenOrigin` is where
// bar.TopLeft lies on the screen; drop-downs open in screen coordinates below the bar.

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/menus/menus.h"

#include <vector>

class TCustomForm;

// The face all menus are drawn in (the desktop's menu font: "MS Sans Serif", 8 points).
TFont* MenuFont();

// 0 without a menu or without a visible top item; else the bar's height.
int MenuBarHeight(const TMainMenu* menu);
// The bar's face, the top items with their accelerators underlined, the open one sunken.
void PaintMenuBar(TCanvas& canvas, const TRect& bar, TMainMenu* menu);
// A press on the bar: opens the drop-down of the top item under the point, closes it when it
// was already open, or runs a top item without sub-items. True when the point hit an item.
bool MenuBarMouseDown(TMainMenu* menu, const TRect& bar, TPoint point, TPoint barScreenOrigin);
// A key down of the form (WM_KEYDOWN, WM_SYSKEYDOWN or their CN_ notifications): with a drop-down open the key is its
// own; Alt with an accelerator letter opens that top menu (or runs an item without
// sub-items). True when the key was taken.
bool MenuBarKeyDown(TMainMenu* menu, const TMessage& keyDown, const TRect& bar, TPoint barScreenOrigin);

// True while any drop-down (or a bar item chosen by keys) is open.
bool MenuIsOpen();
// Any key message while a menu is open belongs to it and not to the focused control: key
// downs act on the drop-down, the rest are swallowed. False when no menu is open.
bool MenuLoopKey(const TMessage& key);
// Closes every open drop-down.
void CloseMenus();
// The drop-downs now open, outermost first (for tests and the host).
std::vector<TCustomForm*> OpenDropDowns();
// The highlighted item of the innermost open drop-down; nullptr when none.
TMenuItem* MenuSelectedItem();
// The item of each line of an open drop-down (nullptr for none), and its rectangle there.
TMenuItem* DropDownItem(const TCustomForm* dropDown, int line);
TRect DropDownItemRect(const TCustomForm* dropDown, int line);
