// One fixed physics step over a road of 300 static ground tiles with the ball, a sphere trigger,
// running along it and entering and leaving tiles as it goes. The counters give heap allocations per
// step, ours (operator new) and Bullet's (its aligned allocator, hooked below): both must stay at zero
// once the road has been run over once.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

std::atomic<uint64_t> g_bulletAllocations{0};

void* CountedBulletAlloc(size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

// Before main, so every block Bullet ever takes goes through the same pair of functions.
const bool g_hooked = [] {
    btAlignedAllocSetCustom(CountedBulletAlloc, std::free);
    return true;
}();

constexpr int TILES = 300;
constexpr float STEP_SECONDS = 1.0f / 50.0f;
constexpr float BALL_SPEED = 12.0f;  // units per second, near the game's top speed

struct Road {
    Scene scene;
    PhysicsWorld physics{scene};
    RigidBody* ball = nullptr;
    Transform* ballTransform = nullptr;
    Transform* area = nullptr;

    explicit Road(bool gameLike) {
        scene.BeginPlay();
        // As the ground pool keeps them: every tile under one pool root.
        Transform* root = gameLike ? &scene.CreateObject("pool").GetTransform() : nullptr;
        for (int i = 0; i < TILES; ++i) {
            SceneObject& tile = scene.CreateObject("tile", root);
            tile.GetTransform().SetLocalPosition({0, -5.5f, float(i)});
            tile.AddComponent<BoxCollider>(glm::vec3(1, 10, 1)).SetTrigger(true);
        }
        SceneObject& object = scene.CreateObject("ball");
        object.GetTransform().SetLocalPosition({0, -0.1f, 0});
        object.AddComponent<SphereCollider>(0.4f).SetTrigger(true);
        ball = &object.AddComponent<RigidBody>();
        ball->SetUseGravity(false);
        ball->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        ball->SetVelocity({0, 0, BALL_SPEED});
        ballTransform = &object.GetTransform();
        if (gameLike) {
            SceneObject& volume = scene.CreateObject("area");
            volume.SetLayer(Layers::IGNORE_RAYCAST);
            volume.AddComponent<BoxCollider>(glm::vec3(12, 12, 24)).SetTrigger(true);
            volume.AddComponent<RigidBody>().SetKinematic(true);
            area = &volume.GetTransform();
        }
        // Warm up: run the whole road there and back, so every pair cache and list has grown.
        for (int i = 0; i < 2 * int(TILES / (BALL_SPEED * STEP_SECONDS)) + 10; ++i) Step(gameLike);
    }

    // The ball turns at the road's ends; the play area follows it, as the camera's volume does.
    void Step(bool groundRays) {
        float z = ballTransform->LocalPosition().z;
        glm::vec3 v = ball->Velocity();
        if ((z > TILES - 1.5f && v.z > 0) || (z < 0.5f && v.z < 0)) ball->SetVelocity(-v);
        if (area) area->SetLocalPosition({0, 0, z});
        physics.Step(STEP_SECONDS);
        if (groundRays) {
            glm::vec3 p = ballTransform->LocalPosition();
            benchmark::DoNotOptimize(physics.Raycast(p + glm::vec3(0.25f, 0, 0), {0, -1, 0}, 0.6f));
            benchmark::DoNotOptimize(physics.Raycast(p - glm::vec3(0.25f, 0, 0), {0, -1, 0}, 0.6f));
        }
    }
};

void Report(benchmark::State& state, const Road& road, uint64_t ours, uint64_t bullets) {
    double steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(ours) / steps);
    state.counters["bullet_allocs/step"] = benchmark::Counter(static_cast<double>(bullets) / steps);
    state.counters["bodies"] = static_cast<double>(road.physics.BodyCount());
}

void RunSteps(benchmark::State& state, bool gameLike) {
    Road road(gameLike);
    uint64_t ours = 0, bullets = 0;
    for (auto _ : state) {
        uint64_t bulletBefore = g_bulletAllocations.load(std::memory_order_relaxed);
        bench::AllocationScope scope;
        road.Step(gameLike);
        ours += scope.Count();
        bullets += g_bulletAllocations.load(std::memory_order_relaxed) - bulletBefore;
    }
    Report(state, road, ours, bullets);
}

// What the task asks for: 300 static boxes and one moving sphere trigger.
void BM_StepStaticBoxesAndSphereTrigger(benchmark::State& state) {
    RunSteps(state, false);
}
BENCHMARK(BM_StepStaticBoxesAndSphereTrigger);

// The game's own load: tiles under a pool root, a kinematic play-area volume over ~24 tiles that moves
// every step, and the ball's two ground rays.
void BM_StepWithPlayAreaAndGroundRays(benchmark::State& state) {
    RunSteps(state, true);
}
BENCHMARK(BM_StepWithPlayAreaAndGroundRays);

void BM_GroundRay(benchmark::State& state) {
    Road road(true);
    uint64_t ours = 0, bullets = 0;
    for (auto _ : state) {
        uint64_t bulletBefore = g_bulletAllocations.load(std::memory_order_relaxed);
        bench::AllocationScope scope;
        benchmark::DoNotOptimize(road.physics.Raycast({0.25f, -0.1f, 150.3f}, {0, -1, 0}, 0.6f));
        ours += scope.Count();
        bullets += g_bulletAllocations.load(std::memory_order_relaxed) - bulletBefore;
    }
    state.counters["allocs/ray"] = benchmark::Counter(static_cast<double>(ours) / state.iterations());
    state.counters["bullet_allocs/ray"] =
        benchmark::Counter(static_cast<double>(bullets) / state.iterations());
}
BENCHMARK(BM_GroundRay);

}  // namespace
