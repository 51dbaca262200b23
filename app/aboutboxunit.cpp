/*
 * Builds the about dialog in code. It holds two image lists of three square pictures each, the
 * name and version labels, a two-tab page control of credits, an OK button and a timer. FormCreate
 * starts the timer on the floor pictures. Each tick steps FIndice through 0, 1, 2 and repaints the
 * icon's bitmap from FImagens. Changing tab points FImagens at the other list and sets FIndice to
 * -1, so the next tick starts that list at its first picture.
 */
#include "aboutboxunit.h"
#include "platform/ui/graphics/canvas.h"

namespace {

constexpr int kLado = 100;  // the pictures are square

// Three stages of a beam-and-block floor going up: the joists, the blocks between them, the
// concrete topping over both.
void DesenhaLaje(TCanvas& c, int etapa) {
    c.Pen()->SetColor(clBlack);
    // base is the bottom of the joists; every part of the floor is placed relative to it.
    const int base = 72;
    // The topping spans base-34 to base-22, so it rests on the joists' tops at base-22.
    if (etapa >= 2) {
        c.Brush()->SetColor(clSilver);
        c.Rectangle(6, base - 34, 94, base - 22);
    }
    for (int x : {10, 46, 82}) {
        c.Brush()->SetColor(clGray);
        // Each joist is an inverted T: an 8-pixel foot 4 high and a 4-pixel web up to base-22.
        // With x=10 the foot spans 10..18 and the web 12..16.
        c.Polygon({{x, base}, {x + 8, base}, {x + 8, base - 4}, {x + 6, base - 4}, {x + 6, base - 22},
                   {x + 2, base - 22}, {x + 2, base - 4}, {x, base - 4}});
    }
    if (etapa >= 1) {
        c.Brush()->SetColor(0x4060C0);  // fired clay
        // The blocks at 18 and 54 fill x+1..x+27, so they span 19..45 and 55..81, exactly the gaps
        // between the joist feet at 10..18, 46..54 and 82..90.
        for (int x : {18, 54}) {
            c.Rectangle(x + 1, base - 22, x + 27, base);
            c.Brush()->SetColor(clWhite);
            c.Rectangle(x + 5, base - 17, x + 12, base - 6);
            c.Rectangle(x + 16, base - 17, x + 23, base - 6);
            c.Brush()->SetColor(0x4060C0);
        }
    }
    c.Pen()->SetColor(clGray);
    // A ground line one pixel below the feet.
    c.MoveTo(4, base + 1);
    c.LineTo(96, base + 1);
}

// A beam on two supports: bare, under its load, and bending with its moment diagram.
void DesenhaViga(TCanvas& c, int etapa) {
    // y places the straight beam and the supports; at stage 2 the supports sit 4 pixels lower,
    // under the sagging beam.
    const int y = etapa >= 2 ? 58 : 54;
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clSilver);
    if (etapa >= 2) {
        // The deflected beam: a shallow sag between the supports.
        std::vector<TPoint> eixo;
        for (int x = 12; x <= 88; x += 4) {
            // t runs from 0 to 1 across 12..88, and 4t(1-t) peaks at 1 mid-span, so the sag is at
            // most 8 pixels. At x=48, t is about 0.474, which gives 7.98 and is cut to 7, so y is
            // 61.
            const double t = (x - 12) / 76.0;
            eixo.push_back({x, 54 + static_cast<int>(8 * 4 * t * (1 - t))});
        }
        c.Polyline(eixo);
        c.Pen()->SetColor(clRed);
        // The diagram opens and closes on the line y=70, so the parabola, at most 22 pixels deep,
        // is drawn against its baseline.
        std::vector<TPoint> momento{{12, 70}};
        for (int x = 12; x <= 88; x += 4) {
            const double t = (x - 12) / 76.0;
            momento.push_back({x, 70 + static_cast<int>(22 * 4 * t * (1 - t))});
        }
        momento.push_back({88, 70});
        c.Polyline(momento);
        c.Pen()->SetColor(clBlack);
    } else {
        c.Rectangle(10, y - 4, 90, y + 2);
    }
    // Each support is a triangle with its apex under the beam and a base 12 pixels wide.
    for (int x : {12, 88}) c.Polygon({{x, y + 2}, {x - 6, y + 12}, {x + 6, y + 12}});
    if (etapa >= 1) {
        c.Pen()->SetColor(clBlue);
        // Six arrows, at x = 16, 28, 40, 52, 64 and 76, run from 22 down to 44, each with a
        // two-stroke head. The line at 22 joins their tails.
        for (int x = 16; x <= 84; x += 12) {
            c.MoveTo(x, 22);
            c.LineTo(x, 44);
            c.MoveTo(x - 3, 40);
            c.LineTo(x, 44);
            c.LineTo(x + 4, 39);
        }
        c.MoveTo(14, 22);
        c.LineTo(87, 22);
    }
}

