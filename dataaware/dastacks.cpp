/*
 * Two last-in, first-out stacks: strings in a string list whose last entry is the top, and owned
 * objects in a vector whose back is the top.
 */
#include "dastacks.h"

TStackStr::TStackStr() : FList(std::make_unique<TStringList>()) {}
TStackStr::~TStackStr() = default;

void TStackStr::Push(const QString& s) { FList->Add(s); }

QString TStackStr::Pop() {
    // Popping an empty stack gives an empty string, which looks the same as a pushed empty string;
    // check HasItems when that matters.
    if (FList->Count() == 0) return QString();
    const QString s = FList->Strings(FList->Count() - 1);
    FList->Delete(FList->Count() - 1);
    return s;
}

bool TStackStr::HasItems() const { return FList->Count() > 0; }
int TStackStr::Count() const { return FList->Count(); }

void TStackPtr::Push(std::unique_ptr<TObject> item) { FList.push_back(std::move(item)); }

std::unique_ptr<TObject> TStackPtr::Pop() {
    if (FList.empty()) return nullptr;
    std::unique_ptr<TObject> item = std::move(FList.back());
    FList.pop_back();
    return item;
}
