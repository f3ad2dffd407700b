#pragma once
// One wall of a stretch: where it stands, which kind it is and its colour.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "game/core/WallType.h"

namespace game {

struct WallParams {
    glm::vec3 SpawnPosition{0.0f};
    // A yaw of 90 degrees times the x component of the direction of the stretch the wall stands on.
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // True for the next-road wall, whose first contact marks the ball's arrival on the new stretch.
    bool SpawnNextRoad = false;
    WallType Type = WallType::Normal;  // chooses the pool
    int Index = 0;                     // palette index of WallColor
    glm::vec4 WallColor{0.0f};
    int HP = 0;            // cracks a broken wall shows before it bursts
    bool HasGate = false;  // previous-road wall of a stage whose next-road wall is gated: the combo flag

    WallParams() = default;
    WallParams(const glm::vec3& spawnPosition, const glm::quat& rotation, bool spawnNextRoad, WallType type,
               int index, const glm::vec4& wallColor, int hp, bool hasGate)
        : SpawnPosition(spawnPosition),
          Rotation(rotation),
          SpawnNextRoad(spawnNextRoad),
          Type(type),
          Index(index),
          WallColor(wallColor),
          HP(hp),
          HasGate(hasGate) {}

    // "SpawnPosition: (x, y, z), SpawnNextRoad: True|False", one decimal per component.
    std::string ToString() const;
};

}  // namespace game
