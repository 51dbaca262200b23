#pragma once
// What the editor and dialog tests share: a modal run that plays a script of steps on the
// window, letting the queue run after each, as the modal loop does.

#include "platform/ui/window/forms.h"
#include "tests/platform/ui/uitestutil.h"

#include <functional>
#include <vector>

struct TRichModalScript : IModalRunner {
    // Each step gets the window being run; nested windows (a dialog opened by a step) are run
    // by Nested, and cancelled when it is empty.
    std::vector<std::function<void(TCustomForm*)>> Steps;
    std::function<TModalResult(TCustomForm*)> Nested;
    int Depth = 0;

    TModalResult RunModal(TCustomForm* f) override {
        if (Depth > 0) return Nested ? Nested(f) : mrCancel;
        ++Depth;
        const TModalResult result = Play(f);
        --Depth;
        return result;
    }

    // Runs the steps on the window; the result once the window agrees to close.
    static TModalResult Run(TCustomForm* f, const std::vector<std::function<void(TCustomForm*)>>& steps) {
        for (const auto& step : steps) {
            step(f);
            do {
                if (f->ModalResult() == mrNone) continue;
                f->CloseModal();
                if (f->ModalResult() != mrNone) return f->ModalResult();
            } while (Application->ProcessOne());
        }
        return mrNone;
    }

private:
    TModalResult Play(TCustomForm* f) {
        const TModalResult result = Run(f, Steps);
        return result == mrNone ? mrCancel : result;
    }
};
