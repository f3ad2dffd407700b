/*
 * Runs a frame by interleaving the hooks stored per stage with the scene's own passes. Time
 * changes as the frame goes: frameCount and deltaTime before the first hook, fixedTime after each
 * step, and time last, so hooks read the total of the earlier frames.
 */
#include "engine/core/FrameLoop.h"

#include "engine/core/Scene.h"

namespace engine {

void FrameLoop::Add(FrameStage stage, Hook hook) {
    _hooks[static_cast<int>(stage)].push_back(std::move(hook));
}

void FrameLoop::RunStage(FrameStage stage, float seconds) {
    auto& hooks = _hooks[static_cast<int>(stage)];
    const size_t count = hooks.size();
    for (size_t i = 0; i < count; ++i) hooks[i](seconds);
}

void FrameLoop::RunFrame(float frameSeconds) {
    Time& time = _scene.GetTime();
    time.frameCount += 1;
    time.deltaTime = frameSeconds;

    RunStage(FrameStage::Input, frameSeconds);
    _scene.StartPending();

    // A tiny tolerance keeps 1/60 s frames and 1/50 s steps from drifting by one step on rounding.
    constexpr double EPSILON_SECONDS = 1e-9;
    if (!_fixedStepsHeld) _accumulator += frameSeconds;
    int steps = 0;
    const double fixed = time.fixedDeltaTime;
    // With fixed at 0.02, a 1/60 s frame from zero runs no step; the next reaches 0.0333, runs one
    // and keeps 0.0133.
    while (_accumulator + EPSILON_SECONDS >= fixed && steps < _maxFixedSteps) {
        time.inFixedStep = true;
        RunStage(FrameStage::FixedStep, static_cast<float>(fixed));
        _scene.FixedUpdateAll();
        time.inFixedStep = false;
        time.fixedTime += fixed;
        _accumulator -= fixed;
        ++steps;
    }
    // At the cap, a backlog above one step is dropped, not carried over.
    if (steps == _maxFixedSteps && _accumulator > fixed) _accumulator = 0.0;

    _scene.UpdateAll();
    RunStage(FrameStage::AfterUpdate, frameSeconds);
    RunStage(FrameStage::Routines, frameSeconds);
    RunStage(FrameStage::Tweens, frameSeconds);
    RunStage(FrameStage::Render, frameSeconds);
    RunStage(FrameStage::EndOfFrame, frameSeconds);
    _scene.FlushDestroyed();
    time.time += frameSeconds;
}

}  // namespace engine
