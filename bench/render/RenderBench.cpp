// One frame of drawing a long road: ~300 tiles with their walls, diamonds and a gate, the ball with
// its trail and a particle burst, all in view. The null renderer builds the whole draw list (the
// part that runs on the CPU for every renderer); the GL one also submits it, when a display is
// there (run under xvfb-run). Counters: heap allocations per frame (must be 0), draw calls and
// instances per frame (the game's budget is 50 draw calls).
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/Window.h"
#include "engine/render/NullRenderer.h"
#include "tests/engine/render/DemoRoad.h"

namespace {

using namespace engine;

constexpr int TILES = 300;

// What changes every frame in the game: diamonds spin, the ball runs on, the burst flies.
struct Animator {
    std::vector<Transform*> diamonds;
    Transform* ball = nullptr;
    TrailRenderer* trail = nullptr;
    ParticleSystem* burst = nullptr;
    float z = 0.0f;

    Animator(Scene& scene, const demo::DemoRoad& road) {
        for (MeshRenderer* r : scene.FindComponents<MeshRenderer>())
            if (r->Object().Name() == "Diamond") diamonds.push_back(&r->GetTransform());
        ball = &road.ball->GetTransform();
        trail = road.ball->GetComponent<TrailRenderer>();
        burst = road.burst;
    }

    void Step(float dt) {
        glm::quat spin = Transform::FromYawDegrees(220.0f * dt);
        for (Transform* d : diamonds) d->SetLocalRotation(spin * d->LocalRotation());
        z += dt * 6.0f;
        if (z > 3.0f) z = -3.0f;
        glm::vec3 p = ball->LocalPosition();
        ball->SetLocalPosition({p.x, p.y, z});
        trail->Sample();
        if (!burst->IsAlive()) burst->Play();
        burst->Simulate(dt);
    }
};

void ReportFrame(benchmark::State& state, const Renderer& renderer, uint64_t allocations) {
    const FrameStats& s = renderer.Stats();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["culled"] = s.culled;
    if (allocations > 0) state.SkipWithError("a steady frame allocated");
    if (s.drawCalls > 50) state.SkipWithError("over the budget of 50 draw calls");
}

void BM_NullRendererFrame(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    RenderRegistry registry;
    RenderResources resources;
    Scene scene;
    scene.SetService<RenderRegistry>(&registry);
    demo::DemoRoad road = demo::BuildDemoRoad(scene, resources, TILES);
    demo::Frame(*road.camera, road.middle, 60.0f);
    scene.BeginPlay();
    NullRenderer renderer(registry, resources);
    renderer.SetViewport(540, 960);
    Animator animator(scene, road);
    for (int i = 0; i < 300; ++i) {  // warm up: every buffer at its steady size
        animator.Step(1.0f / 60.0f);
        renderer.Render();
    }
    bench::AllocationScope allocations;
    for (auto _ : state) {
        animator.Step(1.0f / 60.0f);
        renderer.Render();
        benchmark::DoNotOptimize(renderer.Stats().instances);
    }
    ReportFrame(state, renderer, allocations.Count());
}
BENCHMARK(BM_NullRendererFrame);

void BM_GlRendererFrame(benchmark::State& state) {
    if (!DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Log::SetMinimumLevel(LogLevel::Warning);
    RuntimeOptions options;
    options.headless = false;
    EngineRuntime runtime(options);
    if (!runtime.Windowed()) {
        state.SkipWithError("no GL window");
        return;
    }
    runtime.App().SetVSync(false);
    runtime.GetWindow()->ApplyVSync(false);
    demo::DemoRoad road = demo::BuildDemoRoad(runtime.GetScene(), runtime.Resources(), TILES);
    demo::Frame(*road.camera, road.middle, 60.0f);
    runtime.GetScene().BeginPlay();
    Animator animator(runtime.GetScene(), road);
    Renderer& renderer = runtime.GetRenderer();
    for (int i = 0; i < 60; ++i) {
        animator.Step(1.0f / 60.0f);
        renderer.Render();
        runtime.GetWindow()->Swap();
    }
    bench::AllocationScope allocations;
    for (auto _ : state) {
        animator.Step(1.0f / 60.0f);
        renderer.Render();
        runtime.GetWindow()->Swap();  // waits for the frame, so the time is the GPU's too
    }
    ReportFrame(state, renderer, allocations.Count());
}
BENCHMARK(BM_GlRendererFrame)->Unit(benchmark::kMillisecond);

}  // namespace
