/*
 * Runs rigid bodies through a known number of fixed steps and checks their positions, velocities
 * and trigger calls. RunSteps calls the physics world directly, not through the frame loop, so
 * distances follow from the step count: at 5 units a second a body covers 0.1 in each step of 1/50
 * s. Parameterised suites repeat a scenario over gravity settings, frozen axes, component orders
 * and floor kinds. Trigger calls are counted in the fixture's shared log by their exact text, so
 * the object names matter.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Must match the scene's fixed step of 1/50 s, or the expected speeds and distances no longer
// hold.
constexpr int STEPS_PER_SECOND = 50;

class PhysicsRigidBody : public PhysicsFixture {
  protected:
    void RunSteps(int steps) {
        for (int i = 0; i < steps; ++i) physics.Step(scene.GetTime().fixedDeltaTime);
    }
};

// The fall speed is given as a positive number and negated when compared, since falling is towards
// negative y.
struct GravityCase {
    const char* name;
    bool useGravity;
    glm::vec3 worldGravity;
    bool withCollider;
    float expectedFallSpeed;  // after one second
};

class Gravity : public PhysicsRigidBody, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(Gravity, PullsOnlyBodiesThatUseIt) {
    const GravityCase& c = GetParam();
    // Set before the body exists, so the body has to pick up the world's gravity when it is added.
    physics.SetGravity(c.worldGravity);
    SceneObject& object = scene.CreateObject("body");
    object.GetTransform().SetLocalPosition({0, 10, 0});
    if (c.withCollider) object.AddComponent<SphereCollider>(0.5f);
    auto& body = object.AddComponent<RigidBody>();
    body.SetUseGravity(c.useGravity);

    RunSteps(STEPS_PER_SECOND);

    EXPECT_NEAR(body.Velocity().y, -c.expectedFallSpeed, 1e-3f);
    if (c.expectedFallSpeed == 0.0f) {
        // Compared exactly: without gravity the body must not drift at all.
        EXPECT_EQ(object.GetTransform().Position(), glm::vec3(0, 10, 0));
    } else {
        // One second at 9.81 covers about 4.9 units; the bound asks for 0.4 x 9.81 = 3.9, which
        // leaves room for how the steps add up.
        EXPECT_LT(object.GetTransform().Position().y, 10.0f - 0.4f * c.expectedFallSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Gravity,
                         ::testing::Values(GravityCase{"Default", true, {0, -9.81f, 0}, true, 9.81f},
                                           GravityCase{"Off", false, {0, -9.81f, 0}, true, 0.0f},
                                           GravityCase{"Stronger", true, {0, -20, 0}, true, 20.0f},
                                           GravityCase{
                                               "ShapelessBodyFallsToo", true, {0, -9.81f, 0}, false, 9.81f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidBody, ABodyRestingForSecondsFallsOnceGravityIsSwitchedOn) {
    SceneObject& ball = Sphere("ball", {0, 0, 0}, 0.4f, true);
    auto& body = MakeBall(ball, {0, 0, 0});
    RunSteps(5 * STEPS_PER_SECOND);  // long enough for Bullet to put it to sleep
    body.SetUseGravity(true);
    // The push alone covers 20 x 0.2 s = 4 units in the ten steps, and gravity has to bring the
    // rest to get below -4. A body still asleep would stay at 0.
    body.SetVelocity(body.Velocity() + glm::vec3(0, -20, 0));
    RunSteps(10);
    EXPECT_LT(ball.GetTransform().Position().y, -4.0f);
}

struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    glm::bvec3 frozen;
};

class FreezePosition : public PhysicsRigidBody, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezePosition, FrozenAxesNeitherMoveNorKeepVelocity) {
    SceneObject& object = Sphere("ball", {0, 0, 0}, 0.4f, false);
    auto& body = object.AddComponent<RigidBody>();
    // Here gravity changes after the body was made, so bodies already in the world must follow it
    // too.
    physics.SetGravity({0, -9.81f, 0});
    body.SetConstraints(GetParam().constraints);
    // The velocity is set after the constraints and has a part along every axis, so the frozen
    // parts have to be removed.
    body.SetVelocity({1, 1, 1});
    // On a free y axis, 20 steps give 0.4 up from the push and about 0.8 down from gravity. The
    // ball ends near -0.4, so the check for movement does not meet a chance return to 0.
    RunSteps(20);
    glm::vec3 position = object.GetTransform().Position();
    glm::vec3 velocity = body.Velocity();
    for (int axis = 0; axis < 3; ++axis) {
        if (GetParam().frozen[axis]) {
            EXPECT_EQ(position[axis], 0.0f) << axis;
            EXPECT_EQ(velocity[axis], 0.0f) << axis;
        } else {
            EXPECT_NE(position[axis], 0.0f) << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FreezePosition,
    ::testing::Values(FreezeCase{"X", RigidbodyConstraints::FreezePositionX, {true, false, false}},
                      FreezeCase{"Y", RigidbodyConstraints::FreezePositionY, {false, true, false}},
                      FreezeCase{"Z", RigidbodyConstraints::FreezePositionZ, {false, false, true}},
                      FreezeCase{
                          "YAndZ",
                          RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ,
                          {false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two boxes are 5 apart and 1 wide, so they cannot touch and turn each other. Both get the
// same spin, and only the constraint tells them apart.
TEST_F(PhysicsRigidBody, FrozenRotationKeepsTheBodyUpright) {
    SceneObject& free = Box("free", {0, 0, 0}, glm::vec3(1.0f), false);
    SceneObject& held = Box("held", {5, 0, 0}, glm::vec3(1.0f), false);
    for (SceneObject* object : {&free, &held}) {
        auto& body = object->AddComponent<RigidBody>();
        body.SetUseGravity(false);
        if (object == &held) body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        body.SetAngularVelocity({1, 2, 3});
    }
    RunSteps(10);
    EXPECT_EQ(held.GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(held.GetComponent<RigidBody>()->AngularVelocity(), glm::vec3(0.0f));
    // The spin of about 3.74 rad/s turns the box 0.75 rad in 0.2 s, so w is about cos(0.37) =
    // 0.93. The absolute value is taken because a quaternion and its negative are the same
    // rotation.
    EXPECT_LT(std::abs(free.GetTransform().Rotation().w), 0.99f);
}

TEST_F(PhysicsRigidBody, ExplosionPushesFragmentsAwayAndUpWithFallOff) {
    // Fragments under an effect object, as a broken wall's burst has them.
    SceneObject& effect = scene.CreateObject("effect");
    effect.GetTransform().SetLocalPosition({3, 1, 0});
    // One piece starts below the centre, to show that the lift still sends it up, and the last is
    // 25 away, outside the radius of 20.
    const glm::vec3 offsets[] = {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 2}, {0, -0.5f, -1}, {25, 0, 0}};
    std::vector<RigidBody*> fragments;
    for (const glm::vec3& offset : offsets) {
        // The pieces are children of the effect, so their local offsets are also their offsets
        // from the blast centre in the world.
        SceneObject& piece = scene.CreateObject("piece", &effect.GetTransform());
        piece.GetTransform().SetLocalPosition(offset);
        piece.AddComponent<BoxCollider>(glm::vec3(0.2f));
        fragments.push_back(&piece.AddComponent<RigidBody>());
        // With a mass other than 1, a force that forgot to divide by mass would show.
        fragments.back()->SetMass(2.0f);
        fragments.back()->SetUseGravity(false);
    }
    constexpr float POWER = 80.0f, RADIUS = 20.0f, UPWARDS = 1.0f;
    glm::vec3 centre = effect.GetTransform().Position();
    for (RigidBody* fragment : fragments) fragment->AddExplosionForce(POWER, centre, RADIUS, UPWARDS);

    for (size_t i = 0; i < fragments.size(); ++i) {
        glm::vec3 offset = offsets[i];
        // Read before any step has run: the explosion acts as an impulse and changes the velocity
        // at once.
        glm::vec3 velocity = fragments[i]->Velocity();
        float distance = glm::length(offset);
        if (distance > RADIUS) {
            EXPECT_EQ(velocity, glm::vec3(0.0f)) << i;
            continue;
        }
        // The lift bends the direction only; the fall-off uses the true distance. For the offset
        // (0, 0, 2) the speed is 80 x (1 - 2/20) / 2 = 36 along (0, 1, 2) / sqrt 5, which is about
        // 16.1 up and 32.2 outwards.
        glm::vec3 direction = glm::normalize(offset + glm::vec3(0, UPWARDS, 0));
        glm::vec3 expected = direction * POWER * (1.0f - distance / RADIUS) / 2.0f;  // impulse over mass
        EXPECT_NEAR(glm::distance(velocity, expected), 0.0f, 1e-3f) << i;
        EXPECT_GT(velocity.y, 0.0f) << i;
        EXPECT_GE(glm::dot(glm::vec2(velocity.x, velocity.z), glm::vec2(offset.x, offset.z)), 0.0f) << i;
    }
    RunSteps(5);
    // Leaves out the last piece, which was out of range and has no velocity to move it.
    for (size_t i = 0; i + 1 < fragments.size(); ++i) {
        glm::vec3 moved = fragments[i]->Object().GetTransform().Position() - centre;
        EXPECT_GT(glm::length(moved), glm::length(offsets[i])) << i;
        EXPECT_GT(moved.y, offsets[i].y) << i;
    }
}

TEST_F(PhysicsRigidBody, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    SceneObject& ball = Sphere("ball", {0, 0, 0}, 0.4f, true);
    auto& body = MakeBall(ball, {5, 0, 0});
    RunSteps(10);
    EXPECT_NEAR(ball.GetTransform().Position().x, 1.0f, 1e-4f);
    // Sets x back to 0 between steps. The next step must start from the new place, so ten more
    // steps at 0.1 each end at x = 1 again and not at 2.
    ball.GetTransform().SetLocalPosition({0, 0, 20});
    RunSteps(10);
    EXPECT_NEAR(glm::distance(ball.GetTransform().Position(), glm::vec3(1, 0, 20)), 0.0f, 1e-4f);
    EXPECT_EQ(body.Velocity(), glm::vec3(5, 0, 0));
}

struct ComponentOrder {
    const char* name;
    bool rigidBodyFirst;
};

class ActivationOrder : public PhysicsRigidBody, public ::testing::WithParamInterface<ComponentOrder> {};

// The ball is put together by hand because the order of its components is what varies: with the
// body first, it exists without a shape until the collider joins it.
TEST_P(ActivationOrder, VelocityOutlivesDeactivation) {
    SceneObject& ball = scene.CreateObject("ball");
    if (!GetParam().rigidBodyFirst) ball.AddComponent<SphereCollider>(0.4f);
    auto& body = MakeBall(ball, {0, 0, 3});
    if (GetParam().rigidBodyFirst) ball.AddComponent<SphereCollider>(0.4f);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->AttachedRigidBody(), &body);
    RunSteps(5);
    ball.SetActive(false);
    RunSteps(5);
    // Five steps at 3 units a second make 0.3; the five steps while inactive add nothing, and the
    // five after that bring it to 0.6.
    EXPECT_NEAR(ball.GetTransform().Position().z, 0.3f, 1e-5f);
    EXPECT_EQ(body.Velocity(), glm::vec3(0, 0, 3));
    ball.SetActive(true);
    RunSteps(5);
    EXPECT_NEAR(ball.GetTransform().Position().z, 0.6f, 1e-5f);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->AttachedRigidBody(), &body);
    // The collider and the rigid body share one physics body, and switching off and on must not
    // leave a second one behind.
    EXPECT_EQ(physics.BodyCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Physics, ActivationOrder,
                         ::testing::Values(ComponentOrder{"ColliderFirst", false},
                                           ComponentOrder{"RigidBodyFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FloorCase {
    const char* name;
    bool floorIsTrigger;
    bool landsOnIt;
};

class FallingOnAFloor : public PhysicsRigidBody, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(FallingOnAFloor, SolidFloorsCarryBodiesAndTriggerFloorsLetThemThrough) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10}, GetParam().floorIsTrigger);  // top at 0
    SceneObject& crate = Box("crate", {0, 2, 0}, glm::vec3(0.5f), false);
    crate.AddComponent<RigidBody>();
    RunSteps(3 * STEPS_PER_SECOND);
    float y = crate.GetTransform().Position().y;
    if (GetParam().landsOnIt) {
        // The crate is 0.5 high, so at rest its centre is 0.25 above the floor; the tolerance
        // allows for a little sinking or gap at the contact.
        EXPECT_NEAR(y, 0.25f, 0.05f);
        EXPECT_EQ(Count("floor enter crate"), 0u);
    } else {
        EXPECT_LT(y, -10.0f);
        // One enter and one exit for the whole passage, however many steps the crate spends inside
        // the floor.
        EXPECT_EQ(Count("floor enter crate"), 1u);
        EXPECT_EQ(Count("floor exit crate"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, FallingOnAFloor,
                         ::testing::Values(FloorCase{"Solid", false, true},
                                           FloorCase{"Trigger", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidBody, ASleepingBodyStaysUntilWokenUp) {
    SceneObject& object = Sphere("rock", {0, 0, 0}, 0.4f, false);
    auto& body = object.AddComponent<RigidBody>();
    // Gravity is on for this body, so only sleep can keep it in place through the next 20 steps.
    body.Sleep();
    RunSteps(20);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(0.0f));
    body.WakeUp();
    // At a gravity of 9.81, 20 steps from rest drop a body by about 0.8, well past the 0.5 asked
    // for.
    RunSteps(20);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_LT(object.GetTransform().Position().y, -0.5f);
}

TEST_F(PhysicsRigidBody, AColliderAddedLaterBecomesTheBodysShapeAndKeepsItsMotion) {
    SceneObject& ball = scene.CreateObject("ball");
    // The ball is not made by Sphere, so it needs its own log for the "ball enter wall" lines
    // counted below.
    ball.AddComponent<TriggerLog>(lines);
    auto& body = MakeBall(ball, {5, 0, 0});
    Box("wall", {3, 0, 0}, glm::vec3(1.0f), true);
    RunSteps(10);  // shapeless: passes nothing yet
    auto& sphere = ball.AddComponent<SphereCollider>(0.4f);
    sphere.SetTrigger(true);
    EXPECT_EQ(sphere.AttachedRigidBody(), &body);
    EXPECT_EQ(body.Velocity(), glm::vec3(5, 0, 0));
    // The ball goes from x = 1 to x = 5. With its radius of 0.4 it meets the wall, which spans 2.5
    // to 3.5, at about 2.1 and leaves it at about 3.9, so both calls fall within these steps.
    RunSteps(40);
    EXPECT_EQ(Count("ball enter wall"), 1u);
    EXPECT_EQ(Count("ball exit wall"), 1u);

    sphere.SetEnabled(false);  // back to a shapeless body, still on its way
    // Losing the shape must not reset the motion, just as gaining it did not.
    EXPECT_EQ(body.Velocity(), glm::vec3(5, 0, 0));
    float x = ball.GetTransform().Position().x;
    RunSteps(10);
    EXPECT_NEAR(ball.GetTransform().Position().x, x + 1.0f, 1e-4f);
}

TEST_F(PhysicsRigidBody, AKinematicBodyFollowsItsTransformAndIgnoresGravity) {
    SceneObject& lift = Box("lift", {0, 0, 0}, glm::vec3(1.0f), false);
    auto& body = lift.AddComponent<RigidBody>();
    body.SetKinematic(true);
    RunSteps(20);
    EXPECT_EQ(lift.GetTransform().Position(), glm::vec3(0.0f));
    // The same body goes back to being moved by gravity, starting from rest where it stood.
    body.SetKinematic(false);
    RunSteps(20);
    EXPECT_LT(lift.GetTransform().Position().y, -0.5f);
}

}  // namespace
}  // namespace engine::testing
