#pragma once
// One diamond candidate of a stage.
#include <glm/vec3.hpp>

#include <string>

namespace game {

struct CoinParams {
    glm::vec3 SpawnPos{0.0f};  // position of the tile the diamond belongs to; the spawner lifts it
    int CoinRaise = 0;         // value in coins, 1..3 as generated; also picks the diamond's material
    // The spawner places the diamond only when a fresh random number in 0..1 is strictly greater.
    float CoinSpawnRatio = 0.0f;

    CoinParams() = default;
    CoinParams(const glm::vec3& spawnPos, int coinRaise, float coinSpawnRatio)
        : SpawnPos(spawnPos), CoinRaise(coinRaise), CoinSpawnRatio(coinSpawnRatio) {}

    // "CoinRaise: 2, CoinSpawnRatio: 0.25"
    std::string ToString() const;
};

}  // namespace game
