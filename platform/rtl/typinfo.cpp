/*
 * Keeps a property table for each class and resolves property names through the parent chain.
 * RegisterPropInfo adds to the map entry for a TClass, and a case-insensitive name match replaces
 * the earlier entry in place. GetPropInfo searches the class's own table, then each Parent's, so a
 * descendant's entry hides an ancestor's of the same name. The typed Get and Set functions find
 * the entry, check its Kind, and call the std::function stored in TPropInfo. GetPropList lists
 * what those look-ups can reach.
 */
#include "typinfo.h"
#include "platformtexts.h"

#include <deque>
#include <map>

namespace {

// Filled by the classes' registrars during start-up. A deque keeps every TPropInfo where it is,
// so the pointers handed out stay valid when more classes register.
std::map<const TClass*, std::deque<TPropInfo>>& Registry() {
    // Built on first use, so registrars in other translation units can run before it regardless of
    // static initialization order.
    static std::map<const TClass*, std::deque<TPropInfo>> registry;
    return registry;
}

// Qt's case-insensitive comparison, which folds non-ASCII letters as well.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const TPropInfo* FindOwn(const TClass* cls, const QString& name) {
    const auto it = Registry().find(cls);
    if (it == Registry().end()) return nullptr;
    for (const TPropInfo& p : it->second)
        if (SameName(p.Name, name)) return &p;
    return nullptr;
}

// Requires the exact kind. Ordinal and object access accept a group of kinds instead.
const TPropInfo* Find(const TObject* obj, const QString& name, TTypeKind kind) {
    const TPropInfo* p = GetPropInfo(obj, name);
    return p && p->Kind == kind ? p : nullptr;
}

bool IsOrdinal(TTypeKind kind) {
    return kind == TTypeKind::tkInteger || kind == TTypeKind::tkBoolean ||
           kind == TTypeKind::tkEnumeration || kind == TTypeKind::tkSet;
}

bool HoldsObject(TTypeKind kind) { return kind == TTypeKind::tkClass || kind == TTypeKind::tkStringList; }

}  // namespace

void RegisterPropInfo(const TClass* cls, TPropInfo info) {
    // operator[] creates the class's table on its first registration.
    auto& table = Registry()[cls];
    for (TPropInfo& p : table) {
        if (SameName(p.Name, info.Name)) {
            // Assigning in place keeps the entry's position and address, so pointers already
            // handed out see the new info.
            p = std::move(info);
            return;
        }
    }
    table.push_back(std::move(info));
}

const TPropInfo* GetPropInfo(const TClass* cls, const QString& name) {
    // Goes up through Parent until it reaches a class with none.
    for (const TClass* c = cls; c; c = c->Parent)
        if (const TPropInfo* p = FindOwn(c, name)) return p;
    return nullptr;
}

const TPropInfo* GetPropInfo(const TObject* obj, const QString& name) {
    return obj ? GetPropInfo(obj->ClassType(), name) : nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TClass* cls) {
    std::vector<const TClass*> chain;
    // Inserting at the front builds the chain root first: for TDerived under TBase, the chain is
    // {TBase, TDerived}.
    for (const TClass* c = cls; c; c = c->Parent) chain.insert(chain.begin(), c);
    std::vector<const TPropInfo*> list;
    for (const TClass* c : chain) {
        const auto it = Registry().find(c);
        if (it == Registry().end()) continue;
        // If TBase registers "Caption" and TDerived registers "caption", the base entry is skipped
        // and the property appears once, at TDerived's place.
        for (const TPropInfo& p : it->second) {
            // A descendant's redeclaration is the one a look-up finds.
            if (GetPropInfo(cls, p.Name) == &p) list.push_back(&p);
        }
    }
    return list;
}

bool IsPublishedProp(const TObject* obj, const QString& name) { return GetPropInfo(obj, name) != nullptr; }

std::optional<TTypeKind> PropType(const TObject* obj, const QString& name) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (!p) return std::nullopt;
    return p->Kind;
}

bool PropIsType(const TObject* obj, const QString& name, TTypeKind kind) {
    // An absent property gives nullopt, which never equals a kind.
    return PropType(obj, name) == kind;
}

std::optional<QString> GetStrProp(const TObject* obj, const QString& name) {
    const TPropInfo* p = Find(obj, name, TTypeKind::tkString);
    if (!p) return std::nullopt;
    return p->GetStr(obj);
}

bool SetStrProp(TObject* obj, const QString& name, const QString& value) {
    const TPropInfo* p = Find(obj, name, TTypeKind::tkString);
    if (!p) return false;
    p->SetStr(obj, value);
    return true;
}

std::optional<qint64> GetOrdProp(const TObject* obj, const QString& name) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (!p || !IsOrdinal(p->Kind)) return std::nullopt;
    return p->GetOrd(obj);
}

bool SetOrdProp(TObject* obj, const QString& name, qint64 value) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (!p || !IsOrdinal(p->Kind)) return false;
    p->SetOrd(obj, value);
    return true;
}

TObject* GetObjectProp(const TObject* obj, const QString& name) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (!p || !HoldsObject(p->Kind)) return nullptr;
    return p->GetObj(obj);
}

bool SetObjectProp(TObject* obj, const QString& name, TObject* value) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (!p || !HoldsObject(p->Kind)) return false;
    // A null value is always accepted. Any other value must inherit from PropClass, which for
    // string lists is TStringList.
    if (value && !value->InheritsFrom(p->PropClass))
        throw EInvalidCast(PlatformText(TPlatformText::InvalidCast));
    p->SetObj(obj, value);
    return true;
}

TStringList* GetStringsProp(const TObject* obj, const QString& name) {
    const TPropInfo* p = Find(obj, name, TTypeKind::tkStringList);
    // The cast relies on a tkStringList getter returning a TStringList, which TPublished::Strings
    // ensures.
    return p ? static_cast<TStringList*>(p->GetObj(obj)) : nullptr;
}

bool SetStringsProp(TObject* obj, const QString& name, const TStringList* value) {
    const TPropInfo* p = Find(obj, name, TTypeKind::tkStringList);
    if (!p) return false;
    // The constness is dropped only to pass the stored TObject* setter, which hands the setter a
    // const TStringList* again.
    p->SetObj(obj, const_cast<TStringList*>(value));
    return true;
}

std::any GetMethodProp(const TObject* obj, const QString& name) {
    const TPropInfo* p = Find(obj, name, TTypeKind::tkMethod);
    return p ? p->GetMethod(obj) : std::any();
}

bool SetMethodProp(TObject* obj, const QString& name, const std::any& value) {
    const TPropInfo* p = Find(obj, name, TTypeKind::tkMethod);
    if (!p) return false;
    // An any holding another event type makes the stored setter raise EInvalidCast, which passes
    // through to the caller.
    p->SetMethod(obj, value);
    return true;
}
