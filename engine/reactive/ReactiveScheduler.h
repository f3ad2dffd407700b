#pragma once
// The reactive library's clock on the main loop: one-shot timers in game time, the per-frame stream
// and the main-thread queue. An engine service: its owner attaches it to the frame loop once and
// registers it with scene.SetService; it must outlive the frame loop's use of it. Main thread only
// (except MainThreadQueue::Post).
//
// Where it runs in a frame: EveryUpdate is published after every component's Update, then the
// main-thread queue is drained (FrameStage::AfterUpdate); timers advance with the tweens
// (FrameStage::Tweens).
#include <cstdint>
#include <memory>

#include "engine/reactive/EventStream.h"
#include "engine/reactive/MainThreadQueue.h"
#include "engine/reactive/Observable.h"

namespace engine {

class FrameLoop;

class ReactiveScheduler {
  public:
    ReactiveScheduler();
    ReactiveScheduler(const ReactiveScheduler&) = delete;
    ReactiveScheduler& operator=(const ReactiveScheduler&) = delete;

    // Set-up only, once.
    void Attach(FrameLoop& loop);

    // Emits Unit once, then completes, when at least `seconds` of game time have passed since the
    // subscription. Game time is counted in whole frames from the frame after the one subscribed
    // in (a timer never fires early), so Timer(0) fires in the next frame. Cold: each subscription
    // runs its own timer, and dropping the subscription cancels it. Subscribe while the scheduler lives.
    Observable<Unit> Timer(float seconds);

    // Published once per frame, after the components' Update.
    EventStream<Unit>& EveryUpdate() { return _everyUpdate; }

    MainThreadQueue& MainThread() { return *_mainThread; }
    // For threads that may outlive the scheduler: what they post after it is gone is never run.
    std::shared_ptr<MainThreadQueue> SharedMainThread() { return _mainThread; }

    // Frames whose timer stage has run so far.
    int64_t TimerTicks() const { return _timerTicks; }

  private:
    void BeginFrame();
    void AfterUpdate();
    void AdvanceTimers(float seconds);
    int64_t FirstCountedTick() const;

    EventStream<Unit> _everyUpdate;
    EventStream<float> _timerTick;  // the frame's seconds, at FrameStage::Tweens
    std::shared_ptr<MainThreadQueue> _mainThread;
    int64_t _timerTicks = 0;
    bool _frameOpen = false;  // between a frame's input stage and its timer stage
    bool _attached = false;
};

}  // namespace engine
