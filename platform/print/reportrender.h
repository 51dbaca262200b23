#pragma once
// Text metrics of the report and the drawing of laid-out pages: on any painter at a given
// resolution, on an image for the preview, and as a job on the process's printer.

#include "platform/print/report.h"

#include <QFont>
#include <QImage>

class QPainter;

// The installed face behind a report font, at its size in points.
QFont ReportQFont(const QString& name, int points, TFontStyles style);
// Widths and heights in tenths of a millimetre.
double ReportTextWidth(const TFont& font, const QString& text);
double ReportLineHeight(const TFont& font);
// The text cut short with an ellipsis so that it fits the width.
QString ReportElidedText(const TFont& font, const QString& text, int width);
// The text in lines that fit the width: broken at spaces, a word wider than the width wherever
// it must be. A text that fits is its one line, as it is.
QStringList ReportWrappedLines(const TFont& font, const QString& text, int width);

// Draws a page on a painter whose device has `dpi` dots per inch, the sheet's corner at the
// painter's origin.
void RenderReportPage(QPainter& painter, const TReportPage& page, double dpi);
// The page on white paper at `dpi` dots per inch.
QImage ReportPageImage(const TReportPage& page, double dpi);
// The pages as one job titled `title` on the process's printer.
void PrintReportPages(const std::vector<TReportPage>& pages, const QString& title);
