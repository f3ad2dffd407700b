/*
 * Follows a colour gate through a contact with the ball, a result, a revive and the return to its
 * pool, on the full run wiring. SetUp rents one gate from the spawner's pool and injects it, and
 * the tests then deliver contacts by hand with Hit or Touch. A matching index fades and lifts the
 * gate away; another index closes its shutter and pushes the ball back. Frames last 1/60 s, so
 * frame counts are chosen to land just past the end of a tween.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/stage_objects/RoadFixture.h"

namespace game::test {
namespace {

// Differs from the index 0 given to the refused ball below.
constexpr int GATE_INDEX = 3;
// The alpha is below 1 so that a gate which dropped or forced it would fail the comparison.
constexpr glm::vec4 GATE_COLOUR{1, 0.5f, 0, 0.8f};
// Twenty units ahead of the ball's start at the origin, out of its reach while the tests deliver
// their own contacts.
constexpr glm::vec3 GATE_AT{0, 0, 20};

class ColorGateTest : public RoadFixture {
  public:
    void SetUp() override {
        // Waits for the first stage, by which time the pools are filled. The sounds of that phase
        // are discarded at the end so that Heard reports only what a test causes.
        RunUntilTouchable();
        gate = spawner.gatePool->Rent();
        gate->Inject(GateParams(GATE_AT, glm::quat(1, 0, 0, 0), GATE_INDEX, GATE_COLOUR));
        ForgetHeard();
    }
    glm::vec4 GateColour() const { return gate->GateMaterial()->GetColor(engine::Material::BASE_COLOR); }
    float ShutterY() const { return gate->Shutter->GetTransform().LocalPosition().y; }

    ColorGate* gate = nullptr;
};

TEST_F(ColorGateTest, InjectShowsTheGateColourAtOnceAlphaIncluded) {
    EXPECT_EQ(GateColour(), GATE_COLOUR);
    EXPECT_EQ(gate->GetTransform().Position(), GATE_AT);
}

TEST_F(ColorGateTest, ABallOfTheGatesIndexPassesAndTheGateIsBackInItsPoolATenthLater) {
    player.ChangeColor(ColorIndex(GATE_COLOUR, GATE_INDEX));
    // Read while the gate is already rented, so its return shows up as exactly one more.
    const size_t idle = spawner.gatePool->Count();
    Hit(gate->Object());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Shutter 通過可能"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"ColorGate.PassRoad"});
    EXPECT_EQ(trace.Named("gate").back()["passed"], true);
    // Four frames are 0.067 s: past the fade but short of the 0.1 s return, so the gate is still
    // active. Four more make 0.133 s, and it is back.
    Frames(4);  // the 0.05 s fade and lift are over
    EXPECT_FLOAT_EQ(GateColour().a, 0.0f);
    EXPECT_FLOAT_EQ(gate->GetTransform().Position().y, GATE_AT.y + ColorGate::PASS_LIFT);
    EXPECT_TRUE(gate->Object().ActiveSelf());
    Frames(4);
    EXPECT_FALSE(gate->Object().ActiveSelf());
    EXPECT_EQ(spawner.gatePool->Count(), idle + 1);
    EXPECT_EQ(ShutterY(), gate->ShutterResetPos().y);  // never closed
    // The next placement shows the full colour again.
    gate->Inject(GateParams(GATE_AT, glm::quat(1, 0, 0, 0), GATE_INDEX, GATE_COLOUR));
    EXPECT_EQ(GateColour(), GATE_COLOUR);
}

TEST_F(ColorGateTest, AnyOtherIndexClosesTheShutterAndThrowsTheBallBack) {
    surrogate.GameStart();  // the ball runs forward
    player.ChangeColor(ColorIndex(glm::vec4(1.0f), 0));
    Touch(gate->Object());  // the ball ignores gates; the gate does it all
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "通過不可！ 閉鎖"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"ColorGate.BanRoad"});
    // Compared before a frame runs, so the push must come from the contact call itself.
    EXPECT_EQ(Velocity(), -player.Dir() * Player::GATE_PUSH_BACK_SPEED);
    EXPECT_EQ(trace.Named("gate").back()["passed"], false);
    Frames(1);
    EXPECT_FLOAT_EQ(ShutterY(), ColorGate::SHUTTER_CLOSED_Y);
    EXPECT_TRUE(gate->Object().ActiveSelf());  // a closed gate stays on the road
    EXPECT_EQ(GateColour(), GATE_COLOUR);
}

TEST_F(ColorGateTest, ReviveOpensTheShutterAndGrowsTheGateBackToItsHeight) {
    surrogate.GameStart();
    Hit(gate->Object());  // white ball: closed
    Frames(1);
    ASSERT_FLOAT_EQ(ShutterY(), ColorGate::SHUTTER_CLOSED_Y);
    surrogate.GameOver();
    // 45 frames are 0.75 s, just past the end of the shrink.
    Frames(45);  // the shrink takes 0.3 .. 0.7 s
    ASSERT_FLOAT_EQ(gate->GetTransform().LocalScale().y, 0.0f);
    surrogate.GameRevive();
    // The shutter is back at once, with no frame in between, while the height needs a tween.
    EXPECT_EQ(gate->Shutter->GetTransform().LocalPosition(), gate->ShutterResetPos());
    // After 18 frames, 0.3 s, less than a quarter of the height is back; the rest follows within
    // the next 20.
    Frames(18);
    EXPECT_LT(gate->GetTransform().LocalScale().y, 0.25f * gate->ResetScale().y);  // eased in
    Frames(20);
    EXPECT_FLOAT_EQ(gate->GetTransform().LocalScale().y, gate->ResetScale().y);
}

TEST_F(ColorGateTest, AResultLeavesPooledGatesAloneAndTheNextStartReturnsTheGatesOnTheRoad) {
    ColorGate* pooled = nullptr;
    for (ColorGate* g : scene.FindComponents<ColorGate>())
        if (!g->Object().ActiveSelf()) pooled = g;
    ASSERT_NE(pooled, nullptr);
    surrogate.GameStart();
    surrogate.GameOver();
    EXPECT_FALSE(pooled->EraseCache().IsActive());
    EXPECT_TRUE(gate->EraseCache().IsActive());
    const size_t idle = spawner.gatePool->Count();
    // No frame has run since the result, so the shrink is still pending when the gate is returned.
    // Left running, it would flatten an idle gate.
    surrogate.Reset();
    EXPECT_FALSE(gate->Object().ActiveSelf());
    EXPECT_EQ(spawner.gatePool->Count(), idle + 1);
    // Returned with its running shrink completed, then given its size back by the pool.
    EXPECT_FALSE(gate->EraseCache().IsActive());
    EXPECT_EQ(gate->GetTransform().LocalScale(), gate->ResetScale());
}

}  // namespace
}  // namespace game::test
