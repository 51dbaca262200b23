#pragma once
// What the desktop would show of a window each time it paints: the line a test makes of it, for
// the windows it watches (the others make none). A line like the last one seen is not noted again.

#include "platform/ui/window/forms.h"

#include <QStringList>
#include <functional>
#include <memory>

struct TPaintWatch : IHostFactory {
    std::function<QString(TCustomForm*)> Describe;
    QStringList Seen;

    struct THost : IFormHost {
        TPaintWatch* Watch;
        TCustomForm* Form;
        void ShowWindow(bool) override {}
        void BoundsChanged() override {}
        void CaptionChanged() override {}
        void Activate() override {}
        void Flush() override {
            const QString line = Watch->Describe ? Watch->Describe(Form) : QString();
            if (line.isEmpty()) return;
            if (Watch->Seen.isEmpty() || Watch->Seen.last() != line) Watch->Seen << line;
        }
    };
    std::unique_ptr<IFormHost> CreateHost(TCustomForm* form) override {
        auto host = std::make_unique<THost>();
        host->Watch = this;
        host->Form = form;
        return host;
    }
};
