// A form with every standard control, rendered offscreen to a picture a person can look at.
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/stdctrls/stdctrls.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

template <class T>
T* Place(TWinControl* parent, int x, int y, int w, int h, const QString& caption = QString()) {
    // The parent is passed both to the constructor and to SetParent.
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    // A caption is set only when one is passed: a null QString means none, while an empty one
    // would still be set.
    if (!caption.isNull()) c->SetCaption(caption);
    return c;
}

}  // namespace

TEST(DemonstrationForm, EveryStandardControlRendersToAPicture) {
    TForm form;
    form.SetCaption("Demonstração");
    form.SetBounds(0, 0, 640, 420);
    auto* pages = Place<TPageControl>(&form, 8, 8, 624, 330);
    // The sheets are created with the form and then attached to the page control; only the first
    // receives controls, and the second just adds a tab.
    auto* sheet = new TTabSheet(&form);
    sheet->SetCaption("Controlos");
    sheet->SetPageControl(pages);
    auto* other = new TTabSheet(&form);
    other->SetCaption("Outra página");
    other->SetPageControl(pages);

    Place<TLabel>(sheet, 8, 10, 60, 16, "&Nome:");
    auto* edit = Place<TEdit>(sheet, 70, 8, 160, 21);
    edit->SetText("Lâmina de compressão");
    auto* memo = Place<TMemo>(sheet, 8, 36, 222, 70);
    memo->Lines()->SetText("Primeira linha\r\nSegunda linha\r\nTerceira");
    memo->SetScrollBars(ssVertical);
    auto* list = Place<TListBox>(sheet, 8, 112, 110, 80);
    for (const char* s : {"A235", "A400", "A500"}) list->Items()->Add(s);
    list->SetItemIndex(1);
    auto* combo = Place<TComboBox>(sheet, 124, 112, 106, 21);
    for (const char* s : {"12", "15", "20"}) combo->Items()->Add(s);
    combo->SetText("15");
    auto* check = Place<TCheckBox>(sheet, 250, 8, 140, 17, "Verifica transverso");
    check->SetChecked(true);
    Place<TRadioButton>(sheet, 250, 30, 140, 17, "Simples")->SetChecked(true);
    Place<TRadioButton>(sheet, 250, 50, 140, 17, "Completo");
    auto* group = Place<TGroupBox>(sheet, 250, 76, 170, 70, "Aço");
    Place<TLabel>(group, 10, 24, 150, 16, "Armaduras ordinárias");
    auto* radios = Place<TRadioGroup>(sheet, 430, 8, 170, 90, "Passo");
    for (const char* s : {"Msd", "+ Mfctk", "Flecha"}) radios->Items()->Add(s);
    radios->SetItemIndex(0);
    auto* panel = Place<TPanel>(sheet, 430, 106, 170, 40, "Painel");
    panel->SetBevelInner(bvLowered);
    Place<TBevel>(sheet, 8, 200, 592, 2);
    Place<TScrollBar>(sheet, 8, 210, 200, 17);
    auto* updownEdit = Place<TEdit>(sheet, 220, 208, 50, 21);
    auto* updown = Place<TUpDown>(sheet, 270, 208, 16, 21);
    updown->SetAssociate(updownEdit);
    updown->SetPosition(5);
    auto* shape = Place<TShape>(sheet, 300, 206, 40, 26);
    shape->SetShape(stEllipse);
    auto* anim = Place<TAnimate>(sheet, 350, 206, 80, 50);
    anim->SetCommonAVI(aviFindFile);
    Place<TButton>(&form, 400, 350, 100, 25, "OK")->SetDefault(true);
    auto* cancel = Place<TBitBtn>(&form, 510, 350, 100, 25);
    cancel->SetKind(bkCancel);
    auto* status = Place<TStatusBar>(&form, 0, 0, 640, 20);
    status->SetAlign(TAlign::alBottom);
    status->SetSimplePanel(true);
    status->SetSimpleText("Pronto.");

    form.Show();
    // Rendered after Show. The picture is saved to the temporary directory for a person to look
    // at, and ASSERT_TRUE stops the test if saving fails.
    const QImage picture = form.RenderToImage();
    const QString file = QDir::temp().filePath("dimquarzeno-demonstration.png");
    ASSERT_TRUE(picture.save(file));
    // Something of every control is there: the classic colours, not a blank form.
    QSet<QRgb> colours;
    // Sampling every second pixel in both directions reads a quarter of the image and still
    // collects the distinct colours; at least six must be found.
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
    EXPECT_GE(colours.size(), 6);
}
