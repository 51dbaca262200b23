#pragma once
// Filter expressions typed as text ("Name = "Smith" AND Qty > 5"), compiled into the database
// engine's filter blob and installed on an engine dataset's cursor; the record-filter callbacks
// of the engine-table datasets go through here too. The compiler is a lexer over the remaining
// text, a recursive-descent parser building a tree of TNode, and an emitter laying the tree out
// as the blob (see platform/dbengine/engfilter.h for the format).
//
//   L := R { (AND | OR) R }      R := E [ relop E ]      E := T { (+ | -) T }
//   T := P [ (* | /) T ]         P := "(" L ")" | operand
//
// Names may hold blanks and the four arithmetic signs, so "Price * 2 > 10" compares a field
// named "Price * 2"; the constant on the right of an operator takes the type of the field on
// its left.

#include "dataaware/dastacks.h"
#include "platform/db/dataset.h"
#include "platform/dbengine/dbengine.h"

#include <QByteArray>
#include <optional>

enum : quint8 { daNodeCompare = 0, daNodeLogical = 1, daNodeArithmetic = 2, daNodeOperand = 3 };

// Literal types of an operand, from the type of the field on the left of its operator.
enum : quint8 {
    daLitNone = 0, daLitString = 1, daLitFloat = 2, daLitDateTime = 3, daLitDate = 4, daLitTime = 5,
    daLitBoolean = 6, daLitInteger = 7, daLitBCD = 8, daLitSmallInt = 9,
};

// An operand longer than this fails the compile; names and constants share the literal area.
inline constexpr int daMaxOperandLength = 64;
inline constexpr int daLiteralAreaSize = 1000;
inline constexpr int daMaxLiteralText = 255;
// Nesting (parentheses, products) and the tree's depth stop here: the literal area holds no
// deeper expression, and a deeper text would run the compiler off its stack.
inline constexpr int daMaxFilterDepth = 512;
inline constexpr const char* SdaFilterTooDeep = "Filter expression nested too deeply.";

class TNode : public TObject {
public:
    quint8 Kind = daNodeOperand;
    quint8 LiteralType = daLitNone;
    qint32 BCDSize = 0;
    QString Text;
    qint32 Offset = 0;  // from the start of the node area, once emitted
    int Depth = 1;      // levels of the tree from this node down
    std::unique_ptr<TNode> Left, Right;
};

// The literal type a field of this type gives the constant it is compared with.
quint8 daLiteralTypeOf(TFieldType type);

// Compiles with the dataset's fields; nothing for a syntax error, a word the lexer cannot read
// whole, an unknown field on the left of an operator or a text nested past the limit (both
// after a warning), an operand over the limit or literals over the area.
// A constant the field's type cannot read raises the conversion error.
std::optional<QByteArray> daCompileFilter(const QString& text, TDataSet* dataSet);

// Installs the text as the dataset cursor's filter (0 in handle: none). A closed dataset takes
// nothing unless forced. False when the text does not compile (the filter in place stays),
// the dataset has no engine cursor to take it, the engine refuses it, or an xBase table's
// module is not loaded.
bool daSetFilterExpression(const QString& text, TDataSet* dataSet, int& handle, bool force);
// Installs a record callback (priority 1) in place of the handle's filter; a refused callback
// leaves the handle 0.
bool daSetFilterCallback(const TEngRecordCallback& callback, TDataSet* dataSet, int& handle);
void daDropFilter(TDataSet* dataSet, int& handle);

// daFilter lines: the first non-empty line as it is, each further one as " AND (" line ")";
// trailing tabs and blanks are cut and empty lines skipped.
QString daJoinFilterLines(const TStringList* lines);
