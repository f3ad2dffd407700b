// A steady frame of the core loop: components updating and routines waiting in every way. The
// counters report heap allocations per frame, which must stay at zero once routines are running.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/StartRoutine.h"

namespace {

using namespace engine;

class Ticker : public Component {
  public:
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++fixedTicks; }
    int ticks = 0;
    int fixedTicks = 0;
};

Routine Child(int* counter) {
    co_await WaitEndOfFrame{};
    ++*counter;
}

// Every kind of wait in one loop, so a steady frame exercises each of them.
Routine Mixed(int* counter, const Ticker* ticker) {
    for (;;) {
        co_await WaitFrame{};
        co_await WaitSeconds{0.05};
        co_await WaitUntil{[ticker] { return ticker->ticks % 2 == 0; }};
        co_await Child(counter);
        ++*counter;
    }
}

struct World {
    Scene scene;
    FrameLoop loop{scene};
    RoutineRunner runner{256};
    int counter = 0;

    explicit World(int routines) {
        runner.Attach(loop);
        for (int i = 0; i < routines; ++i) scene.CreateObject("ticker").AddComponent<Ticker>();
        scene.BeginPlay();
        for (Ticker* t : scene.FindComponents<Ticker>()) StartRoutine(*t, Mixed(&counter, t));
        for (int i = 0; i < 120; ++i) loop.RunFrame(1.0f / 60.0f);  // warm up: every wait has been used
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        world.loop.RunFrame(1.0f / 60.0f);
        allocations += scope.Count();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["routines"] = static_cast<double>(world.runner.ActiveCount());
}
BENCHMARK(BM_SteadyFrame)->Arg(10)->Arg(100)->Arg(200);

Routine WaitsOnce() {
    co_await WaitFrame{};
}

// Starting allocates the frame once; stopping frees it.
void BM_StartAndStop(benchmark::State& state) {
    World world(1);
    Ticker& owner = *world.scene.FindComponent<Ticker>();
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        RoutineHandle h = StartRoutine(owner, WaitsOnce());
        h.Stop();
        allocations += scope.Count();
    }
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_StartAndStop);

}  // namespace
