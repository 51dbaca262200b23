#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/stdctrls/comctrls.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// A form holding a page control with three pages, each with one focusable control on it.
struct ComCtrlsPageFixture : ::testing::Test {
    TEventLog log;       // the page control's events
    TEventLog fieldLog;  // what the controls on the pages hear
    std::unique_ptr<TForm> form;
    TPageControl* pc = nullptr;
    TTabSheet* page[3] = {};
    TProbeWin* field[3] = {};

    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        pc = new TPageControl(form.get());
        pc->SetParent(form.get());
        pc->SetBounds(10, 10, 280, 150);
        const char* names[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            page[i] = new TTabSheet(form.get());
            page[i]->SetCaption(names[i]);
            page[i]->SetPageControl(pc);
            field[i] = new TProbeWin(form.get(), page[i], QStringLiteral("F%1").arg(i), fieldLog, 5);
        }
        pc->OnChanging = [this](TObject*, bool&) { log.Add("changing:" + pc->ActivePage()->Caption()); };
        pc->OnChange = [this](TObject*) { log.Add("change:" + pc->ActivePage()->Caption()); };
        form->Show();
        Application->ProcessMessages();
        log.Clear();
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    void Click(TPoint p) {
        const TPoint f = form->ScreenToClient(pc->ClientToScreen(p));
        Application->PostMouse(form.get(), WM_LBUTTONDOWN, f.X, f.Y, MK_LBUTTON);
        Application->PostMouse(form.get(), WM_LBUTTONUP, f.X, f.Y, 0);
        Application->ProcessMessages();
    }
    void ClickTab(int tabIndex) {
        const TRect r = pc->TabRect(tabIndex);
        Click(Point(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
    }
    static void CtrlKey(unsigned short vk, bool shift = false) {
        SetKeyPressed(VK_CONTROL, true);
        if (shift) SetKeyPressed(VK_SHIFT, true);
        TypeKey(vk);
        SetKeyPressed(VK_SHIFT, false);
        SetKeyPressed(VK_CONTROL, false);
    }
    QStringList Shown() const {
        QStringList shown;
        for (TTabSheet* p : page)
            if (p->Visible()) shown << p->Caption();
        return shown;
    }
};

}  // namespace

TEST_F(ComCtrlsPageFixture, CodeActivatesASheetAlignedToTheDisplayAreaWithoutEvents) {
    // The first page put on the control shows by itself.
    EXPECT_EQ(pc->ActivePage(), page[0]);
    EXPECT_EQ(pc->PageCount(), 3);
    pc->SetActivePage(page[2]);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    EXPECT_EQ(pc->TabIndex(), 2);
    EXPECT_EQ(Shown(), QStringList{"Three"});
    EXPECT_EQ(page[2]->BoundsRect(), pc->DisplayRect());
    EXPECT_TRUE(pc->DisplayRect().Top >= pc->TabHeight());
    pc->SetActivePageIndex(1);
    EXPECT_EQ(Shown(), QStringList{"Two"});
    pc->SetBounds(0, 0, 200, 120);  // the active sheet follows a resize
    EXPECT_EQ(page[1]->BoundsRect(), pc->DisplayRect());

    TPageControl other(form.get());
    TTabSheet stranger(form.get());
    stranger.SetPageControl(&other);
    pc->SetActivePage(&stranger);  // not one of ours: ignored
    EXPECT_EQ(pc->ActivePage(), page[1]);
    EXPECT_TRUE(log.Lines.isEmpty()) << log.Joined().toStdString();
    EXPECT_THROW(pc->Pages(3), EListError);
}

TEST_F(ComCtrlsPageFixture, TheUserMovesBetweenVisibleTabsByMouseAndKeys) {
    struct Case {
        const char* name;
        int start;
        bool hideTwo;
        std::function<void(ComCtrlsPageFixture&)> act;
        const char* expectedPage;
        const char* expectedLog;
    };
    const Case cases[] = {
        {"click on a tab", 0, false, [](ComCtrlsPageFixture& f) { f.ClickTab(2); }, "Three",
         "changing:One change:Three"},
        {"Ctrl+Tab goes forward", 0, false, [](ComCtrlsPageFixture&) { CtrlKey(VK_TAB); }, "Two",
         "changing:One change:Two"},
        {"Ctrl+Tab wraps round", 2, false, [](ComCtrlsPageFixture&) { CtrlKey(VK_TAB); }, "One",
         "changing:Three change:One"},
        {"Ctrl+Shift+Tab goes back, wrapping", 0, false, [](ComCtrlsPageFixture&) { CtrlKey(VK_TAB, true); },
         "Three", "changing:One change:Three"},
        {"Ctrl+Tab skips a hidden tab", 0, true, [](ComCtrlsPageFixture&) { CtrlKey(VK_TAB); }, "Three",
         "changing:One change:Three"},
        {"Right on the focused tabs", 0, false,
         [](ComCtrlsPageFixture& f) { f.pc->SetFocus(); TypeKey(VK_RIGHT); }, "Two", "changing:One change:Two"},
        {"Right skips a hidden tab", 0, true,
         [](ComCtrlsPageFixture& f) { f.pc->SetFocus(); TypeKey(VK_RIGHT); }, "Three", "changing:One change:Three"},
        {"Left stops at the first tab", 0, false,
         [](ComCtrlsPageFixture& f) { f.pc->SetFocus(); TypeKey(VK_LEFT); }, "One", ""},
        {"a click on the second visible tab with one hidden", 0, true,
         [](ComCtrlsPageFixture& f) { f.ClickTab(1); }, "Three", "changing:One change:Three"},
        {"a click beside the tabs", 0, false,
         [](ComCtrlsPageFixture& f) { f.Click(Point(f.pc->Width() - 3, 5)); }, "One", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page[1]->SetTabVisible(!c.hideTwo);
        pc->SetActivePage(page[c.start]);
        field[c.start]->SetFocus();
        log.Clear();
        c.act(*this);
        EXPECT_EQ(pc->ActivePage()->Caption().toStdString(), c.expectedPage);
        EXPECT_EQ(log.Joined().toStdString(), c.expectedLog);
        EXPECT_EQ(Shown(), QStringList{pc->ActivePage()->Caption()});
    }
}

TEST_F(ComCtrlsPageFixture, OnChangingCanRefuseAUserChange) {
    pc->OnChanging = [this](TObject*, bool& allow) {
        log.Add("asked");
        allow = false;
    };
    ClickTab(1);
    field[0]->SetFocus();
    CtrlKey(VK_TAB);
    EXPECT_EQ(pc->ActivePage(), page[0]);
    EXPECT_EQ(log.Joined().toStdString(), "asked asked");
    EXPECT_EQ(Shown(), QStringList{"One"});
}

// A grid on the pages takes Tab for its own next cell: Ctrl+Tab went to its cells too, and the
// pages could not be reached from the keyboard at all.
TEST_F(ComCtrlsPageFixture, CtrlTabFromAControlThatTakesTabsGoesToTheNextPage) {
    for (TProbeWin* f : field) f->DlgCode = DLGC_WANTTAB;
    field[0]->SetFocus();
    fieldLog.Clear();
    CtrlKey(VK_TAB);
    EXPECT_EQ(pc->ActivePage(), page[1]);
    EXPECT_EQ(GetFocus(), field[1]);
    CtrlKey(VK_TAB, true);
    EXPECT_EQ(pc->ActivePage(), page[0]);
    EXPECT_EQ(GetFocus(), field[0]);
    EXPECT_FALSE(fieldLog.Joined().contains("down:")) << fieldLog.Joined().toStdString();
    // Tab alone stays the control's.
    TypeKey(VK_TAB);
    EXPECT_EQ(pc->ActivePage(), page[0]);
    EXPECT_TRUE(fieldLog.Joined().contains(QStringLiteral("down:F0:%1").arg(VK_TAB)));
    // With one page to show there is nowhere to go: the control has the key.
    page[1]->SetTabVisible(false);
    page[2]->SetTabVisible(false);
    fieldLog.Clear();
    CtrlKey(VK_TAB);
    EXPECT_EQ(pc->ActivePage(), page[0]);
    EXPECT_TRUE(fieldLog.Joined().contains(QStringLiteral("down:F0:%1").arg(VK_TAB)));
}

TEST_F(ComCtrlsPageFixture, TheKeyboardFollowsFromTheOldPageToTheNewOne) {
    field[0]->SetFocus();
    CtrlKey(VK_TAB);
    EXPECT_EQ(GetFocus(), field[1]);
    EXPECT_EQ(form->ActiveControl(), field[1]);
    // A click on a tab takes the focus to the tabs themselves.
    ClickTab(2);
    EXPECT_EQ(GetFocus(), pc);
}

TEST_F(ComCtrlsPageFixture, AHiddenTabsSheetCanStillBeShownFromCode) {
    page[1]->SetTabVisible(false);
    EXPECT_EQ(page[1]->TabIndex(), -1);
    EXPECT_EQ(page[2]->TabIndex(), 1);
    pc->SetActivePage(page[1]);
    EXPECT_EQ(Shown(), QStringList{"Two"});
    EXPECT_EQ(pc->TabIndex(), -1);
    EXPECT_EQ(pc->IndexOfTabAt(pc->TabRect(1).Left + 2, pc->TabRect(1).Top + 4), 1);
    // Removing the active sheet shows the next one with a visible tab.
    pc->SetActivePage(page[2]);
    delete page[2];
    EXPECT_EQ(pc->ActivePage(), page[0]);
    EXPECT_EQ(pc->PageCount(), 2);
    page[0]->SetPageControl(nullptr);
    EXPECT_EQ(pc->ActivePage(), nullptr);  // the only other page has a hidden tab
}

TEST_F(ComCtrlsPageFixture, TheActiveTabIsRaisedAndJoinsItsPage) {
    pc->SetActivePage(page[1]);
    const QImage image = form->RenderToImage();
    const TPoint o = form->ScreenToClient(pc->ClientOrigin());
    const TRect active = pc->TabRect(1), inactive = pc->TabRect(0);
    const int frameTop = pc->TabHeight() + 2;
    const int ax = o.X + active.Left + active.Width() / 2, ix = o.X + inactive.Left + inactive.Width() / 2;
    // The active tab's top line is at the very top, the others' two pixels lower.
    EXPECT_EQ(image.pixel(ax, o.Y + 0), Rgb(clBtnHighlight));
    EXPECT_EQ(image.pixel(ix, o.Y + 0), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(ix, o.Y + 2), Rgb(clBtnHighlight));
    // The frame's light top line runs under the inactive tab but not under the active one.
    EXPECT_EQ(image.pixel(ix, o.Y + frameTop), Rgb(clBtnHighlight));
    EXPECT_EQ(image.pixel(ax, o.Y + frameTop), Rgb(clBtnFace));
    // The active tab spreads over its neighbour's edge.
    EXPECT_GT(inactive.Right, active.Left);
    EXPECT_EQ(pc->IndexOfTabAt(active.Left + 1, 5), 1);
}

TEST_F(ComCtrlsPageFixture, TabsAtTheBottomMirrorTheRowUnderThePage) {
    const int height = pc->ClientHeight(), rowTop = height - 2 - pc->TabHeight();
    pc->SetTabPosition(tpBottom);
    // The page takes the top; the sheet follows at once.
    EXPECT_EQ(page[0]->BoundsRect(), pc->DisplayRect());
    EXPECT_LT(pc->DisplayRect().Top, pc->TabHeight());
    EXPECT_LE(pc->DisplayRect().Bottom, rowTop);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(pc->TabRect(i).Top, rowTop - 2);
        EXPECT_LE(pc->TabRect(i).Bottom, height);
    }
    ClickTab(1);
    EXPECT_EQ(pc->ActivePage(), page[1]);
    EXPECT_EQ(log.Joined().toStdString(), "changing:One change:Two");

    const QImage image = form->RenderToImage();
    const TPoint o = form->ScreenToClient(pc->ClientOrigin());
    const TRect active = pc->TabRect(1), inactive = pc->TabRect(0);
    const int ax = o.X + active.Left + active.Width() / 2, ix = o.X + inactive.Left + inactive.Width() / 2;
    // The active tab's dark edge is the very bottom line, the others' two pixels higher.
    EXPECT_EQ(image.pixel(ax, o.Y + height - 1), Rgb(cl3DDkShadow));
    EXPECT_EQ(image.pixel(ix, o.Y + height - 1), Rgb(clBtnFace));
    EXPECT_EQ(image.pixel(ix, o.Y + height - 3), Rgb(cl3DDkShadow));
    // The frame's dark bottom lines run over the inactive tab, not over the active one.
    for (int y : {rowTop - 1, rowTop - 2}) {
        SCOPED_TRACE(y);
        EXPECT_NE(image.pixel(ix, o.Y + y), Rgb(clBtnFace));
        EXPECT_EQ(image.pixel(ax, o.Y + y), Rgb(clBtnFace));
    }
    pc->SetTabPosition(tpTop);
    EXPECT_EQ(page[1]->BoundsRect(), pc->DisplayRect());
    EXPECT_GE(pc->DisplayRect().Top, pc->TabHeight());
}

// ================================================================ status bar

namespace {

struct ComCtrlsStatusFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TStatusBar* bar = nullptr;
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 150);
        bar = new TStatusBar(form.get());
        bar->SetParent(form.get());
        form->Show();
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    // Dark (text) pixels inside a panel, its bevel left out.
    int InkIn(const QImage& image, TRect r) {
        const TPoint o = form->ScreenToClient(bar->ClientOrigin());
        r = OffsetRect(InflateRect(r, -1, -1), o.X, o.Y);
        int ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (qGray(image.pixel(x, y)) < 64) ++ink;
        return ink;
    }
};

}  // namespace

