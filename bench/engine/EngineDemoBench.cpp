// One headless frame of the engine demo: the whole engine layer at once (input, physics with its
// trigger dispatch, routines, tweens, the reactive scheduler, the null renderer's draw list, the
// UI's pointer feed and the null audio device), exactly as ricochet-demo --headless runs it.
// Counters: heap allocations per frame and the number of frames that allocated at all. A frame of
// the ball running with no input (bounces included: blip, punch, burst, label) must allocate nothing.
#include <benchmark/benchmark.h>

#include "apps/engine-demo/DemoBall.h"
#include "apps/engine-demo/EngineDemo.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"

namespace {

constexpr int WARM_UP_FRAMES = 1200;  // 20 s: many bounces and (with taps) turns, every buffer grown

void BM_HeadlessDemoFrame(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    demo::DemoSettings settings;
    settings.autotap = state.range(0) != 0;
    demo::EngineDemo app(settings, /*headless=*/true);
    app.Run(WARM_UP_FRAMES);
    const int bouncesBefore = app.Ball().Bounces();
    const int turnsBefore = app.Ball().Turns();

    uint64_t allocations = 0;
    uint64_t framesAllocating = 0;
    for (auto _ : state) {
        bench::AllocationScope frame;
        app.Run(1);
        const uint64_t made = frame.Count();
        allocations += made;
        framesAllocating += made > 0;
    }

    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
    state.counters["bounces"] = app.Ball().Bounces() - bouncesBefore;
    state.counters["turns"] = app.Ball().Turns() - turnsBefore;
    state.counters["draw_calls"] = app.Runtime().GetRenderer().Stats().drawCalls;
    if (!settings.autotap && allocations > 0) state.SkipWithError("an idle headless frame allocated");
}
BENCHMARK(BM_HeadlessDemoFrame)->ArgName("autotap")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
