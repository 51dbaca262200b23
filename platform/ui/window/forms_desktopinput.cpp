// Input the desktop still holds, fetched in the middle of a long piece of work (a filter that
// watches for Escape). The host's windows answer painting, sizing and activation by running the
// program's own code, so those wait: they are held back and sent again once the input is in.
#include "forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>
#include <functional>
#include <vector>

namespace {

class TInputOnly : public QObject {
public:
    // The events held back, each remade for its window; run in the order they came.
    std::vector<std::pair<QPointer<QObject>, std::function<void(QObject*)>>> Held;

    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (!receiver->isWidgetType()) return false;
        std::function<void(QObject*)> again;
        switch (e->type()) {
        case QEvent::Paint:
            // What it would have painted is painted afresh.
            again = [](QObject* w) { QMetaObject::invokeMethod(w, "update", Qt::QueuedConnection); };
            break;
        case QEvent::Resize: {
            const auto* r = static_cast<QResizeEvent*>(e);
            again = [size = r->size(), old = r->oldSize()](QObject* w) {
                QCoreApplication::postEvent(w, new QResizeEvent(size, old));
            };
            break;
        }
        case QEvent::Move: {
            const auto* m = static_cast<QMoveEvent*>(e);
            again = [pos = m->pos(), old = m->oldPos()](QObject* w) { QCoreApplication::postEvent(w, new QMoveEvent(pos, old)); };
            break;
        }
        case QEvent::WindowStateChange: {
            const auto old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
            again = [old](QObject* w) { QCoreApplication::postEvent(w, new QWindowStateChangeEvent(old)); };
            break;
        }
        case QEvent::Close:
            again = [](QObject* w) { QCoreApplication::postEvent(w, new QCloseEvent); };
            break;
        case QEvent::UpdateRequest:
        case QEvent::ActivationChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            again = [type = e->type()](QObject* w) { QCoreApplication::postEvent(w, new QEvent(type)); };
            break;
        default:
            return false;
        }
        Held.emplace_back(receiver, std::move(again));
        return true;
    }
};

bool gTakingInput = false;

}  // namespace

void TApplication::TakeDesktopInput() {
    if (gTakingInput || !QCoreApplication::instance()) return;
    gTakingInput = true;
    TInputOnly filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(&filter);
    gTakingInput = false;
    for (auto& [receiver, again] : filter.Held)
        if (receiver) again(receiver);
}