TEST_F(ComCtrlsStatusFixture, SitsAtTheBottomAndTheLastPanelTakesTheRest) {
    EXPECT_EQ(bar->BoundsRect(), Rect(0, 150 - 19, 400, 150));
    bar->Panels()->Add()->SetWidth(100);
    bar->Panels()->Add()->SetWidth(50);
    bar->Panels()->Add()->SetWidth(10);
    EXPECT_EQ(bar->PanelRect(0), Rect(0, 2, 100, 19));
    EXPECT_EQ(bar->PanelRect(1), Rect(102, 2, 152, 19));
    // On a sizeable form the grip takes the corner; the last panel stops before it.
    ASSERT_TRUE(bar->SizeGripShown());
    EXPECT_EQ(bar->PanelRect(2), Rect(154, 2, 400 - TStatusBar::GripSize, 19));
    bar->SetSizeGrip(false);
    EXPECT_EQ(bar->PanelRect(2).Right, 400);
    bar->SetSizeGrip(true);
    form->SetBorderStyle(TFormBorderStyle::bsDialog);
    EXPECT_FALSE(bar->SizeGripShown());
    EXPECT_EQ(bar->PanelRect(2).Right, 400);
    form->SetWidth(500);
    EXPECT_EQ(bar->PanelRect(2).Right, 500);
    EXPECT_THROW(bar->PanelRect(3), EListError);
}

