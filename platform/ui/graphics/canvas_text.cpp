// Text output of TCanvas: single strings and the multi-line, aligned DrawText.

#include "platform/ui/graphics/canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Tab stops every eight average character widths.
int TabWidth(const QFontMetrics& fm) { return std::max(1, 8 * fm.averageCharWidth()); }

// Width of a line, tabs jumping to the next stop when expanded.
int LineWidth(const QFontMetrics& fm, const QString& text, bool expandTabs) {
    // Without expansion, or with no tab in the text, the font's own advance for the whole string
    // is used.
    if (!expandTabs || !text.contains(QLatin1Char('\t'))) return fm.horizontalAdvance(text);
    const int tab = TabWidth(fm);
    int x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += fm.horizontalAdvance(parts[i]);
        // After every segment but the last, x jumps to the next stop strictly past it: with tab
        // 40, x 13 becomes 40 and x 40 becomes 80.
        if (i + 1 < parts.size()) x = (x / tab + 1) * tab;
    }
    return x;
}

// Removes accelerator marks: "&x" underlines x, "&&" is a literal "&". accel gets the index of
// the underlined character in the result, or -1.
QString StripPrefix(const QString& text, int& accel) {
    accel = -1;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone "&" at the very end is dropped; for "&&" the index moves to the second "&", which
        // is copied without touching accel.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            // The index is the position the marked character will have in out; if several marks
            // occur, the last one wins.
            if (text[i] != QLatin1Char('&')) accel = static_cast<int>(out.size());
        } else if (text[i] == QLatin1Char('&')) {
            continue;
        }
        out += text[i];
    }
    return out;
}

struct TTextLine {
    // Start lets DrawText turn the accelerator index in the whole text into an index within this
    // line.
    int Start = 0;  // index into the stripped text
    QString Text;
};

// How many characters of text from pos, at least one, fit maxWidth; a character beyond the
// basic plane is never split from its other half.
int FittingChars(const QFontMetrics& fm, const QString& text, int pos, int end, int maxWidth, bool expandTabs) {
    // A surrogate pair is taken whole at the start, so at least one full character comes back even
    // when it alone is wider than maxWidth.
    int n = text[pos].isHighSurrogate() && pos + 1 < end ? 2 : 1;
    while (pos + n < end) {
        const int step = text[pos + n].isHighSurrogate() && pos + n + 1 < end ? 2 : 1;
        if (LineWidth(fm, text.mid(pos, n + step), expandTabs) > maxWidth) break;
        n += step;
    }
    return n;
}

// Breaks a paragraph between words so each line fits maxWidth; a word wider than that stays
// whole on its own line, or with breakWords breaks where it must.
void WrapParagraph(const QFontMetrics& fm, const QString& para, int start, int maxWidth,
                   bool expandTabs, bool breakWords, std::vector<TTextLine>& lines) {
    const auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    const int len = static_cast<int>(para.size());
    int pos = 0;
    do {
        int end = pos;
        // Each round adds the spaces before the next word plus that word; end stays at the last
        // boundary where the line still fitted.
        while (end < len) {
            int k = end;
            while (k < len && isSpace(para[k])) ++k;
            while (k < len && !isSpace(para[k])) ++k;
            if (LineWidth(fm, para.mid(pos, k - pos), expandTabs) > maxWidth) {
                // A word alone too wide for the line: as much of it as fits.
                if (end == pos && breakWords) end = pos + FittingChars(fm, para, pos, k, maxWidth, expandTabs);
                else if (end == pos) end = k;
                break;
            }
            end = k;
        }
        // Trailing spaces are cut from the stored line so its width and alignment ignore them; the
        // spaces after end are skipped before the next line starts.
        int trimmed = end;
        while (trimmed > pos && isSpace(para[trimmed - 1])) --trimmed;
        // Start is the paragraph's offset plus pos, an index into the whole text: a paragraph at
        // 12 wrapped at pos 7 gives a line starting at 19.
        lines.push_back({start + pos, para.mid(pos, trimmed - pos)});
        pos = end;
        while (pos < len && isSpace(para[pos])) ++pos;
    } while (pos < len);
}

// Text splits at CR, LF or CRLF into paragraphs; an empty paragraph still gives an empty line so
// blank lines keep their height, while a break at the very end adds no line ("a\n" gives one
// line).
std::vector<TTextLine> LayoutLines(const QFontMetrics& fm, const QString& text, int maxWidth,
                                   unsigned flags) {
    std::vector<TTextLine> lines;
    if (text.isEmpty()) return lines;
    const bool expandTabs = flags & DT_EXPANDTABS;
    if (flags & DT_SINGLELINE) {
        QString one = text;
        // Breaks become spaces one for one, so character positions match text and the accelerator
        // index stays valid.
        one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.push_back({0, one});
        return lines;
    }
    int start = 0;
    const int len = static_cast<int>(text.size());
    while (start <= len) {
        int end = start;
        while (end < len && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        const QString para = text.mid(start, end - start);
        // Words are broken inside only with DT_EDITCONTROL; otherwise an over-wide word gets a
        // line of its own.
        if ((flags & DT_WORDBREAK) && !para.isEmpty())
            WrapParagraph(fm, para, start, maxWidth, expandTabs, flags & DT_EDITCONTROL, lines);
        else
            lines.push_back({start, para});
        if (end >= len) break;
        start = end + 1;
        // CRLF counts as one break, while LFCR counts as two and gives an empty line between them.
        if (text[end] == QLatin1Char('\r') && start < len && text[start] == QLatin1Char('\n')) ++start;
        if (start >= len) break;
    }
    return lines;
}

}  // namespace

