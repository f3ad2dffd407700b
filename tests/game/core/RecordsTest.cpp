/*
 * Pins the behaviour of the generator's plain records: how a stage is copied and compared, how
 * records and enums read as text, and which settings are refused. The stage tests build their
 * input with one helper and follow its shared arrays and its serial through copies and
 * replacement. The text, name and settings tests run tables of cases, so a new rule can be covered
 * by a new row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/CoinParams.h"
#include "game/core/GeneratorSettingParams.h"
#include "game/core/KVGamePhase.h"
#include "game/core/StageData.h"
#include "game/core/TextForm.h"
#include "game/core/WallParams.h"
#include "game/core/WallType.h"

namespace game {
namespace {

// Makes fresh arrays and takes a new serial on each call, so two results are laid out alike yet
// count as different stages. The coin array is present but empty, which is not the same as the
// null array of a default stage.
StageData TwoWallStage() {
    return StageData(MakeSharedArray(std::vector<GroundParams>{{{0, -5.5f, 0}, 0}, {{0, -5.5f, 1}, 0}}),
                     MakeSharedArray(std::vector<WallParams>(2)), MakeSharedArray(std::vector<CoinParams>{}),
                     MakeSharedArray(std::vector<GateParams>(1)), {0, -5.5f, 1}, {0, -5.5f, 0}, 2, 0, 0,
                     RoadBuildData({1, 0, 0}, {0, 0, 1}), false);
}

// Copying a stage copies its array pointers, not the arrays, so a copy is cheap and keeps them
// alive after the stage it came from is replaced.
TEST(StageDataTest, CopiesShareArraysAndOutliveTheOriginalsReplacement) {
    StageData current = TwoWallStage();
    const StageData handedOut = current;
    EXPECT_EQ(handedOut.Ground.get(), current.Ground.get());
    EXPECT_EQ(handedOut.Wall.get(), current.Wall.get());
    EXPECT_EQ(handedOut.Coin.get(), current.Coin.get());
    EXPECT_EQ(handedOut.Gate.get(), current.Gate.get());

    // The address is taken before the replacement to show that the held copy still points at the
    // very same array afterwards, not at an equal one.
    const auto* groundBefore = handedOut.Ground.get();
    current = StageData();  // the controller replaces its current stage
    EXPECT_EQ(handedOut.Ground.get(), groundBefore);
    ASSERT_EQ(handedOut.Ground->size(), 2u);
    EXPECT_EQ(handedOut.Ground->at(1).SpawnPosition, glm::vec3(0, -5.5f, 1));
    EXPECT_EQ(handedOut.PrevRoadLength, 2);
}

// Equality looks at the serial alone. Changing a field keeps a copy equal, while a second stage
// with the same contents differs because its serial is higher.
TEST(StageDataTest, AStageIsItsSerialWhateverItsArraysAndFields) {
    const StageData first = TwoWallStage();
    StageData copy = first;
    copy.RewardContinueCount = 3;  // the same stage, whatever became of a field
    EXPECT_TRUE(copy == first);
    const StageData second = TwoWallStage();  // a new stage, even one laid out alike
    EXPECT_FALSE(second == first);
    EXPECT_GT(second.Serial, first.Serial);
    StageData byHand;
    EXPECT_TRUE(byHand == StageData());  // "no stage yet"
    byHand.Serial = StageData::NewSerial();
    EXPECT_FALSE(byHand == StageData());
    EXPECT_FALSE(byHand == second);
}

TEST(StageDataTest, DefaultMeansNoStageAndConstructorClearsRewardCount) {
    const StageData none;
    EXPECT_FALSE(none.Ground);
    EXPECT_FALSE(none.Wall);
    EXPECT_FALSE(none.Coin);
    EXPECT_FALSE(none.Gate);
    EXPECT_EQ(none.NextSpawnPosition, glm::vec3(0.0f));
    EXPECT_EQ(none.PrevRoadLength, 0);
    EXPECT_FALSE(none.isContinue);
    EXPECT_EQ(none.ToString(), "Ground: null, Wall: null size:0, Coin: null");

    StageData stage = TwoWallStage();
    EXPECT_EQ(stage.RewardContinueCount, 0);
    EXPECT_EQ(stage.ToString(), "Ground: GroundParams[], Wall: WallParams[] size:2, Coin: CoinParams[]");
}

TEST(TextFormTest, RecordsReadAsTheLogsExpect) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Coordinates get one decimal with halves rounded away from zero: 5.25 reads 5.3 and -1.25
    // reads -1.3. A value that rounds to zero loses its sign, so -0.04 reads 0.0. The coin ratio
    // is printed in its short form instead, 1 rather than 1.0.
    const Case cases[] = {
        {WallParams({0, 0, 5.25f}, {}, true, WallType::Normal, 0, {}, 0, false).ToString(),
         "SpawnPosition: (0.0, 0.0, 5.3), SpawnNextRoad: True"},
        {WallParams({5.75f, 0, 3}, {}, false, WallType::Color, 2, {}, 3, false).ToString(),
         "SpawnPosition: (5.8, 0.0, 3.0), SpawnNextRoad: False"},
        {Vector3Text({-0.0f, -5.5f, -0.04f}), "(0.0, -5.5, 0.0)"},
        {Vector3Text({-1.25f, 12.0f, 0.15f}), "(-1.3, 12.0, 0.2)"},
        {CoinParams({0, 0, 0}, 2, 0.25f).ToString(), "CoinRaise: 2, CoinSpawnRatio: 0.25"},
        {CoinParams({0, 0, 0}, 3, 1.0f).ToString(), "CoinRaise: 3, CoinSpawnRatio: 1"},
        {CoinParams({0, 0, 0}, 1, 0.1f).ToString(), "CoinRaise: 1, CoinSpawnRatio: 0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(EnumNameTest, EveryValueHasItsNameAndStrangersTheirNumber) {
    const std::pair<WallType, const char*> walls[] = {{WallType::Normal, "Normal"},
                                                      {WallType::Color, "Color"},
                                                      {WallType::Broken, "Broken"},
                                                      {WallType::Gate, "Gate"}};
    // The row number doubles as the expected numeric value, so reordering an enum or inserting a
    // value in the middle fails here.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(walls[i].first), i);
        EXPECT_EQ(WallTypeName(walls[i].first), walls[i].second);
    }
    const std::pair<KVGamePhase, const char*> phases[] = {{KVGamePhase::GameStart, "GameStart"},
                                                          {KVGamePhase::GameRunning, "GameRunning"},
                                                          {KVGamePhase::GameResult, "GameResult"},
                                                          {KVGamePhase::GameRevive, "GameRevive"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(phases[i].first), i);
        EXPECT_EQ(KVGamePhaseName(phases[i].first), phases[i].second);
    }
    EXPECT_EQ(WallTypeName(static_cast<WallType>(7)), "7");
    EXPECT_EQ(KVGamePhaseName(static_cast<KVGamePhase>(-1)), "-1");
}

TEST(GeneratorSettingProblemTest, NamesTheFieldThatStopsGeneration) {
    auto valid = [] {
        GeneratorSettingParams p;
        p.ColorWallColors = {{1, 1, 1, 1}, {1, 0, 0, 1}};
        p.MaxRoad = 6;
        p.LevelOfStage = 4;
        p.maxProbability = 0.9f;
        return p;
    };
    struct Case {
        void (*edit)(GeneratorSettingParams&);
        const char* field;  // nullptr: no problem
    };
    // LevelOfStage is refused at 1 and 5 and accepted at 2 and 4. MaxRoad is judged against it: 1
    // is enough for 2 levels, but 2 is too few for 4. Wall kind 4 is one past Gate, the last named
    // value.
    const Case cases[] = {
        {[](GeneratorSettingParams&) {}, nullptr},
        {[](GeneratorSettingParams& p) {
             p.LevelOfStage = 2;
             p.MaxRoad = 1;
         },
         nullptr},
        {[](GeneratorSettingParams& p) { p.maxProbability = 3.0f; }, nullptr},  // clamped, not refused
        {[](GeneratorSettingParams& p) { p.LevelOfStage = 1; }, "LevelOfStage"},
        {[](GeneratorSettingParams& p) { p.LevelOfStage = 5; }, "LevelOfStage"},
        {[](GeneratorSettingParams& p) { p.MaxRoad = 2; }, "MaxRoad"},
        {[](GeneratorSettingParams& p) { p.maxProbability = std::numeric_limits<float>::quiet_NaN(); },
         "maxProbability"},
        {[](GeneratorSettingParams& p) { p.ColorWallColors.resize(1); }, "ColorWallColors"},
        {[](GeneratorSettingParams& p) { p.FixWallSpawnType = static_cast<WallType>(4); },
         "FixWallSpawnType"},
    };
    for (const Case& c : cases) {
        GeneratorSettingParams p = valid();
        c.edit(p);
        const std::string problem = GeneratorSettingProblem(p);
        if (c.field == nullptr) {
            EXPECT_EQ(problem, "");
        } else {
            // Searching at position 0 only makes this a starts-with test: the message must open
            // with the field name, and its remaining wording is free.
            EXPECT_EQ(problem.rfind(c.field, 0), 0u) << problem;
        }
    }
}

}  // namespace
}  // namespace game
