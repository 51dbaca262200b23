/*
 * Turns filter text into the engine's filter blob and installs it, or an OnFilter callback, on a
 * dataset's cursor. For FoxPro tables it hands the text to the xBase module as a query instead.
 * TdaFilterCompiler parses from ParseL down to ParseP. NextToken peeks at the front of the
 * remaining text, Accept consumes the token, Reduce keeps the symbol stack, and NewNode combines
 * subtrees on the node stack. Compile then has Emit lay the tree out as fixed-size node slots
 * followed by a literal area, and writes the header. The install functions drop the handle's old
 * filter, add and activate the new one, and refresh an open dataset.
 */
#include "dafilter.h"

#include "dataaware/dacommon.h"
#include "platform/db/dbtables.h"
#include "platform/dbengine/engfilter.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"

#include <QtEndian>
#include <algorithm>

namespace {

// The xBase modules, newest first; the program never loads one itself.
const char* const kXBaseModules[] = {"SDE3032", "SDE2532"};

// The start set includes the four arithmetic signs, so "-", "+", "*" and "/" can begin or continue
// a name.
bool IsIdentStart(QChar c) {
    const ushort u = c.unicode();
    return QStringLiteral("!#$*+-/@_`").contains(c) || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 146 && u <= 255);
}
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Blanks count as name characters, so "Unit Price" lexes as one name; NextToken cuts the trailing
// blanks the scan swallows before an operator.
bool IsIdentChar(QChar c) { return IsIdentStart(c) || c == u' ' || IsDigit(c); }
bool IsRelChar(QChar c) { return c == u'<' || c == u'=' || c == u'>'; }
// A character no token begins with, glued to the one before it ("2.5.1", "2,5" where the
// separator is "."): the lexer could read only part of the word.
bool IsStray(QChar c) {
    return c != u' ' && c != u'\t' && c != u'(' && c != u')' && c != u'"' && !IsRelChar(c) && !IsIdentStart(c) &&
           !IsDigit(c);
}

// The length of a number at the start of the text: an optional "-", digits, an optional
// decimal separator and digits; 0 when there is none.
int NumberLength(const QString& text, QChar separator) {
    // Example with separator ".": for "-2.5x", n starts at 1, the digit takes it to 2, the
    // separator to 3 and "5" to 4, so the length is 4.
    int n = text.startsWith(u'-') ? 1 : 0;
    const int digits = n;
    while (n < text.size() && IsDigit(text[n])) ++n;
    // A lone "-" or text without leading digits gives 0, so the name reading wins in NextToken.
    if (n == digits) return 0;
    if (n < text.size() && text[n] == separator) {
        ++n;
        while (n < text.size() && IsDigit(text[n])) ++n;
    }
    return n;
}

