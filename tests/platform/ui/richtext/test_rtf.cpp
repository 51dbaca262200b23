// The rich-text reader and writer: what each part of the format becomes in the document, what
// survives a write and a read, and that damaged texts are refused with a clear error.

#include "platform/ui/richtext/rtf.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

QFont Base() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    return f;
}

// The format of the character at a position.
QTextCharFormat At(const QTextDocument& doc, int position) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position + 1);
    return c.charFormat();
}

QTextBlockFormat BlockAt(const QTextDocument& doc, int position) { return doc.findBlock(position).blockFormat(); }

QString Family(const QTextCharFormat& f) { return f.property(QTextFormat::FontFamilies).toStringList().value(0); }

const char* const kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

struct TReadCase {
    const char* Name;
    QByteArray Body;  // after the header, before the closing brace
    QString Text;
    std::function<void(const QTextDocument&)> Check;
};

}  // namespace

TEST(RichTextReader, EachPartOfTheFormatBecomesTheDocumentsFormat) {
    const TReadCase cases[] = {
        {"bold", "a\\b b\\b0 c", "abc",
         [](const QTextDocument& d) {
             EXPECT_EQ(At(d, 0).fontWeight(), QFont::Normal);
             EXPECT_EQ(At(d, 1).fontWeight(), QFont::Bold);
             EXPECT_EQ(At(d, 2).fontWeight(), QFont::Normal);
         }},
        {"italic, underline and strike-out, each switched off again", "\\i i\\i0\\ul u\\ulnone\\strike s\\strike0 n", "iusn",
         [](const QTextDocument& d) {
             EXPECT_TRUE(At(d, 0).fontItalic());
             EXPECT_TRUE(At(d, 1).fontUnderline());
             EXPECT_FALSE(At(d, 1).fontItalic());
             EXPECT_TRUE(At(d, 2).fontStrikeOut());
             EXPECT_FALSE(At(d, 2).fontUnderline());
             const QTextCharFormat n = At(d, 3);
             EXPECT_FALSE(n.fontItalic() || n.fontUnderline() || n.fontStrikeOut());
         }},
        {"a group keeps its formatting to itself", "{\\b x}y", "xy",
         [](const QTextDocument& d) {
             EXPECT_EQ(At(d, 0).fontWeight(), QFont::Bold);
             EXPECT_EQ(At(d, 1).fontWeight(), QFont::Normal);
         }},
        {"font by number, the default font elsewhere", "a\\f1 b", "ab",
         [](const QTextDocument& d) {
             EXPECT_EQ(Family(At(d, 0)), "Arial");
             EXPECT_EQ(Family(At(d, 1)), "Courier New");
         }},
        {"size in half points, 12 points by default", "a\\fs36 b", "ab",
         [](const QTextDocument& d) {
             EXPECT_DOUBLE_EQ(At(d, 0).fontPointSize(), 12.0);
             EXPECT_DOUBLE_EQ(At(d, 1).fontPointSize(), 18.0);
         }},
        {"colour from the table; 0 is automatic", "\\cf2 b\\cf0 a\\cf1 r", "bar",
         [](const QTextDocument& d) {
             EXPECT_EQ(At(d, 0).foreground().color(), QColor(0, 0, 255));
             EXPECT_FALSE(At(d, 1).hasProperty(QTextFormat::ForegroundBrush));
             EXPECT_EQ(At(d, 2).foreground().color(), QColor(255, 0, 0));
         }},
        {"alignment per paragraph", "\\qc c\\par\\pard\\qr r\\par\\pard\\qj j\\par\\pard l", "c\nr\nj\nl",
         [](const QTextDocument& d) {
             EXPECT_EQ(BlockAt(d, 0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
             EXPECT_EQ(BlockAt(d, 2).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
             EXPECT_EQ(BlockAt(d, 4).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
             EXPECT_EQ(BlockAt(d, 6).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
         }},
        {"indents in twips, 15 to the pixel", "\\li720\\ri360\\fi-180 x", "x",
         [](const QTextDocument& d) {
             EXPECT_DOUBLE_EQ(BlockAt(d, 0).leftMargin(), 48.0);
             EXPECT_DOUBLE_EQ(BlockAt(d, 0).rightMargin(), 24.0);
             EXPECT_DOUBLE_EQ(BlockAt(d, 0).textIndent(), -12.0);
         }},
        {"tab stops and the tab character", "\\tx1440\\tx2880 a\\tab b", "a\tb",
         [](const QTextDocument& d) {
             const QList<QTextOption::Tab> tabs = BlockAt(d, 0).tabPositions();
             ASSERT_EQ(tabs.size(), 2);
             EXPECT_DOUBLE_EQ(tabs[0].position, 96.0);
             EXPECT_DOUBLE_EQ(tabs[1].position, 192.0);
         }},
        {"bullets: the paragraphs join one list, the bullet's own text is not text",
         "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 um\\par"
         "{\\pntext\\f1\\'B7\\tab}dois\\par\\pard fim",
         "um\ndois\nfim",
         [](const QTextDocument& d) {
             const QTextList* list = d.findBlock(0).textList();
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
             EXPECT_EQ(d.findBlock(3).textList(), list);
             EXPECT_EQ(d.findBlock(8).textList(), nullptr);
             EXPECT_DOUBLE_EQ(BlockAt(d, 0).leftMargin(), 0.0);
         }},
        {"\\'e3 in the code page", "V\\'e3o \\'80", QString::fromUtf8("Vão €"), nullptr},
        {"\\u with its replacement skipped, negative values, \\uc", "\\u8364?\\u-3?\\uc2\\u945\\'3f\\'3fz",
         QString::fromUtf8("€\uFFFDαz"), nullptr},
        {"destinations skipped whole, known and marked with \\*",
         "{\\*\\generator Gen;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\*\\unknown zzz{\\b nested}}a{\\pict 0102}b",
         "ab", nullptr},
        {"a field shows its result only", "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}", "link", nullptr},
        {"line breaks and the last paragraph mark", "a\\line b\\par\r\nc\\par ", "a\nb\nc",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.characterAt(1), QChar(QChar::LineSeparator));
             EXPECT_EQ(d.blockCount(), 2);
         }},
        {"escaped braces and backslash, special characters", "\\{\\}\\\\\\~\\emdash\\bullet", QString::fromUtf8("{}\\ —•"),
         [](const QTextDocument& d) { EXPECT_EQ(d.characterAt(3), QChar(0x00A0)); }},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto doc = ReadRichText(QByteArray(kHeader) + c.Body + "}", Base());
        EXPECT_EQ(doc->toPlainText(), c.Text);
        if (c.Check) c.Check(*doc);
    }
}

TEST(RichTextReader, DamagedTextsAreRefusedWithAClearError) {
    struct TCase {
        const char* Name;
        QByteArray Text;
        const char* Says;
    };
    const TCase cases[] = {
        {"empty", "", "does not begin"},
        {"plain text", "hello", "does not begin"},
        {"cut inside the document", "{\\rtf1 abc", "inside a group"},
        {"one brace too many", "{\\rtf1 a}}", "not balanced"},
        {"text after the end", "{\\rtf1 a} b", "not balanced"},
        {"cut inside \\'", "{\\rtf1 \\'e", "middle of a code"},
        {"cut after a backslash", "{\\rtf1 \\", "middle of a code"},
        {"\\' without hexadecimal digits", "{\\rtf1 \\'zz}", "hexadecimal"},
        {"a huge number", "{\\rtf1 \\fs99999999999 x}", "too large"},
        {"a number past 32 bits", "{\\rtf1 \\li2147483648 x}", "too large"},
        {"binary data longer than the text", "{\\rtf1 \\bin99 x}", "middle of a code"},
        {"a control word past 32 letters", "{\\rtf1 \\abcdefghijabcdefghijabcdefghijabc x}", "too long"},
        {"groups nested too deeply", "{\\rtf1 " + QByteArray(5000, '{') + QByteArray(5000, '}') + "}", "too deeply"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadRichText(c.Text, Base());
            ADD_FAILURE() << "accepted";
        } catch (const ERichTextError& e) {
            EXPECT_TRUE(e.Message().startsWith("Invalid rich text (position ")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << e.Message().toStdString();
        }
    }
}

TEST(RichTextReader, AHugeButValidNumberIsKeptWithinBounds) {
    const auto doc = ReadRichText(QByteArray("{\\rtf1\\fs2000000000\\li-2000000000\\tx2000000000 x}"), Base());
    EXPECT_DOUBLE_EQ(At(*doc, 0).fontPointSize(), 1638.0);
    EXPECT_DOUBLE_EQ(BlockAt(*doc, 0).leftMargin(), -31680.0 / 15);
    EXPECT_TRUE(BlockAt(*doc, 0).tabPositions().isEmpty());
}

namespace {

// Everything the writer keeps, character by character and paragraph by paragraph.
QStringList Describe(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QStringList tabs;
        for (const auto& t : f.tabPositions()) tabs << QString::number(t.position);
        out << QStringLiteral("[para align=%1 left=%2 right=%3 first=%4 tabs=%5 bullet=%6]")
                   .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(f.leftMargin())
                   .arg(f.rightMargin())
                   .arg(f.textIndent())
                   .arg(tabs.join(u','))
                   .arg(b.textList() != nullptr);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            out << QStringLiteral("%1|%2|%3|b%4i%5u%6s%7|%8|%9")
                       .arg(it.fragment().text(), Family(c))
                       .arg(c.fontPointSize())
                       .arg(c.fontWeight() >= QFont::Bold)
                       .arg(c.fontItalic())
                       .arg(c.fontUnderline())
                       .arg(c.fontStrikeOut())
                       .arg(c.hasProperty(QTextFormat::ForegroundBrush) ? c.foreground().color().name() : QString("auto"))
                       .arg(c.hasProperty(QTextFormat::BackgroundBrush) ? c.background().color().name() : QString("none"));
        }
    }
    return out;
}

}  // namespace

TEST(RichTextWriter, WhatItWritesReadsBackTheSame) {
    QTextDocument doc;
    doc.setDefaultFont(Base());
    doc.setIndentWidth(48);
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    QTextCharFormat title = plain;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(12);
    title.setForeground(QColor(0, 0, 128));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QString::fromUtf8("Vão (m) {x} \\"), title);
    QTextBlockFormat indented;
    indented.setLeftMargin(24);
    indented.setRightMargin(12);
    indented.setTextIndent(-6);
    indented.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(150, QTextOption::LeftTab)});
    c.insertBlock(indented, plain);
    QTextCharFormat odd = plain;
    odd.setFontItalic(true);
    odd.setFontUnderline(true);
    odd.setFontStrikeOut(true);
    odd.setProperty(QTextFormat::FontFamilies, QStringList{"Courier New"});
    odd.setBackground(QColor(255, 255, 0));
    c.insertText(QString::fromUtf8("a\tb"), plain);
    c.insertText(QString::fromUtf8("€ ã 漢\u2028"), odd);
    c.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    c.createList(bullets);
    c.insertText(QStringLiteral("um"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("dois"), plain);
    c.insertBlock(QTextBlockFormat(), plain);

    const QByteArray rtf = WriteRichText(doc);
    for (const char ch : rtf) ASSERT_LT(static_cast<unsigned char>(ch), 128u) << rtf.toStdString();
    const auto back = ReadRichText(rtf, Base());
    EXPECT_EQ(back->toPlainText(), doc.toPlainText());
    EXPECT_EQ(Describe(*back), Describe(*ReadRichText(WriteRichText(*back), Base())));
    const QStringList described = Describe(*back);
    EXPECT_TRUE(described.contains(QString::fromUtf8("Vão (m) {x} \\|DejaVu Sans|12|b1i0u0s0|#000080|none"))) << described.join('\n').toStdString();
    EXPECT_TRUE(described.contains(QString::fromUtf8("€ ã 漢\u2028|Courier New|10|b0i1u1s1|auto|#ffff00"))) << described.join('\n').toStdString();
    EXPECT_TRUE(described.contains("[para align=1 left=24 right=12 first=-6 tabs=96,150 bullet=0]")) << described.join('\n').toStdString();
    EXPECT_EQ(described.filter("bullet=1").size(), 2);
    EXPECT_EQ(back->blockCount(), doc.blockCount());
}

