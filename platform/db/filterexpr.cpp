/*
 * Compiles a filter text once into a flat array of nodes, then tests rows against it by reading a
 * caller-supplied array of values. TParser reads one token ahead into FTok and parses by recursive
 * descent: OR chains over AND chains over NOT and parentheses over single comparisons. Each field
 * name goes through the caller's resolver for a value index and type, both operands are
 * type-checked, and comparisons between literals are folded to constants. Nodes are appended as
 * they finish, and And/Or nodes refer to a contiguous run in FChildren, so children always precede
 * their parent. Evaluate starts at FRoot, and a null value makes every comparison except the IS
 * NULL tests false.
 */
#include "platform/db/filterexpr.h"

#include "platform/rtl/exceptions.h"

#include <utility>

namespace {

enum class TCompareOp : quint8 { Eq, Ne, Lt, Gt, Le, Ge };

// A and B are indices whose meaning depends on the kind: into FChildren for And/Or, into FNodes
// for Not, and into the row's value array for every field test.
enum class TNodeKind : quint8 {
    Const,         // Flag
    And, Or,       // A = first of FChildren, B = count
    Not,           // A = operand node
    IsNull, NotNull,                       // A = field
    FieldNumber, FieldText, FieldBool,     // A = field against Number / Text / Flag
    FieldsNumber, FieldsText, FieldsBool,  // A against B
};

// How two operands may meet: only values of one class compare.
enum class TValueClass : quint8 { Text, Number, Date, Bool, None };

// Decides which operands a field may meet; Graphic and Unknown map to None, which Compare rejects
// as a mismatch on either side unless the test is against NULL.
TValueClass ClassOf(TFieldType t) {
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: return TValueClass::Text;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
    case TFieldType::ftWord:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc: return TValueClass::Number;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return TValueClass::Date;
    case TFieldType::ftBoolean: return TValueClass::Bool;
    default: return TValueClass::None;
    }
}

// Gives the operator that keeps the meaning when the operands swap sides, so 5 < Qty becomes Qty >
// 5; Eq and Ne are symmetric and are returned unchanged.
TCompareOp Mirrored(TCompareOp op) {
    switch (op) {
    case TCompareOp::Lt: return TCompareOp::Gt;
    case TCompareOp::Gt: return TCompareOp::Lt;
    case TCompareOp::Le: return TCompareOp::Ge;
    case TCompareOp::Ge: return TCompareOp::Le;
    default: return op;
    }
}

// Written out rather than via a three-way result so that NaN compares false as in C++.
bool CompareNumbers(double a, TCompareOp op, double b) {
    switch (op) {
    case TCompareOp::Eq: return a == b;
    case TCompareOp::Ne: return a != b;
    case TCompareOp::Lt: return a < b;
    case TCompareOp::Gt: return a > b;
    case TCompareOp::Le: return a <= b;
    case TCompareOp::Ge: return a >= b;
    }
    return false;
}

// Equality is exact; ordering uses the sign of a case-sensitive QString::compare checked against
// 0, so "B" < "a" holds, because uppercase letters sort before lowercase ones.
bool CompareTexts(const QString& a, TCompareOp op, const QString& b) {
    if (op == TCompareOp::Eq) return a == b;
    if (op == TCompareOp::Ne) return a != b;
    // For example, compare("abc", "abd") is negative, so Lt against 0 is true.
    return CompareNumbers(QString::compare(a, b, Qt::CaseSensitive), op, 0);
}

