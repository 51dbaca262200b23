// The main window's tool bar: its eleven items, their hints, the style group that follows the
// document, the calculate item and the bar dragged to another edge.

#include "memoriatestutil.h"
#include "platform/ui/window/hintwindow.h"
#include "toolbar/speedbar.h"

#include <functional>

namespace {

struct Barra : MemoriaFixture {
    TFakeCommonDialogs common;
    void SetUp() override {
        SetCommonDialogService(&common);
        MemoriaFixture::SetUp();
    }
    void TearDown() override {
        MemoriaFixture::TearDown();
        SetCommonDialogService(nullptr);
    }
    TSpeedBar* Bar() const { return FrmPrincipal->SpeedBar1; }
    // The middle of an item's button in the main window's client area.
    static TPoint Centre(TSpeedItem* item) {
        const TPoint p = FrmPrincipal->ScreenToClient(item->Button()->ClientToScreen(Point(12, 11)));
        return p;
    }
    static void Mouse(unsigned msg, TPoint p) {
        Application->PostMouse(FrmPrincipal, msg, p.X, p.Y, msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE ? intptr_t(MK_LBUTTON) : intptr_t(0));
        Application->ProcessMessages();
    }
    // As the user clicks it: the mouse comes over it, presses and lets go.
    static void Click(TSpeedItem* item) {
        const TPoint p = Centre(item);
        Application->PostMouse(FrmPrincipal, WM_MOUSEMOVE, p.X, p.Y, 0);
        Mouse(WM_LBUTTONDOWN, p);
        Mouse(WM_LBUTTONUP, p);
    }
    static QString Downs() {
        QString s;
        for (TSpeedItem* i : {FrmPrincipal->BoldButton, FrmPrincipal->ItalicoButton, FrmPrincipal->SublinhadoButton})
            s += i->Down() ? u'1' : u'0';
        return s;
    }
};

}  // namespace

