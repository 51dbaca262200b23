#pragma once
// Cutting and comparing text: the settings lines of the library (control types, picture masks,
// lookup links) are all read with daNextToken.

#include "platform/rtl/classes.h"

#include <QChar>
#include <QString>

// Reads the token from position (1-based) to the next delimiter and moves position to the first
// character after it; with no delimiter left the token is the rest and position becomes -1.
// A position outside the text gives an empty token and stays as it is. A delimiter longer (or
// shorter) than one character is a word: it is matched, ignoring case, only between blanks.
void daNextToken(const QString& text, const QString& delimiter, int& position, QString& token);

// Clears list, then adds every piece between delimiters, empty pieces included (so "a;" gives
// "a" and ""). The delimiter is meant to be one character.
void daSplitToStrings(const QString& text, const QString& delimiter, TStrings& list);

// Removes from the end of text every character found in chars.
void daTrimTrailingChars(QString& text, const QString& chars);

QString daReplaceChar(const QString& text, QChar oldChar, QChar newChar);

// Equal after upper-casing both (accented letters included).
bool daSameText(const QString& a, const QString& b);

int daCountChar(const QString& text, QChar c);

// The text after the first c; empty when there is none.
QString daTextAfterChar(const QString& text, QChar c);
