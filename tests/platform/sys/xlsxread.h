/*
 * Reads the first worksheet, the shared strings and the styles of an .xlsx archive by running
 * unzip -p once for each XML part, then parses each part with QXmlStreamReader into a TXlsxSheet.
 * ReadXlsx parses the shared strings and the styles before the sheet, so that each cell's string
 * index and style index can be turned into text, font and number format as soon as the cell is
 * read. Column widths come from the sheet's col elements. If the sheet part is missing or
 * unreadable, the result keeps Read false and has no cells. A missing strings or styles part only
 * leaves those lookups empty.
 */
#pragma once
// Reads back what an .xlsx file holds, through the desktop's unzip: the cells of its first
// sheet with their font and number format, and the column widths.

#include <QProcess>
#include <QXmlStreamReader>
#include <map>
#include <vector>

// Only the size and boldness of a font are kept; a font with no sz element keeps Size 0.
struct TXlsxFont {
    double Size = 0;
    bool Bold = false;
};

struct TXlsxCell {
    QString Value;  // the text, or the number as written
    // True only for cells typed "s", whose v holds an index into the shared strings; any other
    // type keeps the raw text of v with this false.
    bool IsText = false;
    TXlsxFont Font;
    QString NumberFormat;  // "General" when none
};

struct TXlsxSheet {
    bool Read = false;
    std::map<std::pair<int, int>, TXlsxCell> Cells;  // (row, column), 1-based
    std::map<int, double> Widths;                    // column -> width
    // Keys sort by row first, so the last entry holds the highest used row; an empty sheet gives
    // 0.
    int LastRow() const { return Cells.empty() ? 0 : Cells.rbegin()->first.first; }
    // Gives nullptr for a cell the sheet never wrote; the pointer stays valid only while Cells is
    // not changed.
    const TXlsxCell* At(int row, int col) const {
        const auto it = Cells.find({row, col});
        return it == Cells.end() ? nullptr : &it->second;
    }
    QString Text(int row, int col) const {
        const TXlsxCell* c = At(row, col);
        return c ? c->Value : QString();
    }
    // Every used column of a row, in order.
    QStringList Row(int row) const {
        // Scans every cell of the sheet. Values come out in column order because the map sorts by
        // column within a row, and gaps are skipped rather than filled, so list positions need not
        // match column numbers.
        QStringList values;
        for (const auto& [at, cell] : Cells)
            if (at.first == row) values << cell.Value;
        return values;
    }
};

// Runs unzip -p, which writes one archive member to standard output. A failed start, more than ten
// seconds, or a nonzero exit (file or member missing) all give an empty array, which callers treat
// as an absent part.
inline QByteArray XlsxPart(const QString& file, const QString& part) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

// "BC12" -> (12, 55)
inline std::pair<int, int> XlsxCellRef(QStringView ref) {
    // Letters are read in base 26 with A = 1, for example B = 2 and then BC = 2 * 26 + 3 = 55;
    // this assumes uppercase ASCII. The digits that follow become the row, and a reference with no
    // digits gives row 0.
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].toLatin1() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

inline TXlsxSheet ReadXlsx(const QString& file) {
    TXlsxSheet sheet;
    // The sheet is fetched first so that a missing sheet returns before the other parts are read.
    const QByteArray sheetXml = XlsxPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheetXml.isEmpty()) return sheet;

    QStringList strings;
    // Each si becomes one entry, with the text of all its rich-text runs joined, so a list
    // position equals the shared-string index. An empty part ends the loop at once and leaves the
    // list empty.
    QXmlStreamReader s(XlsxPart(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"si")
            strings << s.readElementText(QXmlStreamReader::IncludeChildElements);

    // Id 0 is seeded as General. Each numFmt element adds or overwrites its own id; built-in ids
    // other than 0 are not known here.
    std::map<int, QString> formats{{0, QStringLiteral("General")}};
    std::vector<TXlsxFont> fonts;
    std::vector<std::pair<int, int>> styles;  // (font, number format)
    QXmlStreamReader st(XlsxPart(file, QStringLiteral("xl/styles.xml")));
    // These flags make font, sz and b count only inside fonts, and xf only inside cellXfs. The
    // format also uses xf under cellStyleXfs, and counting those would shift every style index.
    bool inFonts = false, inXfs = false;
    while (!st.atEnd()) {
        const auto token = st.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (st.name() == u"fonts") inFonts = false;
            if (st.name() == u"cellXfs") inXfs = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const auto a = st.attributes();
        if (st.name() == u"numFmt") formats[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        else if (st.name() == u"fonts") inFonts = true;
        else if (st.name() == u"cellXfs") inXfs = true;
        else if (inFonts && st.name() == u"font") fonts.emplace_back();
        else if (inFonts && st.name() == u"sz" && !fonts.empty()) fonts.back().Size = a.value("val").toDouble();
        else if (inFonts && st.name() == u"b" && !fonts.empty()) fonts.back().Bold = true;
        else if (inXfs && st.name() == u"xf") styles.emplace_back(a.value("fontId").toInt(), a.value("numFmtId").toInt());
    }

    QXmlStreamReader x(sheetXml);
    // These three carry one cell's state from its opening c tag, through its v, to its closing
    // tag.
    std::pair<int, int> at;
    TXlsxCell cell;
    QString type;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        // The cell is stored at its end tag, so a cell with a style but no v is kept with an empty
        // Value.
        if (token == QXmlStreamReader::EndElement && x.name() == u"c") {
            sheet.Cells[at] = cell;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const auto a = x.attributes();
        if (x.name() == u"col") {
            // Every column from min to max inclusive gets the width; for example min 2, max 4 and
            // width 12.5 set columns 2, 3 and 4.
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                sheet.Widths[c] = a.value("width").toDouble();
        } else if (x.name() == u"c") {
            at = XlsxCellRef(a.value("r"));
            type = a.value("t").toString();
            cell = TXlsxCell{};
            // A missing s attribute reads as 0, which selects the first xf if there is one.
            const size_t style = a.value("s").toUInt();
            if (style < styles.size()) {
                if (static_cast<size_t>(styles[style].first) < fonts.size()) cell.Font = fonts[styles[style].first];
                // operator[] inserts an empty string for an id that styles.xml did not define, so
                // such a cell gets an empty NumberFormat rather than General.
                cell.NumberFormat = formats[styles[style].second];
            } else {
                // With no usable xf the cell falls back to the first font and to id 0, General.
                if (!fonts.empty()) cell.Font = fonts[0];
                cell.NumberFormat = formats[0];
            }
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            cell.IsText = type == u"s";
            // QStringList::value gives an empty string for an index out of range, so a bad
            // shared-string index yields empty text instead of a crash.
            cell.Value = cell.IsText ? strings.value(v.toInt()) : v;
        }
    }
    // Set even when the strings or styles parts were missing; only a missing sheet leaves it
    // false.
    sheet.Read = true;
    return sheet;
}
