#pragma once
// The directions a stage is generated with.
#include <glm/vec3.hpp>

namespace game {

struct RoadBuildData {
    glm::vec3 PrevLoadDirection{0.0f};  // direction of the stretch the new one branches from
    glm::vec3 NextRoadDirection{0.0f};  // direction of the new stretch

    RoadBuildData() = default;
    RoadBuildData(const glm::vec3& prevLoadDirection, const glm::vec3& nextRoadDirection)
        : PrevLoadDirection(prevLoadDirection), NextRoadDirection(nextRoadDirection) {}
};

}  // namespace game
