/*
 * Unit tests for the graphics value types and objects. They cover rectangles whose right and
 * bottom edges lie outside, colours packed with red in the low byte, negative system colours
 * resolved through a fixed table, colour text in both directions, and how a font's point size
 * relates to its pixel height at a given pixels-per-inch setting. They also cover font faces
 * mapped to installed DejaVu families, Assign between fonts, and OnChange firing on font, pen and
 * brush. Each test builds its own objects, so no state is shared between them.
 */
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/types.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <functional>
#include <gtest/gtest.h>

// Rect takes left, top, right, bottom, while Bounds and QRect take left, top, width, height. So
// Rect(2, 3, 6, 5) is 4 by 2, and points at x = 6 or y = 5 fall just outside it.
TEST(Types, RectangleEdgesAreExclusive) {
    const TRect r = Rect(2, 3, 6, 5);
    EXPECT_EQ(r.Width(), 4);
    EXPECT_EQ(r.Height(), 2);
    EXPECT_TRUE(r.Contains(Point(2, 3)));
    EXPECT_TRUE(r.Contains(Point(5, 4)));
    EXPECT_FALSE(r.Contains(Point(6, 4)));
    EXPECT_FALSE(r.Contains(Point(5, 5)));
    EXPECT_EQ(Bounds(2, 3, 4, 2), r);
    EXPECT_EQ(ToQRect(r), QRect(2, 3, 4, 2));
    EXPECT_EQ(FromQRect(QRect(2, 3, 4, 2)), r);
    // Worked: x spans 2..6 and 4..10 overlap on 4..6, and y spans 3..5 and 0..4 overlap on 3..4,
    // giving Rect(4, 3, 6, 4).
    EXPECT_EQ(IntersectRect(r, Rect(4, 0, 10, 4)), Rect(4, 3, 6, 4));
    EXPECT_EQ(IntersectRect(r, Rect(6, 3, 8, 5)), TRect{});  // touching is not overlapping
    // The union spans x 0..6 and y 0..5. The next check shows an empty rectangle adds nothing,
    // rather than pulling the corner to 0,0.
    EXPECT_EQ(UnionRect(r, Rect(0, 0, 1, 1)), Rect(0, 0, 6, 5));
    EXPECT_EQ(UnionRect(TRect{}, r), r);
    // Each side moves out by dx and dy, so a negative dy shrinks the height: left 2-1 = 1, right
    // 6+1 = 7, top 3+1 = 4, bottom 5-1 = 4. Top equals bottom, so the result is empty although it
    // is wider.
    EXPECT_EQ(InflateRect(r, 1, -1), Rect(1, 4, 7, 4));
    EXPECT_TRUE(InflateRect(r, 1, -1).IsEmpty());
}

// RGB(r, g, b) stores red in the low byte, so 0x00336699 has red 0x99, green 0x66 and blue 0x33
// once converted to a QColor.
TEST(Colors, ByteOrderIsBlueGreenRed) {
    EXPECT_EQ(RGB(0, 255, 255), clAqua);
    EXPECT_EQ(GetRValue(clRed), 255);
    EXPECT_EQ(GetBValue(clBlue), 255);
    EXPECT_EQ(ColorToQColor(clAqua), QColor(0, 255, 255));
    EXPECT_EQ(ColorToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QColorToColor(QColor(0x99, 0x66, 0x33)), 0x00336699);
}

