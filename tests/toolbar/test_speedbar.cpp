#include "toolbartestutil.h"
#include "platform/sys/inifiles.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"
#include "tests/platform/sys/isolateddesktop.h"
#include "toolbar/apputils.h"
#include "toolbar/placement.h"
#include "toolbar/speedbar.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class TFrmPrincipal : public TForm {
    RTL_CLASS(TFrmPrincipal, TForm)
public:
    using TForm::TForm;
};

// A form of 400 x 300 with a bar on top, a status panel at the bottom and items in the bar.
struct BarFixture : ::testing::Test {
    std::unique_ptr<TFrmPrincipal> form = std::make_unique<TFrmPrincipal>();
    TSpeedBar* bar = nullptr;
    TPanel* status = nullptr;
    std::vector<TSpeedItem*> items;

    void SetUp() override {
        form->SetBounds(0, 0, 400, 300);
        status = new TPanel(form.get());
        status->SetParent(form.get());
        status->SetHeight(20);
        status->SetAlign(TAlign::alBottom);
        bar = new TSpeedBar(form.get());
        bar->SetName("SpeedBar1");
        bar->SetParent(form.get());
        bar->ReadSections({"Grid", "Calculo", "Ficheiros"});
        const struct {
            const char* name;
            int section, left;
        } made[] = {{"BoldButton", 0, 315}, {"BtnCalcula", 1, 275}, {"NovoButton", 2, 3}, {"OpenButton", 2, 27}};
        for (const auto& m : made) {
            auto* item = new TSpeedItem(form.get());
            item->SetName(m.name);
            item->SetLeft(m.left);
            item->SetTop(3);
            item->SetVisible(true);
            bar->InsertItem(m.section, item);
            items.push_back(item);
        }
    }

    void Press(int x, int y) { bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y)); }
    void Move(int x, int y) { bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x, y)); }
    void Release(int x, int y) { bar->Perform(WM_LBUTTONUP, 0, MakeLParam(x, y)); }
    // A drag from the middle of the top bar to a point of the form's client area.
    void DragTo(int x, int y) {
        Press(100, 10);
        Move(110, 10);
        Move(x, y);
        Release(x, y);
    }
};

}  // namespace

TEST(SpeedBar, SnapStepFollowsTheButtonSize) {
    const struct {
        int size, step;
    } cases[] = {{24, 8}, {23, 1}, {25, 5}, {1, 1}, {30, 10}, {16, 8}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TSpeedBar bar;
        bar.SetBtnWidth(c.size);
        EXPECT_EQ(bar.GridSize(), Point(c.step, 23));
    }
    // A vertical bar snaps along its height.
    TSpeedBar bar;
    bar.SetAlign(TAlign::alLeft);
    bar.SetBtnHeight(25);
    EXPECT_EQ(bar.GridSize(), Point(23, 5));
}

TEST(SpeedBar, OffsetsNeverReachTheBorder) {
    TSpeedBar bar;
    EXPECT_EQ(bar.MinButtonsOffset(), 3);  // raised outer bevel of 1, no border
    EXPECT_EQ(bar.Height(), 29);
    bar.SetBtnOffsetHorz(0);
    EXPECT_EQ(bar.BtnOffsetHorz(), 3);
    auto* item = new TSpeedItem(&bar);
    item->SetLeft(10);
    item->SetTop(3);
    item->SetVisible(true);
    bar.InsertItem(0, item);
    EXPECT_EQ(bar.SectionCount(), 1);
    EXPECT_EQ(bar.SectionName(0), "");  // the section a bar without sections makes
    // A wider border raises the offsets at the next layout and moves the buttons along.
    bar.SetBorderWidth(2);
    bar.SetBevelInner(bvLowered);
    EXPECT_EQ(bar.MinButtonsOffset(), 6);
    EXPECT_EQ(bar.BtnOffsetHorz(), 6);
    EXPECT_EQ(bar.BtnOffsetVert(), 6);
    EXPECT_EQ(item->Left(), 13);
    EXPECT_EQ(item->Top(), 6);
}

