#pragma once
// The frame order, in this one place:
//   input -> start pending components -> fixed steps as the accumulator demands (physics step and
//   trigger dispatch, then FixedUpdate) -> Update, then per-frame streams and the main-thread queue
//   -> routines waiting a frame -> tweens and timers -> render -> end-of-frame routines
//   -> destroyed objects freed.
// While the fixed steps are held (a full-screen advertisement covers the game) no fixed step runs and
// none is owed afterwards: the world stands still, everything else goes on.
// Engine services add their hooks once, at set-up; a frame itself allocates nothing.
#include <functional>
#include <vector>

namespace engine {

class Scene;

enum class FrameStage {
    Input,        // poll or inject pointer and key input
    FixedStep,    // once per fixed step, before the components' FixedUpdate (physics lives here)
    AfterUpdate,  // after every component's Update: per-frame streams, main-thread queue
    Routines,     // routines waiting for the next frame or some seconds
    Tweens,       // tweens and one-shot timers
    Render,       // draw the frame (absent headless)
    EndOfFrame,   // routines waiting for the end of the frame
};
inline constexpr int FRAME_STAGE_COUNT = static_cast<int>(FrameStage::EndOfFrame) + 1;

class FrameLoop {
  public:
    using Hook = std::function<void(float seconds)>;  // seconds: the frame's or the fixed step's

    explicit FrameLoop(Scene& scene) : _scene(scene) {}

    Scene& GetScene() const { return _scene; }

    // Set-up only, never from inside a hook. Hooks of one stage run in the order they were added.
    void Add(FrameStage stage, Hook hook);

    // Runs one whole frame that stands for frameSeconds of game time.
    void RunFrame(float frameSeconds);

    // Physics catch-up is capped so that one long frame (a debugger stop) cannot stall the game.
    void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps; }
    double FixedAccumulator() const { return _accumulator; }

    // Holds the world (physics, triggers, FixedUpdate) still from the next frame on, or lets it go
    // on. Time spent held is not caught up later.
    void HoldFixedSteps(bool held) { _fixedStepsHeld = held; }
    bool FixedStepsHeld() const { return _fixedStepsHeld; }

  private:
    void RunStage(FrameStage stage, float seconds);

    Scene& _scene;
    std::vector<Hook> _hooks[FRAME_STAGE_COUNT];
    double _accumulator = 0.0;
    int _maxFixedSteps = 8;
    bool _fixedStepsHeld = false;
};

}  // namespace engine
