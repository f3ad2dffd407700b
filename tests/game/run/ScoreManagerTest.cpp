/*
 * Drives the score through its observable value and checks what follows: the best score shown, the
 * stored HIGHSCORE and the traced score events. The stored best is read when play begins and again
 * on Reset. In between, each score above the best is written at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/run/ScoreManager.h"
#include "tests/game/core/GameFixture.h"

namespace game {
namespace {

class ScoreManagerTest : public ::testing::Test, public test::GameServices {
  protected:
    void Begin() {
        scene.BeginPlay();
        Frames(1);  // Start runs before the first Update
    }
    // Created along with the fixture but not started, so a test can still put a stored best in
    // place before Begin.
    ScoreManager& score = scene.CreateObject("score").AddComponent<ScoreManager>();
};

TEST_F(ScoreManagerTest, FirstLaunchHasNoBestAndWritesNothing) {
    Begin();
    EXPECT_EQ(score.Score.Value(), 0);
    EXPECT_EQ(score.HighScore.Value(), 0);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_FALSE(prefs.HasKey("HIGHSCORE"));
    EXPECT_TRUE(trace.Named("score").empty());  // the greeting of the value is no score event
}

TEST_F(ScoreManagerTest, ReachingTheBestWritesNothingPassingItWritesEveryRise) {
    prefs.SetInt("HIGHSCORE", 3);
    Begin();
    ASSERT_EQ(score.HighScore.Value(), 3);

    // Equalling the best at 3 is not a new record; only 4 passes it.
    for (int s = 1; s <= 3; ++s) score.Score.SetValue(s);
    EXPECT_EQ(score.HighScore.Value(), 3);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_EQ(prefs.GetInt("HIGHSCORE"), 3);

    score.Score.SetValue(4);
    EXPECT_TRUE(score.HasNewHighScore());
    EXPECT_EQ(prefs.GetInt("HIGHSCORE"), 4);
    score.Score.SetValue(6);
    EXPECT_EQ(score.HighScore.Value(), 6);
    EXPECT_EQ(prefs.GetInt("HIGHSCORE"), 6);

    const auto traced = trace.Named("score");
    // One event per change, whether or not it beat the best: 1, 2, 3, 4 and 6.
    ASSERT_EQ(traced.size(), 5u);
    EXPECT_EQ(traced.back()["value"], 6);
}

TEST_F(ScoreManagerTest, ResetStartsTheRunAtZeroWithTheStoredBest) {
    Begin();
    score.Score.SetValue(5);
    ASSERT_TRUE(score.HasNewHighScore());
    prefs.SetInt("HIGHSCORE", 9);  // changed behind the manager's back: Reset reloads it

    score.Reset();
    EXPECT_EQ(score.Score.Value(), 0);
    EXPECT_EQ(score.HighScore.Value(), 9);
    EXPECT_FALSE(score.HasNewHighScore());
}

}  // namespace
}  // namespace game
