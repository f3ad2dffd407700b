/*
 * Casts rays at boxes and spheres in a PhysicsFixture scene and checks which object is hit, at
 * what distance and with what normal. The tests share one tile, itself a trigger, and one
 * RaycastHit that Raycast fills in. New colliders are cast at without a step in between; a
 * collider whose transform changed after it was made is brought up to date first, by a step or by
 * SyncTransforms.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

constexpr glm::vec3 DOWN{0, -1, 0};
constexpr float GROUND_RAY = 0.6f;  // how far the ball looks for ground
constexpr float TOP = -0.5f;        // top face of a ground tile

// A ground tile as the road lays them: a 1 x 10 x 1 pillar centred at y = -5.5.
class PhysicsRaycast : public PhysicsFixture {
  protected:
    // The fixture base is built first, so the scene exists when Box runs here. The centre at -5.5
    // plus half the height of 10 puts the top at -0.5, which TOP must match.
    PhysicsRaycast() : tile(Box("tile", {0, -5.5f, 0}, {1, 10, 1}, true)) {}
    SceneObject& tile;
    RaycastHit hit;
};

struct ReachCase {
    float height;  // of the ray's origin above the tile's top
    bool hits;
};

class GroundRayReach : public PhysicsRaycast, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(GroundRayReach, FindsTheTileOnlyWithinReach) {
    float height = GetParam().height;
    // The ray is off centre at x = 0.25, so a hit that reported the tile's centre in place of the
    // contact point would fail below.
    bool found = physics.Raycast({0.25f, TOP + height, 0}, DOWN, GROUND_RAY, hit);
    ASSERT_EQ(found, GetParam().hits);
    if (!found) return;
    EXPECT_EQ(hit.object, &tile);
    EXPECT_EQ(hit.collider, tile.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, height, 1e-5f);
    EXPECT_NEAR(hit.point.y, TOP, 1e-5f);
    EXPECT_FLOAT_EQ(hit.point.x, 0.25f);
    EXPECT_EQ(hit.normal, glm::vec3(0, 1, 0));
}

// 0.59 and 0.61 lie on either side of the 0.6 reach; at 0 the origin is on the face itself and
// still counts as a hit.
INSTANTIATE_TEST_SUITE_P(Physics, GroundRayReach,
                         ::testing::Values(ReachCase{0.59f, true}, ReachCase{0.4f, true},
                                           ReachCase{0.0f, true}, ReachCase{0.61f, false}),
                         [](const auto& info) {
                             // Adding 0.5 rounds to the nearest whole number, as the float product
                             // may fall just short of it and the cast would then cut it down by
                             // one.
                             return "Above" + std::to_string(int(info.param.height * 100 + 0.5f)) +
                                    "Hundredths";
                         });

TEST_F(PhysicsRaycast, MissesBesideTheTileAndUpwards) {
    // The tile is 0.5 wide to each side, so this ray passes it by 0.01.
    EXPECT_FALSE(physics.Raycast({0.51f, TOP + 0.1f, 0}, DOWN, GROUND_RAY, hit));
    EXPECT_FALSE(physics.Raycast({0, TOP + 0.1f, 0}, -DOWN, 100.0f, hit));
}

// The mask has one bit for each layer. The default mask leaves this layer out, ~0 asks for all
// layers, and the last one asks for the default layer alone.
TEST_F(PhysicsRaycast, SkipsTheIgnoreRaycastLayerUnlessTheMaskAsks) {
    tile.SetLayer(Layers::IGNORE_RAYCAST);
    EXPECT_FALSE(physics.Raycast({0, TOP + 0.1f, 0}, DOWN, GROUND_RAY, hit));
    EXPECT_TRUE(physics.Raycast({0, TOP + 0.1f, 0}, DOWN, GROUND_RAY, hit, ~0));
    EXPECT_FALSE(physics.Raycast({0, TOP + 0.1f, 0}, DOWN, GROUND_RAY, hit, 1 << Layers::DEFAULT));
}

TEST_F(PhysicsRaycast, FromInsideAVolumeFindsTheTileBelowIt) {
    Box("area", {0, 0, 0}, glm::vec3(20.0f), true);  // on the default layer: containing is what skips it
    Sphere("ball", {0, -0.1f, 0}, 0.4f, true);
    // The origin is inside both the area and the ball, and neither is reported, not even where the
    // ray leaves it. The tile's top is 0.4 below the origin.
    ASSERT_TRUE(physics.Raycast({0.25f, -0.1f, 0}, DOWN, GROUND_RAY, hit));
    EXPECT_EQ(hit.object, &tile);
    EXPECT_NEAR(hit.distance, 0.4f, 1e-5f);
    // From inside the tile itself nothing is left to find.
    EXPECT_FALSE(physics.Raycast({0, -3, 0}, DOWN, 50.0f, hit));
}

TEST_F(PhysicsRaycast, ReportsTheClosestOfSeveral) {
    Box("crate", {0, 2, 0}, glm::vec3(1.0f), false);                     // bottom at 1.5
    Sphere("coin", {0, 5, 0}, 0.5f, true);                               // top at 5.5
    // The distance is in world units, 10 - 5.5 = 4.5, and not in multiples of the direction's
    // length of 3, which would give 1.5.
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, DOWN * 3.0f, 100.0f, hit));  // direction need not be unit
    EXPECT_EQ(hit.object->Name(), "coin");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // Deactivating takes the collider out of the world with no step needed. The crate's top at 2.5
    // is next, 7.5 below the origin.
    scene.Find("coin")->SetActive(false);
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, DOWN, 100.0f, hit));
    EXPECT_EQ(hit.object->Name(), "crate");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
}

TEST_F(PhysicsRaycast, FollowsMovedTurnedAndRescaledCollidersAfterAStep) {
    SceneObject& wall = Box("wall", {5, 0, 0}, glm::vec3(1.0f), true);
    wall.GetTransform().SetLocalRotation(Transform::FromYawDegrees(45.0f));
    wall.GetTransform().SetLocalScale(
        {2, 1, 2});  // a 2 x 2 square turned 45 degrees: corner at x = 5 - sqrt 2
    RunOneStep();
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, hit));
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);

    wall.GetTransform().SetLocalPosition({8, 0, 0});
    // Carries the move over to the physics world without running a step; the corner is now at 8 -
    // 1.414 = 6.586.
    physics.SyncTransforms();
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, hit));
    EXPECT_NEAR(hit.distance, 8.0f - std::sqrt(2.0f), 1e-4f);
}

// A zero direction cannot be normalised and a negative length has no meaning; both must give a
// plain miss.
TEST_F(PhysicsRaycast, RejectsDegenerateRays) {
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 0}, 10.0f, hit));
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, DOWN, -1.0f, hit));
}

}  // namespace
}  // namespace engine::testing