// System colours are negative values with the high bit set, for example clBtnFace is 0x8000000F.
// ColorToRGB maps them through one fixed palette, and the test expects the same values on every
// machine. Plain colours such as clTeal come back unchanged.
TEST(Colors, SystemColoursResolveThroughTheClassicTable) {
    const struct {
        TColor Color;
        int Rgb;
    } cases[] = {
        {clBtnFace, RGB(192, 192, 192)},     {clBtnShadow, RGB(128, 128, 128)},
        {clBtnHighlight, RGB(255, 255, 255)}, {cl3DDkShadow, RGB(0, 0, 0)},
        {cl3DLight, RGB(192, 192, 192)},     {clWindow, RGB(255, 255, 255)},
        {clWindowText, RGB(0, 0, 0)},        {clHighlight, RGB(0, 0, 128)},
        {clHighlightText, RGB(255, 255, 255)}, {clGrayText, RGB(128, 128, 128)},
        {clActiveCaption, RGB(0, 0, 128)},   {clInactiveCaptionText, RGB(192, 192, 192)},
        {clBackground, RGB(0, 128, 128)},    {clInfoBk, RGB(255, 255, 225)},
        {clInfoText, RGB(0, 0, 0)},          {clAppWorkSpace, RGB(128, 128, 128)},
    };
    for (const auto& c : cases) {
        // The colour's name is streamed into the failure message so a failing row can be
        // identified.
        EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << ColorToString(c.Color).toStdString();
        EXPECT_LT(c.Color, 0);
    }
    EXPECT_EQ(clBtnFace, static_cast<TColor>(0x8000000F));
    EXPECT_EQ(ColorToRGB(clTeal), clTeal);
    EXPECT_EQ(ColorToQColor(clHighlight), QColor(0, 0, 128));
}

// Named colours print as their identifier and all others as "$" followed by eight hex digits.
// StringToColor also accepts names in any letter case and plain decimal numbers, where "255" is
// red because red is the low byte. It throws EConvertError for an unknown name.
TEST(Colors, NamesAndHexTextRoundTrip) {
    const struct {
        TColor Color;
        const char* Text;
    } cases[] = {
        {clRed, "clRed"}, {clAqua, "clAqua"}, {clBtnFace, "clBtnFace"}, {clNone, "clNone"},
        {clDefault, "clDefault"}, {0x00FF8000, "$00FF8000"}, {0x00000001, "$00000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.Color), QLatin1String(c.Text));
        EXPECT_EQ(StringToColor(QLatin1String(c.Text)), c.Color) << c.Text;
    }
    EXPECT_EQ(StringToColor(QStringLiteral("CLWINDOW")), clWindow);
    EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
    EXPECT_THROW(StringToColor(QStringLiteral("clPink")), EConvertError);
}

// Height is the negative pixel height of the characters, derived from the point size and the
// pixels per inch. Worked: 8 pt at 96 ppi is 8 * 96 / 72 = 10.67 pixels, which gives -11. Likewise
// 14 pt gives 18.67, which gives -19.
TEST(Font, DefaultsAndSizeHeightRelation) {
    TFont font;
    EXPECT_EQ(font.Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Height(), -11);  // 8 pt at 96 pixels per inch
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.PixelsPerInch(), 96);

    const struct {
        int Size, Height;
    } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}, {24, -32}};
    for (const auto& c : cases) {
        font.SetSize(c.Size);
        EXPECT_EQ(font.Height(), c.Height) << c.Size;
        font.SetHeight(c.Height);
        EXPECT_EQ(font.Size(), c.Size) << c.Height;
    }
    // Another resolution keeps the pixels: the point size follows.
    font.SetHeight(-16);
    // Worked: 16 pixels at 120 ppi is 16 * 72 / 120 = 9.6 points, which the font reports as 10.
    font.SetPixelsPerInch(120);
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Size(), 10);
}

