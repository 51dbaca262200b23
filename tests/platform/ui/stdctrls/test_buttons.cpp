#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/stdctrls/buttons.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/sysmetrics.h"

#include <gtest/gtest.h>
#include <memory>

TEST(Ctl3D, AChildFollowsItsParentUntilItIsSetItself) {
    TForm form;
    TPanel* panel = new TPanel(&form);
    panel->SetParent(&form);
    TButton* button = new TButton(&form);
    button->SetParent(panel);
    EXPECT_TRUE(button->Ctl3D());
    EXPECT_TRUE(button->ParentCtl3D());

    panel->SetCtl3D(false);
    EXPECT_FALSE(panel->ParentCtl3D());
    EXPECT_FALSE(button->Ctl3D());
    EXPECT_TRUE(button->ParentCtl3D());

    button->SetCtl3D(true);
    EXPECT_FALSE(button->ParentCtl3D());
    panel->SetCtl3D(true);
    panel->SetCtl3D(false);
    EXPECT_TRUE(button->Ctl3D());  // its own choice stays

    button->SetParentCtl3D(true);
    EXPECT_FALSE(button->Ctl3D());
    // A value it already has changes nothing, not even the parent link.
    button->SetCtl3D(false);
    EXPECT_TRUE(button->ParentCtl3D());
}

TEST(SystemMetrics, TheClassicDesktopsSizes) {
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), ScrollBarSize);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), ScrollBarSize);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), Screen->Width());
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    EXPECT_TRUE(NewStyleControls());
}

TEST(SpeedButton, PressedWhileHeldAndClicksWhenReleasedOverIt) {
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 200, 100);
    TSpeedButton* button = new TSpeedButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(10, 10, 20, 20);
    TBitmap glyph(6, 6);
    glyph.Canvas()->Brush()->SetColor(clBlack);
    glyph.Canvas()->FillRect(Rect(0, 0, 6, 6));
    button->SetGlyph(&glyph);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Application->ProcessMessages();

    const QRgb face = ColorToQColor(clBtnFace).rgb(), black = qRgb(0, 0, 0);
    QImage up = form->RenderToImage();
    EXPECT_EQ(up.pixel(10 + 7, 10 + 7), black);  // the glyph, centred
    EXPECT_EQ(up.pixel(10 + 13, 10 + 13), face);

    MouseOn(form.get(), WM_LBUTTONDOWN, 15, 15, MK_LBUTTON);
    EXPECT_EQ(button->State(), TButtonState::bsDown);
    EXPECT_EQ(form->RenderToImage().pixel(10 + 13, 10 + 13), black);  // one pixel down and right
    MouseOn(form.get(), WM_MOUSEMOVE, 100, 80, MK_LBUTTON);
    EXPECT_EQ(button->State(), TButtonState::bsUp);
    MouseOn(form.get(), WM_LBUTTONUP, 100, 80);
    EXPECT_EQ(clicks, 0);
    ClickOn(form.get(), 15, 15);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->State(), TButtonState::bsUp);

    button->SetDown(true);
    EXPECT_EQ(button->State(), TButtonState::bsExclusive);
    ClickOn(form.get(), 15, 15);
    EXPECT_EQ(button->State(), TButtonState::bsExclusive);
}
