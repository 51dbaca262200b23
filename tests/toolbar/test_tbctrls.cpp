#include "toolbartestutil.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"
#include "toolbar/drawutils.h"
#include "toolbar/tbctrls.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A button whose look can be set directly.
class TProbeButton : public TTbSpeedButton {
    RTL_CLASS(TProbeButton, TTbSpeedButton)
public:
    using TTbSpeedButton::TTbSpeedButton;
    using TTbSpeedButton::SetState;
};

void Press(TControl& c, int x, int y) { c.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y)); }
// As the mouse comes over the button and presses it.
void EnterAndPress(TControl& c, int x, int y) {
    c.Perform(CM_MOUSEENTER);
    Press(c, x, y);
}
void Release(TControl& c, int x, int y) { c.Perform(WM_LBUTTONUP, 0, MakeLParam(x, y)); }

}  // namespace

TEST(TbButtonGlyph, StripWidthSetsTheNumberOfGlyphs) {
    const struct {
        int width, height, before, after;
    } cases[] = {
        {64, 16, 1, 4},  // four pictures side by side
        {96, 16, 2, 1},  // six would be too many: one picture
        {16, 16, 3, 1},
        {80, 16, 1, 5},
        {20, 16, 3, 3},  // not a whole number of squares: the count stays
        {0, 16, 2, 2},   // no width: the count never becomes 0
        {8, 16, 2, 2},   // narrower than one square
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
        TTbSpeedButton button;
        button.SetNumGlyphs(c.before);
        TBitmap strip(c.width, c.height);
        button.SetGlyph(&strip);
        EXPECT_EQ(button.NumGlyphs(), c.after);
        // Painting divides by the count: no crash, whatever the strip.
        EXPECT_NO_FATAL_FAILURE(PaintOf(button));
    }
    TTbSpeedButton button;
    button.SetNumGlyphs(0);
    EXPECT_EQ(button.NumGlyphs(), 1);
    button.SetNumGlyphs(9);
    EXPECT_EQ(button.NumGlyphs(), 5);
}

TEST(TbButtonGlyph, StatePicturesComeFromTheStripOrAreBuilt) {
    // Two squares: up (red) and disabled (yellow).
    TTbButtonGlyph two;
    const auto strip = BitmapOf({"WRRWYY", "WRRWYY", "WRRWYY"});
    two.SetGlyph(strip.get());
    ASSERT_EQ(two.NumGlyphs(), 2);
    EXPECT_EQ(Letters(two.StatePicture(tbsDown)->Image()), QStringList({"WRR", "WRR", "WRR"}));
    EXPECT_EQ(Letters(two.StatePicture(tbsDisabled)->Image()), QStringList({"WYY", "WYY", "WYY"}));
    EXPECT_EQ(Letters(two.StatePicture(tbsExclusive)->Image()), QStringList({"WRR", "WRR", "WRR"}));
    // The down state shares the up slot: three pictures were built, and asking again builds none.
    EXPECT_EQ(two.CachedCount(), 3);
    two.StatePicture(tbsUp);
    two.StatePicture(tbsDisabled);
    EXPECT_EQ(two.CachedCount(), 3);

    // One picture: the disabled one is built from it.
    TTbButtonGlyph one;
    const auto single = BitmapOf({"WWWW", "WKRW", "WWWW"});
    one.SetGlyph(single.get());
    EXPECT_EQ(Letters(one.StatePicture(tbsDisabled)->Image()), Letters(MakeDisabledGlyph(*single)->Image()));
    // A new glyph empties the cache.
    one.SetGlyph(strip.get());
    EXPECT_EQ(one.CachedCount(), 0);
}

// Worked by hand: black, white and the transparent colour (the bottom-left pixel, fuchsia) stay,
// navy turns black, red and dark green (sums below 385) the shadow, yellow the face.
TEST(TbButtonGlyph, InactivePictureIsRecolouredGrey) {
    TTbButtonGlyph glyph;
    const auto strip = BitmapOf({"MKWBRYG"});
    glyph.SetNumGlyphs(1);
    glyph.SetGlyph(strip.get());
    glyph.SetNumGlyphs(1);
    ASSERT_EQ(glyph.NumGlyphs(), 1);
    EXPECT_EQ(Letters(glyph.StatePicture(tbsInactive)->Image()), QStringList({"MKWKSFS"}));
    // With five pictures the fifth is the inactive one, as drawn.
    TTbButtonGlyph five;
    const auto fiveStrip = BitmapOf({"RYGBA"});
    five.SetGlyph(fiveStrip.get());
    ASSERT_EQ(five.NumGlyphs(), 5);
    EXPECT_EQ(Letters(five.StatePicture(tbsInactive)->Image()), QStringList({"A"}));
    EXPECT_EQ(Letters(five.StatePicture(tbsDown)->Image()), QStringList({"G"}));
}

