#pragma once
// One ground tile of a stretch.
#include <glm/vec3.hpp>

namespace game {

struct GroundParams {
    glm::vec3 SpawnPosition{0.0f};  // world position of the tile
    int DirTurn = 0;                // always 0 as generated; placing a tile uses its position alone

    GroundParams() = default;
    GroundParams(const glm::vec3& spawnPosition, int dirTurn)
        : SpawnPosition(spawnPosition), DirTurn(dirTurn) {}
};

}  // namespace game
