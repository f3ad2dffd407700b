#include "game/core/TextForm.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// One decimal with halves rounded away from zero (5.25 reads "5.3", as a person rounds); a float
// times 10 is exact in a double, so the half is seen as it is. Adding +0 turns a negative zero
// (e.g. -5.5 * 0 or -0.04 rounded) into a plain one, so logs never read "-0.0".
double OneDecimal(float value) {
    return std::round(static_cast<double>(value) * 10.0) / 10.0 + 0.0;
}

}  // namespace

std::string Vector3Text(const glm::vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", OneDecimal(v.x), OneDecimal(v.y), OneDecimal(v.z));
    return text;
}

std::string OneDecimalText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", OneDecimal(value));
    return text;
}

std::string FloatText(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return "NaN";
    return std::string(text, end);
}

}  // namespace game
