/*
 * Converts between RTF and a QTextDocument. The reader walks the source one character at a time,
 * keeping a stack of groups. Each group carries a character state, a paragraph state and a
 * destination. Body characters collect into a run that shares one character state, and the run is
 * inserted through a QTextCursor when that state changes or a paragraph ends. The font and colour
 * tables fill lookup lists that are used when formats are built. The writer walks blocks and
 * fragments and emits only the control words that differ from the previous fragment, collecting
 * fonts and colours as it goes; the tables are written ahead of the body once they are complete. A
 * malformed source throws ERichTextError carrying the offset and a fault text.
 */
#include "rtf.h"
#include "platform/rtl/platformtexts.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <algorithm>
#include <vector>

namespace {

// ================================================================ errors

enum class TRtfFault { NotRtf, Unbalanced, Unclosed, CutShort, BadHex, NumberTooLarge, WordTooLong, TooDeep };

// Maps each fault to its platform text; a value outside the enum gives an empty string.
QString FaultText(TRtfFault fault) {
    switch (fault) {
    case TRtfFault::NotRtf: return PlatformText(TPlatformText::RichTextNotRtf);
    case TRtfFault::Unbalanced: return PlatformText(TPlatformText::RichTextUnbalanced);
    case TRtfFault::Unclosed: return PlatformText(TPlatformText::RichTextUnclosed);
    case TRtfFault::CutShort: return PlatformText(TPlatformText::RichTextCutShort);
    case TRtfFault::BadHex: return PlatformText(TPlatformText::RichTextBadHex);
    case TRtfFault::NumberTooLarge: return PlatformText(TPlatformText::RichTextNumberTooLarge);
    case TRtfFault::WordTooLong: return PlatformText(TPlatformText::RichTextWordTooLong);
    case TRtfFault::TooDeep: return PlatformText(TPlatformText::RichTextTooDeep);
    }
    return {};
}

// at is the offset in the source string where the failing token began, such as the backslash of a
// control word.
[[noreturn]] void Fail(TRtfFault fault, qsizetype at) {
    throw ERichTextError(PlatformText(TPlatformText::RichTextInvalid).arg(at).arg(FaultText(fault)));
}

// ================================================================ Windows-1252

// 0x80..0x9F; 0 where the code page has no character (the byte then stands for itself).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Only bytes 0x80..0x9F are looked up in the table; every other byte keeps its own code point, so
// 0xE9 gives U+00E9.
QChar FromCp1252(unsigned byte) {
    if (byte >= 0x80 && byte < 0xA0 && kCp1252High[byte - 0x80]) return QChar(kCp1252High[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

// The byte for a character, or -1 when the code page lacks it.
int ToCp1252(char16_t c) {
    // ASCII and U+00A0..U+00FF map to themselves; any other character is found by a linear search
    // of the high table, where index i means byte 0x80 + i.
    if (c < 0x80) return c;
    if (c >= 0xA0 && c <= 0xFF) return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

// ================================================================ the reader

constexpr int kMaxDepth = 1000;
// Control words longer than this many letters fail with WordTooLong.
constexpr int kMaxWord = 32;
// Ten digits always fit in long long, so the int range check after the digit loop never overflows.
constexpr int kMaxDigits = 10;
constexpr int kMaxTabs = 32;
// Clamp for \li, \ri and \fi, and the upper limit for \tx.
constexpr int kMaxTwips = 31680;  // 22 inches
// Half-points, as \fs counts them: 24 is 12 points.
constexpr int kDefaultHalfPoints = 24;

enum class TAlign { Left, Right, Centre, Justify };

// Font is an RTF font number; Color and Back index the colour table, where 0 or an unknown index
// means no colour. The equality test decides whether a character can extend the pending run.
struct TCharState {
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    int Font = -1;  // -1: the default font
    int HalfPoints = kDefaultHalfPoints;
    int Color = 0, Back = 0;
    bool operator==(const TCharState&) const = default;
};

// Indents and tab stops are in twips; tabs are kept in the order they were read.
struct TParaState {
    TAlign Align = TAlign::Left;
    int Left = 0, Right = 0, First = 0;
    std::vector<int> Tabs;
    bool Bullet = false;
};

// Where a group's characters and control words go. Skip is inherited by nested groups, so
// everything inside a skipped group is dropped until it closes.
enum class TDest { Text, Skip, FontTable, ColorTable, Numbering };

// Copied from the enclosing group on '{' and popped on '}', so formatting set inside a group
// reverts when it closes.
struct TGroup {
    TCharState Char;
    TParaState Para;
    TDest Dest = TDest::Text;
    int UnicodeSkip = 1;
    bool Ignorable = false;  // \* seen: an unknown destination is skipped
};

// Groups whose contents are not body text. pntext and listtext are among them, so the bullet text
// the writer emits is not read back as characters.
bool IsSkippedDestination(const QString& w) {
    static const char* const kSkipped[] = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "xe", "tc", "fldinst", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "nonshppict", "themedata",
        "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "pntext", "listtext",
        "pnseclvl", "filetbl", "private1", "atnid", "atnauthor", "bkmkstart", "bkmkend", "shp",
        "shpinst", "shprslt", "template", "userprops", "docvar", "txe",
    };
    for (const char* s : kSkipped)
        if (w == QLatin1String(s)) return true;
    return false;
}

class TReader {
public:
    // S is held by reference, so the source must outlive the reader. The cursor starts at the
    // beginning of the empty document.
    TReader(const QString& src, QTextDocument& doc, const QFont& defaultFont)
        : S(src), Doc(doc), Cursor(&doc), DefaultFamily(defaultFont.family()) {}

    void Read() {
        qsizetype i = 0;
        while (i < S.size() && S[i].isSpace()) ++i;
        // Leading whitespace is allowed; after that the source must open with "{\rtf".
        if (!S.mid(i, 5).startsWith(QLatin1String("{\\rtf"))) Fail(TRtfFault::NotRtf, i);
        P = i;
        bool finished = false;
        while (P < S.size()) {
            const QChar c = S[P];
            if (finished) {
                // Once the outermost group has closed, only whitespace and NUL characters may
                // follow.
                if (c.isSpace() || c.unicode() == 0) {
                    ++P;
                    continue;
                }
                Fail(TRtfFault::Unbalanced, P);
            }
            if (c == u'{') {
                if (Stack.size() >= kMaxDepth) Fail(TRtfFault::TooDeep, P);
                // The outermost group starts from defaults; every other group inherits from its
                // parent.
                Stack.push_back(Stack.empty() ? TGroup{} : Stack.back());
                // A \* in the parent must not carry over to the child's first word.
                Stack.back().Ignorable = false;
                // A group directly inside the font table starts an entry. For "{\rtf1{\fonttbl{\f0
                // Arial;}}", fonttbl sits at depth 2, so the '{' reaching depth 3 opens the entry.
                if (FontTableDepth >= 0 && static_cast<int>(Stack.size()) == FontTableDepth + 1) FontEntryOpen();
                SkipCount = 0;
                ++P;
            } else if (c == u'}') {
                if (Stack.empty()) Fail(TRtfFault::Unbalanced, P);
                // Finish needs the outermost group's state, so it runs before that group is
                // popped.
                if (Stack.size() == 1) Finish();
                CloseGroup();
                ++P;
                finished = Stack.empty();
            } else if (c == u'\\') {
                Control();
            } else if (c == u'\r' || c == u'\n') {
                ++P;
            } else {
                ++P;
                // With byte input, read as Latin-1, characters 0x80..0xFF are code-page bytes;
                // from QString input they are taken as they are.
                if (c.unicode() >= 0x80 && c.unicode() <= 0xFF && DecodeBytes) Char(FromCp1252(c.unicode()));
                else Char(c);
            }
        }
        if (!finished) Fail(TRtfFault::Unclosed, P);
    }

    bool DecodeBytes = false;

private:
    TGroup& G() { return Stack.back(); }

    // --- tokens

    void Control() {
        // Kept so errors report where the backslash stood.
        const qsizetype start = P;
        ++P;
        // A backslash at the very end of the source.
        if (P >= S.size()) Fail(TRtfFault::CutShort, start);
        const QChar c = S[P];
        if (IsAsciiLetter(c)) {
            qsizetype e = P;
            while (e < S.size() && IsAsciiLetter(S[e])) ++e;
            // Word length is checked before the parameter is parsed.
            if (e - P > kMaxWord) Fail(TRtfFault::WordTooLong, start);
            const QString word = S.mid(P, e - P);
            P = e;
            bool hasParam = false;
            long long param = 0;
            bool negative = false;
            // A minus counts only when a digit follows; otherwise it stays in the source as a text
            // character.
            if (P < S.size() && S[P] == u'-' && P + 1 < S.size() && S[P + 1].isDigit()) {
                negative = true;
                ++P;
            }
            qsizetype d = P;
            while (d < S.size() && S[d] >= u'0' && S[d] <= u'9') {
                // An eleventh digit fails at once, for example \fs12345678901.
                if (d - P >= kMaxDigits) Fail(TRtfFault::NumberTooLarge, start);
                param = param * 10 + (S[d].unicode() - u'0');
                ++d;
            }
            if (d > P) hasParam = true;
            P = d;
            if (negative) param = -param;
            // Ten digits can still exceed int: \fs9999999999 passes the digit check and fails
            // here.
            if (param > 2147483647LL || param < -2147483648LL) Fail(TRtfFault::NumberTooLarge, start);
            // One space after a control word is its delimiter, not text.
            if (P < S.size() && S[P] == u' ') ++P;
            Word(word, hasParam, static_cast<int>(param), start);
            return;
        }
        // Control symbols: a backslash followed by one non-letter.
        ++P;
        switch (c.unicode()) {
        case u'\'': {
            // \' needs two more characters.
            if (P + 2 > S.size()) Fail(TRtfFault::CutShort, start);
            bool ok = false;
            if (!IsHex(S[P]) || !IsHex(S[P + 1])) Fail(TRtfFault::BadHex, start);
            const unsigned byte = S.mid(P, 2).toUInt(&ok, 16);
            P += 2;
            if (Stack.empty()) Fail(TRtfFault::NotRtf, start);
            // \'hh always decodes through the code page, whether or not DecodeBytes is set.
            Char(FromCp1252(byte));
            return;
        }
        case u'*':
            // Flags only the current group; Word clears the flag at the next word.
            if (!Stack.empty()) G().Ignorable = true;
            return;
        case u'{': case u'}': case u'\\': Char(c); return;
        // Non-breaking space.
        case u'~': Char(QChar(0x00A0)); return;
        // Non-breaking hyphen.
        case u'_': Char(QChar(0x2011)); return;
        case u'-': Symbol(); return;
        // A backslash followed by a line break is a paragraph mark.
        case u'\r': case u'\n': Paragraph(); return;
        default: Symbol(); return;
        }
    }

    static bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    static bool IsHex(QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

    // A control that stands for no text still counts among the characters a \u skips.
    void Symbol() {
        // Called for controls that produce no text.
        if (SkipCount > 0) --SkipCount;
    }

    void Word(const QString& w, bool hasParam, int n, qsizetype at) {
        if (Stack.empty()) Fail(TRtfFault::NotRtf, at);
        TGroup& g = G();
        // \bin N jumps over N raw characters, with a missing or negative N treated as 0. It is
        // handled ahead of the skip count so the binary data is never parsed as tokens.
        if (w == u"bin") {
            const qsizetype count = hasParam ? std::max(0, n) : 0;
            if (P + count > S.size()) Fail(TRtfFault::CutShort, at);
            P += count;
            Symbol();
            return;
        }
        if (SkipCount > 0) {
            --SkipCount;
            return;
        }
        // Destinations; \* marks only the word right after it.
        const bool ignorable = g.Ignorable;
        g.Ignorable = false;
        // The depth is recorded so that '{' and '}' directly under the table can open and close
        // entries. Opening an entry here also covers tables whose entries are not wrapped in
        // subgroups.
        if (w == u"fonttbl") {
            g.Dest = TDest::FontTable;
            FontTableDepth = static_cast<int>(Stack.size());
            FontEntryOpen();
            return;
        }
        if (w == u"colortbl") { g.Dest = TDest::ColorTable; Red = Green = Blue = -1; return; }
        // A \pn inside a skipped group stays skipped.
        if (w == u"pn") { g.Dest = g.Dest == TDest::Skip ? TDest::Skip : TDest::Numbering; return; }
        if (IsSkippedDestination(w)) { g.Dest = TDest::Skip; return; }
        // fldrslt is known, so a field's result is read as body text while its fldinst is skipped.
        if (ignorable && !IsKnownWord(w)) { g.Dest = TDest::Skip; return; }
        switch (g.Dest) {
        case TDest::Skip: return;
        case TDest::FontTable:
            // The number of the entry being read; its name arrives as characters.
            if (w == u"f" && hasParam) FontNumber = n;
            return;
        case TDest::ColorTable:
            // Components are clamped to 0..255; any component left at -1 becomes 0 when the entry
            // closes.
            if (w == u"red") Red = std::clamp(n, 0, 255);
            else if (w == u"green") Green = std::clamp(n, 0, 255);
            else if (w == u"blue") Blue = std::clamp(n, 0, 255);
            return;
        case TDest::Numbering:
            // pnlvlblt marks the paragraph as bulleted; all other words in a numbering group are
            // ignored.
            if (w == u"pnlvlblt") BulletOfEnclosingText();
            return;
        case TDest::Text:
            break;
        }
        TextWord(g, w, hasParam, n);
    }

    static bool IsKnownWord(const QString& w) {
        static const char* const kKnown[] = {"fldrslt"};
        for (const char* s : kKnown)
            if (w == QLatin1String(s)) return true;
        return false;
    }

    void TextWord(TGroup& g, const QString& w, bool hasParam, int n) {
        // A flag word without a parameter, or with a non-zero one, turns the flag on, so \b0 turns
        // bold off.
        const bool on = !hasParam || n != 0;
        TCharState& ch = g.Char;
        TParaState& pa = g.Para;
        // Sections, pages and table rows all end the paragraph here.
        if (w == u"par" || w == u"sect" || w == u"page" || w == u"row") Paragraph();
        else if (w == u"pard") pa = TParaState{};
        else if (w == u"plain") ch = TCharState{};
        else if (w == u"b") ch.Bold = on;
        else if (w == u"i") ch.Italic = on;
        else if (w == u"ul" || w == u"uld" || w == u"uldb" || w == u"ulw" || w == u"uldash") ch.Underline = on;
        else if (w == u"ulnone") ch.Underline = false;
        else if (w == u"strike") ch.Strike = on;
        else if (w == u"f" && hasParam) ch.Font = n;
        else if (w == u"fs" && hasParam) ch.HalfPoints = std::clamp(n, 2, 3276);
        else if (w == u"cf") ch.Color = std::max(0, n);
        else if (w == u"highlight" || w == u"cb") ch.Back = std::max(0, n);
        else if (w == u"deff" && hasParam) DefaultFontNumber = n;
        else if (w == u"ql") pa.Align = TAlign::Left;
        else if (w == u"qr") pa.Align = TAlign::Right;
        else if (w == u"qc") pa.Align = TAlign::Centre;
        else if (w == u"qj") pa.Align = TAlign::Justify;
        else if (w == u"li") pa.Left = std::clamp(n, -kMaxTwips, kMaxTwips);
        else if (w == u"ri") pa.Right = std::clamp(n, -kMaxTwips, kMaxTwips);
        else if (w == u"fi") pa.First = std::clamp(n, -kMaxTwips, kMaxTwips);
        else if (w == u"tx" && hasParam && n >= 0 && n <= kMaxTwips) {
            // Tab stops beyond kMaxTabs are dropped, as is a \tx without a parameter or outside
            // 0..kMaxTwips.
            if (static_cast<int>(pa.Tabs.size()) < kMaxTabs) pa.Tabs.push_back(n);
        } else if (w == u"ls") pa.Bullet = hasParam && n > 0;
        else if (w == u"uc") g.UnicodeSkip = std::clamp(n, 0, 10);
        else if (w == u"u" && hasParam) {
            Char(QChar(static_cast<char16_t>(n < 0 ? n + 65536 : n)));
            // Set after the character is added, so the fallback characters that follow it are what
            // get skipped.
            SkipCount = g.UnicodeSkip;
        } else if (w == u"tab" || w == u"cell") Char(u'\t');
        else if (w == u"line") Char(QChar(QChar::LineSeparator));
        else if (w == u"bullet") Char(QChar(0x2022));
        else if (w == u"emdash") Char(QChar(0x2014));
        else if (w == u"endash") Char(QChar(0x2013));
        else if (w == u"lquote") Char(QChar(0x2018));
        else if (w == u"rquote") Char(QChar(0x2019));
        else if (w == u"ldblquote") Char(QChar(0x201C));
        else if (w == u"rdblquote") Char(QChar(0x201D));
        else if (w == u"emspace") Char(QChar(0x2003));
        else if (w == u"enspace") Char(QChar(0x2002));
    }

    // The \pn group is popped at its '}', so the bullet goes to the nearest enclosing text group,
    // which still holds the paragraph's state.
    void BulletOfEnclosingText() {
        for (auto it = Stack.rbegin(); it != Stack.rend(); ++it)
            if (it->Dest == TDest::Text) {
                it->Para.Bullet = true;
                return;
            }
    }

    void CloseGroup() {
        const int depth = static_cast<int>(Stack.size());
        // Closing an entry group, or the table itself, ends the current entry, so a name without
        // ';' is still kept.
        if (FontTableDepth >= 0 && (depth == FontTableDepth + 1 || depth == FontTableDepth)) FontEntryClose();
        if (depth == FontTableDepth) FontTableDepth = -1;
        Stack.pop_back();
        SkipCount = 0;
    }

    // The document group closes: the last paragraph takes its format; a paragraph mark that
    // ends the text opens no empty paragraph after it.
    void Finish() {
        Flush();
        // If the text ended with a paragraph mark, the mark's format applies and no new block is
        // opened: "{\rtf1 a\par}" gives one block "a". Otherwise the group's current paragraph
        // state formats the unfinished last paragraph.
        ApplyBlock(PendingBreak ? LastPara : G().Para);
        PendingBreak = false;
    }

    // --- font and colour tables

    void FontEntryOpen() {
        FontNumber = -1;
        FontName.clear();
    }
    void FontEntryClose() {
        // An entry with no number or an empty name is dropped. Duplicate numbers are all kept, and
        // FamilyOf uses the first.
        const QString name = FontName.trimmed();
        if (FontNumber >= 0 && !name.isEmpty()) Fonts.emplace_back(FontNumber, name);
        FontEntryOpen();
    }

    void TableChar(QChar c) {
        TGroup& g = G();
        if (g.Dest == TDest::FontTable) {
            // In the font table ';' ends an entry; every other character, spaces included, builds
            // the name, which is trimmed when the entry closes.
            if (c == u';') FontEntryClose();
            else FontName += c;
        } else if (g.Dest == TDest::ColorTable && c == u';') {
            // An entry with no components, such as the leading ";", becomes an invalid colour, so
            // index 0 stands for no colour.
            Colors.push_back(Red < 0 && Green < 0 && Blue < 0 ? QColor() : QColor(std::max(Red, 0), std::max(Green, 0), std::max(Blue, 0)));
            Red = Green = Blue = -1;
        }
    }

    QString FamilyOf(int number) const {
        // -1 means the font named by \deff. A number missing from the table falls back to the
        // default font's family.
        const int wanted = number < 0 ? DefaultFontNumber : number;
        for (const auto& [n, name] : Fonts)
            if (n == wanted) return name;
        return DefaultFamily;
    }

    QColor ColorOf(int index) const {
        // Index 0 and out-of-range indexes give an invalid colour, so the format sets none.
        if (index <= 0 || index >= static_cast<int>(Colors.size())) return QColor();
        return Colors[static_cast<size_t>(index)];
    }

    // --- text

    void Char(QChar c) {
        if (Stack.empty()) Fail(TRtfFault::NotRtf, P);
        if (SkipCount > 0) {
            --SkipCount;
            return;
        }
        const TGroup& g = G();
        // Characters in tables go to TableChar; TableChar ignores them in skipped and numbering
        // groups.
        if (g.Dest != TDest::Text) {
            TableChar(c);
            return;
        }
        // A paragraph mark only becomes a block break once text follows it, so a trailing mark
        // opens no empty paragraph.
        if (PendingBreak) {
            Flush();
            EndParagraph();
        }
        // The run grows while the character state stays the same; a change inserts the run, so
        // every insert carries exactly one format.
        if (!Pending.isEmpty() && !(PendingChar == g.Char)) Flush();
        PendingChar = g.Char;
        Pending += c;
    }

    void Paragraph() {
        // Marks outside body text are ignored.
        if (Stack.empty() || G().Dest != TDest::Text) return;
        // With two marks in a row, the first is realised now and yields an empty paragraph.
        if (PendingBreak) {
            Flush();
            EndParagraph();
        }
        Flush();
        PendingBreak = true;
        // The paragraph format is captured at the mark, because a \pard after \par changes the
        // group's state before the next text arrives.
        LastPara = G().Para;
        BreakChar = G().Char;
    }

    QTextCharFormat CharFormat(const TCharState& s) const {
        QTextCharFormat f;
        f.setProperty(QTextFormat::FontFamilies, QStringList{FamilyOf(s.Font)});
        // \fs21 gives 10.5 points.
        f.setFontPointSize(s.HalfPoints / 2.0);
        f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.Italic);
        f.setFontUnderline(s.Underline);
        f.setFontStrikeOut(s.Strike);
        if (const QColor c = ColorOf(s.Color); c.isValid()) f.setForeground(c);
        if (const QColor c = ColorOf(s.Back); c.isValid()) f.setBackground(c);
        return f;
    }

    void Flush() {
        if (Pending.isEmpty()) return;
        Cursor.insertText(Pending, CharFormat(PendingChar));
        Pending.clear();
    }

    // Gives the paragraph a mark ended its format and list, and starts the next one.
    void EndParagraph() {
        // The finished block takes the mark's paragraph format. The new block starts with a
        // default block format and the mark's character format.
        ApplyBlock(LastPara);
        PendingBreak = false;
        Cursor.insertBlock(QTextBlockFormat(), CharFormat(BreakChar));
    }

    void ApplyBlock(const TParaState& pa) {
        QTextBlockFormat f;
        switch (pa.Align) {
        case TAlign::Left: f.setAlignment(Qt::AlignLeft); break;
        case TAlign::Right: f.setAlignment(Qt::AlignRight); break;
        case TAlign::Centre: f.setAlignment(Qt::AlignHCenter); break;
        case TAlign::Justify: f.setAlignment(Qt::AlignJustify); break;
        }
        // The list already indents by the document's indent width, which equals BulletIndentTwips,
        // so the paragraph's own margin loses that much, never going below 0. With the 720-twip
        // indent, \li720 becomes margin 0; the writer adds it back.
        const int left = pa.Bullet ? std::max(0, pa.Left - BulletIndentTwips) : pa.Left;
        f.setLeftMargin(left / double(TwipsPerPixel));
        f.setRightMargin(pa.Right / double(TwipsPerPixel));
        // Bulleted paragraphs get no first-line indent; the list draws the bullet.
        f.setTextIndent(pa.Bullet ? 0.0 : pa.First / double(TwipsPerPixel));
        QList<QTextOption::Tab> tabs;
        for (int t : pa.Tabs) tabs.append(QTextOption::Tab(t / double(TwipsPerPixel), QTextOption::LeftTab));
        f.setTabPositions(tabs);
        Cursor.setBlockFormat(f);
        if (pa.Bullet) {
            // Consecutive bulleted paragraphs join one list. A paragraph without a bullet ends it,
            // and the next bullet starts a new list.
            if (List) {
                List->add(Cursor.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                lf.setIndent(1);
                List = Cursor.createList(lf);
            }
        } else {
            List = nullptr;
        }
    }

    const QString& S;
    QTextDocument& Doc;
    QTextCursor Cursor;
    QString DefaultFamily;
    qsizetype P = 0;
    std::vector<TGroup> Stack;
    int SkipCount = 0;
    // Body characters not yet inserted, all in the character state PendingChar.
    QString Pending;
    TCharState PendingChar;
    // A paragraph mark has been read but no block opened for it yet. LastPara and BreakChar hold
    // the state captured at that mark.
    bool PendingBreak = false;
    TParaState LastPara;
    TCharState BreakChar;
    // The list that bulleted paragraphs are added to; it is owned by the document.
    QTextList* List = nullptr;
    int DefaultFontNumber = 0;
    std::vector<std::pair<int, QString>> Fonts;
    int FontNumber = -1;
    // Stack depth of the font table group, or -1 outside it.
    int FontTableDepth = -1;
    QString FontName;
    std::vector<QColor> Colors;
    int Red = -1, Green = -1, Blue = -1;
};

std::unique_ptr<QTextDocument> NewDocument(const QFont& defaultFont) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(defaultFont);
    doc->setIndentWidth(BulletIndentTwips / double(TwipsPerPixel));
    // Undo is off while the document is built, so loading leaves no undo history.
    doc->setUndoRedoEnabled(false);
    return doc;
}

std::unique_ptr<QTextDocument> Read(const QString& text, const QFont& defaultFont, bool bytes) {
    auto doc = NewDocument(defaultFont);
    TReader reader(text, *doc, defaultFont);
    reader.DecodeBytes = bytes;
    reader.Read();
    // If Read throws, the unique_ptr destroys the partly built document.
    doc->setUndoRedoEnabled(true);
    return doc;
}

// ================================================================ the writer

class TWriter {
public:
    explicit TWriter(const QTextDocument& doc) : Doc(doc) {}

    QByteArray Write() {
        const QFont base = Doc.defaultFont();
        // Font 0 is always the document's default family, matching \deff0 in the header.
        Families.push_back(base.family());
        // A default font sized in pixels has no point size and falls back to 12 points.
        BaseHalfPoints = base.pointSizeF() > 0 ? qRound(base.pointSizeF() * 2) : kDefaultHalfPoints;
        // Colour 0 is reserved for the table's empty "auto" entry.
        Colors.push_back(QColor());
        QByteArray body;
        bool bullets = false;
        for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) bullets |= b.textList() != nullptr;
        if (bullets) Families.push_back(QStringLiteral("Symbol"));
        // The Symbol font's index is fixed before the body is written; families that FontIndex
        // adds later come after it.
        const int symbol = bullets ? static_cast<int>(Families.size()) - 1 : -1;
        TCharState state;
        // Character state is not reset between paragraphs, because \pard resets only paragraph
        // formatting, in the writer as in the reader.
        state.Font = 0;
        body += "\\viewkind4\\uc1";
        for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
            body += "\\pard";
            Paragraph(body, b, symbol);
            // The paragraph's words end in a control word: text right after it would lengthen it.
            body += ' ';
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid()) continue;
                const TCharState wanted = StateOf(frag.charFormat());
                QByteArray words = Diff(state, wanted);
                state = wanted;
                const QByteArray text = Escape(frag.text());
                if (text.isEmpty()) continue;
                // The space ends the last control word so that following letters are not read as
                // part of it.
                if (!words.isEmpty()) body += words + ' ';
                body += text;
            }
            // Every block ends with \par; the reader does not open an empty paragraph after the
            // final one.
            body += "\\par\r\n";
        }
        // The header is built last because the font and colour tables only fill up while the body
        // is written.
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl";
        for (size_t i = 0; i < Families.size(); ++i) {
            out += "{\\f" + QByteArray::number(static_cast<int>(i));
            // The Symbol font is written with character set 2.
            out += static_cast<int>(i) == symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ";
            out += Escape(Families[i]) + ";}";
        }
        // The colour table opens with ';' for the empty entry 0.
        out += "}\r\n{\\colortbl ;";
        for (size_t i = 1; i < Colors.size(); ++i) {
            const QColor& c = Colors[i];
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        }
        out += "}\r\n";
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    void Paragraph(QByteArray& out, const QTextBlock& b, int symbol) {
        const QTextBlockFormat f = b.blockFormat();
        // Left alignment writes nothing, since \pard already resets it.
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight) out += "\\qr";
        else if (a & Qt::AlignHCenter) out += "\\qc";
        else if (a & Qt::AlignJustify) out += "\\qj";
        const bool bullet = b.textList() != nullptr;
        // Adds back the list indent the reader subtracts. With 720 twips and a zero margin, a
        // bulleted paragraph gets \li720 \fi-360.
        const int left = qRound(f.leftMargin() * TwipsPerPixel) + (bullet ? BulletIndentTwips : 0);
        const int first = bullet ? -BulletIndentTwips / 2 : qRound(f.textIndent() * TwipsPerPixel);
        const int right = qRound(f.rightMargin() * TwipsPerPixel);
        if (bullet) {
            // pntext shows the bullet text; the reader skips that group and takes the bullet from
            // \pn\pnlvlblt.
            out += "{\\pntext\\f" + QByteArray::number(symbol) + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" +
                   QByteArray::number(symbol) + "\\pnindent0{\\pntxtb\\'B7}}";
        }
        if (first) out += "\\fi" + QByteArray::number(first);
        if (left) out += "\\li" + QByteArray::number(left);
        if (right) out += "\\ri" + QByteArray::number(right);
        for (const QTextOption::Tab& t : f.tabPositions()) out += "\\tx" + QByteArray::number(qRound(t.position * TwipsPerPixel));
    }

