/*
 * Implements class-name tests, the default Assign that always refuses, and the component owner
 * tree with free notification. A component's constructor inserts it into its owner.
 * InsertComponent and RemoveComponent keep the owner's FComponents and each child's FOwner in step
 * through InsertInto and RemoveFrom. NotifyOwned tells the owner and every sibling about each
 * insert and removal. FreeNotification links two components both ways, so the destructor can tell
 * each listener and unhook itself before freeing what it owns.
 */
#include "component.h"
#include "platformtexts.h"
#include "exceptions.h"

#include <algorithm>

// Walks from the object's own class through each Parent until null, comparing names without regard
// to letter case, so a TComponent is kind of "tpersistent" as well as "TComponent".
bool TObject::IsKindOf(const QString& className) const {
    for (const TClass* c = ClassType(); c; c = c->Parent)
        if (className.compare(QLatin1String(c->Name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void TPersistent::Assign(const TPersistent* Source) {
    // Always throws; the message names the source class, or "nil" for a null source, and then this
    // class.
    const QString from = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(PlatformText(TPlatformText::AssignError).arg(from, ClassName()));
}

TComponent::TComponent(TComponent* AOwner) {
    // The new component has no name yet, so the duplicate-name check in InsertComponent cannot
    // throw here; owner and siblings hear opInsert while only the TComponent part of this object
    // is built.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marks this whole owned subtree csDestroying first, so handlers run by the notifications
    // below can test IsDestroying.
    Destroying();
    // Tell every listener first, so nobody keeps a pointer into a half-destroyed tree.
    while (!FFreeNotifies.empty()) {
        // The link is removed on both sides before the listener hears opRemove, so its list no
        // longer holds this component when it is told.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, TOperation::opRemove);
    }
    // Owned components go last-inserted first, before this one leaves its own owner.
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError(PlatformText(TPlatformText::ListIndexError).arg(index));
    return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    const auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// An ASCII letter or underscore first, then letters, digits or underscores: "Edit1" passes,
// "1Edit", "my-edit" and "" fail.
static bool IsIdent(const QString& s) {
    if (s.isEmpty()) return false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && digit))) return false;
    }
    return true;
}

void TComponent::SetName(const QString& name) {
    // The comparison is case-sensitive, so "Edit1" to "EDIT1" still runs the sibling check, where
    // FindComponent finds this component itself and the other != this test lets it pass. An empty
    // name is never checked for clashes.
    if (name == FName) return;
    if (!name.isEmpty() && !IsIdent(name))
        throw EComponentError(PlatformText(TPlatformText::InvalidComponentName).arg(name));
    if (!name.isEmpty() && FOwner) {
        TComponent* other = FOwner->FindComponent(name);
        if (other && other != this)
            throw EComponentError(PlatformText(TPlatformText::DuplicateComponentName).arg(name));
    }
    FName = name;
}

TComponent* TComponent::FindComponent(const QString& name) const {
    // Empty names never match, so any number of unnamed siblings can coexist; otherwise the first
    // case-insensitive match in insertion order wins.
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this) return;
    // The clash check runs before leaving the old owner, so a throw leaves the component where it
    // was.
    if (!component->FName.isEmpty() && FindComponent(component->FName))
        throw EComponentError(
            PlatformText(TPlatformText::DuplicateComponentName).arg(component->FName));
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    InsertInto(component);
    NotifyOwned(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->FOwner != this) return;
    // Sent while the component is still listed and owned; RemoveFrom follows.
    NotifyOwned(component, TOperation::opRemove);
    RemoveFrom(component);
}

void TComponent::InsertInto(TComponent* component) {
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::RemoveFrom(TComponent* component) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component),
                      FComponents.end());
    component->FOwner = nullptr;
}

void TComponent::NotifyOwned(TComponent* component, TOperation operation) {
    Notification(component, operation);
    // A copy: a handler may free siblings.
    const std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        if (c != component) c->Notification(component, operation);
}

void TComponent::DestroyComponents() {
    // Each child is unlinked before delete, so its destructor finds FOwner null, skips
    // RemoveComponent, and no opRemove is sent for it.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        RemoveFrom(c);
        delete c;
    }
}

void TComponent::Destroying() {
    // Stops a second walk over a subtree already marked.
    if (FComponentState & csDestroying) return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetLoading(bool on) {
    if (on) FComponentState |= csLoading; else FComponentState &= ~csLoading;
}

void TComponent::SetDesigning(bool on, bool setChildren) {
    if (on) FComponentState |= csDesigning; else FComponentState &= ~csDesigning;
    if (setChildren)
        for (TComponent* c : FComponents) c->SetDesigning(on, true);
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // Checked on both sides so each link is stored once per list, however often it is asked for.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    auto& theirs = component->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                        FFreeNotifies.end());
    auto& theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    (void)component;
    (void)operation;
}

void TComponent::Loaded() { FComponentState &= ~csLoading; }

void LoadedTree(TComponent* root) {
    if (!root) return;
    // Children before their owner; the loop walks a copy so a Loaded that adds components does not
    // disturb the iteration.
    const std::vector<TComponent*> owned = root->FComponents;
    for (TComponent* c : owned) LoadedTree(c);
    root->Loaded();
}