// The frame of every look, worked out by hand on a 12 x 12 button without glyph:
// W highlight, K window frame or black, S shadow, F face.
TEST(TbSpeedButton, FrameOfEachStateAndStyle) {
    const QStringList upNew = {"WWWWWWWWWWWK", "WFFFFFFFFFSK", "WFFFFFFFFFSK", "WFFFFFFFFFSK", "WFFFFFFFFFSK",
                               "WFFFFFFFFFSK", "WFFFFFFFFFSK", "WFFFFFFFFFSK", "WFFFFFFFFFSK", "WFFFFFFFFFSK",
                               "WSSSSSSSSSSK", "KKKKKKKKKKKK"};
    const QStringList downNew = {"KKKKKKKKKKKW", "KSSSSSSSSSFW", "KSFFFFFFFFFW", "KSFFFFFFFFFW", "KSFFFFFFFFFW",
                                 "KSFFFFFFFFFW", "KSFFFFFFFFFW", "KSFFFFFFFFFW", "KSFFFFFFFFFW", "KSFFFFFFFFFW",
                                 "KFFFFFFFFFFW", "WWWWWWWWWWWW"};
    // Held down: the same frame, and the pattern of face and white inside, one pixel in.
    const QStringList exclusiveNew = {"KKKKKKKKKKKW", "KSSSSSSSSSFW", "KSFFFFFFFFFW", "KSFFFFFFFFFW",
                                      "KSFFWFWFWFFW", "KSFFFWFWFFFW", "KSFFWFWFWFFW", "KSFFFWFWFFFW",
                                      "KSFFWFWFWFFW", "KSFFFFFFFFFW", "KFFFFFFFFFFW", "WWWWWWWWWWWW"};
    const QStringList upNewFlat = {"WWWWWWWWWWWK", "WFFFFFFFFFFK", "WFFFFFFFFFFK", "WFFFFFFFFFFK",
                                   "WFFFFFFFFFFK", "WFFFFFFFFFFK", "WFFFFFFFFFFK", "WFFFFFFFFFFK",
                                   "WFFFFFFFFFFK", "WFFFFFFFFFFK", "WFFFFFFFFFFK", "KKKKKKKKKKKK"};
    const QStringList downNewFlat = {"KKKKKKKKKKKW", "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW",
                                     "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW",
                                     "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW", "WWWWWWWWWWWW"};
    const QStringList upOld = {"KKKKKKKKKKKK", "KWWWWWWWWWSK", "KWFFFFFFFFSK", "KWFFFFFFFFSK", "KWFFFFFFFFSK",
                               "KWFFFFFFFFSK", "KWFFFFFFFFSK", "KWFFFFFFFFSK", "KWFFFFFFFFSK", "KWFFFFFFFFSK",
                               "KSSSSSSSSSSK", "KKKKKKKKKKKK"};
    const QStringList downOld = {"KKKKKKKKKKKK", "KSSSSSSSSSSK", "KSFFFFFFFFFK", "KSFFFFFFFFFK", "KSFFFFFFFFFK",
                                 "KSFFFFFFFFFK", "KSFFFFFFFFFK", "KSFFFFFFFFFK", "KSFFFFFFFFFK", "KSFFFFFFFFFK",
                                 "KSFFFFFFFFFK", "KKKKKKKKKKKK"};
    const QStringList upOldFlat = upNewFlat;
    const QStringList downOldFlat = {"KKKKKKKKKKKW", "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW",
                                     "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW",
                                     "KFFFFFFFFFFW", "KFFFFFFFFFFW", "KFFFFFFFFFFW", "WWWWWWWWWWWW"};
    const QStringList face(12, QString(12, u'F'));
    const struct {
        const char* name;
        TButtonStyle style;
        bool flat, mouseInside;
        TTbButtonState state;
        QStringList expected;
    } cases[] = {
        {"up", bsNew, false, true, tbsUp, upNew},
        {"up, detected style", bsAutoDetect, false, true, tbsUp, upNew},
        {"pressed", bsNew, false, true, tbsDown, downNew},
        {"held down", bsNew, false, true, tbsExclusive, exclusiveNew},
        {"flat under the mouse", bsNew, true, true, tbsUp, upNewFlat},
        {"flat pressed", bsNew, true, true, tbsDown, downNewFlat},
        {"flat away from the mouse: no frame", bsNew, true, false, tbsUp, face},
        {"flat held down away from the mouse: frame, no pattern", bsNew, true, false, tbsExclusive, downNewFlat},
        {"old style up", bsWin31, false, true, tbsUp, upOld},
        {"old style pressed", bsWin31, false, true, tbsDown, downOld},
        {"old style flat", bsWin31, true, true, tbsUp, upOldFlat},
        {"old style flat pressed", bsWin31, true, true, tbsDown, downOldFlat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProbeButton button;
        button.SetBounds(0, 0, 12, 12);
        button.SetStyle(c.style);
        button.SetFlat(c.flat);
        if (c.mouseInside) button.Perform(CM_MOUSEENTER);
        if (c.state == tbsExclusive) {
            button.SetGroupIndex(1);
            button.SetDown(true);
        } else {
            button.SetState(c.state);
        }
        EXPECT_EQ(Letters(PaintOf(button)), c.expected);
    }
}

// A 4 x 4 red and black glyph on a fuchsia ground (its transparent colour) on a 10 x 10
// button: the picture sits at the layout's place and the ground shows the face.
TEST(TbSpeedButton, GlyphOfTheStateAtItsPlace) {
    TProbeButton button;
    button.SetBounds(0, 0, 10, 10);
    button.SetStyle(bsNew);
    const auto glyph = BitmapOf({"RRRR", "RKKR", "RKKR", "MRRM"});
    button.SetGlyph(glyph.get());
    button.Perform(CM_MOUSEENTER);
    // Inner rectangle (3,3)-(7,7): the glyph is centred across it and placed by the margin
    // (4/2 - 4/2 = 0) down it.
    QStringList rows = Letters(PaintOf(button), QRect(3, 3, 4, 4));
    EXPECT_EQ(rows, QStringList({"RRRR", "RKKR", "RKKR", "FRRF"}));
    // Disabled with one picture: the built grey picture.
    button.SetEnabled(false);
    rows = Letters(PaintOf(button), QRect(3, 3, 4, 4));
    EXPECT_EQ(button.State(), tbsDisabled);
    EXPECT_EQ(rows, QStringList({"FFFF", "FSSF", "FSSW", "FFWW"}));
    // Flat, greyed while the mouse is elsewhere: the recoloured picture, no frame.
    button.SetEnabled(true);
    button.SetFlat(true);
    button.Perform(CM_MOUSELEAVE);
    const QImage flat = PaintOf(button);
    EXPECT_EQ(button.State(), tbsUp);
    EXPECT_EQ(Letters(flat, QRect(3, 3, 4, 4)), QStringList({"SSSS", "SKKS", "SKKS", "FSSF"}));
    EXPECT_EQ(PixelLetter(flat.pixel(0, 0)), u'F');
    button.SetGrayedInactive(false);
    EXPECT_EQ(Letters(PaintOf(button), QRect(3, 3, 4, 4)), QStringList({"RRRR", "RKKR", "RKKR", "FRRF"}));
}

TEST(TbSpeedButton, AtMostOneOfAGroupIsDown) {
    TPanel bar;
    std::vector<std::unique_ptr<TTbSpeedButton>> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(std::make_unique<TTbSpeedButton>());
        buttons.back()->SetParent(&bar);
        buttons.back()->SetGroupIndex(5);
    }
    auto downs = [&] {
        QString s;
        for (const auto& b : buttons) s += b->Down() ? u'1' : u'0';
        return s;
    };
    buttons[0]->SetDown(true);
    EXPECT_EQ(downs(), "100");
    buttons[1]->SetDown(true);
    EXPECT_EQ(downs(), "010");
    EXPECT_EQ(buttons[0]->State(), tbsUp);
    // Without all-up the down one cannot be released, by setting or by a click.
    buttons[1]->SetDown(false);
    EXPECT_EQ(downs(), "010");
    buttons[1]->Perform(CM_MOUSEENTER);
    Press(*buttons[1], 3, 3);
    Release(*buttons[1], 3, 3);
    EXPECT_EQ(downs(), "010");
    EXPECT_EQ(buttons[1]->State(), tbsExclusive);
    // All-up given to one is taken by the whole group.
    buttons[2]->SetAllowAllUp(true);
    EXPECT_TRUE(buttons[0]->AllowAllUp());
    EXPECT_TRUE(buttons[1]->AllowAllUp());
    buttons[1]->SetDown(false);
    EXPECT_EQ(downs(), "000");
    // A button of no group is never down.
    TTbSpeedButton loose;
    loose.SetParent(&bar);
    loose.SetDown(true);
    EXPECT_FALSE(loose.Down());
    EXPECT_EQ(downs(), "000");
}

