// Writes desenhos.cds, the detail drawings of the drawings window, from a list of titles:
//   mkdesenhos <desenhos.tsv> <desenhos.cds>
// Each line of the list is a picture's file name and its title, separated by a tab; the file
// name says which of the drawings below goes into the row. The drawings are illustrations of
// the usual details of a beam-and-block floor, drawn here as PNG line drawings.
#include "platform/db/clientdataset.h"
#include "platform/rtl/exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kLargura = 480, kAltura = 320;
// Heights of the floor in every section along the joists.
constexpr int kTopo = 110, kLamina = 126, kPeVigota = 162, kFundo = 172;

const QColor kBetao(222, 222, 222), kPrefabricado(190, 190, 190), kAco(40, 40, 40), kTijolo(236, 206, 180);

class TDesenho {
public:
    explicit TDesenho(QImage& image) : p(&image) {
        p.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        p.setFont(font);
    }

    void Area(const QRectF& r, const QColor& fill, Qt::BrushStyle hatch = Qt::NoBrush) {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(fill);
        p.drawRect(r);
        if (hatch != Qt::NoBrush) {
            p.setPen(Qt::NoPen);
            p.setBrush(QBrush(QColor(110, 110, 110), hatch));
            p.drawRect(r);
        }
    }

    // A hollow block cut along its length: its shell and the two voids.
    void Bloco(qreal x1, qreal x2, qreal topo, qreal fundo) {
        Area(QRectF(x1, topo, x2 - x1, fundo - topo), kTijolo);
        const qreal h = (fundo - topo - 12) / 2;
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x1 + 5, topo + 4, x2 - x1 - 10, h));
        p.drawRect(QRectF(x1 + 5, topo + 8 + h, x2 - x1 - 10, h));
    }

    // A row of blocks from x1 to x2, sitting on the joists' feet.
    void Blocos(qreal x1, qreal x2) {
        for (qreal x = x1; x < x2 - 4; x += 50) Bloco(x, std::min(x + 50, x2), kLamina, kPeVigota);
    }

    // The prestressed joist along its length: its foot under the blocks, with its wires.
    void VigotaLongitudinal(qreal x1, qreal x2) {
        Area(QRectF(x1, kPeVigota, x2 - x1, kFundo - kPeVigota), kPrefabricado);
        Varao({{x1 + 3, kFundo - 4}, {x2 - 3, kFundo - 4}}, 1.5);
    }

    // The joist cut across: an inverted T with two wires in the foot.
    void VigotaSeccao(qreal x, qreal fundo) {
        QPolygonF t;
        t << QPointF(x - 14, fundo) << QPointF(x + 14, fundo) << QPointF(x + 14, fundo - 10) << QPointF(x + 5, fundo - 14)
          << QPointF(x + 5, fundo - 44) << QPointF(x - 5, fundo - 44) << QPointF(x - 5, fundo - 14)
          << QPointF(x - 14, fundo - 10);
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(kPrefabricado);
        p.drawPolygon(t);
        Seccao(x - 7, fundo - 5, 2.5);
        Seccao(x + 7, fundo - 5, 2.5);
    }

    // A block cut across, between two joists: the shell resting on their feet, three voids.
    void BlocoSeccao(qreal x1, qreal x2, qreal fundo) {
        QPolygonF b;
        b << QPointF(x1, fundo - 10) << QPointF(x2, fundo - 10) << QPointF(x2, fundo - 40) << QPointF(x2 - 8, fundo - 46)
          << QPointF(x1 + 8, fundo - 46) << QPointF(x1, fundo - 40);
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(kTijolo);
        p.drawPolygon(b);
        p.setBrush(Qt::white);
        const qreal w = (x2 - x1 - 16) / 3;
        for (int i = 0; i < 3; ++i) p.drawRect(QRectF(x1 + 4 + i * (w + 4), fundo - 38, w, 22));
    }

    void Varao(const QPolygonF& linha, qreal espessura = 2.6) {
        p.setPen(QPen(kAco, espessura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(linha);
    }

    void Seccao(qreal x, qreal y, qreal raio = 3.2) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAco);
        p.drawEllipse(QPointF(x, y), raio, raio);
    }

    // A stirrup with a bar in each corner, inside a beam cut across.
    void Estribo(const QRectF& viga) {
        const QRectF e = viga.adjusted(8, 8, -8, -8);
        p.setPen(QPen(kAco, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(e, 3, 3);
        for (const QPointF& c : {e.topLeft() + QPointF(5, 5), e.topRight() + QPointF(-5, 5),
                                 e.bottomLeft() + QPointF(5, -5), e.bottomRight() + QPointF(-5, -5)})
            Seccao(c.x(), c.y());
    }

    // A leader from the point to its text, whose underline starts at inicio and joins the
    // leader at the nearer end.
    void Nota(QPointF ponto, QPointF inicio, const QString& nota) {
        p.setPen(QPen(Qt::black, 0.9));
        p.setBrush(Qt::black);
        p.drawEllipse(ponto, 2, 2);
        const QPointF fim(inicio.x() + p.fontMetrics().horizontalAdvance(nota) + 6, inicio.y());
        p.drawLine(ponto, ponto.x() < inicio.x() ? inicio : fim);
        p.drawLine(inicio, fim);
        p.drawText(inicio + QPointF(3, -3), nota);
    }

    // A length along the floor, with its ticks and its text over the middle.
    void Cota(qreal x1, qreal x2, qreal y, const QString& texto) {
        p.setPen(QPen(Qt::black, 0.9));
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
        for (qreal x : {x1, x2}) {
            p.drawLine(QPointF(x, y - 5), QPointF(x, y + 5));
            p.drawLine(QPointF(x - 3, y + 3), QPointF(x + 3, y - 3));
        }
        const qreal largura = p.fontMetrics().horizontalAdvance(texto);
        p.drawText(QPointF((x1 + x2 - largura) / 2, y - 4), texto);
    }

    void Rodape() {
        QFont pequena = p.font();
        pequena.setPixelSize(10);
        p.setFont(pequena);
        p.setPen(QColor(120, 120, 120));
        p.drawText(QRectF(0, kAltura - 18, kLargura - 8, 16), Qt::AlignRight, QStringLiteral("Desenho ilustrativo"));
        pequena.setPixelSize(12);
        p.setFont(pequena);
    }

    QPainter p;
};

// The floor along its joists from x1 to x2: topping, blocks and the joist's foot.
void Pavimento(TDesenho& d, qreal x1, qreal x2) {
    d.Area(QRectF(x1, kTopo, x2 - x1, kLamina - kTopo), kBetao, Qt::Dense7Pattern);
    d.Blocos(x1, x2);
    d.VigotaLongitudinal(x1, x2);
}

void ApoioViga(TDesenho& d) {
    const QRectF viga(60, kTopo, 70, 150);
    Pavimento(d, viga.right(), 460);
    d.Area(viga, kBetao, Qt::Dense7Pattern);
    d.VigotaLongitudinal(viga.right() - 10, viga.right());
    d.Estribo(viga);
    d.Varao({{85, kTopo + 8}, {85, kTopo + 6}, {240, kTopo + 6}, {244, kTopo + 12}});
    d.Nota({230, kTopo + 6}, {150, 60}, QStringLiteral("Armadura de ligação"));
    d.Nota({400, kTopo + 8}, {330, 60}, QStringLiteral("Betão complementar"));
    d.Nota({280, 150}, {300, 220}, QStringLiteral("Abobadilha"));
    d.Nota({380, kPeVigota + 5}, {330, 255}, QStringLiteral("Vigota pré-esforçada"));
    d.Nota({viga.right() - 5, kPeVigota + 5}, {150, 220}, QStringLiteral("Entrega da vigota"));
    d.Nota({95, 230}, {24, 300}, QStringLiteral("Viga de betão armado"));
}

void ApoioParede(TDesenho& d) {
    const QRectF cinta(60, kTopo, 70, 70), parede(60, cinta.bottom(), 70, 100);
    Pavimento(d, cinta.right(), 460);
    d.Area(parede, kTijolo, Qt::BDiagPattern);
    d.Area(cinta, kBetao, Qt::Dense7Pattern);
    d.VigotaLongitudinal(cinta.right() - 10, cinta.right());
    d.Estribo(cinta);
    d.Nota({75, 150}, {150, 40}, QStringLiteral("Cinta de betão armado"));
    d.Nota({250, kTopo + 8}, {320, 60}, QStringLiteral("Lâmina de compressão"));
    d.Nota({330, 150}, {300, 225}, QStringLiteral("Abobadilha"));
    d.Nota({250, kPeVigota + 5}, {160, 260}, QStringLiteral("Vigota pré-esforçada"));
    d.Nota({95, 240}, {150, 295}, QStringLiteral("Parede de alvenaria"));
}

void Continuidade(TDesenho& d) {
    const QRectF viga(205, kTopo, 70, 140);
    Pavimento(d, 20, viga.left());
    Pavimento(d, viga.right(), 460);
    d.Area(viga, kBetao, Qt::Dense7Pattern);
    d.VigotaLongitudinal(viga.left(), viga.left() + 10);
    d.VigotaLongitudinal(viga.right() - 10, viga.right());
    d.Estribo(viga);
    d.Varao({{70, kTopo + 14}, {74, kTopo + 7}, {406, kTopo + 7}, {410, kTopo + 14}});
    d.Cota(72, viga.center().x(), 80, QStringLiteral("0,25 L"));
    d.Cota(viga.center().x(), 408, 80, QStringLiteral("0,25 L"));
    d.Nota({330, kTopo + 7}, {300, 40}, QStringLiteral("Armadura de continuidade"));
    d.Nota({240, 230}, {300, 280}, QStringLiteral("Viga de apoio intermédio"));
    d.Nota({120, kPeVigota + 5}, {40, 230}, QStringLiteral("Vigota"));
}

void Tarugo(TDesenho& d) {
    // In plan: joists up the page, rows of blocks beside them, one row left out for the rib.
    const qreal linhas[] = {30, 65, 135, 205, 275, 345, 380};  // the plan's edges and the joists
    const qreal cima = 26, baixo = 262, ribTopo = 134, ribFundo = 158;
    d.Area(QRectF(linhas[0], cima, linhas[6] - linhas[0], baixo - cima), Qt::white);
    for (int i = 0; i < 6; ++i) {
        const qreal x1 = linhas[i] + (i == 0 ? 0 : 7), x2 = linhas[i + 1] - (i == 5 ? 0 : 7);
        for (qreal y = cima + 4; y < baixo - 4; y += 26)
            if (y + 22 <= ribTopo || y >= ribFundo) d.Area(QRectF(x1, y, x2 - x1, 22), kTijolo);
    }
    for (int i = 1; i < 6; ++i) d.Area(QRectF(linhas[i] - 7, cima, 14, baixo - cima), kPrefabricado);
    d.Area(QRectF(linhas[0], ribTopo, linhas[6] - linhas[0], ribFundo - ribTopo), kBetao, Qt::Dense7Pattern);
    d.Varao({{linhas[0] + 6, 146}, {linhas[6] - 6, 146}});
    d.Nota({170, 146}, {180, 290}, QStringLiteral("Tarugo: nervura transversal betonada"));
    d.Nota({135, 90}, {24, 16}, QStringLiteral("Vigotas"));
    d.Nota({240, 60}, {300, 16}, QStringLiteral("Abobadilhas"));
    d.Nota({360, 146}, {400, 200}, QStringLiteral("Varão"));
}

void Distribuicao(TDesenho& d) {
    // Across the joists: feet, blocks between them, the topping with its mesh.
    const qreal fundo = 230, topo = fundo - 46 - 18;
    d.Area(QRectF(30, topo, 370, 18), kBetao, Qt::Dense7Pattern);
    for (qreal x = 50; x <= 450; x += 110) {
        if (x + 110 <= 450) d.BlocoSeccao(x + 14, x + 96, fundo);
        d.VigotaSeccao(x, fundo);
    }
    d.Varao({{34, topo + 8}, {396, topo + 8}}, 1.8);
    for (qreal x = 40; x <= 390; x += 20) d.Seccao(x, topo + 11.5, 2.2);
    d.Nota({300, topo + 9}, {310, 110}, QStringLiteral("Malha de distribuição"));
    d.Nota({120, topo + 3}, {40, 110}, QStringLiteral("Lâmina de compressão"));
    d.Nota({105, fundo - 28}, {160, 285}, QStringLiteral("Abobadilha"));
    d.Nota({380, fundo - 8}, {300, 285}, QStringLiteral("Vigota"));
}

void ZonaMacica(TDesenho& d) {
    const QRectF viga(40, kTopo, 70, 140), macica(viga.right(), kTopo, 90, kFundo - kTopo);
    Pavimento(d, macica.right(), 460);
    d.Area(viga, kBetao, Qt::Dense7Pattern);
    d.Area(macica, kBetao, Qt::Dense7Pattern);
    d.VigotaLongitudinal(viga.right() - 10, macica.right());
    d.Estribo(viga);
    d.Varao({{60, kTopo + 8}, {60, kTopo + 6}, {300, kTopo + 6}, {304, kTopo + 12}});
    d.Cota(macica.left(), macica.right(), 80, QStringLiteral("zona maciça"));
    d.Nota({macica.center().x(), 150}, {230, 260}, QStringLiteral("Betão em toda a altura"));
    d.Nota({75, 230}, {24, 290}, QStringLiteral("Viga"));
    d.Nota({330, 145}, {360, 80}, QStringLiteral("Abobadilha"));
    d.Nota({400, kPeVigota + 5}, {380, 230}, QStringLiteral("Vigota"));
}

const std::map<QString, std::function<void(TDesenho&)>> kDesenhos = {
    {QStringLiteral("apoio-viga.png"), ApoioViga},     {QStringLiteral("apoio-parede.png"), ApoioParede},
    {QStringLiteral("continuidade.png"), Continuidade}, {QStringLiteral("tarugo.png"), Tarugo},
    {QStringLiteral("distribuicao.png"), Distribuicao}, {QStringLiteral("zona-macica.png"), ZonaMacica},
};

QByteArray Desenha(const QString& nome) {
    const auto found = kDesenhos.find(nome);
    if (found == kDesenhos.end()) throw Exception(QStringLiteral("no drawing is made for \"%1\"").arg(nome));
    QImage image(kLargura, kAltura, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDesenho d(image);
        found->second(d);
        d.Rodape();
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw Exception(QStringLiteral("\"%1\" could not be encoded").arg(nome));
    return png;
}

void Escreve(const QString& listName, const QString& cdsName) {
    QFile list(listName);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot open \"%1\": %2").arg(listName, list.errorString()));
    const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    TClientDataSet table;
    table.FieldDefs().Add(QStringLiteral("Titulo"), TFieldType::ftString, 40);
    table.FieldDefs().Add(QStringLiteral("Desenho"), TFieldType::ftGraphic);
    table.FieldDefs().Add(QStringLiteral("Filename"), TFieldType::ftString, 255);
    table.CreateDataSet();
    for (int i = 1; i < lines.size(); ++i) {  // the first line names the columns
        const QString where = QStringLiteral("\"%1\" line %2").arg(listName).arg(i + 1);
        const QStringList cells = lines[i].split(u'\t');
        if (cells.size() != 2) throw Exception(QStringLiteral("%1: expected a file name and a title").arg(where));
        const QString nome = cells[0].trimmed(), titulo = cells[1].trimmed();
        if (titulo.size() > 40) throw Exception(QStringLiteral("%1: the title is longer than 40 characters").arg(where));
        table.Append();
        table.FieldByName(QStringLiteral("Titulo"))->SetAsString(titulo);
        table.FieldByName(QStringLiteral("Desenho"))->SetAsBytes(Desenha(nome));
        table.FieldByName(QStringLiteral("Filename"))->SetAsString(nome);
        table.Post();
    }
    table.SaveToFile(cdsName);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdesenhos <desenhos.tsv> <desenhos.cds>\n");
        return 2;
    }
    // Text needs the fonts of a GUI application, and the build has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        Escreve(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkdesenhos: %s\n", e.what());
        return 1;
    }
    return 0;
}
