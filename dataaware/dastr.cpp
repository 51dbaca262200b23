/*
 * Token and text helpers built on the platform's 1-based Copy and Pos. daNextToken cuts a settings
 * line piece by piece and daSplitToStrings splits a whole text. The remaining functions trim,
 * replace, compare and count characters.
 */
#include "dastr.h"

#include "platform/rtl/sysutils.h"

namespace {

// Letter by letter, so that positions in the upper-cased text are positions in the original.
QString UpperKeepingLength(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = c.toUpper();
    return r;
}

}  // namespace

void daNextToken(const QString& text, const QString& delimiter, int& position, QString& token) {
    token.clear();
    if (position < 1 || position > text.size()) return;
    const QString rest = Copy(text, position, text.size());

    QString found = delimiter;
    int p = 0;
    if (delimiter.size() == 1) {
        p = Pos(delimiter, rest);
    } else {
        // A word delimiter is padded with blanks and both sides are upper-cased, so "and" is found
        // in "a AND b" at the blank before AND, but never inside a word such as "band".
        found = u' ' + delimiter + u' ';
        p = Pos(UpperKeepingLength(found), UpperKeepingLength(rest));
    }

    if (p > 0) {
        token = Copy(rest, 1, p - 1);
        // Position jumps over the token and the delimiter as found: text "a;b", position 1,
        // delimiter ";" gives p 2, token "a" and position 1+2-1+1 = 3; for a word the padded size
        // puts position just past the trailing blank.
        position = position + p - 1 + found.size();
    } else {
        token = rest;
        position = -1;
    }
}

void daSplitToStrings(const QString& text, const QString& delimiter, TStrings& list) {
    list.Clear();
    QString rest = text;
    int p = Pos(delimiter, rest);
    while (p > 0) {
        list.Add(Copy(rest, 1, p - 1));
        rest = rest.mid(p);  // one character past the match's start
        p = Pos(delimiter, rest);
    }
    list.Add(rest);
}

void daTrimTrailingChars(QString& text, const QString& chars) {
    int n = text.size();
    while (n > 0 && chars.contains(text[n - 1])) --n;
    text.truncate(n);
}

QString daReplaceChar(const QString& text, QChar oldChar, QChar newChar) {
    QString r = text;
    r.replace(oldChar, newChar);
    return r;
}

bool daSameText(const QString& a, const QString& b) { return AnsiUpperCase(a) == AnsiUpperCase(b); }

int daCountChar(const QString& text, QChar c) { return static_cast<int>(text.count(c)); }

QString daTextAfterChar(const QString& text, QChar c) {
    const int i = static_cast<int>(text.indexOf(c));
    return i < 0 ? QString() : text.mid(i + 1);
}
