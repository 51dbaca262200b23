#pragma once
// The desktop's warning sound behind a replaceable handler: controls beep on refused keys, the
// desktop host may install the system's own sound, and tests count beeps instead of hearing them.

#include <functional>
#include <vector>

using TBeepHandler = std::function<void(unsigned type)>;

// Sounds the warning of the given kind (0: the plain beep).
void MessageBeep(unsigned type = 0);
// Installs a handler and returns the previous one; an empty handler restores the default (the
// terminal bell on standard error).
TBeepHandler SetBeepHandler(TBeepHandler handler);

// Counts the beeps while it lives, then puts the previous handler back.
class TBeepCounter {
public:
    TBeepCounter();
    ~TBeepCounter();
    TBeepCounter(const TBeepCounter&) = delete;
    TBeepCounter& operator=(const TBeepCounter&) = delete;

    int Count() const { return static_cast<int>(FTypes.size()); }
    const std::vector<unsigned>& Types() const { return FTypes; }
    void Reset() { FTypes.clear(); }

private:
    TBeepHandler FPrevious;
    std::vector<unsigned> FTypes;
};
