// Steady-state costs of the reactive library: a value notifying its subscribers, a stream
// publishing, the per-frame work of the scheduler and a pool renting and returning. Each reports
// the heap allocations per iteration, which must be zero.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/reactive/EventStream.h"
#include "engine/reactive/ObjectPool.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/ReactiveScheduler.h"

namespace {

constexpr int SUBSCRIBERS = 10;

void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    // Dividing the total by the iterations gives an average, so one stray allocation in 1000
    // iterations shows as 0.001 and not as 0. Call it after the timing loop, when both figures are
    // final.
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(scope.Count()) / static_cast<double>(state.iterations()));
}

void BM_ObservableNotify10(benchmark::State& state) {
    engine::ObservableValue<int> value(0);
    int sum = 0;
    // Declared after value and sum, so the subscriptions are destroyed first, while the value and
    // the int their lambdas refer to still exist.
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < SUBSCRIBERS; ++i)
        subscriptions.push_back(value.Subscribe([&sum](const int& v) { sum += v; }));
    int next = 1;
    // One notification runs before the scope opens, so first-call costs stay out of the count. The
    // rising number makes each set a change: 1 against the initial 0, then 2, 3 and so on.
    value.SetValue(next++);
    bench::AllocationScope scope;
    for (auto _ : state) value.SetValue(next++);
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ObservableNotify10);

void BM_EventStreamPublish10(benchmark::State& state) {
    engine::EventStream<engine::Unit> stream;
    int count = 0;
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < SUBSCRIBERS; ++i)
        subscriptions.push_back(stream.Subscribe([&count](const engine::Unit&) { ++count; }));
    // As with the value above, the first publish happens before counting starts.
    stream.Publish({});
    bench::AllocationScope scope;
    for (auto _ : state) stream.Publish({});
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_EventStreamPublish10);

// One frame of the scheduler with ten per-frame subscribers and a running timer.
void BM_SchedulerFrame(benchmark::State& state) {
    engine::Scene scene;
    engine::FrameLoop loop(scene);
    engine::ReactiveScheduler scheduler;
    scheduler.Attach(loop);
    int frames = 0;
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < SUBSCRIBERS; ++i)
        subscriptions.push_back(
            scheduler.EveryUpdate().Subscribe([&frames](const engine::Unit&) { ++frames; }));
    // The timer is set a billion seconds ahead, about 6e10 frames of 1/60 s, so it stays pending
    // throughout and each measured frame includes the cost of a waiting timer. The subscription is
    // held in a variable until the benchmark ends.
    auto timer = scheduler.Timer(1e9f).Subscribe([](const engine::Unit&) {});
    loop.RunFrame(1.0f / 60.0f);
    bench::AllocationScope scope;
    // The scheduler is driven only through the loop it was attached to, so the figure includes the
    // frame loop's own work.
    for (auto _ : state) loop.RunFrame(1.0f / 60.0f);
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_SchedulerFrame);

class Tile : public engine::Component {};

// Supplies the pool with tiles that live on objects in a scene. It keeps only a reference, so the
// scene has to outlive the pool; the benchmark declares the scene first for that reason.
class TilePool : public engine::ObjectPool<Tile> {
  public:
    explicit TilePool(engine::Scene& scene) : _scene(scene) {}

  protected:
    Tile* CreateInstance() override { return &_scene.CreateObject("tile").AddComponent<Tile>(); }

  private:
    engine::Scene& _scene;
};

void BM_PoolRentReturn(benchmark::State& state) {
    engine::Scene scene;
    scene.BeginPlay();
    TilePool pool(scene);
    std::vector<Tile*> warm;
    // All 200 are rented before any goes back, so the pool cannot hand the same tile out twice and
    // has to make 200. The measured loop then has at most one of them out at a time.
    for (int i = 0; i < 200; ++i) warm.push_back(pool.Rent());
    for (Tile* t : warm) pool.Return(t);
    bench::AllocationScope scope;
    for (auto _ : state) {
        Tile* tile = pool.Rent();
        pool.Return(tile);
    }
    ReportAllocations(state, scope);
    // A count above 200 would mean the loop timed the making of tiles and not their reuse, so the
    // result is marked as an error.
    if (pool.CreatedCount() != 200) state.SkipWithError("the pool made instances in the steady state");
}
BENCHMARK(BM_PoolRentReturn);

}  // namespace
