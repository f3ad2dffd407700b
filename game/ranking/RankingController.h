#pragma once
// The online ranking board. Not built yet: an empty component so the scene's wiring is complete.
// It stays closed while the player is not signed in, which for now is always.
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace game {

class RankingController : public engine::Component {
  public:
    // Opens the board with the best score to send; while not signed in (always, for now) it stays closed.
    void ShowRanking(int bestScore) {
        engine::Log::Info("RankingController::ShowRanking:{0} not signed in", bestScore);
    }
};

}  // namespace game
