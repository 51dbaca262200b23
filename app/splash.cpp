/*
 * Builds the start-up window entirely in code. Five pictures are painted once into bitmaps and
 * kept hidden, alongside a caption line and the hidden tip-dialog controls bound to an in-memory
 * table. During start-up, each MostraEstado call changes the caption and, by the step counter
 * FPasso, reveals one more picture. MostraTopicos then hides the window, reveals the tip controls
 * and runs it modally. OnCreate loads topicos.cds and moves to a random tip, and a field data link
 * copies the current record's topico into the read-only memo whenever the record changes.
 */
#include "splash.h"
#include "ajuda.h"
#include "componentes.h"
#include "programdir.h"
#include "platform/rtl/services.h"
#include "platform/ui/graphics/canvas.h"

#include <QDir>
#include <QFileInfo>

TFrmSplash* FrmSplash = nullptr;

namespace {

constexpr TColor kFundo = RGB(22, 38, 66);
// The colour that lets the form show through the centre piece and the OK glyph.
constexpr TColor kChave = clFuchsia;
constexpr TColor kBetao = RGB(172, 174, 170), kBetaoEscuro = RGB(96, 98, 96);
constexpr TColor kBarro = RGB(198, 100, 60), kBarroEscuro = RGB(128, 56, 32), kCelula = RGB(108, 46, 26);
constexpr TColor kVigota = RGB(112, 116, 124), kVigotaEscura = RGB(60, 62, 68);
constexpr TColor kAco = RGB(40, 40, 48);

// Sets a solid fill and an outline of the given colour and width; later shape calls draw with them
// until something changes them.
void Solido(TCanvas& c, TColor fill, TColor line, int width = 1) {
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(fill);
    c.Pen()->SetStyle(psSolid);
    c.Pen()->SetColor(line);
    c.Pen()->SetWidth(width);
}

// Sizes the image's bitmap to the picture's size and returns its canvas, so each picture is drawn
// at its exact pixel size.
TCanvas& NovaImagem(TImage* image, int width, int height) {
    TBitmap* b = image->Picture()->Bitmap();
    b->SetSize(width, height);
    return *b->Canvas();
}

// Vertical gradient, filled one pixel row at a time, with t running from 0 to 255 over the height.
// For h = 170, row 0 is the top colour, row 169 the bottom colour, and row 85 has t = 128, about
// halfway. A height of 1 gives the top colour alone.
void Degrade(TCanvas& c, const TRect& r, TColor top, TColor bottom) {
    const int h = r.Height();
    for (int y = 0; y < h; ++y) {
        const int t = h > 1 ? y * 255 / (h - 1) : 0;
        auto mix = [t](int a, int b) { return a + (b - a) * t / 255; };
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                                mix(GetBValue(top), GetBValue(bottom))));
        c.FillRect(Rect(r.Left, r.Top + y, r.Right, r.Top + y + 1));
    }
}

// The brush is cleared so the picture shows around the letters.
void Texto(TCanvas& c, int x, int y, const QString& text, TColor color, int height = -11) {
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetName("Arial");
    c.Font()->SetHeight(height);
    c.Font()->SetColor(color);
    c.TextOut(x, y, text);
}

// A hollow block seen from its end: two rows of three cells.
void Bloco(TCanvas& c, int x, int y, int w, int h) {
    Solido(c, kBarro, kBarroEscuro);
    c.Rectangle(x, y, x + w, y + h);
    // Three cells across leave four 4-pixel gaps (16), and two rows leave three (12). The 84 by 46
    // blocks thus get cells 22 by 17.
    const int cw = (w - 16) / 3, ch = (h - 12) / 2;
    c.Brush()->SetColor(kCelula);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const int cx = x + 4 + col * (cw + 4), cy = y + 4 + row * (ch + 4);
            c.Rectangle(cx, cy, cx + cw, cy + ch);
        }
}

