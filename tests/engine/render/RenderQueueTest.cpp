/*
 * Fills a scene with renderers, draws it through the null renderer and inspects the frame
 * statistics and the sorted queue behind them. Opaque batches come first in the queue and the
 * transparent ones follow; each batch is a range of the shared instance list, given by its first
 * index and count. The fixture supplies the camera, the registry that components join, and a lit
 * material with green at 0.5. Frames without particles or trails still count one draw for the
 * backdrop, which is why draw calls exceed batches by one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using rendertest::RenderFixture;

using RenderQueueTest = RenderFixture;

TEST_F(RenderQueueTest, ManyObjectsOfOneMeshAndKindAreOneDrawEvenWithOwnColours) {
    // A grid of 20 columns by 15 rows at 0.05 spacing runs from -0.5 to 0.45 in x and to 0.2 in y.
    // All of it lies in the view, so culling cannot lower the count.
    for (int i = 0; i < 300; ++i) {
        MeshRenderer& r = AddCube({(i % 20) * 0.05f - 0.5f, (i / 20) * 0.05f - 0.5f, 0});
        // Per-object colours (the ball, colour walls) use instances; they still batch.
        if (i % 3 == 0)
            r.MaterialInstance()->SetColor(Material::BASE_COLOR, glm::vec4(0.1f * (i % 7), 1, 1, 1));
    }
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.instances, 300);
    EXPECT_EQ(stats.drawCalls, 2);  // the backdrop and the road
    // Each instance carries its own colour.
    const auto& instances = renderer.Queue().Instances();
    int tinted = 0;
    // Green is 1 only on the recoloured cubes, since the shared material has 0.5. Every third of
    // 300 gives 100.
    for (const InstanceData& d : instances) tinted += d.color.g == 1.0f ? 1 : 0;
    EXPECT_EQ(tinted, 100);
}

TEST_F(RenderQueueTest, MeshTextureAndKindSplitBatches) {
    Material& patterned = resources.Materials().Create("Patterned", ShaderKind::Lit);
    patterned.SetTexture(Material::MAIN_TEX, &resources.PatternTexture(Pattern::Dots));
    Material& unlit = resources.Materials().Create("Flat", ShaderKind::Unlit);
    AddCube({0, 0, 0});
    AddCube({0.1f, 0, 0});
    AddCube({0.2f, 0, 0}, &patterned);
    AddCube({0.3f, 0, 0}, &unlit);
    MeshRenderer& sphere = AddCube({0.4f, 0, 0});
    sphere.SetMesh(&resources.Sphere());
    // The two plain cubes share a batch. The others differ from them in one thing each, texture,
    // kind or mesh, which makes 1 + 3 batches.
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.batches, 4);
    EXPECT_EQ(stats.instances, 5);
}

TEST_F(RenderQueueTest, FadingOpaqueMaterialDrawsTransparentFarToNear) {
    Material& gate = resources.Materials().Create("Gate", ShaderKind::Lit);
    AddCube({0, 0, 0});
    // The near gate is added before the far one, so the order expected below can only come from
    // sorting.
    MeshRenderer& nearGate = AddCube({0, 0, -1}, &gate);
    MeshRenderer& farGate = AddCube({0, 0, 3}, &gate);
    // The material was created without a blend mode. An alpha below 1 on the instance is what
    // moves the gate to the transparent pass.
    nearGate.MaterialInstance()->SetColor(Material::BASE_COLOR, glm::vec4(1, 1, 1, 0.5f));
    farGate.MaterialInstance()->SetColor(Material::BASE_COLOR, glm::vec4(1, 1, 1, 0.25f));
    Draw();
    const RenderQueue& q = renderer.Queue();
    ASSERT_EQ(q.Batches().size(), 2u);  // the opaque cube; the two fading gates
    EXPECT_EQ(q.OpaqueBatchCount(), 1u);
    // With one opaque batch, index 1 is the first transparent one.
    const Batch& transparent = q.Batches()[1];
    EXPECT_EQ(transparent.key.blend, BlendMode::Alpha);
    ASSERT_EQ(transparent.count, 2u);
    // Column 3 of the model matrix is the position. The camera is at z = -10, so z = 3 is 13 away
    // and z = -1 only 9.
    EXPECT_FLOAT_EQ(q.Instances()[transparent.first].model[3].z, 3.0f);  // far first
    EXPECT_FLOAT_EQ(q.Instances()[transparent.first + 1].model[3].z, -1.0f);
}

TEST_F(RenderQueueTest, OpaqueInstancesOfABatchDrawNearToFar) {
    // Near first, so that what they hide fails the depth test before it is shaded.
    for (float z : {3.0f, -1.0f, 1.0f, 0.0f}) AddCube({0, 0, z});
    // Another kind makes a second batch. The order is checked inside each batch, not across the
    // two, whose depths overlap.
    Material& other = resources.Materials().Create("Other", ShaderKind::Unlit);
    for (float z : {2.0f, -2.0f}) AddCube({0.2f, 0, z}, &other);
    Draw();
    const RenderQueue& q = renderer.Queue();
    ASSERT_EQ(q.OpaqueBatchCount(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        const Batch& batch = q.Batches()[b];
        // Starts at 1 to compare each instance with the one before it. A smaller z is nearer, as
        // the camera looks along +z.
        for (uint32_t i = 1; i < batch.count; ++i)
            EXPECT_LT(q.Instances()[batch.first + i - 1].model[3].z,
                      q.Instances()[batch.first + i].model[3].z)
                << "batch " << b << ", instance " << i;
    }
}

TEST_F(RenderQueueTest, OnlyVisibleEnabledActiveAndOnScreenRenderersDraw) {
    MeshRenderer& shown = AddCube({0, 0, 0});
    MeshRenderer& hidden = AddCube({0.1f, 0, 0});
    MeshRenderer& disabled = AddCube({0.2f, 0, 0});
    MeshRenderer& inactive = AddCube({0.3f, 0, 0});
    AddCube({5, 0, 0});  // beyond the view's right edge at x = 1
    MeshRenderer& faded = AddCube({0.4f, 0, 0});
    hidden.SetVisible(false);
    disabled.SetEnabled(false);
    inactive.Object().SetActive(false);
    faded.MaterialInstance()->SetColor(Material::BASE_COLOR, glm::vec4(1, 1, 1, 0));
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.instances, 1);
    // Only the cube outside the view counts as culled. The hidden, disabled, inactive and fully
    // faded ones are left out without being counted.
    EXPECT_EQ(stats.culled, 1);
    EXPECT_EQ(renderer.Queue().Instances()[0].model[3], shown.GetTransform().LocalToWorld()[3]);

    // Coming back registers again; going away after destruction leaves nothing dangling.
    inactive.Object().SetActive(true);
    // The shown cube and the reactivated one. The other three stay out because their own switch or
    // alpha still holds them back.
    EXPECT_EQ(Draw().instances, 2);
    scene.Destroy(shown.Object());
    // The destroyed object must have left the registry by the next draw, which otherwise would
    // reach a renderer that is gone.
    scene.FlushDestroyed();
    EXPECT_EQ(Draw().instances, 1);
}

TEST_F(RenderQueueTest, GradientRendererSetsTheBackdropInsteadOfDrawing) {
    Material& backdrop = resources.Materials().Create("Backdrop", ShaderKind::Gradient);
    backdrop.SetColor(Material::COLOR, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    backdrop.SetColor(Material::COLOR2, glm::vec4(0.4f, 0.5f, 0.6f, 1));
    // These colours hold as long as no gradient renderer is in the scene. The first frame confirms
    // them before one is added.
    renderer.SetBackdrop(glm::vec4(1), glm::vec4(0));
    renderer.Render();
    EXPECT_EQ(renderer.Queue().View().backdropTop, glm::vec4(1));

    scene.CreateObject("Backdrop").AddComponent<MeshRenderer>(&resources.Quad(), &backdrop);
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.instances, 0);
    // The gradient quad adds no instance and no draw of its own: the single call is the backdrop,
    // now in the material's colours.
    EXPECT_EQ(stats.drawCalls, 1);
    // COLOR becomes the top of the backdrop and COLOR2 the bottom.
    EXPECT_EQ(renderer.Queue().View().backdropTop, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(renderer.Queue().View().backdropBottom, glm::vec4(0.4f, 0.5f, 0.6f, 1));
}

TEST_F(RenderQueueTest, WithoutACameraOnlyTheBackdropIsDrawn) {
    AddCube({0, 0, 0});
    // Without an enabled camera there is no view to place the cube in, so it is not collected, yet
    // the frame still paints its backdrop.
    camera->SetEnabled(false);
    const FrameStats& stats = Draw();
    EXPECT_FALSE(renderer.Queue().View().hasCamera);
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.instances, 0);
}

// Both bursts leave their material unset and so share mesh, kind and the soft dot texture. That
// lets 2 * 10 particles go out as one batch.
TEST_F(RenderQueueTest, ParticlesAreCameraFacingInstancesInOneTransparentBatch) {
    for (int i = 0; i < 2; ++i) {
        SceneObject& fx = scene.CreateObject("Burst");
        ParticleSettings s;
        s.count = 10;
        s.stopAction = StopAction::None;
        fx.AddComponent<ParticleSystem>(s).Play();
    }
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.particles, 20);
    EXPECT_EQ(stats.batches, 1);
    const Batch& b = renderer.Queue().Batches()[0];
    EXPECT_EQ(b.key.kind, ShaderKind::Particle);
    EXPECT_EQ(b.key.mesh, &resources.Quad());
    EXPECT_EQ(b.key.texture, &resources.SoftDot());
    // The quad's normal (-z) points back at the camera, which looks along +z.
    const glm::mat4& m = renderer.Queue().Instances()[b.first].model;
    // Column 2 is the quad's own z axis in world space. As its normal is -z, this axis must point
    // away from the camera.
    EXPECT_GT(glm::dot(glm::vec3(m[2]), glm::vec3(0, 0, 1)), 0.0f);
}

TEST_F(RenderQueueTest, ParticleSystemsSortAsWholesFarToNearEvenWhereTheirParticlesInterleave) {
    // Two bursts at one spot with different textures, their particles' depths interleaved, and a
    // fading cube between them and the camera: three draws (one per renderer), farthest first.
    Material& sparks = resources.Materials().Create("Sparks", ShaderKind::Particle, BlendMode::Alpha);
    sparks.SetTexture(Material::MAIN_TEX, &resources.PatternTexture(Pattern::Dots));
    // Puts a burst at the given depth and lets it fly for half a second, so its particles end up
    // to spread * 0.5 from their start. A null material leaves the system on its default look.
    auto burst = [&](Material* m, float z, float spread) -> ParticleSystem& {
        SceneObject& fx = scene.CreateObject("Burst");
        fx.GetTransform().SetLocalPosition({0, 0, z});
        ParticleSettings s;
        s.count = 8;
        s.startSpeedMin = s.startSpeedMax = spread;
        s.stopAction = StopAction::None;
        ParticleSystem& ps = fx.AddComponent<ParticleSystem>(s);
        ps.material = m;
        ps.Play();
        ps.Simulate(0.5f);
        return ps;
    };
    // Reaches at most z = 0.8 + 1.6 * 0.5 = 1.6, while the farther burst starts at 1.6 - 0.8 * 0.5
    // = 1.2. Between the two their particles can mix.
    const ParticleSystem& nearer = burst(nullptr, 0.8f, 1.6f);  // by its middle; some particles fly far
    const ParticleSystem& farther = burst(&sparks, 1.6f, 0.8f);
    float nearerDeepest = -1e9f, fartherShallowest = 1e9f;
    for (const Particle& p : nearer.Particles()) nearerDeepest = std::max(nearerDeepest, p.position.z);
    for (const Particle& p : farther.Particles())
        fartherShallowest = std::min(fartherShallowest, p.position.z);
    // Guards the test itself: without this overlap, sorting single particles would give the same
    // order as sorting whole systems and the checks below would prove nothing.
    ASSERT_GT(nearerDeepest, fartherShallowest) << "the bursts' particles should interleave in depth";
    Material& fading = resources.Materials().Create("Fading", ShaderKind::Lit);
    fading.SetColor(Material::BASE_COLOR, glm::vec4(1, 1, 1, 0.5f));
    // At z = -3 the cube is nearest to the camera, so it has to be the last of the three draws.
    AddCube({0, 0, -3}, &fading);

    const FrameStats& stats = Draw();
    const RenderQueue& q = renderer.Queue();
    ASSERT_EQ(q.OpaqueBatchCount(), 0u);
    // Sorting particle by particle would switch texture back and forth in the mixed depths and
    // make more than three batches.
    ASSERT_EQ(stats.batches, 3);
    EXPECT_EQ(q.Batches()[0].key.texture, &resources.PatternTexture(Pattern::Dots));
    EXPECT_EQ(q.Batches()[1].key.texture, &resources.SoftDot());
    EXPECT_EQ(q.Batches()[2].key.kind, ShaderKind::Lit);
    for (const Batch& b : q.Batches()) {
        for (uint32_t i = 1; i < b.count; ++i)
            EXPECT_GE(q.Instances()[b.first + i - 1].model[3].z, q.Instances()[b.first + i].model[3].z)
                << "within a renderer, far to near";
    }
}

TEST_F(RenderQueueTest, TrailIsAStripOfTwoVerticesPerPointWithTheGradientAlongIt) {
    SceneObject& ball = scene.CreateObject("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.gradient = ColorGradient(glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 0));
    trail.startWidth = 0.2f;
    trail.endWidth = 0.2f;
    // Samples are taken by hand after each step of 0.1 in x, so four points give 4 * 2 = 8
    // vertices.
    for (int i = 0; i < 4; ++i) {
        ball.GetTransform().SetLocalPosition({0.1f * i, 0, 0});
        trail.Sample();
    }
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.trails, 1);
    EXPECT_EQ(stats.trailVertices, 8);
    // One call for the backdrop and one for the whole strip.
    EXPECT_EQ(stats.drawCalls, 2);
    const auto& v = renderer.Queue().TrailVertices();
    EXPECT_EQ(v.front().color, glm::vec4(1, 0, 0, 1));  // head
    EXPECT_EQ(v.back().color, glm::vec4(0, 0, 1, 0));   // tail
    // Across the motion (x), facing the camera: the pair differs in y by the width.
    EXPECT_NEAR(std::abs(v[0].position.y - v[1].position.y), 0.2f, 1e-5f);
}