    // Linear search; an unseen family is appended and receives the next number.
    int FontIndex(const QString& family) {
        for (size_t i = 0; i < Families.size(); ++i)
            if (Families[i] == family) return static_cast<int>(i);
        Families.push_back(family);
        return static_cast<int>(Families.size()) - 1;
    }

    int ColorIndex(const QColor& c) {
        // An invalid colour maps to entry 0, no colour.
        if (!c.isValid()) return 0;
        for (size_t i = 1; i < Colors.size(); ++i)
            if (Colors[i].rgb() == c.rgb()) return static_cast<int>(i);
        Colors.push_back(c);
        return static_cast<int>(Colors.size()) - 1;
    }

    TCharState StateOf(const QTextCharFormat& f) {
        TCharState s;
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        // A fragment that names no family uses font 0.
        s.Font = FontIndex(families.isEmpty() ? Families.front() : families.front());
        // Without a point size of its own, a fragment takes the default font's size.
        s.HalfPoints = f.hasProperty(QTextFormat::FontPointSize) ? qRound(f.fontPointSize() * 2) : BaseHalfPoints;
        // DemiBold and heavier weights are written as bold.
        s.Bold = f.fontWeight() >= QFont::DemiBold;
        s.Italic = f.fontItalic();
        s.Underline = f.fontUnderline();
        s.Strike = f.fontStrikeOut();
        // Colours are written only when the format sets them; a background with no brush counts as
        // none.
        s.Color = f.hasProperty(QTextFormat::ForegroundBrush) ? ColorIndex(f.foreground().color()) : 0;
        s.Back = f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush
                     ? ColorIndex(f.background().color()) : 0;
        return s;
    }

