/*
 * Maps each run phase to its name as text.
 */
#include "game/core/KVGamePhase.h"

namespace game {

std::string KVGamePhaseName(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameStart:
            return "GameStart";
        case KVGamePhase::GameRunning:
            return "GameRunning";
        case KVGamePhase::GameResult:
            return "GameResult";
        case KVGamePhase::GameRevive:
            return "GameRevive";
    }
    // With no default case, a value cast from outside the enum, such as 7, ends up here as "7".
    return std::to_string(static_cast<int32_t>(phase));
}

}  // namespace game
