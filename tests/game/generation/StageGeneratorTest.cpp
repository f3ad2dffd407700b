/*
 * Drives the stage generator and checks positions, colours and log lines against numbers worked
 * out by hand. A first stage grows from a seed that holds only a spawn position; each later stage
 * branches off the one passed in, at a right angle. A scripted source fixes both the order and the
 * ranges of the draws, so a script must be queued before the call that uses it. Other tests cover
 * storage reuse between stages, long seeded runs, fixed wall kinds and a palette that is too
 * short.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/core/TraceJson.h"
#include "game/generation/StageGenerator.h"
#include "tests/game/generation/ScriptedRandom.h"

namespace game {
namespace {

using engine::LogLevel;
using testing::ScriptedRandom;

const glm::vec3 FORWARD{0, 0, 1};
const glm::vec3 RIGHT{1, 0, 0};
const glm::vec3 FIRST_GROUND{0, -5.5f, 0};
const glm::vec4 WHITE{1, 1, 1, 1};
const glm::vec4 GREY{0.5f, 0.5f, 0.5f, 1};
const glm::vec4 ZERO{0, 0, 0, 0};

// Coloured walls draw palette entries 1 to 3 and leave out entry 0, white, hence the range Int(1,
// 4) for a wall's colour in the scripts.
GeneratorSettingParams Settings() {
    GeneratorSettingParams p;
    p.ColorWallColors = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    p.MaxRoad = 6;
    p.LevelOfStage = 4;
    p.maxProbability = 0.9f;
    p.isCircular = true;
    return p;
}

float YawOf(const glm::quat& q) {
    return engine::Transform::YawDegrees(q);
}

// A stage without a gate still holds one gate record, zeroed throughout. Its rotation is the
// all-zero quaternion, not the identity, so it must not be used to rotate anything.
void ExpectAllZeroGate(const StageData& stage) {
    ASSERT_TRUE(stage.Gate);
    ASSERT_EQ(stage.Gate->size(), 1u);
    const GateParams& gate = stage.Gate->front();
    EXPECT_EQ(gate.Position, glm::vec3(0.0f));
    EXPECT_EQ(gate.Rotation, glm::quat(0, 0, 0, 0));
    EXPECT_EQ(gate.ColorIndex, 0);
    EXPECT_EQ(gate.Color, ZERO);
}

// The seed of a run: only the spawn position is set and the arrays stay null, so a first stage
// must be generated without reading them.
StageData FirstStagePrev() {
    StageData prev;
    prev.NextSpawnPosition = FIRST_GROUND;
    return prev;
}

class StageGeneratorTest : public ::testing::Test {
  protected:
    // First stage with two diamonds: k = 5 (the first tile) and k = 0 (the last), ratios 0 and 1.
    StageData GenerateFirst() {
        // Draw order: the number of diamonds, then for each one its raise, its tile and its ratio.
        // The tile is counted back from the far end, so of six tiles 5 is the first, at z = 0, and
        // 0 is the last, at z = 5.
        random.Int(0, 4, 2).Int(1, 4, 3).Int(0, 6, 5).Real(0.0f).Int(1, 4, 1).Int(0, 6, 0).Real(1.0f);
        return generator.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    }
    // The second stage's draws up to the first wall kind: L = 8, t = 2, B = 1.
    void ScriptSecondStart() { random.Int(7, 11, 8).Int(1, 3, 2).Int(0, 4, 1); }

    // Declared before the generator, which is handed it at construction and draws from it on later
    // calls.
    ScriptedRandom random;
    StageGenerator generator{Settings(), random};
};

TEST_F(StageGeneratorTest, FirstStageIsSixTilesAndOnePlainWallWithoutDrawingAKind) {
    engine::LogCapture log;
    const StageData stage = GenerateFirst();
    EXPECT_TRUE(random.Done());

    ASSERT_TRUE(stage.Ground);
    ASSERT_EQ(stage.Ground->size(), 6u);
    for (int z = 0; z < 6; ++z) {
        EXPECT_EQ((*stage.Ground)[z].SpawnPosition, glm::vec3(0, -5.5f, z));
        EXPECT_EQ((*stage.Ground)[z].DirTurn, 0);
    }
    ASSERT_TRUE(stage.Wall);
    ASSERT_EQ(stage.Wall->size(), 1u);
    const WallParams& wall = stage.Wall->front();
    // A quarter unit past the last tile's position at z = 5. Later stages differ: their next-road
    // wall stands a quarter unit short of its tile.
    EXPECT_EQ(wall.SpawnPosition, glm::vec3(0, 0, 5.25f));
    EXPECT_EQ(wall.Rotation, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(wall.SpawnNextRoad);
    EXPECT_EQ(wall.Type, WallType::Normal);
    EXPECT_EQ(wall.Index, 0);
    EXPECT_EQ(wall.WallColor, ZERO);
    EXPECT_EQ(wall.HP, 0);
    EXPECT_FALSE(wall.HasGate);
    ExpectAllZeroGate(stage);

    ASSERT_TRUE(stage.Coin);
    ASSERT_EQ(stage.Coin->size(), 2u);
    EXPECT_EQ((*stage.Coin)[0].SpawnPos, glm::vec3(0, -5.5f, 0));
    EXPECT_EQ((*stage.Coin)[0].CoinRaise, 3);
    EXPECT_EQ((*stage.Coin)[0].CoinSpawnRatio, 0.0f);
    EXPECT_EQ((*stage.Coin)[1].SpawnPos, glm::vec3(0, -5.5f, 5));
    EXPECT_EQ((*stage.Coin)[1].CoinRaise, 1);
    EXPECT_EQ((*stage.Coin)[1].CoinSpawnRatio, 1.0f);

    EXPECT_EQ(stage.NextSpawnPosition, glm::vec3(0, -5.5f, 5));
    EXPECT_EQ(stage.PrevSpawnPosition, FIRST_GROUND);
    EXPECT_EQ(stage.PrevRoadLength, 6);
    EXPECT_EQ(stage.PrevNextWallSpawnIndex, 0);
    EXPECT_EQ(stage.IndexOfNextRoad, 0);
    EXPECT_EQ(stage.BuildData.PrevLoadDirection, RIGHT);
    EXPECT_EQ(stage.BuildData.NextRoadDirection, FORWARD);
    EXPECT_FALSE(stage.isContinue);
    EXPECT_EQ(stage.RewardContinueCount, 0);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "LastPost:(0.0, -5.5, 0.0) nextconnection:(0.0, -5.5, 0.0) posOffset:(0.0, 0.0, 0.0)");
    // The first stage's wall is plain without a draw, so the progression has not moved.
    EXPECT_EQ(generator.Distribution().TotalCount(), 0);
}

TEST_F(StageGeneratorTest, SecondStageBranchesOffTheFirstAsWorkedOut) {
    const StageData first = GenerateFirst();
    const auto firstGround = first.Ground;
    // The branch offset t = 2 comes from [1, 3): from one past the first stage's wall index 0 up
    // to its length 6 less 3. B = 1 comes from [0, 4), where 4 is half the new length 8.
    ScriptSecondStart();
    // The next-road wall is drawn before the back wall and the distribution moves between the two,
    // so 0.9 is judged against the second set of weights. The diamond's tile comes from [1, 8),
    // which leaves out the last tile; 7 is the first one.
    random
        .Real(0.3f)    // G from [1, 0, 0, 0]: Normal
        .Int(0, 2, 0)  // H
        .Real(0.9f)    // M from [0.55, 0.45, 0, 0]: Color
        .Int(1, 4, 2)  // its palette entry
        .Int(0, 4, 1)  // one diamond
        .Int(1, 4, 2)
        .Int(1, 8, 7)
        .Real(0.5f);
    engine::LogCapture log;
    const StageData stage = generator.RandomGenerate(first, RoadBuildData(FORWARD, RIGHT), true);
    EXPECT_TRUE(random.Done());

    ASSERT_EQ(stage.Ground->size(), 8u);
    for (int x = 0; x < 8; ++x) EXPECT_EQ((*stage.Ground)[x].SpawnPosition, glm::vec3(x, -5.5f, 3));

    ASSERT_EQ(stage.Wall->size(), 2u);
    const WallParams& next = (*stage.Wall)[1];
    // One tile back from the end at x = 7, then a quarter unit short: 7 - 1 - 0.25 = 5.75.
    EXPECT_EQ(next.SpawnPosition, glm::vec3(5.75f, 0, 3));
    EXPECT_NEAR(YawOf(next.Rotation), 90.0f, 1e-4f);
    EXPECT_TRUE(next.SpawnNextRoad);
    EXPECT_EQ(next.Type, WallType::Normal);
    EXPECT_EQ(next.Index, 0);
    EXPECT_EQ(next.WallColor, WHITE);
    EXPECT_EQ(next.HP, 3);
    EXPECT_FALSE(next.HasGate);

    const WallParams& back = (*stage.Wall)[0];
    // The back wall stands on the previous stretch, short of the branch at z = 3: that stretch's
    // start at 0, plus H = 0, plus 0.25.
    EXPECT_EQ(back.SpawnPosition, glm::vec3(0, 0, 0.25f));
    EXPECT_EQ(back.Rotation, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(back.SpawnNextRoad);
    EXPECT_EQ(back.Type, WallType::Color);
    EXPECT_EQ(back.Index, 2);
    EXPECT_EQ(back.WallColor, Settings().ColorWallColors[2]);
    EXPECT_EQ(back.HP, 3);
    EXPECT_FALSE(back.HasGate);
    ExpectAllZeroGate(stage);

    ASSERT_EQ(stage.Coin->size(), 1u);
    EXPECT_EQ((*stage.Coin)[0].SpawnPos, glm::vec3(0, -5.5f, 3));
    EXPECT_EQ((*stage.Coin)[0].CoinRaise, 2);
    EXPECT_EQ((*stage.Coin)[0].CoinSpawnRatio, 0.5f);

    EXPECT_EQ(stage.NextSpawnPosition, glm::vec3(7, -5.5f, 3));
    EXPECT_EQ(stage.PrevSpawnPosition, glm::vec3(0, -5.5f, 3));
    EXPECT_EQ(stage.PrevRoadLength, 8);
    // B and t are kept in the record because the next call needs B: its own branch offset starts
    // from B + 1.
    EXPECT_EQ(stage.PrevNextWallSpawnIndex, 1);
    EXPECT_EQ(stage.IndexOfNextRoad, 2);
    EXPECT_EQ(stage.BuildData.PrevLoadDirection, FORWARD);
    EXPECT_EQ(stage.BuildData.NextRoadDirection, RIGHT);
    EXPECT_TRUE(stage.isContinue);

    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text,
              "LastPost:(0.0, -5.5, 3.0) nextconnection:(0.0, -5.5, 3.0) posOffset:(0.0, 0.0, 2.0)");
    EXPECT_EQ(log.Lines()[1].text, "Index Of Next Wall:2 noise:0");

    // Both kinds were drawn, each followed by a transit; the previous stage is untouched.
    EXPECT_EQ(generator.Distribution().TotalCount(), 2);
    EXPECT_EQ(first.Ground, firstGround);
    EXPECT_EQ(first.Ground->size(), 6u);
}

// The draw r picks the wall whose colour the gate copies. Fixing the kind to Gate keeps the kind
// draws out of the script, which leaves r as the one value that differs between cases.
TEST_F(StageGeneratorTest, GateTakesItsColourFromTheNewBackWallOrThePreviousNextRoadWall) {
    struct Case {
        float r;
        int expectedIndex;
        glm::vec4 expectedColor;
    };
    const Case cases[] = {
        {0.75f, 1, Settings().ColorWallColors[1]},  // r > 0.5: the new Wall[0]
        {0.5f, 0, ZERO},                            // r <= 0.5: the first stage's only wall
        {0.0f, 0, ZERO},
    };
    for (const Case& c : cases) {
        GeneratorSettingParams gated = Settings();
        gated.DebugGenerator = true;
        gated.FixWallSpawnType = WallType::Gate;
        ScriptedRandom draws;
        StageGenerator gen(gated, draws);
        draws.Int(0, 4, 0);
        const StageData first = gen.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
        // After L, t and B come the next-road wall's palette entry 3, H, the back wall's entry 1,
        // r, and a diamond count of 0, which ends the draws.
        draws.Int(7, 11, 8).Int(1, 3, 2).Int(0, 4, 1).Int(1, 4, 3).Int(0, 2, 0).Int(1, 4, 1).Real(c.r).Int(
            0, 4, 0);
        const StageData stage = gen.RandomGenerate(first, RoadBuildData(FORWARD, RIGHT), true);
        EXPECT_TRUE(draws.Done());

        const GateParams& gate = stage.Gate->front();
        // The branch tile at x = 0, z = 3, moved 1.25 along the new direction.
        EXPECT_EQ(gate.Position, glm::vec3(1.25f, 0, 3)) << c.r;
        EXPECT_NEAR(YawOf(gate.Rotation), 90.0f, 1e-4f);
        EXPECT_EQ(gate.ColorIndex, c.expectedIndex) << c.r;
        EXPECT_EQ(gate.Color, c.expectedColor) << c.r;
        // The flag sits on the back wall even though it is Wall[1] whose kind brings the gate.
        EXPECT_TRUE((*stage.Wall)[0].HasGate);
        EXPECT_FALSE((*stage.Wall)[1].HasGate);
        EXPECT_EQ((*stage.Wall)[1].Index, 3);
    }
}

// The first stage has a single wall without a palette colour, so it takes a third stage to show
// which of two coloured walls the gate copies.
TEST_F(StageGeneratorTest, GateAfterAContinuedStageMatchesThatStagesNextRoadWall) {
    GeneratorSettingParams gated = Settings();
    gated.DebugGenerator = true;
    gated.FixWallSpawnType = WallType::Gate;
    ScriptedRandom draws;
    StageGenerator gen(gated, draws);
    draws.Int(0, 4, 0);
    const StageData first = gen.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    draws.Int(7, 11, 8).Int(1, 3, 2).Int(0, 4, 1).Int(1, 4, 3).Int(0, 2, 0).Int(1, 4, 1).Real(0.9f).Int(0, 4,
                                                                                                        0);
    const StageData second = gen.RandomGenerate(first, RoadBuildData(FORWARD, RIGHT), true);

    // Third stage back onto forward: L = 7, t = 3 from [2, 5), B = 0, H = 2 from [0, 3).
    draws.Int(7, 11, 7).Int(2, 5, 3).Int(0, 3, 0).Int(1, 4, 2).Int(0, 3, 2).Int(1, 4, 1).Real(0.2f).Int(0, 4,
                                                                                                        0);
    engine::LogCapture log;
    const StageData third = gen.RandomGenerate(second, RoadBuildData(RIGHT, FORWARD), true);
    EXPECT_TRUE(draws.Done());

    // The second stretch ends at x = 7; t = 3 tiles back is x = 4, where the third begins.
    EXPECT_EQ(third.PrevSpawnPosition, glm::vec3(4, -5.5f, 3));
    EXPECT_EQ(third.NextSpawnPosition, glm::vec3(4, -5.5f, 9));
    EXPECT_EQ((*third.Wall)[1].SpawnPosition, glm::vec3(4, 0, 8.75f));
    EXPECT_NEAR(YawOf((*third.Wall)[1].Rotation), 0.0f, 1e-4f);
    // Measured from the second stretch's start: 0 + 2 + 0.25, short of the branch at x = 4.
    EXPECT_EQ((*third.Wall)[0].SpawnPosition, glm::vec3(2.25f, 0, 3));
    EXPECT_NEAR(YawOf((*third.Wall)[0].Rotation), 90.0f, 1e-4f);
    const GateParams& gate = third.Gate->front();
    EXPECT_EQ(gate.Position, glm::vec3(4, 0, 4.25f));
    EXPECT_EQ(gate.ColorIndex, 3);  // the second stage's Wall[1], not its Wall[0] (index 1)
    EXPECT_EQ(gate.Color, Settings().ColorWallColors[3]);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Index Of Next Wall:3 noise:2"));
}

// Storage of stages no record holds any more is reused for later ones; what a stage holds must not
// depend on what the storage held before. A gated generator: its kinds are never drawn.
GeneratorSettingParams GatedSettings() {
    GeneratorSettingParams p = Settings();
    p.DebugGenerator = true;
    p.FixWallSpawnType = WallType::Gate;
    return p;
}

// First takes the source and the generator as arguments so that a test can also run it on a fresh
// pair for comparison; Full works on the fixture's own.
class StageGeneratorReuseTest : public ::testing::Test {
  protected:
    StageData First(ScriptedRandom& draws, StageGenerator& gen) {
        draws.Int(0, 4, 0);
        return gen.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    }
    // As full as a stage gets: 10 tiles, two walls, a coloured gate, 3 diamonds.
    StageData Full(const StageData& first) {
        // L = 10 is the largest value in [7, 11), and r = 0.75 makes the gate copy the back wall's
        // entry 1, so leftovers in reused storage would be visible.
        draws.Int(7, 11, 10).Int(1, 3, 2).Int(0, 5, 1).Int(1, 4, 3).Int(0, 2, 0).Int(1, 4, 1).Real(0.75f);
        draws.Int(0, 4, 3);
        for (int k = 1; k <= 3; ++k) draws.Int(1, 4, 2).Int(1, 10, k).Real(0.5f);
        return generator.RandomGenerate(first, RoadBuildData(FORWARD, RIGHT), true);
    }

    ScriptedRandom draws;
    StageGenerator generator{GatedSettings(), draws};
};

TEST_F(StageGeneratorReuseTest, ADroppedStageLendsItsStorageButNoneOfItsContents) {
    const StageData first = First(draws, generator);
    // A bare address, which owns nothing: a copy of the shared pointer would keep the array in use
    // and prevent its reuse.
    const void* fullGround = nullptr;
    {
        const StageData full = Full(first);
        ASSERT_EQ(full.Coin->size(), 3u);
        ASSERT_NE(full.Gate->front().ColorIndex, 0);
        fullGround = full.Ground.get();
    }
    // A new run's first stage: fewer tiles, one wall, no diamonds, an all-zero gate.
    const StageData again = First(draws, generator);
    EXPECT_TRUE(draws.Done());
    // Without actual reuse the comparison below would pass without proving anything, hence the
    // ASSERT.
    ASSERT_EQ(again.Ground.get(), fullGround) << "the dropped stage's storage was not reused";

    ScriptedRandom freshDraws;
    StageGenerator fresh(GatedSettings(), freshDraws);
    // Stages compare equal by serial alone, so their contents are compared through their JSON.
    EXPECT_EQ(TraceJson(again), TraceJson(First(freshDraws, fresh)));
    ExpectAllZeroGate(again);
}

TEST_F(StageGeneratorReuseTest, AStageStillHeldKeepsItsContentsAndItsOwnArrays) {
    const StageData first = First(draws, generator);
    const StageData full = Full(first);
    // Snapshots of the values, since a held stage would itself show the change if its arrays were
    // overwritten.
    const nlohmann::json fullBefore = TraceJson(full);
    const nlohmann::json firstBefore = TraceJson(first);
    const StageData later = First(draws, generator);
    const StageData next = Full(later);
    EXPECT_TRUE(draws.Done());

    EXPECT_EQ(TraceJson(full), fullBefore);
    EXPECT_EQ(TraceJson(first), firstBefore);
    for (const StageData* newer : {&later, &next}) {
        for (const StageData* held : {&first, &full}) {
            EXPECT_NE(newer->Ground, held->Ground);
            EXPECT_NE(newer->Wall, held->Wall);
            EXPECT_NE(newer->Coin, held->Coin);
            EXPECT_NE(newer->Gate, held->Gate);
        }
    }
}

// Broken walls carry index 10, outside the palette, and a set grey. A fixed kind bypasses the
// drawing, so twenty stages leave the distribution where it began.
TEST(StageGeneratorDebugTest, FixedBrokenKindGivesGreyWallsAndLeavesTheDistributionStill) {
    GeneratorSettingParams params = Settings();
    params.DebugGenerator = true;
    params.FixWallSpawnType = WallType::Broken;
    engine::Random random(7);
    StageGenerator generator(params, random);
    StageData stage = generator.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    glm::vec3 prevDir = FORWARD, nextDir = RIGHT;
    for (int i = 0; i < 20; ++i) {
        stage = generator.RandomGenerate(stage, RoadBuildData(prevDir, nextDir), true);
        // The direction just built becomes the previous one, so the road keeps turning between
        // forward and right.
        std::swap(prevDir, nextDir);
        ASSERT_EQ(stage.Wall->size(), 2u);
        for (const WallParams& wall : *stage.Wall) {
            EXPECT_EQ(wall.Type, WallType::Broken);
            EXPECT_EQ(wall.Index, 10);
            EXPECT_EQ(wall.WallColor, GREY);
            EXPECT_EQ(wall.HP, 3);
        }
        ExpectAllZeroGate(stage);
    }
    EXPECT_EQ(generator.Distribution().TotalCount(), 0);
    EXPECT_EQ(generator.Distribution().Level(), 0);
    EXPECT_TRUE(generator.Distribution().IsInitialArray());
}

TEST(StageGeneratorChainTest, SeededRunKeepsEveryStageConsistent) {
    // A long seeded run through the whole progression: every range must stay non-empty and every
    // stage must join the one before it.
    engine::Random random(2024);
    GeneratorSettingParams params = Settings();
    StageGenerator generator(params, random);
    StageData prev = generator.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    glm::vec3 prevDir = FORWARD, nextDir = RIGHT;
    int gates = 0;
    for (int i = 0; i < 300; ++i) {
        const StageData stage = generator.RandomGenerate(prev, RoadBuildData(prevDir, nextDir), true);
        const int L = stage.PrevRoadLength;
        ASSERT_GE(L, 7);
        ASSERT_LE(L, 10);
        ASSERT_EQ(static_cast<int>(stage.Ground->size()), L);
        // t and B both count back from the previous end, so t > B puts the branch before that
        // stage's next-road wall, and t < length - 3 puts it on the fourth tile or later. The
        // range cannot be empty: with length 7, B is at most 2, which still leaves [3, 4).
        ASSERT_GE(stage.IndexOfNextRoad, prev.PrevNextWallSpawnIndex + 1);
        ASSERT_LT(stage.IndexOfNextRoad, prev.PrevRoadLength - 3);
        // The new stretch starts on a tile of the previous one.
        const glm::vec3 start = stage.Ground->front().SpawnPosition;
        EXPECT_EQ(start, prev.NextSpawnPosition - prevDir * static_cast<float>(stage.IndexOfNextRoad));
        ASSERT_LT(stage.PrevNextWallSpawnIndex, L / 2);
        for (const CoinParams& coin : *stage.Coin) {
            EXPECT_GE(coin.CoinRaise, 1);
            EXPECT_LE(coin.CoinRaise, 3);
        }
        const WallParams& next = (*stage.Wall)[1];
        for (const WallParams& wall : *stage.Wall) {
            if (wall.Type == WallType::Color || wall.Type == WallType::Gate) {
                EXPECT_GE(wall.Index, 1);
                EXPECT_LT(wall.Index, 4);
            }
        }
        EXPECT_EQ((*stage.Wall)[0].HasGate, next.Type == WallType::Gate);
        if (next.Type == WallType::Gate) {
            ++gates;
            EXPECT_EQ(stage.Gate->front().Position, glm::vec3(start.x, 0, start.z) + nextDir * 1.25f);
        } else {
            EXPECT_EQ(stage.Gate->front().ColorIndex, 0);
        }
        prev = stage;
        std::swap(prevDir, nextDir);
    }
    // Backs up the gate checks in the loop: a run that met no gate would have skipped them.
    EXPECT_GT(gates, 0);
}

TEST(StageGeneratorSettingsTest, ResetStartsTheProgressionOverAndBadPalettesFallBackToWhite) {
    GeneratorSettingParams params = Settings();
    params.ColorWallColors.resize(1);
    params.DebugGenerator = true;
    params.FixWallSpawnType = WallType::Color;
    engine::LogCapture log;
    engine::Random random(3);
    StageGenerator generator(params, random);
    // A single colour leaves no entry to draw from index 1 on, which is reported once while the
    // generator is built; the walls then use index 0 and white.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    const StageData first = generator.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    const StageData stage = generator.RandomGenerate(first, RoadBuildData(FORWARD, RIGHT), true);
    for (const WallParams& wall : *stage.Wall) {
        EXPECT_EQ(wall.Index, 0);
        EXPECT_EQ(wall.WallColor, WHITE);
    }

    // A second generator with a full palette and no fixed kind, because a fixed kind would leave
    // the distribution still and give Reset nothing to undo.
    StageGenerator drawing(Settings(), random);
    const StageData firstDrawn =
        drawing.RandomGenerate(FirstStagePrev(), RoadBuildData(RIGHT, FORWARD), false);
    drawing.RandomGenerate(firstDrawn, RoadBuildData(FORWARD, RIGHT), true);
    EXPECT_EQ(drawing.Distribution().TotalCount(), 2);
    drawing.Reset();
    EXPECT_EQ(drawing.Distribution().TotalCount(), 0);
    EXPECT_EQ(drawing.Distribution().Level(), 0);
    EXPECT_EQ(*drawing.Distribution().Distribution(), (std::vector<float>{1, 0, 0, 0}));
}

}  // namespace
}  // namespace game