TEST(TbSpeedButton, MousePressMoveAndRelease) {
    TPanel bar;
    TTbSpeedButton button;
    button.SetParent(&bar);
    button.SetBounds(0, 0, 20, 20);
    int clicks = 0;
    button.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    // A press while the mouse-inside flag is clear only marks the button as under the mouse.
    Press(button, 5, 5);
    EXPECT_EQ(button.State(), tbsUp);
    EXPECT_TRUE(button.MouseInside());
    Release(button, 5, 5);
    EXPECT_EQ(clicks, 0);

    EnterAndPress(button, 5, 5);
    EXPECT_EQ(button.State(), tbsDown);
    button.Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(30, 5));
    EXPECT_EQ(button.State(), tbsUp);
    button.Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(19, 20));  // the bottom row still counts
    EXPECT_EQ(button.State(), tbsDown);
    Release(button, 19, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.State(), tbsUp);
    // Released away from it: no click.
    EnterAndPress(button, 5, 5);
    Release(button, 20, 5);
    EXPECT_EQ(clicks, 1);

    // A grouped button toggles on its click, before OnClick hears it.
    button.SetGroupIndex(2);
    button.SetAllowAllUp(true);
    bool downAtClick = false;
    button.OnClick = [&](TObject*) { downAtClick = button.Down(); };
    EnterAndPress(button, 5, 5);
    Release(button, 5, 5);
    EXPECT_TRUE(downAtClick);
    EXPECT_EQ(button.State(), tbsExclusive);
    EnterAndPress(button, 5, 5);
    Release(button, 5, 5);
    EXPECT_FALSE(downAtClick);

    // A disabled button neither presses nor clicks.
    button.SetEnabled(false);
    downAtClick = true;
    EnterAndPress(button, 5, 5);
    Release(button, 5, 5);
    EXPECT_TRUE(downAtClick);
}

