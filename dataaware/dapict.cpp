#include "dataaware/dapict.h"

// The matcher walks the mask and the text with 1-based positions: I in the mask, J in the text.
// A range of the mask is given by its end mark T (one past its last character). It backtracks
// over alternatives and prefers the one that gets furthest into the text.

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u > 128;
}

QChar AsciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

bool IsCompleteLike(TdaPicResult r) { return r == prComplete || r == prAmbiguous; }
bool IsIncompleteLike(TdaPicResult r) { return r == prIncomplete || r == prIncompleteNoFill; }

// Characters at which auto-fill stops: everything that is not a plain literal.
bool IsFillStop(QChar c) {
    switch (c.unicode()) {
    case u' ': case u'!': case u'#': case u'&': case u'*': case u',': case u'?': case u'@':
    case u'[': case u']': case u'{': case u'}': case u'~':
        return true;
    default:
        return false;
    }
}

bool SyntaxOk(const QString& mask) {
    const int n = mask.size();
    if (n == 0 || n > daPicMaxLength) return false;
    if (mask[n - 1] == u';') return false;
    if (mask[n - 1] == u'*' && (n < 2 || mask[n - 2] != u';')) return false;
    int square = 0, curly = 0;
    for (int i = 0; i < n; ++i) {
        switch (mask[i].unicode()) {
        case u';': ++i; break;
        case u'[': ++square; break;
        case u']': --square; break;
        case u'{': ++curly; break;
        case u'}': --curly; break;
        default: break;
        }
    }
    return square == 0 && curly == 0;
}

class TPicMatcher {
public:
    TPicMatcher(const QString& mask, QString& text) : FMask(mask), FText(text) {}
    TdaPicResult Run(bool autoFill);

private:
    QChar Pic(int i) const { return (i >= 1 && i <= FMask.size()) ? FMask[i - 1] : QChar(); }
    bool TextUsedUp() const { return J > FText.size(); }
    void Consume(QChar c) {
        FText[J - 1] = c;
        ++I;
        ++J;
    }

    void ToGroupEnd(int& i, int t) const;
    bool SkipToComma(int t);
    TdaPicResult Process(int t);
    TdaPicResult Scan(int t, bool& trailingBlank);
    TdaPicResult Literal(bool& trailingBlank);
    TdaPicResult Group(int t);
    TdaPicResult Repetition(int t);
    TdaPicResult CheckComplete(TdaPicResult r, int t) const;
    bool RestIsOptional(int from, int t) const;
    bool GroupIsOptional(int from, int t) const;

    const QString& FMask;
    QString& FText;
    int I = 1;
    int J = 1;
};

TdaPicResult TPicMatcher::Run(bool autoFill) {
    const int end = FMask.size() + 1;
    I = 1;
    J = 1;
    TdaPicResult r = Process(end);
    if (r != prError && r != prSyntax && !TextUsedUp()) r = prError;
    if (r == prIncomplete && autoFill) {
        bool appended = false;
        // Stops at the longest text we index rather than produce one we would refuse.
        while (I <= FMask.size() && !IsFillStop(Pic(I)) && FText.size() < daPicMaxLength) {
            if (Pic(I) == u';') ++I;
            FText.append(Pic(I));
            ++I;
            appended = true;
        }
        I = 1;
        J = 1;
        if (appended) r = Process(end);
    }
    if (r == prAmbiguous) return prComplete;
    if (r == prIncompleteNoFill) return prIncomplete;
    return r;
}

// Moves i past one item: a character, a bracketed part, or `*` with its count and its item.
void TPicMatcher::ToGroupEnd(int& i, int t) const {
    int square = 0, curly = 0;
    do {
        if (i >= t) return;
        switch (Pic(i).unicode()) {
        case u'[': ++square; break;
        case u']': --square; break;
        case u'{': ++curly; break;
        case u'}': --curly; break;
        case u';': ++i; break;
        case u'*':
            ++i;
            while (IsDigit(Pic(i))) ++i;
            ToGroupEnd(i, t);
            continue;
        default: break;
        }
        ++i;
    } while (square > 0 || curly > 0);
}

// Moves I to the next alternative of this level; False when there is none.
bool TPicMatcher::SkipToComma(int t) {
    while (I < t && Pic(I) != u',') ToGroupEnd(I, t);
    if (I < t && Pic(I) == u',') ++I;
    return I < t;
}

TdaPicResult TPicMatcher::Process(int t) {
    bool trailingBlank = false;
    bool incomplete = false;
    int startI = I, startJ = J, incompleteI = 0, incompleteJ = 0;
    for (;;) {
        TdaPicResult r = Scan(t, trailingBlank);
        // A complete alternative counts only if it gets as far as an earlier incomplete one.
        if (IsCompleteLike(r) && incomplete && J < incompleteJ) {
            r = prIncomplete;
            J = incompleteJ;
        }
        if (r != prError && r != prIncomplete) {
            return (r == prComplete && incomplete) ? prAmbiguous : r;
        }
        if (r == prIncomplete && !incomplete) {
            incomplete = true;
            incompleteI = I;
            incompleteJ = J;
        }
        I = startI;
        J = startJ;
        if (!SkipToComma(t)) {
            if (!incomplete) return r;
            I = incompleteI;
            J = incompleteJ;
            return prIncomplete;
        }
        startI = I;
    }
}

