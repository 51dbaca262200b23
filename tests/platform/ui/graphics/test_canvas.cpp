/*
 * Checks that the canvas draws exact pixels into a bitmap's image: raster copy and pen modes as
 * bitwise formulas, which pixels lines and shapes cover, clip and origin, saved state, XOR-style
 * drawing that undoes itself, sprites, bevels and frame controls, flood fill and DrawText layout.
 * Two helpers carry most tests. Filled makes a solid bitmap, and Picture turns an image into rows
 * of legend characters so an expected image can be written as strings. Every test builds fresh
 * bitmaps, expects a new bitmap to read as white and a default pen to draw black, and sets pen,
 * brush or mode before the drawing call they affect.
 */
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// A bitmap filled with one colour.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor color) {
    // The brush colour must be set before FillRect, which paints the whole bitmap from (0,0) to
    // (w,h) with it.
    auto bmp = std::make_unique<TBitmap>(w, h);
    bmp->Canvas()->Brush()->SetColor(color);
    bmp->Canvas()->FillRect(Rect(0, 0, w, h));
    return bmp;
}

// Rows of the bitmap's image (whatever the canvas origin and clip), one character per pixel
// from a legend; '?' for other colours.
std::vector<std::string> Picture(TBitmap& bmp, const std::vector<std::pair<TColor, char>>& legend) {
    // Reads Image() directly, so the canvas origin and clip play no part. Colours are compared
    // through ColorToRGB, so system colours such as clBtnFace match their RGB value. The legend
    // loop does not stop at a match, so a later entry with the same RGB wins.
    std::vector<std::string> rows;
    for (int y = 0; y < bmp.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bmp.Width(); ++x) {
            char c = '?';
            for (const auto& [color, ch] : legend)
                if (QColorToColor(bmp.Image().pixelColor(x, y)) == ColorToRGB(color)) c = ch;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// The legend for drawings made with the default black pen on a new white bitmap.
const std::vector<std::pair<TColor, char>> BlackOnWhite = {{clWhite, '.'}, {clBlack, '#'}};

// Keeps the low 24 bits, because ~ on an int also sets the top byte. For example, ~0x0F0F0F is
// 0xFFF0F0F0, and masking gives 0xF0F0F0, the form Pixels returns.
int Mask24(int v) { return v & 0xFFFFFF; }

}  // namespace

// Each copy mode is checked against its bitwise formula in p (the brush pattern), s (source) and d
// (destination). The region outside the copied rectangle must stay as it was.
TEST(Canvas, CopyModesGiveExactBitwiseResults) {
    // Channel values with mixed bits, so each operation shows in every byte.
    const TColor src[4] = {0x123456, 0xF0F0F0, 0x00FF00, 0xA5C3E7};
    // Destination values paired by index with src: pixel i of both sits at (i%2, i/2) inside its
    // own 2x2 block.
    const TColor dst[4] = {0x0F0F0F, 0x654321, 0xFFFFFF, 0x5A3C18};
    const TColor pat = 0x3C66C3;
    using F = std::function<int(int p, int s, int d)>;
    // One row per mode: the mode, a name for failure messages and the expected per-pixel formula.
    const struct {
        TCopyMode Mode;
        const char* Name;
        F Expected;
    } modes[] = {
        {cmBlackness, "Blackness", [](int, int, int) { return 0; }},
        {cmDstInvert, "DstInvert", [](int, int, int d) { return ~d; }},
        {cmMergeCopy, "MergeCopy", [](int p, int s, int) { return s & p; }},
        {cmMergePaint, "MergePaint", [](int, int s, int d) { return ~s | d; }},
        {cmNotSrcCopy, "NotSrcCopy", [](int, int s, int) { return ~s; }},
        {cmNotSrcErase, "NotSrcErase", [](int, int s, int d) { return ~(s | d); }},
        {cmPatCopy, "PatCopy", [](int p, int, int) { return p; }},
        {cmPatInvert, "PatInvert", [](int p, int, int d) { return p ^ d; }},
        {cmPatPaint, "PatPaint", [](int p, int s, int d) { return p | ~s | d; }},
        {cmSrcAnd, "SrcAnd", [](int, int s, int d) { return s & d; }},
        {cmSrcCopy, "SrcCopy", [](int, int s, int) { return s; }},
        {cmSrcErase, "SrcErase", [](int, int s, int d) { return s & ~d; }},
        {cmSrcInvert, "SrcInvert", [](int, int s, int d) { return s ^ d; }},
        {cmSrcPaint, "SrcPaint", [](int, int s, int d) { return s | d; }},
        {cmWhiteness, "Whiteness", [](int, int, int) { return 0xFFFFFF; }},
    };
    TBitmap source(2, 2);
    // Index i maps to column i%2 and row i/2, so i=3 lands at (1,1).
    for (int i = 0; i < 4; ++i) source.Canvas()->SetPixels(i % 2, i / 2, src[i]);
    for (const auto& m : modes) {
        TBitmap dest(4, 4);  // the 2x2 fixture lies at (1,1); the rest must stay white
        TCanvas* c = dest.Canvas();
        // The same index layout, shifted by one so the fixture fills (1,1)-(3,3) of the 4x4
        // bitmap.
        for (int i = 0; i < 4; ++i) c->SetPixels(1 + i % 2, 1 + i / 2, dst[i]);
        // The brush colour is the pattern p that the Pat* and MergeCopy modes combine.
        c->Brush()->SetColor(pat);
        c->SetCopyMode(m.Mode);
        // Source and destination rectangles are both 2x2, so nothing is stretched and each
        // destination pixel meets exactly one source pixel.
        c->CopyRect(Rect(1, 1, 3, 3), *source.Canvas(), Rect(0, 0, 2, 2));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c->Pixels(1 + i % 2, 1 + i / 2), Mask24(m.Expected(pat, src[i], dst[i])))
                << m.Name << " pixel " << i;
        // Corners just outside the destination rectangle confirm that the mode touched only that
        // rectangle.
        EXPECT_EQ(c->Pixels(0, 0), clWhite) << m.Name;
        EXPECT_EQ(c->Pixels(3, 3), clWhite) << m.Name;
    }
}

