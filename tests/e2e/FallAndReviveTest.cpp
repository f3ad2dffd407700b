// Falling off the road, reviving, the revive's price and the road's clean-up at a replay.
#include "tests/e2e/Scenario.h"

#include "engine/render/Material.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/Ground.h"

namespace e2e {
namespace {

// Takes full headless runs past the end of the road and checks the state on the far side of the
// fall. Control goes from StartRun over one or more arrivals to a tap off the road, and on to the
// GameResult phase. From there a run either resumes through CoinRevive or is thrown away by Reset.
// The order matters: the result screen gets its frames before a revive or replay, and a revived
// run gets ROAD_RISEN_FRAMES before GameStart sends the ball off.
constexpr int RESULT_SCREEN_FRAMES = 61;
// 45 frames are 750 ms at 1/60 s, longer than the 36 frames after which the continue button shows.
constexpr int ROAD_RISEN_FRAMES = 45;

// Plays to the first arrival, then taps where no road leads on and lets the ball fall.
void FallAfterFirstArrival(Scenario& s) {
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Phase() == KVGamePhase::GameResult; }, 120));
}

// Does the work of a paid revive directly, without pressing a button. The price is read and taken
// before GameRevive, because once this helper has run NeedCoinForRevive gives the next, higher
// price. It returns void because the ASSERT macros need that.
void CoinRevive(Scenario& s) {
    s.Frames(RESULT_SCREEN_FRAMES);
    game::CoinManager& coins = s.Game().Coins();
    ASSERT_TRUE(coins.CanReviveUseCoin());
    coins.RemoveCoins(coins.NeedCoinForRevive());
    s.Surrogate().GameRevive();
}

TEST(E2eFallAndRevive, AFallOverEmptySpaceEndsTheRunAndARevivePutsTheBallOnTheNewestStretchInItsGateColour) {
    // With a gate on each stretch, the newest one is sure to have a colour for the ball to take.
    Scenario s(EveryWall(game::WallType::Gate));
    FallAfterFirstArrival(s);
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Player@Failed"));
    EXPECT_FALSE(s.Ball().IsOnGround);
    EXPECT_FALSE(s.Touchable());
    // The ball is still falling when the result phase begins, so the drop is measured from its
    // height at that moment.
    const float fellFrom = s.BallPosition().y;
    s.Frames(20);
    EXPECT_LT(s.BallPosition().y, fellFrom - 1.0f);  // dropping under gravity

    CoinRevive(s);
    ASSERT_EQ(s.Phase(), KVGamePhase::GameRevive);
    const game::StageData& newest = s.Surrogate().CurrentData();
    const glm::vec3 firstTile = (*newest.Ground)[0].SpawnPosition;
    const game::GateParams& gate = (*newest.Gate)[0];
    // Index 0 would mean a stretch without a gate, and the colour comparisons below would have
    // nothing to compare with.
    ASSERT_NE(gate.ColorIndex, 0) << "every stretch has a gate here";
    const glm::vec3 at = s.BallPosition();
    EXPECT_FLOAT_EQ(at.x, firstTile.x);
    // The height is a fixed value; x and z are what the ball takes from the tile.
    EXPECT_FLOAT_EQ(at.y, -0.1f);
    EXPECT_FLOAT_EQ(at.z, firstTile.z);
    EXPECT_EQ(s.Ball().ColorIndex(), gate.ColorIndex);
    // Converting to vec3 leaves alpha out of the comparison; the fade is checked separately, 30
    // frames later.
    EXPECT_EQ(glm::vec3(s.Ball().MyColor().Color), glm::vec3(gate.Color));
    EXPECT_TRUE(s.Ball().IsOnGround);
    EXPECT_EQ(s.BallVelocity(), glm::vec3(0.0f));
    // It fades in where it was put.
    s.Frames(30);
    EXPECT_FLOAT_EQ(s.Ball().BallMaterial()->GetColor(engine::Material::BASE_COLOR).a, 1.0f);
    // Still exactly where it was put: the ball must rest through the fade, without sinking or
    // rolling.
    EXPECT_EQ(s.BallPosition(), at);

    // Continue sends it off along the newest stretch, over its tiles.
    s.Frames(ROAD_RISEN_FRAMES);
    s.Surrogate().GameStart();
    ASSERT_TRUE(s.RunUntil([&] { return s.Touchable(); }, 60));
    // Half a second of play, so that a missing tile would show as a fall.
    s.Frames(30);
    EXPECT_EQ(s.Phase(), KVGamePhase::GameRunning);
    EXPECT_TRUE(s.Ball().IsOnGround);
}

