#pragma once
// Owns what every run of the game needs: the scene, its frame loop, the application settings,
// input, the render registry and resources, a renderer (GL on a window, null headless) and, when
// windowed, the window and its event pump. Other engine services (physics, routines, tweens, audio,
// UI) are made by the application and attached to Loop() and GetScene().SetService itself; the
// runtime's own hooks come first in their stages (input before the others' Input hooks, drawing the
// scene before the others' Render hooks, so a UI drawn there lands on top).
// Pausing the application (focus lost, the background) lets go of all input: a held press ends as a
// cancel (Input::ReleaseAll). Main thread only. Destruction order: scene, renderer, resources and
// registry, then the window.
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"

namespace engine {

class EventPump;

struct RuntimeOptions {
    bool headless = true;
    uint64_t seed = 1;
    WindowSettings window;
    // Headless runs still build each frame's draw list (for statistics) unless this is off.
    bool renderHeadless = true;
};

class EngineRuntime {
  public:
    // Windowed: opens the window and the GL renderer; when that fails (logged) the runtime falls back
    // to headless and Windowed() is false.
    explicit EngineRuntime(RuntimeOptions options);
    ~EngineRuntime();
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    bool Windowed() const { return _window != nullptr; }
    Scene& GetScene() { return *_scene; }
    FrameLoop& Loop() { return *_loop; }
    Application& App() { return _app; }
    Input& GetInput() { return _input; }
    RenderRegistry& Registry() { return _registry; }
    RenderResources& Resources() { return _resources; }
    Renderer& GetRenderer() { return *_renderer; }
    Window* GetWindow() { return _window.get(); }  // nullptr headless
    EventPump* Pump() { return _pump.get(); }      // nullptr headless

    // Writes a screenshot right after the given frame (windowed: before the swap, UI included).
    void ScreenshotAfterFrame(int frame, std::string path);

    // Runs the game: windowed until quit (or maxFrames), headless for `frames` frames of 1/60 s
    // (until quit when negative). Returns the frames run.
    int Run(int frames = -1);

  private:
    void OpenWindow();

    RuntimeOptions _options;
    std::unique_ptr<Window> _window;
    Application _app;
    Input _input;
    RenderRegistry _registry;
    RenderResources _resources;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<EventPump> _pump;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<FrameLoop> _loop;
    int _screenshotFrame = -1;
    std::string _screenshotPath;
};

}  // namespace engine
