/*
 * Supplies the program's clock and random numbers. Clock() and RandomService() return the object
 * installed through SetClock or SetRandomService, or else a function-local static system
 * implementation. The installed pointers are atomics that the accessors load on every call, and
 * the services do not own what they point to. The free GetTickCount, Random and Randomize forward
 * to whichever service is current. TFakeClock and TFakeRandom return the values a test has set.
 */
#include "services.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>

namespace {

class TSystemClock : public IClock {
public:
    TDateTime Now() override { return DateTimeFromQt(QDateTime::currentDateTime()); }
    quint32 GetTickCount() override {
        // The monotonic clock's reference is the system start on the platforms we run on.
        QElapsedTimer timer;
        timer.start();
        // The 64-bit count is cut to its low 32 bits, so the result wraps after 2^32 ms, about
        // 49.7 days.
        return static_cast<quint32>(timer.msecsSinceReference());
    }
};

class TSystemRandom : public IRandom {
public:
    int Random(int range) override {
        if (range <= 0) return 0;
        // The bounds are inclusive, so range 6 yields 0..5.
        return std::uniform_int_distribution<int>(0, range - 1)(FEngine);
    }
    double RandomFloat() override { return std::uniform_real_distribution<double>(0.0, 1.0)(FEngine); }
    void Randomize() override {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        // Mixing the device value with the steady clock's count gives a different seed on each
        // call.
        FEngine.seed(device() ^ static_cast<std::mt19937::result_type>(now));
    }

private:
    std::mt19937 FEngine;  // default seed: the same sequence each run
};

TSystemClock& SystemClock() {
    static TSystemClock clock;
    return clock;
}

TSystemRandom& SystemRandom() {
    static TSystemRandom random;
    return random;
}

std::atomic<IClock*> InstalledClock{nullptr};
std::atomic<IRandom*> InstalledRandom{nullptr};

}  // namespace

void TFakeClock::Advance(quint32 ms) {
    // TDateTime counts days, so milliseconds are divided by the 86400000 in a day: 43200000 ms
    // adds 0.5.
    NowValue += ms / 86400000.0;
    Ticks += ms;
}

IClock& Clock() {
    IClock* c = InstalledClock.load();
    return c ? *c : SystemClock();
}

void SetClock(IClock* clock) { InstalledClock.store(clock); }

quint32 GetTickCount() { return Clock().GetTickCount(); }

int TFakeRandom::Random(int range) {
    if (range <= 0 || Script.empty()) return 0;
    const int v = Script[Next++ % Script.size()];
    // Adding range before the second modulo maps negative entries into 0..range-1: v = -7, range 5
    // gives -2, then 3.
    return ((v % range) + range) % range;
}

double TFakeRandom::RandomFloat() {
    if (FloatScript.empty()) return 0;
    const double v = FloatScript[NextFloat++ % FloatScript.size()];
    // Keeps only the fractional part: -0.25 becomes 0.75 and 1.5 becomes 0.5.
    return v - std::floor(v);
}

IRandom& RandomService() {
    IRandom* r = InstalledRandom.load();
    return r ? *r : SystemRandom();
}

void SetRandomService(IRandom* random) { InstalledRandom.store(random); }

int Random(int range) { return RandomService().Random(range); }
double Random() { return RandomService().RandomFloat(); }
void Randomize() { RandomService().Randomize(); }