// A precast joist, an inverted T centred on xc, standing on `bottom`.
void Vigota(TCanvas& c, int xc, int top, int bottom, int foot) {
    Solido(c, kVigota, kVigotaEscura);
    // The outline runs from the top of a 6-pixel web down to the foot, which reaches foot + 1
    // either side of xc and is foot pixels high.
    c.Polygon({{xc - 3, top}, {xc + 3, top}, {xc + 3, bottom - foot}, {xc + foot + 1, bottom - foot},
               {xc + foot + 1, bottom}, {xc - foot - 1, bottom}, {xc - foot - 1, bottom - foot}, {xc - 3, bottom - foot}});
}

// Top left: the section of a beam-and-block floor under a sky.
void DesenhaSeccao(TCanvas& c, int w, int h) {
    Degrade(c, Rect(0, 0, w, h), RGB(150, 196, 232), RGB(234, 243, 250));
    // In pixels, the compression layer starts at topo and is lamina thick. Blocks and joists fill
    // altura beneath it and stand on base (58 + 16 + 48 = 122). One joist repeats every passo.
    const int topo = 58, lamina = 16, altura = 48, passo = 62;
    const int base = topo + lamina + altura;
    // Starting left of 0 and running past w makes the repeating pattern bleed off both edges.
    for (int xc = -24; xc < w + passo; xc += passo) {
        Bloco(c, xc + 7, topo + lamina, passo - 14, altura - 8);
        Solido(c, kBetao, kBetao);
        // Concrete fills the gap between neighbouring blocks around the web; it is drawn before
        // the joist, so the joist shows on it.
        c.Rectangle(xc - 7, topo + lamina - 1, xc + 8, base - 8);
        Vigota(c, xc, topo + lamina + 8, base, 8);
    }
    // The layer is drawn after the blocks and joists so it covers their tops, and the steel dots
    // come after it so they show on it.
    Solido(c, kBetao, kBetaoEscuro);
    c.Rectangle(-1, topo, w + 1, topo + lamina);
    Solido(c, kAco, kAco);
    for (int x = 10; x < w; x += 20) c.Ellipse(x - 2, topo + 5, x + 3, topo + 10);
    Solido(c, RGB(228, 226, 220), RGB(160, 158, 150));
    c.Rectangle(-1, base, w + 1, base + 5);
    Texto(c, 12, 20, "Lajes aligeiradas de vigotas e blocos", RGB(30, 52, 90), -13);
}

void Seta(TCanvas& c, int x1, int y, int x2) {
    c.MoveTo(x1, y);
    c.LineTo(x2, y);
    c.Polygon({{x1, y}, {x1 + 6, y - 3}, {x1 + 6, y + 3}});
    c.Polygon({{x2, y}, {x2 - 6, y - 3}, {x2 - 6, y + 3}});
}

// Top right: the plan of three slabs spanning between walls, in blueprint colours.
void DesenhaPlanta(TCanvas& c, int w, int h) {
    Solido(c, RGB(30, 70, 124), RGB(30, 70, 124));
    c.FillRect(Rect(0, 0, w, h));
    c.Pen()->SetColor(RGB(46, 90, 148));
    for (int x = 0; x < w; x += 15) { c.MoveTo(x, 0); c.LineTo(x, h); }
    for (int y = 0; y < h; y += 15) { c.MoveTo(0, y); c.LineTo(w, y); }
    const TRect planta = Rect(18, 24, w - 18, h - 24);
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetColor(RGB(200, 222, 244));
    c.Rectangle(planta);
    // Walls at 0, 2/5, 7/10 and the end of the plan's width give three spans of unequal length.
    const int xs[] = {planta.Left, planta.Left + planta.Width() * 2 / 5, planta.Left + planta.Width() * 7 / 10,
                      planta.Right - 1};
    for (int i = 0; i < 4; ++i) {
        Solido(c, clWhite, clWhite);
        c.Rectangle(xs[i] - 2, planta.Top, xs[i] + 2, planta.Bottom);
    }
    for (int i = 0; i < 3; ++i) {
        Solido(c, RGB(200, 222, 244), RGB(200, 222, 244));
        // Each span gets a two-headed arrow, inset 8 pixels from its walls, and a label from L1 to
        // L3 near its middle.
        Seta(c, xs[i] + 8, (planta.Top + planta.Bottom) / 2, xs[i + 1] - 8);
        Texto(c, (xs[i] + xs[i + 1]) / 2 - 7, planta.Top + 10, QStringLiteral("L%1").arg(i + 1), clWhite);
    }
    Texto(c, planta.Left, planta.Bottom + 6, "Piso 1", RGB(200, 222, 244));
}

