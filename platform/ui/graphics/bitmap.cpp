/*
 * Implements TBitmap, an image kept as 32-bit RGB with monochrome and transparency settings, and
 * TPicture, which holds at most one bitmap. Loaded and assigned images pass through SetImage,
 * which flattens them to RGB32 (alpha over white) and re-applies monochrome. State-changing
 * setters end in Changed() after an early return when nothing differs. Files are read and written
 * as PNG or BMP chosen by extension, with failures raised as EInvalidGraphic. A picture routes its
 * bitmap's OnChange to its own Changed, so edits to the held bitmap, including through its canvas,
 * reach the picture's listeners.
 */
#include "platform/ui/graphics/bitmap.h"
#include "platform/rtl/platformtexts.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/rtl/fileio.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

constexpr quint32 White = 0xFFFFFFFF;
constexpr quint32 Black = 0xFF000000;

// "PNG" or "BMP" from a file's extension; EInvalidGraphic for anything else.
QByteArray FormatOf(const QString& fileName) {
    // The suffix is lowercased, so "Photo.PNG" is accepted; a name without an extension gives an
    // empty suffix and throws.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("png")) return "PNG";
    if (ext == QLatin1String("bmp")) return "BMP";
    throw EInvalidGraphic(PlatformText(TPlatformText::UnknownPictureExtension).arg(ext, fileName));
}

QImage ToRgb32(const QImage& image) {
    // An image already in RGB32 is returned unchanged, with no conversion.
    if (image.format() == QImage::Format_RGB32) return image;
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    // Alpha images are painted over white, so fully transparent pixels become white and
    // half-transparent black becomes roughly mid-grey.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

void MakeMonochrome(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // OR-ing in Black forces the alpha byte to 0xFF so only RGB is compared. Only pure white
        // stays white: 0xFEFFFF becomes black.
        for (int x = 0; x < image.width(); ++x) line[x] = (line[x] | Black) == White ? White : Black;
    }
}

}  // namespace

// --- TBitmap

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
    // Negative sizes clamp to 0; a zero width or height leaves a null image, so Empty() is true.
    width = std::max(0, width);
    height = std::max(0, height);
    // An unchanged size copies nothing and does not fire Changed.
    if (width == Width() && height == Height()) return;
    QImage image;
    if (width > 0 && height > 0) {
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Only the overlap is copied, row by row. Example: 4x3 to 2x5 copies 2 pixels from each of
        // 3 rows, and rows 3 and 4 stay white. From an empty image nothing is copied.
        const int w = std::min(width, Width()), h = std::min(height, Height());
        for (int y = 0; y < h; ++y)
            std::copy_n(reinterpret_cast<const quint32*>(FImage.constScanLine(y)), w,
                        reinterpret_cast<quint32*>(image.scanLine(y)));
    }
    // Assigning into FImage keeps its address, which the canvas was given.
    FImage = std::move(image);
    Changed();
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        // The canvas gets FImage's address. Resizes and loads assign into FImage and never replace
        // the member.
        FCanvas = std::make_unique<TCanvas>(&FImage);
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

void TBitmap::SetMonochrome(bool on) {
    if (on == FMonochrome) return;
    FMonochrome = on;
    // Turning it off does not restore colours; pixels already made black stay black.
    if (on) MakeMonochrome(FImage);
    Changed();
}

void TBitmap::SetTransparent(bool on) {
    if (on == FTransparent) return;
    FTransparent = on;
    Changed();
}

TColor TBitmap::TransparentColor() const {
    if (FTransparentMode == tmFixed) return FTransparentColor;
    if (Empty()) return clDefault;
    // In tmAuto the bottom-left pixel is read on each call, so it follows later drawing.
    const QRgb p = FImage.pixel(0, Height() - 1);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void TBitmap::SetTransparentColor(TColor color) {
    const TTransparentMode mode = color == clDefault ? tmAuto : tmFixed;
    if (color == FTransparentColor && mode == FTransparentMode) return;
    FTransparentColor = color;
    FTransparentMode = mode;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == FTransparentMode) return;
    FTransparentMode = mode;
    if (mode == tmAuto) FTransparentColor = clDefault;
    else FTransparentColor = TransparentColor();
    Changed();
}

void TBitmap::SetImage(QImage image) {
    FImage = ToRgb32(image);
    // The monochrome setting carries over to every newly set image.
    if (FMonochrome) MakeMonochrome(FImage);
    Changed();
}

void TBitmap::LoadFromImage(const QImage& image) { SetImage(image); }

void TBitmap::LoadFromFile(const QString& fileName) {
    const QByteArray format = FormatOf(fileName);
    QByteArray data;
    QString reason;
    if (!ReadRegularFile(fileName, data, reason))
        throw EInvalidGraphic(PlatformText(TPlatformText::FileOpenError).arg(fileName, reason));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The decoder is fixed by the extension, so a PNG file named .bmp fails to load instead of
    // being detected.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(PlatformText(TPlatformText::InvalidImageFile)
                                  .arg(fileName, QString::fromLatin1(format), reader.errorString()));
    // Set before SetImage so a 1-bit file is re-thresholded after flattening; loading a colour
    // image clears the setting.
    FMonochrome = image.depth() == 1;
    SetImage(std::move(image));
}

