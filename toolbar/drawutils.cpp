/*
 * Drawing helpers for tool bar controls. They paint what lies behind a window-less control and
 * copy a bitmap, or part of one, onto a canvas with or without a transparent colour and optional
 * stretching. Further helpers build a grey embossed disabled picture, an 8x8 two-colour checker
 * and XOR frames on the screen. Every bitmap copy ends in StretchOnto, which draws in a plain
 * source copy mode and then restores the canvas's mode.
 */
#include "drawutils.h"
#include "platform/ui/window/screenframe.h"

void PaintParentBackground(TControl* control, TCanvas& dest) {
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent) return;
    dest.SaveState();
    // The origin is shifted by the control's position so the parent erases in its own coordinates,
    // clipped to its client area; without a parent nothing is drawn.
    dest.MoveOrigin(-control->Left(), -control->Top());
    dest.IntersectClipRect(parent->ClientRect());
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(&dest));
    dest.RestoreState();
    const TRect bounds = control->BoundsRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        // Only siblings listed before the control are repainted; windowed, invisible and
        // non-overlapping ones are skipped.
        if (sibling == control) break;
        if (dynamic_cast<TWinControl*>(sibling) || !sibling->Visible()) continue;
        if (IntersectRect(sibling->BoundsRect(), bounds).IsEmpty()) continue;
        dest.SaveState();
        // A sibling at x=10 under a control at x=30 draws at x=-20 on the control's canvas.
        dest.MoveOrigin(sibling->Left() - control->Left(), sibling->Top() - control->Top());
        dest.IntersectClipRect(sibling->ClientRect());
        sibling->Perform(WM_PAINT, reinterpret_cast<intptr_t>(&dest));
        dest.RestoreState();
    }
}

namespace {

// A copy of a part of the bitmap; the whole bitmap for an empty part.
std::unique_ptr<TBitmap> CopyPart(const TBitmap& source, const TRect& part) {
    auto copy = std::make_unique<TBitmap>();
    const QImage& image = source.Image();
    copy->LoadFromImage(part.IsEmpty() ? image : image.copy(ToQRect(part)));
    return copy;
}

void StretchOnto(TCanvas& dest, const TRect& r, TBitmap& bitmap) {
    const TCopyMode mode = dest.CopyMode();
    dest.SetCopyMode(cmSrcCopy);
    dest.StretchDraw(r, bitmap);
    dest.SetCopyMode(mode);
}

}  // namespace

void BlitTransparentStretched(TCanvas& dest, int x, int y, int width, int height, const TBitmap& source,
                              const TRect& srcRect, TColor transparent) {
    if (source.Empty()) return;
    // The part is cut to what the source holds: a 16x16 source with srcRect from (12,0) to (20,16)
    // gives a 4x16 part.
    TRect part = Bounds(srcRect.Left, srcRect.Top, std::min(srcRect.Width(), source.Width() - srcRect.Left),
                        std::min(srcRect.Height(), source.Height() - srcRect.Top));
    // An empty or off-source part becomes an empty rectangle, which CopyPart treats as the whole
    // bitmap.
    if (part.Width() <= 0 || part.Height() <= 0 || part.Left < 0 || part.Top < 0) part = TRect{};
    const auto piece = CopyPart(source, part);
    // A zero dimension means the piece's own size on that axis, with no stretch on it.
    if (width == 0) width = piece->Width();
    if (height == 0) height = piece->Height();
    piece->SetTransparentColor(ColorToRGB(transparent & ~kPaletteBit));
    piece->SetTransparent(true);
    StretchOnto(dest, Bounds(x, y, width, height), *piece);
}

void DrawBitmapPartTransparent(TCanvas& dest, int x, int y, const TBitmap& bitmap, TColor transparent,
                               const TRect& srcRect, int width, int height) {
    if (bitmap.Empty()) return;
    if (transparent != clNone) {
        BlitTransparentStretched(dest, x, y, width, height, bitmap, srcRect, transparent);
        return;
    }
    const auto piece = CopyPart(bitmap, srcRect);
    // Without transparency the piece is stretched only when both sizes are given; otherwise it is
    // drawn at its own size.
    const TRect r = width != 0 && height != 0 ? Bounds(x, y, width, height) : Bounds(x, y, piece->Width(), piece->Height());
    StretchOnto(dest, r, *piece);
}

void DrawBitmapTransparent(TCanvas& dest, int x, int y, const TBitmap& bitmap, TColor transparent) {
    DrawBitmapPartTransparent(dest, x, y, bitmap, transparent, TRect{}, 0, 0);
}

std::unique_ptr<TBitmap> MakeDisabledGlyph(const TBitmap& source) {
    const int w = source.Width(), h = source.Height();
    auto result = std::make_unique<TBitmap>(w, h);
    TCanvas& canvas = *result->Canvas();
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(Rect(0, 0, w, h));
    // An empty source yields just the face-coloured square.
    if (source.Empty()) return result;
    // The monochrome conversion against a black background: white where the source is
    // black, black everywhere else. A one-bit source is read the same way.
    TBitmap mask(w, h);
    const QImage& src = source.Image();
    QImage& bits = mask.Image();
    // Scan lines are read as 32-bit pixels, with the alpha byte masked off, so the source image
    // must be in a 32-bit format.
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(bits.scanLine(y));
        for (int x = 0; x < w; ++x) out[x] = (in[x] & 0xFFFFFFu) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    mask.Changed();
    constexpr TCopyMode kMaskedBrush = 0x00E20746;
    canvas.SetCopyMode(kMaskedBrush);
    canvas.Brush()->SetColor(clBtnHighlight);
    // The mask goes down twice, first one pixel right and down in the highlight colour, then in
    // place in the shadow colour; in the tests a glyph row "RKKR" turns into "FSSF", with W to the
    // lower right.
    canvas.CopyRect(Rect(1, 1, w + 1, h + 1), *mask.Canvas(), Rect(0, 0, w, h));
    canvas.Brush()->SetColor(clBtnShadow);
    canvas.CopyRect(Rect(0, 0, w, h), *mask.Canvas(), Rect(0, 0, w, h));
    // Restores a plain copy mode for any later drawing on the result's canvas.
    canvas.SetCopyMode(cmSrcCopy);
    return result;
}

std::unique_ptr<TBitmap> MakeCheckerPattern(TColor colour1, TColor colour2) {
    auto result = std::make_unique<TBitmap>(8, 8);
    TCanvas& canvas = *result->Canvas();
    canvas.Brush()->SetColor(colour1);
    canvas.FillRect(Rect(0, 0, 8, 8));
    // x starts at y % 2, so colour2 lands on (0,0), (2,0), … and (1,1), (3,1), …: a checkerboard.
    for (int y = 0; y < 8; ++y)
        for (int x = y % 2; x < 8; x += 2) canvas.SetPixels(x, y, colour2);
    return result;
}

void DrawXorFrame(const TRect& screenRect, int thickness) {
    TRect r = screenRect;
    // Each pass draws a one-pixel rectangle and shrinks it by one on every side, so thickness 3 on
    // 100x50 draws 100x50, 98x48 and 96x46; zero or less draws nothing.
    for (int i = 0; i < thickness; ++i) {
        DrawScreenFocusRect(r);
        r = InflateRect(r, -1, -1);
    }
}
