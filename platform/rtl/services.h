#pragma once
// The clock and the random numbers the program reads, behind interfaces so that tests can fix
// them: install a TFakeClock or TFakeRandom and every caller sees it.

#include "datetime.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() = 0;
    // Milliseconds from an arbitrary start; wraps around like a 32-bit counter.
    virtual quint32 GetTickCount() = 0;
};

class TFakeClock : public IClock {
public:
    TDateTime NowValue = 0;
    quint32 Ticks = 0;
    TDateTime Now() override { return NowValue; }
    quint32 GetTickCount() override { return Ticks; }
    // Moves both the time of day and the tick count.
    void Advance(quint32 ms);
};

// The system clock unless a fake is installed.
IClock& Clock();
// nullptr restores the system clock. Not owned: the caller keeps it alive while installed.
void SetClock(IClock* clock);
quint32 GetTickCount();

class IRandom {
public:
    virtual ~IRandom() = default;
    // 0..range-1; 0 when range <= 0.
    virtual int Random(int range) = 0;
    // [0, 1).
    virtual double RandomFloat() = 0;
    virtual void Randomize() = 0;
};

class TFakeRandom : public IRandom {
public:
    // Returned in turn, each taken modulo the range; starts over when used up.
    std::vector<int> Script;
    // For RandomFloat, likewise; values outside [0, 1) are wrapped into it.
    std::vector<double> FloatScript;
    std::size_t Next = 0, NextFloat = 0;
    int RandomizeCount = 0;

    int Random(int range) override;
    double RandomFloat() override;
    void Randomize() override { ++RandomizeCount; }
};

// The system generator repeats the same sequence on every run until Randomize is called,
// as the runtime does; a fake replaces it.
IRandom& RandomService();
void SetRandomService(IRandom* random);  // nullptr restores the system generator; not owned
int Random(int range);
double Random();  // [0, 1)
void Randomize();
