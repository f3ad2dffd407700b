#pragma once
// Measures time on a Clock while it runs, like a hand stopwatch: Start and Stop add up running
// spells, Reset clears them (and stops), Restart clears and runs on at once. Made without a clock it
// reads zero until SetClock gives it one. Not thread-safe; the clock must outlive it.
#include "engine/core/Clock.h"
#include "engine/core/TimeSpan.h"

namespace engine {

class Stopwatch {
  public:
    Stopwatch() = default;
    explicit Stopwatch(const Clock& clock) : _clock(&clock) {}

    // Only while stopped: a running spell must be read on one clock.
    void SetClock(const Clock* clock);

    void Start();
    void Stop();
    void Reset();
    void Restart();

    bool IsRunning() const { return _running; }
    TimeSpan Elapsed() const;

  private:
    double Now() const { return _clock ? _clock->Seconds() : 0.0; }

    const Clock* _clock = nullptr;
    bool _running = false;
    double _startedAt = 0.0;  // clock seconds when the running spell began
    double _banked = 0.0;     // seconds of the spells before it
};

}  // namespace engine
