/*
 * Tests the string helpers of dastr: reading one token at a moving position, splitting into a
 * string list, trimming trailing characters, replacing, counting and splitting on a single
 * character, and comparing without case. daNextToken works with a 1-based position that it moves
 * past the delimiter and sets to -1 once the line is used up. A position of 0, or one past the
 * end, leaves the token empty and the position unchanged, as do finished lines.
 */
#include "dataaware/dastr.h"
#include "tests/platform/rtl/rtl_test_support.h"

#include <QStringList>

namespace {

// Copies the list's lines into a QStringList so that a whole list can be checked in one EXPECT_EQ.
QStringList Lines(const TStringList& list) {
    QStringList r;
    for (int i = 0; i < list.Count(); ++i) r << list.Strings(i);
    return r;
}

// For a;b read from 1, the token is a and the position becomes 3, which is where b starts. Reading
// from 3 finds no further delimiter, so the token is b and the position is set to -1. A word
// delimiter also skips the blank after it: x and y from 1 gives x and position 7.
TEST(DastrNextToken, ReadsOneTokenAndMovesPastTheDelimiter) {
    const struct {
        const char* text;
        const char* delimiter;
        int start;
        const char* token;
        int position;
    } cases[] = {
        {"a;b", ";", 1, "a", 3},
        {"a;b", ";", 3, "b", -1},
        {"a;b", ";", -1, "", -1},  // finished lines stay finished
        {"a;b", ";", 0, "", 0},
        {"a;b", ";", 4, "", 4},
        {"a;", ";", 1, "a", 3},
        {";x", ";", 1, "", 2},
        {"Campo\tCheckBox\tS", "\t", 1, "Campo", 7},
        {"Campo\tCheckBox\tS", "\t", 7, "CheckBox", 16},
        // Longer delimiters are words between blanks, in any case.
        {"x and y", "AND", 1, "x", 7},
        {"x and y and z", "and", 7, "y", 13},
        {"band AND x", "and", 1, "band", 10},
        {"Fred Or Joe", "OR", 1, "Fred", 9},
        {"a AND", "AND", 1, "a AND", -1},
        {"xandy", "AND", 1, "xandy", -1},
    };
    for (const auto& c : cases) {
        int position = c.start;
        // The token starts as stale so that each row proves daNextToken overwrites it, including
        // the rows that expect an empty token.
        QString token = "stale";
        daNextToken(c.text, c.delimiter, position, token);
        EXPECT_EQ(token, QString(c.token)) << c.text << " from " << c.start;
        EXPECT_EQ(position, c.position) << c.text << " from " << c.start;
    }
}

TEST(DastrNextToken, WalksAWholeLineThenStops) {
    const QString line = "a;b";
    int position = 1;
    QString token;
    daNextToken(line, ";", position, token);
    EXPECT_EQ(token, "a");
    EXPECT_EQ(position, 3);
    daNextToken(line, ";", position, token);
    EXPECT_EQ(token, "b");
    EXPECT_EQ(position, -1);
    daNextToken(line, ";", position, token);
    EXPECT_EQ(token, "");
    EXPECT_EQ(position, -1);
}

// The word delimiter is found whatever its case, but the token is cut from the original text, so
// accented capitals come back unchanged.
TEST(DastrNextToken, KeepsTheOriginalCaseOfAWordSeparatedToken) {
    int position = 1;
    QString token;
    daNextToken(QString::fromUtf8("Ação and Été"), "AND", position, token);
    EXPECT_EQ(token, QString::fromUtf8("Ação"));
    daNextToken(QString::fromUtf8("Ação and Été"), "AND", position, token);
    EXPECT_EQ(token, QString::fromUtf8("Été"));
}

// The list is emptied before it is filled, so the old line never shows. An empty text still yields
// one empty line, and a trailing delimiter adds an empty last piece: a single ; gives two empty
// lines.
TEST(DastrSplitToStrings, KeepsEmptyPieces) {
    TStringList list;
    list.Add("old line");
    daSplitToStrings("a;;b;", ";", list);
    EXPECT_EQ(Lines(list), (QStringList{"a", "", "b", ""}));

    daSplitToStrings("", ";", list);
    EXPECT_EQ(Lines(list), QStringList{""});

    daSplitToStrings("abc", ";", list);
    EXPECT_EQ(Lines(list), QStringList{"abc"});

    daSplitToStrings(";", ";", list);
    EXPECT_EQ(Lines(list), (QStringList{"", ""}));
}

// After a match the scan resumes at the second character of the delimiter, not after the whole
// delimiter. So a--b split on -- gives a, then -b.
TEST(DastrSplitToStrings, ResumesOneCharacterPastTheMatch) {
    TStringList list;
    daSplitToStrings("a--b", "--", list);
    EXPECT_EQ(Lines(list), (QStringList{"a", "-b"}));
}

// Only a run of characters from the set at the very end is removed; inner blanks stay, and an
// empty set leaves the text alone.
TEST(DastrText, TrimTrailingChars) {
    const struct {
        const char* text;
        const char* set;
        const char* result;
    } cases[] = {
        {"abc \t ", " \t", "abc"}, {"   ", " ", ""},    {"a b", " ", "a b"},
        {"xyxx", "x", "xy"},       {"abc", "", "abc"}, {"", " ", ""},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        daTrimTrailingChars(text, c.set);
        EXPECT_EQ(text, QString(c.result)) << c.text;
    }
}

// daCountChar is case-sensitive. daTextAfterChar splits at the first occurrence of the character
// and gives an empty string when the character is last or absent.
TEST(DastrText, CharacterHelpers) {
    EXPECT_EQ(daReplaceChar("a.b.c", u'.', u','), "a,b,c");
    EXPECT_EQ(daReplaceChar("abc", u'x', u'y'), "abc");

    EXPECT_EQ(daCountChar("a;b;;c", u';'), 3);
    EXPECT_EQ(daCountChar("", u';'), 0);
    EXPECT_EQ(daCountChar("aA", u'a'), 1);

    EXPECT_EQ(daTextAfterChar("Nome=Valor=2", u'='), "Valor=2");
    EXPECT_EQ(daTextAfterChar("Nome=", u'='), "");
    EXPECT_EQ(daTextAfterChar("Nome", u'='), "");
}

TEST(DastrText, SameTextIgnoresCaseOfAccentedLetters) {
    EXPECT_TRUE(daSameText(QString::fromUtf8("Espessura Ação"), QString::fromUtf8("ESPESSURA AÇÃO")));
    EXPECT_TRUE(daSameText("", ""));
    EXPECT_FALSE(daSameText("abc", "abd"));
    EXPECT_FALSE(daSameText("abc", "abc "));
}

}  // namespace