TEST_F(ComCtrlsStatusFixture, PanelsShowTheirTextInsideTheirBevels) {
    TStatusPanel* left = bar->Panels()->Add();
    left->SetWidth(120);
    left->SetText("Pronto");
    TStatusPanel* right = bar->Panels()->Add();
    right->SetText("Laje 1");
    right->SetAlignment(TTextAlignment::taRightJustify);
    QImage image = form->RenderToImage();
    const TPoint o = form->ScreenToClient(bar->ClientOrigin());
    const TRect r0 = bar->PanelRect(0), r1 = bar->PanelRect(1);
    EXPECT_GT(InkIn(image, Rect(r0.Left, r0.Top, r0.Left + 60, r0.Bottom)), 0);
    // Right-justified: the ink is at the right end of the wide last panel.
    EXPECT_EQ(InkIn(image, Rect(r1.Left, r1.Top, r1.Left + 100, r1.Bottom)), 0);
    EXPECT_GT(InkIn(image, Rect(r1.Right - 60, r1.Top, r1.Right, r1.Bottom)), 0);
    // Lowered bevel: dark top-left, light bottom-right.
    EXPECT_EQ(image.pixel(o.X + r0.Left, o.Y + r0.Top), Rgb(clBtnShadow));
    EXPECT_EQ(image.pixel(o.X + r0.Right - 1, o.Y + r0.Bottom - 1), Rgb(clBtnHighlight));
    // The grip's ridges in the corner.
    EXPECT_EQ(image.pixel(o.X + 400 - 4, o.Y + 19 - 1), Rgb(clBtnHighlight));
    EXPECT_EQ(image.pixel(o.X + 400 - 5, o.Y + 19 - 1), Rgb(clBtnShadow));

    left->SetBevel(pbRaised);
    image = form->RenderToImage();
    EXPECT_EQ(image.pixel(o.X + r0.Left, o.Y + r0.Top), Rgb(clBtnHighlight));

    // The simple panel replaces the panels.
    bar->SetSimpleText("A calcular...");
    bar->SetSimplePanel(true);
    image = form->RenderToImage();
    EXPECT_EQ(InkIn(image, Rect(r1.Right - 60, r1.Top, r1.Right, r1.Bottom)), 0);
    EXPECT_GT(InkIn(image, Rect(0, 2, 80, 19)), 0);
}

TEST_F(ComCtrlsStatusFixture, DoesNotFollowTheApplicationHintByItself) {
    bar->SetSimplePanel(true);
    Application->SetHint("Abre um cálculo");
    EXPECT_TRUE(bar->SimpleText().isEmpty());
    Application->SetHint(QString());
}