TEST(SpeedBar, CaptionLeadsTheHintUntilTheHintIsSetApart) {
    TPanel form;
    const struct {
        TComponent* owner;
        const char* hintBefore;
        const char* caption;
        const char* hintAfter;
    } cases[] = {
        {nullptr, "", "Negrito|Põe a grelha em negrito", "Negrito|Põe a grelha em negrito"},
        {nullptr, "", "Negrito", "Negrito|"},
        {nullptr, "", "Negrito|", "Negrito|"},
        {nullptr, "Velho|Texto longo", "Negrito", "Negrito|Texto longo"},  // no control owns it: it follows
        {&form, "", "Negrito", "Negrito|"},
        {&form, "Velho|Texto longo", "Negrito", "Velho|Texto longo"},  // the hint was not the caption's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TSpeedItem item(c.owner);
        item.SetHint(c.hintBefore);
        item.SetCaption(c.caption);
        EXPECT_EQ(item.Hint(), c.hintAfter);
    }
    // While the hint still shows the caption, a new caption keeps the long part.
    TSpeedItem item;
    item.SetCaption("Abrir");
    item.SetHint("Abrir|Abre um ficheiro");
    item.SetCaption("Abre");
    EXPECT_EQ(item.Hint(), "Abre|Abre um ficheiro");
    item.SetCaption("Abrir|");
    EXPECT_EQ(item.Hint(), "Abrir|Abre um ficheiro");
    // Renaming carries a caption that equals the name.
    TSpeedItem named;
    named.SetName("BoldButton");
    EXPECT_EQ(named.Caption(), "BoldButton");
    named.SetName("Negrito");
    EXPECT_EQ(named.Caption(), "Negrito");
}

TEST_F(BarFixture, ItemsLiveInTheirSections) {
    EXPECT_EQ(bar->SectionNames(), QStringList({"Grid", "Calculo", "Ficheiros"}));
    EXPECT_EQ(bar->ItemsCount(2), 2);
    EXPECT_EQ(items[3]->Section(), 2);
    EXPECT_EQ(bar->ItemByName("novobutton"), items[2]);
    EXPECT_EQ(bar->EnsureSection("Calculo"), 1);
    EXPECT_EQ(bar->EnsureSection("Extra"), 3);
    int section = -1, position = -1;
    ASSERT_TRUE(bar->LocateItem(items[3], section, position));
    EXPECT_EQ(position, 1);
    QStringList visited;
    bar->VisitItems([&](TSpeedItem* i, int data) { visited << i->Name() + QString::number(data); }, 7);
    EXPECT_EQ(visited, QStringList({"BoldButton7", "BtnCalcula7", "NovoButton7", "OpenButton7"}));
    // A button lies on the bar only while its item is visible, and the bar too.
    EXPECT_EQ(items[0]->Button()->Parent(), bar);
    EXPECT_EQ(items[0]->Button()->BoundsRect(), Bounds(315, 3, 24, 23));
    items[0]->SetVisible(false);
    EXPECT_EQ(items[0]->Button()->Parent(), nullptr);
    items[0]->SetVisible(true);
    bar->SetVisible(false);
    EXPECT_FALSE(items[0]->Button()->Visible());
    bar->SetVisible(true);
    EXPECT_TRUE(items[0]->Button()->Visible());
    // The bar's Enabled holds every button back; each item's own wish comes back after.
    items[1]->SetEnabled(false);
    bar->SetEnabled(false);
    EXPECT_FALSE(items[0]->Button()->Enabled());
    bar->SetEnabled(true);
    EXPECT_TRUE(items[0]->Button()->Enabled());
    EXPECT_FALSE(items[1]->Button()->Enabled());
    // A detached item, and one freed with its section.
    bar->DetachItem(items[3]);
    EXPECT_EQ(items[3]->SpeedBar(), nullptr);
    EXPECT_EQ(items[3]->Section(), -1);
    EXPECT_EQ(bar->ItemsCount(2), 1);
    bar->DeleteSection(2);
    EXPECT_EQ(bar->ItemByName("NovoButton"), nullptr);
    EXPECT_EQ(form->FindComponent("NovoButton"), nullptr);
}

TEST_F(BarFixture, FromTopToLeftTheBarTurnsOnItsSide) {
    bar->SetBtnOffsetHorz(4);
    ASSERT_EQ(items[3]->Button()->BoundsRect(), Bounds(28, 3, 24, 23));
    bar->SetAlign(TAlign::alLeft);
    EXPECT_EQ(bar->Orientation(), boVertical);
    EXPECT_EQ(bar->BtnWidth(), 23);
    EXPECT_EQ(bar->BtnHeight(), 24);
    EXPECT_EQ(bar->BtnOffsetHorz(), 3);
    EXPECT_EQ(bar->BtnOffsetVert(), 4);
    EXPECT_EQ(bar->GridSize(), Point(23, 8));
    EXPECT_EQ(items[3]->Button()->BoundsRect(), Bounds(3, 28, 23, 24));
    EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 29, 280));
    // Back on top, everything as it was.
    bar->SetAlign(TAlign::alTop);
    EXPECT_EQ(items[3]->Button()->BoundsRect(), Bounds(28, 3, 24, 23));
    EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 400, 29));
    // Not an edge while the orientation follows the side: refused, and nothing changes.
    for (TAlign a : {TAlign::alNone, TAlign::alClient}) {
        try {
            bar->SetAlign(a);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Cannot set this property value while Position is bpAuto");
        }
        EXPECT_EQ(bar->Align(), TAlign::alTop);
    }
    bar->SetPosition(bpCustom);
    bar->SetAlign(TAlign::alNone);
    EXPECT_EQ(bar->Align(), TAlign::alNone);
}

