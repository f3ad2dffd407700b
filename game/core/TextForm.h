#pragma once
// Developer-log text of the small value types the records carry.
#include <glm/vec3.hpp>

#include <string>

namespace game {

// "(x, y, z)", each component with one decimal, halves away from zero: "(0.0, -5.5, 5.3)" for
// (0, -5.5, 5.25). A negative zero reads "0.0".
std::string Vector3Text(const glm::vec3& v);

// One decimal, halves away from zero, as Vector3Text writes each component: 7.0999994f -> "7.1".
std::string OneDecimalText(float value);

// A float in its shortest decimal text that reads back to the same float: 0.5f -> "0.5", 1.0f -> "1".
std::string FloatText(float value);

}  // namespace game
