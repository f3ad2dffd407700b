// A run from the scene's start: the first stage, the automatic first tap, the first arrival and a
// chain of combos.
#include "tests/e2e/Scenario.h"

#include "engine/core/Application.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/tween/TweenManager.h"
#include "game/spawning/StageSpawner.h"

namespace e2e {
namespace {

// Follows a run through its first moments and compares two views of it: the live game objects and
// the trace of events that Scenario records. The tests wait for the pools or call StartRun, let
// RunUntilArrivals carry the ball to its walls, and then read the trace by event name. FrameOfLog
// ties the two kinds of event together by giving the frame of the first log line whose whole text
// matches. It gives -1 when there is none, so a missing line fails the comparison with a stage's
// frame.
int64_t FrameOfLog(const Scenario& s, std::string_view text) {
    for (const Event& e : s.trace.events)
        if (e.name == "log" && e.fields.value("text", "") == text) return e.frame;
    return -1;
}

TEST(E2eRunStart, TheRuntimeSettingsAreAppliedAtStartUp) {
    Scenario s;
    s.Frames(1);
    const engine::Application& app = s.runtime->Engine().App();
    EXPECT_EQ(app.TargetFrameRate(), 60);
    EXPECT_FALSE(app.VSync());
    EXPECT_EQ(app.AntiAliasing(), 0);
    EXPECT_EQ(app.SleepTimeout(), engine::Application::SLEEP_NEVER);
    const auto* tweens = s.runtime->GetScene().GetService<engine::TweenManager>();
    ASSERT_NE(tweens, nullptr);
    // Lower bounds, so a larger capacity passes as well.
    EXPECT_GE(tweens->TweenCapacity(), 500u);
    EXPECT_GE(tweens->SequenceCapacity(), 50u);
}

TEST(E2eRunStart, FirstStageIsGeneratedOnceWhenThePoolsAreReady) {
    Scenario s;
    ASSERT_TRUE(s.RunUntil([&] { return s.Game().Spawner().ReadyForInstantiate.Value(); }));
    // Two seconds at 1/60 s, long enough for a second, unwanted stage to turn up in the trace.
    s.Frames(120);  // the run waits at its start

    const std::vector<Event> stages = s.trace.Named("stage");
    ASSERT_EQ(stages.size(), 1u);
    // The stage must come in the very frame that logs the pools as ready, not a frame later.
    EXPECT_EQ(stages[0].frame, FrameOfLog(s, "Preload準備完了"));
    EXPECT_FALSE(stages[0].fields["isContinue"].get<bool>());
    EXPECT_EQ(stages[0].fields["Ground"].size(), 6u);
    EXPECT_EQ(s.Log().Count(engine::LogLevel::Error), 0);
    // Placed one tile per frame, then published: taps are accepted, the phase still waits.
    EXPECT_EQ(s.Count("spawned"), 1u);
    EXPECT_TRUE(s.Touchable());
    EXPECT_EQ(s.Phase(), KVGamePhase::GameStart);
    // The pool is filled ahead of need: 200 tiles exist although the first stage uses 6.
    EXPECT_EQ(s.Game().Spawner().groundPool->CreatedCount(), 200u);
}

TEST(E2eRunStart, TheStartTapsByItselfAndTheFirstArrivalScoresOne) {
    Scenario s;
    s.StartRun();
    // The ball set off along the first stretch the moment the run started.
    ASSERT_EQ(s.Count("tap"), 1u);
    // The automatic tap already counts as the first of the combo, before any wall is reached.
    EXPECT_EQ(s.Ball().ComboCount, 1);
    EXPECT_TRUE(s.Ball()._isMovingNextRoad);
    const float speed = s.Game().Config().GeneratorSettings.PlayerInitSpeed;
    EXPECT_NEAR(s.BallVelocity().z, speed, 1e-4f);
    EXPECT_NEAR(s.BallVelocity().x, 0.0f, 1e-4f);

    ASSERT_TRUE(s.RunUntilArrivals(1));
    // Held as a copy, so it does not depend on how long the list from Named lives.
    const Event arrive = s.trace.Named("arrive").at(0);
    EXPECT_EQ(arrive.fields["combo"], 1);
    EXPECT_EQ(arrive.fields["arrivedScore"], 1);
    EXPECT_EQ(s.Score(), 1);
    // At the first stretch's wall (z 5.25), rebounding, a little faster.
    EXPECT_NEAR(s.BallPosition().z, 5.25f - 0.55f, 0.2f);
    EXPECT_LT(s.BallVelocity().z, 0.0f);
    // One arrival adds exactly one increment to the initial speed.
    EXPECT_NEAR(s.Ball().Speed(),
                speed + s.Game().Config().GeneratorSettings.PlayerInitialMovingSpeedIncrement, 1e-4f);
    // Set by the tap and cleared by the arrival.
    EXPECT_FALSE(s.Ball()._isMovingNextRoad);
}

TEST(E2eRunStart, TappingBeforeAnyReboundChainsCombosScoringOneTwoThree) {
    Scenario s;
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    // The first arrival came from the automatic tap, so the taps made here belong to arrivals 2
    // and 3.
    for (int arrival = 2; arrival <= 3; ++arrival) {
        ASSERT_TRUE(s.TapOverNewestFirstTile()) << "arrival " << arrival;
        ASSERT_TRUE(s.RunUntilArrivals(arrival)) << "arrival " << arrival;
    }
    std::vector<int> combos, scores;
    for (const Event& e : s.trace.Named("arrive")) combos.push_back(e.fields["combo"]);
    for (const Event& e : s.trace.Named("score")) scores.push_back(e.fields["value"]);
    EXPECT_EQ(combos, (std::vector<int>{1, 2, 3}));
    // Score events carry the running total, and each arrival adds its combo: 1, then 1 + 2 = 3,
    // then 3 + 3 = 6.
    EXPECT_EQ(scores, (std::vector<int>{1, 3, 6}));
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Combo!:2"));
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Combo!:3"));
    // The high score follows the total while the run is still going, without waiting for a result.
    EXPECT_EQ(s.Game().Score().HighScore.Value(), 6);
}

}  // namespace
}  // namespace e2e
