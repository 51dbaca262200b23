/*
 * Lets components watch a control's window messages by chaining a shared procedure in front of the
 * control's own. Each TTbWindowHook attaches to the one TControlHook kept for its control in a
 * lazily made process-wide list, which owns every control hook. The control hook swaps the
 * control's WindowProc for HookedWndProc, which runs the components' BeforeMessage events, then
 * the saved procedure, then their AfterMessage events. When the window is destroyed it restores
 * the old procedure and posts itself to the list's window so the new window is hooked again. A
 * control hook emptied mid-message is freed only when the message returns.
 */
#include "tbhook.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"

#include <algorithm>
#include <memory>

namespace {

// A null component counts as not destroying, so callers still test for null themselves.
bool Destroying(const TComponent* c) { return c && c->IsDestroying(); }

// The process's list of control hooks, with a window of its own that is posted the request to
// hook a control again once its window is made anew.
class THookList : public TWinControl {
    RTL_CLASS(THookList, TWinControl)
public:
    // Freeing the control hooks gives the windows their own procedures back.
    ~THookList() override {
        while (!Hooks.empty()) Hooks.pop_back();
    }
    // Linear search; TTbWindowHook::HookControl looks here before creating, so one control hook is
    // kept per control.
    TControlHook* Find(TWinControl* control) const {
        for (const auto& h : Hooks)
            if (h->Control() == control) return h.get();
        return nullptr;
    }
    // Lets Dispatch confirm that a posted pointer still names a live hook, since it may have been
    // removed between posting and delivery.
    bool Contains(TControlHook* hook) const {
        return std::any_of(Hooks.begin(), Hooks.end(), [hook](const auto& h) { return h.get() == hook; });
    }
    // Erasing the owning pointer frees the hook, whose destructor clears its components' back
    // pointers and unhooks the window.
    void Remove(TControlHook* hook) {
        Hooks.erase(std::remove_if(Hooks.begin(), Hooks.end(), [hook](const auto& h) { return h.get() == hook; }),
                    Hooks.end());
    }
    // A control hook left without components: its window gets its own procedure back now, and
    // the hook goes when the message it may be running is done.
    void Release(TControlHook* hook) {
        hook->UnhookControl();
        // Freeing it now would destroy the object HookedWndProc is still running in; HookedWndProc
        // removes it once its running count drops to zero.
        if (hook->Running()) hook->SetReleasePending(true);
        else Remove(hook);
    }

    void Dispatch(TMessage& m) override {
        if (m.Msg == CM_RECREATEWINDOW) {
            try {
                // LParam holds the hook's address posted on WM_DESTROY; it is dereferenced only
                // after Contains finds it.
                auto* hook = reinterpret_cast<TControlHook*>(m.LParam);
                if (Contains(hook)) hook->HookControl();
            } catch (...) {
                Application->HandleException(std::current_exception());
            }
            return;
        }
        TWinControl::Dispatch(m);
    }

    std::vector<std::unique_ptr<TControlHook>> Hooks;
};

// Created only by HookList; ControlHookCount and the cleanup paths test it for null rather than
// creating it.
std::unique_ptr<THookList> gHookList;

THookList& HookList() {
    if (!gHookList) gHookList = std::make_unique<THookList>();
    return *gHookList;
}

}  // namespace

int ControlHookCount() { return gHookList ? static_cast<int>(gHookList->Hooks.size()) : 0; }

// ================================================================ TControlHook

TControlHook::TControlHook(TWinControl* control) : FControl(control) {}

TControlHook::~TControlHook() {
    // Set first so that any HookControl reached during teardown returns at once.
    FDestroying = true;
    // Clearing the back pointers keeps each component's later UnhookControl from touching this
    // freed hook.
    for (TTbWindowHook* hook : FHooks) hook->FControlHook = nullptr;
    FHooks.clear();
    UnhookControl();
}

void TControlHook::HookControl() {
    // Controls in design mode are never hooked.
    if (!FControl || Destroying(FControl) || FDestroying || (FControl->ComponentState() & csDesigning)) return;
    FControl->HandleNeeded();
    // Already chained: saving our own procedure as the previous one would make it call itself.
    if (FPrevious) return;
    FPrevious = FControl->WindowProc;
    FControl->WindowProc = [this](TMessage& m) { HookedWndProc(m); };
}

void TControlHook::UnhookControl() {
    if (!FPrevious) return;
    // A control that is being destroyed keeps its current WindowProc.
    if (FControl && !Destroying(FControl)) FControl->WindowProc = FPrevious;
    FPrevious = nullptr;
}

