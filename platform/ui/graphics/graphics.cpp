/*
 * Implements the colour conversions and the font, pen and brush objects declared in graphics.h. A
 * colour with its sign bit set is a system colour, resolved by its low byte through a fixed
 * classic table; named colours convert both ways through one table of identifier strings. The
 * setters mostly skip a value equal to the current one, and otherwise store it and call Changed,
 * which fires OnChange; TFont's Changed also drops its cached QFont so the next ToQFont rebuilds
 * it. A font's height is kept in pixels, and its point size is derived through PixelsPerInch with
 * rounded MulDiv.
 */
#include "platform/ui/graphics/graphics.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cmath>
#include <iterator>

namespace {

// The classic fixed scheme, indexed by system colour number.
constexpr int SysColors[] = {
    RGB(192, 192, 192),  // 0 scroll bar
    RGB(0, 128, 128),    // 1 background (desktop)
    RGB(0, 0, 128),      // 2 active caption
    RGB(128, 128, 128),  // 3 inactive caption
    RGB(192, 192, 192),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(0, 0, 0),        // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(255, 255, 255),  // 9 caption text
    RGB(192, 192, 192),  // 10 active border
    RGB(192, 192, 192),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application work space
    RGB(0, 0, 128),      // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(192, 192, 192),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(192, 192, 192),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(0, 0, 0),        // 21 3D dark shadow
    RGB(192, 192, 192),  // 22 3D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
};

// Pairs a colour constant with its identifier, for lookups both from value to name and from name
// to value.
struct TColorName {
    TColor Value;
    const char* Name;
};

constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

// Rounds a*b/c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    // The product is formed in double, so a*b cannot overflow int: MulDiv(8, 96, 72) is 10.67 and
    // rounds to 11, which makes the default font height -11.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

int GetSysColor(int index) {
    // An index outside the table yields 0, which is black.
    if (index < 0 || index >= static_cast<int>(std::size(SysColors))) return 0;
    return SysColors[index];
}

int ColorToRGB(TColor color) {
    // Only the low byte picks the entry: clBtnFace has index 15 and gives RGB(192,192,192); clNone
    // and clDefault are positive and come back unchanged.
    if (color < 0) return GetSysColor(color & 0xFF);
    return color;
}

QColor ColorToQColor(TColor color) {
    const int rgb = ColorToRGB(color);
    // In $00BBGGRR order red is the low byte, so the components are split out with the Get*Value
    // helpers.
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

QString ColorToString(TColor color) {
    for (const TColorName& n : ColorNames)
        if (n.Value == color) return QString::fromLatin1(n.Name);
    // An unnamed colour becomes "$" and eight upper-case hex digits of its unsigned value:
    // RGB(0,128,255) is 0xFF8000 and gives "$00FF8000".
    return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool IdentToColor(const QString& ident, TColor& color) {
    for (const TColorName& n : ColorNames)
        if (ident.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            color = n.Value;
            return true;
        }
    return false;
}

TColor StringToColor(const QString& text) {
    TColor color = 0;
    // The name is matched after trimming; if it matches no name, the untrimmed text goes to
    // StrToInt.
    if (IdentToColor(text.trimmed(), color)) return color;
    return StrToInt(text);
}

void TGraphicsObject::Changed() {
    // With no handler set, Changed does nothing.
    if (OnChange) OnChange(this);
}

// --- TFont

TFont::TFont() { FHeight = -MulDiv(8, FPixelsPerInch, 72); }

void TFont::SetName(const QString& name) {
    // An empty name is ignored, so the face name set earlier stays.
    if (name.isEmpty() || name == FName) return;
    FName = name;
    Changed();
}

// At 96 ppi a height of -11 gives -lround(-8.25), so 8 points; a positive cell height gives a
// negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// SetSize(10) at 96 ppi stores -13, and Size then reports 10, since -13 * 72 / 96 is -9.75 and
// rounds to -10.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, FPixelsPerInch, 72)); }

void TFont::SetHeight(int pixels) {
    if (pixels == FHeight) return;
    FHeight = pixels;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    // Bits outside the four styles are dropped before the comparison, so they never count as a
    // change.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == FPitch) return;
    FPitch = pitch;
    Changed();
}

void TFont::SetPixelsPerInch(int ppi) {
    // A non-positive value is ignored, which keeps the divisor in Size and MulDiv from reaching
    // zero.
    if (ppi <= 0 || ppi == FPixelsPerInch) return;
    FPixelsPerInch = ppi;
    Changed();
}

void TFont::Assign(const TPersistent* Source) {
    const auto* font = dynamic_cast<const TFont*>(Source);
    if (!font) {
        TGraphicsObject::Assign(Source);
        return;
    }
    // At equal ppi the pixel height is copied exactly; otherwise it is rebuilt from the rounded
    // point size, so -11 at 96 ppi (8 pt) becomes -13 in a 120 ppi font. The target keeps its own
    // PixelsPerInch.
    const int height = font->FPixelsPerInch == FPixelsPerInch
                           ? font->FHeight
                           : -MulDiv(font->Size(), FPixelsPerInch, 72);
    // An assignment that changes nothing returns without calling Changed, so listeners are not
    // fired.
    if (FName == font->FName && FHeight == height && FColor == font->FColor &&
        FStyle == font->FStyle && FPitch == font->FPitch)
        return;
    FName = font->FName;
    FHeight = height;
    FColor = font->FColor;
    FStyle = font->FStyle;
    FPitch = font->FPitch;
    Changed();
}

bool TFont::Equals(const TFont& other) const {
    // Names compare in any letter case, and PixelsPerInch is included, so fonts of equal pixel
    // height at different ppi are unequal.
    return FName.compare(other.FName, Qt::CaseInsensitive) == 0 && FHeight == other.FHeight &&
           FColor == other.FColor && FStyle == other.FStyle && FPitch == other.FPitch &&
           FPixelsPerInch == other.FPixelsPerInch;
}

QString TFont::MapFaceName(const QString& name, TFontPitch pitch) {
    static const struct {
        const char* Face;
        const char* Family;
    } faces[] = {
        {"MS Sans Serif", "DejaVu Sans"}, {"Arial", "DejaVu Sans"},
        {"System", "DejaVu Sans"}, {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"}, {"Helvetica", "DejaVu Sans"},
        {"MS Shell Dlg", "DejaVu Sans"}, {"Courier New", "DejaVu Sans Mono"},
        {"Courier", "DejaVu Sans Mono"}, {"Fixedsys", "DejaVu Sans Mono"},
        {"Lucida Console", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
        {"Times", "DejaVu Serif"}, {"MS Serif", "DejaVu Serif"},
    };
    // A classic face in the table maps to its family even when a font of that exact name is
    // installed; an unknown face falls back by pitch, with fpDefault and fpVariable both giving
    // the sans family.
    for (const auto& f : faces)
        if (name.compare(QLatin1String(f.Face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f.Family);
    // Another face is used when installed; otherwise the sans face keeps metrics repeatable.
    if (QFontDatabase::hasFamily(name)) return name;
    return pitch == fpFixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
}

void TFont::Changed() {
    // The cache is cleared before the listeners run, so a listener calling ToQFont sees the new
    // settings.
    FCachedFont.reset();
    TGraphicsObject::Changed();
}

QFont TFont::ToQFont() const {
    // Looking a face up is slow and fonts change rarely: keep the last one made.
    if (FCachedFont) return *FCachedFont;
    QFont font(MapFaceName(FName, FPitch));
    font.setBold(FStyle & fsBold);
    font.setItalic(FStyle & fsItalic);
    font.setUnderline(FStyle & fsUnderline);
    font.setStrikeOut(FStyle & fsStrikeOut);
    // Antialiasing and kerning are turned off so glyph pixels and text widths stay the same across
    // rendering settings.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(false);
    if (FHeight < 0) {
        font.setPixelSize(-FHeight);
    } else if (FHeight > 0) {
        // A cell height: the largest character height whose line fits in it.
        int pixels = FHeight;
        // The loop shrinks the size one pixel at a time and stops at 1 pixel even if the line is
        // still taller than the cell.
        font.setPixelSize(pixels);
        while (pixels > 1 && QFontMetrics(font).height() > FHeight) font.setPixelSize(--pixels);
    } else {
        // A zero height falls back to 8 points at the current PixelsPerInch.
        font.setPixelSize(MulDiv(8, FPixelsPerInch, 72));
    }
    FCachedFont = font;
    return font;
}

// --- TPen

void TPen::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TPen::SetWidth(int width) {
    // A negative width is clamped to 0 before the comparison.
    if (width < 0) width = 0;
    if (width == FWidth) return;
    FWidth = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TPen::SetMode(TPenMode mode) {
    if (mode == FMode) return;
    FMode = mode;
    Changed();
}

void TPen::Assign(const TPersistent* Source) {
    const auto* pen = dynamic_cast<const TPen*>(Source);
    if (!pen) {
        TGraphicsObject::Assign(Source);
        return;
    }
    if (FColor == pen->FColor && FWidth == pen->FWidth && FStyle == pen->FStyle &&
        FMode == pen->FMode)
        return;
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Changed();
}

// --- TBrush

void TBrush::SetColor(TColor color) {
    // An equal colour still counts as a change on a clear brush, because that brush turns solid.
    if (color == FColor && FStyle != bsClear) return;
    FColor = color;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TBrush::SetBitmap(TBitmap* bitmap) {
    // Only the pointer is stored, and the bitmap is not copied.
    if (bitmap == FBitmap) return;
    FBitmap = bitmap;
    Changed();
}

void TBrush::Assign(const TPersistent* Source) {
    const auto* brush = dynamic_cast<const TBrush*>(Source);
    if (!brush) {
        TGraphicsObject::Assign(Source);
        return;
    }
    // Both brushes end up sharing the same bitmap pointer.
    if (FColor == brush->FColor && FStyle == brush->FStyle && FBitmap == brush->FBitmap) return;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    FBitmap = brush->FBitmap;
    Changed();
}
