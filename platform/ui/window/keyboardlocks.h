#pragma once
// Whether Caps Lock and Num Lock are on. A service: the desktop's keyboard when the host
// installs it, else the toggles of the program's own keyboard state; tests install a fake.

class IKeyboardLocks {
public:
    virtual ~IKeyboardLocks() = default;
    virtual bool CapsLock() = 0;
    virtual bool NumLock() = 0;
};

// The installed fake, else the desktop's, else the keyboard state's toggles.
IKeyboardLocks& KeyboardLocks();
// For fakes; nullptr restores the desktop's. Not owned.
void SetKeyboardLocks(IKeyboardLocks* locks);
// The host installs the desktop's here. Not owned.
void SetDesktopKeyboardLocks(IKeyboardLocks* locks);

// Answers what the test set. Uninstalls itself when it dies installed.
class TFakeKeyboardLocks : public IKeyboardLocks {
public:
    ~TFakeKeyboardLocks() override;
    bool Caps = false;
    bool Num = false;
    bool CapsLock() override { return Caps; }
    bool NumLock() override { return Num; }
};
