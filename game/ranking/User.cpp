/*
 * Builds ranking entries and makes up a name from the time of day when none is given.
 */
#include "game/ranking/User.h"

#include <cstdio>
#include <ctime>

namespace game {

LocalClock SystemLocalClock() {
    return [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // Fills the caller's own struct, where plain localtime would share a static one.
        localtime_r(&now, &local);
        return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
    };
}

std::string GeneratedUserName(const LocalTime& time) {
    // Hours 0 and 12 both become 12, and 13 becomes 1: 00:07:30 gives "U120730".
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "U%02d%02d%02d", hour12, time.minute, time.second);
    return text;
}

User::User(std::string_view name, int32_t highScore) : User(name, highScore, SystemLocalClock()) {}

User::User(std::string_view name, int32_t highScore, const LocalClock& clock)
    : Name(name.empty() ? GeneratedUserName(clock ? clock() : SystemLocalClock()()) : std::string(name)),
      HighScore(highScore) {}

}  // namespace game
