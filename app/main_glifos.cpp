// The pictures of the main window's tool-bar items: 16 x 16, drawn from rows of letters on a
// fuchsia ground, which is each picture's transparent colour (its bottom-left pixel).

#include "main.h"

#include <QHash>
#include <QImage>

namespace {

QColor Cor(QChar c) {
    switch (c.unicode()) {
    case u'K': return QColor(0, 0, 0);
    case u'W': return QColor(255, 255, 255);
    case u'S': return QColor(128, 128, 128);
    case u'L': return QColor(192, 192, 192);
    case u'Y': return QColor(255, 255, 0);
    case u'O': return QColor(128, 128, 0);
    case u'N': return QColor(0, 0, 128);
    case u'A': return QColor(0, 255, 255);
    case u'G': return QColor(0, 128, 0);
    case u'R': return QColor(255, 0, 0);
    default: return QColor(255, 0, 255);
    }
}

using TDesenho = std::vector<const char*>;

const QHash<QString, TDesenho>& Desenhos() {
    static const QHash<QString, TDesenho> desenhos = {
        {"BoldButton",
         {"................", "................", "..KKKKKKKK......", "...KKK...KKK....", "...KKK...KKK....",
          "...KKK...KKK....", "...KKK..KKK.....", "...KKKKKKK......", "...KKK...KKK....", "...KKK....KKK...",
          "...KKK....KKK...", "...KKK....KKK...", "...KKK...KKK....", "..KKKKKKKKK.....", "................",
          "................"}},
        {"ItalicoButton",
         {"................", "................", "......KKKKKK....", ".......KKK......", ".......KKK......",
          "......KKK.......", "......KKK.......", "......KKK.......", ".....KKK........", ".....KKK........",
          ".....KKK........", "....KKK.........", "....KKK.........", "..KKKKKK........", "................",
          "................"}},
        {"SublinhadoButton",
         {"................", "..KKKK...KKKK...", "...KK.....KK....", "...KK.....KK....", "...KK.....KK....",
          "...KK.....KK....", "...KK.....KK....", "...KK.....KK....", "...KK.....KK....", "....KK...KK.....",
          ".....KKKKK......", "................", "..KKKKKKKKKKK...", "................", "................",
          "................"}},
        {"RealceModeButton",
         {"................", ".KKKKKKKKKKKKKK.", ".KWWWKAAAAKWWWK.", ".KWWWKAAAAKWWWK.", ".KKKKKKKKKKKKKK.",
          ".KYYYYYYYYYYYYK.", ".KYYYYYYYYYYYYK.", ".KKKKKKKKKKKKKK.", ".KWWWKAAAAKWWWK.", ".KWWWKAAAAKWWWK.",
          ".KKKKKKKKKKKKKK.", ".KWWWKAAAAKWWWK.", ".KWWWKAAAAKWWWK.", ".KKKKKKKKKKKKKK.", "................",
          "................"}},
        {"CorParButton",
         {"................", ".KKKKKKKKKKKKKK.", ".KWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWK.", ".KKKKKKKKKKKKKK.",
          ".KGGGGGGGGGGGGK.", ".KGGGGGGGGGGGGK.", ".KKKKKKKKKKKKKK.", ".KWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWK.",
          ".KKKKKKKKKKKKKK.", ".KGGGGGGGGGGGGK.", ".KGGGGGGGGGGGGK.", ".KKKKKKKKKKKKKK.", "................",
          "................"}},
        {"CorImparButton",
         {"................", ".KKKKKKKKKKKKKK.", ".KAAAAAAAAAAAAK.", ".KAAAAAAAAAAAAK.", ".KKKKKKKKKKKKKK.",
          ".KWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWK.", ".KKKKKKKKKKKKKK.", ".KAAAAAAAAAAAAK.", ".KAAAAAAAAAAAAK.",
          ".KKKKKKKKKKKKKK.", ".KWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWK.", ".KKKKKKKKKKKKKK.", "................",
          "................"}},
        {"BtnCalcula",
         {"................", "...KKKKKKKKKK...", "...KLLLLLLLLK...", "...KLGGGGGGLK...", "...KLGGGGGGLK...",
          "...KLLLLLLLLK...", "...KLWLWLWLLK...", "...KLLLLLLLLK...", "...KLWLWLWLLK...", "...KLLLLLLLLK...",
          "...KLWLWLRLLK...", "...KLLLLLLLLK...", "...KLWLWLRLLK...", "...KLLLLLLLLK...", "...KKKKKKKKKK...",
          "................"}},
        {"NovoButton",
         {"................", "...KKKKKKK......", "...KWWWWWKK.....", "...KWWWWWKWK....", "...KWWWWWKKKK...",
          "...KWWWWWWWWK...", "...KWWWWWWWWK...", "...KWWWWWWWWK...", "...KWWWWWWWWK...", "...KWWWWWWWWK...",
          "...KWWWWWWWWK...", "...KWWWWWWWWK...", "...KWWWWWWWWK...", "...KWWWWWWWWK...", "...KKKKKKKKKK...",
          "................"}},
        {"OpenButton",
         {"................", "................", "................", "..KKKK..........", ".KYYYYK.........",
          ".KYYYYKKKKKKK...", ".KYYYYYYYYYYK...", ".KYYKKKKKKKKKKK.", ".KYKOOOOOOOOOK..", ".KYKOOOOOOOOOK..",
          ".KKOOOOOOOOOK...", ".KKOOOOOOOOOK...", ".KKKKKKKKKKKK...", "................", "................",
          "................"}},
        {"SaveButton",
         {"................", ".KKKKKKKKKKKKKK.", ".KNNWWWWWWWWNNK.", ".KNNWWWWWWWWNNK.", ".KNNWWWWWWWWNNK.",
          ".KNNWWWWWWWWNNK.", ".KNNNNNNNNNNNNK.", ".KNNNNNNNNNNNNK.", ".KNNNLLLLLLNNNK.", ".KNNNLLLNNLNNNK.",
          ".KNNNLLLNNLNNNK.", ".KNNNLLLNNLNNNK.", ".KNNNLLLLLLNNNK.", "..KKKKKKKKKKKKK.", "................",
          "................"}},
        {"PrintButton",
         {"................", ".....KKKKKK.....", ".....KWWWWK.....", ".....KWWWWK.....", ".....KWWWWK.....",
          "..KKKKKKKKKKKK..", ".KLLLLLLLLLLLLK.", ".KLLLLLLLLLGGLK.", ".KLLLLLLLLLLLLK.", ".KKKKKKKKKKKKKK.",
          ".KLKWWWWWWWWKLK.", "..KKWWWWWWWWKK..", "....KWWWWWWK....", "....KKKKKKKK....", "................",
          "................"}},
    };
    return desenhos;
}

// The items whose strip carries a second picture: the greyed letter over its white shadow.
bool TemDesactivado(const QString& item) { return item == "BoldButton" || item == "ItalicoButton"; }

}  // namespace

std::unique_ptr<TBitmap> TFrmPrincipal::Glifo(const QString& Item) {
    const TDesenho& desenho = Desenhos().value(Item);
    const int lado = 16;
    const int partes = TemDesactivado(Item) ? 2 : 1;
    QImage imagem(lado * partes, lado, QImage::Format_RGB32);
    imagem.fill(Cor(u'.'));
    auto marcado = [&](int x, int y) {
        return x >= 0 && y >= 0 && y < static_cast<int>(desenho.size()) && x < lado && desenho[y][x] != '.';
    };
    for (int y = 0; y < static_cast<int>(desenho.size()); ++y)
        for (int x = 0; x < lado; ++x) {
            if (marcado(x, y)) imagem.setPixelColor(x, y, Cor(QChar::fromLatin1(desenho[y][x])));
            if (partes == 2) {
                if (marcado(x, y)) imagem.setPixelColor(lado + x, y, Cor(u'S'));
                else if (marcado(x - 1, y - 1)) imagem.setPixelColor(lado + x, y, Cor(u'W'));
            }
        }
    auto glifo = std::make_unique<TBitmap>();
    glifo->LoadFromImage(imagem);
    return glifo;
}