TEST(E2eFallAndRevive, TheRevivePriceIsTenThenTwentyAndTenAgainAfterAReplay) {
    Scenario s;
    FallAfterFirstArrival(s);
    game::CoinManager& coins = s.Game().Coins();
    // Taken before the revive, so the difference afterwards is exactly the price paid.
    const int before = s.Coins();
    EXPECT_EQ(coins.NeedCoinForRevive(), 10);
    CoinRevive(s);
    EXPECT_EQ(s.Coins(), before - 10);
    EXPECT_EQ(coins.NeedCoinForRevive(), 20);

    s.Frames(ROAD_RISEN_FRAMES);
    s.Surrogate().GameStart();
    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Phase() == KVGamePhase::GameResult; }, 120));
    // A second fall leaves the price alone: the paid revive raised it to 20, and the replay below
    // brings it back to 10.
    EXPECT_EQ(coins.NeedCoinForRevive(), 20);

    s.Frames(RESULT_SCREEN_FRAMES);
    s.Surrogate().Reset();  // replay
    EXPECT_EQ(s.Phase(), KVGamePhase::GameStart);
    EXPECT_EQ(coins.NeedCoinForRevive(), 10);
}

// Count is what lies idle in the pool and CreatedCount what it has made, so equal numbers mean
// nothing is out. With 200 tiles made and 6 on the road, Count is 194 and the check fails. It is a
// template because the pools hold different types, and the null check comes before the first use
// of the pointer.
template <class Pool>
void ExpectAllIdle(const Pool* pool, const char* name) {
    ASSERT_NE(pool, nullptr) << name;
    EXPECT_EQ(pool->Count(), pool->CreatedCount()) << name;
}

TEST(E2eFallAndRevive, EveryObjectOnTheRoadReturnsToItsPoolAtTheGameStartAfterAResult) {
    Scenario s;
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    for (int arrival = 2; arrival <= 4; ++arrival) {
        ASSERT_TRUE(s.TapOverNewestFirstTile());
        ASSERT_TRUE(s.RunUntilArrivals(arrival));
    }
    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Phase() == KVGamePhase::GameResult; }, 120));
    s.Frames(RESULT_SCREEN_FRAMES);
    const game::StageSpawner& spawner = s.Game().Spawner();
    // Makes sure there is something to clean up; with an idle pool the checks after Reset would
    // pass without proving anything.
    ASSERT_LT(spawner.groundPool->Count(), spawner.groundPool->CreatedCount());  // the road is out

    // No frame runs between Reset and the checks, so the objects must be back by the time the call
    // returns.
    s.Surrogate().Reset();
    ExpectAllIdle(spawner.groundPool.get(), "ground");
    ExpectAllIdle(spawner.coinPool.get(), "coin");
    ExpectAllIdle(spawner.gatePool.get(), "gate");
    ExpectAllIdle(spawner.WallPoolOf(game::WallType::Normal), "wallNormal");
    ExpectAllIdle(spawner.WallPoolOf(game::WallType::Color), "wallColor");
    ExpectAllIdle(spawner.WallPoolOf(game::WallType::Broken), "wallBroken");
    // The counts alone would miss a tile that was handed back but is still active in the scene.
    for (const game::Ground* tile : s.runtime->GetScene().FindComponents<game::Ground>())
        EXPECT_TRUE(tile->isInPool && !tile->Object().ActiveSelf());

    // The new run's first stage is placed afresh, from the pools.
    ASSERT_TRUE(s.RunUntil([&] { return s.Touchable(); }, 60));
    // Made minus idle gives the tiles in use, 200 - 194 = 6 for a first stage; a tile left over
    // from the old run would push it higher.
    EXPECT_EQ(spawner.groundPool->CreatedCount() - spawner.groundPool->Count(), 6u);
    EXPECT_EQ(s.Score(), 0);
}

}  // namespace
}  // namespace e2e
