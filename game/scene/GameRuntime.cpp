#include "game/scene/GameRuntime.h"

#include "engine/audio/NullDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Prefs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/MainLoop.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameTrace.h"
#include "game/scene/GameScene.h"

namespace game {

GameRuntime::GameRuntime(GameRuntimeOptions options, SceneConfig config)
    : _options(std::move(options)), _config(std::move(config)) {
    _prefs = std::make_unique<engine::Prefs>(_options.prefsFile);
    _tweens = std::make_unique<engine::TweenManager>();
    _scheduler = std::make_unique<engine::ReactiveScheduler>();

    engine::RuntimeOptions runtime;
    runtime.headless = _options.headless;
    runtime.seed = _options.seed;
    // Headless nobody looks at the draw list; building it would only cost the bots' time.
    runtime.renderHeadless = false;
    _engine = std::make_unique<engine::EngineRuntime>(runtime);
    if (_engine->Windowed()) {
        auto device = std::make_unique<engine::OpenAlDevice>();
        _audio = std::move(device);
    } else {
        _audio = std::make_unique<engine::NullDevice>();
    }

    engine::Scene& scene = _engine->GetScene();
    engine::FrameLoop& loop = _engine->Loop();
    _physics = std::make_unique<engine::PhysicsWorld>(scene);  // registers itself with the scene
    _routines = std::make_unique<engine::RoutineRunner>();
    // The frame order is the loop's; within a stage hooks run in the order attached: tweens before
    // the scheduler's timers, and the audio clock last, at the end of the frame.
    _physics->Attach(loop);
    _tweens->Attach(loop);
    _scheduler->Attach(loop);
    _routines->Attach(loop);
    _audio->Attach(loop);

    scene.SetService<engine::Prefs>(_prefs.get());
    scene.SetService<engine::AudioDevice>(_audio.get());
    scene.SetService<engine::TweenManager>(_tweens.get());
    scene.SetService<engine::ReactiveScheduler>(_scheduler.get());
    if (_options.trace) scene.SetService<GameTrace>(_options.trace);
}

// By declaration order, reversed: routines and the physics world leave the scene, then the scene
// goes, then what its components pointed at.
GameRuntime::~GameRuntime() = default;

bool GameRuntime::Start(std::string& error) {
    _game = GameScene::Build(_engine->GetScene(), _config, error);
    if (!_game) return false;
    _engine->GetScene().BeginPlay();
    return true;
}

void GameRuntime::RunFrame() {
    _engine->Loop().RunFrame(FRAME_SECONDS);
}

int GameRuntime::RunFrames(int frames, const std::function<void(int frame)>& beforeFrame) {
    engine::LoopHooks hooks;
    hooks.beforeFrame = beforeFrame;
    return engine::RunHeadless(_engine->Loop(), _engine->App(), frames, hooks);
}

int GameRuntime::Run(int maxFrames, const std::function<void(int frame)>& beforeFrame,
                     const std::function<void(int frame)>& afterFrame) {
    if (!_engine->Windowed()) return RunFrames(maxFrames, beforeFrame);
    engine::LoopHooks hooks;
    hooks.beforeFrame = beforeFrame;
    hooks.afterFrame = afterFrame;
    return engine::RunWindowed(_engine->Loop(), *_engine->GetWindow(), *_engine->Pump(), _engine->App(),
                               hooks, maxFrames);
}

bool GameRuntime::Windowed() const {
    return _engine->Windowed();
}
engine::Scene& GameRuntime::GetScene() const {
    return _engine->GetScene();
}
engine::FrameLoop& GameRuntime::Loop() const {
    return _engine->Loop();
}
engine::Input& GameRuntime::GetInput() const {
    return _engine->GetInput();
}

}  // namespace game