// One alternative, up to T or a `,`.
TdaPicResult TPicMatcher::Scan(int t, bool& trailingBlank) {
    TdaPicResult state = prEmpty;
    while (I < t && Pic(I) != u',') {
        if (TextUsedUp()) return CheckComplete(state, t);
        const QChar c = FText[J - 1];
        TdaPicResult item = prComplete;
        switch (Pic(I).unicode()) {
        case u'#':
            if (!IsDigit(c)) return prError;
            Consume(c);
            break;
        case u'?':
            if (!IsLetter(c)) return prError;
            Consume(c);
            break;
        case u'&':
            if (!IsLetter(c)) return prError;
            Consume(c.toUpper());
            break;
        case u'~':
            if (!IsLetter(c)) return prError;
            Consume(c.toLower());
            break;
        case u'!': Consume(c.toUpper()); break;
        case u'@': Consume(c); break;
        case u'*':
            item = Repetition(t);
            if (!IsCompleteLike(item)) return item;
            break;
        case u'[':
            item = Group(t);
            if (IsIncompleteLike(item)) return item;
            if (item == prError) item = prAmbiguous;  // the optional part is left out
            break;
        case u'{':
            item = Group(t);
            if (!IsCompleteLike(item)) return item;
            break;
        default:
            item = Literal(trailingBlank);
            if (item == prError) return prError;
            break;
        }
        state = (item == prAmbiguous) ? prIncompleteNoFill : prIncomplete;
    }
    return (state == prIncompleteNoFill) ? prAmbiguous : prComplete;
}

// A blank typed last where a literal is due stands for that literal, once per level.
TdaPicResult TPicMatcher::Literal(bool& trailingBlank) {
    if (Pic(I) == u';') ++I;
    const QChar literal = Pic(I);
    const QChar c = FText[J - 1];
    const bool typedLast = J == FText.size();
    if (AsciiUpper(literal) != AsciiUpper(c)) {
        if (c != u' ' || !typedLast || trailingBlank) return prError;
    } else if (c == u' ' && typedLast) {
        trailingBlank = true;
    }
    Consume(literal);
    return prComplete;
}

TdaPicResult TPicMatcher::Group(int t) {
    int end = I;
    ToGroupEnd(end, t);
    ++I;
    const TdaPicResult r = Process(end - 1);
    if (!IsIncompleteLike(r)) I = end;
    return r;
}

TdaPicResult TPicMatcher::Repetition(int t) {
    ++I;
    std::uint8_t count = 0;  // a byte, as masks have always counted
    while (IsDigit(Pic(I))) {
        count = static_cast<std::uint8_t>(count * 10 + (Pic(I).unicode() - u'0'));
        ++I;
    }
    if (I > t) return prSyntax;
    const int itemStart = I;
    int itemEnd = I;
    ToGroupEnd(itemEnd, t);

    TdaPicResult r = prComplete;
    if (count == 0) {
        for (;;) {
            I = itemStart;
            const int before = J;
            r = Process(itemEnd);
            if (J == before || !IsCompleteLike(r)) break;
        }
        if (r == prEmpty || r == prError) r = prAmbiguous;
    } else {
        for (int pass = 0; pass < count; ++pass) {
            I = itemStart;
            const int beforeJ = J;
            const QString beforeText = FText;
            r = Process(itemEnd);
            if (!IsCompleteLike(r)) {
                if (r != prEmpty) return r;
                // The text ran out: fine only if what is left of the item is optional.
                return (Pic(I) == u'[') ? prComplete : prIncomplete;
            }
            // A pass that changed nothing would be repeated exactly by every later one.
            if (J == beforeJ && FText == beforeText) break;
        }
    }
    I = itemEnd;
    return r;
}

// The text ended inside the mask: an incomplete result is complete after all when everything
// left up to T may be left out.
TdaPicResult TPicMatcher::CheckComplete(TdaPicResult r, int t) const {
    if (!IsIncompleteLike(r)) return r;
    return RestIsOptional(I, t) ? prAmbiguous : r;
}

bool TPicMatcher::RestIsOptional(int from, int t) const {
    int k = from;
    while (k < t) {
        const QChar p = Pic(k);
        if (p == u'[') {
            ToGroupEnd(k, t);
        } else if (p == u'*' && !IsDigit(Pic(k + 1))) {
            ++k;
            ToGroupEnd(k, t);
        } else if (p == u'*' && IsDigit(Pic(k + 1)) && Pic(k + 2) == u'[') {
            k += 2;
            ToGroupEnd(k, t);
        } else if (p == u',') {
            return true;  // this alternative is finished
        } else if (p == u'{') {
            int end = k;
            ToGroupEnd(end, t);
            if (!GroupIsOptional(k + 1, end - 1)) return false;
            k = end;
        } else {
            return false;
        }
    }
    return true;
}

// True when one alternative of the group's inside [from, t) may be left out whole.
bool TPicMatcher::GroupIsOptional(int from, int t) const {
    int k = from;
    for (;;) {
        if (RestIsOptional(k, t)) return true;
        while (k < t && Pic(k) != u',') ToGroupEnd(k, t);
        if (k >= t) return false;
        ++k;
    }
}

}  // namespace

TdaPictureValidator::TdaPictureValidator(const QString& mask, bool autoFill) : FMask(mask) {
    FStatus = 0;
    FOptions = 0;
    if (autoFill) FOptions |= daPicAutoFill;
    QString empty;
    if (Match(empty, false) != prEmpty) FStatus = 1;
}

bool TdaPictureValidator::CheckInput(QString& text, bool suppressFill) {
    const bool fill = (FOptions & daPicAutoFill) && !suppressFill;
    return Match(text, fill) != prError;
}

bool TdaPictureValidator::CheckOnExit(const QString& text) {
    QString copy = text;
    const TdaPicResult r = Match(copy, false);
    return r == prComplete || r == prEmpty;
}

TdaPicResult TdaPictureValidator::Match(QString& text, bool autoFill) {
    if (!SyntaxOk(FMask)) return prSyntax;
    if (text.isEmpty()) return prEmpty;
    if (text.size() > daPicMaxLength) return prError;
    return TPicMatcher(FMask, text).Run(autoFill);
}