// Bottom left: a continuous beam of three equal spans under a uniform load, with its bending
// moments (-qL²/10 over the inner supports).
void DesenhaViga(TCanvas& c, int w, int h) {
    Solido(c, RGB(250, 246, 236), RGB(250, 246, 236));
    c.FillRect(Rect(0, 0, w, h));
    // The beam runs between 24-pixel margins in three equal spans; for w = 300 each span is 84
    // pixels. Load arrows stand every 14 pixels above it.
    const int x0 = 24, x1 = w - 24, viga = 78, vao = (x1 - x0) / 3;
    const TColor azul = RGB(30, 90, 170);
    Solido(c, azul, azul);
    c.MoveTo(x0, 42);
    c.LineTo(x1 + 1, 42);
    for (int x = x0; x <= x1; x += 14) {
        c.MoveTo(x, 42);
        c.LineTo(x, viga - 6);
        c.Polygon({{x - 3, viga - 10}, {x + 3, viga - 10}, {x, viga - 4}});
    }
    Texto(c, x0 - 14, 34, "q", azul, -13);
    Solido(c, RGB(44, 44, 44), RGB(44, 44, 44));
    c.Rectangle(x0 - 8, viga - 3, x1 + 9, viga + 3);
    // Each of the four supports gets a triangle, a ground line and five hatch strokes.
    for (int k = 0; k <= 3; ++k) {
        const int xs = x0 + k * vao;
        Solido(c, RGB(150, 150, 150), RGB(44, 44, 44));
        c.Polygon({{xs, viga + 3}, {xs - 8, viga + 17}, {xs + 8, viga + 17}});
        c.MoveTo(xs - 12, viga + 18);
        c.LineTo(xs + 13, viga + 18);
        for (int d = -10; d <= 10; d += 5) { c.MoveTo(xs + d, viga + 18); c.LineTo(xs + d - 4, viga + 23); }
    }
    const int eixo = 150;
    // Moments are in units of qL², scaled by 420 pixels: 0 at the end supports, -0.1 over the
    // inner ones, plus 0.5 t(1-t), which adds 0.125 at midspan. The middle span thus peaks at
    // 0.025 and the end spans at 0.075, about 31 pixels. Positive values lie below the axis, since
    // y grows downward.
    const double escala = 420, apoios[] = {0, -0.1, -0.1, 0};
    // The polygon starts and ends on the axis so the fill closes along it, with 21 points per span
    // between those two ends.
    std::vector<TPoint> momentos{{x0, eixo}};
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i <= 20; ++i) {
            const double t = i / 20.0;
            const double m = apoios[s] * (1 - t) + apoios[s + 1] * t + 0.5 * t * (1 - t);
            // At i = 20 a span's last point falls exactly on the next span's first, so the curve
            // has no gaps.
            momentos.push_back({x0 + s * vao + i * vao / 20, eixo + static_cast<int>(m * escala)});
        }
    momentos.push_back({x0 + 3 * vao, eixo});
    Solido(c, RGB(244, 190, 178), RGB(190, 52, 40));
    c.Polygon(momentos);
    c.Pen()->SetColor(RGB(120, 120, 120));
    c.Pen()->SetStyle(psDot);
    c.MoveTo(x0 - 8, eixo);
    c.LineTo(x1 + 9, eixo);
    Texto(c, x0 - 18, eixo - 8, "M", RGB(190, 52, 40), -13);
    Solido(c, RGB(90, 90, 90), RGB(90, 90, 90));
    c.MoveTo(x0, h - 22);
    c.LineTo(x0 + 3 * vao + 1, h - 22);
    for (int k = 0; k <= 3; ++k) {
        c.MoveTo(x0 + k * vao, h - 27);
        c.LineTo(x0 + k * vao, h - 16);
        if (k < 3) Texto(c, x0 + k * vao + vao / 2 - 3, h - 38, "L", RGB(90, 90, 90));
    }
}

