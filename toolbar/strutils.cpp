/*
 * Splits a string into words at any run of delimiter characters, leading ones included, and finds
 * the n-th word's 1-based start, its text or its integer value.
 */
#include "strutils.h"

qsizetype FindWordPosition(qsizetype n, const QString& s, const TCharSet& delims) {
    qsizetype count = 0;
    qsizetype i = 0;
    const qsizetype len = s.size();
    while (i < len) {
        while (i < len && delims.contains(s.at(i))) ++i;
        if (i >= len) break;
        ++count;
        // With s = " ab,cd" and n = 2, the second word starts at index 4, so 5 is returned.
        if (count == n) return i + 1;
        while (i < len && !delims.contains(s.at(i))) ++i;
    }
    return 0;
}

QString GetWord(qsizetype n, const QString& s, const TCharSet& delims) {
    const qsizetype start = FindWordPosition(n, s, delims);
    if (start == 0) return QString();
    qsizetype end = start - 1;
    while (end < s.size() && !delims.contains(s.at(end))) ++end;
    return s.mid(start - 1, end - (start - 1));
}

int GetWordInt(qsizetype n, const QString& s, const TCharSet& delims, int defaultValue) {
    bool ok = false;
    const int v = GetWord(n, s, delims).toInt(&ok);
    return ok ? v : defaultValue;
}
