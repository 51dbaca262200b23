#pragma once
// Colours, fonts, pens and brushes of the window layer. Colours keep the platform's byte order
// ($00BBGGRR); system colours resolve through a fixed classic table so pixel tests repeat.

#include "platform/rtl/component.h"

#include <QColor>
#include <QFont>
#include <optional>
#include <QString>

class TBitmap;

using TColor = int;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr int RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr int GetRValue(int rgb) { return rgb & 0xFF; }
constexpr int GetGValue(int rgb) { return (rgb >> 8) & 0xFF; }
constexpr int GetBValue(int rgb) { return (rgb >> 16) & 0xFF; }

// The classic table entry for a system colour index ($00BBGGRR); black past the table.
int GetSysColor(int index);
// A system colour becomes its table entry; any other value is returned as it is.
int ColorToRGB(TColor color);
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);
// "clRed", "clBtnFace" for named colours, else "$00FF8000".
QString ColorToString(TColor color);
// A colour name (any letter case) or an integer ("$00FF8000", "255"); EConvertError otherwise.
TColor StringToColor(const QString& text);
bool IdentToColor(const QString& ident, TColor& color);

// Base of fonts, pens, brushes and pictures: OnChange follows every real change.
class TGraphicsObject : public TPersistent {
    RTL_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;
    // Fires OnChange; also for code that edited the object's data directly.
    void Changed();
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;

class TFont : public TGraphicsObject {
    RTL_CLASS(TFont, TGraphicsObject)
public:
    TFont();

    QString Name() const { return FName; }
    void SetName(const QString& name);
    // Points: -Height * 72 / PixelsPerInch, rounded.
    int Size() const;
    void SetSize(int points);
    // Pixels; negative is the character height, positive the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int pixels);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);
    // Changing it keeps Height, so Size follows.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi);

    // Copies another font; a different PixelsPerInch keeps the point size instead of the pixels.
    void Assign(const TPersistent* Source) override;
    bool Equals(const TFont& other) const;

    // The installed face behind Name, at a pixel size equal to the character height.
    QFont ToQFont() const;
    // The installed family that stands for a face name.
    static QString MapFaceName(const QString& name, TFontPitch pitch = fpDefault);

    // Resets the cached toolkit font, then tells the listeners.
    void Changed();

private:
    QString FName = QStringLiteral("MS Sans Serif");
    int FHeight = 0;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch = 96;
    mutable std::optional<QFont> FCachedFont;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
using enum TPenStyle;
enum class TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
using enum TPenMode;

class TPen : public TGraphicsObject {
    RTL_CLASS(TPen, TGraphicsObject)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode);
    void Assign(const TPersistent* Source) override;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
using enum TBrushStyle;

class TBrush : public TGraphicsObject {
    RTL_CLASS(TBrush, TGraphicsObject)
public:
    TColor Color() const { return FColor; }
    // A colour given to a clear brush makes it solid again, as on the platform.
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    // An 8x8 pattern taken from the bitmap's top-left corner; not owned.
    TBitmap* Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* bitmap);
    void Assign(const TPersistent* Source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
};
