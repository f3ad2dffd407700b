#pragma once
// The phases of a run. GameStart is the initial value: a run is being prepared.
#include <cstdint>
#include <string>

namespace game {

enum class KVGamePhase : int32_t {
    GameStart = 0,    // first stage generated and spawned, start screen shown
    GameRunning = 1,  // the ball is moving
    GameResult = 2,   // the ball fell; result screen shown
    GameRevive = 3,   // a revive was granted; the ball waits for the player to continue
};

// "GameStart", "GameRunning", "GameResult", "GameRevive"; any other value as its decimal number.
std::string KVGamePhaseName(KVGamePhase phase);

}  // namespace game
