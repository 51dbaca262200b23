// A form larger than its room: its controls beyond the client area are reached by scroll bars
// in its frame, as the platform's forms scroll; so are the children beyond the documents area.
#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/stdctrls/extctrls.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct ScrollingFixture : ::testing::Test {
    TEventLog log;
    std::unique_ptr<TForm> form;
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    // A point of the form's scroll bar, in its client coordinates: along it from its start.
    TPoint OnBar(bool vertical, int along) const {
        return vertical ? Point(form->ClientWidth() + ScrollBarSize / 2, along)
                        : Point(along, form->ClientHeight() + ScrollBarSize / 2);
    }
    // Where a control stands in the form's client area.
    TRect InForm(const TControl* c) const {
        const TPoint p = form->ScreenToClient(c->Parent()->ClientToScreen(Point(c->Left(), c->Top())));
        return Bounds(p.X, p.Y, c->Width(), c->Height());
    }
    bool InView(const TControl* c) const {
        const TRect r = InForm(c);
        return r.Left >= 0 && r.Top >= 0 && r.Right <= form->ClientWidth() && r.Bottom <= form->ClientHeight();
    }
};

}  // namespace

TEST_F(ScrollingFixture, ControlsBeyondTheClientAreaAreReachedByTheBarsAndTheWheel) {
    auto* near = new TProbeWin(form.get(), form.get(), "Near", log, 10);
    auto* far = new TProbeWin(form.get(), form.get(), "Far", log);
    far->SetBounds(420, 330, 60, 20);
    form->Show();
    Application->ProcessMessages();
    log.Clear();
    ASSERT_TRUE(form->HorzScrollBar()->IsScrollBarVisible());
    ASSERT_TRUE(form->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(form->HorzScrollBar()->Range(), 480);
    EXPECT_EQ(form->VertScrollBar()->Range(), 350);
    EXPECT_EQ(form->ClientRect(), Rect(0, 0, 300 - ScrollBarSize, 200 - ScrollBarSize));

    // An arrow steps, the track pages, the thumb follows the mouse while it is held.
    const TPoint right = OnBar(false, form->ClientWidth() - 4);
    ClickOn(form.get(), right.X, right.Y);
    EXPECT_EQ(form->HorzScrollBar()->Position(), TControlScrollBar::Increment);
    EXPECT_EQ(far->Left(), 420 - TControlScrollBar::Increment);
    const TPoint track = OnBar(false, form->ClientWidth() - ScrollBarSize - 4);
    ClickOn(form.get(), track.X, track.Y);
    EXPECT_EQ(form->HorzScrollBar()->Position(), 480 - form->ClientWidth());
    EXPECT_TRUE(InView(far) || InForm(far).Right == form->ClientWidth());
    EXPECT_LT(near->Left(), 0);
    const TPoint top = OnBar(true, ScrollBarSize + 2);
    MouseOn(form.get(), WM_LBUTTONDOWN, top.X, top.Y, MK_LBUTTON);
    MouseOn(form.get(), WM_MOUSEMOVE, top.X, form->ClientHeight() + 40, MK_LBUTTON);  // dragged below the form
    MouseOn(form.get(), WM_LBUTTONUP, top.X, form->ClientHeight() + 40);
    EXPECT_EQ(form->VertScrollBar()->Position(), 350 - form->ClientHeight());
    EXPECT_TRUE(InView(far));

    // The wheel over a control that does not scroll moves the content up and down.
    const TRect at = InForm(far);
    MouseOn(form.get(), WM_MOUSEWHEEL, at.Left + 5, at.Top + 5, static_cast<intptr_t>(WHEEL_DELTA) << 16);
    EXPECT_EQ(form->VertScrollBar()->Position(),
              350 - form->ClientHeight() - WHEEL_SCROLL_LINES * TControlScrollBar::Increment);
    EXPECT_TRUE(log.Lines.isEmpty()) << log.Joined().toStdString();  // the bars took the mouse

    // Made large enough, the bars go and the content comes back to its place.
    form->SetBounds(0, 0, 600, 400);
    EXPECT_FALSE(form->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(form->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(far->BoundsRect(), Bounds(420, 330, 60, 20));
    EXPECT_EQ(form->ClientRect(), Rect(0, 0, 600, 400));
}

// Tab to a control beyond the client area: it comes into view.
TEST_F(ScrollingFixture, TheControlThatTakesTheFocusComesIntoView) {
    auto* first = new TProbeWin(form.get(), form.get(), "First", log, 10);
    auto* far = new TProbeWin(form.get(), form.get(), "Far", log);
    far->SetBounds(500, 120, 80, 20);
    form->Show();
    first->SetFocus();
    Application->ProcessMessages();
    ASSERT_FALSE(InView(far));
    TypeKey(VK_TAB);
    ASSERT_EQ(GetFocus(), far);
    EXPECT_TRUE(InView(far));
    EXPECT_EQ(InForm(far).Right, form->ClientWidth());  // no further than it must
    TypeKey(VK_TAB);
    ASSERT_EQ(GetFocus(), first);
    EXPECT_TRUE(InView(first));
    EXPECT_EQ(InForm(first).Left, 0);
}

// The parameters window: a page control filling the form, its page holding group boxes wider
// than a small screen leaves the form. The form's bars reach them, the page control growing with
// the content, and the bars go when the form is large enough again.
TEST_F(ScrollingFixture, APageThatFillsTheFormScrollsWhatItHolds) {
    auto* pages = new TPageControl(form.get());
    pages->SetParent(form.get());
    pages->SetAlign(TAlign::alClient);
    auto* narrow = new TTabSheet(form.get());
    narrow->SetPageControl(pages);
    auto* sheet = new TTabSheet(form.get());
    sheet->SetPageControl(pages);
    auto* box = new TPanel(form.get());
    box->SetParent(sheet);
    box->SetBounds(8, 8, 500, 56);
    auto* button = new TProbeWin(form.get(), box, "Procurar", log);
    button->SetBounds(390, 20, 100, 25);
    auto* status = new TPanel(form.get());
    status->SetParent(form.get());
    status->SetAlign(TAlign::alBottom);
    status->SetHeight(20);
    form->Show();
    Application->ProcessMessages();
    // The first page holds nothing wide; the bar comes with the page that does.
    EXPECT_FALSE(form->HorzScrollBar()->IsScrollBarVisible());
    pages->SetActivePage(sheet);
    ASSERT_TRUE(form->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(form->VertScrollBar()->IsScrollBarVisible());
    const int range = form->HorzScrollBar()->Range();
    EXPECT_GT(range, 508);
    ASSERT_FALSE(InView(button));
    form->HorzScrollBar()->SetPosition(range);
    EXPECT_TRUE(InView(button));
    // The whole box shows on its page, inside the page control's frame.
    const TRect page = sheet->BoundsRect();
    EXPECT_LE(box->Left() + box->Width(), page.Width());
    EXPECT_EQ(pages->Width(), range);

    for (const int width : {900, 300, 900, 300}) {
        SCOPED_TRACE(width);
        form->SetBounds(0, 0, width, 200);
        EXPECT_EQ(form->HorzScrollBar()->IsScrollBarVisible(), width < range);
        EXPECT_EQ(form->HorzScrollBar()->Range(), range);  // what the content needs, whatever the size
        EXPECT_EQ(pages->Width(), std::max(range, form->ClientWidth()));
    }
}

// A child beyond the documents area: the area shows bars for it, except while a child fills it
// maximized; the icons keep to the bottom of the area as it scrolls.
TEST_F(ScrollingFixture, TheDocumentsAreaShowsBarsForAChildBeyondIt) {
    form->SetFormStyle(TFormStyle::fsMDIForm);
    form->SetBounds(0, 0, 800, 600);
    Application->SetMainForm(form.get());
    form->Show();
    auto child = [&](const QString& caption, TWindowState state, int width, int height) {
        auto* f = new TForm(form.get());
        f->SetCaption(caption);
        f->SetFormStyle(TFormStyle::fsMDIChild);
        f->SetBounds(0, 0, width, height);
        f->SetWindowState(state);
        f->AfterConstruction();
        return f;
    };
    TForm* icon = child("Icon", TWindowState::wsMinimized, 300, 200);
    TForm* large = child("Large", TWindowState::wsNormal, 855, 669);
    TMDIClient* area = form->MDIClient();
    ASSERT_TRUE(area->HorzScrollBar()->IsScrollBarVisible());
    ASSERT_TRUE(area->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(area->HorzScrollBar()->Range(), large->Left() + 855);
    const TRect iconAt = icon->BoundsRect();
    EXPECT_EQ(iconAt.Bottom, area->ClientHeight());

    // A click on the area's bar, through the form's mouse path.
    const TPoint origin = form->ScreenToClient(area->ClientOrigin());
    const int left = large->Left();
    ClickOn(form.get(), origin.X + area->ClientWidth() - 4, origin.Y + area->ClientHeight() + ScrollBarSize / 2);
    EXPECT_EQ(area->HorzScrollBar()->Position(), TControlScrollBar::Increment);
    EXPECT_EQ(large->Left(), left - TControlScrollBar::Increment);
    area->VertScrollBar()->SetPosition(1000);
    EXPECT_EQ(large->Top() + large->Height(), area->ClientHeight());
    EXPECT_EQ(icon->BoundsRect(), iconAt);

    // Maximized, a child fills the area as it stands unscrolled, and no bar shows.
    large->SetWindowState(TWindowState::wsMaximized);
    EXPECT_FALSE(area->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(area->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(large->BoundsRect(), area->ClientRect());
    EXPECT_EQ(area->ClientRect(), Rect(0, 0, area->Width(), area->Height()));
    large->SetWindowState(TWindowState::wsNormal);
    EXPECT_TRUE(area->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(area->VertScrollBar()->Position(), 0);
    Application->SetMainForm(nullptr);
}
