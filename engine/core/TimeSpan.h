#pragma once
// A length of time with the fields a clock face shows: whole minutes and whole seconds each wrap at
// 60 (an hour and a half reads 30 minutes, 0 seconds), the totals do not.
#include <cmath>

namespace engine {

class TimeSpan {
  public:
    constexpr TimeSpan() = default;
    explicit constexpr TimeSpan(double seconds) : _seconds(seconds < 0.0 ? 0.0 : seconds) {}

    double TotalSeconds() const { return _seconds; }
    double TotalMinutes() const { return _seconds / 60.0; }
    int Seconds() const { return static_cast<int>(std::fmod(std::floor(_seconds), 60.0)); }         // 0..59
    int Minutes() const { return static_cast<int>(std::fmod(std::floor(_seconds / 60.0), 60.0)); }  // 0..59
    int Hours() const { return static_cast<int>(std::floor(_seconds / 3600.0)); }

  private:
    double _seconds = 0.0;
};

}  // namespace engine
