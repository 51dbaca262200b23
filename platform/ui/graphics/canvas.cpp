/*
 * Draws on a 32-bit QImage in device coordinates, which are a logical point plus the origin,
 * limited by DeviceBounds. Shapes first mark the pixels they touch in TMask bitmaps, using either
 * the Bresenham stroker here or an unantialiased QPainter drawing white. ApplyPen and ApplyBrush
 * then combine each marked pixel once with the destination through the pen's binary mode (Rop2).
 * Image copies and pattern fills go through Blit, which evaluates ternary codes per pixel with
 * Rop3 and takes the pattern from BrushPixel. Colour arithmetic works on the low 24 bits only, and
 * every drawing entry point calls Drawable before touching pixels.
 */
#include "platform/ui/graphics/canvas.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"

#include <QPainter>
#include <algorithm>
#include <QPolygon>
#include <cstdlib>

namespace {

// Raster operations see only these RGB bits; writers OR in Opaque afterwards, so the alpha byte
// never takes part in the bitwise result.
constexpr quint32 RgbBits = 0x00FFFFFF;
constexpr quint32 Opaque = 0xFF000000;

// ColorToRGB resolves the TColor first; qRgb adds an opaque alpha, which the mask strips again so
// the value can be compared with masked pixels.
quint32 ToRgb(TColor color) {
    const int c = ColorToRGB(color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & RgbBits;
}

// The alpha of the pixel is dropped; only the three channels go into the TColor.
TColor FromRgb(quint32 pixel) { return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

// Binary raster operation of pen colour p over destination d; modes that invert (pmWhite, pmNot,
// ...) set bits above the RGB range, so the result is masked before use.
quint32 Rop2(TPenMode mode, quint32 p, quint32 d) {
    quint32 r = 0;
    switch (mode) {
    case pmBlack: r = 0; break;
    case pmWhite: r = ~0u; break;
    case pmNop: r = d; break;
    case pmNot: r = ~d; break;
    case pmCopy: r = p; break;
    case pmNotCopy: r = ~p; break;
    case pmMergePenNot: r = p | ~d; break;
    case pmMaskPenNot: r = p & ~d; break;
    case pmMergeNotPen: r = ~p | d; break;
    case pmMaskNotPen: r = ~p & d; break;
    case pmMerge: r = p | d; break;
    case pmNotMerge: r = ~(p | d); break;
    case pmMask: r = p & d; break;
    case pmNotMask: r = ~(p & d); break;
    case pmXor: r = p ^ d; break;
    case pmNotXor: r = ~(p ^ d); break;
    }
    return r & RgbBits;
}

// A ternary raster operation evaluated bitwise from its truth table: bit i of the code is the
// result where pattern, source and destination have the bits of 0xF0, 0xCC and 0xAA at i.
quint32 Rop3(unsigned rop, quint32 p, quint32 s, quint32 d) {
    // Four codes take a shortcut; any other runs the truth table, e.g. 0x88 has bits 7 (p,s,d all
    // set) and 3 (p clear, s and d set), giving (p&s&d)|(~p&s&d) = s&d.
    const unsigned code = (rop >> 16) & 0xFF;
    switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return RgbBits;
    default: break;
    }
    quint32 r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        const quint32 pp = ((0xF0 >> i) & 1) ? p : ~p;
        const quint32 ss = ((0xCC >> i) & 1) ? s : ~s;
        const quint32 dd = ((0xAA >> i) & 1) ? d : ~d;
        r |= pp & ss & dd;
    }
    return r & RgbBits;
}

// Source bits are set at truth-table positions 2,3,6,7; shifting by 2 lines them up with positions
// 0,1,4,5 (mask 0x33), where source is clear. Equal halves mean the result ignores the source,
// e.g. 0xF0: 0x3C&0x33 = 0x30 = 0xF0&0x33.
bool RopUsesSource(unsigned rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// Pattern is set at positions 4 to 7, so comparing the high nibble with the low nibble tells
// whether the result depends on it; for 0xCC both nibbles are 0xC, so no pattern.
bool RopUsesPattern(unsigned rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// Dash lengths in pixels (on, off, ...) of the cosmetic pen styles.
std::vector<int> DashPattern(TPenStyle style) {
    switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Tells whether step pos of a dash pattern draws: an empty pattern is solid; even entries are on.
// E.g. psDash {18,6} has period 24, and pos 20 leaves 2 after the first entry, which is less than
// 6, so it is off.
bool DashOn(const std::vector<int>& pattern, int pos) {
    if (pattern.empty()) return true;
    int period = 0;
    for (int v : pattern) period += v;
    pos %= period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

// Inclusive bounding box of the points grown by pad on every side; an empty list gives an empty
// rectangle.
QRect BoxOf(const std::vector<QPoint>& points, int pad) {
    if (points.empty()) return {};
    int l = points[0].x(), t = points[0].y(), r = l, b = t;
    for (const QPoint& p : points) {
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    return QRect(QPoint(l - pad, t - pad), QPoint(r + pad, b + pad));
}

enum class TShapeKind { Ellipse, RoundRect };

// Corner sizes arrive as full widths and heights, so halving gives the radii Qt expects.
void PaintShape(QPainter& painter, TShapeKind kind, const QRect& box, int rx, int ry) {
    if (kind == TShapeKind::Ellipse) painter.drawEllipse(box);
    else painter.drawRoundedRect(box, rx / 2.0, ry / 2.0);
}

}  // namespace

// The pixels one drawing operation touches, in device coordinates, limited to the drawable
// area: each is changed once whatever the raster operation.
class TCanvas::TMask {
public:
    // An empty bounds leaves FBits null, so Empty() is true and Begin refuses to paint; At and Set
    // check bounds first, so points outside are ignored.
    explicit TMask(const QRect& bounds) : FBounds(bounds) {
        if (!bounds.isEmpty()) {
            FBits = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            FBits.fill(0);
        }
    }
    const QRect& Bounds() const { return FBounds; }
    bool Empty() const { return FBits.isNull(); }
    bool At(int x, int y) const {
        return FBounds.contains(x, y) &&
               reinterpret_cast<const quint32*>(FBits.constScanLine(y - FBounds.y()))[x - FBounds.x()];
    }
    void Set(int x, int y) {
        if (FBounds.contains(x, y))
            reinterpret_cast<quint32*>(FBits.scanLine(y - FBounds.y()))[x - FBounds.x()] = ~0u;
    }
    void SetRect(const QRect& r) {
        const QRect a = r & FBounds;
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x) Set(x, y);
    }
    // Clears every pixel that other marks, so a pixel belongs to only one of the two masks.
    void Subtract(const TMask& other) {
        for (int y = FBounds.top(); y <= FBounds.bottom(); ++y)
            for (int x = FBounds.left(); x <= FBounds.right(); ++x)
                if (other.At(x, y))
                    reinterpret_cast<quint32*>(FBits.scanLine(y - FBounds.y()))[x - FBounds.x()] = 0;
    }
    // A painter in device coordinates drawing white; false when there is nothing to paint on.
    bool Begin(QPainter& painter) {
        // The translation makes the painter take device coordinates while the image covers only
        // FBounds.
        if (Empty()) return false;
        painter.begin(&FBits);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-FBounds.topLeft());
        return true;
    }

private:
    QRect FBounds;
    QImage FBits;
};

// Snapshot for SaveState; it owns separate pen, brush and font objects, so later changes to the
// canvas's own objects do not alter it.
struct TCanvas::TState {
    std::unique_ptr<TPen> Pen = std::make_unique<TPen>();
    std::unique_ptr<TBrush> Brush = std::make_unique<TBrush>();
    std::unique_ptr<TFont> Font = std::make_unique<TFont>();
    TPoint Origin;
    bool Clipped = false;
    TRect Clip;
    TCopyMode CopyMode = cmSrcCopy;
};

// The image is borrowed; pen, brush and font are owned, and the Set methods copy into them through
// Assign.
TCanvas::TCanvas(QImage* image)
    : FImage(image), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetPen(const TPen* pen) { FPen->Assign(pen); }
void TCanvas::SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
void TCanvas::SetFont(const TFont* font) { FFont->Assign(font); }

// --- clip and state

TRect TCanvas::ClipRect() const {
    // The clip is kept in device coordinates and cut to the image, then moved back by the origin.
    // E.g. no clip, a 100x50 image and origin (10,5) give (-10,-5,90,45).
    TRect device = FClipped ? FClip : TRect{};
    if (!FClipped && FImage) device = Rect(0, 0, FImage->width(), FImage->height());
    if (FClipped && FImage) device = IntersectRect(device, Rect(0, 0, FImage->width(), FImage->height()));
    return OffsetRect(device, -FOrigin.X, -FOrigin.Y);
}

void TCanvas::SetClipRect(const TRect& r) {
    FClipped = true;
    // Stored in device coordinates, so a later SetOrigin or MoveOrigin leaves the clip where it is
    // on the image; an empty rectangle is normalised to TRect{}.
    FClip = OffsetRect(r, FOrigin.X, FOrigin.Y);
    if (FClip.IsEmpty()) FClip = TRect{};
}

void TCanvas::IntersectClipRect(const TRect& r) {
    const TRect device = OffsetRect(r, FOrigin.X, FOrigin.Y);
    // Without an existing clip, r becomes the clip as given; it is cut to the image only later, by
    // ClipRect and DeviceBounds.
    FClip = FClipped ? IntersectRect(FClip, device) : (device.IsEmpty() ? TRect{} : device);
    FClipped = true;
}

void TCanvas::ResetClip() {
    FClipped = false;
    FClip = TRect{};
}

void TCanvas::SaveState() {
    TState state;
    state.Pen->Assign(FPen.get());
    state.Brush->Assign(FBrush.get());
    state.Font->Assign(FFont.get());
    state.Origin = FOrigin;
    state.Clipped = FClipped;
    state.Clip = FClip;
    state.CopyMode = FCopyMode;
    FStates.push_back(std::move(state));
}

void TCanvas::RestoreState() {
    // Restores must pair with earlier SaveState calls; an unmatched call throws rather than keep
    // the current state.
    if (FStates.empty()) throw EInvalidOperation(QStringLiteral("Canvas state stack is empty"));
    TState state = std::move(FStates.back());
    FStates.pop_back();
    FPen->Assign(state.Pen.get());
    FBrush->Assign(state.Brush.get());
    FFont->SetPixelsPerInch(state.Font->PixelsPerInch());
    FFont->Assign(state.Font.get());
    FOrigin = state.Origin;
    FClipped = state.Clipped;
    FClip = state.Clip;
    FCopyMode = state.CopyMode;
}

// --- pixel plumbing

bool TCanvas::Drawable() const {
    // Three outcomes: no image throws, a null image means draw nothing, otherwise a non-32-bit
    // image is converted in place so every scan-line loop can read quint32 pixels.
    if (!FImage) throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    if (FImage->isNull()) return false;
    if (FImage->depth() != 32) *FImage = FImage->convertToFormat(QImage::Format_RGB32);
    return true;
}

QRect TCanvas::DeviceBounds() const {
    QRect bounds(0, 0, FImage->width(), FImage->height());
    // Every pixel loop and mask is limited by this rectangle, so writes stay inside the image and
    // the clip.
    if (FClipped) bounds &= ToQRect(FClip);
    return bounds;
}

void TCanvas::BeginPainter(QPainter& painter) const {
    // On a null image the painter is left inactive, and callers must check isActive.
    if (!Drawable()) return;
    painter.begin(FImage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The clip is set before the translation, so it stays in device coordinates.
    painter.setClipRect(DeviceBounds());
    painter.translate(FOrigin.X, FOrigin.Y);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

bool TCanvas::BrushPixel(int dx, int dy, quint32& rgb) const {
    // A bitmap pattern overrides the style; only its top-left 8x8 pixels are tiled, anchored to
    // device coordinates, so adjacent fills line up.
    if (TBitmap* pattern = FBrush->Bitmap(); pattern && !pattern->Empty()) {
        const QImage& img = pattern->Image();
        const int w = std::min(8, img.width()), h = std::min(8, img.height());
        rgb = img.pixel(dx % w, dy % h) & RgbBits;
        return true;
    }
    // Hatches repeat every 8 pixels; e.g. bsFDiagonal lights (0,0), (1,1), ..., (7,7). A false
    // return leaves the destination pixel unchanged.
    const int x = dx & 7, y = dy & 7;
    bool on = false;
    switch (FBrush->Style()) {
    case bsClear: return false;
    case bsSolid: on = true; break;
    case bsHorizontal: on = y == 0; break;
    case bsVertical: on = x == 0; break;
    case bsFDiagonal: on = ((x - y) & 7) == 0; break;
    case bsBDiagonal: on = ((x + y) & 7) == 0; break;
    case bsCross: on = x == 0 || y == 0; break;
    case bsDiagCross: on = ((x - y) & 7) == 0 || ((x + y) & 7) == 0; break;
    }
    if (on) rgb = ToRgb(FBrush->Color());
    return on;
}

void TCanvas::ApplyPen(const TMask& mask) {
    const TPenMode mode = FPen->Mode();
    // pmNop would leave every pixel as it is, so the loop is skipped.
    if (mask.Empty() || mode == pmNop) return;
    const quint32 p = ToRgb(FPen->Color());
    const QRect& b = mask.Bounds();
    for (int y = b.top(); y <= b.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(FImage->scanLine(y));
        for (int x = b.left(); x <= b.right(); ++x)
            if (mask.At(x, y)) line[x] = Opaque | Rop2(mode, p, line[x] & RgbBits);
    }
}

void TCanvas::ApplyBrush(const TMask& mask, bool useMode) {
    // With useMode false the brush is copied plainly, as FrameRect and FloodFill need; shape
    // interiors pass true to follow the pen mode.
    const TPenMode mode = useMode ? FPen->Mode() : pmCopy;
    if (mask.Empty() || mode == pmNop) return;
    const QRect& b = mask.Bounds();
    for (int y = b.top(); y <= b.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(FImage->scanLine(y));
        for (int x = b.left(); x <= b.right(); ++x) {
            quint32 p = 0;
            if (mask.At(x, y) && BrushPixel(x, y, p))
                line[x] = Opaque | Rop2(mode, p, line[x] & RgbBits);
        }
    }
}

// One-pixel line from `from` up to, not including, `to`.
void TCanvas::StrokeLine(TMask& mask, QPoint from, QPoint to, int& dashPos) const {
    // Bresenham line with a dash counter shared across segments, so the pattern continues around
    // corners. E.g. (0,0) to (3,1) sets (0,0), (1,0) and (2,1) and stops at (3,1) without setting
    // it.
    const std::vector<int> pattern = DashPattern(FPen->Style());
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        if (DashOn(pattern, dashPos++)) mask.Set(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TCanvas::StrokePolyline(TMask& mask, const std::vector<QPoint>& points, bool closed) const {
    if (FPen->Style() == psClear || points.empty() || mask.Empty()) return;
    // Thin pens use the stroker here, which supports the dash styles; wider pens are stroked solid
    // by Qt with round caps and joins, ignoring the dash style.
    if (FPen->Width() <= 1) {
        int dashPos = 0;
        for (size_t i = 1; i < points.size(); ++i) StrokeLine(mask, points[i - 1], points[i], dashPos);
        // The closing segment reuses dashPos; its end is the first point, which the first segment
        // already set.
        if (closed) StrokeLine(mask, points.back(), points.front(), dashPos);
        return;
    }
    QPainter painter;
    if (!mask.Begin(painter)) return;
    painter.setPen(QPen(Qt::white, FPen->Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
    if (closed) painter.drawPolygon(polygon);
    else painter.drawPolyline(polygon);
}

void TCanvas::FillShape(TMask& inside, const TMask& outline) {
    // Pixels under the outline are taken out of the interior, so each pixel gets either the brush
    // or the pen, and never two raster operations.
    inside.Subtract(outline);
    if (FBrush->Style() != bsClear || FBrush->Bitmap()) ApplyBrush(inside, true);
    ApplyPen(outline);
    Changed();
}

// Writes the colour directly, with no pen mode, brush or Changed call, limited to the clip.
void TCanvas::FillColor(const TRect& r, TColor color) {
    if (!Drawable()) return;
    const QRect area = ToQRect(OffsetRect(r, FOrigin.X, FOrigin.Y)) & DeviceBounds();
    const quint32 c = Opaque | ToRgb(color);
    if (area.isEmpty()) return;
    uchar* bits = FImage->bits();
    const qsizetype stride = FImage->bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        std::fill(line + area.left(), line + area.right() + 1, c);
    }
}

// --- shapes

void TCanvas::FillRect(const TRect& r) {
    if (!Drawable()) return;
    // A plain solid brush takes the direct fill; patterns and hatches go pixel by pixel, skipping
    // pixels the brush leaves clear, without the pen mode.
    if (FBrush->Style() == bsSolid && !FBrush->Bitmap()) {
        FillColor(r, FBrush->Color());
    } else {
        const QRect area = ToQRect(OffsetRect(r, FOrigin.X, FOrigin.Y)) & DeviceBounds();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(FImage->scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                quint32 p = 0;
                if (BrushPixel(x, y, p)) line[x] = Opaque | p;
            }
        }
    }
    Changed();
}

// Paints a one-pixel border with the brush, not the pen; corners are marked twice, but the mask
// changes each pixel once.
void TCanvas::FrameRect(const TRect& r) {
    if (!Drawable() || r.IsEmpty()) return;
    const QRect dev = ToQRect(OffsetRect(r, FOrigin.X, FOrigin.Y));
    TMask mask(dev & DeviceBounds());
    mask.SetRect(QRect(dev.left(), dev.top(), dev.width(), 1));
    mask.SetRect(QRect(dev.left(), dev.bottom(), dev.width(), 1));
    mask.SetRect(QRect(dev.left(), dev.top(), 1, dev.height()));
    mask.SetRect(QRect(dev.right(), dev.top(), 1, dev.height()));
    ApplyBrush(mask, false);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (!Drawable()) return;
    const TRect r = OffsetRect(Rect(x1, y1, x2, y2), FOrigin.X, FOrigin.Y);
    if (r.IsEmpty()) return;
    // The mask area is grown by the pen width because wide pens reach outside r.
    const int w = std::max(1, FPen->Width());
    const QRect area = ToQRect(InflateRect(r, w, w)) & DeviceBounds();
    TMask inside(area), outline(area);
    if (FPen->Style() == psClear) {
        inside.SetRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    } else if (w == 1) {
        // The right and bottom edges are exclusive, so the outline runs along Right-1 and
        // Bottom-1.
        StrokePolyline(outline, {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                                 {r.Left, r.Bottom - 1}}, true);
        inside.SetRect(QRect(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2));
    } else {
        // Wide pens straddle the outline; an inside-frame pen stays within the rectangle.
        const TRect outer = FPen->Style() == psInsideFrame
                                ? r
                                : Rect(r.Left - w / 2, r.Top - w / 2, r.Right + (w - 1) / 2,
                                       r.Bottom + (w - 1) / 2);
        // E.g. r = (10,10,20,20) and a solid 3-pixel pen give outer (9,9,21,21) and inner
        // (12,12,18,18); the ring between them is the outline.
        const QRect inner = ToQRect(InflateRect(outer, -w, -w));
        outline.SetRect(ToQRect(outer));
        TMask hole(area);
        hole.SetRect(inner);
        outline.Subtract(hole);
        inside.SetRect(inner);
    }
    FillShape(inside, outline);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    RoundRect(x1, y1, x2, y2, -1, -1);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    if (!Drawable()) return;
    const TRect r = OffsetRect(Rect(x1, y1, x2, y2), FOrigin.X, FOrigin.Y);
    if (r.IsEmpty()) return;
    // A negative corner width, as Ellipse passes, selects an ellipse.
    const TShapeKind kind = cornerWidth < 0 ? TShapeKind::Ellipse : TShapeKind::RoundRect;
    const int w = std::max(1, FPen->Width());
    const QRect area = ToQRect(InflateRect(r, w, w)) & DeviceBounds();
    TMask inside(area), outline(area);
    // Qt strokes a box of width n over n + 1 pixels: one less keeps the right edge exclusive.
    QRect box(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    // Inside-frame pens shrink the box by half the width, e.g. width 4 moves the left and top
    // edges in by 2 and the right and bottom edges in by 1.
    if (FPen->Style() == psInsideFrame && w > 1) box.adjust(w / 2, w / 2, -(w - 1) / 2, -(w - 1) / 2);
    QPainter painter;
    if (inside.Begin(painter)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        PaintShape(painter, kind, box, cornerWidth, cornerHeight);
        painter.end();
    }
    if (FPen->Style() != psClear && outline.Begin(painter)) {
        QPen pen(Qt::white, w);
        // Dashes apply only at width 1, where Qt's dash units, which scale with pen width, equal
        // pixels.
        if (w == 1 && FPen->Style() != psSolid && FPen->Style() != psInsideFrame) {
            QList<qreal> dashes;
            for (int v : DashPattern(FPen->Style())) dashes << v;
            pen.setDashPattern(dashes);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        PaintShape(painter, kind, box, cornerWidth, cornerHeight);
        painter.end();
    }
    FillShape(inside, outline);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (!Drawable() || points.empty()) return;
    std::vector<QPoint> dev;
    for (const TPoint& p : points) dev.push_back(ToDevice(p.X, p.Y));
    // Padding by the pen width leaves room for wide strokes beyond the vertices.
    const QRect area = BoxOf(dev, std::max(1, FPen->Width())) & DeviceBounds();
    TMask inside(area), outline(area);
    QPainter painter;
    if (inside.Begin(painter)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Odd-even filling leaves self-overlapping parts of the polygon unfilled.
        painter.drawPolygon(QPolygon(QList<QPoint>(dev.begin(), dev.end())), Qt::OddEvenFill);
        painter.end();
    }
    StrokePolyline(outline, dev, true);
    FillShape(inside, outline);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    // At least two points are needed for one segment; the last point is not drawn.
    if (!Drawable() || points.size() < 2) return;
    std::vector<QPoint> dev;
    for (const TPoint& p : points) dev.push_back(ToDevice(p.X, p.Y));
    TMask outline(BoxOf(dev, std::max(1, FPen->Width())) & DeviceBounds());
    StrokePolyline(outline, dev, false);
    ApplyPen(outline);
    Changed();
}

void TCanvas::LineTo(int x, int y) {
    // The pen position moves before the drawing check, so it advances even when nothing is drawn;
    // the end point is excluded, so chained LineTo calls under pmXor do not invert joints twice.
    const TPoint from = FPenPos;
    FPenPos = {x, y};
    if (!Drawable()) return;
    const std::vector<QPoint> dev{ToDevice(from.X, from.Y), ToDevice(x, y)};
    TMask outline(BoxOf(dev, std::max(1, FPen->Width())) & DeviceBounds());
    StrokePolyline(outline, dev, false);
    ApplyPen(outline);
    Changed();
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
    if (!Drawable()) return;
    const QRect bounds = DeviceBounds();
    const QPoint start = ToDevice(x, y);
    // A start outside the image or the clip fills nothing.
    if (!bounds.contains(start)) return;
    const quint32 target = ToRgb(color);
    auto inside = [&](int px, int py) {
        const quint32 c = FImage->pixel(px, py) & RgbBits;
        // fsSurface spreads over pixels equal to color; fsBorder spreads over any pixel that
        // differs and stops at color.
        return style == fsSurface ? c == target : c != target;
    };
    TMask fill(bounds);
    if (!inside(start.x(), start.y())) return;
    std::vector<QPoint> stack{start};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (fill.At(p.x(), p.y()) || !inside(p.x(), p.y())) continue;
        // Each popped seed grows into a horizontal run; every run pixel pushes the pixels above
        // and below, and the check above drops seeds already filled or outside.
        int l = p.x(), r = p.x();
        while (l > bounds.left() && !fill.At(l - 1, p.y()) && inside(l - 1, p.y())) --l;
        while (r < bounds.right() && !fill.At(r + 1, p.y()) && inside(r + 1, p.y())) ++r;
        for (int px = l; px <= r; ++px) {
            fill.Set(px, p.y());
            if (p.y() > bounds.top()) stack.push_back({px, p.y() - 1});
            if (p.y() < bounds.bottom()) stack.push_back({px, p.y() + 1});
        }
    }
    // The brush is copied plainly over the marked area, and pixels where the brush is clear stay
    // as they were.
    ApplyBrush(fill, false);
    Changed();
}

// --- images and raster operations

void TCanvas::Blit(const TRect& dest, const QImage& src, unsigned rop, bool transparent,
                   quint32 transparentRgb, bool brushForTransparent) {
    // A transparent blit reads the source even when the raster code does not; with a null source
    // such a blit, e.g. PatBlt with a source code, draws nothing.
    const bool usesSource = RopUsesSource(rop) || transparent;
    const bool usesPattern = RopUsesPattern(rop);
    if (usesSource && src.isNull()) return;
    const QImage source = src.isNull() || src.depth() == 32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const TRect dev = OffsetRect(dest, FOrigin.X, FOrigin.Y);
    if (dev.IsEmpty()) return;
    const QRect area = ToQRect(dev) & DeviceBounds();
    // 64-bit sizes keep the scaling products from overflowing. Scaling is nearest-pixel, e.g. a
    // 10-pixel source over 20 pixels maps offset 7 to 7*10/20 = 3.
    const qint64 sw = source.width(), sh = source.height(), dw = dev.Width(), dh = dev.Height();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(FImage->scanLine(y));
        const quint32* srcLine = usesSource
            ? reinterpret_cast<const quint32*>(source.constScanLine(int((y - dev.Top) * sh / dh)))
            : nullptr;
        for (int x = area.left(); x <= area.right(); ++x) {
            // Offsets are taken from dev, not area, so clipping does not shift the source.
            const quint32 s = srcLine ? srcLine[(x - dev.Left) * sw / dw] & RgbBits : 0;
            quint32 p = 0;
            // Pixels matching the transparent colour are left alone, or replaced by the brush when
            // brushForTransparent is set.
            if (transparent && s == transparentRgb) {
                if (brushForTransparent && BrushPixel(x, y, p)) line[x] = Opaque | p;
                continue;
            }
            // Where a pattern code meets a clear brush pixel, the destination is kept.
            if (usesPattern && !BrushPixel(x, y, p)) continue;
            line[x] = Opaque | Rop3(rop, p, s, line[x] & RgbBits);
        }
    }
    Changed();
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    // The bitmap's own size gives a one-to-one copy through StretchDraw.
    StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& r, TBitmap& bitmap) {
    if (!Drawable() || bitmap.Empty()) return;
    // A copy keeps drawing a bitmap onto its own canvas well defined.
    const QImage src = &bitmap.Image() == FImage ? FImage->copy() : bitmap.Image();
    const bool transparent = bitmap.Transparent();
    // The copy mode applies to every bitmap draw; for a transparent bitmap the transparent colour
    // is passed through ToRgb so it can be compared with masked source pixels.
    Blit(r, src, FCopyMode, transparent, transparent ? ToRgb(bitmap.TransparentColor()) : 0, false);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
    if (!Drawable() || !source.Drawable() || src.IsEmpty()) return;
    // The source rectangle is moved by the source canvas's origin, but not cut to its clip; the
    // copy also keeps copying onto the same canvas well defined.
    const QImage part = source.FImage->copy(ToQRect(OffsetRect(src, source.FOrigin.X, source.FOrigin.Y)));
    Blit(dest, part, FCopyMode, false, 0, false);
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& src, TColor transparent) {
    if (!Drawable() || bitmap.Empty() || src.IsEmpty()) return;
    // src is in bitmap pixels, with no origin applied; the copy mode is fixed to plain source
    // copy.
    Blit(dest, bitmap.Image().copy(ToQRect(src)), cmSrcCopy, true, ToRgb(transparent), true);
}

void TCanvas::PatBlt(const TRect& r, unsigned rop) {
    if (!Drawable()) return;
    // A null source, so only codes that ignore the source draw.
    Blit(r, QImage(), rop, false, 0, false);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    if (!Drawable() || r.IsEmpty()) return;
    const QRect dev = ToQRect(OffsetRect(r, FOrigin.X, FOrigin.Y));
    TMask mask(dev & DeviceBounds());
    for (int x = dev.left(); x <= dev.right(); ++x) {
        mask.Set(x, dev.top());
        mask.Set(x, dev.bottom());
    }
    for (int y = dev.top(); y <= dev.bottom(); ++y) {
        mask.Set(dev.left(), y);
        mask.Set(dev.right(), y);
    }
    // Every other pixel, on a checkerboard fixed to the image, so frames line up.
    const QRect& b = mask.Bounds();
    for (int y = b.top(); y <= b.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(FImage->scanLine(y));
        for (int x = b.left(); x <= b.right(); ++x)
            if (mask.At(x, y) && ((x + y) & 1) == 0) line[x] ^= RgbBits;
    }
    Changed();
}

TColor TCanvas::Pixels(int x, int y) const {
    // -1 also comes back for a null image.
    if (!Drawable()) return -1;
    const QPoint p = ToDevice(x, y);
    if (!DeviceBounds().contains(p)) return -1;
    return FromRgb(FImage->pixel(p));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (!Drawable()) return;
    const QPoint p = ToDevice(x, y);
    if (!DeviceBounds().contains(p)) return;
    // The colour is written directly, with no pen mode or brush.
    reinterpret_cast<quint32*>(FImage->scanLine(p.y()))[p.x()] = Opaque | ToRgb(color);
    Changed();
}
