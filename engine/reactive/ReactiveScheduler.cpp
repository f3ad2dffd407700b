#include "engine/reactive/ReactiveScheduler.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Frame times are floats: 60 frames of 1/60 s must make a full second, whatever the rounding.
constexpr double TIME_TOLERANCE_SECONDS = 1e-6;
}  // namespace

ReactiveScheduler::ReactiveScheduler() : _mainThread(std::make_shared<MainThreadQueue>()) {}

void ReactiveScheduler::Attach(FrameLoop& loop) {
    if (_attached) {
        Log::Warning("ReactiveScheduler is already attached to a frame loop");
        return;
    }
    _attached = true;
    loop.Add(FrameStage::Input, [this](float) { BeginFrame(); });
    loop.Add(FrameStage::AfterUpdate, [this](float) { AfterUpdate(); });
    loop.Add(FrameStage::Tweens, [this](float seconds) { AdvanceTimers(seconds); });
}

void ReactiveScheduler::BeginFrame() {
    _frameOpen = true;
}

void ReactiveScheduler::AfterUpdate() {
    _everyUpdate.Publish(Unit{});
    _mainThread->Drain();
}

void ReactiveScheduler::AdvanceTimers(float seconds) {
    _frameOpen = false;
    ++_timerTicks;
    _timerTick.Publish(seconds);
}

int64_t ReactiveScheduler::FirstCountedTick() const {
    // Subscribed between frames: the next frame counts. Mid-frame, before this frame's timer stage:
    // this frame has partly gone already, so counting starts with the next one.
    return _timerTicks + (_frameOpen ? 2 : 1);
}

Observable<Unit> ReactiveScheduler::Timer(float seconds) {
    return Observable<Unit>([this, seconds](Observable<Unit>::OnNext onNext, Observable<Unit>::OnEnd onEnd) {
        auto run = std::make_shared<detail::Run<Unit>>(std::move(onNext), std::move(onEnd));
        const int64_t firstTick = FirstCountedTick();
        run->SetDriver(_timerTick.Subscribe(
            [this, run, firstTick, seconds, elapsed = 0.0](const float& frameSeconds) mutable {
                if (_timerTicks < firstTick) return;
                elapsed += frameSeconds;
                if (elapsed + TIME_TOLERANCE_SECONDS < seconds) return;
                run->Next(Unit{});
                run->End(std::string());
            }));
        return Subscription(run, 1);
    });
}

}  // namespace engine
