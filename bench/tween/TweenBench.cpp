// Steady-state cost of the tween manager: 500 tweens advanced by one frame. They loop forever so
// that every iteration updates all of them. Allocations per iteration must be zero.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr int TWEENS = 500;
constexpr float FRAME = 1.0f / 60.0f;

void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(scope.Count()) / static_cast<double>(state.iterations()));
}

// Transform tweens of the kinds the road plays: moves, scales and punches.
void BM_Update500TransformTweens(benchmark::State& state) {
    engine::Scene scene;
    engine::TweenManager tweens;
    tweens.SetCapacity(TWEENS, 50);
    for (int i = 0; i < TWEENS; ++i) {
        engine::Transform& t = scene.CreateObject("object").GetTransform();
        const float seconds = 0.5f + 0.001f * static_cast<float>(i);
        switch (i % 3) {
            case 0:
                tweens.LocalMoveY(t, 1.0f, seconds).SetRelative().SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 1:
                tweens.LocalScale(t, 0.0f, seconds).SetEase(engine::Ease::InOutCubic).SetLoops(-1);
                break;
            default:
                tweens.PunchScale(t, glm::vec3(0.3f), seconds).SetLoops(-1);
                break;
        }
    }
    tweens.Update(FRAME);
    bench::AllocationScope scope;
    for (auto _ : state) tweens.Update(FRAME);
    ReportAllocations(state, scope);
    state.counters["tweens"] = static_cast<double>(tweens.ActiveTweens());
}
BENCHMARK(BM_Update500TransformTweens);

// Generic tweens through getters and setters (material alpha, camera size ...).
void BM_Update500GenericTweens(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(TWEENS, 0.0f);
    for (float& v : values)
        tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.75f)
            .SetEase(engine::Ease::OutBack)
            .SetLoops(-1, engine::LoopType::Yoyo);
    tweens.Update(FRAME);
    bench::AllocationScope scope;
    for (auto _ : state) tweens.Update(FRAME);
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Update500GenericTweens);

// Fifty looping sequences of ten tweens each, with a callback per loop.
void BM_Update50Sequences(benchmark::State& state) {
    engine::Scene scene;
    engine::TweenManager tweens;
    int callbacks = 0;
    for (int s = 0; s < 50; ++s) {
        engine::Transform& t = scene.CreateObject("object").GetTransform();
        engine::Sequence seq = tweens.CreateSequence();
        for (int i = 0; i < 5; ++i) {
            seq.Append(tweens.LocalMoveX(t, static_cast<float>(i), 0.1f));
            seq.Join(tweens.LocalScaleY(t, 0.5f + 0.1f * static_cast<float>(i), 0.1f));
        }
        seq.AppendCallback([&callbacks] { ++callbacks; }).SetLoops(-1, engine::LoopType::Yoyo);
    }
    tweens.Update(FRAME);
    bench::AllocationScope scope;
    for (auto _ : state) tweens.Update(FRAME);
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(BM_Update50Sequences);

// Making and finishing a transform tween each iteration: the slot comes from the free list.
void BM_CreateAndCompleteTransformTween(benchmark::State& state) {
    engine::Scene scene;
    engine::TweenManager tweens;
    engine::Transform& t = scene.CreateObject("object").GetTransform();
    tweens.LocalMove(t, glm::vec3(1.0f), 0.2f).Complete();
    tweens.Update(FRAME);
    bench::AllocationScope scope;
    for (auto _ : state) {
        tweens.LocalMove(t, glm::vec3(1.0f), 0.2f).SetEase(engine::Ease::OutCubic).Complete();
        tweens.Update(FRAME);
    }
    ReportAllocations(state, scope);
}
BENCHMARK(BM_CreateAndCompleteTransformTween);

}  // namespace