void TBitmap::LoadFromBytes(const QByteArray& data) {
    QImage image;
    // loadFromData picks the decoder from the content, so any format Qt reads is accepted here.
    if (!image.loadFromData(data))
        throw EInvalidGraphic(PlatformText(TPlatformText::InvalidBitmap));
    FMonochrome = image.depth() == 1;
    SetImage(std::move(image));
}

QImage TBitmap::EncodableImage() const {
    // Monochrome bitmaps are encoded as 1-bit with threshold dithering.
    if (FMonochrome) return FImage.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    return FImage;
}

QByteArray TBitmap::SaveToBytes(const char* format) const {
    QByteArray data;
    // An empty bitmap gives empty bytes rather than an error; SaveToFile throws in that case
    // instead.
    if (Empty()) return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!EncodableImage().save(&buffer, format))
        throw EInvalidGraphic(PlatformText(TPlatformText::BitmapEncodeError).arg(QString::fromLatin1(format)));
    return data;
}

void TBitmap::SaveToFile(const QString& fileName) const {
    // The extension is checked first, so an unknown extension is reported even for an empty
    // bitmap.
    const QByteArray format = FormatOf(fileName);
    if (Empty()) throw EInvalidGraphic(PlatformText(TPlatformText::EmptyBitmapSave).arg(fileName));
    QString reason;
    if (!WriteFileAtomically(fileName, SaveToBytes(format.constData()), reason))
        throw EInvalidGraphic(PlatformText(TPlatformText::FileWriteError).arg(fileName, reason));
}

void TBitmap::Assign(const TPersistent* Source) {
    if (!Source) {
        // Only the pixels are cleared; the monochrome and transparency settings stay.
        FImage = QImage();
        Changed();
        return;
    }
    if (const auto* picture = dynamic_cast<const TPicture*>(Source)) {
        // An empty picture's Graphic is nullptr, so this recursion empties this bitmap.
        Assign(picture->Graphic());
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(Source);
    if (!bitmap) {
        TGraphicsObject::Assign(Source);
        return;
    }
    if (bitmap == this) return;
    // copy() detaches the pixels, so later edits to either bitmap do not reach the other.
    FImage = bitmap->FImage.copy();
    FMonochrome = bitmap->FMonochrome;
    FTransparent = bitmap->FTransparent;
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    Changed();
}

std::unique_ptr<TBitmap> TBitmap::CreateMask(TColor transparent) const {
    auto mask = std::make_unique<TBitmap>();
    mask->FMonochrome = true;
    if (Empty()) return mask;
    const int c = ColorToRGB(transparent);
    // The key has full alpha, and source pixels get their alpha forced the same way, so the match
    // is on RGB alone.
    const quint32 key = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    QImage image(FImage.size(), QImage::Format_RGB32);
    for (int y = 0; y < Height(); ++y) {
        const auto* src = reinterpret_cast<const quint32*>(FImage.constScanLine(y));
        auto* dst = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < Width(); ++x) dst[x] = (src[x] | Black) == key ? White : Black;
    }
    mask->FImage = std::move(image);
    return mask;
}

// --- TPicture

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Adopt(std::unique_ptr<TBitmap> bitmap) {
    FBitmap = std::move(bitmap);
    // Replaces any OnChange handler the bitmap already had.
    if (FBitmap) FBitmap->OnChange = [this](TObject*) { Changed(); };
}

TBitmap* TPicture::Bitmap() {
    // Creating the empty bitmap here does not fire Changed.
    if (!FBitmap) Adopt(std::make_unique<TBitmap>());
    return FBitmap.get();
}

TBitmap* TPicture::Graphic() const { return FBitmap && !FBitmap->Empty() ? FBitmap.get() : nullptr; }

int TPicture::Width() const { return FBitmap ? FBitmap->Width() : 0; }

int TPicture::Height() const { return FBitmap ? FBitmap->Height() : 0; }

void TPicture::LoadFromFile(const QString& fileName) {
    // Loading goes into a fresh bitmap first, so a throw leaves the current one in place.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(fileName);
    Adopt(std::move(bitmap));
    Changed();
}

void TPicture::SaveToFile(const QString& fileName) const {
    if (TBitmap* bitmap = Graphic()) bitmap->SaveToFile(fileName);
}

void TPicture::Clear() {
    if (!FBitmap) return;
    FBitmap.reset();
    Changed();
}

void TPicture::Assign(const TPersistent* Source) {
    if (!Source) {
        Clear();
        return;
    }
    const TBitmap* bitmap = nullptr;
    if (const auto* picture = dynamic_cast<const TPicture*>(Source)) {
        // Self-assignment returns before anything is cleared.
        if (picture == this) return;
        bitmap = picture->Graphic();
        if (!bitmap) {
            Clear();
            return;
        }
    } else {
        bitmap = dynamic_cast<const TBitmap*>(Source);
        if (!bitmap) {
            TGraphicsObject::Assign(Source);
            return;
        }
    }
    // The copy takes the source's pixels and settings; the picture then owns it and hears its
    // changes.
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(bitmap);
    Adopt(std::move(copy));
    Changed();
}
