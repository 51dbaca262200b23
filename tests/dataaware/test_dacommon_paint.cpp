/*
 * Tests the drawing and input helpers from dacommon. The ellipsis and combo buttons are painted
 * into bitmaps and judged by their pure black pixels. The keyboard and mouse tests post messages
 * through the helpers and call Application->ProcessMessages before checking what each control's
 * Dispatch override recorded. The filter-escape test reads the application's key queue directly
 * and checks which key messages remain after it. Each test builds its own bitmap, form or dataset,
 * so no state is shared between them.
 */
#include "dataaware/dacommon.h"
#include "dataaware/daclient.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/window/forms.h"

#include <gtest/gtest.h>

namespace {
// Black dot squares found along the middle row of a painted button.
std::vector<std::pair<int, int>> BlackRuns(TBitmap& bmp, int y) {
    // Scans row y and collects half-open [start, end) runs of pixels whose colour is exactly RGB
    // 0. For example, black at x = 6 and 7 gives the single run {6, 8}.
    std::vector<std::pair<int, int>> runs;
    for (int x = 1; x < bmp.Width() - 1; ++x) {  // inside the edge
        if (ColorToRGB(bmp.Canvas()->Pixels(x, y)) != 0) continue;
        // A black pixel right after the last run's end extends that run. Any other black pixel
        // starts a new run.
        if (!runs.empty() && runs.back().second == x) runs.back().second = x + 1;
        else runs.push_back({x, x + 1});
    }
    return runs;
}
}  // namespace

TEST(DacommonPaint, EllipsisButtonDotsAndTheirPushedShift) {
    TBitmap bmp(17, 17);
    // The button is drawn in the up state, enabled, with no paint-copy flag.
    daDrawEllipsisButton(bmp.Canvas(), Rect(0, 0, 17, 17), TButtonState::bsUp, true, 0);
    // Side (17 + 1) div 8 = 2; the middle dot centred, one pixel up and left when not pushed.
    const auto up = BlackRuns(bmp, 6);
    // Row 6 must cross exactly three dots.
    ASSERT_EQ(up.size(), 3u);
    // The middle dot spans two pixels, which is the side of 2.
    EXPECT_EQ(up[1], std::make_pair(6, 8));
    // The dots start 4 pixels apart, which is the side of 2 plus a gap of 2.
    EXPECT_EQ(up[0].first, up[1].first - 4);
    EXPECT_EQ(up[2].first, up[1].first + 4);
    daDrawEllipsisButton(bmp.Canvas(), Rect(0, 0, 17, 17), TButtonState::bsDown, true, 0);
    // When pushed, the dots move one row down and one pixel right, so the middle run on row 7 is
    // {7, 9}.
    EXPECT_EQ(BlackRuns(bmp, 7)[1], std::make_pair(7, 9));
    // A copy painted into a grid cell never shows pushed.
    daDrawEllipsisButton(bmp.Canvas(), Rect(0, 0, 17, 17), TButtonState::bsDown, true, csPaintCopy);
    EXPECT_EQ(BlackRuns(bmp, 6)[1], std::make_pair(6, 8));
    // Only the csPaintCopy bit decides the result; the other bits set beside it make no
    // difference.
    EXPECT_TRUE(daIsPaintCopy(csPaintCopy | csFocusing));
    EXPECT_FALSE(daIsPaintCopy(csFocusing));
}

TEST(DacommonPaint, ComboButtonGreysWhenDisabled) {
    TBitmap on(16, 16), off(16, 16);
    daDrawComboButton(on.Canvas(), Rect(0, 0, 16, 16), TButtonState::bsUp, true, 0);
    daDrawComboButton(off.Canvas(), Rect(0, 0, 16, 16), TButtonState::bsUp, false, 0);
    // Black pixels are counted across every row but only in columns 2 to 13, away from the
    // button's edges.
    int black = 0, blackOff = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 2; x < 14; ++x) {
            black += ColorToRGB(on.Canvas()->Pixels(x, y)) == 0;
            blackOff += ColorToRGB(off.Canvas()->Pixels(x, y)) == 0;
        }
    EXPECT_GT(black, 0);  // the arrow
    // When disabled, the arrow is drawn with fewer pure black pixels than when enabled.
    EXPECT_LT(blackOff, black);
}

TEST(DacommonKeyboard, SimulatedStrokeReachesTheWindowAndLeavesTheKeyboardAsItWas) {
    TForm form;
    struct TTarget : TWinControl {
        QStringList Heard;
        void Dispatch(TMessage& m) override {
            if (m.Msg == WM_KEYDOWN)
                Heard << QStringLiteral("down %1 ctrl=%2").arg(m.WParam).arg(GetKeyState(VK_CONTROL) < 0);
            if (m.Msg == WM_KEYUP) Heard << QStringLiteral("up %1").arg(m.WParam);
            TWinControl::Dispatch(m);
        }
    } target;
    target.SetParent(&form);
    // Asks for a down-arrow stroke with Ctrl as the modifier.
    daSimulateKeyStroke(&target, VK_DOWN, VK_CONTROL);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // restored at once
    Application->ProcessMessages();
    // The key arrives as one down and one up, and Ctrl reads as released even in the down message.
    EXPECT_EQ(target.Heard, QStringList({"down 40 ctrl=0", "up 40"}));
    // The target is a local control, so it is taken off the form before either one is destroyed.
    target.SetParent(nullptr);
}

TEST(DacommonKeyboard, FilterEscapeTakesOnlyAnEscape) {
    TdaClientDataSet t;
    t.FieldDefs().Add("A", TFieldType::ftInteger);
    t.CreateDataSet();
    // With no key message queued, the check finds nothing.
    EXPECT_FALSE(daCheckFilterEscape(&t));  // nothing waiting
    Application->PostKey(WM_KEYDOWN, 'X', 0);
    EXPECT_FALSE(daCheckFilterEscape(&t));
    Application->PostKey(WM_KEYDOWN, VK_ESCAPE, 0);
    // Only the Escape key makes the check return true, and the Escape message is consumed.
    EXPECT_TRUE(daCheckFilterEscape(&t));
    TMessage left;
    // The earlier X stays in the queue, and the queue is empty after it is taken.
    ASSERT_TRUE(Application->TakeKeyMessage(left));  // the typed X is kept
    EXPECT_EQ(left.WParam, intptr_t{'X'});
    EXPECT_FALSE(Application->TakeKeyMessage(left));
}

TEST(DacommonMouse, ReleaseMouseButtonPostsTheUpToWhoeverHoldsIt) {
    TForm form;
    form.Show();
    struct TPressed : TWinControl {
        int Ups = 0;
        void Dispatch(TMessage& m) override {
            if (m.Msg == WM_LBUTTONUP) ++Ups;
            TWinControl::Dispatch(m);
        }
    };
    // Neither control has an owner, so both are deleted by hand at the end of the test.
    auto* other = new TPressed;
    auto* held = new TPressed;
    other->SetParent(&form);
    held->SetParent(&form);
    // Only this control is marked as holding the left button.
    held->SetControlState(held->ControlState() | csLButtonDown);
    daReleaseMouseButton();
    Application->ProcessMessages();
    EXPECT_EQ(held->Ups, 1);
    // The posted button-up reaches only the control in the csLButtonDown state.
    EXPECT_EQ(other->Ups, 0);
    delete other;
    delete held;
}
