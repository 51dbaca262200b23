#pragma once
// The two stacks of the filter-expression compiler: one of symbols, one of tree nodes.

#include "platform/rtl/classes.h"

#include <QString>
#include <memory>
#include <vector>

class TStackStr : public TObject {
public:
    TStackStr();
    ~TStackStr() override;
    void Push(const QString& s);
    // The last string, removed; empty when the stack is.
    QString Pop();
    bool HasItems() const;
    int Count() const;

private:
    std::unique_ptr<TStringList> FList;
};

// Owns what it holds; Pop hands it back.
class TStackPtr : public TObject {
public:
    void Push(std::unique_ptr<TObject> item);
    // nullptr when empty.
    std::unique_ptr<TObject> Pop();
    int Count() const { return static_cast<int>(FList.size()); }

private:
    std::vector<std::unique_ptr<TObject>> FList;
};
