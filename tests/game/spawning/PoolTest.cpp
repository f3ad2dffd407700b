/*
 * Checks the object pools by renting from them and returning to them directly, while the fixture's
 * scene supplies the frames. A preloading pool is built over a template, a parent and the run
 * controller, then fills itself as frames pass, so tests that need full stock run five frames
 * first. Rent takes the oldest idle instance, or makes one when the queue is empty, and Return
 * queues at the back. The scene also holds a real spawner with pools of its own, so checks that
 * search the whole scene or log must tell the two sets apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/stage_objects/EffectPool.h"
#include "tests/game/spawning/SpawnerFixture.h"

namespace game::test {
namespace {

// The pools on their own, over the fixture's templates, under a root of their own.
class PoolTest : public SpawnerFixture {
  protected:
    // Created after the base fixture has begun play, so pools built on it start in a running
    // scene. Comparing parents with this transform is how a test picks out its own instances.
    engine::Transform& root = scene.CreateObject("poolRoot").GetTransform();
};

TEST_F(PoolTest, PreloadMakesAThirdPerFrameOverFourFramesAndReportsInTheFifth) {
    GroundPool ground(groundTemplate, root, &surrogate);
    WallPool walls(wallTemplate, root, &surrogate);
    std::vector<size_t> groundCounts, wallCounts;
    for (int frame = 0; frame < 5; ++frame) {
        // Asked before the frame runs: in the fifth pass the 200 tiles have been there since the
        // fourth frame, yet completion is still false until the reporting frame has run.
        EXPECT_FALSE(ground.CompletePreload());
        EXPECT_FALSE(walls.CompletePreload());
        Frames(1);
        groundCounts.push_back(ground.Count());
        wallCounts.push_back(walls.Count());
    }
    // The third is rounded down: 200 / 3 gives 66, so three batches make 198 and the fourth adds
    // the remaining 2. For walls 20 / 3 gives 6, so 18 and again a rest of 2.
    EXPECT_EQ(groundCounts, (std::vector<size_t>{66, 132, 198, 200, 200}));
    EXPECT_EQ(wallCounts, (std::vector<size_t>{6, 12, 18, 20, 20}));
    EXPECT_TRUE(ground.CompletePreload());
    EXPECT_TRUE(walls.CompletePreload());
    EXPECT_EQ(ground.CreatedCount(), 200u);
}

TEST_F(PoolTest, PreloadedInstancesWaitInactiveUnderTheRoot) {
    GroundPool ground(groundTemplate, root, &surrogate);
    Frames(5);
    for (Ground* tile : scene.FindComponents<Ground>()) {
        if (tile->GetTransform().Parent() != &root) continue;  // the spawner's own pool
        EXPECT_FALSE(tile->Object().ActiveSelf());
        EXPECT_TRUE(tile->isInPool);
    }
}

TEST_F(PoolTest, ReuseIsFirstInFirstOut) {
    CoinPool coins(diamondTemplate, root, &surrogate);
    Frames(5);
    std::vector<Diamond*> all;
    // Emptying the queue makes the two returns below its whole content; otherwise a rent would
    // hand out an older idle coin first.
    for (int i = 0; i < CoinPool::INITIAL_POOL_SIZE; ++i) all.push_back(coins.Rent());
    ASSERT_EQ(coins.Count(), 0u);
    coins.Return(all[7]);
    coins.Return(all[3]);
    EXPECT_EQ(coins.Rent(), all[7]);
    EXPECT_EQ(coins.Rent(), all[3]);
}

TEST_F(PoolTest, AnEmptyPoolMakesAFreshInstanceWithTheControllerAndStillRunsTheRentHook) {
    WallPool walls(wallTemplate, root, &surrogate);  // rented from before its preload has run
    BaseWall* wall = walls.Rent();
    ASSERT_NE(wall, nullptr);
    // One and not a batch: no frame has run, so the preload has added nothing and the rent made
    // just the instance it needed.
    EXPECT_EQ(walls.CreatedCount(), 1u);
    EXPECT_EQ(wall->Surrogate, &surrogate);
    EXPECT_TRUE(wall->Object().ActiveSelf());
    EXPECT_EQ(wall->GetTransform().Parent(), &root);
}

TEST_F(PoolTest, ATileStaysInactiveAfterItsRentUntilItsRenterShowsIt) {
    GroundPool ground(groundTemplate, root, &surrogate);
    Frames(5);
    // A rented wall comes out active, but a tile's rent clears only its pool flag, so the two
    // states have to be read separately.
    Ground* tile = ground.Rent();
    EXPECT_FALSE(tile->Object().ActiveSelf());
    EXPECT_FALSE(tile->isInPool);
    ground.Return(tile);
    EXPECT_TRUE(tile->isInPool);
}

TEST_F(PoolTest, ShrunkWallsAndTilesComeBackAtTemplateScaleGatesAlreadyOnReturn) {
    WallPool walls(wallTemplate, root, &surrogate);
    GroundPool ground(groundTemplate, root, &surrogate);
    GatePool gates(gateTemplate, root, &surrogate);
    Frames(5);
    engine::Transform& away = scene.CreateObject("road").GetTransform();
    const glm::vec3 flat(1, 0, 1);

    // Rent everything, so the next rent hands back the one we shrank.
    std::vector<BaseWall*> rentedWalls;
    while (walls.Count() > 0) rentedWalls.push_back(walls.Rent());
    BaseWall* wall = rentedWalls.front();
    wall->GetTransform().SetParent(&away);
    wall->GetTransform().SetLocalScale(flat);
    walls.Return(wall);
    EXPECT_EQ(wall->GetTransform().LocalScale(), flat);  // a wall keeps its shrink while idle
    // The wall went back flat and under another object; by the time Rent hands it out, both scale
    // and parent are restored.
    EXPECT_EQ(walls.Rent(), wall);
    EXPECT_EQ(wall->GetTransform().LocalScale(), wallTemplate.localScale);
    EXPECT_EQ(wall->GetTransform().Parent(), &root);

    std::vector<Ground*> rentedTiles;
    while (ground.Count() > 0) rentedTiles.push_back(ground.Rent());
    Ground* tile = rentedTiles.front();
    tile->GetTransform().SetLocalScale(flat);
    ground.Return(tile);
    EXPECT_EQ(ground.Rent(), tile);
    EXPECT_EQ(tile->GetTransform().LocalScale(), groundTemplate.localScale);

    // No draining is needed here: the gate is inspected through the pointer already held, straight
    // after Return and with no second rent.
    ColorGate* gate = gates.Rent();
    gate->GetTransform().SetParent(&away);
    gate->GetTransform().SetLocalScale(flat);
    gates.Return(gate);
    EXPECT_EQ(gate->GetTransform().LocalScale(), gateTemplate.localScale);
    EXPECT_EQ(gate->GetTransform().Parent(), &root);
    EXPECT_FALSE(gate->Object().ActiveSelf());
}

TEST_F(PoolTest, EachPoolReportsCompletionOnce) {
    WallPool walls(wallTemplate, root, &surrogate);
    // Completion is reported in the fifth frame, so the fifteen after it would expose a repeated
    // report.
    Frames(20);
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.text == "Wall Pool Complete Preload";
    EXPECT_EQ(lines, 4);  // this pool and the spawner's three
    EXPECT_TRUE(walls.CompletePreload());
}

TEST_F(PoolTest, AGuardedTileReturnIgnoresASecondReturn) {
    GroundPool ground(groundTemplate, root, &surrogate);
    Frames(5);
    std::vector<Ground*> rented;
    while (ground.Count() > 0) rented.push_back(ground.Rent());
    Ground* tile = rented[0];

    EXPECT_TRUE(ground.ReturnIfRented(*tile));
    EXPECT_FALSE(ground.ReturnIfRented(*tile));  // e.g. a second exit from the play area
    EXPECT_EQ(ground.Count(), 1u);
    // Queued once: the next two rents are this tile and then a fresh one, never the tile twice.
    Ground* first = ground.Rent();
    // The queue is empty again, so this rent has to create a tile. A double entry would hand the
    // same tile to two renters.
    Ground* second = ground.Rent();
    EXPECT_EQ(first, tile);
    EXPECT_NE(second, tile);
}

TEST_F(PoolTest, EffectPoolMakesCopiesOnDemandAtTheSceneRoot) {
    engine::Template effect{"Burst", glm::vec3(1.0f), [](engine::SceneObject&) {}};
    EffectPool pool(effect, scene);
    // The preloading pools have their first batch after one frame, so a zero after three shows
    // that nothing is made ahead.
    Frames(3);
    EXPECT_EQ(pool.CreatedCount(), 0u);  // no preload
    engine::SceneObject* copy = pool.Rent();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetTransform().Parent(), nullptr);
    pool.Return(copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(pool.Rent(), copy);
}

}  // namespace
}  // namespace game::test
