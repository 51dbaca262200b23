/*
 * Sets a flag once the watched component is freed, by registering for that component's free
 * notification.
 */
#pragma once

#include "platform/rtl/component.h"

// Tells whether a component is still alive.
class TWatch : public TComponent {
public:
    explicit TWatch(TComponent* watched) { watched->FreeNotification(this); }
    bool Gone = false;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // Any removal notice sets the flag, whichever component it names.
        if (op == TOperation::opRemove) Gone = true;
    }
};