// With a 4x2 destination and a 2x1 source, each source pixel becomes a 2x2 block, and the source
// rectangle is given in the source's logical coordinates.
TEST(Canvas, CopyRectStretchesAndReadsTheSourceOrigin) {
    TBitmap source(2, 1);
    source.Canvas()->SetPixels(0, 0, clRed);
    source.Canvas()->SetPixels(1, 0, clBlue);
    // With origin -1, logical x=1 and x=2 are pixels 0 and 1, so Rect(1,0,3,1) covers the red and
    // the blue pixel.
    source.Canvas()->SetOrigin(-1, 0);  // logical (1,0) is pixel (0,0)
    TBitmap dest(4, 2);
    dest.Canvas()->CopyRect(Rect(0, 0, 4, 2), *source.Canvas(), Rect(1, 0, 3, 1));
    EXPECT_EQ(Picture(dest, {{clRed, 'r'}, {clBlue, 'b'}}), (std::vector<std::string>{"rrbb", "rrbb"}));
}

// PatBlt takes raw raster-op codes and uses the brush colour as the pattern.
TEST(Canvas, PatBltOperations) {
    const TColor d = 0x0F5AC3, p = 0x336699;
    const struct {
        unsigned Rop;
        int Expected;
    } cases[] = {
        {BLACKNESS, 0}, {WHITENESS, 0xFFFFFF}, {PATCOPY, p}, {PATINVERT, p ^ d}, {DSTINVERT, Mask24(~d)},
    };
    for (const auto& c : cases) {
        auto bmp = Filled(3, 3, d);
        bmp->Canvas()->Brush()->SetColor(p);
        // Rect(1,1,2,2) covers only pixel (1,1), because right and bottom are exclusive. The
        // neighbour (0,1) must keep d.
        bmp->Canvas()->PatBlt(Rect(1, 1, 2, 2), c.Rop);
        EXPECT_EQ(bmp->Canvas()->Pixels(1, 1), c.Expected) << std::hex << c.Rop;
        EXPECT_EQ(bmp->Canvas()->Pixels(0, 1), d);
    }
}

// Each pen mode is checked as a bitwise formula in pen colour p and destination d, on pixels drawn
// exactly once.
TEST(Canvas, PenModesCombinePenAndDestination) {
    // Pen and destination values have mixed bits so every mode yields a distinct result in each
    // byte.
    const int pen = 0x3C66C3, d = 0x0F5AA5;
    using F = std::function<int(int, int)>;
    const struct {
        TPenMode Mode;
        F Expected;
    } cases[] = {
        {pmBlack, [](int, int) { return 0; }},
        {pmWhite, [](int, int) { return 0xFFFFFF; }},
        {pmNop, [](int, int d) { return d; }},
        {pmNot, [](int, int d) { return ~d; }},
        {pmCopy, [](int p, int) { return p; }},
        {pmNotCopy, [](int p, int) { return ~p; }},
        {pmMergePenNot, [](int p, int d) { return p | ~d; }},
        {pmMaskPenNot, [](int p, int d) { return p & ~d; }},
        {pmMergeNotPen, [](int p, int d) { return ~p | d; }},
        {pmMaskNotPen, [](int p, int d) { return ~p & d; }},
        {pmMerge, [](int p, int d) { return p | d; }},
        {pmNotMerge, [](int p, int d) { return ~(p | d); }},
        {pmMask, [](int p, int d) { return p & d; }},
        {pmNotMask, [](int p, int d) { return ~(p & d); }},
        {pmXor, [](int p, int d) { return p ^ d; }},
        {pmNotXor, [](int p, int d) { return ~(p ^ d); }},
    };
    for (const auto& c : cases) {
        auto bmp = Filled(4, 3, d);
        TCanvas* cv = bmp->Canvas();
        cv->Pen()->SetColor(pen);
        cv->Pen()->SetMode(c.Mode);
        // The line covers x=0..2 of row 1, since LineTo leaves out its end point. The
        // one-pixel-wide rectangle covers column 3, rows 0..2. Row 1 is therefore drawn once
        // everywhere, which matters for Not and Xor modes, where a second pass would change the
        // result again.
        cv->MoveTo(0, 1);
        cv->LineTo(3, 1);
        cv->Rectangle(3, 0, 4, 3);  // a one-pixel-wide rectangle: its column
        const int expected = Mask24(c.Expected(pen, d));
        for (int x = 0; x < 4; ++x) EXPECT_EQ(cv->Pixels(x, 1), expected) << int(c.Mode) << " x=" << x;
        EXPECT_EQ(cv->Pixels(3, 0), expected) << int(c.Mode);
        // Pixel (0,0) lies on neither the line nor the rectangle, so it must keep d.
        EXPECT_EQ(cv->Pixels(0, 0), d);
    }
}

