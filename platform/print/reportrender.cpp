/*
 * Measures report text and draws laid-out pages. Measuring uses one cached QFontMetricsF per face,
 * size and style on a 1200 dpi image and turns pixels into tenths of a millimetre, so layout does
 * not depend on any screen. Drawing scales each item by the target's dpi over 254, so
 * RenderReportPage serves both the preview image and the printer's painter.
 */
#include "reportrender.h"
#include "printers.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

// Lengths are measured at the resolution of a PDF job, where fonts are not hinted.
constexpr int kMeasureDpi = 1200;
// Tenths of a millimetre in one inch.
constexpr double kUnitsPerInch = 254.0;

const QImage& MeasureDevice() {
    // The 1x1 image is used only as a paint device whose resolution sets how point sizes turn into
    // pixels.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

const QFontMetricsF& Metrics(const TFont& font) {
    static QHash<QString, QFontMetricsF> cache;
    // The key joins face, size and style; the cache is never emptied.
    const QString key = QStringLiteral("%1|%2|%3").arg(font.Name()).arg(font.Size()).arg(font.Style());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(ReportQFont(font.Name(), font.Size(), font.Style()), &MeasureDevice()));
    return *it;
}

// At 1200 dpi, 1200 pixels is 254 units, one inch.
double ToUnits(double pixels) { return pixels * kUnitsPerInch / kMeasureDpi; }

Qt::Alignment AlignmentFlags(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

}  // namespace

QFont ReportQFont(const QString& name, int points, TFontStyles style) {
    QFont font(TFont::MapFaceName(name));
    font.setPointSize(points);
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    // Measuring and drawing both get their fonts here, so both run without hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double ReportTextWidth(const TFont& font, const QString& text) { return ToUnits(Metrics(font).horizontalAdvance(text)); }

double ReportLineHeight(const TFont& font) { return ToUnits(Metrics(font).height()); }

QString ReportElidedText(const TFont& font, const QString& text, int width) {
    // The width in units is turned back into measuring pixels: 254 units becomes 1200.
    return Metrics(font).elidedText(text, Qt::ElideRight, width * kMeasureDpi / kUnitsPerInch);
}

QStringList ReportWrappedLines(const TFont& font, const QString& text, int width) {
    const QFontMetricsF& metrics = Metrics(font);
    const double limit = width * kMeasureDpi / kUnitsPerInch;
    const auto fits = [&](const QString& s) { return metrics.horizontalAdvance(s) <= limit; };
    // A zero or negative width, or a text that already fits, comes back unchanged as one line.
    if (width <= 0 || fits(text)) return {text};
    QStringList lines;
    QString line;
    // Empty words from runs of spaces are dropped, and the words are joined again with single
    // spaces.
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        // A word wider than the limit is cut into pieces holding as many characters as fit, at
        // least one each, so the loop always moves on. Its last piece starts the next line.
        while (!fits(word)) {
            qsizetype n = 1;
            while (n < word.size() && fits(word.left(n + 1))) ++n;
            // A character beyond the basic plane stays whole.
            if (n < word.size() && word[n - 1].isHighSurrogate()) ++n;
            lines << word.left(n);
            word = word.mid(n);
        }
        line = word;
    }
    // A text of only spaces that is too wide still yields one empty line.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

void RenderReportPage(QPainter& painter, const TReportPage& page, double dpi) {
    // k turns units into device pixels: at 300 dpi, 2100 units is about 2480 pixels.
    const double k = dpi / kUnitsPerInch;
    auto scaled = [k](const QRect& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    for (const TReportItem& item : page.Items) {
        const QColor color = ColorToQColor(item.Color);
        switch (item.Kind) {
        case rkText:
            painter.setFont(ReportQFont(item.FontName, item.FontSize, item.FontStyle));
            painter.setPen(color);
            // Text is top-aligned in its box, aligned sideways as the item says, kept on one line
            // and not clipped to the box.
            painter.drawText(scaled(item.Box),
                             AlignmentFlags(item.Alignment) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                             item.Text);
            break;
        case rkLine: {
            // Pens are at least one device pixel wide; flat caps keep a line's ends at its box.
            painter.setPen(QPen(color, std::max(1.0, item.PenWidth * k), Qt::SolidLine, Qt::FlatCap));
            const QRectF r = scaled(item.Box);
            painter.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
            break;
        }
        case rkRectangle:
            painter.setPen(QPen(color, std::max(1.0, item.PenWidth * k), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(scaled(item.Box));
            break;
        }
    }
}

QImage ReportPageImage(const TReportPage& page, double dpi) {
    const double k = dpi / kUnitsPerInch;
    // At 96 dpi an A4 page of 2100 by 2970 units becomes 794 by 1123 pixels; each side is at least
    // 1.
    QImage image(std::max(1, qRound(page.Paper.width() * k)), std::max(1, qRound(page.Paper.height() * k)),
                 QImage::Format_RGB32);
    // Fonts in points take the image's resolution.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    RenderReportPage(painter, page, dpi);
    return image;
}

void PrintReportPages(const std::vector<TReportPage>& pages, const QString& title) {
    TPrinter* printer = Printer();
    printer->SetTitle(title);
    if (!pages.empty()) {
        const QSize paper = pages.front().Paper;
        // The paper size comes from the first page, tenths of a millimetre turned into
        // millimetres: 2100 by 2970 becomes 210 by 297.
        printer->SetPaperSize(QPageSize(QSizeF(paper.width() / 10.0, paper.height() / 10.0), QPageSize::Millimeter));
        printer->SetOrientation(QPageLayout::Portrait);
    }
    printer->BeginDoc();
    try {
        for (size_t i = 0; i < pages.size(); ++i) {
            // A new sheet starts before each page except the first.
            if (i > 0) printer->NewPage();
            RenderReportPage(printer->Canvas()->Painter(), pages[i], printer->Resolution());
        }
    } catch (...) {
        // A failing page aborts the job and rethrows, so EndDoc is not reached.
        printer->Abort();
        throw;
    }
    printer->EndDoc();
}
