#pragma once
// What the ball publishes on every arrival on a new stretch. The run controller names it
// KVSurrogate::PlayerArrive (an alias of this type); it lives on its own so the ball, the screens
// and the camera can use it without the controller's header.
#include <glm/vec3.hpp>

namespace game {

struct PlayerArrive {
    int combo = 0;         // the ball's combo count at arrival
    int arrivedScore = 0;  // 1 for every arrival
    float speed = 0.0f;    // the ball's speed after the arrival's speed-up
    glm::vec3 playerCurrentPosition{0.0f};

    PlayerArrive() = default;
    PlayerArrive(int combo, int arrivedScore, float speed, const glm::vec3& playerCurrentPosition)
        : combo(combo),
          arrivedScore(arrivedScore),
          speed(speed),
          playerCurrentPosition(playerCurrentPosition) {}
};

}  // namespace game