// Right: a stack of hollow blocks in perspective.
void DesenhaBlocos(TCanvas& c, int w, int h) {
    Degrade(c, Rect(0, 0, w, h), RGB(246, 234, 216), RGB(222, 192, 162));
    // Blocks are 84 by 46 with 2-pixel joints. dx and dy give the receding depth of the top row's
    // upper faces and the right column's side faces.
    const int bw = 84, bh = 46, dx = 14, dy = 10, x0 = 22, y0 = 52;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const int x = x0 + col * (bw + 2), y = y0 + row * (bh + 2);
            Bloco(c, x, y, bw, bh);
            if (row == 0) {
                Solido(c, RGB(222, 136, 96), kBarroEscuro);
                c.Polygon({{x, y}, {x + dx, y - dy}, {x + bw + dx, y - dy}, {x + bw, y}});
            }
            if (col == 1) {
                Solido(c, RGB(150, 70, 40), kBarroEscuro);
                c.Polygon({{x + bw, y}, {x + bw + dx, y - dy}, {x + bw + dx, y + bh - dy}, {x + bw, y + bh}});
            }
        }
    Solido(c, RGB(170, 140, 112), RGB(170, 140, 112));
    // The ground strip lies just below the third row.
    c.FillRect(Rect(x0 - 8, y0 + 3 * (bh + 2), x0 + 2 * (bw + 2) + dx + 8, y0 + 3 * (bh + 2) + 3));
}

// Centre: the emblem, a joist between two blocks under the compression layer, in a ring.
void DesenhaEmblema(TCanvas& c, int w, int h) {
    // The fixed coordinates below suit the 120 by 120 image; only the fill and the ring follow w
    // and h.
    Solido(c, kChave, kChave);
    c.FillRect(Rect(0, 0, w, h));
    Solido(c, clWhite, RGB(192, 40, 40), 3);
    c.Ellipse(6, 6, w - 6, h - 6);
    Bloco(c, 24, 46, 28, 40);
    Bloco(c, 68, 46, 28, 40);
    Solido(c, kBetao, kBetao);
    c.Rectangle(52, 45, 68, 80);
    Vigota(c, 60, 52, 88, 8);
    Solido(c, kBetao, kBetaoEscuro);
    c.Rectangle(22, 34, 98, 46);
}

// A 16 by 16 green tick on the key colour, for the Continuar button's glyph.
void DesenhaVisto(TBitmap& b) {
    b.SetSize(16, 16);
    TCanvas& c = *b.Canvas();
    Solido(c, kChave, kChave);
    c.FillRect(Rect(0, 0, 16, 16));
    Solido(c, RGB(0, 128, 0), RGB(0, 128, 0), 3);
    c.Polyline({{2, 8}, {6, 12}, {13, 3}});
}

}  // namespace

