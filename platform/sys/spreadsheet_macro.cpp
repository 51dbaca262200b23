/*
 * Parses macro texts and R1C1 references for the spreadsheet server. ParseMacro drives one
 * TScanner over the text, reading bracketed commands, each a name followed by parenthesised,
 * comma-separated arguments that are quoted texts, TRUE or FALSE, numbers, or left empty.
 * ParseReference splits a reference at its first colon, resolves each side against the active cell
 * with ParsePart and Coordinate, and returns the smallest range covering both. Any syntax error
 * rejects the whole text.
 */
#include "spreadsheet_macro.h"

#include <cmath>

namespace {

class TScanner {
public:
    // Only a reference to the text is kept, so the text must live longer than the scanner.
    explicit TScanner(const QString& text) : FText(text) {}
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }
    void SkipBlanks() {
        while (!AtEnd() && Peek().isSpace()) ++FPos;
    }
    bool Take(QChar c) {
        if (Peek() != c) return false;
        ++FPos;
        return true;
    }
    QString Name() {
        const qsizetype start = FPos;
        while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == u'.' || Peek() == u'_')) ++FPos;
        // Upper-cased so that the name comparisons in Execute ignore case. The result is empty
        // when the next character is not a letter, digit, '.' or '_'.
        return FText.mid(start, FPos - start).toUpper();
    }
    // A double-quoted text with "" standing for one quote.
    std::optional<QString> Quoted() {
        if (!Take(u'"')) return std::nullopt;
        QString out;
        while (!AtEnd()) {
            const QChar c = FText[FPos++];
            if (c != u'"') {
                out += c;
                continue;
            }
            // A quote followed by another quote stands for one quote; anything else after a quote
            // ends the text. For example, "a""b" gives a"b.
            if (!Take(u'"')) return out;
            out += u'"';
        }
        return std::nullopt;  // unterminated
    }
    // Everything up to the next ',' or ')' at this level, blanks trimmed.
    QString Bare() {
        const qsizetype start = FPos;
        while (!AtEnd() && Peek() != u',' && Peek() != u')') ++FPos;
        return FText.mid(start, FPos - start).trimmed();
    }

private:
    const QString& FText;
    qsizetype FPos = 0;
};

std::optional<TMacroArg> ParseArg(TScanner& s) {
    s.SkipBlanks();
    TMacroArg arg;
    if (s.Peek() == u'"') {
        const auto text = s.Quoted();
        if (!text) return std::nullopt;
        arg.Kind = TCellKind::Text;
        arg.Text = *text;
        // Skips trailing blanks so that ParseCommand finds the ',' or ')' straight after the text.
        s.SkipBlanks();
        return arg;
    }
    const QString bare = s.Bare();
    // An empty bare argument becomes an Empty one, so "F(,2)" yields two arguments with the first
    // missing.
    if (bare.isEmpty()) return arg;
    if (bare.compare(u"TRUE", Qt::CaseInsensitive) == 0 || bare.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
        arg.Kind = TCellKind::Logical;
        arg.Logical = bare.compare(u"TRUE", Qt::CaseInsensitive) == 0;
        return arg;
    }
    // Numbers as the macro language writes them: '.' for the decimals, an optional exponent.
    bool ok = false;
    const double v = bare.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    arg.Kind = TCellKind::Number;
    arg.Number = v;
    return arg;
}

std::optional<TMacroCommand> ParseCommand(TScanner& s) {
    TMacroCommand cmd;
    s.SkipBlanks();
    cmd.Name = s.Name();
    if (cmd.Name.isEmpty()) return std::nullopt;
    s.SkipBlanks();
    // The parentheses are required even when there are no arguments.
    if (!s.Take(u'(')) return std::nullopt;
    s.SkipBlanks();
    if (s.Take(u')')) return cmd;
    for (;;) {
        const auto arg = ParseArg(s);
        if (!arg) return std::nullopt;
        cmd.Args.push_back(*arg);
        if (s.Take(u')')) return cmd;
        // Anything else after an argument refuses the command, such as a word following a quoted
        // text.
        if (!s.Take(u',')) return std::nullopt;
    }
}

// One side of a reference: "R4", "C3", "R1C1", "R[-1]C", "RC[2]", "R" ...
struct TRefPart {
    bool HasRow = false, HasCol = false;
    int Row = 0, Col = 0;
};

