#pragma once
// The engine demo put together: the engine runtime (scene, loop, input, renderer, window when
// windowed) with the services the scene needs, attached in the frame order
//   input (runtime, then the UI's pointer feed) -> physics at the fixed steps -> routines -> tweens
//   -> reactive timers (per-frame stream after Update) -> render (scene, then the ImGui UI on top)
//   -> end-of-frame routines -> audio clock,
// and the demo scene built on top. Windowed it plays through OpenAL and draws the UI with ImGui;
// headless (or when no window opens) it uses the null audio device and draws nothing, the UI still
// taking presses and clicks. Main thread only.
#include <memory>
#include <string>

#include "apps/engine-demo/DemoScene.h"
#include "apps/engine-demo/DemoSettings.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class ImGuiLayer;
class PhysicsWorld;
class ReactiveScheduler;
class RoutineRunner;
class UiSystem;
}  // namespace engine

namespace demo {

class DemoBall;

class EngineDemo {
  public:
    EngineDemo(const DemoSettings& settings, bool headless);
    ~EngineDemo();
    EngineDemo(const EngineDemo&) = delete;
    EngineDemo& operator=(const EngineDemo&) = delete;

    bool Windowed() const { return _runtime.Windowed(); }
    engine::EngineRuntime& Runtime() { return _runtime; }
    engine::Scene& GetScene() { return _runtime.GetScene(); }
    engine::Input& GetInput() { return _runtime.GetInput(); }
    engine::UiSystem& Ui() { return *_ui; }
    engine::AudioDevice& Audio() { return *_audio; }
    engine::PhysicsWorld& Physics() { return *_physics; }
    const DemoScene& Objects() const { return _objects; }
    DemoBall& Ball() { return *_objects.ball; }
    const DemoSettings& Settings() const { return _settings; }

    // Windowed: writes a PNG of the frame after the given frame has run, UI included; frame < 0
    // means the last frame before quitting. Headless there is nothing to read (logged at the time).
    void ScreenshotAfterFrame(int frame, std::string path);

    // Runs frames (windowed: until quit when negative) and returns how many ran.
    int Run(int frames);

    // One line of JSON: frames, wallSeconds, bounces, turns, seed, drawCalls.
    std::string Summary(int frames, double wallSeconds);

  private:
    void AttachServices();
    void AttachWindowedUi();

    DemoSettings _settings;
    // Declared (and so destroyed) around the runtime as each one's lifetime demands: the clips and
    // the audio device outlive every AudioSource, the tweens outlive every handle in the scene;
    // physics, routines, scheduler and UI go before the scene, the ImGui layer before the window.
    engine::AudioLibrary _clips;
    std::unique_ptr<engine::AudioDevice> _audio;
    engine::TweenManager _tweens;
    engine::EngineRuntime _runtime;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::RoutineRunner> _routines;
    std::unique_ptr<engine::ReactiveScheduler> _scheduler;
    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<engine::ImGuiLayer> _imgui;
    DemoScene _objects;
    std::string _quitScreenshot;  // taken on the frame the window asks to quit
};

}  // namespace demo
