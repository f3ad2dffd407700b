#include "engine/platform/MainLoop.h"

#include <SDL.h>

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

}  // namespace engine
