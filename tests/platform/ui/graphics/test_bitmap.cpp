/*
 * Tests TBitmap and TPicture: resizing and change notification, saving and loading through files
 * and bytes, error reporting, monochrome conversion, masks, the transparent colour, and Assign.
 * Sample builds a 3x2 bitmap whose six pixels all differ, filled row by row. SamePixels compares
 * two bitmaps pixel by pixel and ignores the top byte of each value, so alpha or padding bits
 * never decide equality.
 */
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 3x2 bitmap with a distinct colour in every pixel.
std::unique_ptr<TBitmap> Sample() {
    auto bmp = std::make_unique<TBitmap>(3, 2);
    const TColor colours[6] = {clRed, clLime, clBlue, 0x123456, clWhite, 0x0080FF};
    // i % 3 is the column and i / 3 the row; for example i = 3 puts 0x123456 at (0, 1), the
    // bottom-left pixel, and i = 4 puts white at (1, 1).
    for (int i = 0; i < 6; ++i) bmp->Canvas()->SetPixels(i % 3, i / 3, colours[i]);
    return bmp;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((a.Image().pixel(x, y) & 0xFFFFFF) != (b.Image().pixel(x, y) & 0xFFFFFF)) return false;
    return true;
}

}  // namespace

TEST(Bitmap, ResizingKeepsPixelsAndFillsNewAreaWhite) {
    TBitmap bmp;
    EXPECT_TRUE(bmp.Empty());
    int changes = 0;
    bmp.OnChange = [&](TObject*) { ++changes; };
    bmp.SetSize(2, 2);
    EXPECT_EQ(bmp.Image().format(), QImage::Format_RGB32);
    bmp.Canvas()->SetPixels(1, 1, clRed);
    bmp.SetWidth(4);
    bmp.SetHeight(3);
    EXPECT_EQ(bmp.Width(), 4);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_EQ(bmp.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(bmp.Canvas()->Pixels(3, 2), clWhite);
    // Setting the same size again calls no handler, and a zero width makes the bitmap empty.
    EXPECT_EQ(changes, 4);  // three sizes and the pixel drawn on its canvas
    bmp.SetSize(4, 3);
    EXPECT_EQ(changes, 4);
    bmp.SetSize(0, 3);
    EXPECT_TRUE(bmp.Empty());
}

TEST(Bitmap, SaveAndLoadRoundTripInBmpAndPng) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The uppercase name checks that the extension is matched whatever its case.
    for (const char* name : {"image.bmp", "image.png", "IMAGE.PNG"}) {
        const QString file = dir.filePath(QLatin1String(name));
        auto original = Sample();
        original->SaveToFile(file);
        TBitmap loaded;
        loaded.LoadFromFile(file);
        EXPECT_TRUE(SamePixels(*original, loaded)) << name;
        EXPECT_EQ(loaded.Image().format(), QImage::Format_RGB32);
    }
    // The formats follow the extension, not a guess from the content.
    QFile png(dir.filePath(QStringLiteral("image.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // Bytes two to four of a PNG file are the letters PNG, and a BMP file starts with BM.
    EXPECT_TRUE(png.read(4).endsWith("PNG"));
    QFile bmp(dir.filePath(QStringLiteral("image.bmp")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(bmp.read(2), QByteArray("BM"));

    auto original = Sample();
    TBitmap fromBytes;
    fromBytes.LoadFromBytes(original->SaveToBytes("PNG"));
    EXPECT_TRUE(SamePixels(*original, fromBytes));
}

TEST(Bitmap, FileErrorsNameTheFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image at all");
    f.close();
    const QString unknown = dir.filePath(QStringLiteral("picture.xyz"));
    // The three cases are a missing file, content that is not an image, and an extension with no
    // known format.
    for (const QString& file : {missing, garbage, unknown}) {
        TBitmap bmp(2, 2);
        try {
            bmp.LoadFromFile(file);
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (const EInvalidGraphic& e) {
            EXPECT_TRUE(e.Message().contains(file)) << e.what();
        }
        EXPECT_EQ(bmp.Width(), 2);  // a failed load leaves the bitmap as it was
    }
    // Saving fails on an unknown extension and on a folder that does not exist; loading fails on
    // bytes that are not an image.
    EXPECT_THROW(Sample()->SaveToFile(unknown), EInvalidGraphic);
    EXPECT_THROW(Sample()->SaveToFile(dir.filePath(QStringLiteral("no/such/folder/a.png"))), EInvalidGraphic);
    EXPECT_THROW(TBitmap().LoadFromBytes(QByteArray("junk")), EInvalidGraphic);
}

TEST(Bitmap, MonochromeKeepsWhiteAndBlackensTheRest) {
    auto bmp = Sample();
    bmp->SetMonochrome(true);
    // Only the pure white pixel at index 4 stays white.
    const TColor expected[6] = {clBlack, clBlack, clBlack, clBlack, clWhite, clBlack};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bmp->Canvas()->Pixels(i % 3, i / 3), expected[i]) << i;

    // Saved as a one-bit image, it reads back monochrome with the same pixels.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mono.bmp"));
    bmp->SaveToFile(file);
    TBitmap loaded;
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.Monochrome());
    EXPECT_TRUE(SamePixels(*bmp, loaded));
    // The same file, overwritten with the colour sample, no longer loads as monochrome.
    Sample()->SaveToFile(file);
    loaded.LoadFromFile(file);
    EXPECT_FALSE(loaded.Monochrome());
}

TEST(Bitmap, CreateMaskIsWhiteWhereTheColourIs) {
    auto bmp = Sample();
    // Setting (2, 1) to red gives red at index 0 and index 5, which are the two white places in
    // the mask.
    bmp->Canvas()->SetPixels(2, 1, clRed);
    const auto mask = bmp->CreateMask(clRed);
    EXPECT_TRUE(mask->Monochrome());
    const TColor expected[6] = {clWhite, clBlack, clBlack, clBlack, clBlack, clWhite};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mask->Canvas()->Pixels(i % 3, i / 3), expected[i]) << i;
    // A system colour is resolved first.
    bmp->Canvas()->SetPixels(0, 0, clBtnFace);
    EXPECT_EQ(bmp->CreateMask(clBtnFace)->Canvas()->Pixels(0, 0), clWhite);
}

TEST(Bitmap, TransparentColourFollowsTheBottomLeftPixelUntilFixed) {
    auto bmp = Sample();
    EXPECT_EQ(bmp->TransparentMode(), tmAuto);
    // In automatic mode the colour is the bottom-left pixel, (0, 1), which Sample fills with
    // 0x123456.
    EXPECT_EQ(bmp->TransparentColor(), 0x123456);
    bmp->Canvas()->SetPixels(0, 1, clTeal);
    EXPECT_EQ(bmp->TransparentColor(), clTeal);
    // Setting a colour switches the mode to fixed, and returning to automatic follows the pixel
    // again.
    bmp->SetTransparentColor(clFuchsia);
    EXPECT_EQ(bmp->TransparentMode(), tmFixed);
    EXPECT_EQ(bmp->TransparentColor(), clFuchsia);
    bmp->SetTransparentMode(tmAuto);
    EXPECT_EQ(bmp->TransparentColor(), clTeal);
    // An empty bitmap has no pixel to take the colour from, so it gives clDefault.
    EXPECT_EQ(TBitmap().TransparentColor(), clDefault);
}

TEST(Bitmap, AssignMakesADeepCopy) {
    auto a = Sample();
    a->SetTransparent(true);
    a->SetTransparentColor(clRed);
    TBitmap b;
    b.Assign(a.get());
    EXPECT_TRUE(SamePixels(*a, b));
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.TransparentColor(), clRed);
    a->Canvas()->SetPixels(0, 0, clBlack);
    // b kept its own pixels, so the black drawn later on a does not show in b.
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    TFont font;
    // nullptr empties the bitmap, and a graphic of another kind, here a font, is refused.
    EXPECT_THROW(b.Assign(&font), EConvertError);
}

TEST(Picture, HoldsABitmapAndReportsChanges) {
    TPicture picture;
    // A new picture holds no graphic, and asking for Bitmap creates one, which becomes its
    // graphic.
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    int changes = 0;
    picture.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &picture);
        ++changes;
    };
    picture.Bitmap()->SetSize(5, 4);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(picture.Graphic(), picture.Bitmap());
    EXPECT_EQ(picture.Width(), 5);
    // Drawing on the bitmap's canvas also counts as a change of the picture.
    picture.Bitmap()->Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(changes, 2);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pic.png"));
    picture.SaveToFile(file);
    TPicture other;
    other.LoadFromFile(file);
    EXPECT_EQ(other.Height(), 4);
    EXPECT_THROW(other.LoadFromFile(dir.filePath(QStringLiteral("none.png"))), EInvalidGraphic);
    EXPECT_EQ(other.Height(), 4);  // still the picture it had

    other.Assign(nullptr);
    EXPECT_EQ(other.Graphic(), nullptr);
    other.Assign(&picture);
    EXPECT_EQ(other.Width(), 5);
    // Assigning one picture to another makes a separate bitmap, not a shared one.
    EXPECT_NE(other.Bitmap(), picture.Bitmap());
    auto sample = Sample();
    picture.Assign(sample.get());
    EXPECT_EQ(picture.Width(), 3);
    // Assigning a bitmap and clearing each count as one change, so the count goes to 3 and then to
    // 4.
    EXPECT_EQ(changes, 3);
    picture.Clear();
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(changes, 4);
}
