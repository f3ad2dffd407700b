#include "game/core/TextForm.h"

#include <charconv>
#include <cstdio>

namespace game {

std::string Vector3Text(const glm::vec3& v) {
    // Adding +0 turns a negative zero (e.g. -5.5 * 0) into a plain one, so logs do not read "-0.0".
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(v.x + 0.0f),
                  static_cast<double>(v.y + 0.0f), static_cast<double>(v.z + 0.0f));
    return text;
}

std::string FloatText(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return "NaN";
    return std::string(text, end);
}

}  // namespace game