TEST(RichTextWriter, TextInTheDocumentsOwnFormatRightAfterTheParagraphsWordsStaysText) {
    // Read from texts that name no font or size, the characters need no words of their own:
    // the text follows the paragraph's last word.
    const struct {
        const char* Rtf;
        const char* Text;
    } cases[] = {
        {"{\\rtf1 Outro \\i texto\\i0\\par}", "Outro texto"},
        {"{\\rtf1\\qr Laje\\par}", "Laje"},
        {"{\\rtf1\\tx720 30 cm\\par}", "30 cm"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Rtf);
        const auto doc = ReadRichText(QString::fromLatin1(k.Rtf), Base());
        ASSERT_EQ(doc->toPlainText(), k.Text);
        EXPECT_EQ(ReadRichText(WriteRichText(*doc), Base())->toPlainText(), k.Text);
    }
}

TEST(RichTextWriter, TheHandWrittenHelpFormRoundTrips) {
    const QByteArray source =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "\\pard\\b\\fs20 Continuidade\\b0\\par\r\n"
        "Coeficiente da f\\'f3rmula do momento a meio v\\'e3o, pl/\\i k\\i0 .\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 Por omiss\\'e3o: 8.\\par\r\n"
        "}";
    const auto first = ReadRichText(source, Base());
    const auto second = ReadRichText(WriteRichText(*first), Base());
    EXPECT_EQ(Describe(*second), Describe(*first));
    EXPECT_EQ(second->blockCount(), 3);
    EXPECT_NE(second->lastBlock().textList(), nullptr);
}