// Quotes removed, else trailing blanks cut.
QString Unquoted(const QString& text) {
    // The quotes are stripped only when both ends are quotes; quotes inside the text stay.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) return text.mid(1, text.size() - 2);
    QString s = text;
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

int OperatorCode(const QString& op) {
    static const std::pair<const char*, int> codes[] = {
        {"=", engOpEq}, {"<>", engOpNe}, {">", engOpGt}, {"<", engOpLt}, {">=", engOpGe}, {"<=", engOpLe},
        {"AND", engOpAnd}, {"OR", engOpOr}, {"+", engOpAdd}, {"-", engOpSub}, {"*", engOpMul}, {"/", engOpDiv}};
    // The comparison ignores case, so "and" and "Or" find their codes; an unknown text gives 0.
    const QString upper = op.toUpper();
    for (const auto& [text, code] : codes)
        if (upper == QLatin1String(text)) return code;
    return 0;
}

// The compiler is used once per compile: it consumes FText from the front, and both stacks are
// left as the parse leaves them.
class TdaFilterCompiler {
public:
    TdaFilterCompiler(const QString& text, TDataSet* dataSet) : FText(text), FDataSet(dataSet) {}
    std::optional<QByteArray> Compile();

private:
    QString NextToken();
    bool Accept(const QString& token);
    bool Reduce(int n, const char* symbol);
    bool ParseL();
    bool ParseR();
    bool ParseE();
    bool ParseT();
    bool ParseP();
    // A rule one level further in; refused past the depth limit.
    bool Nested(bool (TdaFilterCompiler::*rule)());
    bool TooDeep();
    bool NewNode(quint8 kind, const QString& text);
    bool Emit(TNode& node);
    bool EmitOperand(TNode& node);
    bool AddLiteral(const QByteArray& bytes, int& offset);
    void PutSlot(int slot, quint32 cls, quint32 op, quint16 a, quint16 b, quint16 c);

    QString FText;
    TDataSet* FDataSet;
    // Holds the grammar symbols. Reduce only checks that enough symbols are present, not which
    // ones.
    TStackStr FSymbols;
    TStackPtr FNodes;
    // Set only around ParseL's peek, so AND and OR are read as keywords only where a logical
    // operator may stand; elsewhere they are scanned as names.
    bool FLogicalExpected = false;
    bool FStray = false;   // the lexer met a word it cannot read whole
    int FNesting = 0;      // parentheses and products the parser is inside
    int FNodeCount = 0;
    int FFieldCounter = 0;
    int FLiteralOffset = 0;
    int FNextSlot = 0;
    QByteArray FBuffer;
};

// Leading blanks are removed from FText for good, but the token itself stays in place until Accept
// takes it, so repeated calls return the same token.
QString TdaFilterCompiler::NextToken() {
    int start = 0;
    while (start < FText.size() && (FText[start] == u' ' || FText[start] == u'\t')) ++start;
    FText.remove(0, start);
    if (FText.isEmpty()) return QString();
    const QChar c = FText[0];
    QString token;
    if (c == u'(' || c == u')') {
        token = c;
    } else if (IsRelChar(c)) {
        // Two adjacent characters from "<=>" make one token, as in "<=" or "<>".
        token = FText.left(FText.size() > 1 && IsRelChar(FText[1]) ? 2 : 1);
    } else if (FLogicalExpected && FText.left(3).toUpper() == u"AND") {
        token = FText.left(3);
    } else if (FLogicalExpected && FText.left(2).toUpper() == u"OR") {
        token = FText.left(2);
    } else if (IsIdentStart(c) || IsDigit(c)) {
        int name = 0;
        if (IsIdentStart(c))
            while (++name < FText.size() && IsIdentChar(FText[name])) {}
        // A minus sign also starts a name: "-2.5" is the number whenever it reads further.
        const int number = NumberLength(FText, FormatSettings().DecimalSeparator);
        // Example: for "-2.5", the name scan stops at "." with length 2 while NumberLength gives
        // 4, so the token is "-2.5". For "Qty > 5", the name scan gives "Qty " and the blank is
        // chopped below.
        token = FText.left(std::max(name, number));
    } else if (c == u'"') {
        // A quote with no closing quote leaves the token empty, which makes ParseP fail.
        const int close = FText.indexOf(u'"', 1);
        if (close > 0) token = FText.left(close + 1);
    }
    // Refused rather than cut: a word the token leaves a stray part of.
    if (!token.isEmpty() && token.size() < FText.size() && IsStray(FText[token.size()])) {
        FStray = true;
        return QString();
    }
    while (token.endsWith(u' ')) token.chop(1);
    return token;
}

bool TdaFilterCompiler::Accept(const QString& token) {
    // NextToken has already trimmed the leading blanks, so the peeked token matches the front of
    // FText here.
    if (!FText.startsWith(token)) return false;
    FText.remove(0, token.size());
    FSymbols.Push(token);
    return true;
}

bool TdaFilterCompiler::Reduce(int n, const char* symbol) {
    for (int i = 0; i < n; ++i) {
        if (!FSymbols.HasItems()) return false;
        FSymbols.Pop();
    }
    FSymbols.Push(QString::fromLatin1(symbol));
    return true;
}

// The loop makes logical operators left-associative: "a AND b OR c" becomes (a AND b) OR c, with
// no precedence between AND and OR.
bool TdaFilterCompiler::ParseL() {
    if (!ParseR() || !Reduce(1, "L")) return false;
    for (;;) {
        FLogicalExpected = true;
        const QString token = NextToken();
        FLogicalExpected = false;
        const QString upper = token.toUpper();
        if (upper != u"AND" && upper != u"OR") return true;
        // Each operand is checked before the next one is read.
        if (!Accept(token) || !ParseR() || !Reduce(3, "L") || !NewNode(daNodeLogical, token)) return false;
    }
}

bool TdaFilterCompiler::ParseR() {
    if (!ParseE() || !Reduce(1, "R")) return false;
    const QString token = NextToken();
    static const QStringList relational = {"<", "<>", "<=", ">=", "=", ">"};
    // At most one comparison is parsed per R.
    if (!relational.contains(token)) return true;
    return Accept(token) && ParseE() && Reduce(3, "R") && NewNode(daNodeCompare, token);
}

bool TdaFilterCompiler::ParseE() {
    if (!ParseT() || !Reduce(1, "E")) return false;
    // Left-associative: "a - b - c" becomes (a - b) - c, because NewNode combines the two newest
    // subtrees after each right operand.
    for (QString token = NextToken(); token == u"+" || token == u"-"; token = NextToken())
        if (!Accept(token) || !ParseT() || !Reduce(3, "E") || !NewNode(daNodeArithmetic, token)) return false;
    return true;
}

bool TdaFilterCompiler::ParseT() {
    if (!ParseP() || !Reduce(1, "T")) return false;
    // The right side is the whole rest of the product: a / b / c is a / (b / c).
    for (QString token = NextToken(); token == u"*" || token == u"/"; token = NextToken())
        if (!Accept(token) || !Nested(&TdaFilterCompiler::ParseT) || !Reduce(3, "T") ||
            !NewNode(daNodeArithmetic, token))
            return false;
    return true;
}

// Parentheses make no node of their own; they only go through Nested and reduce three symbols to
// P.
bool TdaFilterCompiler::ParseP() {
    const QString token = NextToken();
    if (token == u"(")
        return Accept(token) && Nested(&TdaFilterCompiler::ParseL) && Accept(QStringLiteral(")")) && Reduce(3, "P");
    // An operand over the limit is refused rather than cut short.
    if (token.isEmpty() || token.size() > daMaxOperandLength) return false;
    return Accept(token) && Reduce(1, "P") && NewNode(daNodeOperand, token);
}

bool TdaFilterCompiler::Nested(bool (TdaFilterCompiler::*rule)()) {
    // The depth counter bounds the recursion: past daMaxFilterDepth, the parse stops with a
    // warning.
    if (FNesting >= daMaxFilterDepth) return TooDeep();
    ++FNesting;
    const bool parsed = (this->*rule)();
    --FNesting;
    return parsed;
}

bool TdaFilterCompiler::TooDeep() {
    daShowMessage(QString::fromLatin1(SdaFilterTooDeep), daMsgWarning);
    return false;
}

// An operand node is just pushed. An operator pops its right operand first, then its left, because
// the right one was pushed last.
bool TdaFilterCompiler::NewNode(quint8 kind, const QString& text) {
    auto node = std::make_unique<TNode>();
    node->Kind = kind;
    node->Text = text;
    if (kind == daNodeOperand) {
        FNodes.Push(std::move(node));
        return true;
    }
    if (FNodes.Count() < 2) return false;
    std::unique_ptr<TNode> right(static_cast<TNode*>(FNodes.Pop().release()));
    std::unique_ptr<TNode> left(static_cast<TNode*>(FNodes.Pop().release()));
    // When the left side is a bare operand, it must name a field, so "5 > Qty" fails with the
    // warning. The field's type sets the literal type of the right side. Example: for "Qty > 5"
    // with an ftInteger Qty, "5" becomes daLitInteger.
    if (left->Kind == daNodeOperand) {
        const TField* field = FDataSet ? FDataSet->FindField(left->Text) : nullptr;
        if (!field) {
            daShowMessage(QStringLiteral("Field not found in Table. ") + u'\r' + left->Text, daMsgWarning);
            return false;
        }
        // A right operand whose left side is a subtree keeps daLitNone and is emitted as a field
        // name.
        right->LiteralType = daLiteralTypeOf(field->DataType());
        if (field->DataType() == TFieldType::ftBCD) right->BCDSize = field->Size();
    }
    // A long chain of ANDs grows the tree as deep as the parentheses would.
    node->Depth = 1 + std::max(left->Depth, right->Depth);
    // A deep tree is refused even without parentheses.
    if (node->Depth > daMaxFilterDepth) return TooDeep();
    node->Left = std::move(left);
    node->Right = std::move(right);
    FNodes.Push(std::move(node));
    return true;
}

bool TdaFilterCompiler::AddLiteral(const QByteArray& bytes, int& offset) {
    // On overflow the buffer and the offset stay unchanged.
    if (FLiteralOffset + bytes.size() > daLiteralAreaSize) return false;
    offset = FLiteralOffset;
    // The literal area begins after the node area, so it can only be placed once FNodeCount is
    // known. Offsets are counted from its start: "Qty\0" goes at 0, and the next literal at 4.
    const int literalStart = kEngFilterHeaderSize + kEngFilterNodeSize * FNodeCount;
    FBuffer.replace(literalStart + FLiteralOffset, bytes.size(), bytes);
    FLiteralOffset += static_cast<int>(bytes.size());
    return true;
}

void TdaFilterCompiler::PutSlot(int slot, quint32 cls, quint32 op, quint16 a, quint16 b, quint16 c) {
    // Each slot holds two 32-bit values followed by three 16-bit values, all little-endian, at
    // byte offsets 0, 4, 8, 10 and 12.
    char* p = FBuffer.data() + kEngFilterHeaderSize + kEngFilterNodeSize * slot;
    qToLittleEndian(cls, p);
    qToLittleEndian(op, p + 4);
    qToLittleEndian(a, p + 8);
    qToLittleEndian(b, p + 10);
    qToLittleEndian(c, p + 12);
}

template <class T>
QByteArray LittleEndian(T value) {
    QByteArray b(sizeof(T), '\0');
    qToLittleEndian(value, b.data());
    return b;
}

bool TdaFilterCompiler::EmitOperand(TNode& node) {
    // Offset was set by Emit just before this call, so the slot is the one Emit chose.
    const int slot = node.Offset / kEngFilterNodeSize;
    int at = 0;
    if (node.LiteralType == daLitNone) {
        const QByteArray name = node.Text.toUtf8();
        if (name.size() > daMaxLiteralText || !AddLiteral(name + '\0', at)) return false;
        // Field names are stored NUL-terminated and numbered from 1 in the order they are emitted.
        PutSlot(slot, engNodeField, engOpField, static_cast<quint16>(++FFieldCounter), static_cast<quint16>(at), 0);
        return true;
    }
    // The quote-stripped text is used for strings, dates, times and booleans; float and integer
    // values are read from the raw token.
    const QString text = Unquoted(node.Text);
    int type = 0;
    QByteArray value;
    switch (node.LiteralType) {
    case daLitString:
        type = engValString;
        value = text.toUtf8();
        if (value.size() > daMaxLiteralText) return false;
        value += '\0';
        break;
    case daLitFloat:
        type = engValFloat;
        value = LittleEndian(StrToFloat(node.Text));
        break;
    case daLitBCD: {
        type = engValBCD;
        const std::optional<QByteArray> bcd = EngEncodeBCD(StrToFloat(node.Text), node.BCDSize);
        if (!bcd) return false;
        value = *bcd;
        break;
    }
    case daLitInteger:
        type = engValInteger;
        value = LittleEndian(static_cast<qint32>(StrToInt(node.Text)));
        break;
    case daLitSmallInt:
        type = engValSmallInt;
        // Only the low 16 bits are kept, so 70000 is stored as 4464.
        value = LittleEndian(static_cast<qint16>(StrToInt(node.Text) & 0xFFFF));
        break;
    case daLitDateTime: {
        type = engValDateTime;
        // A blank in the text reads it as a date and time; otherwise it is read as a date alone.
        const double dt = text.contains(u' ') ? StrToDateTime(text) : StrToDate(text);
        // Stored as milliseconds: for day number 2 at 00:00:01, that is 2 × 86,400,000 + 1,000 =
        // 172,801,000.
        value = LittleEndian(static_cast<double>(EngDayNumber(dt)) * 86400000.0 + static_cast<double>(EngMillisOfDay(dt)));
        break;
    }
    case daLitDate:
        type = engValDate;
        value = LittleEndian(static_cast<qint32>(EngDayNumber(StrToDate(text))));
        break;
    case daLitTime:
        type = engValTime;
        value = LittleEndian(static_cast<qint32>(EngMillisOfDay(StrToTime(text))));
        break;
    case daLitBoolean:
        type = engValBoolean;
        // Only a first character of T or t gives -1; anything else, including an empty text, gives
        // 0.
        value = LittleEndian(static_cast<qint16>(!text.isEmpty() && (text[0] == u'T' || text[0] == u't') ? -1 : 0));
        break;
    default:
        return false;
    }
    if (!AddLiteral(value, at)) return false;
    PutSlot(slot, engNodeConst, engOpConst, static_cast<quint16>(type), static_cast<quint16>(value.size()), static_cast<quint16>(at));
    return true;
}

// Post-order, the slots taken from the end of the node area: the root lands in the first.
bool TdaFilterCompiler::Emit(TNode& node) {
    if (node.Left && !Emit(*node.Left)) return false;
    if (node.Right && !Emit(*node.Right)) return false;
    // The children are emitted first, so their offsets are known before the parent is written.
    // Example: for "Qty > 5", the slots count down from 3, so Qty gets slot 2, "5" gets slot 1 and
    // ">" gets slot 0.
    node.Offset = --FNextSlot * kEngFilterNodeSize;
    if (node.Kind == daNodeOperand) return EmitOperand(node);
    // The operator slot points to its children by their byte offsets within the node area.
    PutSlot(FNextSlot, engNodeBinary, static_cast<quint32>(OperatorCode(node.Text)), static_cast<quint16>(node.Left->Offset),
            static_cast<quint16>(node.Right->Offset), 0);
    return true;
}

int CountNodes(const TNode* node) { return node ? 1 + CountNodes(node->Left.get()) + CountNodes(node->Right.get()) : 0; }

std::optional<QByteArray> TdaFilterCompiler::Compile() {
    if (!ParseL() || FStray || FNodes.Count() == 0) return std::nullopt;
    std::unique_ptr<TNode> root(static_cast<TNode*>(FNodes.Pop().release()));
    FNodeCount = CountNodes(root.get());
    FLiteralOffset = 0;
    FFieldCounter = 0;
    const int literalStart = kEngFilterHeaderSize + kEngFilterNodeSize * FNodeCount;
    // The buffer is sized for a full literal area first, then cut to the bytes actually used.
    FBuffer = QByteArray(literalStart + daLiteralAreaSize, '\0');
    FNextSlot = FNodeCount;
    if (!Emit(*root)) return std::nullopt;
    FBuffer.truncate(literalStart + FLiteralOffset);
    char* h = FBuffer.data();
    // The header records, in this order, the leading value 1, the blob's total size, the node
    // count, the header size and the start of the literal area.
    qToLittleEndian<quint16>(1, h);
    qToLittleEndian<quint16>(static_cast<quint16>(FBuffer.size()), h + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(FNodeCount), h + 4);
    qToLittleEndian<quint16>(kEngFilterHeaderSize, h + 6);
    qToLittleEndian<quint16>(static_cast<quint16>(literalStart), h + 8);
    return FBuffer;
}

// Only a TDBDataSet has an engine cursor; any other dataset gives null.
TEngCursor* CursorOf(TDataSet* dataSet) {
    auto* db = dynamic_cast<TDBDataSet*>(dataSet);
    return db ? db->Handle() : nullptr;
}

// Open for the user, not merely opening its cursor.
bool IsOpen(const TDataSet* dataSet) { return dataSet->Active() && dataSet->State() != TDataSetState::dsOpening; }

// An engine dataset resyncs so that the new filter applies; any other dataset is refreshed. A
// closed or still-opening dataset is left alone.
void RefreshWhenOpen(TDataSet* dataSet) {
    if (!IsOpen(dataSet)) return;
    if (auto* db = dynamic_cast<TDBDataSet*>(dataSet)) db->ResyncCursor();
    else dataSet->Refresh();
}

// The xBase work area of the dataset's cursor gets the text as its query.
bool SetXBaseFilter(const QString& text, TDataSet* dataSet) {
    TEngModule* module = nullptr;
    // The first module the engine reports, in list order, is used.
    for (const char* name : kXBaseModules)
        if (!module) module = TDbEngine::Instance().Module(QString::fromLatin1(name));
    // Returns false if the module or either entry is missing; with no cursor at all, it still
    // returns true.
    if (!module) return false;
    const auto select = module->IntEntries.find(QStringLiteral("SX_SELECT"));
    const auto query = module->TextEntries.find(QStringLiteral("SX_QUERY"));
    if (select == module->IntEntries.end() || query == module->TextEntries.end()) return false;
    TEngCursor* cursor = CursorOf(dataSet);
    if (text.isEmpty()) {
        if (cursor) cursor->DeactivateFilters();
    } else if (cursor) {
        const int area = cursor->WorkArea();
        // The query goes to the cursor's own work area. The previously selected area is switched
        // back afterwards, and the text is cut to 255 characters.
        const int previous = select->second(area);
        query->second(text.left(255));
        if (previous != area) select->second(previous);
    }
    RefreshWhenOpen(dataSet);
    return true;
}

bool IsEngineTableType(const TDataSet* dataSet) {
    const auto* table = dynamic_cast<const TTable*>(dataSet);
    // Every dataset except a FoxPro TTable counts here, including datasets that are not tables.
    return !table || table->TableType() != TTableType::ttFoxPro;
}

}  // namespace