TFrmSplash::TFrmSplash(TComponent* owner) : TForm(owner) {
    SetFormName("FrmSplash");
    SetCaption("Aguarde, por favor...");
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBorderIcons(0);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(527);
    SetClientHeight(424);
    SetColor(kFundo);
    SetShowHint(true);

    // Each picture at its place, drawn at its size.
    auto image = [this](const QString& name, int x, int y, int w, int h, void (*desenha)(TCanvas&, int, int)) {
        // Each picture is painted once, here, and left hidden; MostraEstado reveals them one at a
        // time.
        auto* i = new TImage(this);
        i->SetName(name);
        i->SetParent(this);
        i->SetBounds(x, y, w, h);
        i->SetVisible(false);
        desenha(NovaImagem(i, w, h), w, h);
        return i;
    };
    Image5 = image("Image5", 0, 0, 300, 170, DesenhaSeccao);
    Image1 = image("Image1", 300, 0, 227, 170, DesenhaPlanta);
    Image2 = image("Image2", 0, 170, 300, 222, DesenhaViga);
    Image4 = image("Image4", 300, 170, 227, 222, DesenhaBlocos);
    // The emblem overlaps the point where the four other pictures meet, (300, 170).
    Image3 = image("Image3", 203, 111, 120, 120, DesenhaEmblema);
    Image3->SetTransparent(true);

    auto label = [this](const QString& name, const QString& caption, int x, int w, TColor color) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetAutoSize(false);
        // Every label sits on the same line, at y 402, below the pictures.
        l->SetBounds(x, 402, w, 16);
        l->SetCaption(caption);
        l->SetTransparent(true);
        l->Font()->SetHeight(-13);
        l->Font()->SetColor(color);
        return l;
    };
    Legenda = label("Legenda", QString(), 8, 380, clWhite);
    Label2 = label("Label2", "DimQUARZENO", 392, 127, clRed);
    Label2->Font()->SetName("Arial");
    Label2->SetAlignment(taRightJustify);
    Label2->OnDblClick = [this](TObject* s) { Label2DblClick(s); };

    // Defined here with the two fields of topicos.cds. FormCreate opens it, either from the file
    // or empty.
    CDSTopicos = NewTable(this, "CDSTopicos");
    CDSTopicos->FieldDefs().Add("numero", TFieldType::ftInteger);
    CDSTopicos->FieldDefs().Add("topico", TFieldType::ftMemo);
    DSTopicos = NewSource(this, "DSTopicos", CDSTopicos);

    DBTopico = new TMemo(this);
    DBTopico->SetName("DBTopico");
    DBTopico->SetParent(this);
    DBTopico->SetBounds(12, 240, 503, 112);
    DBTopico->SetReadOnly(true);
    // Read-only and disabled, so the text changes only through the data link.
    DBTopico->SetEnabled(false);
    DBTopico->SetColor(clInactiveBorder);
    DBTopico->SetHint("Tópico do dia");
    DBTopico->SetVisible(false);
    DBTopico->SetText(QString());
    // The memo is a plain control, so this link does the binding: each change of the current
    // record or its data calls MostraTopico.
    FTopicoLink = std::make_unique<TFieldDataLink>();
    FTopicoLink->OnDataChange = [this](TObject*) { MostraTopico(); };
    FTopicoLink->SetDataSource(DSTopicos);
    FTopicoLink->SetFieldName("topico");

    auto button = [this](TButton* b, const QString& name, const QString& caption, const QString& hint, int x) {
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(x, 362, 90, 25);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetVisible(false);
    };
    BtnTopico = new TButton(this);
    button(BtnTopico, "BtnTopico", "Tópico >>", "Ver o tópico seguinte", 12);
    BtnTopico->OnClick = [this](TObject* s) { BtnTopicoClick(s); };
    BtnAjuda = new TButton(this);
    button(BtnAjuda, "BtnAjuda", "Ajuda", "Consultar a ajuda", 108);
    BtnAjuda->OnClick = [this](TObject* s) { BtnAjudaClick(s); };
    BtnOK = new TBitBtn(this);
    BtnOK->SetKind(bkOK);
    button(BtnOK, "BtnOK", "&Continuar", "Usar o programa", 425);
    BtnOK->SetLayout(blGlyphRight);
    TBitmap visto;
    DesenhaVisto(visto);
    BtnOK->SetGlyph(&visto);
    // Continuar takes the focus when the dialog opens, so Enter closes it.
    BtnOK->SetTabOrder(0);

    // FormCreate runs as the OnCreate handler and is not called here; it fills the table the link
    // points at.
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

