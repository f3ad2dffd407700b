/*
 * Wires an engine runtime, its per-frame services and a small ball scene into one runnable demo.
 * The constructor picks the audio device, prepares the bounce sound, attaches the services to the
 * frame loop, then builds the scene and begins play, in that order. While frames run, pointer
 * events go to the UI in the input stage; with a window, a render hook also draws the HUD and can
 * take a closing screenshot. The scene gets its services as raw pointers and this class keeps
 * ownership, so they must live as long as the frames do.
 */
#include "apps/engine-demo/EngineDemo.h"

#include <cstdio>

#include "apps/engine-demo/DemoBall.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthPresets.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EventPump.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/UiSystem.h"

namespace demo {
namespace {

engine::RuntimeOptions RuntimeOptionsFor(const DemoSettings& settings, bool headless) {
    engine::RuntimeOptions options;
    options.headless = headless;
    options.seed = settings.seed;
    options.window.title = "Ricochet Road - engine demo";
    options.window.width = settings.windowPoints.x;
    options.window.height = settings.windowPoints.y;
    return options;
}

// The pointer as the platform (or a test) reported it this frame, handed to the UI in arrival order
// so that a press and release in one frame still clicks.
void FeedPointer(const engine::Input& input, engine::UiSystem& ui) {
    // A frame may hold several events, so the whole list is replayed: a Down and an Up that arrive
    // between two frames reach the UI as two calls, where a single end-of-frame state would show
    // no press at all.
    for (const engine::PointerEvent& event : input.PointerEvents()) {
        switch (event.phase) {
            case engine::PointerPhase::Down:
                ui.PointerDown(event.position);
                break;
            case engine::PointerPhase::Move:
                ui.PointerMove(event.position);
                break;
            case engine::PointerPhase::Up:
                if (event.cancelled)
                    ui.PointerCancel();  // the window lost the focus mid-press: no click
                else
                    ui.PointerUp(event.position);
                break;
        }
    }
}

}  // namespace

EngineDemo::EngineDemo(const DemoSettings& settings, bool headless)
    : _settings(settings), _runtime(RuntimeOptionsFor(settings, headless)) {
    engine::Application& app = _runtime.App();
    app.SetTargetFrameRate(60);
    app.SetVSync(false);
    app.SetAntiAliasing(0);
    app.SetSleepTimeout(engine::Application::SLEEP_NEVER);

    // Asks the runtime rather than the headless argument, because a requested window may not have
    // opened.
    if (Windowed())
        _audio = std::make_unique<engine::OpenAlDevice>();
    else
        _audio = std::make_unique<engine::NullDevice>();
    // The clip has to be in the library before PrepareAll hands the library to the device, and the
    // scene is built with the reference returned here.
    const engine::AudioClip& blip = _clips.Add(engine::Synth::Render(engine::SynthPresets::Bounce()));
    _clips.PrepareAll(*_audio);

    AttachServices();
    _objects = BuildDemoScene(GetScene(), _runtime.Resources(), blip, _settings);
    GetScene().BeginPlay();
}

// Defined here because the header only forward-declares the types its unique_ptr members delete;
// they are complete in this file.
EngineDemo::~EngineDemo() = default;

// Must run after _audio is set and before the scene is built, so that the services are registered
// when the objects are made.
void EngineDemo::AttachServices() {
    engine::Scene& scene = GetScene();
    engine::FrameLoop& loop = _runtime.Loop();

    _ui = std::make_unique<engine::UiSystem>(scene);
    _ui->SetWindowSize(glm::vec2(_settings.windowPoints));
    loop.Add(engine::FrameStage::Input, [this](float) { FeedPointer(_runtime.GetInput(), *_ui); });

    _physics = std::make_unique<engine::PhysicsWorld>(scene);
    _physics->Attach(loop);

    _routines = std::make_unique<engine::RoutineRunner>();
    _routines->Attach(loop);

    scene.SetService<engine::TweenManager>(&_tweens);
    _tweens.Attach(loop);

    _scheduler = std::make_unique<engine::ReactiveScheduler>();
    scene.SetService<engine::ReactiveScheduler>(_scheduler.get());
    _scheduler->Attach(loop);

    scene.SetService<engine::AudioDevice>(_audio.get());
    _audio->Attach(loop);

    // Comes last because the windowed part dereferences _ui, and needs a window to exist.
    if (Windowed()) AttachWindowedUi();
}

void EngineDemo::AttachWindowedUi() {
    engine::Window& window = *_runtime.GetWindow();
    _imgui = std::make_unique<engine::ImGuiLayer>(*_ui);
    if (!_imgui->Init(window.SdlWindow(), window.GlContext()))
        engine::Log::Warning("Engine demo: the UI layer did not start; the HUD is not drawn");
    _runtime.Pump()->SetRawListener(
        [layer = _imgui.get()](const SDL_Event& event) { layer->ProcessEvent(&event); });
    // After the runtime's own render hook, so the HUD lands on top of the scene.
    _runtime.Loop().Add(engine::FrameStage::Render, [this](float) {
        _imgui->Frame();
        // Runs after Frame so that the picture includes the HUD. An empty path means nothing is
        // pending, and clearing it keeps a second frame after the quit request from writing the
        // picture again.
        if (!_quitScreenshot.empty() && _runtime.App().QuitRequested()) {
            _runtime.GetRenderer().Screenshot(_quitScreenshot);
            _quitScreenshot.clear();
        }
    });
}

void EngineDemo::ScreenshotAfterFrame(int frame, std::string path) {
    if (frame >= 0)
        _runtime.ScreenshotAfterFrame(frame, std::move(path));
    else
        _quitScreenshot = std::move(path);
}

int EngineDemo::Run(int frames) {
    return _runtime.Run(frames);
}

std::string EngineDemo::Summary(int frames, double wallSeconds) {
    char line[256];
    // The name is printed by length, so it needs no terminating zero, and the seed is cast to
    // match %llu on platforms with a different 64-bit type. Output beyond 255 characters is cut
    // off, so added fields have to fit the buffer.
    std::snprintf(
        line, sizeof line,
        "{\"frames\":%d,\"wallSeconds\":%.4f,\"bounces\":%d,\"turns\":%d,\"seed\":%llu,\"drawCalls\":%d,"
        "\"audio\":\"%.*s\"}",
        frames, wallSeconds, Ball().Bounces(), Ball().Turns(),
        static_cast<unsigned long long>(_settings.seed), _runtime.GetRenderer().Stats().drawCalls,
        static_cast<int>(_audio->Name().size()), _audio->Name().data());
    return line;
}

}  // namespace demo
