/*
 * Runs the real spawner frame by frame and checks what stands in the scene afterwards. Its pools
 * must finish preloading before a stage is placed, so the placement tests first run
 * PRELOAD_FRAMES. A stage is then started from inside an Update through the fixture's hook, and
 * the spawn routine rents tiles, a wall and, where called for, a gate and diamonds over the
 * following frames. Results are read from the active components, the idle counts of the pools and
 * the published SpawnedNextLoad value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/spawning/SpawnerFixture.h"

namespace game::test {
namespace {

using StageSpawnerTest = SpawnerFixture;

// The frame number is recorded in the callback itself, since polling after Frames could not tell
// when within the run the value changed. It stays -1 until a true value is delivered.
TEST_F(StageSpawnerTest, BecomesReadyAtTheEndOfTheFrameTheLastPoolCompletesAndSaysSoOnce) {
    int64_t readyFrame = -1;
    auto watch = spawner.ReadyForInstantiate.Subscribe([&](const bool& ready) {
        if (ready) readyFrame = Frame();
    });
    // After four frames the batches are done, but no pool has reported yet, so the spawner must
    // still be unready.
    Frames(PRELOAD_FRAMES - 1);
    EXPECT_FALSE(spawner.ReadyForInstantiate.Value());
    for (IPreloadInstance* pool : spawner.PreloadPools()) EXPECT_FALSE(pool->CompletePreload());

    Frames(1);
    EXPECT_TRUE(spawner.ReadyForInstantiate.Value());
    EXPECT_EQ(readyFrame, PRELOAD_FRAMES);
    // Six pools: ground, coins and gates, plus one for each of the three wall kinds.
    ASSERT_EQ(spawner.PreloadPools().size(), 6u);
    for (IPreloadInstance* pool : spawner.PreloadPools()) EXPECT_TRUE(pool->CompletePreload());

    // Ten more frames in the ready state would show a message that is logged on each check and not
    // just on the change.
    Frames(10);
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.text == "Preload準備完了";
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Preload準備完了"));
    EXPECT_EQ(spawner.groundPool->Count(), 200u);
    EXPECT_EQ(spawner.WallDic.at(WallType::Broken)->Count(), 20u);
}

TEST_F(StageSpawnerTest, DirectionTableAlternatesForwardAndRight) {
    const glm::vec3 forward(0, 0, 1), right(1, 0, 0);
    struct Case {
        int index;
        glm::vec3 prev, next;
    };
    // The previous direction of one index is the next direction of the other, so consecutive roads
    // join at a right angle.
    for (const Case& c : {Case{0, right, forward}, Case{1, forward, right}}) {
        spawner.RoadDirectionIndex = c.index;
        EXPECT_EQ(spawner.PrevRoadDirection(), c.prev) << c.index;
        EXPECT_EQ(spawner.NextRoadDirection(), c.next) << c.index;
    }
    // The loop leaves the index at 1, so this checks a real change back to 0.
    spawner.Reset();
    EXPECT_EQ(spawner.RoadDirectionIndex, 0);
}

// Subscribing delivers the current value at once. Before a stage has been placed that is a record
// with null arrays, so subscribers must test the arrays before reading them.
TEST_F(StageSpawnerTest, AnEarlySubscriberGetsTheEmptyRecord) {
    int calls = 0;
    auto watch = spawner.SpawnedNextLoad.Subscribe([&](const StageData& stage) {
        ++calls;
        EXPECT_FALSE(stage.Ground);
        EXPECT_FALSE(stage.Wall);
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(StageSpawnerTest, FirstStagePlacesOneTilePerFrameThenItsWallOnly) {
    Frames(PRELOAD_FRAMES);
    const StageData first = spawner.GenerateFirst();
    ASSERT_TRUE(first.Ground);
    ASSERT_EQ(first.Ground->size(), 6u);
    EXPECT_FALSE(first.isContinue);

    int published = 0;
    // Counting only records with a ground array keeps the empty one, delivered on subscribing, out
    // of the total.
    auto watch = spawner.SpawnedNextLoad.Subscribe(
        [&](const StageData& stage) { published += stage.Ground != nullptr; });

    std::vector<int> tiles, walls;
    SpawnInNextFrame(first);
    for (int frame = 0; frame < 8; ++frame) {
        tiles.push_back(ActiveCount<Ground>());
        walls.push_back(ActiveCount<BaseWall>());
        if (walls.back() == 0) {
            EXPECT_EQ(published, 0);  // published only once everything stands
        }
        Frames(1);
    }
    // SpawnInNextFrame already ran one frame, so the first sample shows one tile. The sixth tile
    // appears in sample six and the wall in the seventh, one frame after the last tile.
    EXPECT_EQ(tiles, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6}));
    EXPECT_EQ(walls, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(ActiveCount<ColorGate>(), 0);
    EXPECT_EQ(ActiveCount<Diamond>(), 0);
    EXPECT_EQ(spawner.RoadDirectionIndex, 1);

    // Each tile stands where the stage says, in order.
    std::vector<Ground*> placed = Active<Ground>();
    // Tiles are matched by exact position against the whole list, so the order in which the scene
    // search returns them does not matter.
    for (const GroundParams& g : *first.Ground) {
        bool found = false;
        for (Ground* tile : placed) found |= tile->GetTransform().Position() == g.SpawnPosition;
        EXPECT_TRUE(found);
    }
    EXPECT_TRUE(spawner.SpawnedNextLoad.Value() == first);
}

TEST_F(StageSpawnerTest, GateOnlyForAGateWallWhichComesFromTheColourPool) {
    Frames(PRELOAD_FRAMES);
    const size_t colorIdle = spawner.WallDic.at(WallType::Color)->Count();

    SpawnInNextFrame(ContinuedStage(2, WallType::Color));  // carries a gate entry all the same
    // Two tiles and the wall take three frames counting the one in SpawnInNextFrame, which leaves
    // one frame to spare.
    Frames(3);
    EXPECT_EQ(ActiveCount<ColorGate>(), 0);
    EXPECT_EQ(spawner.WallDic.at(WallType::Color)->Count(), colorIdle - 1);

    SpawnInNextFrame(ContinuedStage(2, WallType::Gate));
    Frames(3);
    ASSERT_EQ(ActiveCount<ColorGate>(), 1);
    EXPECT_EQ(spawner.WallDic.at(WallType::Color)->Count(), colorIdle - 2);
    // Both stages also list a Normal wall for the previous road. The full pool shows that this
    // entry is not placed; only the next-road wall is.
    EXPECT_EQ(spawner.WallDic.at(WallType::Normal)->Count(), 20u);
    EXPECT_EQ(Active<ColorGate>()[0]->GetTransform().Parent(), &spawner.GetTransform());  // never re-parented
}

TEST_F(StageSpawnerTest, DiamondsFollowTheirSpawnRatioAndWearTheLookOfTheirValue) {
    Frames(PRELOAD_FRAMES);
    // Ratio 1 never places one, whatever the draws; ratio 0 places one unless the draw is exactly 0.
    const std::vector<CoinParams> never{
        {{0, -5.5f, 3}, 1, 1.0f}, {{1, -5.5f, 3}, 2, 1.0f}, {{2, -5.5f, 3}, 3, 1.0f}};
    // Ten stages with three candidates give thirty chances for a diamond to appear against its
    // ratio.
    for (int stage = 0; stage < 10; ++stage) {
        SpawnInNextFrame(ContinuedStage(1, WallType::Normal, never));
        Frames(2);
    }
    EXPECT_EQ(ActiveCount<Diamond>(), 0);

    SpawnInNextFrame(ContinuedStage(1, WallType::Normal, {{{4, -5.5f, 3}, 3, 0.0f}}));
    Frames(2);
    std::vector<Diamond*> diamonds = Active<Diamond>();
    ASSERT_EQ(diamonds.size(), 1u);
    EXPECT_EQ(diamonds[0]->Amount, 3);
    // Materials are indexed from zero, so an amount of 3 wears entry 2.
    EXPECT_EQ(diamonds[0]->Object().GetComponent<engine::MeshRenderer>()->SharedMaterial(),
              materials.diamonds[2]);
    // X and z come from the candidate, but the diamond stands at y 0 and not at the candidate's
    // -5.5, which is the height of the tiles.
    EXPECT_EQ(diamonds[0]->GetTransform().Position(), glm::vec3(4, 0, 3));
}

TEST_F(StageSpawnerTest, EmptyGroundListStillAdvancesTheDirectionAndPlacesTheWall) {
    Frames(PRELOAD_FRAMES);
    // With no tiles to wait for, the wall must stand within two frames.
    SpawnInNextFrame(ContinuedStage(0, WallType::Broken));
    Frames(1);
    EXPECT_EQ(ActiveCount<Ground>(), 0);
    EXPECT_EQ(ActiveCount<BrokenWall>(), 1);
    EXPECT_EQ(spawner.RoadDirectionIndex, 1);
}

TEST_F(StageSpawnerTest, StagesArePlacedUnderTheGivenParent) {
    Frames(PRELOAD_FRAMES);
    engine::Transform& parent = scene.CreateObject("road").GetTransform();
    // The hook is set by hand because SpawnInNextFrame passes a null parent. Capturing by
    // reference works since the callback runs inside Frames below, while the locals still exist.
    hook.once = [&] {
        engine::StartRoutine(spawner, spawner.Spawn(&parent, ContinuedStage(2, WallType::Normal)));
    };
    Frames(4);
    for (Ground* tile : Active<Ground>()) EXPECT_EQ(tile->GetTransform().Parent(), &parent);
    for (BaseWall* wall : Active<BaseWall>()) EXPECT_EQ(wall->GetTransform().Parent(), &parent);
}

}  // namespace
}  // namespace game::test
