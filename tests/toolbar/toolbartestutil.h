#pragma once
// What the tool bar tests share: pictures written as letters, one per pixel, so that an
// expected image can be worked out by hand and compared at a glance.

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/window/controls.h"

#include <QImage>
#include <QStringList>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// K black, W white, F button face, S button shadow, R red, B navy, Y yellow, G dark green,
// M fuchsia, A aqua; any other colour is '?'.
inline QChar PixelLetter(QRgb p) {
    const int c = RGB(qRed(p), qGreen(p), qBlue(p));
    switch (c) {
    case 0x000000: return u'K';
    case 0xFFFFFF: return u'W';
    case 0xC0C0C0: return u'F';
    case 0x808080: return u'S';
    case 0x0000FF: return u'R';
    case 0x800000: return u'B';
    case 0x00FFFF: return u'Y';
    case 0x008000: return u'G';
    case 0xFF00FF: return u'M';
    case 0xFFFF00: return u'A';
    default: return u'?';
    }
}

inline QColor LetterColour(QChar ch) {
    switch (ch.unicode()) {
    case u'K': return QColor(0, 0, 0);
    case u'W': return QColor(255, 255, 255);
    case u'F': return QColor(192, 192, 192);
    case u'S': return QColor(128, 128, 128);
    case u'R': return QColor(255, 0, 0);
    case u'B': return QColor(0, 0, 128);
    case u'Y': return QColor(255, 255, 0);
    case u'G': return QColor(0, 128, 0);
    case u'M': return QColor(255, 0, 255);
    case u'A': return QColor(0, 255, 255);
    default: return QColor(1, 2, 3);
    }
}

inline QStringList Letters(const QImage& image, QRect part = QRect()) {
    if (part.isNull()) part = image.rect();
    QStringList rows;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        QString row;
        for (int x = part.left(); x <= part.right(); ++x) row += PixelLetter(image.pixel(x, y));
        rows << row;
    }
    return rows;
}

// A bitmap drawn from rows of letters.
inline std::unique_ptr<TBitmap> BitmapOf(const QStringList& rows) {
    QImage image(rows.isEmpty() ? 0 : rows[0].size(), rows.size(), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) image.setPixelColor(x, y, LetterColour(rows[y][x]));
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromImage(image);
    return bitmap;
}

// What a window-less control paints, on its own image.
inline QImage PaintOf(TControl& control, QRgb background = qRgb(1, 2, 3)) {
    QImage image(control.Width(), control.Height(), QImage::Format_RGB32);
    image.fill(background);
    TCanvas canvas(&image);
    control.Perform(WM_PAINT, reinterpret_cast<intptr_t>(&canvas));
    return image;
}