// Each list gets stages 0, 1 and 2 in that order, so the image index is the stage. The frame is
// drawn after the picture so that no drawing covers it.
void EncheImagens(TImageList* lista, void (*desenha)(TCanvas&, int)) {
    lista->SetWidth(kLado);
    lista->SetHeight(kLado);
    for (int etapa = 0; etapa < 3; ++etapa) {
        TBitmap imagem(kLado, kLado);
        TCanvas& c = *imagem.Canvas();
        c.Brush()->SetColor(clWhite);
        c.FillRect(Rect(0, 0, kLado, kLado));
        desenha(c, etapa);
        c.Brush()->SetColor(clGray);
        c.FrameRect(Rect(0, 0, kLado, kLado));
        lista->Add(&imagem);
    }
}

// A label at left 10 and the given top. Callers ignore the pointer it returns.
TLabel* Etiqueta(TComponent* owner, TWinControl* parent, const QString& name, int top, const QString& caption) {
    auto* l = new TLabel(owner);
    l->SetName(name);
    l->SetParent(parent);
    l->SetLeft(10);
    l->SetTop(top);
    l->SetCaption(caption);
    return l;
}

}  // namespace

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
    SetFormName("AboutBox");
    SetCaption("Autores do Programa");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(298);
    SetClientHeight(309);

    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    // ImageList1 belongs to TabSheet1 and ImageList2 to TabSheet2, the same pairing
    // PageControl1Change uses.
    EncheImagens(ImageList1, DesenhaLaje);
    ImageList2 = new TImageList(this);
    ImageList2->SetName("ImageList2");
    EncheImagens(ImageList2, DesenhaViga);

    ProgramIcon = new TImage(this);
    ProgramIcon->SetName("ProgramIcon");
    ProgramIcon->SetParent(this);
    ProgramIcon->SetBounds(8, 8, kLado, kLado);
    ProgramIcon->SetStretch(true);
    // The icon shows the first floor picture before the timer's first tick.
    ImageList1->GetBitmap(0, ProgramIcon->Picture()->Bitmap());

    ProductName = new TLabel(this);
    ProductName->SetName("ProductName");
    ProductName->SetParent(this);
    ProductName->SetBounds(124, 24, 160, 24);
    ProductName->SetCaption("DimQUARZENO");
    ProductName->Font()->SetSize(14);
    ProductName->Font()->SetStyle(fsBold);
    Version = new TLabel(this);
    Version->SetName("Version");
    Version->SetParent(this);
    Version->SetBounds(124, 60, 160, 16);
    Version->SetCaption("Versão 1.0");

    PageControl1 = new TPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 118, 282, 148);
    PageControl1->SetTabPosition(tpBottom);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName("TabSheet1");
    TabSheet1->SetCaption("Programação");
    TabSheet1->SetPageControl(PageControl1);
    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetName("TabSheet2");
    TabSheet2->SetCaption("Cálculo");
    TabSheet2->SetPageControl(PageControl1);
    Etiqueta(this, TabSheet1, "Label1", 10, "Concepção e programação:");
    Etiqueta(this, TabSheet1, "Label2", 30, "Equipa de desenvolvimento K9");
    Etiqueta(this, TabSheet1, "Label3", 58, "Contactos:");
    Etiqueta(this, TabSheet1, "Label4", 78, "através do distribuidor do programa");
    Etiqueta(this, TabSheet2, "Label5", 10, "Métodos de cálculo:");
    Etiqueta(this, TabSheet2, "Label6", 30, "Lajes aligeiradas de vigotas e blocos");
    Etiqueta(this, TabSheet2, "Label7", 50, "Vigas contínuas pelo método de Cross");
    Etiqueta(this, TabSheet2, "Label8", 78, "Gama de lajes representativa");
    PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };

    OKButton = new TButton(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetBounds(111, 276, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // The timer stays off until FormCreate. At 750 ms a picture, one cycle of three stages takes
    // 2.25 s.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(750);
    Timer1->SetOnTimer([this](TObject* s) { Timer1Timer(s); });

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TAboutBox::FormCreate(TObject*) {
    FImagens = ImageList1;
    // -1 makes the first tick show picture 0: (-1+1)%3 = 0.
    FIndice = -1;
    Timer1->SetEnabled(true);
    PageControl1->SetActivePage(TabSheet1);
}

void TAboutBox::Timer1Timer(TObject*) {
    // Wraps after the last stage: from 2, (2+1)%3 gives 0.
    FIndice = (FIndice + 1) % 3;
    TBitmap* icone = ProgramIcon->Picture()->Bitmap();
    TCanvas& c = *icone->Canvas();
    c.Brush()->SetColor(clWhite);
    // The icon is cleared to its own bitmap size, not kLado, before the next picture is drawn over
    // it.
    c.FillRect(Rect(0, 0, icone->Width(), icone->Height()));
    FImagens->Draw(&c, 0, 0, FIndice);
    // The bitmap was changed through its canvas, so the image is repainted to show it.
    ProgramIcon->Repaint();
}

void TAboutBox::PageControl1Change(TObject*) {
    // Any page other than TabSheet1 selects the beam pictures.
    FImagens = PageControl1->ActivePage() == TabSheet1 ? ImageList1 : ImageList2;
    FIndice = -1;
}