void TControlHook::Attach(TTbWindowHook* hook) {
    // Reattaching cancels a release requested earlier in the same message, so a reused hook is not
    // freed.
    FReleasePending = false;
    if (std::find(FHooks.begin(), FHooks.end(), hook) == FHooks.end()) FHooks.push_back(hook);
}

// Does not free the hook; TTbWindowHook::UnhookControl checks Empty and calls Release.
void TControlHook::Detach(TTbWindowHook* hook) { FHooks.erase(std::remove(FHooks.begin(), FHooks.end(), hook), FHooks.end()); }

void TControlHook::HookedWndProc(TMessage& m) {
    // The procedure in front of ours stays alive while a handler might unhook us.
    const auto previous = FPrevious;
    TWinControl* control = FControl;
    // While either side is being destroyed, no events run, but the message still reaches the
    // control.
    const bool quiet = FDestroying || Destroying(control);
    ++FRunning;
    auto callEach = [&](THookMessageEvent TTbWindowHook::*event, bool& handled) {
        // Walks a copy because handlers may attach or detach components; the next check skips any
        // detached meanwhile.
        const auto hooks = FHooks;
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
            TTbWindowHook* hook = *it;
            if (std::find(FHooks.begin(), FHooks.end(), hook) == FHooks.end()) continue;
            if (!(hook->*event) || !hook->WinControl()) continue;
            // A copy: the handler may free the component that holds it.
            const THookMessageEvent handler = hook->*event;
            try {
                handler(hook, m, handled);
            } catch (...) {
                Application->HandleException(std::current_exception());
            }
            // A handled message stops the remaining handlers, which are the ones attached earlier.
            if (handled) break;
        }
    };
    bool handled = false;
    if (m.Msg != WM_QUIT && !quiet) callEach(&TTbWindowHook::BeforeMessage, handled);
    // WM_DESTROY always reaches the control's own handling, even when a BeforeMessage handler
    // marked it handled.
    if (!handled || m.Msg == WM_DESTROY) {
        // With no saved procedure (unhooked before this message), the control's WndProc handles it
        // directly.
        if (previous) previous(m);
        else if (control) control->WndProc(m);
        if (!quiet) callEach(&TTbWindowHook::AfterMessage, handled);
    }
    if (m.Msg == WM_DESTROY) {
        UnhookControl();
        // The control is rehooked later through the posted message, unless the control itself is
        // going away.
        if (gHookList && control && !Destroying(control))
            PostMessage(gHookList.get(), CM_RECREATEWINDOW, 0, reinterpret_cast<intptr_t>(this));
    }
    // Its last component let go of it during the message: it goes now, and touches nothing after.
    if (--FRunning == 0 && FReleasePending && gHookList) gHookList->Remove(this);
}

// ================================================================ TTbWindowHook

TTbWindowHook::TTbWindowHook(TComponent* owner) : TComponent(owner) {}

TTbWindowHook::~TTbWindowHook() {
    // FActive is cleared before SetWinControl(nullptr), so the control is unhooked and not hooked
    // again.
    Destroying();
    FActive = false;
    SetWinControl(nullptr);
}

TWinControl* TTbWindowHook::WinControl() const { return FControlHook ? FControlHook->Control() : FControl; }

void TTbWindowHook::SetActive(bool on) {
    if (on == FActive) return;
    FActive = on;
    if (on) HookControl();
    else UnhookControl();
}

void TTbWindowHook::SetWinControl(TWinControl* control) {
    if (control == FControl) return;
    const bool wasActive = FActive;
    UnhookControl();
    FControl = control;
    // FreeNotification makes Notification clear FControl when the control is freed.
    if (control) control->FreeNotification(this);
    if (wasActive) HookControl();
}

void TTbWindowHook::HookControl() {
    // A set FControlHook means this component is already attached, so repeated calls attach it
    // once.
    if (!FActive || !FControl || IsDestroying() || FControlHook) return;
    THookList& list = HookList();
    TControlHook* hook = list.Find(FControl);
    if (!hook) {
        list.Hooks.push_back(std::make_unique<TControlHook>(FControl));
        hook = list.Hooks.back().get();
    }
    hook->Attach(this);
    FControlHook = hook;
    hook->SetControl(FControl);
    hook->HookControl();
}

void TTbWindowHook::UnhookControl() {
    TControlHook* hook = FControlHook;
    if (!hook) return;
    // Cleared before Detach because Release may free the hook, and this component must not keep a
    // pointer to it.
    FControlHook = nullptr;
    hook->Detach(this);
    if (hook->Empty() && gHookList) gHookList->Release(hook);
}

void TTbWindowHook::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FControl) {
        UnhookControl();
        FControl = nullptr;
    }
}