// Face names are matched regardless of case ("courier new"), and an unknown face falls back to
// DejaVu Sans. The QFontInfo check fails when the expected family is not actually installed. The
// default height of -11 becomes a pixel size of 11.
TEST(Font, FacesMapToInstalledFamiliesAtTheCharacterHeight) {
    const struct {
        const char* Face;
        const char* Family;
    } cases[] = {
        {"MS Sans Serif", "DejaVu Sans"}, {"Arial", "DejaVu Sans"}, {"System", "DejaVu Sans"},
        {"courier new", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
        {"No Such Face Anywhere", "DejaVu Sans"},
    };
    TFont font;
    for (const auto& c : cases) {
        font.SetName(QLatin1String(c.Face));
        const QFont q = font.ToQFont();
        EXPECT_EQ(q.family(), QLatin1String(c.Family)) << c.Face;
        EXPECT_EQ(QFontInfo(q).family(), QLatin1String(c.Family)) << c.Face << " is not installed";
        EXPECT_EQ(q.pixelSize(), 11);
    }
    font.SetName(QStringLiteral("Arial"));
    font.SetStyle(fsBold | fsUnderline);
    EXPECT_TRUE(font.ToQFont().bold());
    EXPECT_TRUE(font.ToQFont().underline());
    EXPECT_FALSE(font.ToQFont().italic());

    // A positive height is the whole cell: the line fits in it.
    font.SetHeight(20);
    const QFont cell = font.ToQFont();
    EXPECT_LE(QFontMetrics(cell).height(), 20);
    // The whole cell includes the space above the characters, so the character pixel size comes
    // out below 20.
    EXPECT_LT(cell.pixelSize(), 20);
}

// Assign copies every property and fires OnChange once, with the receiver as sender. A second
// Assign that changes nothing fires no event. The point size is kept: at 120 ppi, 10 pt becomes 10
// * 120 / 72 = 16.67 pixels, which gives a height of -17. Assigning from null throws
// EConvertError.
TEST(Font, AssignCopiesAndKeepsPointSizeAcrossResolutions) {
    TFont a, b;
    a.SetName(QStringLiteral("Courier New"));
    a.SetSize(10);
    a.SetStyle(fsItalic);
    a.SetColor(clRed);
    int changes = 0;
    b.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &b);
        ++changes;
    };
    b.Assign(&a);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(b.Equals(a));
    b.Assign(&a);
    EXPECT_EQ(changes, 1);

    TFont big;
    big.SetPixelsPerInch(120);
    big.Assign(&a);
    EXPECT_EQ(big.Size(), 10);
    EXPECT_EQ(big.Height(), -17);
    EXPECT_THROW(a.Assign(static_cast<TPersistent*>(nullptr)), EConvertError);
}

TEST(GraphicsObjects, SettersFireOnChangeOnlyForANewValue) {
    TFont font;
    TPen pen;
    TBrush brush;
    int changes = 0;
    const auto count = [&](TObject*) { ++changes; };
    font.OnChange = pen.OnChange = brush.OnChange = count;
    // Each value differs from what the object holds when its setter runs, for example size 12
    // against the default 8, so the first call must fire exactly one event and the repeated call
    // none.
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"font name", [&] { font.SetName(QStringLiteral("Arial")); }},
        {"font size", [&] { font.SetSize(12); }},
        {"font height", [&] { font.SetHeight(-20); }},
        {"font color", [&] { font.SetColor(clBlue); }},
        {"font style", [&] { font.SetStyle(fsBold); }},
        {"font pitch", [&] { font.SetPitch(fpFixed); }},
        {"font ppi", [&] { font.SetPixelsPerInch(120); }},
        {"pen color", [&] { pen.SetColor(clRed); }},
        {"pen width", [&] { pen.SetWidth(3); }},
        {"pen style", [&] { pen.SetStyle(psDot); }},
        {"pen mode", [&] { pen.SetMode(pmXor); }},
        {"brush color", [&] { brush.SetColor(clGreen); }},
        {"brush style", [&] { brush.SetStyle(bsCross); }},
    };
    for (const auto& [name, set] : setters) {
        // The counter is reset for each setter, so a count of 1 belongs to that setter alone.
        changes = 0;
        set();
        EXPECT_EQ(changes, 1) << name << " first time";
        set();
        EXPECT_EQ(changes, 1) << name << " same value again";
    }
}

// Setting a colour on a clear brush makes it solid even when the colour is the same; white is the
// brush's default, as the last check shows. The pen defaults to black, width 1 and pmCopy.
TEST(GraphicsObjects, ColourMakesAClearBrushSolid) {
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clWhite);  // the colour it already has
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(TPen().Color(), clBlack);
    EXPECT_EQ(TPen().Width(), 1);
    EXPECT_EQ(TPen().Mode(), pmCopy);
    EXPECT_EQ(TBrush().Color(), clWhite);
}