TEST_F(BarFixture, DraggedToAnEdgeByTheDiagonals) {
    const struct {
        const char* name;
        TPoint to;
        TAlign side;
        TRect frame;
    } cases[] = {
        {"left", Point(5, 150), TAlign::alLeft, Rect(0, 0, 29, 280)},
        {"right", Point(395, 150), TAlign::alRight, Rect(371, 0, 400, 280)},
        {"bottom, above the status bar", Point(200, 295), TAlign::alBottom, Rect(0, 251, 400, 280)},
        {"top", Point(200, 5), TAlign::alTop, Rect(0, 0, 400, 29)},
        // Integer ratios would put this one on top: 1 - x / W is not 1.
        {"right, below the cross diagonal", Point(300, 200), TAlign::alRight, Rect(371, 0, 400, 280)},
        // On the main diagonal counts as above it.
        {"on the main diagonal, left half", Point(100, 75), TAlign::alTop, Rect(0, 0, 400, 29)},
        {"on the main diagonal, right half", Point(300, 225), TAlign::alRight, Rect(371, 0, 400, 280)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetAlign(TAlign::alTop);
        int changed = 0;
        bar->OnPosChanged = [&](TObject*) { ++changed; };
        Press(100, 10);
        Move(110, 10);
        ASSERT_TRUE(bar->Dragging());
        EXPECT_EQ(bar->DragFrame(), Bounds(0, 0, 400, 29));
        EXPECT_EQ(bar->Cursor(), crDragBar);
        Move(c.to.X, c.to.Y);
        EXPECT_EQ(bar->DragFrame(), c.frame);
        Release(c.to.X, c.to.Y);
        EXPECT_FALSE(bar->Dragging());
        EXPECT_EQ(bar->Cursor(), crDefault);
        EXPECT_EQ(bar->Align(), c.side);
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(bar->MouseCapture());
    }
}

TEST_F(BarFixture, AShortMoveIsNoDrag) {
    Press(100, 10);
    Move(104, 14);
    EXPECT_FALSE(bar->Dragging());
    Release(104, 300);
    EXPECT_EQ(bar->Align(), TAlign::alTop);
    // Without sbAllowDrag a long move is none either.
    bar->SetOptions(sbGrayedBtns);
    DragTo(5, 150);
    EXPECT_EQ(bar->Align(), TAlign::alTop);
}

TEST_F(BarFixture, ApplyAlignMayVetoASide) {
    bar->OnApplyAlign = [](TObject*, TAlign a, bool& apply) { apply = a != TAlign::alLeft; };
    DragTo(5, 150);
    EXPECT_EQ(bar->Align(), TAlign::alTop);
    // The last side approved during the drag is taken.
    Press(100, 10);
    Move(110, 10);
    Move(395, 150);
    Move(5, 150);
    EXPECT_EQ(bar->DragFrame(), Bounds(371, 0, 29, 280));
    Release(5, 150);
    EXPECT_EQ(bar->Align(), TAlign::alRight);
}

TEST(SpeedBar, AParentWithoutAreaKeepsTheSide) {
    TPanel parent;
    parent.SetBounds(0, 0, 0, 40);
    TSpeedBar bar;
    bar.SetParent(&parent);
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(2, 2));
    bar.Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(2, 30));
    bar.Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(2, 39));
    bar.Perform(WM_LBUTTONUP, 0, MakeLParam(2, 39));
    EXPECT_EQ(bar.Align(), TAlign::alTop);
}

namespace {

// An edit window that records what the bar tells it.
class TEditWindow : public TWinControl {
    RTL_CLASS(TEditWindow, TWinControl)
public:
    std::vector<std::pair<int, TObject*>> Heard;
    void Dispatch(TMessage& m) override {
        if (m.Msg == CM_SPEEDBARCHANGED) Heard.emplace_back(static_cast<int>(m.WParam), reinterpret_cast<TObject*>(m.LParam));
        TWinControl::Dispatch(m);
    }
};

}  // namespace

