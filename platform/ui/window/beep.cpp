/*
 * Keeps one process-wide beep handler in a function-local static. MessageBeep calls it when it is
 * set and otherwise rings the terminal bell on standard error; TBeepCounter swaps in a recorder
 * for as long as it lives.
 */
#include "beep.h"

#include <cstdio>

namespace {

TBeepHandler& CurrentHandler() {
    static TBeepHandler handler;
    return handler;
}

}  // namespace

void MessageBeep(unsigned type) {
    if (const TBeepHandler& handler = CurrentHandler()) {
        handler(type);
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

TBeepHandler SetBeepHandler(TBeepHandler handler) {
    TBeepHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

TBeepCounter::TBeepCounter() {
    FPrevious = SetBeepHandler([this](unsigned type) { FTypes.push_back(type); });
}

TBeepCounter::~TBeepCounter() { SetBeepHandler(std::move(FPrevious)); }
