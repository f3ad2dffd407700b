#pragma once
// One entry of the ranking: a shown name and a best score. A value.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

// The time of day on the device's own clock, 24-hour.
struct LocalTime {
    int hour = 0;  // 0-23
    int minute = 0;
    int second = 0;
};

// Where generated names take the time from: the system's local clock unless a test gives its own.
using LocalClock = std::function<LocalTime()>;
LocalClock SystemLocalClock();

// "U" and the time as hhmmss on the 12-hour clock (01-12): 14:05:09 gives "U020509".
std::string GeneratedUserName(const LocalTime& time);

class User {
  public:
    // An empty name becomes GeneratedUserName of the clock's time now; any other name is kept
    // exactly, untrimmed and of any length.
    User(std::string_view name, int32_t highScore);
    User(std::string_view name, int32_t highScore, const LocalClock& clock);

    std::string Name;
    int32_t HighScore = 0;

    bool operator==(const User&) const = default;
};

}  // namespace game
