#pragma once
// Words of a delimited string: "Button1" entries and placement records are read with these.
// Positions are 1-based and counted in full-size integers, so no length is too long.

#include <QString>

// The characters that separate words.
using TCharSet = QString;

// Blank and comma: the separators of every stored record of the tool bar and the placement.
inline const TCharSet kWordDelims = QStringLiteral(" ,");

// The 1-based position of the n-th word, 0 when there is none.
qsizetype FindWordPosition(qsizetype n, const QString& s, const TCharSet& delims);
// The n-th word, empty when there is none.
QString GetWord(qsizetype n, const QString& s, const TCharSet& delims);
// The n-th word read as an integer, or the default when it is missing or not a number.
int GetWordInt(qsizetype n, const QString& s, const TCharSet& delims, int defaultValue);
