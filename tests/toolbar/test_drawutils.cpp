#include "toolbartestutil.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"
#include "toolbar/drawutils.h"
#include "toolbar/maxmin.h"
#include "toolbar/strutils.h"

#include <gtest/gtest.h>
#include <memory>

TEST(StrUtils, WordsOfADelimitedString) {
    const struct {
        const char* text;
        qsizetype n;
        const char* word;
        qsizetype position;
    } cases[] = {
        {"A,,B C", 1, "A", 1},   {"A,,B C", 2, "B", 4},       {"A,,B C", 3, "C", 6},
        {"A,,B C", 4, "", 0},    {" ,, ,", 1, "", 0},          {"", 1, "", 0},
        {"Btn,24,3", 3, "3", 8}, {"  lead, trail ", 2, "trail", 9}, {"one", 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        EXPECT_EQ(GetWord(c.n, QString::fromLatin1(c.text), kWordDelims), QString::fromLatin1(c.word));
        EXPECT_EQ(FindWordPosition(c.n, QString::fromLatin1(c.text), kWordDelims), c.position);
    }
}

// Positions past 65,535 are counted as they are: the word after a long run is still found.
TEST(StrUtils, PositionsBeyondSixteenBitsAreCountedInFull) {
    const QString text = QString(70000, u'x') + QStringLiteral(",tail");
    EXPECT_EQ(FindWordPosition(2, text, kWordDelims), 70002);
    EXPECT_EQ(GetWord(2, text, kWordDelims), "tail");
    EXPECT_EQ(GetWord(1, text, kWordDelims).size(), 70000);
    EXPECT_EQ(GetWordInt(2, "Item,x,7", kWordDelims, 42), 42);
    EXPECT_EQ(GetWordInt(3, "Item,x,7", kWordDelims, 42), 7);
}

TEST(DrawUtils, IntegerAndRectangleHelpers) {
    int a = 3, b = 9;
    SwapValues(a, b);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(MaxOf(-2, 5), 5);
    EXPECT_EQ(MinOf(-2, 5), -2);
    const TRect r = Rect(10, 20, 30, 50);
    EXPECT_EQ(RectWidthOf(r), 20);
    EXPECT_EQ(RectHeightOf(r), 30);
    for (TPoint p : {Point(10, 20), Point(30, 20), Point(10, 50), Point(30, 50), Point(20, 35)})
        EXPECT_TRUE(PointWithinRect(p, r)) << p.X << "," << p.Y;
    for (TPoint p : {Point(9, 20), Point(31, 20), Point(10, 19), Point(10, 51)})
        EXPECT_FALSE(PointWithinRect(p, r)) << p.X << "," << p.Y;
}

TEST(DrawUtils, CheckerPatternPutsTheSecondColourOnTheDiagonals) {
    const auto pattern = MakeCheckerPattern(clRed, clWhite);
    ASSERT_EQ(pattern->Width(), 8);
    ASSERT_EQ(pattern->Height(), 8);
    const QStringList rows = Letters(pattern->Image());
    EXPECT_EQ(rows[0], "WRWRWRWR");
    EXPECT_EQ(rows[1], "RWRWRWRW");
    EXPECT_EQ(rows[2], "WRWRWRWR");
    EXPECT_EQ(rows[7], "RWRWRWRW");
}

// Worked by hand: the black pixel is a shadow with a highlight one pixel down and to the
// right, on the face; red and white leave the face.
TEST(DrawUtils, DisabledGlyphIsAnEmbossedShadowOnTheFace) {
    const auto source = BitmapOf({"WWWW", "WKRW", "WWWW"});
    const auto disabled = MakeDisabledGlyph(*source);
    EXPECT_EQ(Letters(disabled->Image()), QStringList({"FFFF", "FSFF", "FFWF"}));
    // A picture that is already black and white is read the same way.
    const auto mono = BitmapOf({"KW", "WW"});
    mono->SetMonochrome(true);
    EXPECT_EQ(Letters(MakeDisabledGlyph(*mono)->Image()), QStringList({"SF", "FW"}));
}

TEST(DrawUtils, TransparentBitmapsLeaveOutTheirColour) {
    const auto glyph = BitmapOf({"MR", "KM"});
    const struct {
        const char* name;
        TColor transparent;
        QStringList expected;
    } cases[] = {
        {"no transparent colour draws opaque", clNone, {"AAAA", "AMRA", "AKMA", "AAAA"}},
        {"fuchsia left out", clFuchsia, {"AAAA", "AARA", "AKAA", "AAAA"}},
        {"the palette bit is ignored", clFuchsia | kPaletteBit, {"AAAA", "AARA", "AKAA", "AAAA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(LetterColour(u'A'));
        TCanvas canvas(&image);
        DrawBitmapTransparent(canvas, 1, 1, *glyph, c.transparent);
        EXPECT_EQ(Letters(image), c.expected);
    }
    // A part stretched to twice its size; a part reaching past the bitmap is cut to it.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(LetterColour(u'A'));
    TCanvas canvas(&image);
    DrawBitmapPartTransparent(canvas, 0, 0, *glyph, clFuchsia, Rect(0, 0, 2, 1), 4, 2);
    EXPECT_EQ(Letters(image), QStringList({"AARR", "AARR"}));
    image.fill(LetterColour(u'A'));
    BlitTransparentStretched(canvas, 0, 0, 0, 0, *glyph, Rect(1, 1, 9, 9), clNone);
    EXPECT_EQ(Letters(image), QStringList({"MAAA", "AAAA"}));
}

namespace {

// A window-less control that fills itself with one colour.
class TSwatch : public TGraphicControl {
    RTL_CLASS(TSwatch, TGraphicControl)
public:
    TSwatch(TWinControl* parent, TRect bounds, TColor colour) : FColour(colour) {
        SetParent(parent);
        SetBoundsRect(bounds);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(FColour);
        Canvas()->FillRect(ClientRect());
    }

private:
    TColor FColour;
};

}  // namespace

// Behind a control: the panel's own face (its bevel included) and the window-less siblings
// under it, but not those above it.
TEST(DrawUtils, ParentBackgroundShowsThePanelAndTheSiblingsBelow) {
    TPanel panel;
    panel.SetBounds(0, 0, 8, 6);
    panel.SetColor(clYellow);
    panel.SetBevelOuter(bvNone);
    auto below = std::make_unique<TSwatch>(&panel, Rect(1, 1, 3, 3), clRed);
    auto control = std::make_unique<TSwatch>(&panel, Rect(2, 2, 6, 5), clGreen);
    auto above = std::make_unique<TSwatch>(&panel, Rect(5, 4, 7, 6), clNavy);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(LetterColour(u'A'));
    TCanvas canvas(&image);
    PaintParentBackground(control.get(), canvas);
    EXPECT_EQ(Letters(image), QStringList({"RYYY", "YYYY", "YYYY"}));
    EXPECT_EQ(canvas.Origin(), Point(0, 0));
    EXPECT_FALSE(canvas.HasClip());
    // Without a parent nothing is drawn.
    TSwatch alone(nullptr, Rect(0, 0, 2, 2), clRed);
    PaintParentBackground(&alone, canvas);
    EXPECT_EQ(Letters(image)[0], "RYYY");
}

TEST(DrawUtils, XorFrameIsDrawnOverTheScreenAndErasedByDrawingItAgain) {
    TForm form;
    form.SetBounds(100, 50, 40, 30);
    form.SetColor(clWhite);
    form.Show();
    form.PaintNow();
    const QImage before = form.Image().copy();
    DrawXorFrame(Bounds(110, 60, 10, 8), 3);
    const QImage& drawn = form.Image();
    EXPECT_NE(drawn, before);
    // Three nested dotted outlines from the frame's corner inwards, none outside it.
    EXPECT_EQ(PixelLetter(drawn.pixel(10, 10)), u'K');
    EXPECT_EQ(PixelLetter(drawn.pixel(11, 11)), u'K');
    EXPECT_EQ(PixelLetter(drawn.pixel(12, 12)), u'K');
    EXPECT_EQ(PixelLetter(drawn.pixel(13, 13)), u'W');
    EXPECT_EQ(PixelLetter(drawn.pixel(9, 10)), u'W');
    DrawXorFrame(Bounds(110, 60, 10, 8), 3);
    EXPECT_EQ(form.Image(), before);
}
