#include "engine/platform/MainLoop.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/Window.h"

namespace engine {

FramePacer::FramePacer(int targetFps, bool vSync) {
    if (targetFps > 0)
        _target = 1.0 / targetFps;
    else
        _target = vSync ? 0.0 : 1.0 / DEFAULT_FPS;
}

float FramePacer::FrameSeconds(double measured) {
    return static_cast<float>(std::clamp(measured, 0.0, MAX_FRAME_SECONDS));
}

float FramePacer::FrameSeconds(double measured, FrameClock clock) {
    return clock == FrameClock::Fixed ? HEADLESS_FRAME_SECONDS : FrameSeconds(measured);
}

int RunHeadless(FrameLoop& loop, Application& app, int frames, const LoopHooks& hooks) {
    int run = 0;
    while ((frames < 0 || run < frames) && !app.QuitRequested()) {
        ++run;
        if (hooks.beforeFrame) hooks.beforeFrame(run);
        loop.RunFrame(HEADLESS_FRAME_SECONDS);
        if (hooks.afterFrame) hooks.afterFrame(run);
    }
    return run;
}

#if defined(__EMSCRIPTEN__)

namespace {

// The windowed loop's state while the browser drives it: one frame per animation frame, for as
// long as the page lives.
struct BrowserLoop {
    FrameLoop& loop;
    Window& window;
    EventPump& pump;
    Application& app;
    LoopHooks hooks;
    int maxFrames;
    FrameClock clock;
    int run = 0;
    double lastMs = 0.0;
    bool restartClock = true;  // the first frame, and the first after a pause, stand for a nominal one
};

void BrowserFrame(void* arg) {
    BrowserLoop& s = *static_cast<BrowserLoop*>(arg);
    if (s.app.QuitRequested() || (s.maxFrames >= 0 && s.run >= s.maxFrames)) {
        emscripten_cancel_main_loop();  // the last picture stays on the page
        return;
    }
    const double nowMs = emscripten_get_now();
    if (s.app.Paused()) {
        s.pump.Poll();
        s.restartClock = true;
        return;
    }
    const double measured = s.restartClock ? 1.0 / FramePacer::DEFAULT_FPS : (nowMs - s.lastMs) / 1000.0;
    s.restartClock = false;
    s.lastMs = nowMs;
    ++s.run;
    if (s.hooks.beforeFrame) s.hooks.beforeFrame(s.run);
    s.loop.RunFrame(FramePacer::FrameSeconds(measured, s.clock));
    if (s.hooks.afterFrame) s.hooks.afterFrame(s.run);
    s.window.Swap();
}

}  // namespace

// Hands the loop to the browser, which calls back once per animation frame (paced to the display;
// the application's target frame rate and vertical sync do not apply), and returns at once: the
// frames run after the caller has returned to the page's event loop, so whatever the loop uses must
// outlive the caller's stack. Frames stop once maxFrames have run or a quit was asked for, leaving
// the last one on show.
int RunWindowed(FrameLoop& loop, Window& window, EventPump& pump, Application& app, const LoopHooks& hooks,
                int maxFrames, FrameClock clock) {
    auto* state = new BrowserLoop{loop, window, pump, app, hooks, maxFrames, clock};  // the page's to keep
    emscripten_set_main_loop_arg(BrowserFrame, state, 0, /*simulate_infinite_loop=*/0);
    return 0;
}

#else

int RunWindowed(FrameLoop& loop, Window& window, EventPump& pump, Application& app, const LoopHooks& hooks,
                int maxFrames, FrameClock clock) {
    using Clock = std::chrono::steady_clock;
    constexpr auto PAUSED_POLL = std::chrono::milliseconds(50);
    int run = 0;
    Clock::time_point last = Clock::now();
    double measured = 1.0 / FramePacer::DEFAULT_FPS;  // the first frame stands for a nominal one
    while ((maxFrames < 0 || run < maxFrames) && !app.QuitRequested()) {
        if (app.Paused()) {
            pump.Poll();
            std::this_thread::sleep_for(PAUSED_POLL);
            last = Clock::now();
            measured = 1.0 / FramePacer::DEFAULT_FPS;
            continue;
        }
        window.ApplyVSync(app.VSync());
        FramePacer pacer(app.TargetFrameRate(), app.VSync());
        Clock::time_point start = Clock::now();
        ++run;
        if (hooks.beforeFrame) hooks.beforeFrame(run);
        loop.RunFrame(FramePacer::FrameSeconds(measured, clock));
        if (hooks.afterFrame) hooks.afterFrame(run);
        window.Swap();
        double busy = std::chrono::duration<double>(Clock::now() - start).count();
        double sleep = pacer.SleepSeconds(busy);
        if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        Clock::time_point now = Clock::now();
        measured = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    return run;
}

#endif

}  // namespace engine