TFrmSplash::~TFrmSplash() {
    // The global is cleared only if it still names this window, so freeing another instance leaves
    // it alone.
    if (FrmSplash == this) FrmSplash = nullptr;
}

void TFrmSplash::MostraTopico() {
    TField* f = FTopicoLink->Field();
    // An unbound field or an empty table gives an empty memo instead of an old tip.
    DBTopico->SetText(f && !CDSTopicos->IsEmpty() ? f->AsString() : QString());
}

void TFrmSplash::FormCreate(TObject*) {
    // FPasso restarts at 0, so the picture steps begin with the first piece.
    FPasso = 0;
    const QFileInfo file(QDir(ProgramDir()).filePath("topicos.cds"));
    // An empty file holds no tips, like a missing one.
    if (!file.isFile() || file.size() == 0) {
        CDSTopicos->CreateDataSet();
        return;
    }
    // Controls are detached while loading and stepping through records, so the link is not fired
    // for each Next. They are reattached on both the normal path and the error path.
    CDSTopicos->DisableControls();
    try {
        CDSTopicos->LoadFromFile(file.filePath());
        Randomize();
        // Never the last tip first; one tip or none leaves nothing to draw.
        const int n = CDSTopicos->RecordCount();
        // With 5 tips, Random(4) gives 0 to 3, and r Next calls from First land on that record.
        const int r = n >= 2 ? Random(n - 1) : 0;
        CDSTopicos->First();
        for (int i = 0; i < r; ++i) CDSTopicos->Next();
    } catch (...) {
        // The error is shown; the dialog still works, with no tip.
        CDSTopicos->EnableControls();
        // Controls are reattached and, if loading left the table closed, it is opened empty before
        // the exception is passed on.
        if (!CDSTopicos->Active()) CDSTopicos->CreateDataSet();
        throw;
    }
    CDSTopicos->EnableControls();
}

void TFrmSplash::MostraEstado(const QString& Texto) {
    Legenda->SetCaption(Texto);
    TImage* peca = nullptr;
    // Step 0 reveals the top right, 1 the right, 2 the bottom left, 3 the top left and 5 the
    // centre. Step 4 and steps past 5 change only the text.
    switch (FPasso) {
    case 0: peca = Image1; break;
    case 1: peca = Image4; break;
    case 2: peca = Image2; break;
    case 3: peca = Image5; break;
    case 5: peca = Image3; break;
    default: break;
    }
    if (peca) peca->SetVisible(true);
    ++FPasso;
    // Repaints at once; during start-up, Application->Run has not yet started the message loop.
    Update();
}

TModalResult TFrmSplash::MostraTopicos() {
    // Hidden first, so ShowModal is handed a window that is not yet showing.
    Hide();
    for (TControl* c : std::initializer_list<TControl*>{BtnTopico, DBTopico, BtnAjuda, BtnOK}) c->SetVisible(true);
    return ShowModal();
}

void TFrmSplash::BtnTopicoClick(TObject*) {
    // Moves one tip forward and wraps to the first after the last. On an empty table both tests
    // see Eof, so only First is called.
    if (!CDSTopicos->Eof()) CDSTopicos->Next();
    if (CDSTopicos->Eof()) CDSTopicos->First();
}

void TFrmSplash::BtnAjudaClick(TObject*) { AbreAjuda(); }

void TFrmSplash::Label2DblClick(TObject*) {
    // A white name turns red, and any other colour turns white, so the starting red alternates
    // with white.
    Label2->Font()->SetColor(Label2->Font()->Color() == clWhite ? clRed : clWhite);
}