int TCanvas::TextWidth(const QString& text) const { return TextExtent(text).cx; }

int TCanvas::TextHeight(const QString& text) const { return TextExtent(text).cy; }

// The height is the font's line height whatever the text, so empty text measures zero wide and one
// line high.
TSize TCanvas::TextExtent(const QString& text) const {
    const QFontMetrics fm(FFont->ToQFont());
    return {fm.horizontalAdvance(text), fm.height()};
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    const QFont font = FFont->ToQFont();
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    // The pen position moves past the text even when nothing can be drawn.
    FPenPos = {x + width, y};
    if (!Drawable()) return;
    QPainter painter;
    BeginPainter(painter);
    // Only a solid brush paints the cell behind the text, as wide as the text and one line high.
    if (FBrush->Style() == bsSolid)
        painter.fillRect(QRect(x, y, width, fm.height()), ColorToQColor(FBrush->Color()));
    painter.setFont(font);
    painter.setPen(ColorToQColor(FFont->Color()));
    // y is the top of the text cell, while drawText takes a baseline, hence the ascent.
    painter.drawText(x, y + fm.ascent(), text);
    painter.end();
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text) {
    if (!Drawable()) return;
    // Unlike TextOut, any brush style other than clear fills all of r, not only the cell behind
    // the text.
    if (FBrush->Style() != bsClear) FillRect(r);
    const QFont font = FFont->ToQFont();
    QPainter painter;
    BeginPainter(painter);
    painter.setClipRect(ToQRect(r), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(ColorToQColor(FFont->Color()));
    painter.drawText(x, y + QFontMetrics(font).ascent(), text);
    painter.end();
    Changed();
}

void TCanvas::DrawTextLine(QPainter& painter, int x, int y, const QString& line, int accel,
                           bool expandTabs) const {
    const QFontMetrics fm(painter.font());
    const int baseline = y + fm.ascent();
    if (expandTabs && line.contains(QLatin1Char('\t'))) {
        const int tab = TabWidth(fm);
        int cx = 0;
        const QStringList parts = line.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            painter.drawText(x + cx, baseline, parts[i]);
            cx += fm.horizontalAdvance(parts[i]);
            if (i + 1 < parts.size()) cx = (cx / tab + 1) * tab;
        }
    } else {
        painter.drawText(x, baseline, line);
    }
    // The accelerator underline is a bar at the font's underline position, at least one pixel
    // thick and in the pen colour, its x found by measuring the text before it under the same tab
    // rules.
    if (accel >= 0 && accel < line.size()) {
        const int ax = x + LineWidth(fm, line.left(accel), expandTabs);
        const int aw = fm.horizontalAdvance(line.at(accel));
        painter.fillRect(QRect(ax, baseline + fm.underlinePos(), aw, std::max(1, fm.lineWidth())),
                         painter.pen().color());
    }
}

int TCanvas::DrawText(const QString& text, TRect& r, unsigned flags) {
    const QFont font = FFont->ToQFont();
    const QFontMetrics fm(font);
    int accel = -1;
    // With DT_NOPREFIX the text is kept as given and accel stays -1, so no underline is drawn.
    const QString plain = (flags & DT_NOPREFIX) ? text : StripPrefix(text, accel);
    const bool expandTabs = flags & DT_EXPANDTABS;
    const std::vector<TTextLine> lines = LayoutLines(fm, plain, r.Width(), flags);
    const int lineHeight = fm.height();
    // Empty text has no lines, so total is 0 and nothing is drawn.
    const int total = lineHeight * static_cast<int>(lines.size());
    std::vector<int> widths;
    int maxWidth = 0;
    for (const TTextLine& line : lines) {
        widths.push_back(LineWidth(fm, line.Text, expandTabs));
        maxWidth = std::max(maxWidth, widths.back());
    }
    // DT_CALCRECT only measures: r keeps Left and Top and gets the widest line's width and the
    // height of all lines.
    if (flags & DT_CALCRECT) {
        r.Right = r.Left + maxWidth;
        r.Bottom = r.Top + total;
        return total;
    }
    int top = r.Top;
    // Only single-line text is placed vertically; multi-line text always starts at r.Top.
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER) top = r.Top + (r.Height() - total) / 2;
        else if (flags & DT_BOTTOM) top = r.Bottom - total;
    }
    if (!Drawable() || lines.empty()) return total;
    QPainter painter;
    BeginPainter(painter);
    if (!(flags & DT_NOCLIP)) painter.setClipRect(ToQRect(r), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(ColorToQColor(FFont->Color()));
    const bool opaque = FBrush->Style() == bsSolid;
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = r.Left;
        if (flags & DT_CENTER) x = r.Left + (r.Width() - widths[i]) / 2;
        else if (flags & DT_RIGHT) x = r.Right - widths[i];
        const int y = top + static_cast<int>(i) * lineHeight;
        if (opaque) painter.fillRect(QRect(x, y, widths[i], lineHeight), ColorToQColor(FBrush->Color()));
        // Subtracting the line's start gives the accelerator's index within the line; a line that
        // does not hold it gets -1.
        const int lineAccel = accel - lines[i].Start;
        DrawTextLine(painter, x, y, lines[i].Text,
                     lineAccel >= 0 && lineAccel < lines[i].Text.size() ? lineAccel : -1, expandTabs);
    }
    painter.end();
    Changed();
    // For a centred or bottom-aligned single line, the bottom of the text relative to r.Top is
    // returned: height 30 and total 16 with DT_VCENTER give top Top+7 and a result of 23.
    return (flags & DT_SINGLELINE) && (flags & (DT_VCENTER | DT_BOTTOM)) ? top - r.Top + total : total;
}
