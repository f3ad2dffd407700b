#pragma once
// Where timekeepers read the time from: seconds on a clock that only goes forward, from an origin
// of the clock's own. The windowed game measures real time (SteadyClock: it runs on while the
// application is in the background, as a phone's clock does); the headless game and its tests read
// the frame clock (SceneClock), so a seed's run keeps the same timing in frames. Seconds() may be
// called from any thread; a SceneClock's reads must not race with the frame loop's writes.
#include <chrono>

#include "engine/core/Time.h"

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Seconds() const = 0;
};

// Real time since the clock was made.
class SteadyClock final : public Clock {
  public:
    SteadyClock() : _origin(std::chrono::steady_clock::now()) {}
    double Seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _origin).count();
    }

  private:
    std::chrono::steady_clock::time_point _origin;
};

// The game time of a scene's frame clock: the seconds the frames so far stood for. The Time must
// outlive the clock.
class SceneClock final : public Clock {
  public:
    explicit SceneClock(const Time& time) : _time(time) {}
    double Seconds() const override { return _time.time; }

  private:
    const Time& _time;
};

}  // namespace engine
