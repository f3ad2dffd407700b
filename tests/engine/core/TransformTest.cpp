// Local and world placement, re-parenting, and the yaw helpers the road directions are built from.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

constexpr float EPS = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    // The tolerance is absolute and applies to each component on its own, so one axis that is off
    // fails the whole comparison.
    if (glm::all(glm::epsilonEqual(actual, expected, EPS))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Both objects start as roots. The parent is moved, turned by 90 degrees and doubled in size, so a
// mistake in any one of the three, or in their order, shows in the child's world values.
class TransformTest : public ::testing::Test {
  protected:
    // Must stay ahead of the two references below, since members are initialised in order and both
    // are made from this scene.
    Scene scene;
    Transform& parent = scene.CreateObject("parent").GetTransform();
    Transform& child = scene.CreateObject("child").GetTransform();

    TransformTest() {
        parent.SetLocalPosition({1, 2, 3});
        parent.SetLocalRotation(Transform::FromYawDegrees(90));
        parent.SetLocalScale(glm::vec3(2));
    }
};

TEST_F(TransformTest, WorldPlacementComposesTheParentsScaleRotationAndPosition) {
    child.SetParent(&parent, false);
    child.SetLocalPosition({1, 0, 0});
    // Scaled to (2, 0, 0), turned 90 degrees to (0, 0, -2), moved by the parent.
    EXPECT_TRUE(Near(child.Position(), {1, 2, 1}));
    EXPECT_NEAR(Transform::YawDegrees(child.Rotation()), 90.0f, EPS);
    EXPECT_TRUE(Near(child.LossyScale(), glm::vec3(2)));
    EXPECT_TRUE(Near(child.Forward(), {1, 0, 0}));

    // Setting a world position solves for the local one. Less the parent's position it is (4, 0,
    // 0), turned back by 90 degrees it is (0, 0, 4), and halved for the scale it is (0, 0, 2).
    child.SetPosition({5, 2, 3});
    EXPECT_TRUE(Near(child.Position(), {5, 2, 3}));
    EXPECT_TRUE(Near(child.LocalPosition(), {0, 0, 2}));
    child.SetRotation(Transform::FromYawDegrees(-90));
    EXPECT_NEAR(Transform::YawDegrees(child.Rotation()), -90.0f, EPS);
    EXPECT_TRUE(Near(child.LocalRotation() * glm::vec3(0, 0, 1), {0, 0, -1}));  // half a turn from the parent
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementUnlessToldNotTo) {
    for (bool worldStays : {true, false}) {
        SCOPED_TRACE(worldStays ? "world stays" : "local stays");
        // Detaches and then resets every local value, so the second round starts from the same
        // placement as the first.
        child.SetParent(nullptr, false);
        child.SetLocalPosition({5, 0, 0});
        child.SetLocalRotation(Transform::FromYawDegrees(30));
        child.SetLocalScale(glm::vec3(1));
        child.SetParent(&parent, worldStays);
        ASSERT_EQ(child.Parent(), &parent);
        if (worldStays) {
            EXPECT_TRUE(Near(child.Position(), {5, 0, 0}));
            EXPECT_NEAR(Transform::YawDegrees(child.Rotation()), 30.0f, EPS);
            EXPECT_TRUE(Near(child.LossyScale(), glm::vec3(1)));
        } else {
            EXPECT_TRUE(Near(child.LocalPosition(), {5, 0, 0}));
            // The kept local (5, 0, 0) is doubled to (10, 0, 0), turned to (0, 0, -10) and moved
            // by (1, 2, 3).
            EXPECT_TRUE(Near(child.Position(), {1, 2, -7}));
        }
        // Back out to the root, keeping the world placement.
        const glm::vec3 world = child.Position();
        // The second argument is left out, and its default keeps the world placement. For a root,
        // local and world are the same, so the old world position must now read as the local one.
        child.SetParent(nullptr);
        EXPECT_TRUE(Near(child.LocalPosition(), world));
        EXPECT_TRUE(parent.Children().empty());
    }
}

TEST_F(TransformTest, AParentFromOwnSubtreeIsRefused) {
    child.SetParent(&parent);
    LogCapture log;
    // Taking a child or itself as parent would close a loop, and a walk up the parents would never
    // end. Each refusal leaves the links as they were and logs one error, hence the count of 2.
    parent.SetParent(&child);
    parent.SetParent(&parent);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(TransformYaw, PositiveYawTurnsForwardTowardsRight) {
    struct Case {
        float degrees;
        glm::vec3 forward;
    };
    // These rows fix the sign: forward is +z, and a yaw of +90 turns it to +x. A rotation the
    // other way would still pass the rows for 0 and 180, so the 90s and 45 carry the check.
    const Case cases[] = {{0, {0, 0, 1}},
                          {90, {1, 0, 0}},
                          {-90, {-1, 0, 0}},
                          {180, {0, 0, -1}},
                          {45, {0.70710677f, 0, 0.70710677f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const glm::quat q = Transform::FromYawDegrees(c.degrees);
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), c.forward));
        if (c.degrees != 180) {
            EXPECT_NEAR(Transform::YawDegrees(q), c.degrees, EPS);  // 180 may read -180
        }
    }
}

}  // namespace
}  // namespace engine