TEST_F(Barra, ElevenItemsInTheirSectionsAndPlaces) {
    TFrmPrincipal* f = FrmPrincipal;
    EXPECT_EQ(Bar()->SectionNames(), QStringList({"Grid", "Calculo", "Ficheiros"}));
    EXPECT_EQ(Bar()->Height(), 29);
    EXPECT_EQ(Bar()->Align(), TAlign::alTop);
    EXPECT_EQ(Bar()->BtnOffsetHorz(), 3);
    EXPECT_EQ(Bar()->BtnOffsetVert(), 3);
    EXPECT_EQ(Bar()->Options(), sbAllowDrag | sbGrayedBtns);
    const struct {
        TSpeedItem* item;
        const char* name;
        int section, left, group, glyphs;
        const char* hint;
    } items[] = {
        {f->BoldButton, "BoldButton", 0, 315, 5, 2, "Negrito"},
        {f->ItalicoButton, "ItalicoButton", 0, 339, 5, 2, "Itálico"},
        {f->SublinhadoButton, "SublinhadoButton", 0, 363, 5, 1, "Sublinhado"},
        {f->RealceModeButton, "RealceModeButton", 0, 387, 5, 1, "Alterna entre vertical e horizontal"},
        {f->CorParButton, "CorParButton", 0, 411, 5, 1, "Cor Par"},
        {f->CorImparButton, "CorImparButton", 0, 435, 5, 1, "Cor Ímpar"},
        {f->BtnCalcula, "BtnCalcula", 1, 275, 0, 1, "Calcular"},
        {f->NovoButton, "NovoButton", 2, 3, 0, 1, "Novo"},
        {f->OpenButton, "OpenButton", 2, 27, 0, 1, "Abrir"},
        {f->SaveButton, "SaveButton", 2, 51, 0, 1, "Guardar"},
        {f->PrintButton, "PrintButton", 2, 75, 0, 1, "Imprimir"},
    };
    int count = 0;
    Bar()->VisitItems([&](TSpeedItem*, int) { ++count; }, 0);
    EXPECT_EQ(count, 11);
    for (const auto& c : items) {
        SCOPED_TRACE(c.name);
        TSpeedItem* item = c.item;
        EXPECT_EQ(item->Name(), c.name);
        EXPECT_EQ(item->Caption(), c.name);
        EXPECT_EQ(item->Section(), c.section);
        EXPECT_EQ(item->Button()->BoundsRect(), Bounds(c.left, 3, 24, 23));
        EXPECT_EQ(item->Button()->Parent(), Bar());
        EXPECT_TRUE(item->Visible());
        EXPECT_EQ(item->GroupIndex(), c.group);
        EXPECT_EQ(item->AllowAllUp(), c.group != 0);
        EXPECT_EQ(item->NumGlyphs(), c.glyphs);
        EXPECT_EQ(item->Glyph()->Width(), 16 * c.glyphs);
        EXPECT_EQ(item->Glyph()->Height(), 16);
        EXPECT_EQ(item->Hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(item->Spacing(), 1);
        EXPECT_EQ(item->Button()->Tag(), 0);
        EXPECT_EQ(item->Button()->Style(), bsNew);
        EXPECT_FALSE(item->Button()->Flat());
    }
    // The font controls stand on the bar by position, beside the items.
    EXPECT_EQ(f->FontName->Parent(), Bar());
    EXPECT_EQ(Point(f->FontName->Left(), f->FontName->Top()), Point(105, 4));
    EXPECT_EQ(Point(f->FontSize->Left(), f->FontSize->Top()), Point(224, 4));
    EXPECT_EQ(Point(f->UpDown1->Left(), f->UpDown1->Top()), Point(250, 4));
}

TEST_F(Barra, AnItemsHintShowsOverItAndInTheStatusBar) {
    const TPoint p = Centre(FrmPrincipal->CorImparButton);
    Application->PostMouse(FrmPrincipal, WM_MOUSEMOVE, p.X, p.Y, 0);
    Application->ProcessMessages();
    EXPECT_EQ(FrmPrincipal->SBMain->Panels()->Items(0)->Text(), "Cor Ímpar");
    clock.Advance(THintTracker::HintPause);
    Application->ProcessMessages();
    THintWindow* tip = Application->Hints()->Window();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Visible());
    EXPECT_EQ(tip->Caption(), "Cor Ímpar");
    Application->Hints()->Cancel();
}

// Bold then italic: the group raises bold without its handler, so the grid stays bold too.
TEST_F(Barra, BoldThenItalicShareOneGroup) {
    TQuarzenoDBGrid* grid = doc->GridDados;
    grid->Font()->SetStyle(0);
    Click(FrmPrincipal->BoldButton);
    EXPECT_EQ(Downs(), "100");
    EXPECT_EQ(grid->Font()->Style(), TFontStyles(fsBold));
    Click(FrmPrincipal->ItalicoButton);
    EXPECT_EQ(Downs(), "010");
    EXPECT_EQ(grid->Font()->Style(), TFontStyles(fsBold | fsItalic));
    // Pressing the down one again raises it and takes its style off.
    Click(FrmPrincipal->ItalicoButton);
    EXPECT_EQ(Downs(), "000");
    EXPECT_EQ(grid->Font()->Style(), TFontStyles(fsBold));
    // A colour item of the same group raises the style item too.
    Click(FrmPrincipal->SublinhadoButton);
    common.CancelColor();
    Click(FrmPrincipal->CorParButton);
    EXPECT_EQ(Downs(), "000");
    EXPECT_TRUE(FrmPrincipal->CorParButton->Down());
    EXPECT_EQ(grid->Font()->Style(), TFontStyles(fsBold | fsUnderline));
}

