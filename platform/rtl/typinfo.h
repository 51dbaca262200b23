#pragma once
// Published properties read and written by name. Each class registers its own table once (a
// static registrar in its .cpp); a look-up walks the class's parent chain, so a descendant has
// its ancestors' properties. Names compare ignoring case. A class without the property, or a
// property of another kind than the one asked for, reads as absent and is never written.

#include "classes.h"
#include "component.h"
#include "exceptions.h"

#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <vector>

enum class TTypeKind {
    tkString,       // QString
    tkInteger,
    tkBoolean,      // read and written as 0 or 1
    tkEnumeration,  // the ordinal value
    tkSet,          // the bits of the set
    tkStringList,   // an owned TStringList; writing copies the lines
    tkClass,        // a pointer to an object of PropClass (or a descendant)
    tkMethod,       // an event: the std::function held in a std::any
};

struct TPropInfo {
    QString Name;
    TTypeKind Kind = TTypeKind::tkInteger;
    const TClass* PropClass = nullptr;  // tkClass and tkStringList

    // The pair that fits Kind is set; the others stay empty.
    std::function<QString(const TObject*)> GetStr;
    std::function<void(TObject*, const QString&)> SetStr;
    std::function<qint64(const TObject*)> GetOrd;
    std::function<void(TObject*, qint64)> SetOrd;
    std::function<TObject*(const TObject*)> GetObj;
    std::function<void(TObject*, TObject*)> SetObj;
    std::function<std::any(const TObject*)> GetMethod;
    std::function<void(TObject*, const std::any&)> SetMethod;
};

// Adds a property to a class's table; a second registration under the same name replaces it.
void RegisterPropInfo(const TClass* cls, TPropInfo info);

// nullptr when neither the class nor an ancestor publishes the property.
const TPropInfo* GetPropInfo(const TClass* cls, const QString& name);
const TPropInfo* GetPropInfo(const TObject* obj, const QString& name);
// Every property of the class, the ancestors' first, each class's in registration order.
std::vector<const TPropInfo*> GetPropList(const TClass* cls);

bool IsPublishedProp(const TObject* obj, const QString& name);
std::optional<TTypeKind> PropType(const TObject* obj, const QString& name);
bool PropIsType(const TObject* obj, const QString& name, TTypeKind kind);

// Typed access. Getters answer nullopt / nullptr / an empty std::any when absent; setters
// answer whether they wrote.
std::optional<QString> GetStrProp(const TObject* obj, const QString& name);
bool SetStrProp(TObject* obj, const QString& name, const QString& value);
// Integer, Boolean, enumeration and set properties.
std::optional<qint64> GetOrdProp(const TObject* obj, const QString& name);
bool SetOrdProp(TObject* obj, const QString& name, qint64 value);
// Class and string-list properties. Raises EInvalidCast for an object of the wrong class.
TObject* GetObjectProp(const TObject* obj, const QString& name);
bool SetObjectProp(TObject* obj, const QString& name, TObject* value);
TStringList* GetStringsProp(const TObject* obj, const QString& name);
bool SetStringsProp(TObject* obj, const QString& name, const TStringList* value);
// Events. An empty std::any clears the event; a holder of another event type raises
// EInvalidCast.
std::any GetMethodProp(const TObject* obj, const QString& name);
bool SetMethodProp(TObject* obj, const QString& name, const std::any& value);

// Builds a class's table: getters and setters are member functions or callables taking the
// object (const T& / T&), as std::invoke accepts them.
//   TPublished<TFoo>()
//       .String("Caption", &TFoo::Caption, &TFoo::SetCaption)
//       .Event<TNotifyEvent>("OnClick", [](const TFoo& f) { return f.OnClick; },
//                            [](TFoo& f, const TNotifyEvent& e) { f.OnClick = e; });
template <class T>
class TPublished {
public:
    template <class G, class S>
    TPublished& String(const char* name, G get, S set) {
        TPropInfo p = Make(name, TTypeKind::tkString);
        p.GetStr = [get](const TObject* o) { return QString(std::invoke(get, Self(o))); };
        p.SetStr = [set](TObject* o, const QString& v) { std::invoke(set, Self(o), v); };
        return Add(std::move(p));
    }
    template <class G, class S>
    TPublished& Integer(const char* name, G get, S set) {
        return Ordinal<int>(name, TTypeKind::tkInteger, get, set);
    }
    template <class G, class S>
    TPublished& Boolean(const char* name, G get, S set) {
        return Ordinal<bool>(name, TTypeKind::tkBoolean, get, set);
    }
    template <class E, class G, class S>
    TPublished& Enumeration(const char* name, G get, S set) {
        return Ordinal<E>(name, TTypeKind::tkEnumeration, get, set);
    }
    template <class B, class G, class S>
    TPublished& Set(const char* name, G get, S set) {
        return Ordinal<B>(name, TTypeKind::tkSet, get, set);
    }
    template <class G, class S>
    TPublished& Strings(const char* name, G get, S set) {
        TPropInfo p = Make(name, TTypeKind::tkStringList);
        p.PropClass = TStringList::StaticClass();
        p.GetObj = [get](const TObject* o) -> TObject* { return std::invoke(get, Self(o)); };
        p.SetObj = [set](TObject* o, TObject* v) {
            std::invoke(set, Self(o), static_cast<const TStringList*>(v));
        };
        return Add(std::move(p));
    }
    // C is the property's class; values of other classes are refused.
    template <class C, class G, class S>
    TPublished& Object(const char* name, G get, S set) {
        TPropInfo p = Make(name, TTypeKind::tkClass);
        p.PropClass = C::StaticClass();
        p.GetObj = [get](const TObject* o) -> TObject* { return std::invoke(get, Self(o)); };
        p.SetObj = [set](TObject* o, TObject* v) { std::invoke(set, Self(o), static_cast<C*>(v)); };
        return Add(std::move(p));
    }
    template <class E, class G, class S>
    TPublished& Event(const char* name, G get, S set) {
        TPropInfo p = Make(name, TTypeKind::tkMethod);
        p.GetMethod = [get](const TObject* o) { return std::any(E(std::invoke(get, Self(o)))); };
        p.SetMethod = [set](TObject* o, const std::any& v) {
            if (!v.has_value()) {
                std::invoke(set, Self(o), E{});
                return;
            }
            const E* e = std::any_cast<E>(&v);
            if (!e) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
            std::invoke(set, Self(o), *e);
        };
        return Add(std::move(p));
    }

private:
    static const T& Self(const TObject* o) { return *static_cast<const T*>(o); }
    static T& Self(TObject* o) { return *static_cast<T*>(o); }
    static TPropInfo Make(const char* name, TTypeKind kind) {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = kind;
        return p;
    }
    template <class V, class G, class S>
    TPublished& Ordinal(const char* name, TTypeKind kind, G get, S set) {
        TPropInfo p = Make(name, kind);
        p.GetOrd = [get](const TObject* o) { return static_cast<qint64>(std::invoke(get, Self(o))); };
        p.SetOrd = [set](TObject* o, qint64 v) { std::invoke(set, Self(o), static_cast<V>(v)); };
        return Add(std::move(p));
    }
    TPublished& Add(TPropInfo p) {
        RegisterPropInfo(T::StaticClass(), std::move(p));
        return *this;
    }
};
