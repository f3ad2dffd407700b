#pragma once
// The run's components on one playing scene, wired as the game wires them: controller, flags,
// wallets, spawner (real pools over real stage objects), ball, sound manager and cues, ranking
// board. Frames run at 1/60 s; nothing presses anything unless a test does. The ball is there for
// the wiring and its tuning but stays switched off: with no physics in this scene its ground check
// would end every run, and its own phase reactions (setting off at GameRunning) are not under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Wiring.h"
#include "game/ads/AdmobUtil.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/sound/SoundComponent.h"
#include "game/sound/SoundManager.h"
#include "tests/game/core/GameFixture.h"
#include "tests/game/hub/RunWiring.h"
#include "tests/game/spawning/SpawnerFixture.h"

namespace game::test {

class RunFixture : public ::testing::Test, public ShippedTemplates, public GameServices {
  public:
    static constexpr int PRELOAD_FRAMES = 5;
    static constexpr int FIRST_STAGE_FRAMES = 7;  // six tiles one per frame, then the wall

    GameFlagManager& flags = scene.CreateObject("GameFlagManager").AddComponent<GameFlagManager>();
    KVSurrogate& surrogate = scene.CreateObject("KVSurrogate").AddComponent<KVSurrogate>();
    ScoreManager& score = scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    CoinManager& coins = scene.CreateObject("CoinManager").AddComponent<CoinManager>();
    StageSpawner& spawner = scene.CreateObject("StageSpawner").AddComponent<StageSpawner>();
    Player& player = AddPlayer();
    SoundManager& sound = scene.CreateObject("SoundManager").AddComponent<SoundManager>();
    SoundComponent& cues = scene.CreateObject("SoundComponent").AddComponent<SoundComponent>();
    RankingController& ranking = scene.CreateObject("RankingController").AddComponent<RankingController>();
    UpdateHook& hook = scene.CreateObject("hook").AddComponent<UpdateHook>();

    RunFixture() {
        AssignTo(spawner);
        spawner.GeneratorSettings = TestGeneratorSettings();
        WireRun({surrogate, flags, score, coins, spawner, player, sound, cues, ranking});
        scene.BeginPlay();
    }

    // Runs frames until taps are accepted (the first stage placed); fails after `limit` frames.
    void RunUntilTouchable(int limit = 30) {
        for (int i = 0; i < limit && !flags.IsTouchable; ++i) Frames(1);
        ASSERT_TRUE(flags.IsTouchable) << "no stage was published within " << limit << " frames";
    }
    KVGamePhase Phase() const { return flags.GamePhase.Value(); }
    size_t Traced(std::string_view name) const { return trace.Named(name).size(); }

  private:
    Player& AddPlayer() {
        engine::SceneObject& ball = scene.CreateObject("Player");
        ball.SetTag(std::string(KVTags::PlayerTag));
        Player& p = ball.AddComponent<Player>();
        p.SetEnabled(false);
        return p;
    }
};

}  // namespace game::test