TEST_F(BarFixture, InEditModeButtonsSnapToTheGridAndTheThicknessResizes) {
    TEditWindow edit;
    items[0]->SetEnabled(false);
    bar->SetEditWin(&edit);
    EXPECT_TRUE(items[0]->Editing());
    EXPECT_TRUE(items[0]->Button()->Enabled());  // every button can be moved
    // Dropped points: x rounds to the step of 8 from the offset, y truncates to whole rows.
    const struct {
        TPoint at;
        TPoint placed;
        bool inside;
    } drops[] = {
        {Point(14, 3), Point(11, 3), true}, {Point(15, 3), Point(19, 3), true},  // 11/8 -> 1, 12/8 -> 2 (ties go even)
        {Point(100, 20), Point(99, 3), true}, {Point(100, 40), Point(99, 26), true},
        {Point(100, 60), Point(99, 49), false},
    };
    for (const auto& d : drops) {
        EXPECT_EQ(bar->SetItemPos(items[2], d.at), d.inside);
        EXPECT_EQ(Point(items[2]->Left(), items[2]->Top()), d.placed);
        EXPECT_EQ(items[2]->Visible(), d.inside);
    }
    // A button dragged off the bar is hidden; one dropped on it is placed.
    TSpeedbarButton* b = items[3]->Button();
    edit.Heard.clear();
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    ASSERT_NE(b->DragPicture(), nullptr);
    b->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(60, 25));
    EXPECT_TRUE(b->DragPicture()->Visible());
    EXPECT_FALSE(b->Visible());
    b->Perform(WM_LBUTTONUP, 0, MakeLParam(60, 25));  // its corner at (27+60-24, 3+25-23)
    EXPECT_EQ(b->DragPicture(), nullptr);
    EXPECT_EQ(Point(items[3]->Left(), items[3]->Top()), Point(67, 3));
    ASSERT_EQ(edit.Heard.size(), 1u);
    EXPECT_EQ(edit.Heard[0], std::make_pair(int(sbcItemPlaced), static_cast<TObject*>(items[3])));
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    b->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 200));
    EXPECT_FALSE(items[3]->Visible());
    EXPECT_EQ(edit.Heard.back(), std::make_pair(int(sbcLayoutChanged), static_cast<TObject*>(bar)));

    // A button of no height or width is refused, so the rows below still count in buttons.
    for (const int size : {0, -23}) {
        bar->SetBtnHeight(size);
        bar->SetBtnWidth(size);
    }
    EXPECT_EQ(Point(bar->BtnWidth(), bar->BtnHeight()), Point(24, 23));
    EXPECT_EQ(bar->GridSize(), Point(8, 23));
    // Thickness in whole rows from the lower edge.
    bar->SetOptions(bar->Options() | sbAllowResize);
    Press(200, 28);
    Move(200, 60);
    EXPECT_EQ(bar->Height(), 2 * 23 + 6);
    Move(200, 5);
    EXPECT_EQ(bar->Height(), 23 + 6);
    Release(200, 5);
    // Out of edit mode each button is as its item wants it again.
    bar->SetEditWin(nullptr);
    EXPECT_FALSE(items[0]->Button()->Enabled());
    EXPECT_FALSE(items[0]->Editing());
}

namespace {

struct LayoutFixture : BarFixture {
    TIsolatedDesktop desktop;
    std::unique_ptr<TIniFile> ini = std::make_unique<TIniFile>("layout.ini");
    const QString section = "TFrmPrincipalSpeedBar1";
};

}  // namespace

