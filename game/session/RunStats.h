#pragma once
// What the headless summary counts over a whole session: runs started, arrivals, revives, stages
// spawned, the best combo, and the pools' sizes. Subscribes to the game scene's values and streams
// when made (make it after GameRuntime::Start, before the first frame) and stops when it goes.
// Main thread only.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/reactive/Subscription.h"
#include "game/core/KVGamePhase.h"

namespace game {

class GameScene;

class RunStats {
  public:
    explicit RunStats(game::GameScene& game);

    int runs = 0;  // GameStart -> GameRunning
    int arrivals = 0;
    int revives = 0;  // entries into GameRevive
    int stages = 0;   // stages placed on the road (with tiles)
    int maxCombo = 0;
    int results = 0;  // entries into GameResult

    // {"ground": {"created": n, "idle": n}, "coin": ..., "gate": ..., "wallNormal": ..., "wallColor": ...,
    //  "wallBroken": ..., "effect": ...}
    nlohmann::json Pools() const;
    // The summary line of a headless session.
    nlohmann::json Summary(int frames, uint64_t seed, double wallSeconds) const;

  private:
    game::GameScene& _game;
    game::KVGamePhase _phase = game::KVGamePhase::GameStart;
    engine::Subscription _phaseSubscription;
    engine::Subscription _arrivals;
    engine::Subscription _stages;
};

}  // namespace game