// Types not listed give daLitNone, so the constant compared with such a field is emitted as a
// field name.
quint8 daLiteralTypeOf(TFieldType type) {
    switch (type) {
    case TFieldType::ftString: return daLitString;
    case TFieldType::ftSmallint:
    case TFieldType::ftWord: return daLitSmallInt;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: return daLitInteger;
    case TFieldType::ftBoolean: return daLitBoolean;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return daLitFloat;
    case TFieldType::ftBCD: return daLitBCD;
    case TFieldType::ftDate: return daLitDate;
    case TFieldType::ftTime: return daLitTime;
    case TFieldType::ftDateTime: return daLitDateTime;
    default: return daLitNone;
    }
}

std::optional<QByteArray> daCompileFilter(const QString& text, TDataSet* dataSet) {
    // A fresh compiler is made for each call; conversion errors from StrToInt and the like
    // propagate out of it.
    TdaFilterCompiler compiler(text, dataSet);
    return compiler.Compile();
}

bool daSetFilterExpression(const QString& text, TDataSet* dataSet, int& handle, bool force) {
    // A closed dataset that is not forced only has its handle reset; nothing on the cursor is
    // dropped.
    if (!dataSet->Active() && !force) {
        handle = 0;
        return true;
    }
    if (!IsEngineTableType(dataSet)) return SetXBaseFilter(text, dataSet);
    if (text.isEmpty()) {
        daDropFilter(dataSet, handle);
        RefreshWhenOpen(dataSet);
        return true;
    }
    // A text that does not compile changes nothing: the filter in place stays.
    const std::optional<QByteArray> blob = daCompileFilter(text, dataSet);
    if (!blob) return false;
    daDropFilter(dataSet, handle);
    // Nothing to install it on: no filter is in place.
    TEngCursor* cursor = CursorOf(dataSet);
    if (!cursor) return false;
    // If the engine refuses, the old filter has already been dropped, so the dataset is left
    // unfiltered with handle 0.
    try {
        handle = cursor->AddFilter(*blob, 1);
        cursor->ActivateFilter(handle, true);
    } catch (const EDBEngineError&) {
        handle = 0;
        return false;
    }
    RefreshWhenOpen(dataSet);
    return true;
}

