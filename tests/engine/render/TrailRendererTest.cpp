/*
 * Drives a trail through small movements and reads back the points it recorded, then checks color
 * interpolation in a gradient. The fixture puts the trail on a ball; Frame moves the ball before
 * it runs a 1/60 s frame, so the dx values a test passes decide which frames add a point. Points
 * are read oldest first, with the newest at the highest index. The gradient test needs no scene or
 * frames.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/render/ColorGradient.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class TrailRendererTest : public rendertest::RenderFixture {
  protected:
    TrailRendererTest() {
        ball = &scene.CreateObject("Ball");
        trail = &ball->AddComponent<TrailRenderer>();
        // Six frames' worth of points at 1/60 s each. With the distance below, a step of 0.01 adds
        // no point and a step of 0.1 does.
        trail->time = 0.1f;
        trail->minVertexDistance = 0.05f;
    }
    // One frame with the ball moved by dx first.
    void Frame(float dx) {
        auto& t = ball->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + glm::vec3(dx, 0, 0));
        loop.RunFrame(1.0f / 60.0f);
    }
    SceneObject* ball = nullptr;
    TrailRenderer* trail = nullptr;
    FrameLoop loop{scene};
};

}  // namespace

TEST_F(TrailRendererTest, RecordsMovementAndForgetsPointsOlderThanItsTime) {
    Frame(0.0f);
    Frame(0.01f);  // too close to the last point
    EXPECT_EQ(trail->PointCount(), 1u);
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    // The first frame's point plus one for each of the four moves; the oldest is five frames old,
    // about 0.083 s, so it has not expired yet.
    EXPECT_EQ(trail->PointCount(), 5u);
    EXPECT_FLOAT_EQ(trail->PointAt(4).position.x, ball->GetTransform().Position().x);
    // 0.1 s of points: standing still, the old ones age away.
    for (int i = 0; i < 7; ++i) Frame(0.0f);
    EXPECT_LE(trail->PointCount(), 1u);
}

TEST_F(TrailRendererTest, NotEmittingRecordsNothingAndClearForgetsAll) {
    for (int i = 0; i < 3; ++i) Frame(0.2f);
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0u);
    trail->SetEmitting(false);
    for (int i = 0; i < 3; ++i) Frame(0.2f);
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(TrailRendererTest, RingKeepsTheNewestPointsWhenFull) {
    // Long enough that points do not age out during the loop, which leaves the ring's capacity as
    // the reason for dropping them.
    trail->time = 100.0f;
    for (size_t i = 0; i < TrailRenderer::MAX_POINTS + 10; ++i) Frame(0.1f);
    EXPECT_EQ(trail->PointCount(), TrailRenderer::MAX_POINTS);
    EXPECT_FLOAT_EQ(trail->PointAt(TrailRenderer::MAX_POINTS - 1).position.x,
                    ball->GetTransform().Position().x);
    EXPECT_LT(trail->PointAt(0).position.x, trail->PointAt(1).position.x);
}

TEST(ColorGradientTest, InterpolatesBetweenKeysAndClampsOutside) {
    ColorGradient g;
    g.ClearKeys();
    g.AddKey(0.25f, glm::vec4(0, 0, 0, 1));
    g.AddKey(0.75f, glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(g.Evaluate(0.0f), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(1.0f), glm::vec4(1, 1, 1, 0));
    // 0.5 lies halfway between the keys at 0.25 and 0.75, so each channel, alpha included, is the
    // mean of the two.
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(0.5f, 0.5f, 0.5f, 0.5f));

    ColorGradient rainbow = ColorGradient::Rainbow(1.0f, 0.0f);
    EXPECT_EQ(rainbow.KeyCount(), 6u);
    glm::vec4 head = rainbow.Evaluate(0.0f), tail = rainbow.Evaluate(1.0f);
    EXPECT_GT(head.r, head.b);  // red first
    EXPECT_GT(tail.b, tail.g);  // violet last
    EXPECT_EQ(head.a, 1.0f);
    EXPECT_EQ(tail.a, 0.0f);
}
