/*
 * Counts what happens in a session by listening to the scene's phase, arrival and stage streams,
 * and turns the result into JSON. The counters grow as events come in, while score, coins, phase
 * and pool sizes are read from the scene only when Summary or Pools is called. The scene must
 * therefore still be alive at that point.
 */
#include "game/session/RunStats.h"

#include <algorithm>

#include "game/hub/KVSurrogate.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/scene/GameScene.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/EffectPoolMono.h"
#include "game/stage_objects/Ground.h"

namespace game {
namespace {

template <class Pool>
nlohmann::json PoolJson(const Pool* pool) {
    // A pool that does not exist reports zeros, so its key and both numbers are present in the
    // output regardless.
    if (!pool) return nlohmann::json{{"created", 0}, {"idle", 0}};
    return nlohmann::json{{"created", pool->CreatedCount()}, {"idle", pool->Count()}};
}

}  // namespace

RunStats::RunStats(game::GameScene& game) : _game(game) {
    using game::KVGamePhase;
    // Taken before subscribing, so a first notification that merely repeats the current phase
    // counts as no change.
    _phase = game.Flags().GamePhase.Value();
    _phaseSubscription = game.Flags().GamePhase.Subscribe([this](const KVGamePhase& phase) {
        // Only the step from GameStart counts as a run: GameStart, GameRunning, GameRevive,
        // GameRunning gives one run and one revive.
        if (phase == KVGamePhase::GameRunning && _phase == KVGamePhase::GameStart) ++runs;
        if (phase == KVGamePhase::GameRevive && _phase != KVGamePhase::GameRevive) ++revives;
        if (phase == KVGamePhase::GameResult && _phase != KVGamePhase::GameResult) ++results;
        // Stored last, because the tests above compare the new phase with the one before it.
        _phase = phase;
    });
    _arrivals = game.Surrogate().PlayerArrivedNextRoad.Subscribe([this](const game::PlayerArrive& arrive) {
        ++arrivals;
        maxCombo = std::max(maxCombo, arrive.combo);
    });
    _stages = game.Spawner().SpawnedNextLoad.Subscribe([this](const game::StageData& stage) {
        // An event whose stage has no Ground is not counted.
        if (stage.Ground) ++stages;
    });
}

nlohmann::json RunStats::Pools() const {
    const game::StageSpawner& spawner = _game.Spawner();
    return nlohmann::json{
        {"ground", PoolJson(spawner.groundPool.get())},
        {"coin", PoolJson(spawner.coinPool.get())},
        {"gate", PoolJson(spawner.gatePool.get())},
        {"wallNormal", PoolJson(spawner.WallPoolOf(game::WallType::Normal))},
        {"wallColor", PoolJson(spawner.WallPoolOf(game::WallType::Color))},
        {"wallBroken", PoolJson(spawner.WallPoolOf(game::WallType::Broken))},
        {"effect", PoolJson(_game.BallEffects().Pool.get())},
    };
}

// Totals and momentary values stand side by side: after three runs, "runs" is 3, but "score" is
// whatever the score holds at this call.
nlohmann::json RunStats::Summary(int frames, uint64_t seed, double wallSeconds) const {
    return nlohmann::json{
        {"frames", frames},
        {"seed", seed},
        {"runs", runs},
        {"arrivals", arrivals},
        {"score", _game.Score().Score.Value()},
        {"bestScore", _game.Score().HighScore.Value()},
        {"coins", _game.Coins().Coins.Value()},
        {"maxCombo", maxCombo},
        {"revives", revives},
        {"results", results},
        {"phase", game::KVGamePhaseName(_game.Flags().GamePhase.Value())},
        {"stages", stages},
        {"pools", Pools()},
        {"wallSeconds", wallSeconds},
    };
}

}  // namespace game