    static QByteArray Diff(const TCharState& from, const TCharState& to) {
        QByteArray w;
        auto flag = [&w](bool a, bool b, const char* on, const char* off) {
            // Emits the on or off word only when the flag changes.
            if (a != b) w += b ? on : off;
        };
        // Only changed properties are written: going from bold at 24 to plain at 28 gives
        // "\fs28\b0".
        if (from.Font != to.Font) w += "\\f" + QByteArray::number(to.Font);
        if (from.HalfPoints != to.HalfPoints) w += "\\fs" + QByteArray::number(to.HalfPoints);
        if (from.Color != to.Color) w += "\\cf" + QByteArray::number(to.Color);
        if (from.Back != to.Back) w += "\\highlight" + QByteArray::number(to.Back);
        flag(from.Bold, to.Bold, "\\b", "\\b0");
        flag(from.Italic, to.Italic, "\\i", "\\i0");
        flag(from.Underline, to.Underline, "\\ul", "\\ulnone");
        flag(from.Strike, to.Strike, "\\strike", "\\strike0");
        return w;
    }

    static QByteArray Escape(const QString& text) {
        QByteArray out;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            // Braces and backslashes are escaped so they are read back as literal text.
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == u'\t') {
                out += "\\tab ";
            } else if (c == QChar::LineSeparator) {
                out += "\\line ";
            } else if (c < 0x20 || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1) {
                continue;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (const int byte = ToCp1252(c); byte >= 0) {
                // Code-page bytes become \'hh with two lowercase hex digits.
                out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(c))) + '?';
            }
        }
        return out;
    }

    const QTextDocument& Doc;
    std::vector<QString> Families;
    std::vector<QColor> Colors;
    int BaseHalfPoints = kDefaultHalfPoints;
};