TEST_F(LayoutFixture, LayoutRoundTripsAndListsOnlyVisibleItems) {
    items[1]->SetVisible(false);
    items[3]->SetLeft(60);
    bar->SetVersion(2);
    bar->StoreLayout(ini.get());
    EXPECT_EQ(ini->ReadInteger(section, "Position", 0), 1);
    EXPECT_EQ(ini->ReadInteger(section, "Width", 0), 29);
    EXPECT_EQ(ini->ReadInteger(section, "Version", 0), 2);
    EXPECT_EQ(ini->ReadInteger(section, "BtnWidth", 0), 24);
    EXPECT_EQ(ini->ReadInteger(section, "BtnHeight", 0), 23);
    EXPECT_EQ(ini->ReadInteger(section, "Count", 0), 3);
    EXPECT_EQ(ini->ReadString(section, "Button1", ""), "BoldButton,315,3");
    EXPECT_EQ(ini->ReadString(section, "Button2", ""), "NovoButton,3,3");
    EXPECT_EQ(ini->ReadString(section, "Button3", ""), "OpenButton,60,3");
    EXPECT_FALSE(ini->ValueExists(section, "Button4"));

    // Restoring hides what is not listed and puts the rest back.
    items[1]->SetVisible(true);
    items[3]->SetLeft(200);
    bar->LoadLayout(ini.get());
    EXPECT_FALSE(items[1]->Visible());
    EXPECT_TRUE(items[3]->Visible());
    EXPECT_EQ(items[3]->Left(), 60);

    // Through the form's placement, which passes its settings file to the bar.
    auto* placement = new TFormPlacement(form.get());
    placement->SetIniFileName("layout.ini");
    bar->SetIniStorage(placement);
    placement->RestoreFormPlacement();
    bar->SetAlign(TAlign::alLeft);
    placement->SaveFormPlacement();
    EXPECT_EQ(ini->ReadInteger(section, "Position", 0), 3);
    EXPECT_EQ(ini->ReadInteger("TFrmPrincipal", "ShowCmd", 0), 1);
    bar->SetAlign(TAlign::alTop);
    placement->RestoreFormPlacement();
    EXPECT_EQ(bar->Align(), TAlign::alLeft);
}

TEST_F(LayoutFixture, RestoringSkipsWhatDoesNotFit) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> values;
        TAlign align;
        QString visible;  // of the four items
        int openLeft;
    } cases[] = {
        {"a larger stored button size places nothing",
         {{"Position", "3"}, {"BtnWidth", "30"}, {"Count", "1"}, {"Button1", "BoldButton,3,3"}}, TAlign::alLeft, "1111", 3},
        {"an older version changes nothing", {{"Version", "0"}, {"Position", "3"}, {"Count", "1"}}, TAlign::alTop, "1111", 27},
        {"a refused position aligns on top", {{"Position", "5"}, {"Count", "1"}, {"Button1", "OpenButton,50,3"}},
         TAlign::alTop, "0001", 50},
        {"a position out of range aligns on top", {{"Position", "77"}}, TAlign::alTop, "1111", 27},
        {"unknown items and bad numbers",
         {{"Count", "3"}, {"Button1", "Sumiu,1,1"}, {"Button2", "OpenButton,x,y"}, {"Button3", ""}}, TAlign::alTop,
         "0001", 27},
        {"coordinates under the offset are raised", {{"Count", "1"}, {"Button1", "OpenButton,0,0"}}, TAlign::alTop, "0001",
         3},
        {"a count of billions walks only the entries there",
         {{"Count", "2000000000"}, {"Button1", "NovoButton,3,3"}, {"Button1999999999", "OpenButton,90,3"}},
         TAlign::alTop, "0011", 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetAlign(TAlign::alTop);
        bar->SetVersion(1);
        for (TSpeedItem* item : items) item->SetVisible(true);
        items[3]->SetLeft(27);
        ini->EraseSection(section);
        for (const auto& [k, v] : c.values) ini->WriteString(section, k, v);
        bar->LoadLayout(ini.get());
        EXPECT_EQ(bar->Align(), c.align);
        QString visible;
        for (TSpeedItem* item : items) visible += item->Visible() ? u'1' : u'0';
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(items[3]->Left(), c.openLeft);
    }
}

// The wallpaper is tiled inside the bevel from its top-left corner, or stretched over it.
TEST(SpeedBar, WallpaperIsTiledOrStretchedInsideTheBevel) {
    TSpeedBar bar;
    bar.SetBounds(0, 0, 9, 7);
    TPicture picture;
    picture.Assign(BitmapOf({"RY", "GA"}).get());
    bar.SetWallpaper(&picture);
    QImage image(9, 7, QImage::Format_RGB32);
    TCanvas canvas(&image);
    bar.Perform(WM_PAINT, reinterpret_cast<intptr_t>(&canvas));
    EXPECT_EQ(Letters(image), QStringList({"WWWWWWWWS", "WRYRYRYRS", "WGAGAGAGS", "WRYRYRYRS", "WGAGAGAGS",
                                           "WRYRYRYRS", "SSSSSSSSS"}));
    bar.SetOptions(bar.Options() | sbStretchBitmap);
    bar.Perform(WM_PAINT, reinterpret_cast<intptr_t>(&canvas));
    EXPECT_EQ(Letters(image, QRect(1, 1, 7, 5)),
              QStringList({"RRRRYYY", "RRRRYYY", "RRRRYYY", "GGGGAAA", "GGGGAAA"}));
}
