#pragma once
// The drawing surface of the window layer: a canvas paints on a QImage (a bitmap's or a
// window's backing image) with its own pen, brush and font. Coordinates follow the platform:
// right and bottom edges are exclusive, lines leave out their end point, and raster operations
// give exact bitwise results per colour channel. Nothing is antialiased.

#include "platform/rtl/component.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/types.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class TBitmap;

// Raster operations of CopyRect and PatBlt: the platform's ternary codes (pattern, source,
// destination); the second byte from the right is the truth table.
using TCopyMode = unsigned;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

constexpr unsigned BLACKNESS = cmBlackness;
constexpr unsigned WHITENESS = cmWhiteness;
constexpr unsigned PATCOPY = cmPatCopy;
constexpr unsigned PATINVERT = cmPatInvert;
constexpr unsigned DSTINVERT = cmDstInvert;
constexpr unsigned SRCCOPY = cmSrcCopy;
constexpr unsigned SRCAND = cmSrcAnd;
constexpr unsigned SRCPAINT = cmSrcPaint;
constexpr unsigned SRCINVERT = cmSrcInvert;

// DrawText
constexpr unsigned DT_LEFT = 0x0, DT_TOP = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20,
                   DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800,
                   // With DT_WORDBREAK: a word longer than the line breaks where it must, as a
                   // multi-line edit breaks it, instead of running past the rectangle.
                   DT_EDITCONTROL = 0x2000;

// DrawEdge
constexpr unsigned BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4,
                   BDR_SUNKENINNER = 0x8, BDR_OUTER = 0x3, BDR_INNER = 0xC;
constexpr unsigned EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9;
constexpr unsigned BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF,
                   BF_TOPLEFT = 0x3, BF_BOTTOMRIGHT = 0xC, BF_MIDDLE = 0x800, BF_SOFT = 0x1000,
                   BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// DrawFrameControl
constexpr unsigned DFC_SCROLL = 3, DFC_BUTTON = 4;
constexpr unsigned DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIO = 0x4, DFCS_BUTTONPUSH = 0x10;
constexpr unsigned DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2,
                   DFCS_SCROLLRIGHT = 0x3, DFCS_SCROLLCOMBOBOX = 0x5;
constexpr unsigned DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400,
                   DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000;

enum class TFillStyle { fsSurface, fsBorder };
using enum TFillStyle;

class TCanvas : public TPersistent {
    RTL_CLASS(TCanvas, TPersistent)
public:
    explicit TCanvas(QImage* image = nullptr);
    ~TCanvas() override;

    // The image drawn on (not owned). Drawing without one raises EInvalidOperation; drawing
    // on a null image does nothing.
    QImage* Image() const { return FImage; }
    void SetImage(QImage* image) { FImage = image; }

    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetPen(const TPen* pen);
    void SetBrush(const TBrush* brush);
    void SetFont(const TFont* font);

    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode mode) { FCopyMode = mode; }

    // Logical (0,0) lies at Origin on the image.
    TPoint Origin() const { return FOrigin; }
    void SetOrigin(int dx, int dy) { FOrigin = {dx, dy}; }
    void MoveOrigin(int dx, int dy) { FOrigin = {FOrigin.X + dx, FOrigin.Y + dy}; }

    // In logical coordinates; without a clip, the whole image.
    TRect ClipRect() const;
    bool HasClip() const { return FClipped; }
    void SetClipRect(const TRect& r);
    void IntersectClipRect(const TRect& r);
    void ResetClip();

    // Pen, brush, font, origin, clip and copy mode.
    void SaveState();
    void RestoreState();

    // --- shapes (pen outline, brush inside, both through the pen's mode)
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Polygon(const std::vector<TPoint>& points);
    void Polyline(const std::vector<TPoint>& points);
    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    void LineTo(int x, int y);
    // Fills with the brush from (x, y): the area of that pixel's colour (fsSurface) or the
    // area bounded by `color` (fsBorder).
    void FloodFill(int x, int y, TColor color, TFillStyle style);

    // --- text (top-left at x, y; solid brushes paint the background)
    void TextOut(int x, int y, const QString& text);
    void TextRect(const TRect& r, int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    TSize TextExtent(const QString& text) const;
    // Returns the text's height; DT_CALCRECT only sets r's right and bottom.
    int DrawText(const QString& text, TRect& r, unsigned flags);

    // --- images
    void Draw(int x, int y, TBitmap& bitmap);
    void StretchDraw(const TRect& r, TBitmap& bitmap);
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);
    // Copies a bitmap part, replacing `transparent` pixels by the brush.
    void BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& src, TColor transparent);
    void PatBlt(const TRect& r, unsigned rop);
    // A dotted frame drawn by inverting: the same call again restores the image.
    void DrawFocusRect(const TRect& r);
    // -1 outside the image or the clip.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // --- classic 3-D look
    void DrawEdge(TRect& r, unsigned edge, unsigned flags);
    void DrawFrameControl(const TRect& r, unsigned type, unsigned state);
    // Width rings, top-left in one colour and bottom-right in the other; r shrinks by width.
    void Frame3D(TRect& r, TColor topLeft, TColor bottomRight, int width);

    // Fired after each drawing operation.
    TNotifyEvent OnChange;

    // A painter set up for this canvas: origin, clip, no antialiasing. Null image: not active.
    void BeginPainter(QPainter& painter) const;

private:
    struct TState;
    class TMask;

    bool Drawable() const;
    QRect DeviceBounds() const;
    QPoint ToDevice(int x, int y) const { return {x + FOrigin.X, y + FOrigin.Y}; }
    bool BrushPixel(int dx, int dy, quint32& rgb) const;
    void ApplyPen(const TMask& mask);
    void ApplyBrush(const TMask& mask, bool useMode);
    void StrokeLine(TMask& mask, QPoint from, QPoint to, int& dashPos) const;
    void StrokePolyline(TMask& mask, const std::vector<QPoint>& points, bool closed) const;
    void FillShape(TMask& inside, const TMask& outline);
    void Blit(const TRect& dest, const QImage& src, unsigned rop, bool transparent,
              quint32 transparentRgb, bool brushForTransparent);
    void DrawTextLine(QPainter& painter, int x, int y, const QString& line, int accel,
                      bool expandTabs) const;
    // Solid colour, no brush or raster operation: the lines of the 3-D look.
    void FillColor(const TRect& r, TColor color);
    void EdgeRing(TRect& r, TColor topLeft, TColor bottomRight, unsigned sides);
    void DrawArrow(const TRect& r, unsigned kind, TColor color);
    void Changed();

    QImage* FImage = nullptr;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    TCopyMode FCopyMode = cmSrcCopy;
    TPoint FOrigin;
    bool FClipped = false;
    TRect FClip;  // device coordinates
    std::vector<TState> FStates;
};
