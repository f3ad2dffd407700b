/*
 * Places boxes and spheres in a scene, runs physics steps and compares the enter and exit lines
 * that trigger contacts leave behind. The fixture holds the scene, the physics world and the
 * shared `lines`; when a step reports a contact, an object's TriggerLog writes a line such as
 * "ball enter box" and runs the test's onCall hook if one is set. Hooks read poses at the moment
 * of the call, or change objects between the two calls of one contact. The last test builds a
 * scene and log of its own.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Moves its object by a fixed velocity through the Transform after every physics step, as game code
// moves static and kinematic volumes.
class Mover : public Component {
  public:
    explicit Mover(const glm::vec3& velocity) : _velocity(velocity) {}
    void FixedUpdate() override {
        Transform& t = GetTransform();
        // The velocity is in units per second: at 5 and a step of 0.02 s, each call moves the
        // object 0.1 units.
        t.SetLocalPosition(t.LocalPosition() + _velocity * GetScene().GetTime().fixedDeltaTime);
    }
    glm::vec3 _velocity;
};

// Dynamic gets its velocity from MakeBall. The other two are carried by a Mover, Kinematic with a
// kinematic RigidBody and StaticMovedByHand with no RigidBody at all.
enum class Motion { Dynamic, Kinematic, StaticMovedByHand };

struct PassCase {
    const char* name;
    Motion motion;
    bool sphereIsTrigger;
    bool boxIsTrigger;
    bool expectContact;
};

class SpherePassesThroughBox : public PhysicsFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(SpherePassesThroughBox, EntersAndExitsExactlyOnceWhereTheShapesMeet) {
    const PassCase& c = GetParam();
    constexpr float SPEED = 5.0f;  // 0.1 units per step
    constexpr float RADIUS = 0.4f;
    Box("box", {0, 0, 0}, glm::vec3(1.0f), c.boxIsTrigger);
    // Poses fall at x = -3.05 + 0.1 k: never exactly touching, so the first overlap is unambiguous.
    SceneObject& ball = Sphere("ball", {-3.05f, 0, 0}, RADIUS, c.sphereIsTrigger);
    if (c.motion == Motion::Dynamic) {
        MakeBall(ball, {SPEED, 0, 0});
    } else {
        if (c.motion == Motion::Kinematic) ball.AddComponent<RigidBody>().SetKinematic(true);
        ball.AddComponent<Mover>(glm::vec3(SPEED, 0, 0));
    }
    // Zero lies inside the box, so a call that never comes leaves a value that fails the bounds
    // below.
    float enterX = 0.0f, exitX = 0.0f;
    ball.GetComponent<TriggerLog>()->onCall = [&](const std::string& what, SceneObject&) {
        (what == "enter" ? enterX : exitX) = ball.GetTransform().Position().x;
    };

    RunFrames(90);  // 1.5 s: from x = -3 to beyond x = 3

    // 1.5 s at 5 units per second ends near x = 4.45. Without this check, the zero counts of the
    // no-contact case could come from a ball that never reached the box.
    ASSERT_GT(ball.GetTransform().Position().x, 2.0f);
    size_t expected = c.expectContact ? 1 : 0;
    EXPECT_EQ(Count("ball enter box"), expected);
    EXPECT_EQ(Count("box enter ball"), expected);
    EXPECT_EQ(Count("ball exit box"), expected);
    EXPECT_EQ(Count("box exit ball"), expected);
    EXPECT_EQ(lines.size(), 4 * expected);
    if (!c.expectContact) return;
    // Reported at the first step whose pose overlaps (or no longer does), not a step late: the shapes
    // meet at |x| = 0.9.
    constexpr float MEET = 0.5f + RADIUS;
    // The poses around the first meeting are -0.95 and -0.85, so enterX should be about -0.85; one
    // step late it would be -0.75 and fail. The first clear pose on the way out is 0.95.
    EXPECT_GT(enterX, -MEET);
    EXPECT_LE(enterX, -MEET + 0.1f);
    EXPECT_GE(exitX, MEET);
    EXPECT_LT(exitX, MEET + 0.1f);
}

// A trigger flag on either side is enough. The last row differs from the one before it only in
// that flag, so the flag alone decides whether there is a contact.
INSTANTIATE_TEST_SUITE_P(
    Physics, SpherePassesThroughBox,
    ::testing::Values(PassCase{"DynamicTriggerThroughSolid", Motion::Dynamic, true, false, true},
                      PassCase{"DynamicSolidThroughTrigger", Motion::Dynamic, false, true, true},
                      PassCase{"KinematicTriggerThroughTrigger", Motion::Kinematic, true, true, true},
                      PassCase{"StaticTriggerMovedThroughStatic", Motion::StaticMovedByHand, true, false,
                               true},
                      PassCase{"NoTriggerNoContact", Motion::StaticMovedByHand, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using PhysicsTriggerOrder = PhysicsFixture;

// The wall is older, yet the ball leads both enter and exit because its body is dynamic. One
// second takes it from x = -2 to about 3, past both meeting points at -0.9 and 0.9.
TEST_F(PhysicsTriggerOrder, TheRigidBodyObjectHearsFirstWhateverWasMadeFirst) {
    Box("wall", {0, 0, 0}, glm::vec3(1.0f), true);
    MakeBall(Sphere("ball", {-2, 0, 0}, 0.4f, true), {5, 0, 0});
    RunFrames(60);
    EXPECT_EQ(lines, (std::vector<std::string>{"ball enter wall", "wall enter ball", "ball exit wall",
                                               "wall exit ball"}));
}

TEST_F(PhysicsTriggerOrder, AKinematicBodyDoesNotLeadSoTheOlderObjectHearsFirst) {
    Box("wall", {0, 0, 0}, glm::vec3(1.0f), true);
    SceneObject& ball = Sphere("ball", {0, 0, 0}, 0.4f, true);
    ball.AddComponent<RigidBody>().SetKinematic(true);
    RunOneStep();
    EXPECT_EQ(lines, (std::vector<std::string>{"wall enter ball", "ball enter wall"}));
}

// The ball's dynamic body puts it first, so its hook copies the tag before the wall's hook sets
// it. Half a second ends near x = 0.5, still inside the wall, so only enters are sent.
TEST_F(PhysicsTriggerOrder, TheBallSeesTheWallBeforeTheWallsOwnHandlerChangesIt) {
    SceneObject& wall = Box("wall", {0, 0, 0}, glm::vec3(1.0f), true);
    SceneObject& ball = Sphere("ball", {-2, 0, 0}, 0.4f, true);
    MakeBall(ball, {5, 0, 0});
    std::string seen;
    wall.GetComponent<TriggerLog>()->onCall = [&](const std::string&, SceneObject&) {
        wall.SetTag("touched");
    };
    ball.GetComponent<TriggerLog>()->onCall = [&](const std::string& what, SceneObject& other) {
        if (what == "enter") seen = other.Tag();
    };
    RunFrames(30);
    EXPECT_EQ(seen, "");
    EXPECT_EQ(wall.Tag(), "touched");
}

// At 0.02 s a step, the ball jumps from x = 0 in the near box (-0.5 to 0.5) to x = 2 in the far
// one (1.5 to 2.5), ending one contact and starting another at once. The far box is made first, so
// creation order cannot explain why the near lines lead.
TEST_F(PhysicsTriggerOrder, ExitsGoOutBeforeEntersOfTheSameStep) {
    Box("far", {2, 0, 0}, glm::vec3(1.0f), true);
    Box("near", {0, 0, 0}, glm::vec3(1.0f), true);
    MakeBall(Sphere("ball", {0, 0, 0}, 0.1f, true), {0, 0, 0});
    RunOneStep();
    lines.clear();
    scene.Find("ball")->GetComponent<RigidBody>()->SetVelocity({100, 0, 0});  // 2 units in one step
    RunOneStep();
    EXPECT_EQ(lines, (std::vector<std::string>{"ball exit near", "near exit ball", "ball enter far",
                                               "far enter ball"}));
}

using PhysicsTriggerActivation = PhysicsFixture;

struct OffSwitch {
    const char* name;
    std::function<void(SceneObject&, bool on)> set;
};

class TriggerOffSwitch : public PhysicsFixture, public ::testing::WithParamInterface<OffSwitch> {};

// Neither object moves, so only the switch can end or renew the contact. Switching off drops it
// silently; switching on makes a new one, and both sides hear enter again though the tile never
// left.
TEST_P(TriggerOffSwitch, TurningOffSendsNoExitAndTurningOnEntersAfresh) {
    Box("area", {0, 0, 0}, glm::vec3(4.0f), true);
    SceneObject& tile = Box("tile", {0, 0, 0}, glm::vec3(1.0f), true);
    RunOneStep();
    ASSERT_EQ(lines, (std::vector<std::string>{"area enter tile", "tile enter area"}));

    lines.clear();
    GetParam().set(tile, false);
    RunFrames(10);
    EXPECT_TRUE(lines.empty());
    // Silence alone could also mean the contact was kept; the count shows it was dropped.
    EXPECT_EQ(physics.ContactCount(), 0u);

    GetParam().set(tile, true);
    RunOneStep();
    EXPECT_EQ(lines, (std::vector<std::string>{"area enter tile", "tile enter area"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerOffSwitch,
                         ::testing::Values(OffSwitch{"DeactivateObject",
                                                     [](SceneObject& o, bool on) { o.SetActive(on); }},
                                           OffSwitch{"DisableCollider",
                                                     [](SceneObject& o, bool on) {
                                                         o.GetComponent<BoxCollider>()->SetEnabled(on);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

class HandlerTakesOut : public PhysicsFixture, public ::testing::WithParamInterface<OffSwitch> {};

// The ball's dynamic body gets the first call, and its hook switches the wall off before the
// wall's turn. The wall's call is then skipped, and the ball hears no exit afterwards either.
TEST_P(HandlerTakesOut, TheOtherSideHearsNothingOfThatContactAndLaterEntersAfresh) {
    SceneObject& wall = Box("wall", {0, 0, 0}, glm::vec3(1.0f), true);
    SceneObject& ball = Sphere("ball", {0, 0, 0}, 0.4f, true);
    MakeBall(ball, {0, 0, 0});
    ball.GetComponent<TriggerLog>()->onCall = [&](const std::string&, SceneObject& other) {
        GetParam().set(other, false);  // as a pool return, or a wall that stops colliding, does
    };
    RunOneStep();
    EXPECT_EQ(lines, std::vector<std::string>{"ball enter wall"});
    RunFrames(5);
    EXPECT_EQ(lines.size(), 1u);

    // Cleared before the wall returns, or the ball would take it out again and the wall would miss
    // its enter once more.
    ball.GetComponent<TriggerLog>()->onCall = nullptr;
    GetParam().set(wall, true);
    RunOneStep();
    // `lines` was not cleared, so the first entry is the enter from before the switch.
    EXPECT_EQ(lines, (std::vector<std::string>{"ball enter wall", "ball enter wall", "wall enter ball"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, HandlerTakesOut,
                         ::testing::Values(OffSwitch{"DeactivateObject",
                                                     [](SceneObject& o, bool on) { o.SetActive(on); }},
                                           OffSwitch{"DisableCollider",
                                                     [](SceneObject& o, bool on) {
                                                         o.GetComponent<BoxCollider>()->SetEnabled(on);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerActivation, ADestroyedObjectGetsNoExit) {
    Box("wall", {0, 0, 0}, glm::vec3(1.0f), true);
    SceneObject& ball = Sphere("ball", {0, 0, 0}, 0.4f, true);
    RunOneStep();
    lines.clear();
    scene.Destroy(ball);
    RunFrames(5);
    EXPECT_TRUE(lines.empty());
    // What remains is the wall, which has no RigidBody: a collider alone counts as a body.
    EXPECT_EQ(physics.BodyCount(), 1u);
}

// The play area: a large volume on the ignore-raycast layer that follows the road; every stage object
// returns itself to its pool when its own volume leaves the area.
struct AreaCase {
    const char* name;
    bool kinematic;
};

class PlayAreaExit : public PhysicsFixture, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(PlayAreaExit, EveryTileLeavesOnceWhenTheAreaMovesOnAfterRestingForSeconds) {
    constexpr int TILES = 8;
    SceneObject& area = Box("area", {0, -1, 4}, glm::vec3(6, 6, 12), true);  // z from -2 to 10
    area.SetLayer(Layers::IGNORE_RAYCAST);
    if (GetParam().kinematic) area.AddComponent<RigidBody>().SetKinematic(true);
    std::vector<float> gapAtExit(TILES, -1.0f);  // from the area's back face to the tile's front face
    for (int i = 0; i < TILES; ++i) {
        SceneObject& tile = Box("tile" + std::to_string(i), {0, -5.5f, float(i)}, {1, 10, 1}, true);
        // The hook runs after this iteration has ended, so `i` is copied and the tile's address is
        // kept in `self`.
        tile.GetComponent<TriggerLog>()->onCall = [&, i, self = &tile](const std::string& what,
                                                                       SceneObject& other) {
            // Neighbouring tiles are triggers too and share a face (tile 0 ends at z = 0.5, where
            // tile 1 begins), so the tag keeps calls about other tiles out.
            if (what != "exit" || !other.CompareTag("OutOfArea")) return;
            // The area is 12 deep, so its back face is at z - 6. With the area at z = 6.6 that is
            // 0.6, a gap of 0.1 to tile 0's front face at 0.5.
            gapAtExit[i] = (other.GetTransform().Position().z - 6.0f) - (float(i) + 0.5f);
            self->SetActive(false);
        };
    }
    area.SetTag("OutOfArea");
    RunFrames(240);  // 4 s at rest: longer than Bullet's own two-second sleep
    for (int i = 0; i < TILES; ++i) EXPECT_EQ(Count("tile" + std::to_string(i) + " enter area"), 1u) << i;
    lines.clear();

    area.AddComponent<Mover>(glm::vec3(0, 0, 10));
    // Two seconds at 10 units per second take the back face from z = -2 to 18, past the last
    // tile's front at 7.5.
    RunFrames(120);  // the area's back edge passes every tile
    for (int i = 0; i < TILES; ++i) {
        std::string tile = "tile" + std::to_string(i);
        EXPECT_EQ(Count(tile + " exit area"), 1u) << tile;
        EXPECT_FALSE(scene.Find(tile)->ActiveSelf()) << tile;
        // At the first step that finds them apart: the area moves 0.2 units a step.
        EXPECT_GE(gapAtExit[i], 0.0f) << tile;
        EXPECT_LT(gapAtExit[i], 0.2f) << tile;
    }
    // The area is older and no dynamic body is involved, so it hears the exit before tile0's hook
    // deactivates tile0. In the other order this call would be skipped.
    EXPECT_EQ(Count("area exit tile0"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Physics, PlayAreaExit,
                         ::testing::Values(AreaCase{"StaticVolume", false},
                                           AreaCase{"KinematicVolume", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerActivation, RescalingAStaticWallIsSeenByTriggers) {
    SceneObject& wall = Box("wall", {0, 0, 0}, {1, 2, 1}, true);  // y from -1 to 1
    Sphere("marker", {0, 0.8f, 0}, 0.1f, true);
    RunOneStep();
    ASSERT_EQ(Count("wall enter marker"), 1u);

    // The scale multiplies the collider's height of 2: at 0.5 the top drops from 1 to 0.5, below
    // the marker's lowest point at 0.7.
    wall.GetTransform().SetLocalScale({1, 0.5f, 1});  // y from -0.5 to 0.5: the marker is clear
    RunOneStep();
    EXPECT_EQ(Count("wall exit marker"), 1u);

    wall.GetTransform().SetLocalScale({1, 1, 1});
    RunOneStep();
    EXPECT_EQ(Count("wall enter marker"), 2u);

    wall.GetTransform().SetLocalScale({1, 0, 1});  // shrunk away, as walls are when a run ends
    RunOneStep();
    EXPECT_EQ(Count("wall exit marker"), 2u);
}

// The colliders are added while this scene has no PhysicsWorld, so the constructor must take in
// what is already there. `late` is declared after `other` and so is destroyed before it.
TEST_F(PhysicsTriggerActivation, ColliderEnabledBeforeTheWorldIsAdopted) {
    Scene other;
    other.BeginPlay();
    std::vector<std::string> log;
    for (const char* name : {"a", "b"}) {
        SceneObject& object = other.CreateObject(name);
        object.AddComponent<SphereCollider>(0.5f).SetTrigger(true);
        object.AddComponent<TriggerLog>(log);
    }
    PhysicsWorld late(other);
    EXPECT_EQ(other.GetService<PhysicsWorld>(), &late);
    // Both spheres keep their default position and so overlap in this first step; `a` is older and
    // hears first.
    late.Step(other.GetTime().fixedDeltaTime);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter b", "b enter a"}));
}

}  // namespace
}  // namespace engine::testing
