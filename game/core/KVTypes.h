#pragma once
// What the ball touched, as classified from the other object's tag. The classification itself only
// yields Wall, Ground, Coin and None; Player and Gate name the objects themselves.
#include <cstdint>

namespace game {

enum class KVTypes : int32_t {
    Wall = 0,
    Ground = 1,
    Player = 2,
    Coin = 3,
    Gate = 4,
    None = 5,
};

}  // namespace game
