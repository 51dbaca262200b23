#pragma once
// Watching another control's window messages: a window hook puts its own window procedure in
// front of the control's and calls its BeforeMessage and AfterMessage events around the
// control's own handling. Several hooks on one control share one control hook; the one
// attached last hears each message first.

#include "platform/ui/window/controls.h"

#include <functional>
#include <vector>

class TTbWindowHook;

using THookMessageEvent = std::function<void(TObject* Sender, TMessage& Msg, bool& Handled)>;

// Posted to the hook list's window after a hooked window was destroyed, to hook it again.
constexpr unsigned CM_RECREATEWINDOW = CM_BASE + 62;

// One per hooked control.
class TControlHook : public TObject {
    RTL_CLASS(TControlHook, TObject)
public:
    explicit TControlHook(TWinControl* control);
    ~TControlHook() override;
    TWinControl* Control() const { return FControl; }
    void SetControl(TWinControl* control) { FControl = control; }
    bool Hooked() const { return static_cast<bool>(FPrevious); }
    void HookControl();
    void UnhookControl();
    void Attach(TTbWindowHook* hook);
    void Detach(TTbWindowHook* hook);
    bool Empty() const { return FHooks.empty(); }
    // Inside a message of its window (nested ones counted).
    bool Running() const { return FRunning > 0; }
    // Freed by the hook list once the message it is running is done.
    bool ReleasePending() const { return FReleasePending; }
    void SetReleasePending(bool on) { FReleasePending = on; }

private:
    void HookedWndProc(TMessage& m);

    TWinControl* FControl;
    std::function<void(TMessage&)> FPrevious;
    std::vector<TTbWindowHook*> FHooks;
    bool FDestroying = false;
    int FRunning = 0;
    bool FReleasePending = false;
};

class TTbWindowHook : public TComponent {
    RTL_CLASS(TTbWindowHook, TComponent)
public:
    explicit TTbWindowHook(TComponent* owner = nullptr);
    ~TTbWindowHook() override;

    bool Active() const { return FActive; }
    void SetActive(bool on);
    // The hooked control while attached, else the chosen one.
    TWinControl* WinControl() const;
    void SetWinControl(TWinControl* control);

    THookMessageEvent BeforeMessage, AfterMessage;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TControlHook;
    void HookControl();
    void UnhookControl();

    bool FActive = true;
    TWinControl* FControl = nullptr;
    TControlHook* FControlHook = nullptr;
};

// The process's control hooks (made on first need). For the tests: how many there are.
int ControlHookCount();
