#pragma once
// The run's providers and the members they fill, wired as the scene wires them. Fixtures that put
// the run's components together by hand share this, so the injection graph is written once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Wiring.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/sound/SoundComponent.h"
#include "game/sound/SoundManager.h"
#include "game/spawning/StageSpawner.h"

namespace game::test {

struct RunComponents {
    KVSurrogate& surrogate;
    GameFlagManager& flags;
    ScoreManager& score;
    CoinManager& coins;
    StageSpawner& spawner;
    Player& player;
    SoundManager& sound;
    SoundComponent& cues;
    RankingController& ranking;
};

// Provides every run component, wires their members (plus whatever `more` wires) and expects the
// graph to resolve.
inline void WireRun(const RunComponents& c, const std::function<void(engine::Wiring&)>& more = {}) {
    engine::Wiring wiring;
    c.surrogate.ProvideTo(wiring);
    wiring.Provide(c.flags);
    wiring.Provide(c.score);
    wiring.Provide(c.coins);
    wiring.Provide(c.spawner);
    wiring.Provide(c.player);
    wiring.Provide(c.sound);
    wiring.Provide(c.cues);
    wiring.Provide(c.ranking);
    c.surrogate.Wire(wiring);
    c.coins.Wire(wiring);
    c.spawner.Wire(wiring);
    c.player.Wire(wiring);
    c.cues.Wire(wiring);
    if (more) more(wiring);
    std::vector<std::string> errors;
    EXPECT_TRUE(wiring.Resolve(errors)) << (errors.empty() ? "" : errors.front());
}

}  // namespace game::test
