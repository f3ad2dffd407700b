#pragma once
// The colour gate of a stage. A stage without a gate carries an all-zero one (ColorIndex 0).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game {

struct GateParams {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{0.0f, 0.0f, 0.0f, 0.0f};  // all zero unless the stage has a gate
    int ColorIndex = 0;                          // palette index of Color
    glm::vec4 Color{0.0f};                       // only a ball of the same palette index passes

    GateParams() = default;
    GateParams(const glm::vec3& position, const glm::quat& rotation, int colorIndex, const glm::vec4& color)
        : Position(position), Rotation(rotation), ColorIndex(colorIndex), Color(color) {}
};

}  // namespace game
