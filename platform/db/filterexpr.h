#pragma once
// A dataset's Filter text, parsed once into a small tree of comparisons on field positions with
// literals already converted, so that walking a filtered table does no string work per row.

#include "platform/db/fieldtypes.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TFilterFieldRef {
    int Index = -1;
    TFieldType DataType = TFieldType::ftUnknown;
};

// Returns the field's position and type for a name (already case-insensitive on the caller's
// side), or std::nullopt.
using TFilterFieldResolver = std::function<std::optional<TFilterFieldRef>(const QString& name)>;

class TFilterExpression {
public:
    // Raises EDatabaseError naming the text for a text that does not parse, a field that does
    // not exist, or a comparison whose types cannot meet. An empty or blank text accepts all.
    static std::unique_ptr<TFilterExpression> Parse(const QString& text, const TFilterFieldResolver& resolve);

    // values[i] is the value of field i of the record.
    bool Evaluate(const QVariant* values) const;
    QString Text() const;

    TFilterExpression(const TFilterExpression&) = delete;
    TFilterExpression& operator=(const TFilterExpression&) = delete;
    ~TFilterExpression();

private:
    struct TNode;
    class TParser;

    explicit TFilterExpression(const QString& text);
    bool EvalNode(const TNode& node, const QVariant* values) const;

    QString FText;
    std::vector<TNode> FNodes;
    std::vector<int> FChildren;  // operands of AND / OR nodes, each node's run contiguous
    int FRoot = 0;
};
