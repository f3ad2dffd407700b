#include "engine/platform/EngineRuntime.h"

#include "engine/core/Log.h"
#include "engine/platform/EventPump.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"

namespace engine {

EngineRuntime::EngineRuntime(RuntimeOptions options)
    : _options(std::move(options)),
      _scene(std::make_unique<Scene>(_options.seed)),
      _loop(std::make_unique<FrameLoop>(*_scene)) {
    if (!_options.headless) OpenWindow();
    if (!_renderer) _renderer = std::make_unique<NullRenderer>(_registry, _resources);

    _scene->SetService<Application>(&_app);
    _scene->SetService<Input>(&_input);
    _scene->SetService<RenderRegistry>(&_registry);
    _scene->SetService<RenderResources>(&_resources);
    _scene->SetService<Renderer>(_renderer.get());

    // Whatever pauses the application (focus lost, the background, an advertisement over the game),
    // a press held then never sees its release here: it ends as a cancel.
    _app.AddPauseListener([this](bool paused) {
        if (paused) _input.ReleaseAll();
    });
    _loop->Add(FrameStage::Input, [this](float) {
        _input.BeginFrame();
        if (_pump) _pump->Poll();
    });
    if (Windowed() || _options.renderHeadless)
        _loop->Add(FrameStage::Render, [this](float) { _renderer->Render(); });
}

EngineRuntime::~EngineRuntime() {
    // The scene's components unregister from the registry as they go, and the renderer frees its GL
    // objects while the window's context still exists.
    _loop.reset();
    _scene.reset();
    _renderer.reset();
    _pump.reset();
    _window.reset();
}

void EngineRuntime::OpenWindow() {
    _window = Window::Open(_options.window, _app);
    if (!_window) {
        Log::Warning("No window: running headless");
        return;
    }
    auto gl = std::make_unique<GlRenderer>(_registry, _resources);
    if (!gl->Initialize()) {
        Log::Warning("No OpenGL 3.3 renderer: running headless");
        _window.reset();
        return;
    }
    glm::ivec2 pixels = _window->DrawableSize();
    gl->SetViewport(pixels.x, pixels.y);
    _renderer = std::move(gl);
    _pump = std::make_unique<EventPump>(_input, _app);
    _pump->SetWindowSize(_window->Size());
    _pump->SetResizeListener([this](glm::ivec2, glm::ivec2 px) { _renderer->SetViewport(px.x, px.y); });
}

void EngineRuntime::ScreenshotAfterFrame(int frame, std::string path) {
    _screenshotFrame = frame;
    _screenshotPath = std::move(path);
}

int EngineRuntime::Run(int frames) {
    if (!_scene->Playing()) _scene->BeginPlay();
    LoopHooks hooks;
    hooks.afterFrame = [this](int frame) {
        if (frame == _screenshotFrame) _renderer->Screenshot(_screenshotPath);
    };
    if (Windowed()) return RunWindowed(*_loop, *_window, *_pump, _app, hooks, frames);
    return RunHeadless(*_loop, _app, frames, hooks);
}

}  // namespace engine