TEST(TbSpeedButton, SharedPatternLivesWhileAnyButtonLives) {
    const int before = TTbSpeedButton::InstanceCount();
    {
        TTbSpeedButton a, b;
        EXPECT_EQ(TTbSpeedButton::InstanceCount(), before + 2);
        EXPECT_EQ(Letters(TTbSpeedButton::SharedPattern()->Image(), QRect(0, 0, 3, 2)), QStringList({"WFW", "FWF"}));
    }
    EXPECT_EQ(TTbSpeedButton::InstanceCount(), before);
}

TEST(ButtonImage, DrawsARaisedButtonWithItsGlyph) {
    TButtonImage image;
    image.SetButtonSize(Point(8, 8));
    const auto glyph = BitmapOf({"RR", "WR"});
    image.SetGlyph(glyph.get());
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(LetterColour(u'A'));
    TCanvas canvas(&picture);
    image.DrawEx(canvas, 1, 1, -1, 1, blGlyphTop, nullptr);
    EXPECT_EQ(Letters(picture),
              QStringList({"AAAAAAAAAA", "ASSSSSSSKA", "ASWWWWWSKA", "ASWFFFFSKA", "ASWFRRFSKA", "ASWFFRFSKA",
                           "ASWFFFFSKA", "ASSSSSSSKA", "AKKKKKKKKA", "AAAAAAAAAA"}));
}