// After an 'R' or a 'C': a number, a bracketed offset, or nothing (the active one).
std::optional<int> Coordinate(const QString& t, qsizetype& i, int active, int limit) {
    // A bracketed offset is added to the active coordinate and must land in 1..limit. With active
    // row 5, "R[-1]" gives 4, while "R[-5]" gives 0 and is refused. The sum is taken in 64 bits so
    // that large offsets cannot overflow.
    if (i < t.size() && t[i] == u'[') {
        const qsizetype close = t.indexOf(u']', i);
        if (close < 0) return std::nullopt;
        bool ok = false;
        const int offset = t.mid(i + 1, close - i - 1).toInt(&ok);
        if (!ok) return std::nullopt;
        i = close + 1;
        const qint64 v = static_cast<qint64>(active) + offset;
        if (v < 1 || v > limit) return std::nullopt;
        return static_cast<int>(v);
    }
    const qsizetype start = i;
    while (i < t.size() && t[i].isDigit()) ++i;
    // No digits means the active coordinate, so "RC" is the active cell itself.
    if (i == start) return active;
    bool ok = false;
    const int v = t.mid(start, i - start).toInt(&ok);
    // An absolute coordinate must lie in 1..limit, so "R0" is refused.
    if (!ok || v < 1 || v > limit) return std::nullopt;
    return v;
}

std::optional<TRefPart> ParsePart(const QString& t, int activeRow, int activeCol) {
    TRefPart part;
    qsizetype i = 0;
    // Either letter case is accepted, but R must come before C; in "C3R4" the leftover text makes
    // the part fail.
    if (i < t.size() && t[i].toUpper() == u'R') {
        ++i;
        const auto row = Coordinate(t, i, activeRow, kSheetRows);
        if (!row) return std::nullopt;
        part.HasRow = true;
        part.Row = *row;
    }
    if (i < t.size() && t[i].toUpper() == u'C') {
        ++i;
        const auto col = Coordinate(t, i, activeCol, kSheetColumns);
        if (!col) return std::nullopt;
        part.HasCol = true;
        part.Col = *col;
    }
    // The whole text must be used up, and at least one of row and column must be present.
    if (i != t.size() || (!part.HasRow && !part.HasCol)) return std::nullopt;
    return part;
}

TSheetRange RangeOf(const TRefPart& p) {
    if (p.HasRow && p.HasCol) return {p.Row, p.Col, p.Row, p.Col};
    // A part with only a row spans the whole row, and one with only a column spans the whole
    // column: "C3" covers rows 1..kSheetRows of column 3.
    if (p.HasRow) return {p.Row, 1, p.Row, kSheetColumns};
    return {1, p.Col, kSheetRows, p.Col};
}

}  // namespace

std::optional<std::vector<TMacroCommand>> ParseMacro(const QString& text) {
    TScanner s(text);
    std::vector<TMacroCommand> commands;
    s.SkipBlanks();
    while (!s.AtEnd()) {
        if (!s.Take(u'[')) return std::nullopt;
        const auto cmd = ParseCommand(s);
        if (!cmd) return std::nullopt;
        s.SkipBlanks();
        if (!s.Take(u']')) return std::nullopt;
        commands.push_back(*cmd);
        s.SkipBlanks();
    }
    // An empty or blank-only text is refused.
    if (commands.empty()) return std::nullopt;
    return commands;
}

std::optional<TSheetRange> ParseReference(const QString& text, int activeRow, int activeCol) {
    const QString t = text.trimmed();
    // Only the first colon splits the text; a second colon stays in the right side and makes
    // ParsePart fail.
    const qsizetype colon = t.indexOf(u':');
    const auto first = ParsePart(colon < 0 ? t : t.left(colon), activeRow, activeCol);
    if (!first) return std::nullopt;
    if (colon < 0) return RangeOf(*first);
    const auto second = ParsePart(t.mid(colon + 1), activeRow, activeCol);
    // Both sides must have the same shape, so "R4:C3" is refused.
    if (!second || first->HasRow != second->HasRow || first->HasCol != second->HasCol) return std::nullopt;
    const TSheetRange a = RangeOf(*first), b = RangeOf(*second);
    // The corners are put in order, so sides given in any order work: "R7C3:R6C9" gives rows 6..7
    // and columns 3..9.
    return TSheetRange{std::min(a.Top, b.Top), std::min(a.Left, b.Left), std::max(a.Bottom, b.Bottom),
                       std::max(a.Right, b.Right)};
}
