/*
 * Tests the extended controls (panel, bevel, radio group, bitmap button, image, up-down, splitter,
 * animation and shape) by building them on one form, driving them with synthetic mouse and key
 * input, and checking their state or the pixels of the rendered form. The fixture installs a fake
 * clock and a recording exception box before each test, so timer-driven behaviour advances only
 * when a test moves the clock. TearDown destroys the form, drains its messages, restores the
 * globals and fails the test if any exception reached the box. The helpers count rendered colours
 * and build bitmaps whose coloured areas have known pixel counts.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/ui/stdctrls/extctrls.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Converts through QColorToColor so a pixel can be compared directly with ColorToRGB of a named or
// system colour.
TColor PixelAt(const QImage& image, int x, int y) { return QColorToColor(image.pixelColor(x, y)); }

// Scans the half-open rectangle, Left to Right-1 and Top to Bottom-1, in form coordinates; a 100 x
// 60 control's BoundsRect examines exactly 6000 pixels.
int CountColor(const QImage& image, const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelAt(image, x, y) == ColorToRGB(color)) ++n;
    return n;
}

// A bitmap of one colour with a square of another in the middle.
std::unique_ptr<TBitmap> SquareGlyph(int width, int height, TColor background, TColor square) {
    // The square runs from a quarter of each side to three quarters, end excluded: 20 x 20 gives
    // 5..14, 100 red pixels, and 16 x 16 gives 4..11, 64 pixels, the counts the tests below
    // expect.
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Image().fill(ColorToQColor(background));
    for (int y = height / 4; y < height - height / 4; ++y)
        for (int x = width / 4; x < width - width / 4; ++x) bitmap->Image().setPixel(x, y, ColorToQColor(square).rgb());
    return bitmap;
}

// Half-open like CountColor, so Rect(4, 4, 12, 12) paints 8 x 8 = 64 pixels.
void FillBox(TBitmap& bitmap, const TRect& r, TColor color) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) bitmap.Image().setPixel(x, y, ColorToQColor(color).rgb());
}

// An associate for the up-down arrows: it keeps its text and wants the arrow keys, as an edit.
class TTextProbe : public TProbeWin {
public:
    // Asking for arrows and characters makes the probe look like an edit, so VK_UP and VK_DOWN
    // reach it and the up-down's handling of them can be tested.
    TTextProbe(TComponent* owner, TWinControl* parent, const QString& name, TEventLog& log, int x)
        : TProbeWin(owner, parent, name, log, x) {
        DlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
};

struct ExtCtrls : ::testing::Test {
    TEventLog log;
    TFakeClock clock;
    TRecordingExceptionBox box;
    std::unique_ptr<TForm> form;

    // The clock and exception box are installed before the form exists, so every control's timers
    // and every exception raised during the test go through them.
    void SetUp() override {
        SetClock(&clock);
        Application->SetExceptionBox(&box);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
    }
    // The form is destroyed and its messages drained while the exception box is still installed,
    // so errors raised during teardown are recorded too; ResetFormatSettings undoes the up-down
    // test's change to the thousand separator.
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
        SetClock(nullptr);
        ResetFormatSettings();
        EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join("; ").toStdString();
    }
    void ShowForm() {
        form->Show();
        Application->ProcessMessages();
    }
    // The form is the owner, so each control is freed with the form even when its parent is
    // another control; callers keep the raw pointer and must not delete it.
    template <class T>
    T* Make(TWinControl* parent, int x, int y, int w, int h) {
        auto* c = new T(form.get());
        c->SetParent(parent);
        c->SetBounds(x, y, w, h);
        return c;
    }
    // Coordinates are form client coordinates, so a point inside a child is its Left/Top plus the
    // parent offsets.
    void Mouse(unsigned msg, int x, int y, intptr_t keys = 0) { MouseOn(form.get(), msg, x, y, keys); }
    void ClickAt(int x, int y) { ClickOn(form.get(), x, y); }
};

}  // namespace

// ================================================================ panel and bevel

TEST_F(ExtCtrls, APanelsAlignedChildrenStayInsideItsBevelsAndBorder) {
    auto* panel = Make<TPanel>(form.get(), 10, 10, 200, 100);
    auto* child = new TProbeWin(form.get(), panel, "Child", log);
    child->SetAlign(TAlign::alClient);
    struct Case {
        TPanelBevel outer, inner;
        int bevelWidth, borderWidth, inset;
    };
    // The expected inset is the bevel width once for each bevel that is not bvNone, plus the
    // border width: {bvRaised, bvLowered, 2, 0} gives 2 + 2 = 4, and {bvLowered, bvNone, 2, 3}
    // gives 2 + 3 = 5.
    const Case cases[] = {
        {bvRaised, bvNone, 1, 0, 1}, {bvNone, bvNone, 3, 0, 0}, {bvRaised, bvLowered, 2, 0, 4},
        {bvLowered, bvNone, 2, 3, 5}, {bvNone, bvRaised, 1, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inset);
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderWidth(c.borderWidth);
        EXPECT_EQ(child->BoundsRect(), Rect(c.inset, c.inset, 200 - c.inset, 100 - c.inset));
    }
    // The look, from the outside in: a lowered outer bevel, the border, a raised inner bevel.
    child->SetVisible(false);
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    panel->SetBevelWidth(1);
    panel->SetBorderWidth(2);
    ShowForm();
    const QImage image = form->RenderToImage();
    // The panel spans x 10..209. Outer lowered bevel: dark at 10, light at 209. Border: x 11 and
    // 12. Inner raised bevel: light at 13 and dark at 206, which is 209 less 1 for the outer bevel
    // and 2 for the border.
    EXPECT_EQ(PixelAt(image, 10, 50), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelAt(image, 209, 50), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 12, 50), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelAt(image, 13, 50), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 206, 50), ColorToRGB(clBtnShadow));
}

TEST_F(ExtCtrls, ABevelDrawsItsShapeDarkFirstWhenLowered) {
    struct Case {
        TBevelShape shape;
        TBevelStyle style;
        TPoint dark, light;  // within a 40 x 20 bevel
    };
    // Points are relative to the bevel: a lowered line puts the dark row or column first (top or
    // left) and the light one after it; raised swaps them, and a box follows the same rule on its
    // left and right columns.
    const Case cases[] = {
        {bsTopLine, bsLowered, {10, 0}, {10, 1}},     {bsTopLine, bsRaised, {10, 1}, {10, 0}},
        {bsBottomLine, bsLowered, {10, 18}, {10, 19}}, {bsLeftLine, bsLowered, {0, 10}, {1, 10}},
        {bsRightLine, bsRaised, {39, 10}, {38, 10}},   {bsBox, bsLowered, {0, 10}, {39, 10}},
        {bsBox, bsRaised, {39, 10}, {0, 10}},
    };
    auto* bevel = Make<TBevel>(form.get(), 50, 50, 40, 20);
    ShowForm();
    for (const Case& c : cases) {
        // Shape and style are folded into one number, so a failing case can be identified from the
        // trace.
        SCOPED_TRACE(static_cast<int>(c.shape) * 10 + static_cast<int>(c.style));
        bevel->SetShape(c.shape);
        bevel->SetStyle(c.style);
        const QImage image = form->RenderToImage();
        EXPECT_EQ(PixelAt(image, 50 + c.dark.X, 50 + c.dark.Y), ColorToRGB(clBtnShadow));
        EXPECT_EQ(PixelAt(image, 50 + c.light.X, 50 + c.light.Y), ColorToRGB(clBtnHighlight));
        EXPECT_EQ(PixelAt(image, 50 + 20, 50 + 10), ColorToRGB(clBtnFace));  // the middle is left alone
    }
}

// ================================================================ radio group

TEST_F(ExtCtrls, ARadioGroupMakesAButtonPerItemAndTracksItsIndex) {
    auto* group = Make<TRadioGroup>(form.get(), 10, 10, 200, 120);
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    // The trailing newline does not add an empty item: three lines give three buttons.
    group->Items()->SetText("Red\nGreen\nBlue\n");
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->Buttons(1)->Caption(), "Green");
    EXPECT_EQ(group->ItemIndex(), -1);
    // Index 3 is one past the last button and raises EListError.
    EXPECT_THROW(group->Buttons(3), EListError);

    struct Case {
        int set, index, clicks;
    };
    // Each case runs on from the state the previous one left. Setting the same index again does
    // not click; 7 is clamped to the last index, 2; -5 clears the selection to -1 with no click
    // and leaves every button unchecked.
    const Case cases[] = {{1, 1, 1}, {1, 1, 0}, {7, 2, 1}, {-5, -1, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        clicks = 0;
        group->SetItemIndex(c.set);
        EXPECT_EQ(group->ItemIndex(), c.index);
        EXPECT_EQ(clicks, c.clicks);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(group->Buttons(i)->Checked(), i == c.index);
    }

    // A click on a button chooses its item; the arrows move along the group.
    ShowForm();
    clicks = 0;
    const TRadioButton* blue = group->Buttons(2);
    // The group's form offset of 10 is added to the button's position inside the group, aiming 5
    // px in from its left and at its vertical middle.
    ClickAt(10 + blue->Left() + 5, 10 + blue->Top() + blue->Height() / 2);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    // The clicked button has the focus, so the up arrow moves the selection from Blue (2) to Green
    // (1).
    TypeKey(VK_UP);
    EXPECT_EQ(group->ItemIndex(), 1);

    // Fewer items keep the index inside; columns put later items to the right.
    group->Items()->Delete(2);
    group->Items()->Delete(1);
    EXPECT_EQ(group->ButtonCount(), 1);
    EXPECT_EQ(group->ItemIndex(), 0);
    group->Items()->SetText("a\nb\nc\nd\n");
    // With 4 items in 2 columns, items 0 and 1 fill the first column and item 2 starts the second
    // at the same top as item 0.
    group->SetColumns(2);
    EXPECT_EQ(group->Buttons(1)->Left(), group->Buttons(0)->Left());
    EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left());
    EXPECT_EQ(group->Buttons(2)->Top(), group->Buttons(0)->Top());
}

// ================================================================ bitmap button

TEST_F(ExtCtrls, ABitBtnKindSetsTheClassicCaptionAndResult) {
    auto* button = Make<TBitBtn>(form.get(), 10, 10, 75, 25);
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int result;
        bool isDefault, isCancel;
    };
    // Only OK and Yes set Default, and only Cancel and No set Cancel; Help and Close leave
    // ModalResult at mrNone.
    const Case cases[] = {
        {bkOK, "OK", mrOk, true, false},          {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},      {bkNo, "&No", mrNo, false, true},
        {bkHelp, "&Help", mrNone, false, false},  {bkAbort, "Abort", mrAbort, false, false},
        {bkRetry, "&Retry", mrRetry, false, false}, {bkIgnore, "&Ignore", mrIgnore, false, false},
        {bkAll, "&All", mrAll, false, false},     {bkClose, "&Close", mrNone, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        button->SetKind(c.kind);
        EXPECT_EQ(button->Caption(), c.caption);
        EXPECT_EQ(button->ModalResult(), c.result);
        EXPECT_EQ(button->Default(), c.isDefault);
        EXPECT_EQ(button->Cancel(), c.isCancel);
    }
    // A custom kind keeps what the others set.
    button->SetKind(bkCustom);
    EXPECT_EQ(button->Caption(), "&Close");
    // The close kind closes its form.
    TForm second;
    auto* close = new TBitBtn(&second);
    close->SetParent(&second);
    close->SetKind(bkClose);
    second.Show();
    close->Click();
    EXPECT_FALSE(second.Visible());
    // In a modal run, closing answers Cancel.
    struct TScript : IModalRunner {
        explicit TScript(TBitBtn* button) : Button(button) {}
        TBitBtn* Button;
        TModalResult RunModal(TCustomForm* f) override {
            Button->Click();
            return f->ModalResult();
        }
    } script(close);
    Application->SetModalRunner(&script);
    // The close kind has ModalResult mrNone, yet closing a modal form this way yields mrCancel.
    EXPECT_EQ(second.ShowModal(), mrCancel);
    Application->SetModalRunner(nullptr);
}

TEST_F(ExtCtrls, ABitBtnDrawsItsGlyphWithoutTheTransparentColourAndEmbossedWhenDisabled) {
    auto* button = Make<TBitBtn>(form.get(), 10, 10, 90, 30);
    // Two images side by side: the bottom-left colour (olive) is the transparent one.
    auto glyph = SquareGlyph(32, 16, clOlive, clOlive);
    FillBox(*glyph, Rect(4, 4, 12, 12), clRed);
    FillBox(*glyph, Rect(20, 4, 28, 12), clBlue);
    button->SetGlyph(glyph.get());
    EXPECT_EQ(button->NumGlyphs(), 2);
    // The count is reduced before the square glyph is set, and NumGlyphs is then checked to stay
    // at 1.
    button->SetNumGlyphs(1);
    button->SetGlyph(SquareGlyph(16, 16, clOlive, clRed).get());
    EXPECT_EQ(button->NumGlyphs(), 1);
    ShowForm();
    const TRect area = button->BoundsRect();

    QImage image = form->RenderToImage();
    EXPECT_EQ(CountColor(image, area, clOlive), 0);
    EXPECT_EQ(CountColor(image, area, clRed), 64);
    // Glyph and caption centred together: without a caption the glyph sits in the middle.
    EXPECT_EQ(PixelAt(image, 10 + 45, 10 + 15), ColorToRGB(clRed));

    button->SetEnabled(false);
    image = form->RenderToImage();
    EXPECT_EQ(CountColor(image, area, clRed), 0);
    EXPECT_EQ(CountColor(image, area, clOlive), 0);
    // Disabled with a single image, the glyph is drawn embossed: neither red nor the transparent
    // olive remains, and the centre is button shadow.
    EXPECT_EQ(PixelAt(image, 10 + 45, 10 + 15), ColorToRGB(clBtnShadow));

    // With a disabled image of its own, that one is shown.
    button->SetGlyph(glyph.get());
    image = form->RenderToImage();
    EXPECT_EQ(CountColor(image, area, clBlue), 64);
    EXPECT_EQ(CountColor(image, area, clRed), 0);

    // A caption pushes the glyph aside: left of the text by default, right on request.
    button->SetEnabled(true);
    button->SetCaption("Go");
    image = form->RenderToImage();
    // Finds the leftmost red column along the button's middle row in the latest render; -1 means
    // none.
    const auto redColumn = [&] {
        for (int x = area.Left; x < area.Right; ++x)
            if (PixelAt(image, x, 10 + 15) == ColorToRGB(clRed)) return x;
        return -1;
    };
    const int leftGlyph = redColumn();
    button->SetLayout(blGlyphRight);
    image = form->RenderToImage();
    // With the default layout the glyph starts more than 8 px left of the centre, 55; with
    // blGlyphRight its first red column lies right of the centre.
    EXPECT_LT(leftGlyph, 10 + 45 - 8);
    EXPECT_GT(redColumn(), 10 + 45);
}

// ================================================================ image

TEST_F(ExtCtrls, AnImageDrawsItsPictureAsAskedAndSizesToIt) {
    auto* image = Make<TImage>(form.get(), 20, 20, 100, 60);
    image->Picture()->SetBitmap(SquareGlyph(20, 20, clOlive, clRed).get());
    ShowForm();
    struct Case {
        const char* name;
        bool stretch, center, transparent;
        int olive, red;  // pixels of each in the control
    };
    // The 100 x 60 control holds 6000 pixels and the 20 x 20 picture 400, 100 of them red.
    // Stretching scales it 5x across and 3x down, so red covers 50 x 30 = 1500 pixels. When
    // transparent, the olive background is not drawn at all.
    const Case cases[] = {
        {"at the top-left", false, false, false, 300, 100},
        {"centred", false, true, false, 300, 100},
        {"stretched", true, false, false, 6000 - 1500, 1500},
        {"transparent", false, false, true, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetStretch(c.stretch);
        image->SetCenter(c.center);
        image->SetTransparent(c.transparent);
        const QImage shot = form->RenderToImage();
        EXPECT_EQ(CountColor(shot, image->BoundsRect(), clOlive), c.olive);
        EXPECT_EQ(CountColor(shot, image->BoundsRect(), clRed), c.red);
        // Centred, the picture covers 40..59 by 20..39 inside the control and its red square
        // covers the middle point (50, 30); the corner is checked only when the picture is neither
        // centred nor stretched.
        const TColor corner = PixelAt(shot, 20, 20), middle = PixelAt(shot, 20 + 50, 20 + 30);
        if (c.center) {
            EXPECT_EQ(middle, ColorToRGB(clRed));
        } else if (!c.stretch) {
            EXPECT_EQ(corner, c.transparent ? ColorToRGB(clBtnFace) : ColorToRGB(clOlive));
        }
    }
    // AutoSize resizes the control to the picture at once and follows later picture changes.
    image->SetAutoSize(true);
    EXPECT_EQ(image->BoundsRect(), Bounds(20, 20, 20, 20));
    image->Picture()->SetBitmap(SquareGlyph(30, 10, clOlive, clRed).get());
    EXPECT_EQ(image->BoundsRect(), Bounds(20, 20, 30, 10));
}

// ================================================================ up-down

TEST_F(ExtCtrls, UpDownStepsBetweenItsLimitsAndShowsThePositionInItsAssociate) {
    auto* edit = new TTextProbe(form.get(), form.get(), "Edit", log, 100);
    edit->SetBounds(100, 100, 80, 20);
    auto* arrows = Make<TUpDown>(form.get(), 0, 0, 16, 20);
    arrows->SetMin(0);
    arrows->SetMax(3000);
    arrows->SetPosition(1999);
    arrows->SetIncrement(1);
    arrows->SetAssociate(edit);
    // The arrows take the associate's right edge.
    EXPECT_EQ(edit->BoundsRect(), Rect(100, 100, 164, 120));
    EXPECT_EQ(arrows->BoundsRect(), Rect(164, 100, 180, 120));
    // The thousand separator is shown by default, using the format settings in force.
    EXPECT_EQ(edit->Text(), "1,999");
    QStringList clicks;
    arrows->OnClick = [&](TObject*, TUDBtnType b) { clicks << (b == btNext ? "next" : "prev"); };
    ShowForm();

    // The arrows span y 100..119; 5 px above and below 110 hits the upper (next) and lower
    // (previous) halves, and x = 170 lies inside 164..179.
    const int up = 110 - 5, down = 110 + 5, x = 170;
    ClickAt(x, up);
    EXPECT_EQ(arrows->Position(), 2000);
    EXPECT_EQ(edit->Text(), "2,000");
    // The separator is changed to '.' and then switched off, so the text carries no separator of
    // either kind.
    FormatSettings().ThousandSeparator = u'.';
    arrows->SetThousands(false);
    EXPECT_EQ(edit->Text(), "2000");

    struct Case {
        const char* name;
        int min, max, start, increment;
        bool wrap;
        bool next;
        int position;
    };
    // Without wrap a step stops at the limit (9 + 3 stops at 10); with wrap, next from Max goes to
    // Min and previous from Min goes to Max.
    const Case cases[] = {
        {"stays at the top", 0, 10, 10, 1, false, true, 10},
        {"stays at the bottom", 0, 10, 0, 1, false, false, 0},
        {"by the increment", 0, 10, 4, 3, false, true, 7},
        {"not past the top", 0, 10, 9, 3, false, true, 10},
        {"wraps to the bottom", 0, 10, 10, 1, true, true, 0},
        {"wraps to the top", -5, 5, -5, 1, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrows->SetMin(c.min);
        arrows->SetMax(c.max);
        arrows->SetPosition(c.start);
        arrows->SetIncrement(c.increment);
        arrows->SetWrap(c.wrap);
        clicks.clear();
        ClickAt(x, c.next ? up : down);
        EXPECT_EQ(arrows->Position(), c.position);
        EXPECT_EQ(edit->Text(), QString::number(c.position));
        // OnClick reports the arrow pressed even when the position could not change.
        EXPECT_EQ(clicks.join(' ').toStdString(), c.next ? "next" : "prev");  // also at a limit
    }

    // What is typed into the associate is the start of the next step; its arrow keys step too.
    arrows->SetMin(0);
    arrows->SetMax(100);
    arrows->SetIncrement(1);
    arrows->SetWrap(false);
    // The position left by the cases is replaced by the edit's own text, 41, when the next step
    // begins.
    edit->SetText("41");
    edit->SetFocus();
    log.Clear();
    TypeKey(VK_UP);
    EXPECT_EQ(arrows->Position(), 42);
    TypeKey(VK_DOWN);
    TypeKey(VK_DOWN);
    EXPECT_EQ(edit->Text(), "40");
    EXPECT_EQ(GetFocus(), edit);
    // 38 is VK_UP's key code; the absence of the edit's own key-down entry shows the up-down
    // handled the key instead.
    EXPECT_FALSE(log.Lines.contains("down:Edit:38"));  // the arrows took the key

    // OnChanging may refuse a step.
    arrows->OnChanging = [](TObject*, bool& allow) { allow = false; };
    ClickAt(x, up);
    EXPECT_EQ(arrows->Position(), 40);
    arrows->OnChanging = nullptr;

    // Holding an arrow repeats on the timer.
    Mouse(WM_LBUTTONDOWN, x, up, MK_LBUTTON);
    clock.Advance(400);
    Application->ProcessMessages();
    clock.Advance(100);
    Application->ProcessMessages();
    Mouse(WM_LBUTTONUP, x, up);
    EXPECT_EQ(arrows->Position(), 43);

    // Letting go of the associate gives it back its own window procedure.
    arrows->SetAssociate(nullptr);
    TypeKey(VK_UP);
    EXPECT_EQ(arrows->Position(), 43);
    EXPECT_TRUE(log.Lines.contains("down:Edit:38"));
}

TEST_F(ExtCtrls, UpDownForgetsAnAssociateThatGoesAway) {
    auto* edit = new TTextProbe(form.get(), form.get(), "Edit", log, 100);
    auto* arrows = Make<TUpDown>(form.get(), 0, 0, 16, 20);
    arrows->SetAssociate(edit);
    // Deleting the associate clears the up-down's link to it, so setting the position afterwards
    // does not write to the deleted edit.
    delete edit;
    EXPECT_EQ(arrows->Associate(), nullptr);
    arrows->SetPosition(5);
    EXPECT_EQ(arrows->Position(), 5);
}

// ================================================================ splitter

TEST_F(ExtCtrls, ASplitterDraggedResizesTheControlBeforeItWithinLimits) {
    auto* left = Make<TPanel>(form.get(), 0, 0, 100, 300);
    left->SetAlign(TAlign::alLeft);
    auto* splitter = Make<TSplitter>(form.get(), 100, 0, 3, 300);
    splitter->SetAlign(TAlign::alLeft);
    splitter->SetMinSize(40);
    auto* rest = Make<TPanel>(form.get(), 200, 0, 50, 50);
    rest->SetAlign(TAlign::alClient);
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };
    ShowForm();
    ASSERT_EQ(splitter->Left(), 100);
    EXPECT_EQ(splitter->Cursor(), crHSplit);

    struct Case {
        const char* name;
        int dx, width;
    };
    // The form is 400 px wide. Dragging from x = 101, inside the splitter: +40 gives 140; -90
    // would give 10 and stops at MinSize 40; +500 stops where the rest keeps 40 px, 400 - 3 - 40 =
    // 357.
    const Case cases[] = {
        {"wider", 40, 140},
        {"narrower", -30, 70},
        {"no narrower than MinSize", -90, 40},
        {"leaves MinSize to the rest", 500, 400 - 3 - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a width of 100, so the splitter is again at x 100..102 and the
        // press at 101 hits it.
        left->SetWidth(100);
        moved = 0;
        Mouse(WM_LBUTTONDOWN, 101, 150, MK_LBUTTON);
        // The extra halfway move shows that OnMoved fires once per drag, however many moves it
        // contains.
        Mouse(WM_MOUSEMOVE, 101 + c.dx / 2, 150, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, 101 + c.dx, 150, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 101 + c.dx, 150);
        EXPECT_EQ(left->Width(), c.width);
        EXPECT_EQ(splitter->Left(), c.width);
        EXPECT_EQ(rest->Left(), c.width + 3);
        EXPECT_EQ(moved, 1);
    }
    // A press without a move is no move.
    moved = 0;
    ClickAt(splitter->Left() + 1, 150);
    EXPECT_EQ(moved, 0);

    // On a top edge it resizes heights and shows the vertical cursor.
    splitter->SetAlign(TAlign::alTop);
    left->SetAlign(TAlign::alTop);
    left->SetHeight(60);
    splitter->SetTop(60);
    Mouse(WM_MOUSEMOVE, 200, splitter->Top() + 1);
    EXPECT_EQ(splitter->Cursor(), crVSplit);
    Mouse(WM_LBUTTONDOWN, 200, splitter->Top() + 1, MK_LBUTTON);
    // A 20 px drag downward grows the panel from 60 to 80.
    Mouse(WM_MOUSEMOVE, 200, splitter->Top() + 21, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 200, splitter->Top() + 1);
    EXPECT_EQ(left->Height(), 80);
}

// ================================================================ animation and shape

TEST_F(ExtCtrls, AnAnimationPlaysItsFramesOnTheTimer) {
    auto* animate = Make<TAnimate>(form.get(), 10, 10, 10, 10);
    // Playing with no AVI loaded raises EInvalidOperation.
    EXPECT_THROW(animate->Play(1, 1, 1), EInvalidOperation);
    animate->SetCommonAVI(aviCopyFile);
    EXPECT_EQ(animate->Width(), TAnimate::FrameWidth);
    EXPECT_EQ(animate->FrameCount(), TAnimate::AnimationFrames);
    // Frame 0 is rejected, so frame numbers start at 1.
    EXPECT_THROW(animate->Play(0, 3, 1), EInvalidArgument);
    QStringList events;
    animate->OnStart = [&](TObject*) { events << "start"; };
    animate->OnStop = [&](TObject*) { events << "stop"; };
    ShowForm();

    animate->Play(2, 4, 2);
    EXPECT_TRUE(animate->Active());
    QStringList frames{QString::number(animate->Frame())};
    for (int i = 0; i < 7; ++i) {
        clock.Advance(TAnimate::FrameInterval);
        Application->ProcessMessages();
        frames << QString::number(animate->Frame());
    }
    // Play(2, 4, 2) shows frames 2..4 twice, one frame per FrameInterval; after the sixth frame it
    // stops and stays on 4, and the last two ticks change nothing.
    EXPECT_EQ(frames.join(' ').toStdString(), "2 3 4 2 3 4 4 4");
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(events.join(' ').toStdString(), "start stop");

    // Frames differ from one another, and Seek shows one without playing.
    animate->Seek(1);
    // Each frame is cut out of the rendered form at the control's bounds, so the two images can be
    // compared directly.
    const QImage first = form->RenderToImage().copy(ToQRect(animate->BoundsRect()));
    animate->Seek(5);
    const QImage fifth = form->RenderToImage().copy(ToQRect(animate->BoundsRect()));
    EXPECT_NE(first, fifth);
    EXPECT_FALSE(animate->Active());
    animate->SetActive(true);
    // Clearing the AVI while it is active stops the playback, which adds a second start/stop pair.
    animate->SetCommonAVI(aviNone);
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(events.join(' ').toStdString(), "start stop start stop");
}

TEST_F(ExtCtrls, AShapeFillsItsFigureWithTheBrushInsideThePen) {
    auto* shape = Make<TShape>(form.get(), 10, 10, 100, 60);
    shape->Brush()->SetColor(clRed);
    shape->Pen()->SetColor(clBlue);
    ShowForm();
    struct Case {
        TShapeType type;
        bool cornerFilled;
        int leftmostRed;  // along the middle row, in the control
    };
    // The pen is 1 px, so the fill starts at x = 1. A square or circle uses a 60 px side centred
    // in the 100 px width, starting at 20 with fill at 21. Only square-cornered shapes are red at
    // (leftmostRed, 1), just inside their top-left corner.
    const Case cases[] = {
        {stRectangle, true, 1}, {stSquare, true, 21}, {stEllipse, false, 1},
        {stCircle, false, 21},  {stRoundRect, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        shape->SetShape(c.type);
        const QImage image = form->RenderToImage();
        EXPECT_EQ(PixelAt(image, 10 + 50, 10 + 30), ColorToRGB(clRed));
        EXPECT_EQ(PixelAt(image, 10 + c.leftmostRed, 10 + 1) == ColorToRGB(clRed), c.cornerFilled);
        int leftmost = -1;
        // The scan stops at the first red pixel along the middle row.
        for (int x = 0; x < 100 && leftmost < 0; ++x)
            if (PixelAt(image, 10 + x, 10 + 30) == ColorToRGB(clRed)) leftmost = x;
        EXPECT_EQ(leftmost, c.leftmostRed);
    }
}
