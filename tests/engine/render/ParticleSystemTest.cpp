/*
 * Plays particle bursts in a real scene and checks their lifetime, motion, randomness and fading.
 * Time passes in two ways: whole frames through the frame loop, where the end of a burst can also
 * switch its object off, or a direct Simulate call when only the particles matter. A burst stays
 * empty until Play is called.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public rendertest::RenderFixture {
  protected:
    // The object sits away from the origin, so particles that ignored its position would be
    // noticed. Settings come by value, which lets a test make several bursts from one set.
    ParticleSystem& MakeBurst(ParticleSettings s) {
        SceneObject& fx = scene.CreateObject("Burst");
        fx.GetTransform().SetLocalPosition({1, 2, 3});
        return fx.AddComponent<ParticleSystem>(std::move(s));
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) loop.RunFrame(1.0f / 60.0f);
    }
    FrameLoop loop{scene};
};

}  // namespace

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenDeactivatesItsObject) {
    ParticleSettings s;
    s.count = 12;
    s.lifetime = 0.5f;
    s.lifetimeVariation = 0.0f;
    ParticleSystem& ps = MakeBurst(s);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    EXPECT_TRUE(ps.IsAlive());
    EXPECT_EQ(ps.AliveCount(), 12u);
    for (const Particle& p : ps.Particles()) EXPECT_EQ(p.position, glm::vec3(1, 2, 3));

    RunFrames(29);  // 0.483 s: still flying
    EXPECT_TRUE(ps.IsAlive());
    EXPECT_TRUE(ps.Object().ActiveSelf());
    // 31 frames make 0.517 s, just past the lifetime of 0.5 s.
    RunFrames(2);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.Object().ActiveSelf());  // a pooled effect is back in its pool now

    // Rented again: activated and played, it bursts afresh.
    ps.Object().SetActive(true);
    ps.Play();
    EXPECT_EQ(ps.AliveCount(), 12u);
}

TEST_F(ParticleSystemTest, WithoutAStopActionTheObjectStaysAndDisablingClears) {
    ParticleSettings s;
    s.count = 5;
    s.lifetime = 0.1f;
    s.stopAction = StopAction::None;
    ParticleSystem& ps = MakeBurst(s);
    ps.Play();
    RunFrames(10);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_TRUE(ps.Object().ActiveSelf());

    // Played again first, so that there are live particles for the deactivation to clear.
    ps.Play();
    ps.Object().SetActive(false);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, MotionFollowsSpeedGravityAndCone) {
    ParticleSettings s;
    s.count = 50;
    s.startSpeedMin = s.startSpeedMax = 2.0f;
    s.shape = ParticleShape::Cone;
    s.coneAngle = 20.0f;
    s.lifetime = 10.0f;
    s.gravity = 1.0f;
    ParticleSystem& ps = MakeBurst(s);
    ps.Play();
    for (const Particle& p : ps.Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
        // Height over speed is the cosine of the angle from straight up, so staying within 20
        // degrees means at least about 0.94.
        EXPECT_GE(p.velocity.y / 2.0f, std::cos(glm::radians(20.0f)) - 1e-4f);  // within the cone around up
    }
    float before = ps.Particles()[0].velocity.y;
    // A gravity of 1 means 9.81 units per second squared, so half a second takes 4.905 off the
    // upward speed.
    ps.Simulate(0.5f);
    EXPECT_NEAR(ps.Particles()[0].velocity.y, before - 9.81f * 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, SameSeedSameBurstAndTheGameRandomIsUntouched) {
    ParticleSettings s;
    s.count = 8;
    s.seed = 42;
    ParticleSystem& a = MakeBurst(s);
    ParticleSystem& b = MakeBurst(s);
    // A copy of the scene's generator taken before the bursts. Had either burst drawn from the
    // original, the next values of the two would no longer match.
    Random reference(scene.GetRandom());
    a.Play();
    b.Play();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
    EXPECT_EQ(scene.GetRandom().Value(), reference.Value());
}

TEST_F(ParticleSystemTest, SizeAndAlphaRunFromStartToEndOverLife) {
    ParticleSettings s;
    s.count = 1;
    s.startSize = 0.4f;
    s.endSize = 0.0f;
    s.endAlpha = 0.0f;
    s.lifetime = 1.0f;
    s.lifetimeVariation = 0.0f;
    s.colors = {glm::vec4(1, 0, 0, 1)};
    ParticleSystem& ps = MakeBurst(s);
    ps.Play();
    ps.Simulate(0.25f);
    // A quarter of the life is over: size 0.4 * 0.75 = 0.3, and alpha has gone from 1 to 0.75.
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(ps.SizeOf(p), 0.3f, 1e-5f);
    EXPECT_NEAR(ps.ColorOf(p).a, 0.75f, 1e-5f);
    EXPECT_EQ(ps.ColorOf(p).r, 1.0f);
}
