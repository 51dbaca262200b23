#pragma once
// Bitmaps backed by an RGB32 QImage, and pictures that may hold one.

#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphics.h"

#include <QByteArray>
#include <QImage>
#include <memory>

class TCanvas;

RTL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

enum class TTransparentMode { tmAuto, tmFixed };
using enum TTransparentMode;

class TBitmap : public TGraphicsObject {
    RTL_CLASS(TBitmap, TGraphicsObject)
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    // Keeps the pixels that stay inside; the new area is white.
    void SetSize(int width, int height);
    bool Empty() const { return FImage.isNull(); }

    // A canvas drawing on this bitmap; drawing on it fires OnChange.
    TCanvas* Canvas();
    // The pixels themselves; call Changed() after editing them directly.
    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }

    // Turning it on makes every pixel that is not white black.
    bool Monochrome() const { return FMonochrome; }
    void SetMonochrome(bool on);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    // The bottom-left pixel in tmAuto (clDefault for an empty bitmap), the set one in tmFixed.
    TColor TransparentColor() const;
    // Setting a colour switches to tmFixed; clDefault switches back to tmAuto.
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode mode);

    // PNG or BMP by the file's extension; EInvalidGraphic naming the file on failure.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    // Encoded image bytes of any format Qt reads; EInvalidGraphic when they are not one.
    void LoadFromBytes(const QByteArray& data);
    // Encoded as "BMP" or "PNG".
    QByteArray SaveToBytes(const char* format = "BMP") const;
    // Takes a copy in RGB32; transparent pixels become white.
    void LoadFromImage(const QImage& image);

    // Deep copy of a bitmap; a picture's bitmap; nullptr empties this one.
    void Assign(const TPersistent* Source) override;
    // White where the pixel equals the colour, black elsewhere.
    std::unique_ptr<TBitmap> CreateMask(TColor transparent) const;

private:
    void SetImage(QImage image);
    QImage EncodableImage() const;

    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
    bool FMonochrome = false;
    bool FTransparent = false;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
};

// A picture of a form or a field: empty, or holding a bitmap.
class TPicture : public TGraphicsObject {
    RTL_CLASS(TPicture, TGraphicsObject)
public:
    TPicture();
    ~TPicture() override;

    // Created empty on first use.
    TBitmap* Bitmap();
    void SetBitmap(const TBitmap* bitmap) { Assign(bitmap); }
    // nullptr while the picture holds no bitmap or an empty one.
    TBitmap* Graphic() const;
    int Width() const;
    int Height() const;

    // A failed load leaves the picture as it was.
    void LoadFromFile(const QString& fileName);
    // Does nothing for an empty picture.
    void SaveToFile(const QString& fileName) const;
    // Copies a picture or a bitmap; nullptr empties it.
    void Assign(const TPersistent* Source) override;
    void Clear();

private:
    void Adopt(std::unique_ptr<TBitmap> bitmap);

    std::unique_ptr<TBitmap> FBitmap;
};
