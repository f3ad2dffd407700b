/*
 * Runs the controller against the spawner, flags, wallets and pools of one scene and checks both
 * what it publishes and what the trace and log record. Tests first advance frames, either until
 * taps open or just long enough for the pools to fill, because stages are placed over several
 * frames. They then drive the phases through the controller, or set a phase directly to reach a
 * state the normal calls would not give. Expectations placed straight after a call cover its
 * immediate effects, and those after more frames cover deferred work.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/game/hub/RunFixture.h"

namespace game::test {
namespace {

using RunControllerTest = RunFixture;

TEST_F(RunControllerTest, FirstRunWaitsForThePoolsAndGeneratesTheFirstStageOnce) {
    // Four of the five preload frames pass here, so neither stage data nor open taps may exist
    // yet.
    Frames(PRELOAD_FRAMES - 1);
    EXPECT_EQ(Phase(), KVGamePhase::GameStart);
    EXPECT_FALSE(surrogate.CurrentData().Ground);
    EXPECT_FALSE(flags.IsTouchable);  // the initial empty record opened nothing

    RunUntilTouchable();
    EXPECT_EQ(player.MaxSpeed(), spawner.GeneratorSettings.PlayerMaxSpeed);  // the ball got its tuning
    EXPECT_EQ(player.InitSpeed(), spawner.GeneratorSettings.PlayerInitSpeed);
    EXPECT_EQ(player.SpeedIncrement(), spawner.GeneratorSettings.PlayerInitialMovingSpeedIncrement);
    ASSERT_TRUE(surrogate.CurrentData().Ground);
    EXPECT_EQ(surrogate.CurrentData().Ground->size(), 6u);
    EXPECT_FALSE(surrogate.CurrentData().isContinue);

    // Thirty extra frames give a second, unwanted generation time to show up in the counts below.
    Frames(30);
    EXPECT_EQ(Traced("stage"), 1u);
    ASSERT_EQ(Traced("spawned"), 1u);
    EXPECT_EQ(trace.Named("spawned")[0]["Ground"].size(), 6u);
    int lines = 0;
    // rfind with position 0 matches only at the start of the text, and the bool result adds 0 or 1
    // to the count.
    for (const auto& line : log.Lines()) lines += line.text.rfind("Spawn Stage:", 0) == 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(RunControllerTest, APublishedStageWithoutTilesNeverOpensTaps) {
    RunUntilTouchable();
    // Taps are open after the wait, so they are closed by hand. Otherwise the check could not tell
    // an ignored empty stage from one that opened them.
    flags.IsTouchable = false;
    spawner.SpawnedNextLoad.SetValue(StageData());
    EXPECT_FALSE(flags.IsTouchable);
}

TEST_F(RunControllerTest, NextRoadOutsideARunningGameChangesNothing) {
    RunUntilTouchable();
    struct Case {
        const char* name;
        std::function<void()> reach;
    };
    // The cases run in order on one scene. The first stays in the phase the fixture starts in, and
    // the others move on from wherever the previous case ended.
    const Case cases[] = {
        {"GameStart", [] {}},
        {"GameResult", [&] { flags.GamePhase.SetValue(KVGamePhase::GameResult); }},
        {"GameRevive", [&] { flags.GamePhase.SetValue(KVGamePhase::GameRevive); }},
    };
    for (const Case& c : cases) {
        c.reach();
        // Set again after each phase change, because the point is that NextRoad leaves open taps
        // open when it refuses to generate.
        flags.IsTouchable = true;
        // Held as copies, so a change NextRoad made to the controller's own data would show in the
        // comparisons.
        const StageData current = surrogate.CurrentData();
        const StageData prev = surrogate.PrevData();
        const StageData returned = surrogate.NextRoad();
        EXPECT_TRUE(returned == current) << c.name;
        EXPECT_TRUE(surrogate.CurrentData() == current) << c.name;
        EXPECT_TRUE(surrogate.PrevData() == prev) << c.name;
        EXPECT_TRUE(flags.IsTouchable) << c.name;
    }
}

TEST_F(RunControllerTest, NextRoadGeneratesFromTheDirectionTableAndBlocksTapsUntilPlaced) {
    RunUntilTouchable();
    flags.GamePhase.SetValue(KVGamePhase::GameRunning);  // as GameStart() does, without the ball's tap
    const StageData first = surrogate.CurrentData();
    // The first stage already used entry 0 and moved the index to 1. The next road therefore turns
    // from (0, 0, 1) to (1, 0, 0), and the index is back at 0 once it is placed.
    ASSERT_EQ(spawner.RoadDirectionIndex, 1);

    const StageData next = surrogate.NextRoad();
    EXPECT_FALSE(flags.IsTouchable);
    EXPECT_TRUE(surrogate.PrevData() == first);
    EXPECT_TRUE(surrogate.CurrentData() == next);
    EXPECT_TRUE(next.isContinue);
    EXPECT_EQ(next.BuildData.PrevLoadDirection, glm::vec3(0, 0, 1));
    EXPECT_EQ(next.BuildData.NextRoadDirection, glm::vec3(1, 0, 0));

    RunUntilTouchable();
    // The stage is published only after placing, and it must be the same data NextRoad returned
    // earlier.
    EXPECT_TRUE(spawner.SpawnedNextLoad.Value() == next);
    EXPECT_EQ(spawner.RoadDirectionIndex, 0);
}

TEST_F(RunControllerTest, TheAdReviveIsWithdrawnAfterTwoRevivesUntilReset) {
    RunUntilTouchable();
    std::vector<bool> limit;
    // Subscribing delivers no current value, which is why the list is still empty after the first
    // GameOver.
    auto watch = surrogate.ReachRewardReviveLimit.Subscribe([&](const bool& v) { limit.push_back(v); });

    surrogate.GameStart();
    surrogate.GameOver();  // no revive yet
    EXPECT_TRUE(limit.empty());
    coins.Revive();  // a coin revive, as the result screen does it
    surrogate.GameRevive();
    surrogate.GameStart();
    surrogate.GameOver();  // one revive
    EXPECT_TRUE(limit.empty());
    surrogate.ShowAds();  // an advertisement revive counts the same
    surrogate.GameStart();
    surrogate.GameOver();
    // Two revives have happened by this GameOver, so true is published. The next GameOver
    // publishes it again instead of staying silent, and Reset then publishes false.
    EXPECT_EQ(limit, (std::vector<bool>{true}));
    surrogate.GameRevive();
    surrogate.GameStart();
    surrogate.GameOver();
    EXPECT_EQ(limit, (std::vector<bool>{true, true}));

    surrogate.Reset();
    EXPECT_EQ(limit, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(surrogate.RewardCount(), 0);
}

TEST_F(RunControllerTest, ShowAdsRevivesAtOnce) {
    RunUntilTouchable();
    surrogate.GameStart();
    surrogate.GameOver();
    surrogate.ShowAds();
    EXPECT_EQ(Phase(), KVGamePhase::GameRevive);
    EXPECT_EQ(surrogate.RewardCount(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Show Interstial"));
}

TEST_F(RunControllerTest, GameOverEndsTheRunAndClosesTaps) {
    RunUntilTouchable();
    surrogate.GameStart();
    EXPECT_EQ(Phase(), KVGamePhase::GameRunning);
    // Opened by hand so that the closing done by GameOver is visible.
    flags.IsTouchable = true;
    surrogate.GameOver();
    EXPECT_EQ(Phase(), KVGamePhase::GameResult);
    EXPECT_FALSE(flags.IsTouchable);
    EXPECT_EQ(Traced("gameOver"), 1u);
}

TEST_F(RunControllerTest, ResetDuringGameStartPreparesNoStageButStillClearsTheRevives) {
    RunUntilTouchable();
    surrogate.GameStart();
    surrogate.GameOver();
    surrogate.GameRevive();
    flags.GamePhase.SetValue(KVGamePhase::GameStart);  // a phase of GameStart without a replay
    // Lets anything set off by the forced phase change happen before the stage count is taken as
    // the baseline.
    Frames(2);
    const size_t stages = Traced("stage");
    std::vector<bool> limit;
    auto watch = surrogate.ReachRewardReviveLimit.Subscribe([&](const bool& v) { limit.push_back(v); });

    surrogate.Reset();
    // A stage is prepared at the end of a frame, not inside Reset, so frames must pass before its
    // absence means anything.
    Frames(20);
    EXPECT_EQ(Traced("stage"), stages);
    EXPECT_EQ(limit, (std::vector<bool>{false}));
    EXPECT_EQ(surrogate.RewardCount(), 0);
}

TEST_F(RunControllerTest, ReplayPreparesAFreshFirstStageAtTheEndOfTheFrame) {
    RunUntilTouchable();
    surrogate.GameStart();
    surrogate.RaiseScore(3);
    EXPECT_EQ(score.Score.Value(), 3);
    surrogate.GameOver();
    const size_t stages = Traced("stage");

    // Reset is called from inside a running frame, which lets the test look at the state between
    // the call and the end of that frame. There the score is still 3 and no stage has been added;
    // after the frame the score is 0 and there is one stage more.
    hook.once = [&] {
        surrogate.Reset();
        // Every GameStart reaction has run, the new stage comes only at the frame's end.
        EXPECT_EQ(Traced("stage"), stages);
        EXPECT_EQ(score.Score.Value(), 3);
    };
    Frames(1);
    EXPECT_EQ(Phase(), KVGamePhase::GameStart);
    EXPECT_EQ(Traced("stage"), stages + 1);
    EXPECT_EQ(score.Score.Value(), 0);
    EXPECT_FALSE(surrogate.CurrentData().isContinue);
    RunUntilTouchable();
    EXPECT_EQ(spawner.RoadDirectionIndex, 1);  // reset to 0, then advanced by the first stage
}

// A score at the top of the int range stays there, and so does the best score stored from it.
TEST_F(RunControllerTest, TheScoreSaturatesInsteadOfOverflowing) {
    constexpr int MAX = std::numeric_limits<int>::max();
    RunUntilTouchable();
    surrogate.GameStart();
    // From MAX - 5, adding 3 still fits and gives MAX - 2. Adding 10 would pass the limit by 8 and
    // is held at MAX, and adding MAX to MAX is the largest overshoot tried.
    score.Score.SetValue(MAX - 5);
    surrogate.RaiseScore(3);
    EXPECT_EQ(score.Score.Value(), MAX - 2);
    surrogate.RaiseScore(10);
    EXPECT_EQ(score.Score.Value(), MAX);
    surrogate.RaiseScore(MAX);
    EXPECT_EQ(score.Score.Value(), MAX);
    EXPECT_EQ(score.HighScore.Value(), MAX);
    EXPECT_EQ(prefs.GetInt("HIGHSCORE"), MAX);
}

TEST_F(RunControllerTest, PrevWallPlacesThePreviousRoadWallOnlyWhileRunning) {
    RunUntilTouchable();
    WallPool& normal = *spawner.WallDic.at(WallType::Normal);
    // Count() is the number of idle walls in the pool, so placing one lowers it by 1.
    const size_t idle = normal.Count();
    surrogate.PrevWall();  // GameStart: nothing
    EXPECT_EQ(normal.Count(), idle);
    surrogate.GameStart();
    surrogate.PrevWall();  // the first stage's only wall is a Normal one
    EXPECT_EQ(normal.Count(), idle - 1);
}

TEST_F(RunControllerTest, ContactsAreClassifiedByTag) {
    struct Case {
        std::string tag;
        KVTypes expected;
    };
    // "GT" begins like the ground tag but must give None, so tags have to match as a whole. The
    // empty tag is None too.
    for (const Case& c : {Case{"C", KVTypes::Coin}, Case{"G", KVTypes::Ground}, Case{"W", KVTypes::Wall},
                          Case{"GT", KVTypes::None}, Case{"P", KVTypes::None},
                          Case{"OutOfArea", KVTypes::None}, Case{"", KVTypes::None}}) {
        engine::SceneObject& other = scene.CreateObject("other");
        other.SetTag(c.tag);
        EXPECT_EQ(surrogate.PlayerHitSomething(other), c.expected) << c.tag;
    }
}

TEST_F(RunControllerTest, ObjectsReturnToThePoolTheirTagAndKindSelect) {
    Frames(PRELOAD_FRAMES);
    WallPool& broken = *spawner.WallDic.at(WallType::Broken);
    BaseWall* wall = broken.Rent();
    Diamond* diamond = spawner.coinPool->Rent();
    ColorGate* gate = spawner.gatePool->Rent();
    Ground* tile = spawner.groundPool->Rent();
    // Inactive objects are ignored by the return call, so the tile has to be active to count as
    // rented.
    tile->Object().SetActive(true);
    // Counted after renting, so a correct return shows as exactly one more. The second call in the
    // loop would make it two if an object could enter its pool twice.
    const size_t brokenIdle = broken.Count(), coinIdle = spawner.coinPool->Count(),
                 gateIdle = spawner.gatePool->Count(), groundIdle = spawner.groundPool->Count();

    for (engine::SceneObject* o : {&wall->Object(), &diamond->Object(), &gate->Object(), &tile->Object()}) {
        surrogate.ObjectReturnItselfIfRent(*o);
        surrogate.ObjectReturnItselfIfRent(*o);  // already back: inactive, ignored
        EXPECT_FALSE(o->ActiveSelf());
    }
    EXPECT_EQ(broken.Count(), brokenIdle + 1);
    EXPECT_EQ(spawner.coinPool->Count(), coinIdle + 1);
    EXPECT_EQ(spawner.gatePool->Count(), gateIdle + 1);
    EXPECT_EQ(spawner.groundPool->Count(), groundIdle + 1);
}

TEST_F(RunControllerTest, ObjectsThatAreNotRentedStageObjectsAreIgnored) {
    Frames(PRELOAD_FRAMES);
    const size_t groundIdle = spawner.groundPool->Count();
    // Picks a tile still lying in its pool; when several match, the last one found is used.
    Ground* idleTile = nullptr;
    for (Ground* t : scene.FindComponents<Ground>())
        if (t->isInPool) idleTile = t;
    ASSERT_NE(idleTile, nullptr);

    engine::SceneObject& untagged = scene.CreateObject("untagged");
    engine::SceneObject& area = scene.CreateObject("area");
    area.SetTag(std::string(KVTags::OutOfArea));
    for (engine::SceneObject* o : {&idleTile->Object(), &untagged, &player.Object(), &area}) {
        // The objects need not start out active, so each is compared with its own earlier state
        // rather than a fixed value.
        const bool active = o->ActiveSelf();
        surrogate.ObjectReturnItselfIfRent(*o);
        EXPECT_EQ(o->ActiveSelf(), active) << o->Name();
    }
    // An unchanged count shows that the idle tile was not put into the pool a second time.
    EXPECT_EQ(spawner.groundPool->Count(), groundIdle);
}

TEST_F(RunControllerTest, ReportsArePublishedAndTraced) {
    RunUntilTouchable();
    std::vector<int> coinsSeen;
    std::vector<int> combos;
    auto c = surrogate.PlayerGetCoin.Subscribe([&](const int& v) { coinsSeen.push_back(v); });
    auto a =
        surrogate.PlayerArrivedNextRoad.Subscribe([&](const PlayerArrive& v) { combos.push_back(v.combo); });
    surrogate.PlayerGotCoin(2);
    // The combo of 3 reaches the subscriber and the speed of 7.5 reaches the trace, so both
    // outputs of one report are checked.
    surrogate.PlayerArriveNextRoad(PlayerArrive(3, 1, 7.5f, {1, 0, 2}));
    EXPECT_EQ(coinsSeen, (std::vector<int>{2}));
    EXPECT_EQ(combos, (std::vector<int>{3}));
    ASSERT_EQ(Traced("coin"), 1u);
    EXPECT_EQ(trace.Named("coin")[0]["amount"], 2);
    ASSERT_EQ(Traced("arrive"), 1u);
    EXPECT_EQ(trace.Named("arrive")[0]["speed"], 7.5f);

    surrogate.GameStart();
    const auto phases = trace.Named("phase");
    // Only the first and last phases are compared, so entries between them would not matter. At
    // least two are needed for these to be different records.
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases.front()["value"], "GameStart");
    EXPECT_EQ(phases.back()["value"], "GameRunning");
}

}  // namespace
}  // namespace game::test
