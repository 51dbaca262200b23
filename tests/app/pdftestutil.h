#pragma once
// A PDF read back as a reader's tool sees it (pdftotext of poppler-utils): each page's words
// with their boxes, in the order the file draws them.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

struct TPdfWord {
    QString Text;
    QRectF Box;  // in points, from the sheet's top-left corner
};

struct TPdfPage {
    std::vector<TPdfWord> Words;

    QStringList Texts() const {
        QStringList texts;
        for (const TPdfWord& w : Words) texts << w.Text;
        return texts;
    }
    // The words of `text` are on the page whole and in their order (other words may come
    // between them, as a text beside it on its lines does).
    bool HoldsWhole(const QString& text) const {
        const QStringList wanted = text.split(u' ', Qt::SkipEmptyParts);
        qsizetype i = 0;
        for (const TPdfWord& w : Words)
            if (i < wanted.size() && w.Text == wanted[i]) ++i;
        return i == wanted.size();
    }
    // Pairs of words whose boxes overlap by more than a hair, as "a / b".
    QStringList Overlaps() const {
        QStringList found;
        for (size_t i = 0; i < Words.size(); ++i)
            for (size_t j = i + 1; j < Words.size(); ++j) {
                const QRectF both = Words[i].Box.intersected(Words[j].Box);
                if (both.width() > 0.3 && both.height() > 0.3) found << Words[i].Text + " / " + Words[j].Text;
            }
        return found;
    }
};

// Empty when the file cannot be read.
inline std::vector<TPdfPage> ReadPdfWords(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageTag(QStringLiteral("<page\\b"));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<TPdfPage> pages;
    const QStringList parts = html.split(pageTag);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        TPdfPage page;
        for (auto it = wordTag.globalMatch(parts[i]); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
            page.Words.push_back({text, QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}
