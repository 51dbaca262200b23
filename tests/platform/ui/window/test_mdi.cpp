#include "platform/rtl/services.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/menus/menutrack.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/window/hintwindow.h"
#include "tests/platform/ui/uitestutil.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A frame that is the application's main form, with children made the way the program makes
// them: construct, then AfterConstruction shows them inside the frame.
class MDIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Frame = std::make_unique<TForm>(nullptr);
        Frame->SetFormStyle(TFormStyle::fsMDIForm);
        Frame->SetCaption("Frame");
        Frame->SetBounds(0, 0, 800, 600);
        Application->SetMainForm(Frame.get());
        Frame->AfterConstruction();
        Frame->Show();
    }
    void TearDown() override {
        Frame.reset();
        Application->SetMainForm(nullptr);
        Application->ActivateForm(nullptr);
    }
    TForm* Child(const QString& caption, TWindowState state = TWindowState::wsNormal,
                 TPosition position = TPosition::poDesigned, int width = 300, int height = 200) {
        auto* f = new TForm(Frame.get());
        f->SetCaption(caption);
        f->SetFormStyle(TFormStyle::fsMDIChild);
        f->SetPosition(position);
        f->SetBounds(0, 0, width, height);
        f->SetWindowState(state);
        f->OnActivate = [this, f](TObject*) { Log.Add("activate:" + f->Caption()); };
        f->OnDeactivate = [this, f](TObject*) { Log.Add("deactivate:" + f->Caption()); };
        f->AfterConstruction();
        return f;
    }
    QStringList ZOrder() const {
        QStringList names;
        for (int i = 0; i < Frame->MDIChildCount(); ++i) names << Frame->MDIChildren(i)->Caption();
        return names;
    }
    // A point of the frame's client area inside a child's caption bar.
    TPoint OnCaption(TForm* child, int dx = 20) const {
        return Point(child->Left() + dx, child->Top() + TMDIClient::kBorder + 5);
    }
    std::unique_ptr<TForm> Frame;
    TEventLog Log;
};

}  // namespace

