#pragma once
// Drawing helpers of the tool bar and its buttons: bitmaps with a transparent colour, the
// built disabled glyph, the brush pattern of a held-down button, the inverted drag frame and
// the background of a see-through control.

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/window/controls.h"

#include <memory>

// Colours may carry this palette-relative bit; it is cleared before a colour becomes RGB.
constexpr TColor kPaletteBit = 0x02000000;

inline int RectWidthOf(const TRect& r) { return r.Right - r.Left; }
inline int RectHeightOf(const TRect& r) { return r.Bottom - r.Top; }
// Edges included, unlike PtInRect.
inline bool PointWithinRect(TPoint p, const TRect& r) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

// What lies behind a window-less control: its parent's background and the window-less
// siblings under it, drawn into dest in the control's own coordinates.
void PaintParentBackground(TControl* control, TCanvas& dest);

// The part srcRect of the bitmap (cut to the bitmap; the whole one when that is empty) at
// (x, y), stretched to width x height (0 keeps the source size), leaving out its pixels of the
// transparent colour.
void BlitTransparentStretched(TCanvas& dest, int x, int y, int width, int height, const TBitmap& source,
                              const TRect& srcRect, TColor transparent);
// With clNone the part is drawn opaque.
void DrawBitmapPartTransparent(TCanvas& dest, int x, int y, const TBitmap& bitmap, TColor transparent,
                               const TRect& srcRect, int width, int height);
// The whole bitmap at (x, y), unstretched.
void DrawBitmapTransparent(TCanvas& dest, int x, int y, const TBitmap& bitmap, TColor transparent);

// The embossed grey picture of a glyph: its black pixels become a shadow with a highlight one
// pixel below and to the right, on the button face; other colours leave only the face.
std::unique_ptr<TBitmap> MakeDisabledGlyph(const TBitmap& source);
// 8 x 8 of colour1 with colour2 where x and y are both even or both odd.
std::unique_ptr<TBitmap> MakeCheckerPattern(TColor colour1, TColor colour2);

// An inverted dotted outline of the given thickness over whatever the screen shows;
// the same call again erases it.
void DrawXorFrame(const TRect& screenRect, int thickness);