// Values are read in place for the types the fields store; anything else goes the slow way.
bool ReadNumber(const QVariant& v, double& out) {
    switch (v.typeId()) {
    case QMetaType::Double: out = *static_cast<const double*>(v.constData()); return true;
    case QMetaType::Int: out = *static_cast<const int*>(v.constData()); return true;
    // A null value yields false, which makes the comparison fail for that row.
    case QMetaType::UnknownType: return false;
    default: {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

// Returns a pointer to the variant's own string when it holds one, so no copy is made; otherwise
// it converts into scratch, which must outlive the returned pointer. It returns nullptr for null.
const QString* ReadText(const QVariant& v, QString& scratch) {
    if (v.typeId() == QMetaType::QString) return static_cast<const QString*>(v.constData());
    if (!v.isValid()) return nullptr;
    scratch = v.toString();
    return &scratch;
}

// Fails only for a null value; any other held type goes through toBool, so an int 0 reads as
// false.
bool ReadBool(const QVariant& v, bool& out) {
    if (v.typeId() == QMetaType::Bool) out = *static_cast<const bool*>(v.constData());
    else if (!v.isValid()) return false;
    else out = v.toBool();
    return true;
}

// A name written in double quotes or brackets becomes QuotedName and is never matched against the
// keywords, so a field called Null can be written [Null].
enum class TTok : quint8 {
    End, Name, QuotedName, Text, Number, LParen, RParen, Op, And, Or, Not, Is, Null, True, False
};

// Pos and Len locate the token in the source text for error positions and for a bare name's
// spelling; Number is set only for number literals.
struct TToken {
    TTok Kind = TTok::End;
    TCompareOp Op = TCompareOp::Eq;
    qsizetype Pos = 0;
    qsizetype Len = 0;
    double Number = 0;
    QString Value;  // a literal's text or a quoted name, quotes undone
};

// One side of a comparison: a resolved field, a literal or NULL. Pos is where it started, and
// error messages report it.
struct TOperand {
    enum class TKind : quint8 { Field, Text, Number, Bool, Null } Kind = TKind::Null;
    qsizetype Pos = 0;
    QString Name;  // field name, for messages
    TFilterFieldRef Ref;
    QString Text;
    double Number = 0;
    bool Flag = false;
};

// Letters and digits of any script plus the underscore; a name with spaces or other symbols has to
// be quoted or bracketed.
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Nested parentheses and NOTs recurse; a bound keeps a hostile text off the stack limit.
constexpr int MaxNesting = 200;

} // namespace

// A compiled node; Flag holds a constant or Boolean literal, and Number and Text hold the literal
// a field is compared with.
struct TFilterExpression::TNode {
    TNodeKind Kind = TNodeKind::Const;
    TCompareOp Op = TCompareOp::Eq;
    bool Flag = true;
    int A = -1;
    int B = -1;
    double Number = 0;
    QString Text;
};

// Holds references to the source text, the resolver and the expression it fills, so it lives only
// inside the Parse call that creates it.
class TFilterExpression::TParser {
public:
    TParser(const QString& text, const TFilterFieldResolver& resolve, TFilterExpression& expr)
        : FSrc(text), FResolve(resolve), FExpr(expr) {}

    // Blank text compiles to a constant true that passes every row; otherwise the expression must
    // use up the whole text, so "A = 1 )" fails at the stray parenthesis.
    void Run() {
        Next();
        if (FTok.Kind == TTok::End) {
            FExpr.FRoot = AddConst(true);
            return;
        }
        FExpr.FRoot = ParseOr(0);
        if (FTok.Kind != TTok::End)
            Fail(QStringLiteral("unexpected \"%1\"").arg(TokenText()), FTok.Pos);
    }

private:
    const QString& FSrc;
    const TFilterFieldResolver& FResolve;
    TFilterExpression& FExpr;
    qsizetype FPos = 0;
    TToken FTok;

    // Positions count from 0; for example "x ~ 1" reports: invalid character "~" at position 2.
    [[noreturn]] void Fail(const QString& detail, qsizetype pos) const {
        throw EDatabaseError(QStringLiteral("Invalid filter \"%1\" : %2 at position %3")
                                 .arg(FSrc, detail, QString::number(pos)));
    }

    QString TokenText() const { return FSrc.mid(FTok.Pos, FTok.Len); }

    // ------------------------------------------------------------ tokens

    void Next() {
        // Skips whitespace and lexes one token, recording its start and length; at the end of the
        // text the token is End with a length of zero.
        const qsizetype n = FSrc.size();
        while (FPos < n && FSrc[FPos].isSpace()) ++FPos;
        FTok.Pos = FPos;
        FTok.Kind = TTok::End;
        if (FPos < n) LexToken();
        FTok.Len = FPos - FTok.Pos;
    }

    // Past the end it returns a null QChar, which is neither a digit, a name character nor an
    // operator, so every lexing loop stops at the end of the text.
    QChar Peek(qsizetype ahead = 0) const {
        return FPos + ahead < FSrc.size() ? FSrc[FPos + ahead] : QChar();
    }

    // Consumes one or two characters, so "<=", "<>" and "!=" are each read as a single operator.
    void SetOp(TCompareOp op, int length) {
        FTok.Kind = TTok::Op;
        FTok.Op = op;
        FPos += length;
    }

    void LexToken() {
        const QChar c = FSrc[FPos];
        switch (c.unicode()) {
        case u'(': FTok.Kind = TTok::LParen; ++FPos; return;
        case u')': FTok.Kind = TTok::RParen; ++FPos; return;
        case u'=': SetOp(TCompareOp::Eq, 1); return;
        case u'<':
            if (Peek(1) == u'=') SetOp(TCompareOp::Le, 2);
            else if (Peek(1) == u'>') SetOp(TCompareOp::Ne, 2);
            else SetOp(TCompareOp::Lt, 1);
            return;
        case u'>':
            if (Peek(1) == u'=') SetOp(TCompareOp::Ge, 2);
            else SetOp(TCompareOp::Gt, 1);
            return;
        case u'!':
            if (Peek(1) == u'=') { SetOp(TCompareOp::Ne, 2); return; }
            // A lone "!" is not an operator and falls through to the invalid-character error
            // below.
            break;
        case u'\'': LexQuoted(u'\'', TTok::Text, "unterminated text literal"); return;
        case u'"': LexQuoted(u'"', TTok::QuotedName, "unterminated field name"); return;
        case u'[': LexBracketName(); return;
        default:
            // A "-" always starts a number, so "-x" fails as an invalid number, and a name that
            // starts with a digit, like 2nd, must be quoted.
            if (c.isDigit() || c == u'-') { LexNumber(); return; }
            if (IsNameChar(c)) { LexWord(); return; }
        }
        Fail(QStringLiteral("invalid character \"%1\"").arg(c), FPos);
    }

    // A doubled quote inside stands for one.
    void LexQuoted(char16_t quote, TTok kind, const char* unterminated) {
        // For example 'it''s' yields it's: the first chunk "it" ends at the doubled quote, one
        // quote is appended, and "s" runs to the closing quote.
        const qsizetype start = FPos++;
        FTok.Value.clear();
        for (;;) {
            const qsizetype close = FSrc.indexOf(QChar(quote), FPos);
            if (close < 0) Fail(QLatin1StringView(unterminated), start);
            FTok.Value += QStringView(FSrc).mid(FPos, close - FPos);
            FPos = close + 1;
            if (Peek() != quote) break;
            FTok.Value += QChar(quote);
            ++FPos;
        }
        // An empty text literal '' is allowed, but an empty quoted field name is rejected.
        if (kind == TTok::QuotedName && FTok.Value.isEmpty()) Fail(QStringLiteral("empty field name"), start);
        FTok.Kind = kind;
    }

    // There is no escape inside brackets: the name runs to the first "]", so a name that contains
    // "]" can only be written in double quotes.
    void LexBracketName() {
        const qsizetype start = FPos++;
        const qsizetype close = FSrc.indexOf(u']', FPos);
        if (close < 0) Fail(QStringLiteral("unterminated field name"), start);
        if (close == FPos) Fail(QStringLiteral("empty field name"), start);
        FTok.Value = FSrc.mid(FPos, close - FPos);
        FTok.Kind = TTok::QuotedName;
        FPos = close + 1;
    }

    void SkipDigits() { while (Peek().isDigit()) ++FPos; }

    // -digits[.digits][e[+-]digits], read in the C locale whatever the user's settings.
    void LexNumber() {
        const qsizetype start = FPos;
        const QString bad = QStringLiteral("invalid number");
        if (Peek() == u'-') ++FPos;
        if (!Peek().isDigit()) Fail(bad, start);
        SkipDigits();
        if (Peek() == u'.') {
            ++FPos;
            if (!Peek().isDigit()) Fail(bad, start);
            SkipDigits();
        }
        if (Peek() == u'e' || Peek() == u'E') {
            ++FPos;
            if (Peek() == u'+' || Peek() == u'-') ++FPos;
            if (!Peek().isDigit()) Fail(bad, start);
            SkipDigits();
        }
        // A number may not run straight into a name character or a second dot, so "12abc" and
        // "1.2.3" fail instead of splitting into two tokens.
        if (IsNameChar(Peek()) || Peek() == u'.') Fail(bad, start);
        bool ok = false;
        FTok.Number = QStringView(FSrc).mid(start, FPos - start).toDouble(&ok);
        if (!ok) Fail(bad, start);
        FTok.Kind = TTok::Number;
    }

    void LexWord() {
        while (IsNameChar(Peek())) ++FPos;
        const QStringView word = QStringView(FSrc).mid(FTok.Pos, FPos - FTok.Pos);
        FTok.Kind = TTok::Name;
        static constexpr std::pair<const char16_t*, TTok> keywords[] = {
            {u"AND", TTok::And}, {u"OR", TTok::Or}, {u"NOT", TTok::Not}, {u"IS", TTok::Is},
            {u"NULL", TTok::Null}, {u"TRUE", TTok::True}, {u"FALSE", TTok::False},
        };
        // The longest keyword has five letters, so longer words skip the table and stay names.
        if (word.size() > 5) return;
        for (const auto& [text, kind] : keywords)
            if (word.compare(QStringView(text), Qt::CaseInsensitive) == 0) {
                FTok.Kind = kind;
                return;
            }
    }

    // ------------------------------------------------------------ grammar

    int Add(TNode node) {
        FExpr.FNodes.push_back(std::move(node));
        return int(FExpr.FNodes.size()) - 1;
    }

    int AddConst(bool value) {
        TNode n;
        n.Flag = value;
        return Add(std::move(n));
    }

    // AND binds tighter than OR; a run of either becomes one node with all its operands.
    int ParseOr(int depth) { return ParseChain(TTok::Or, TNodeKind::Or, depth); }

    // Returns a single operand without a wrapper node. The operands' indices go into FChildren
    // only after all are parsed, because nested chains append their own runs first; "A=1 OR B=2
    // AND C=3" gives an Or over [A=1, And over [B=2, C=3]].
    int ParseChain(TTok keyword, TNodeKind kind, int depth) {
        // Depth passes through unchanged; only NOT and parentheses raise it in ParseNot.
        auto operand = [&] { return kind == TNodeKind::Or ? ParseChain(TTok::And, TNodeKind::And, depth)
                                                          : ParseNot(depth); };
        const int first = operand();
        if (FTok.Kind != keyword) return first;
        std::vector<int> items{first};
        while (FTok.Kind == keyword) {
            Next();
            items.push_back(operand());
        }
        TNode n;
        n.Kind = kind;
        n.A = int(FExpr.FChildren.size());
        n.B = int(items.size());
        FExpr.FChildren.insert(FExpr.FChildren.end(), items.begin(), items.end());
        return Add(std::move(n));
    }

    // Depth counts the NOTs and open parentheses above this point; a parenthesized expression
    // returns its inner node directly, with no node of its own.
    int ParseNot(int depth) {
        if (depth > MaxNesting) Fail(QStringLiteral("expression nested too deeply"), FTok.Pos);
        if (FTok.Kind == TTok::Not) {
            Next();
            TNode n;
            n.Kind = TNodeKind::Not;
            n.A = ParseNot(depth + 1);
            return Add(std::move(n));
        }
        if (FTok.Kind == TTok::LParen) {
            const qsizetype open = FTok.Pos;
            Next();
            if (FTok.Kind == TTok::RParen) Fail(QStringLiteral("empty parentheses"), open);
            const int inner = ParseOr(depth + 1);
            if (FTok.Kind != TTok::RParen) Fail(QStringLiteral("missing \")\""), FTok.Pos);
            Next();
            return inner;
        }
        return ParseComparison();
    }

    // "X IS NULL" becomes X = NULL and "X IS NOT NULL" becomes X <> NULL. Every comparison needs
    // an operator, so a bare field such as Active alone is rejected.
    int ParseComparison() {
        TOperand left = ParseOperand();
        if (FTok.Kind == TTok::Is) {
            Next();
            bool negate = false;
            if (FTok.Kind == TTok::Not) { negate = true; Next(); }
            if (FTok.Kind != TTok::Null) Fail(QStringLiteral("NULL expected"), FTok.Pos);
            Next();
            TOperand null;
            null.Pos = left.Pos;
            return Compare(left, negate ? TCompareOp::Ne : TCompareOp::Eq, null);
        }
        if (FTok.Kind != TTok::Op) Fail(QStringLiteral("comparison operator expected"), FTok.Pos);
        const TCompareOp op = FTok.Op;
        Next();
        return Compare(left, op, ParseOperand());
    }

    // A bare name's spelling comes from the source and a quoted one from the unquoted value. A
    // missing resolver, an empty result or a negative index all report an unknown field.
    TOperand ParseOperand() {
        using K = TOperand::TKind;
        TOperand o;
        o.Pos = FTok.Pos;
        switch (FTok.Kind) {
        case TTok::Name:
        case TTok::QuotedName: {
            o.Kind = K::Field;
            o.Name = FTok.Kind == TTok::Name ? TokenText() : FTok.Value;
            std::optional<TFilterFieldRef> ref;
            if (FResolve) ref = FResolve(o.Name);
            if (!ref || ref->Index < 0) Fail(QStringLiteral("unknown field \"%1\"").arg(o.Name), o.Pos);
            o.Ref = *ref;
            break;
        }
        case TTok::Text: o.Kind = K::Text; o.Text = FTok.Value; break;
        case TTok::Number: o.Kind = K::Number; o.Number = FTok.Number; break;
        case TTok::True: o.Kind = K::Bool; o.Flag = true; break;
        case TTok::False: o.Kind = K::Bool; o.Flag = false; break;
        case TTok::Null: o.Kind = K::Null; break;
        default: Fail(QStringLiteral("missing operand"), FTok.Pos);
        }
        Next();
        return o;
    }

    // ------------------------------------------------------------ typing

    static TValueClass OperandClass(const TOperand& o) {
        using K = TOperand::TKind;
        // NULL has no class; Compare deals with NULL before it looks at classes.
        switch (o.Kind) {
        case K::Field: return ClassOf(o.Ref.DataType);
        case K::Text: return TValueClass::Text;
        case K::Number: return TValueClass::Number;
        case K::Bool: return TValueClass::Bool;
        case K::Null: break;
        }
        return TValueClass::None;
    }

    // Text for mismatch messages, e.g. field "Name" (ftString).
    static QString Describe(const TOperand& o) {
        using K = TOperand::TKind;
        switch (o.Kind) {
        case K::Field: return QStringLiteral("field \"%1\" (%2)").arg(o.Name, FieldTypeName(o.Ref.DataType));
        case K::Text: return QStringLiteral("a text");
        case K::Number: return QStringLiteral("a number");
        case K::Bool: return QStringLiteral("a Boolean");
        case K::Null: break;
        }
        return QStringLiteral("NULL");
    }

    // Reports the left operand's position, which is the field's position whenever a field takes
    // part, because of the swap in Compare.
    [[noreturn]] void Mismatch(const TOperand& a, const TOperand& b) const {
        Fail(QStringLiteral("type mismatch between %1 and %2").arg(Describe(a), Describe(b)), a.Pos);
    }

    // 'True' / 'False' in any case stand for the Boolean values beside a Boolean field.
    static bool TextAsBool(const TOperand& o, bool& value) {
        if (o.Kind != TOperand::TKind::Text) return false;
        if (o.Text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0) value = true;
        else if (o.Text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0) value = false;
        else return false;
        return true;
    }

    int Compare(TOperand left, TCompareOp op, TOperand right) {
        using K = TOperand::TKind;
        // Field first, and a Boolean literal before a text one, so only one order needs typing.
        if (left.Kind != K::Field && (right.Kind == K::Field || (left.Kind == K::Text && right.Kind == K::Bool))) {
            // For example, 5 < Qty becomes Qty > 5, and 'true' = TRUE becomes TRUE = 'true', so a
            // field, when present, is always on the left.
            std::swap(left, right);
            op = Mirrored(op);
        }
        // Null matches only = NULL, and differs from everything else only under <>.
        if (left.Kind == K::Null || right.Kind == K::Null) {
            // Ordering against NULL is a constant false, so Qty < NULL matches no row.
            if (op != TCompareOp::Eq && op != TCompareOp::Ne) return AddConst(false);
            const bool both = left.Kind == K::Null && right.Kind == K::Null;
            // Neither side is a field here, so the result folds: NULL = NULL is true, NULL <> NULL
            // false, NULL = 5 false and NULL <> 5 true.
            if (left.Kind != K::Field) return AddConst(both == (op == TCompareOp::Eq));
            TNode n;
            // A field tested against NULL needs no type check, so even a Graphic field can be
            // tested with IS NULL.
            n.Kind = op == TCompareOp::Eq ? TNodeKind::IsNull : TNodeKind::NotNull;
            n.A = left.Ref.Index;
            return Add(std::move(n));
        }
        const TValueClass lc = OperandClass(left);
        TValueClass rc = OperandClass(right);
        bool flag = right.Flag;
        // Beside a Boolean field, a text of "true" or "false" in any case counts as that Boolean,
        // so Active = 'TRUE' compiles to a FieldBool node with Flag set.
        if (lc == TValueClass::Bool && TextAsBool(right, flag)) rc = TValueClass::Bool;
        // Dates are day counts: they take number literals, but not number fields or texts.
        const bool dateVsNumber = lc == TValueClass::Date && right.Kind == K::Number;
        // Born > 1.5 passes for a Date field, while Born = 'x', Name = 5 and a Date field against
        // a number field all raise a mismatch.
        if (lc == TValueClass::None || (lc != rc && !dateVsNumber)) Mismatch(left, right);

        // Both sides are literals of one class, so 1 < 2 becomes a constant true and 'a' = 'b' a
        // constant false.
        if (left.Kind != K::Field) return AddConst(FoldLiterals(left, op, right, flag));
        TNode n;
        n.Op = op;
        n.A = left.Ref.Index;
        // Date fields, like number fields, end up in the FieldsNumber or FieldNumber kinds and are
        // compared as day counts.
        if (right.Kind == K::Field) {
            n.B = right.Ref.Index;
            n.Kind = lc == TValueClass::Text ? TNodeKind::FieldsText
                   : lc == TValueClass::Bool ? TNodeKind::FieldsBool
                                             : TNodeKind::FieldsNumber;
        } else if (lc == TValueClass::Text) {
            n.Kind = TNodeKind::FieldText;
            n.Text = right.Text;
        } else if (lc == TValueClass::Bool) {
            n.Kind = TNodeKind::FieldBool;
            n.Flag = flag;
        } else {
            n.Kind = TNodeKind::FieldNumber;
            n.Number = right.Number;
        }
        return Add(std::move(n));
    }

    // Both sides literals of one class (rightFlag holds the right side read as a Boolean).
    static bool FoldLiterals(const TOperand& left, TCompareOp op, const TOperand& right, bool rightFlag) {
        if (left.Kind == TOperand::TKind::Number) return CompareNumbers(left.Number, op, right.Number);
        if (left.Kind == TOperand::TKind::Text) return CompareTexts(left.Text, op, right.Text);
        // Booleans compare as 0 and 1 here, so TRUE > FALSE holds.
        return CompareNumbers(left.Flag, op, rightFlag);
    }
};

TFilterExpression::TFilterExpression(const QString& text) : FText(text) {}

TFilterExpression::~TFilterExpression() = default;

// A syntax or type error throws EDatabaseError out of Run, and the unique_ptr then frees the
// partly built expression. With an empty resolver, any field name fails as unknown.
std::unique_ptr<TFilterExpression> TFilterExpression::Parse(const QString& text, const TFilterFieldResolver& resolve) {
    std::unique_ptr<TFilterExpression> expr(new TFilterExpression(text));
    TParser(text, resolve, *expr).Run();
    return expr;
}

QString TFilterExpression::Text() const { return FText; }

// values is indexed by the Index the resolver gave each field, so it must cover every such index
// the expression uses.
bool TFilterExpression::Evaluate(const QVariant* values) const { return EvalNode(FNodes[FRoot], values); }

// And stops at the first false child and Or at the first true one, so later children are not read
// for that row.
bool TFilterExpression::EvalNode(const TNode& n, const QVariant* v) const {
    switch (n.Kind) {
    case TNodeKind::Const: return n.Flag;
    case TNodeKind::And:
        for (int i = n.A, end = n.A + n.B; i < end; ++i)
            if (!EvalNode(FNodes[FChildren[i]], v)) return false;
        return true;
    case TNodeKind::Or:
        for (int i = n.A, end = n.A + n.B; i < end; ++i)
            if (EvalNode(FNodes[FChildren[i]], v)) return true;
        return false;
    case TNodeKind::Not: return !EvalNode(FNodes[n.A], v);
    // An invalid QVariant is the record's null, so this is the only test that a null value passes.
    case TNodeKind::IsNull: return !v[n.A].isValid();
    case TNodeKind::NotNull: return v[n.A].isValid();
    case TNodeKind::FieldNumber: {
        double a;
        return ReadNumber(v[n.A], a) && CompareNumbers(a, n.Op, n.Number);
    }
    case TNodeKind::FieldsNumber: {
        double a, b;
        return ReadNumber(v[n.A], a) && ReadNumber(v[n.B], b) && CompareNumbers(a, n.Op, b);
    }
    case TNodeKind::FieldText: {
        QString scratch;
        const QString* a = ReadText(v[n.A], scratch);
        return a && CompareTexts(*a, n.Op, n.Text);
    }
    case TNodeKind::FieldsText: {
        QString scratchA, scratchB;
        const QString* a = ReadText(v[n.A], scratchA);
        // The second value is read only when the first is not null; either side null makes the
        // test false.
        const QString* b = a ? ReadText(v[n.B], scratchB) : nullptr;
        return b && CompareTexts(*a, n.Op, *b);
    }
    case TNodeKind::FieldBool: {
        bool a;
        // The Booleans are compared as 0 and 1, as in FoldLiterals.
        return ReadBool(v[n.A], a) && CompareNumbers(a, n.Op, n.Flag);
    }
    case TNodeKind::FieldsBool: {
        bool a, b;
        return ReadBool(v[n.A], a) && ReadBool(v[n.B], b) && CompareNumbers(a, n.Op, b);
    }
    }
    return false;
}
