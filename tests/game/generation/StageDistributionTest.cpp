/*
 * Checks how the weights for drawing wall kinds move from the first kind to the last as transits
 * add up, and how a kind is drawn from them. Transit tests step an object through a table of
 * expected levels, counts and weights. Others follow the shared weight arrays that callers may
 * hold: which calls leave them alone, which rewrite them and when they are reused. Choose is
 * tested on its own with hand-made weights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "game/generation/StageDistribution.h"
#include "tests/game/generation/ScriptedRandom.h"

namespace game {
namespace {

constexpr const char* MAX_MESSAGE = "StageDistribution::最大レベルまで到達";
// The weights come from repeated float products, so they are not exact; the smallest nonzero one
// expected, 0.0001, is still a hundred times this tolerance.
constexpr float TOLERANCE = 1e-6f;

void ExpectWeights(const StageDistribution& d, const std::vector<float>& expected, int transit) {
    const auto& w = *d.Distribution();
    ASSERT_EQ(w.size(), expected.size()) << "transit " << transit;
    for (size_t i = 0; i < w.size(); ++i)
        EXPECT_NEAR(w[i], expected[i], TOLERANCE) << "transit " << transit << " i " << i;
}

struct Step {
    int level;
    int totalCount;
    std::vector<float> weights;
    bool logsMaximum;
};

void RunSteps(StageDistribution& d, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        // A new capture for each step, so a message from an earlier transit cannot satisfy a later
        // one.
        engine::LogCapture log;
        d.Transit();
        const int transit = static_cast<int>(i) + 1;
        EXPECT_EQ(d.Level(), steps[i].level) << "transit " << transit;
        EXPECT_EQ(d.TotalCount(), steps[i].totalCount) << "transit " << transit;
        ExpectWeights(d, steps[i].weights, transit);
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, MAX_MESSAGE), steps[i].logsMaximum)
            << "transit " << transit;
    }
}

// Each level lasts two transits. Within a level the newest kind gains 0.45 per transit, while the
// older ones keep their mutual proportions and share the rest: at transit 3 the [0.1, 0.9] of
// level 1 is scaled by 0.55, at transit 4 by 0.1.
const std::vector<Step> FIRST_SIX = {
    {1, 1, {0.55f, 0.45f, 0, 0}, false},
    {1, 2, {0.1f, 0.9f, 0, 0}, false},
    {2, 3, {0.055f, 0.495f, 0.45f, 0}, false},
    {2, 4, {0.01f, 0.09f, 0.9f, 0}, false},
    {3, 5, {0.0055f, 0.0495f, 0.495f, 0.45f}, false},
    {3, 6, {0.001f, 0.009f, 0.09f, 0.9f}, false},
};

TEST(StageDistributionTest, WorkedExampleCircularStartsOverAtTheMaximum) {
    StageDistribution d(6, 4, 0.9f, true);
    EXPECT_EQ(d.LevelSpan(), 2);
    EXPECT_FLOAT_EQ(d.LevelUnit(), 0.45f);
    ExpectWeights(d, {1, 0, 0, 0}, 0);

    std::vector<Step> steps = FIRST_SIX;
    // The restart uses up a transit of its own: it lands on level 0 with count 0, and the next one
    // repeats transit 1.
    steps.push_back({0, 0, {1, 0, 0, 0}, true});
    steps.push_back({1, 1, {0.55f, 0.45f, 0, 0}, false});
    RunSteps(d, steps);
}

TEST(StageDistributionTest, WorkedExampleWithoutCircularKeepsShrinkingPastTheMaximum) {
    StageDistribution d(6, 4, 0.9f, false);
    std::vector<Step> steps = FIRST_SIX;
    // The level stays at 4 while the count goes on, and the maximum is logged again on each of
    // these transits.
    steps.push_back({4, 7, {0.00055f, 0.00495f, 0.0495f, 0.495f}, true});
    steps.push_back({4, 8, {0.0001f, 0.0009f, 0.009f, 0.09f}, true});
    RunSteps(d, steps);
    EXPECT_EQ(d.ToString(), "Level:4 TotalCount:8,LevelOfStages:4");
}

TEST(StageDistributionTest, CircularRestartGoesBackToTheInitialArrayAndResetKeepsIt) {
    StageDistribution d(6, 4, 0.9f, true);
    EXPECT_TRUE(d.IsInitialArray());
    for (int i = 0; i < 7; ++i) d.Transit();
    EXPECT_TRUE(d.IsInitialArray());
    const auto initial = d.Distribution();
    d.Reset();
    EXPECT_EQ(d.Distribution(), initial);
    ExpectWeights(d, {1, 0, 0, 0}, 7);
}

TEST(StageDistributionTest, TransitLeavesHandedOutArraysButResetRewritesTheCurrentOne) {
    StageDistribution d(6, 4, 0.9f, false);
    d.Transit();
    const auto afterOne = d.Distribution();
    d.Transit();
    EXPECT_NE(d.Distribution(), afterOne);
    EXPECT_NEAR((*afterOne)[0], 0.55f, TOLERANCE);

    const auto current = d.Distribution();
    d.Reset();
    // Unlike Transit, Reset writes into the current array, so whoever holds it sees the weights
    // change; the array from the earlier transit keeps its own.
    EXPECT_EQ(d.Distribution(), current);
    EXPECT_EQ(*current, (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(d.Level(), 0);
    EXPECT_EQ(d.TotalCount(), 0);
    EXPECT_NEAR((*afterOne)[0], 0.55f, TOLERANCE);
    d.Transit();  // a reset run starts its progression at level 1 again
    EXPECT_EQ(d.Level(), 1);
}

TEST(StageDistributionTest, ASecondCircularRoundStartsLikeTheFirstWhetherOrNotTheLastArrayIsHeld) {
    for (const bool held : {false, true}) {
        StageDistribution d(6, 4, 0.9f, true);
        for (int i = 0; i < 6; ++i) d.Transit();
        std::shared_ptr<const StageDistribution::Weights> last = d.Distribution();
        // A copy of the values, because comparing the held array with itself would not reveal a
        // rewrite.
        const StageDistribution::Weights lastWeights = *last;
        // Giving up the last outside reference is what frees this array for reuse.
        if (!held) last.reset();
        d.Transit();  // the restart
        const auto initial = d.Distribution();
        d.Transit();  // the new round's first step, into the array the restart put aside unless held
        d.Transit();

        StageDistribution fresh(6, 4, 0.9f, true);
        fresh.Transit();
        fresh.Transit();
        ExpectWeights(d, *fresh.Distribution(), held);
        EXPECT_FALSE(d.IsInitialArray()) << held;
        EXPECT_EQ(*initial, (StageDistribution::Weights{1, 0, 0, 0})) << held;
        if (held) {
            EXPECT_EQ(*last, lastWeights);
        }
    }
}

TEST(StageDistributionTest, NextSampleDrawsFromTheWeightsBeforeItsTransitAndSampleMovesNothing) {
    StageDistribution d(6, 4, 0.9f, false);
    testing::ScriptedRandom random;
    // One draw for Sample and one for each NextSample. A further draw would fail as unscripted,
    // and Done() at the end shows that none was left over.
    random.Real(0.99f).Real(0.99f).Real(0.6f);
    EXPECT_EQ(d.Sample(random), 0);
    EXPECT_EQ(d.Level(), 0);
    EXPECT_EQ(d.TotalCount(), 0);
    EXPECT_TRUE(d.IsInitialArray());

    EXPECT_EQ(d.NextSample(random), 0);  // from [1, 0, 0, 0]
    EXPECT_EQ(d.TotalCount(), 1);
    EXPECT_EQ(d.NextSample(random), 1);  // from [0.55, 0.45, 0, 0]: 0.6 is past 0.55
    EXPECT_TRUE(random.Done());
}

TEST(StageDistributionChooseTest, DrawsOnlyPositiveWeights) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float INF = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> probs;
        float r;
        int expected;
    };
    // r walks along the positive weights in order: with [0.5, 0.5], 0.49 falls in the first share
    // and 0.5 opens the second. Zero, negative, NaN and infinite entries are skipped as if they
    // had no share.
    const Case cases[] = {
        {{1, 0, 0, 0}, 0.0f, 0},
        {{1, 0, 0, 0}, 1.0f, 0},  // the end of the range stays with the last positive weight
        {{0.3f, 0.7f, 0, 0}, 1.0f, 1},
        {{0, 0.3f, 0.7f}, 0.0f, 1},  // r = 0: the first positive weight
        {{0.5f, 0.5f}, 0.5f, 1},     // a boundary goes to the later element
        {{0.5f, 0.5f}, 0.49f, 0},
        {{0.2f, -0.1f, 0.8f}, 0.25f, 2},  // a negative weight neither draws nor shifts the others
        {{0.2f, -0.1f, 0.8f}, 0.19f, 0},
        {{0.5f, NaN, 0.5f}, 0.75f, 2},
        {{0.5f, INF, 0.5f}, 0.75f, 2},
        {{-0.0017f, -0.0153f, -0.153f, -1.53f}, 0.3f, 3},  // no positive weight: the last index
        {{0, 0, 0}, 0.0f, 2},
        {{0, 0, 0}, 1.0f, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(StageDistribution::Choose(c.probs, c.r), c.expected) << "r " << c.r;
}

TEST(StageDistributionChooseTest, PastTheMaximumNoDrawEverLandsOnANonPositiveWeight) {
    // Without the circular flag the weights reach zero and then go negative; every draw must still
    // be a kind that has a share, or the last kind once none has.
    for (float maxProbability : {0.9f, 1.0f}) {
        // With a maximum of 1.0 each transit is worth 0.5, so two of them leave the older kinds a
        // weight of exactly 0.
        StageDistribution d(6, 4, maxProbability, false);
        for (int transit = 0; transit < 30; ++transit) {
            const auto& w = *d.Distribution();
            bool anyPositive = false;
            for (float weight : w) anyPositive |= weight > 0.0f;
            // Counting in whole steps makes r hit exactly 0 and 1, the two ends where a rounding
            // slip could pick a kind without a share.
            for (int step = 0; step <= 100; ++step) {
                const int i = StageDistribution::Choose(w, static_cast<float>(step) / 100.0f);
                ASSERT_GE(i, 0);
                ASSERT_LT(i, 4);
                if (anyPositive)
                    EXPECT_GT(w[static_cast<size_t>(i)], 0.0f) << "transit " << transit << " r " << step;
                else
                    EXPECT_EQ(i, 3) << "transit " << transit;
            }
            for (float weight : w) EXPECT_FALSE(std::isnan(weight)) << "transit " << transit;
            d.Transit();
        }
    }
}

TEST(StageDistributionTest, SettingsWithoutALevelSpanAreLoggedAndStillTransit) {
    struct Case {
        int maxLevel;
        int loS;
    };
    // None of these leaves a whole transit per level: 0 / 3 and 2 / 3 round down to 0, and with 1
    // or 0 kinds there is no gap between kinds to spread the road over. Each is logged once at
    // construction and then runs with a span of 1.
    for (const Case c : {Case{0, 4}, Case{6, 1}, Case{6, 0}, Case{2, 4}}) {
        engine::LogCapture log;
        StageDistribution d(c.maxLevel, c.loS, 0.9f, false);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << c.maxLevel << "/" << c.loS;
        EXPECT_EQ(d.LevelSpan(), 1);
        for (int i = 0; i < 5; ++i) d.Transit();
        const int drawn = StageDistribution::Choose(*d.Distribution(), 0.5f);
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, d.LevelOfStages());
    }
}

}  // namespace
}  // namespace game
