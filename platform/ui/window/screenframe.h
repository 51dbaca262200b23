#pragma once
// Drawing over what the screen shows, in screen coordinates: the inverted outline that follows
// a drag. It goes straight onto the images of the top-level forms it crosses and is shown at
// once; drawing it again restores the pixels.

#include "platform/ui/graphics/types.h"

void DrawScreenFocusRect(const TRect& screenRect);