TEST_F(MDIFixture, ChildrenShowInsideTheFrameAndTheNewestIsActive) {
    TForm* a = Child("A");
    TForm* b = Child("B");
    TForm* c = Child("C");
    EXPECT_EQ(a->Parent(), Frame->MDIClient());
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(Frame->MDIChildCount(), 3);
    EXPECT_EQ(Frame->ActiveMDIChild(), c);
    EXPECT_EQ(ZOrder(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(GetParentForm(c), c);  // a child is a form of its own
    EXPECT_EQ(c->Color(), clBtnFace);  // not the workspace grey behind it
    // New children cascade from the top left.
    EXPECT_EQ(b->Left() - a->Left(), c->Left() - b->Left());
    EXPECT_GT(b->Left(), a->Left());
    EXPECT_THROW(Frame->MDIChildren(3), EListError);

    Log.Clear();
    const TPoint p = OnCaption(a);
    ClickOn(Frame.get(), p.X, p.Y);
    EXPECT_EQ(Frame->ActiveMDIChild(), a);
    EXPECT_EQ(ZOrder(), QStringList({"A", "C", "B"}));
    EXPECT_EQ(Log.Joined(), "deactivate:C activate:A");
}

TEST_F(MDIFixture, MaximizedChildFillsTheClientAreaAndNamesItselfInTheFrameCaption) {
    TForm* a = Child("A");
    TForm* b = Child("B", TWindowState::wsMaximized);
    const TRect normalA = a->BoundsRect();
    EXPECT_EQ(b->BoundsRect(), Frame->MDIClient()->ClientRect());
    EXPECT_EQ(b->ClientRect(), Frame->MDIClient()->ClientRect());  // no frame of its own
    EXPECT_EQ(Frame->WindowCaption(), "Frame - [B]");

    // The one taking over is maximized in its place; the other goes back to normal.
    a->SetFocus();
    EXPECT_EQ(a->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(b->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Frame->WindowCaption(), "Frame - [A]");
    a->SetWindowState(TWindowState::wsNormal);
    EXPECT_EQ(a->BoundsRect(), normalA);
    EXPECT_EQ(Frame->WindowCaption(), "Frame");
}

// Closing the maximized child leaves the frame maximized: the child that comes forward takes
// its place. A minimized one stays an icon, and closing a normal child maximizes nothing.
TEST_F(MDIFixture, ClosingTheMaximizedChildLeavesTheNextOneMaximized) {
    const struct {
        const char* name;
        TWindowState closed, next, expected;
    } cases[] = {
        {"maximized over normal", TWindowState::wsMaximized, TWindowState::wsNormal, TWindowState::wsMaximized},
        {"maximized over an icon", TWindowState::wsMaximized, TWindowState::wsMinimized, TWindowState::wsMinimized},
        {"normal over normal", TWindowState::wsNormal, TWindowState::wsNormal, TWindowState::wsNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* a = Child("A", c.next);
        TForm* b = Child("B", c.closed);
        b->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
        ASSERT_EQ(Frame->ActiveMDIChild(), b);
        b->Close();
        Application->ProcessMessages();
        ASSERT_EQ(Frame->MDIChildCount(), 1);
        EXPECT_EQ(Frame->ActiveMDIChild(), a);
        EXPECT_EQ(a->WindowState(), c.expected);
        if (c.expected == TWindowState::wsMaximized) {
            EXPECT_EQ(a->BoundsRect(), Frame->MDIClient()->ClientRect());
            EXPECT_EQ(Frame->WindowCaption(), "Frame - [A]");
        }
        delete a;
    }
    // Freed outright, as when its owner goes, it hands on its place as well.
    TForm* a = Child("A");
    TForm* b = Child("B", TWindowState::wsMaximized);
    delete b;
    EXPECT_EQ(a->WindowState(), TWindowState::wsMaximized);
}

TEST_F(MDIFixture, MinimizedChildrenLineUpAtTheBottomAndRestoreToTheirPlace) {
    TForm* a = Child("A");
    TForm* b = Child("B");
    const TRect normalB = b->BoundsRect();
    a->SetWindowState(TWindowState::wsMinimized);
    b->SetWindowState(TWindowState::wsMinimized);
    const int bottom = Frame->MDIClient()->ClientHeight();
    EXPECT_EQ(a->BoundsRect(), Rect(0, bottom - a->Height(), TMDIClient::kIconWidth, bottom));
    EXPECT_EQ(b->Left(), TMDIClient::kIconWidth);
    EXPECT_EQ(b->ClientHeight(), 0);

    // The icon's first caption button restores it.
    const TRect restore = TMDIClient::CaptionButton(b, 0);
    ClickOn(Frame.get(), b->Left() + restore.Left + 2, b->Top() + restore.Top + 2);
    EXPECT_EQ(b->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(b->BoundsRect(), normalB);
}

// The parameters and drawings windows ask to be centred and start minimized: restored, they
// opened at the top left of the documents area.
TEST_F(MDIFixture, AChildThatAsksToBeCentredOpensCentredOnTheDocumentsArea) {
    // One that does not ask is placed as the desktop places new children.
    TForm* plain = Child("plain");
    EXPECT_EQ(Point(plain->Left(), plain->Top()), Point(0, 0));
    const TRect area = Frame->MDIClient()->ClientRect();
    struct Case {
        const char* Name;
        TWindowState Start;
        int Width, Height;
        TPoint Expected;
    };
    const Case cases[] = {
        {"restored from an icon", TWindowState::wsMinimized, 500, 257,
         Point((area.Width() - 500) / 2, (area.Height() - 257) / 2)},
        {"shown as a window at once", TWindowState::wsNormal, 300, 200,
         Point((area.Width() - 300) / 2, (area.Height() - 200) / 2)},
        {"larger than the area, at its top left", TWindowState::wsMinimized, area.Width() + 55, 669, Point(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* child = Child(c.Name, c.Start, TPosition::poScreenCenter, c.Width, c.Height);
        child->SetWindowState(TWindowState::wsNormal);
        EXPECT_EQ(child->BoundsRect(), Bounds(c.Expected.X, c.Expected.Y, c.Width, c.Height));
        // Moved by the user, it comes back where it was left, not to the centre.
        child->SetBounds(10, 20, c.Width, c.Height);
        child->SetWindowState(TWindowState::wsMinimized);
        child->SetWindowState(TWindowState::wsNormal);
        EXPECT_EQ(Point(child->Left(), child->Top()), Point(10, 20));
    }
}

TEST_F(MDIFixture, CascadeAndTileLayOutTheChildrenThatAreNotIcons) {
    struct Case {
        int children;
        std::vector<TRect> tiles;  // in creation order, for a client of 800 x 600
    };
    const Case cases[] = {
        {1, {Rect(0, 0, 800, 600)}},
        {3, {Rect(0, 0, 800, 200), Rect(0, 200, 800, 400), Rect(0, 400, 800, 600)}},
        {4, {Rect(0, 0, 400, 300), Rect(400, 0, 800, 300), Rect(0, 300, 400, 600), Rect(400, 300, 800, 600)}},
        {5, {Rect(0, 0, 400, 200), Rect(400, 0, 800, 200), Rect(0, 200, 400, 400), Rect(400, 200, 800, 400),
             Rect(0, 400, 800, 600)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        SetUp();
        std::vector<TForm*> kids;
        for (int i = 0; i < c.children; ++i) kids.push_back(Child(QString::number(i)));
        ASSERT_EQ(Frame->MDIClient()->ClientRect(), Rect(0, 0, 800, 600));
        Frame->Tile();
        for (int i = 0; i < c.children; ++i) EXPECT_EQ(kids[static_cast<size_t>(i)]->BoundsRect(), c.tiles[static_cast<size_t>(i)]);

        Frame->Cascade();
        const int step = TMDIClient::kCaption + TMDIClient::kBorder;
        // Bottom of the z-order first; the active child ends on top, at the last step.
        const std::vector<TCustomForm*> order = Frame->MDIClient()->ZOrder();
        EXPECT_EQ(order.front(), Frame->ActiveMDIChild());
        EXPECT_EQ(order.front()->Left(), step * (c.children - 1));
        EXPECT_EQ(order.back()->Top(), 0);
        TearDown();
    }
}

TEST_F(MDIFixture, NextAndPreviousWalkTheChildren) {
    Child("A");
    Child("B");
    Child("C");
    Frame->Next();
    EXPECT_EQ(ZOrder(), QStringList({"B", "A", "C"}));
    Frame->Previous();
    EXPECT_EQ(ZOrder(), QStringList({"C", "B", "A"}));
}

// As at start-up: the parameters and drawings windows minimized, two documents maximized.
// Ctrl+F6 onto an icon made it active as an icon and took the documents out of full size.
TEST_F(MDIFixture, GoingRoundTheWindowsFromAMaximizedChildShowsEachMaximized) {
    TForm* parameters = Child("Parameters", TWindowState::wsMinimized);
    TForm* drawings = Child("Drawings", TWindowState::wsMinimized);
    TForm* first = Child("First", TWindowState::wsMaximized);
    TForm* second = Child("Second", TWindowState::wsMaximized);
    for (TForm* f : {parameters, drawings, first, second}) new TProbeWin(f, f, "Field" + f->Caption(), Log);
    second->SetFocus();
    Application->ProcessMessages();
    const struct {
        const char* Keys;
        TShiftState Shift;
        TForm* Comes;
    } moves[] = {
        {"Ctrl+F6", ssCtrl, first},
        {"Ctrl+F6", ssCtrl, drawings},
        {"Ctrl+F6", ssCtrl, parameters},
        {"Ctrl+Shift+F6", ssCtrl | ssShift, drawings},
        {"Ctrl+Shift+F6", ssCtrl | ssShift, first},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.Keys + (" to " + m.Comes->Caption()).toStdString());
        TypeKeyWith(VK_F6, m.Shift);
        ASSERT_EQ(Frame->ActiveMDIChild(), m.Comes);
        EXPECT_EQ(m.Comes->WindowState(), TWindowState::wsMaximized);
        EXPECT_EQ(m.Comes->BoundsRect(), Frame->MDIClient()->ClientRect());
        EXPECT_EQ(Frame->WindowCaption(), "Frame - [" + m.Comes->Caption() + "]");
        EXPECT_TRUE(m.Comes->ContainsControl(GetFocus()));
        int maximized = 0;
        for (int i = 0; i < Frame->MDIChildCount(); ++i)
            if (Frame->MDIChildren(i)->WindowState() == TWindowState::wsMaximized) ++maximized;
        EXPECT_EQ(maximized, 1);
    }
}

TEST_F(MDIFixture, CaptionButtonsMinimizeMaximizeAndClose) {
    TForm* a = Child("A");
    TForm* b = Child("B");
    b->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
    auto press = [this](TForm* child, int button) {
        const TRect r = TMDIClient::CaptionButton(child, button);
        ClickOn(Frame.get(), child->Left() + r.Left + 2, child->Top() + r.Top + 2);
    };
    press(a, 1);
    EXPECT_EQ(a->WindowState(), TWindowState::wsMaximized);
    // A maximized child's buttons sit on the frame's bar; without a bar it restores by state.
    a->SetWindowState(TWindowState::wsNormal);
    press(a, 0);
    EXPECT_EQ(a->WindowState(), TWindowState::wsMinimized);
    // The default close of a child minimizes it; this one frees itself.
    press(b, 2);
    Application->ProcessMessages();
    EXPECT_EQ(Frame->MDIChildCount(), 1);
    EXPECT_EQ(Frame->ActiveMDIChild(), a);
}

TEST_F(MDIFixture, TheActiveChildsMenuMergesIntoTheFramesAndItsShortcutsWork) {
    auto* menu = new TMainMenu(Frame.get());
    auto top = [](TComponent* owner, TMainMenu* m, const QString& caption, int group) {
        auto* i = new TMenuItem(owner);
        i->SetCaption(caption);
        i->SetGroupIndex(group);
        m->Items()->Add(i);
        return i;
    };
    top(Frame.get(), menu, "&Ficheiros", 1);
    TMenuItem* janelas = top(Frame.get(), menu, "&Janelas", 4);
    Frame->SetMenu(menu);
    Frame->SetWindowMenu(janelas);

    int runs = 0;
    auto child = [&](const QString& caption) {
        auto* f = new TForm(Frame.get());
        f->SetCaption(caption);
        f->SetFormStyle(TFormStyle::fsMDIChild);
        auto* own = new TMainMenu(f);
        TMenuItem* calc = top(f, own, "&Cálculos", 3);
        auto* simple = new TMenuItem(f);
        simple->SetCaption("&Simples");
        simple->SetShortCut(VK_F5);
        simple->OnClick = [&runs](TObject*) { ++runs; };
        calc->Add(simple);
        f->SetMenu(own);
        f->AfterConstruction();
        return f;
    };
    auto captions = [menu]() {
        QStringList c;
        for (TMenuItem* i : menu->TopItems()) c << i->Caption();
        return c;
    };
    EXPECT_EQ(captions(), QStringList({"&Ficheiros", "&Janelas"}));
    TForm* a = child("A");
    TForm* b = child("B");
    EXPECT_EQ(captions(), QStringList({"&Ficheiros", "&Cálculos", "&Janelas"}));
    EXPECT_EQ(menu->MergedMenus(), std::vector<TMainMenu*>({b->Menu()}));
    EXPECT_EQ(a->BorderInsets().Top, TMDIClient::kBorder + TMDIClient::kCaption);  // no bar on a child
    EXPECT_GT(Frame->BorderInsets().Top, 0);

    a->SetFocus();
    EXPECT_EQ(menu->MergedMenus(), std::vector<TMainMenu*>({a->Menu()}));
    TypeKey(VK_F5);
    EXPECT_EQ(runs, 1);

    const std::vector<TWindowListEntry> entries = menu->WindowListProvider();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Caption, "A");
    EXPECT_TRUE(entries[0].Active);
    entries[1].Select();
    EXPECT_EQ(Frame->ActiveMDIChild(), b);

    delete b;
    EXPECT_EQ(Frame->ActiveMDIChild(), a);
    EXPECT_EQ(menu->MergedMenus(), std::vector<TMainMenu*>({a->Menu()}));
    delete a;
    EXPECT_EQ(captions(), QStringList({"&Ficheiros", "&Janelas"}));
}

TEST_F(MDIFixture, TheFrameClosesOnlyWhenEveryChildAgrees) {
    TForm* a = Child("A");
    Child("B");
    bool allow = false;
    a->OnCloseQuery = [&allow](TObject*, bool& canClose) { canClose = allow; };
    Application->ResetTerminated();
    Frame->Close();
    EXPECT_FALSE(Application->Terminated());
    allow = true;
    Frame->Close();
    EXPECT_TRUE(Application->Terminated());
    Application->ResetTerminated();
}

// The frame's own controls (a tool bar's combo box) keep the focus and the frame the activation
// while a popup shows: re-activating the frame would hand the focus to the active child, and a
// combo box losing the focus closes its list the moment it opens.
TEST_F(MDIFixture, APopupLeavesTheActivationAndTheFocusWhereTheyAre) {
    TFakeClock clock;
    SetClock(&clock);
    auto* menu = new TMainMenu(Frame.get());
    auto* top = new TMenuItem(Frame.get());
    top->SetCaption("&Ficheiros");
    auto* item = new TMenuItem(Frame.get());
    item->SetCaption("&Novo");
    top->Add(item);
    menu->Items()->Add(top);
    Frame->SetMenu(menu);
    auto* bar = new TPanel(Frame.get());
    bar->SetParent(Frame.get());
    bar->SetAlign(TAlign::alTop);
    bar->SetHeight(29);
    auto* combo = new TComboBox(Frame.get());
    combo->SetParent(bar);  // inside a panel, the hint follows the frame's ShowHint all the same
    combo->SetBounds(105, 4, 115, 21);
    combo->Items()->SetText("Arial\nCourier");
    combo->SetHint("Nome da fonte");
    Frame->SetShowHint(true);  // after the controls are made, as the main window does
    TForm* child = Child("A");
    new TProbeWin(child, child, "E", Log);
    Application->ProcessMessages();
    const TPoint onButton = Point(combo->Left() + combo->Width() - 5, combo->Top() + 10);
    const int barHeight = Frame->BorderInsets().Top;

    struct Case {
        const char* popup;
        std::function<void()> open;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"combo list", [&] { ClickOn(Frame.get(), onButton.X, onButton.Y); }, [&] { return combo->DroppedDown(); }},
        {"menu",
         [&] { MouseOn(Frame.get(), WM_LBUTTONDOWN, 10, barHeight / 2 - barHeight, MK_LBUTTON); },
         [&] { return TMenuTracker::Get().Levels() == 1; }},
        {"hint",
         [&] {
             MouseOn(Frame.get(), WM_MOUSEMOVE, onButton.X - 20, onButton.Y);
             clock.Advance(THintTracker::HintPause);
             Application->ProcessMessages();
         },
         [&] { return Application->Hints()->Window() && Application->Hints()->Window()->Visible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        combo->SetFocus();
        Application->ProcessMessages();
        ASSERT_EQ(GetFocus(), combo);
        Log.Clear();
        c.open();
        EXPECT_TRUE(c.shown());
        EXPECT_EQ(Application->ActiveWindow(), Frame.get());
        EXPECT_EQ(GetFocus(), combo);
        EXPECT_EQ(Log.Joined().toStdString(), "");  // the child was neither deactivated nor entered
        combo->SetDroppedDown(false);
        TMenuTracker::Get().CloseAll();
        Application->Hints()->Cancel();
    }
    SetClock(nullptr);
}