// Mutations of valid texts, from fixed seeds: each is either read or refused with the reader's
// own error, and every one finishes.
TEST(RichTextReader, MutatedTextsAreReadOrRefusedNeverAnythingElse) {
    const QByteArray seeds[] = {
        QByteArray(kHeader) + "\\pard\\qc\\b\\fs24 T\\'edtulo\\b0\\par\\pard\\li720\\tx1440 a\\tab b\\u8364?{\\*\\x y}\\par}",
        "{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\fi-360\\li720 x\\line y\\bin3 abc{\\field{\\*\\fldinst A}{\\fldrslt B}}}",
    };
    const QByteArray alphabet = "{}\\'*0123456789-abcdefghiuxz ;\r\n\x80\xff";
    std::mt19937 random(20240521);
    int read = 0, refused = 0;
    for (const QByteArray& seed : seeds) {
        // Every truncation.
        for (int n = 0; n <= seed.size(); ++n) {
            try {
                ReadRichText(seed.left(n), Base());
                ++read;
            } catch (const ERichTextError&) {
                ++refused;
            }
        }
        // Flips, insertions, deletions and huge numbers.
        for (int round = 0; round < 1500; ++round) {
            QByteArray text = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const int at = static_cast<int>(random() % static_cast<unsigned>(text.size() + 1));
                switch (random() % 4) {
                case 0: if (at < text.size()) text[at] = alphabet[random() % alphabet.size()]; break;
                case 1: text.insert(at, alphabet[random() % alphabet.size()]); break;
                case 2: text.remove(at, 1 + static_cast<int>(random() % 3)); break;
                default: text.insert(at, QByteArray("\\fs") + QByteArray(static_cast<int>(random() % 14), '9')); break;
                }
            }
            try {
                ReadRichText(text, Base());
                ++read;
            } catch (const ERichTextError& e) {
                EXPECT_FALSE(e.Message().isEmpty());
                ++refused;
            }
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