// pmNot inverts the outline, and a second identical call inverts it back.
TEST(Canvas, XorRectangleTwiceRestoresTheImage) {
    auto bmp = Filled(6, 6, 0x00336699);
    bmp->Canvas()->SetPixels(2, 2, clRed);
    // copy() takes a deep snapshot, so later drawing cannot reach it through QImage's implicit
    // sharing.
    const QImage before = bmp->Image().copy();
    TCanvas* c = bmp->Canvas();
    c->Pen()->SetMode(pmNot);
    // A clear brush leaves the interior unpainted, so the red pixel at (2,2) must survive.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(1, 1, 5, 5);
    EXPECT_NE(bmp->Image(), before);
    EXPECT_EQ(c->Pixels(2, 2), clRed);  // the inside is left alone
    c->Rectangle(1, 1, 5, 5);
    EXPECT_EQ(bmp->Image(), before);
}

// Each case draws one line on a fresh 5x5 bitmap and checks the pen position afterwards. The last
// case, a zero-length line, draws nothing but still sets the pen position.
TEST(Canvas, LineToLeavesOutItsEndPoint) {
    const struct {
        TPoint From, To;
        std::vector<std::string> Expected;
    } cases[] = {
        {{0, 0}, {4, 0}, {"####.", ".....", ".....", ".....", "....."}},
        {{1, 4}, {1, 0}, {".....", ".#...", ".#...", ".#...", ".#..."}},
        {{0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
        {{2, 2}, {2, 2}, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const auto& c : cases) {
        TBitmap bmp(5, 5);
        bmp.Canvas()->MoveTo(c.From.X, c.From.Y);
        bmp.Canvas()->LineTo(c.To.X, c.To.Y);
        EXPECT_EQ(Picture(bmp, BlackOnWhite), c.Expected);
        // LineTo leaves the pen position at the end point even though that pixel is not drawn.
        EXPECT_EQ(bmp.Canvas()->PenPos(), c.To);
    }
}

// XOR with white turns a white pixel into 0 (black), and a second pass would turn it white again.
// A black corner at (3,0) therefore proves it was drawn once, and the white (3,3) shows the final
// end point is left out.
TEST(Canvas, PolylineJoinsSegmentsWithoutDoublingCorners) {
    TBitmap bmp(4, 4);
    TCanvas* c = bmp.Canvas();
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);  // XOR with white turns white black once
    c->Polyline({{0, 0}, {3, 0}, {3, 3}});
    EXPECT_EQ(Picture(bmp, BlackOnWhite), (std::vector<std::string>{"####", "...#", "...#", "...."}));
}

// Rect(1,1,5,4) spans columns 1..4 and rows 1..3, with right and bottom exclusive.
TEST(Canvas, RectangleCoversExactlyItsPixels) {
    const struct {
        const char* Name;
        TPenStyle Style;
        int Width;
        TBrushStyle Brush;
        std::vector<std::string> Expected;
    } cases[] = {
        {"thin", psSolid, 1, bsSolid, {"......", ".####.", ".#rr#.", ".####.", "......"}},
        {"hollow", psSolid, 1, bsClear, {"......", ".####.", ".#..#.", ".####.", "......"}},
        // Without a pen the fill is one pixel narrower and shorter.
        {"no pen", psClear, 1, bsSolid, {"......", ".rrr..", ".rrr..", "......", "......"}},
        {"inside frame", psInsideFrame, 2, bsSolid, {"......", ".####.", ".####.", ".####.", "......"}},
    };
    for (const auto& c : cases) {
        TBitmap bmp(6, 5);
        TCanvas* cv = bmp.Canvas();
        cv->Pen()->SetStyle(c.Style);
        cv->Pen()->SetWidth(c.Width);
        cv->Brush()->SetColor(clRed);
        cv->Brush()->SetStyle(c.Brush);
        cv->Rectangle(Rect(1, 1, 5, 4));
        EXPECT_EQ(Picture(bmp, {{clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'}}), c.Expected) << c.Name;
    }
}

// Ellipse(1,1,11,9) must stay within columns 1..10 and rows 1..8, touching its top, bottom, left
// and right limits, with the red fill inside.
TEST(Canvas, EllipseStaysInsideItsBounds) {
    TBitmap bmp(12, 10);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->Ellipse(1, 1, 11, 9);
    const auto rows = Picture(bmp, {{clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'}});
    EXPECT_EQ(rows[0], "............");
    EXPECT_EQ(rows[9], "............");
    for (const std::string& row : rows) {
        EXPECT_EQ(row[0], '.');
        EXPECT_EQ(row[11], '.');
    }
    EXPECT_NE(rows[1].find('#'), std::string::npos);  // touches the top edge
    EXPECT_NE(rows[8].find('#'), std::string::npos);  // and the bottom one
    // At row 4 the outline reaches column 1 and column 10, the last column inside the exclusive
    // right edge 11.
    EXPECT_EQ(rows[4][1], '#');
    EXPECT_EQ(rows[4][10], '#');
    EXPECT_EQ(rows[4][5], 'r');
}

// Unlike Rectangle, the polygon outline passes through its vertices, so the square from (0,0) to
// (4,4) covers columns and rows 0..4. The figure closes back to the first point.
TEST(Canvas, PolygonFillsInsideTheOutline) {
    TBitmap bmp(6, 6);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_EQ(Picture(bmp, {{clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'}}),
              (std::vector<std::string>{"#####.", "#rrr#.", "#rrr#.", "#rrr#.", "#####.", "......"}));
}

// Clip and origin are in logical coordinates. With origin (1,1), clip (0,0)-(3,2) is pixels
// (1,1)-(4,3), and the oversized FillRect lands only there.
TEST(Canvas, ClipAndOriginLimitAndShiftDrawing) {
    TBitmap bmp(6, 4);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clBlack);
    c->SetOrigin(1, 1);
    c->SetClipRect(Rect(0, 0, 3, 2));
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 3, 2));
    c->FillRect(Rect(-5, -5, 50, 50));
    EXPECT_EQ(Picture(bmp, BlackOnWhite), (std::vector<std::string>{"......", ".###..", ".###..", "......"}));
    // Logical (0,0) is pixel (1,1), which was filled.
    EXPECT_EQ(c->Pixels(0, 0), clBlack);
    // Reading outside the clip returns -1 rather than a colour.
    EXPECT_EQ(c->Pixels(3, 0), -1);  // outside the clip

    // The intersection of (2,0,10,10) with (0,0,3,2) is (2,0,3,2).
    c->IntersectClipRect(Rect(2, 0, 10, 10));
    EXPECT_EQ(c->ClipRect(), Rect(2, 0, 3, 2));
    c->ResetClip();
    // After ResetClip the clip is the whole 6x4 bitmap in logical coordinates: pixels (0,0)-(6,4)
    // minus the origin give (-1,-1,5,3).
    EXPECT_EQ(c->ClipRect(), Rect(-1, -1, 5, 3));
    EXPECT_EQ(c->Pixels(-1, -1), clWhite);
}

// Everything changed after SaveState returns to its prior value, which for untouched settings is
// the default. A second RestoreState, with no saved state left, must throw.
TEST(Canvas, SaveStateRestoresPenBrushFontOriginClipAndCopyMode) {
    TBitmap bmp(4, 4);
    TCanvas* c = bmp.Canvas();
    c->Pen()->SetColor(clRed);
    c->SaveState();
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetSize(20);
    c->SetOrigin(2, 2);
    c->SetClipRect(Rect(0, 0, 1, 1));
    c->SetCopyMode(cmSrcInvert);
    c->RestoreState();
    EXPECT_EQ(c->Pen()->Color(), clRed);
    EXPECT_EQ(c->Brush()->Style(), bsSolid);
    // The default font size is 8, and the change to 20 was made after the save.
    EXPECT_EQ(c->Font()->Size(), 8);
    EXPECT_EQ(c->Origin(), Point(0, 0));
    EXPECT_FALSE(c->HasClip());
    EXPECT_EQ(c->CopyMode(), cmSrcCopy);
    EXPECT_THROW(c->RestoreState(), EInvalidOperation);
}

TEST(Canvas, FocusRectTwiceRestoresTheImage) {
    // clBtnFace is expected to read as RGB(192,192,192). The focus rectangle inverts outline
    // pixels whose x+y is even, giving 255-192=63 per channel.
    auto bmp = Filled(7, 6, clBtnFace);
    bmp->Canvas()->SetPixels(3, 0, clRed);
    const QImage before = bmp->Image().copy();
    // The full 7x6 rectangle, so its outline runs along the bitmap's edges.
    bmp->Canvas()->DrawFocusRect(Rect(0, 0, 7, 6));
    EXPECT_EQ(bmp->Canvas()->Pixels(0, 0), RGB(63, 63, 63));  // every other pixel inverted
    EXPECT_EQ(bmp->Canvas()->Pixels(1, 0), RGB(192, 192, 192));
    EXPECT_EQ(bmp->Canvas()->Pixels(3, 3), RGB(192, 192, 192));  // inside untouched
    EXPECT_EQ(bmp->Canvas()->Pixels(6, 5), RGB(192, 192, 192));  // (6+5) is odd
    EXPECT_EQ(bmp->Canvas()->Pixels(6, 4), RGB(63, 63, 63));
    // The same pixels are inverted again, which restores the red pixel and the face colour
    // exactly.
    bmp->Canvas()->DrawFocusRect(Rect(0, 0, 7, 6));
    EXPECT_EQ(bmp->Image(), before);
}

// The transparent colour is taken from the sprite's bottom-left pixel (0,1), here white.
TEST(Canvas, TransparentDrawSkipsTheBottomLeftColour) {
    TBitmap sprite(3, 2);  // white with a red pixel and a blue one; bottom-left is white
    sprite.Canvas()->SetPixels(1, 0, clRed);
    sprite.Canvas()->SetPixels(2, 1, clBlue);
    sprite.SetTransparent(true);
    auto dest = Filled(4, 3, clGreen);
    // The sprite at (1,1) covers destination columns 1..3 and rows 1..2. Red at sprite (1,0) lands
    // at (2,1) and blue at (2,1) lands at (3,2), while white is skipped.
    dest->Canvas()->Draw(1, 1, sprite);
    const std::vector<std::pair<TColor, char>> legend = {
        {clGreen, 'g'}, {clRed, 'r'}, {clBlue, 'b'}, {clWhite, '.'}};
    EXPECT_EQ(Picture(*dest, legend), (std::vector<std::string>{"gggg", "ggrg", "gggb"}));

    sprite.SetTransparent(false);
    // Opaque, the sprite's white pixels are copied too.
    dest->Canvas()->Draw(1, 1, sprite);
    EXPECT_EQ(Picture(*dest, legend), (std::vector<std::string>{"gggg", "g.r.", "g..b"}));
}

TEST(Canvas, StretchDrawAndBrushCopy) {
    TBitmap sprite(2, 1);
    sprite.Canvas()->SetPixels(0, 0, clRed);
    TBitmap dest(4, 2);
    // The 2x1 sprite stretched to 4x2 turns each pixel into a 2x2 block, red on the left and white
    // on the right.
    dest.Canvas()->StretchDraw(Rect(0, 0, 4, 2), sprite);
    const std::vector<std::pair<TColor, char>> legend = {{clRed, 'r'}, {clWhite, '.'}, {clBlue, 'b'}};
    EXPECT_EQ(Picture(dest, legend), (std::vector<std::string>{"rr..", "rr.."}));

    dest.Canvas()->Brush()->SetColor(clBlue);
    // BrushCopy copies the 2x1 source into (0,1)-(2,2) and replaces source pixels of the given
    // colour (white) with the brush colour. Sprite pixel 1 therefore arrives blue and pixel 0
    // stays red.
    dest.Canvas()->BrushCopy(Rect(0, 1, 2, 2), sprite, Rect(0, 0, 2, 1), clWhite);
    EXPECT_EQ(Picture(dest, legend), (std::vector<std::string>{"rr..", "rb.."}));
}

// Each edge type paints two one-pixel rings with highlight, face, shadow and dark colours, and
// BF_MIDDLE fills the rest with face. The top-right and bottom-left corners take the outer ring's
// bottom-right colour in every case.
TEST(Canvas, DrawEdgeUsesTheClassicBevelColours) {
    // The classic bevel colours as RGB values, with black (dk) as 0.
    const int hi = RGB(255, 255, 255), face = RGB(192, 192, 192), sh = RGB(128, 128, 128), dk = 0;
    const struct {
        const char* Name;
        unsigned Edge;
        int OuterTopLeft, OuterBottomRight, InnerTopLeft, InnerBottomRight, TopRightCorner;
    } cases[] = {
        {"raised", EDGE_RAISED, hi, dk, face, sh, dk},
        {"sunken", EDGE_SUNKEN, sh, hi, dk, face, hi},
        {"etched", EDGE_ETCHED, sh, hi, face, sh, hi},
        {"bump", EDGE_BUMP, hi, dk, dk, face, dk},
    };
    for (const auto& c : cases) {
        auto bmp = Filled(8, 6, clRed);
        TCanvas* cv = bmp->Canvas();
        TRect r = Rect(0, 0, 8, 6);
        cv->DrawEdge(r, c.Edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // BF_ADJUST shrinks the rectangle past both rings, by 2 on each side: (0,0,8,6) becomes
        // (2,2,6,4).
        EXPECT_EQ(r, Rect(2, 2, 6, 4)) << c.Name;
        EXPECT_EQ(cv->Pixels(0, 0), c.OuterTopLeft) << c.Name;
        EXPECT_EQ(cv->Pixels(7, 5), c.OuterBottomRight) << c.Name;
        EXPECT_EQ(cv->Pixels(7, 0), c.TopRightCorner) << c.Name;
        EXPECT_EQ(cv->Pixels(0, 5), c.TopRightCorner) << c.Name;  // bottom-left likewise
        EXPECT_EQ(cv->Pixels(1, 1), c.InnerTopLeft) << c.Name;
        EXPECT_EQ(cv->Pixels(6, 4), c.InnerBottomRight) << c.Name;
        EXPECT_EQ(cv->Pixels(3, 3), face) << c.Name;  // the middle
    }
    // Only the sides asked for; without BF_ADJUST the rectangle stays.
    auto bmp = Filled(4, 4, clRed);
    TRect r = Rect(0, 0, 4, 4);
    // Only the outer sunken bottom side is drawn, in highlight white along row 3, and the
    // rectangle is left as it was.
    bmp->Canvas()->DrawEdge(r, BDR_SUNKENOUTER, BF_BOTTOM);
    EXPECT_EQ(r, Rect(0, 0, 4, 4));
    EXPECT_EQ(Picture(*bmp, {{clRed, 'r'}, {clWhite, 'w'}}), (std::vector<std::string>{"rrrr", "rrrr", "rrrr", "wwww"}));
}

// Two rings are drawn, top-left sides white and bottom-right sides black, and the rectangle
// shrinks by the width: (0,0,5,5) becomes (2,2,3,3).
TEST(Canvas, Frame3DDrawsRingsAndShrinks) {
    auto bmp = Filled(5, 5, clRed);
    TRect r = Rect(0, 0, 5, 5);
    bmp->Canvas()->Frame3D(r, clWhite, clBlack, 2);
    EXPECT_EQ(r, Rect(2, 2, 3, 3));
    // The corners (4,0) and (0,4) go to the black side, and the centre pixel keeps its red, so
    // Frame3D does not fill.
    EXPECT_EQ(Picture(*bmp, {{clRed, 'r'}, {clWhite, '.'}, {clBlack, '#'}}),
              (std::vector<std::string>{"....#", "...##", "..r##", ".####", "#####"}));
}

TEST(Canvas, FrameControlsDrawCheckMarksAndArrows) {
    // Counts pixels of a colour, resolving system colours through ColorToRGB.
    const auto count = [](TBitmap& bmp, TColor color) {
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += bmp.Canvas()->Pixels(x, y) == ColorToRGB(color);
        return n;
    };
    auto box = Filled(13, 13, clBtnFace);
    box->Canvas()->DrawFrameControl(Rect(0, 0, 13, 13), DFC_BUTTON, DFCS_BUTTONCHECK);
    // The check box has a shadow outer ring and a black inner ring at (1,1).
    EXPECT_EQ(box->Canvas()->Pixels(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(box->Canvas()->Pixels(1, 1), 0);
    // 9*9 is the interior inside the two rings of a 13x13 box. The 13 + 12 are the outer ring's
    // bottom row and right column, sharing one corner.
    EXPECT_EQ(count(*box, clWindow), 9 * 9 + 13 + 12);  // the inside and the outer highlight
    box->Canvas()->DrawFrameControl(Rect(0, 0, 13, 13), DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    // Drawing the mark replaces exactly 21 interior window-colour pixels.
    EXPECT_EQ(count(*box, clWindow), 9 * 9 + 13 + 12 - 21);  // the mark has 21 pixels
    box->Canvas()->DrawFrameControl(Rect(0, 0, 13, 13), DFC_BUTTON,
                                    DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
    // A disabled box fills its interior with face colour instead of window colour.
    EXPECT_EQ(box->Canvas()->Pixels(3, 3), ColorToRGB(clBtnFace));  // grey inside when disabled
    EXPECT_EQ(count(*box, clGrayText), 21 + 12 + 11);  // grey mark beside the shadow ring

    auto arrow = Filled(16, 16, clRed);
    // The scroll-box arrow paints every pixel of the 16x16 rectangle, so no red remains.
    arrow->Canvas()->DrawFrameControl(Rect(0, 0, 16, 16), DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    EXPECT_EQ(count(*arrow, clRed), 0);
    // The 16 + 15 are ring pixels drawn in button-text colour. The other 16 are the arrow, rows of
    // 1, 3, 5 and 7 pixels.
    EXPECT_EQ(count(*arrow, clBtnText) - (16 + 15), 16);  // 1 + 3 + 5 + 7 beside the dark ring
    arrow->Canvas()->DrawFrameControl(Rect(0, 0, 16, 16), DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
    // Disabled, the arrow leaves the button-text colour, and only the ring pixels remain in it.
    EXPECT_EQ(count(*arrow, clBtnText), 16 + 15);
    // The disabled arrow is drawn in grey-text colour as 16 pixels, counted beside 14 + 13 other
    // pixels of that colour.
    EXPECT_EQ(count(*arrow, clGrayText) - (14 + 13), 16);
}

TEST(Canvas, FloodFillPaintsTheConnectedSurface) {
    TBitmap bmp(5, 3);
    TCanvas* c = bmp.Canvas();
    // A black wall down column 2, rows 0..2, splits the bitmap into a left and a right region.
    c->MoveTo(2, 0);
    c->LineTo(2, 3);
    c->Brush()->SetColor(clRed);
    // fsSurface fills connected pixels of the given colour starting at (0,0), so it stops at the
    // black wall.
    c->FloodFill(0, 0, clWhite, fsSurface);
    EXPECT_EQ(Picture(bmp, {{clRed, 'r'}, {clWhite, '.'}, {clBlack, '#'}}),
              (std::vector<std::string>{"rr#..", "rr#..", "rr#.."}));
    c->Brush()->SetColor(clBlue);
    // fsBorder fills from (4,1) until it meets black, so it covers columns 3..4 and leaves the red
    // left side alone.
    c->FloodFill(4, 1, clBlack, fsBorder);
    EXPECT_EQ(c->Pixels(3, 2), clBlue);
    EXPECT_EQ(c->Pixels(0, 2), clRed);
}

TEST(Canvas, DrawingWithoutAnImageRaises) {
    // A canvas with no bitmap behind it refuses to draw but can still measure text.
    TCanvas canvas;
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("abc")), 0);  // measuring needs none
    TBitmap empty;
    // A default-constructed bitmap has a canvas on which drawing does nothing, and reading a pixel
    // returns -1.
    EXPECT_NO_THROW(empty.Canvas()->FillRect(Rect(0, 0, 5, 5)));
    EXPECT_EQ(empty.Canvas()->Pixels(0, 0), -1);
}

// TextOut fills the text's extent box with the brush and draws the glyphs in black. Outside that
// box everything stays white, and the pen position moves right by the extent's width on the same
// y.
TEST(CanvasText, TextOutPaintsUnsmoothedGlyphsOnTheBrush) {
    TBitmap bmp(60, 20);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clYellow);
    c->TextOut(2, 3, QStringLiteral("Hig"));
    const TSize extent = c->TextExtent(QStringLiteral("Hig"));
    EXPECT_EQ(c->PenPos(), Point(2 + extent.cx, 3));
    std::set<int> colours;
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const int p = c->Pixels(x, y);
            colours.insert(p);
            const bool inBox = x >= 2 && x < 2 + extent.cx && y >= 3 && y < 3 + extent.cy;
            if (!inBox) {
                EXPECT_EQ(p, clWhite) << x << "," << y;
            }
            ink += p == clBlack;
        }
    // Exactly three colours appear, so glyph edges are not smoothed into blends. ink > 10 checks
    // that glyphs were drawn at all.
    EXPECT_EQ(colours, (std::set<int>{clWhite, clYellow, clBlack}));  // no smoothing shades
    EXPECT_GT(ink, 10);

    // A clear brush leaves the background alone.
    TBitmap clear(60, 20);
    // With a clear brush no yellow may appear anywhere.
    clear.Canvas()->Brush()->SetStyle(bsClear);
    clear.Canvas()->TextOut(2, 3, QStringLiteral("Hig"));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) EXPECT_NE(clear.Canvas()->Pixels(x, y), clYellow);
}

TEST(CanvasText, TextRectClipsToItsRectangle) {
    TBitmap bmp(60, 20);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clYellow);
    // The text starts at (0,0), outside the rectangle (5,5)-(12,15), so only the clipped part may
    // show. Nothing may be drawn beyond the rectangle.
    c->TextRect(Rect(5, 5, 12, 15), 0, 0, QStringLiteral("WWWWWWWW"));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 5 && x < 12 && y >= 5 && y < 15;
            if (!inside) {
                EXPECT_EQ(c->Pixels(x, y), clWhite) << x << "," << y;
            }
        }
    // The brush fills the rectangle to its last pixel (11,14), past where the glyphs reach.
    EXPECT_EQ(c->Pixels(11, 14), clYellow);
}

TEST(CanvasText, CalcRectMeasuresLinesAndWordBreaks) {
    TBitmap bmp(200, 100);
    TCanvas* c = bmp.Canvas();
    const int lineHeight = c->TextHeight(QStringLiteral("X"));

    TRect r = Rect(10, 10, 11, 11);
    // DT_CALCRECT returns the height and resizes r from its left-top corner to fit the text, here
    // growing a 1x1 rectangle.
    int h = c->DrawText(QStringLiteral("One line"), r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, lineHeight);
    EXPECT_EQ(r, Rect(10, 10, 10 + c->TextWidth(QStringLiteral("One line")), 10 + lineHeight));

    r = Rect(0, 0, 1000, 0);
    // Both \r\n and \n break lines, and the widest line, "second", sets the width.
    h = c->DrawText(QStringLiteral("first\r\nsecond\nthird"), r, DT_CALCRECT);
    EXPECT_EQ(h, 3 * lineHeight);
    EXPECT_EQ(r.Width(), c->TextWidth(QStringLiteral("second")));

    // Word breaks: each word on its own line in a narrow box; the widest word sets the width.
    const QString words = QStringLiteral("alpha beta gamma");
    const int widest = std::max({c->TextWidth(QStringLiteral("alpha")), c->TextWidth(QStringLiteral("beta")),
                                 c->TextWidth(QStringLiteral("gamma"))});
    // One pixel wider than the widest word but too narrow for two words, so each word gets its own
    // line and the width shrinks back to the widest word.
    r = Rect(0, 0, widest + 1, 0);
    h = c->DrawText(words, r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, 3 * lineHeight);
    EXPECT_EQ(r.Width(), widest);
    // A line exactly as wide as the box still fits, so "alpha beta" shares one line and "gamma"
    // takes the second.
    r = Rect(0, 0, c->TextWidth(QStringLiteral("alpha beta")), 0);
    EXPECT_EQ(c->DrawText(words, r, DT_CALCRECT | DT_WORDBREAK), 2 * lineHeight);
    r = Rect(0, 0, 3, 0);
    // A word wider than the box is not split without DT_EDITCONTROL. It keeps one line and widens
    // r.
    EXPECT_EQ(c->DrawText(QStringLiteral("unbreakable"), r, DT_CALCRECT | DT_WORDBREAK), lineHeight);
    EXPECT_EQ(r.Width(), c->TextWidth(QStringLiteral("unbreakable")));

    // Accelerator marks take no room; a doubled one is a literal ampersand.
    r = Rect(0, 0, 1000, 0);
    // "&F" drops its ampersand and "&&" becomes one, so the measured text is "File & more".
    c->DrawText(QStringLiteral("&File && more"), r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), c->TextWidth(QStringLiteral("File & more")));
    r = Rect(0, 0, 1000, 0);
    c->DrawText(QStringLiteral("&File"), r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), c->TextWidth(QStringLiteral("&File")));

    r = Rect(0, 0, 1000, 0);
    // Empty text measures zero height.
    EXPECT_EQ(c->DrawText(QString(), r, DT_CALCRECT), 0);
    // DT_CALCRECT draws nothing.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(c->Pixels(x, y), clWhite);
}

// A box's text on a small screen: a file name longer than a line broke nowhere and ran off the
// box. With DT_EDITCONTROL the word breaks where it must, and nothing of it is lost.
TEST(CanvasText, AWordLongerThanTheLineBreaksWhereItMustWithEditControl) {
    TBitmap bmp(200, 200);
    TCanvas* c = bmp.Canvas();
    const int lineHeight = c->TextHeight(QStringLiteral("X"));
    // A path with no spaces, so word breaking alone finds no place to cut it.
    const QString name = QStringLiteral("/obra/lajes_aligeiradas_de_vigotas_e_blocos.qzl");
    const int width = c->TextWidth(QStringLiteral("lajes_alig"));
    // The lines the break makes, measured one by one: as many as the greedy cut needs.
    int lines = 0;
    for (int pos = 0; pos < name.size(); ++lines) {
        int n = 1;
        while (pos + n < name.size() && c->TextWidth(name.mid(pos, n + 1)) <= width) ++n;
        pos += n;
    }
    // More than three lines ensures the name really is cut several times, so the check below means
    // something.
    ASSERT_GT(lines, 3);
    TRect r = Rect(0, 0, width, 0);
    EXPECT_EQ(c->DrawText(name, r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), lines * lineHeight);
    EXPECT_LE(r.Width(), width);
    // A short word first keeps its own line; the long one starts on the next.
    r = Rect(0, 0, width, 0);
    // "em" fits on its own line, and the long word starts on the next line instead of being cut
    // after it.
    EXPECT_EQ(c->DrawText("em " + name, r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), (lines + 1) * lineHeight);
    // Drawn, no ink beyond the rectangle.
    r = Rect(0, 0, width, 200);
    c->Font()->SetColor(clBlack);
    // DT_NOCLIP means any character left uncut would show past the width, so every column from
    // width onward must stay white.
    c->DrawText(name, r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP);
    for (int y = 0; y < 200; ++y)
        for (int x = width; x < 200; ++x) ASSERT_EQ(c->Pixels(x, y), clWhite) << x << "," << y;
    // Without the flag the word stays whole, as before.
    r = Rect(0, 0, width, 0);
    EXPECT_EQ(c->DrawText(name, r, DT_CALCRECT | DT_WORDBREAK), lineHeight);
}

TEST(CanvasText, DrawTextAlignsAndUnderlinesTheAccelerator) {
    // Bounding box of the black pixels. It starts inverted, with left and top huge and right and
    // bottom -1, so the first black pixel sets it.
    const auto inkBox = [](TBitmap& bmp) {
        TRect box{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (bmp.Canvas()->Pixels(x, y) == clBlack)
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1)};
        return box;
    };
    const QString text = QStringLiteral("Mm");
    TBitmap left(100, 40), right(100, 40), centred(100, 40);
    // A clear brush keeps the only black pixels those of the glyphs.
    for (TBitmap* b : {&left, &right, &centred}) b->Canvas()->Brush()->SetStyle(bsClear);
    TRect r = Rect(0, 0, 100, 40);
    left.Canvas()->DrawText(text, r, DT_SINGLELINE | DT_VCENTER);
    right.Canvas()->DrawText(text, r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    centred.Canvas()->DrawText(text, r, DT_SINGLELINE | DT_CENTER);
    const int w = left.Canvas()->TextWidth(text), h = left.Canvas()->TextHeight(text);
    const TRect l = inkBox(left), rt = inkBox(right), c = inkBox(centred);
    // The same glyphs in every bitmap mean ink-box differences equal the alignment offsets.
    // Right-aligned text sits 100-w further right, and centring uses integer division.
    EXPECT_EQ(rt.Left - l.Left, 100 - w);
    EXPECT_EQ(c.Left - l.Left, (100 - w) / 2);
    // The centred bitmap has no vertical flag, so its text is at the top, and DT_BOTTOM sits 40-h
    // lower.
    EXPECT_EQ(rt.Top - c.Top, 40 - h);
    EXPECT_EQ(l.Top - c.Top, (40 - h) / 2);

    // "&Mm" draws the same glyphs plus a line under the M only.
    TBitmap accel(100, 40);
    accel.Canvas()->Brush()->SetStyle(bsClear);
    accel.Canvas()->DrawText(QStringLiteral("&Mm"), r, DT_SINGLELINE | DT_CENTER);
    const TRect a = inkBox(accel);
    // The underline lies below the glyphs, so the ink box grows downward and its bottom row holds
    // only the underline.
    EXPECT_GT(a.Bottom, c.Bottom);
    const int mWidth = accel.Canvas()->TextWidth(QStringLiteral("M"));
    for (int x = 0; x < 100; ++x) {
        const bool under = accel.Canvas()->Pixels(x, a.Bottom - 1) == clBlack;
        // The ampersand takes no room, so the centred "&Mm" starts where "Mm" does, and the line
        // spans only the width of "M" from there.
        const int start = (100 - w) / 2;
        EXPECT_EQ(under, x >= start && x < start + mWidth) << x;
    }
}