TEST_F(Barra, ActivationSetsTheStyleItemsFromTheGridsFont) {
    const struct {
        TFontStyles style;
        const char* downs;
    } cases[] = {
        {fsBold, "100"},
        {fsItalic, "010"},
        {fsUnderline, "001"},
        {0, "000"},
        {fsStrikeOut, "000"},
        {fsBold | fsItalic, "010"},  // one group: the later item stays down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downs);
        doc->GridDados->Font()->SetStyle(c.style);
        doc->FormActivate(doc);
        EXPECT_EQ(Downs(), c.downs);
    }
    for (TSpeedItem* i : {FrmPrincipal->BoldButton, FrmPrincipal->ItalicoButton, FrmPrincipal->SublinhadoButton})
        EXPECT_TRUE(i->Enabled());
}

TEST_F(Barra, WithTheLastDocumentClosedTheStyleItemsAreUpAndDisabled) {
    doc->GridDados->Font()->SetStyle(fsUnderline);
    doc->FormActivate(doc);
    ASSERT_EQ(Downs(), "001");
    doc->Close();
    Application->ProcessMessages();
    ASSERT_EQ(FrmPrincipal->Documento(), nullptr);
    EXPECT_EQ(Downs(), "000");
    for (TSpeedItem* i : {FrmPrincipal->BoldButton, FrmPrincipal->ItalicoButton, FrmPrincipal->SublinhadoButton}) {
        EXPECT_FALSE(i->Enabled());
        EXPECT_FALSE(i->Button()->Enabled());
    }
    // A disabled item neither goes down nor calls its handler.
    Click(FrmPrincipal->BoldButton);
    EXPECT_EQ(Downs(), "000");
    // The file items stay at hand: a new document turns the style items on again.
    Click(FrmPrincipal->NovoButton);
    ASSERT_NE(FrmPrincipal->Documento(), nullptr);
    EXPECT_TRUE(FrmPrincipal->BoldButton->Enabled());
}

TEST_F(Barra, CalcularRunsTheCompleteCalculation) {
    Row({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    Row({"1", "L2", 4.5, 2.0, 1.5, 1.0});
    Click(FrmPrincipal->BtnCalcula);
    for (TTabSheet* page : {doc->Calculo1, doc->Calculo3, doc->Calculo4, doc->Calculo5, doc->Calculo6}) {
        SCOPED_TRACE(page->Caption().toStdString());
        EXPECT_TRUE(page->TabVisible());
    }
    EXPECT_EQ(doc->CDSCalculo6->RecordCount(), 2);
    // Without a document the print item says what is missing.
    env.Dialogs.Answer(mrNo);
    doc->Close();
    Application->ProcessMessages();
    Click(FrmPrincipal->PrintButton);
    EXPECT_EQ(env.Dialogs.Texts().last(), "Tem que ter uma janela de cálculo seleccionada.");
}

TEST_F(Barra, TheBarIsDraggedToTheLeftEdge) {
    const TPoint start = FrmPrincipal->ScreenToClient(Bar()->ClientToScreen(Point(600, 14)));
    Mouse(WM_LBUTTONDOWN, start);
    Mouse(WM_MOUSEMOVE, Point(start.X + 10, start.Y));
    Mouse(WM_MOUSEMOVE, Point(4, FrmPrincipal->ClientHeight() / 2));
    Mouse(WM_LBUTTONUP, Point(4, FrmPrincipal->ClientHeight() / 2));
    EXPECT_EQ(Bar()->Align(), TAlign::alLeft);
    EXPECT_EQ(Bar()->Width(), 29);
    EXPECT_EQ(Bar()->Height(), FrmPrincipal->ClientHeight() - FrmPrincipal->SBMain->Height());
    // Turned on its side: every item keeps its place along the bar.
    EXPECT_EQ(FrmPrincipal->BoldButton->Button()->BoundsRect(), Bounds(3, 315, 23, 24));
    EXPECT_EQ(FrmPrincipal->NovoButton->Button()->BoundsRect(), Bounds(3, 3, 23, 24));
    // The documents' area gives the bar its width.
    EXPECT_EQ(FrmPrincipal->MDIClient()->Left(), 29);
}
