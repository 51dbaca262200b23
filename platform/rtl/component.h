#pragma once
// Objects with a class name and parent chain, and components with an owner tree and free
// notification. A component frees what it owns; whoever holds a pointer to a component it does
// not own asks for FreeNotification and drops the pointer in Notification(opRemove).

#include <QString>
#include <functional>
#include <vector>

class TObject;
class TComponent;

// Class identity by name, so that library code can test "is kind of" by the names the
// program's classes carry.
struct TClass {
    const char* Name;
    const TClass* Parent;
    bool InheritsFrom(const TClass* other) const {
        for (const TClass* c = this; c; c = c->Parent)
            if (c == other) return true;
        return false;
    }
};

#define RTL_CLASS(Name, ParentName)                                             \
public:                                                                         \
    static const TClass* StaticClass() {                                        \
        static const TClass info{#Name, ParentName::StaticClass()};             \
        return &info;                                                           \
    }                                                                           \
    const TClass* ClassType() const override { return Name::StaticClass(); }   \
private:

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClass* StaticClass() {
        static const TClass info{"TObject", nullptr};
        return &info;
    }
    virtual const TClass* ClassType() const { return StaticClass(); }
    QString ClassName() const { return QString::fromLatin1(ClassType()->Name); }
    bool InheritsFrom(const TClass* c) const { return ClassType()->InheritsFrom(c); }
    // True when this object's class, or one of its parents, has the given name.
    bool IsKindOf(const QString& className) const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
    RTL_CLASS(TPersistent, TObject)
public:
    // Copies the settings of Source; the default refuses, as the platform does.
    virtual void Assign(const TPersistent* Source);
};

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
};

class TComponent : public TPersistent {
    RTL_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    QString Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that a sibling already has.
    void SetName(const QString& name);
    qintptr Tag() const { return FTag; }
    void SetTag(qintptr tag) { FTag = tag; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // Owned component by name, ignoring letter case; nullptr when none.
    TComponent* FindComponent(const QString& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    unsigned ComponentState() const { return FComponentState; }
    bool IsDestroying() const { return FComponentState & csDestroying; }
    bool IsLoading() const { return FComponentState & csLoading; }
    void SetLoading(bool on);
    // Marks the component and everything it owns as being destroyed.
    void Destroying();

    // Asks to hear opRemove when this component goes away (and tells the other likewise).
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void Loaded();
    // A form designer marks what it edits (and what that owns); the running program never does.
    void SetDesigning(bool on, bool setChildren = true);
    friend void LoadedTree(TComponent* root);

private:
    void InsertInto(TComponent* component);
    void RemoveFrom(TComponent* component);
    void NotifyOwned(TComponent* component, TOperation operation);

    TComponent* FOwner = nullptr;
    QString FName;
    qintptr FTag = 0;
    unsigned FComponentState = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// Clears csLoading on the root and everything it owns and calls Loaded on each, as the
// platform does after a window description has been read.
void LoadedTree(TComponent* root);

// Declares the destructor-safe "free it" used for objects a component owns outright.
template <typename T>
void FreeAndNil(T*& p) {
    delete p;
    p = nullptr;
}