// Each byte becomes the character with the same code, so no byte is lost before the reader decodes
// the high ones.
QString Latin1Bytes(const QByteArray& data) { return QString::fromLatin1(data); }

}  // namespace

bool IsRichText(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    // The same opening test Read applies before parsing.
    return text.mid(i, 5) == QLatin1String("{\\rtf");
}

// Only the first 64 bytes are examined.
bool IsRichText(const QByteArray& data) { return IsRichText(Latin1Bytes(data.left(64))); }

std::unique_ptr<QTextDocument> ReadRichText(const QByteArray& rtf, const QFont& defaultFont) {
    // Byte input: characters 0x80..0xFF are decoded through the code page.
    return Read(Latin1Bytes(rtf), defaultFont, true);
}

std::unique_ptr<QTextDocument> ReadRichText(const QString& rtf, const QFont& defaultFont) {
    // String input: characters above 0x7F are taken as they are.
    return Read(rtf, defaultFont, false);
}

void InsertRichText(QTextCursor& cursor, const QByteArray& rtf) {
    const QTextDocument* target = cursor.document();
    // The fragment is read with the target's default font, or a default QFont when the cursor has
    // no document. A read error throws before anything is inserted.
    const auto doc = ReadRichText(rtf, target ? target->defaultFont() : QFont());
    cursor.insertFragment(QTextDocumentFragment(doc.get()));
}

QByteArray WriteRichText(const QTextDocument& document) { return TWriter(document).Write(); }

QByteArray WriteRichText(const QTextDocumentFragment& fragment, const QFont& defaultFont) {
    // The fragment goes into a fresh document so that font 0 and the base size come from the given
    // font.
    auto doc = NewDocument(defaultFont);
    QTextCursor(doc.get()).insertFragment(fragment);
    return WriteRichText(*doc);
}
