#pragma once
// The two ways to drive a FrameLoop. Input hooks (FrameStage::Input) and rendering
// (FrameStage::Render) are the caller's hooks on the loop; these functions only decide when a frame
// runs and how long it stands for. Main thread only.
#include <functional>

namespace engine {

class Application;
class EventPump;
class FrameLoop;
class Window;

struct LoopHooks {
    std::function<void(int frame)> beforeFrame;  // frame: 1 for the first frame run by this call
    std::function<void(int frame)> afterFrame;   // after the frame, before the window swaps (screenshots)
};

// What a windowed frame stands for in game time.
enum class FrameClock {
    Measured,  // its measured duration, capped: the game keeps pace with the wall clock
    Fixed,     // exactly HEADLESS_FRAME_SECONDS, as headless: the same seed and input give the same run
};

// Frame pacing for the windowed loop: measured frame durations, capped, and how long to wait to hold
// the target frame rate. Pure arithmetic, so it is tested without a clock.
class FramePacer {
  public:
    static constexpr double MAX_FRAME_SECONDS = 0.1;  // a stall (debugger, window drag) counts as this
    static constexpr int DEFAULT_FPS = 60;            // without a target and without vertical sync

    // targetFps <= 0 means none: with vertical sync the swap paces, otherwise DEFAULT_FPS does.
    FramePacer(int targetFps, bool vSync);

    // Seconds one frame should take; 0 when the swap alone paces.
    double TargetSeconds() const { return _target; }
    // What a frame that measured `measured` seconds stands for in game time.
    static float FrameSeconds(double measured);
    static float FrameSeconds(double measured, FrameClock clock);
    // How long to sleep after `busy` seconds of work so the frame lasts TargetSeconds().
    double SleepSeconds(double busy) const { return busy < _target ? _target - busy : 0.0; }

  private:
    double _target;
};

// Runs `frames` frames of exactly 1/60 s each (or until the application asks to quit, when frames
// < 0 only then), with no window, no sleeping and no wall clock. Returns the frames run.
int RunHeadless(FrameLoop& loop, Application& app, int frames, const LoopHooks& hooks = {});
inline constexpr float HEADLESS_FRAME_SECONDS = 1.0f / 60.0f;

// Runs frames on the window until the application asks to quit (or maxFrames, when >= 0), each
// standing for what clock says, paced to Application::TargetFrameRate and vertical sync, swapping
// after each frame (a fixed clock still paces: a fast machine shows the run at its real speed, a slow
// one in slow motion, never a different run). While the application is paused (background, focus
// lost) no frame runs: events are still polled and the clock restarts on resume, so no huge frame
// follows. Returns the frames run.
// In the browser it returns at once (0) and the page's animation frames run the loop afterwards, so
// all it uses must outlive the caller (see MainLoop.cpp).
int RunWindowed(FrameLoop& loop, Window& window, EventPump& pump, Application& app,
                const LoopHooks& hooks = {}, int maxFrames = -1, FrameClock clock = FrameClock::Measured);

}  // namespace engine