bool daSetFilterCallback(const TEngRecordCallback& callback, TDataSet* dataSet, int& handle) {
    // Returns true even when the callback is refused. Callers such as the engine datasets'
    // SetOnFilter detect the refusal by a handle of 0.
    daDropFilter(dataSet, handle);
    TEngCursor* cursor = CursorOf(dataSet);
    if (callback && cursor) {
        try {
            handle = cursor->AddFilter(callback, 1);
            cursor->ActivateFilter(handle, true);
        } catch (const EDBEngineError&) {
            handle = 0;
        }
    }
    RefreshWhenOpen(dataSet);
    return true;
}

void daDropFilter(TDataSet* dataSet, int& handle) {
    // A handle of 0 means no filter. The handle is cleared even when the dataset has no cursor to
    // drop it from.
    if (handle == 0) return;
    if (TEngCursor* cursor = CursorOf(dataSet)) cursor->DropFilter(handle);
    handle = 0;
}

QString daJoinFilterLines(const TStringList* lines) {
    QString joined;
    for (int i = 0; lines && i < lines->Count(); ++i) {
        QString line = lines->Strings(i);
        while (line.endsWith(u' ') || line.endsWith(u'\t')) line.chop(1);
        if (line.isEmpty()) continue;
        // Example: the lines "A = 1", "" and "B = 2  " give "A = 1 AND (B = 2)"; the first line is
        // not wrapped in parentheses.
        joined += joined.isEmpty() ? line : QStringLiteral(" AND (") + line + u')';
    }
    return joined;
}
