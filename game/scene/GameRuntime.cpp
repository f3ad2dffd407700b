#include "game/scene/GameRuntime.h"

#include <limits>
#include <vector>

#include "engine/ads/HouseAdSdk.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/net/CountingTransport.h"
#include "engine/net/DefaultTransport.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Window.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameTrace.h"
#include "game/ranking/RankingNetwork.h"
#include "game/run/CoinManager.h"
#include "game/run/ScoreManager.h"
#include "game/scene/GameScene.h"
#include "game/sound/SoundManager.h"

namespace game {
namespace {

// What the game can have written under its keys: a balance is stored only when it is not a debt,
// a best score is a score reached. A file holding anything else was not written by this game.
std::vector<engine::Prefs::Range> SavedRanges() {
    constexpr int MAX = std::numeric_limits<int>::max();
    return {{ScoreManager::HIGHSCORE, 0, MAX},
            {CoinManager::COINS, 0, MAX},
            {SoundManager::MUTE_PREF_KEY, SoundManager::UN_MUTED, SoundManager::MUTED}};
}

}  // namespace

GameRuntime::GameRuntime(GameRuntimeOptions options, SceneConfig config)
    : _options(std::move(options)), _config(std::move(config)) {
    // The UI fonts bake on a worker while the window and GL open; the first frame only uploads them.
    std::future<engine::UiFontAtlas> fonts;
    if (!_options.headless) fonts = engine::UiFontAtlas::BakeAsync();
    _prefs = std::make_unique<engine::Prefs>(_options.prefsFile, SavedRanges());
    // Headless too: bots and tests play the ranking board against a real service.
    _network = std::make_unique<RankingNetwork>();
    _network->transport = std::make_shared<engine::CountingTransport>(engine::MakeDefaultTransport());
    _network->sessionFile = _options.rankingSessionFile;
    _tweens = std::make_unique<engine::TweenManager>();
    _scheduler = std::make_unique<engine::ReactiveScheduler>();

    engine::RuntimeOptions runtime;
    runtime.headless = _options.headless;
    runtime.seed = _options.seed;
    runtime.window.title = WINDOW_TITLE;
    if (_options.windowWidth > 0 && _options.windowHeight > 0) {
        runtime.window.width = _options.windowWidth;
        runtime.window.height = _options.windowHeight;
    }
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
    _ui = std::make_unique<engine::UiSystem>(scene);  // registers itself with the scene
    _ui->SetWindowSize(_engine->Windowed() ? glm::vec2(_engine->GetWindow()->Size())
                                           : glm::vec2(HEADLESS_WIDTH, HEADLESS_HEIGHT));
    // The frame order is the loop's; within a stage hooks run in the order attached: the UI bridge
    // after the platform's poll, tweens before the scheduler's timers, and the audio clock last, at
    // the end of the frame.
    loop.Add(engine::FrameStage::Input, [this](float) { FeedUi(); });
    _physics->Attach(loop);
    _tweens->Attach(loop);
    _scheduler->Attach(loop);
    _routines->Attach(loop);
    _audio->Attach(loop);
    AttachAds();

    scene.SetService<engine::Prefs>(_prefs.get());
    scene.SetService<engine::AudioDevice>(_audio.get());
    scene.SetService<engine::TweenManager>(_tweens.get());
    scene.SetService<engine::ReactiveScheduler>(_scheduler.get());
    scene.SetService<RankingNetwork>(_network.get());
    if (_options.trace) scene.SetService<GameTrace>(_options.trace);

    // Sounds hold where they are while nobody plays; no frame runs then, so none starts either.
    // The saves go to disk as the game pauses: a phone may end a game in the background unasked.
    _pauseListener = _engine->App().AddPauseListener([this](bool paused) {
        _audio->Suspend(paused);
        if (paused) _prefs->Flush();
    });
    if (_engine->Windowed()) AttachWindowedUi(std::move(fonts));
}

// By declaration order, reversed: the ImGui layer and the UI go, routines and the physics world
// leave the scene, then the scene goes, then what its components pointed at.
GameRuntime::~GameRuntime() {
    _engine->App().RemovePauseListener(_pauseListener);
}

void GameRuntime::AttachAds() {
    engine::Scene& scene = _engine->GetScene();
    if (_engine->Windowed())
        _clock = std::make_unique<engine::SteadyClock>();
    else
        _clock = std::make_unique<engine::SceneClock>(scene.GetTime());
    scene.SetService<engine::Clock>(_clock.get());
    constexpr uint64_t AD_DRAWS = 0xA5D5'0000'0000'0001ull;  // keeps the ads' draws apart from the game's
    _adRandom = std::make_unique<engine::Random>(_options.seed ^ AD_DRAWS);
    // After the UI bridge in FrameStage::Input, so a press on the card's close button is seen the
    // frame it lands.
    _ads = std::make_unique<engine::ads::HouseAdSdk>(
        scene, *_ui, _engine->Loop(), _engine->GetInput(), *_clock,
        [random = _adRandom.get()] { return random->Value(); }, _config.HouseAds);
    scene.SetService<engine::ads::AdsSdk>(_ads.get());
}

void GameRuntime::AttachWindowedUi(std::future<engine::UiFontAtlas> fonts) {
    engine::Window& window = *_engine->GetWindow();
    _imgui = std::make_unique<engine::ImGuiLayer>(*_ui, std::move(fonts));
    if (!_imgui->Init(window.SdlWindow(), window.GlContext()))
        engine::Log::Warning("The UI layer did not start: the screens are not drawn");
    _engine->Pump()->SetRawListener(
        [layer = _imgui.get()](const SDL_Event& event) { layer->ProcessEvent(&event); });
    // After the runtime's own render hook: the screens land on top of the 3D picture.
    _engine->Pump()->SetTextFieldProbe(
        [ui = _ui.get()](glm::vec2 at) { return ui->TextFieldAt(at) != nullptr; });
    // The edit's state goes to the platform after each frame: a phone's browser shows its keyboard.
    _engine->Loop().Add(engine::FrameStage::Render, [this](float) {
        _imgui->Frame();
        _engine->Pump()->SetTextInputWanted(_imgui->WantsTextInput(), _imgui->TextInputLimit());
    });
}

void GameRuntime::FeedUi() {
    engine::Input& input = _engine->GetInput();
    // Pointer positions are window points; the screens are laid out for the window as it is now.
    if (engine::Window* window = _engine->GetWindow()) _ui->SetWindowSize(glm::vec2(window->Size()));
    for (const engine::PointerEvent& event : input.PointerEvents()) {
        switch (event.phase) {
            case engine::PointerPhase::Down:
                // Hit-tested before delivery: the press may well hide what it landed on.
                if (_ui->HitTest(event.position)) input.TakePointerDown();
                _ui->PointerDown(event.position);
                break;
            case engine::PointerPhase::Move:
                _ui->PointerMove(event.position);
                break;
            case engine::PointerPhase::Up:
                if (event.cancelled)
                    _ui->PointerCancel();  // the focus went mid-press: no click
                else
                    _ui->PointerUp(event.position);
                break;
        }
    }
    if (!_game) return;
    if (input.KeyDown(engine::Key::F3)) _game->ShowDebugOverlays(!_game->DebugOverlaysShown());
    if (const float aspect = ScreenAspect(); aspect != _fittedAspect) {
        _fittedAspect = aspect;
        _game->FitCameraToScreen(aspect);
    }
}

float GameRuntime::ScreenAspect() const {
    const glm::vec2 size = _engine->Windowed() ? glm::vec2(_engine->GetWindow()->Size())
                                               : glm::vec2(HEADLESS_WIDTH, HEADLESS_HEIGHT);
    return size.y > 0.0f ? size.x / size.y : 0.0f;
}

bool GameRuntime::Start(std::string& error) {
    _game = GameScene::Build(_engine->GetScene(), _config, error);
    if (!_game) return false;
    _game->ShowDebugOverlays(_options.debugOverlays);
    _fittedAspect = ScreenAspect();
    _game->FitCameraToScreen(_fittedAspect);
    _engine->GetScene().BeginPlay();
    return true;
}

void GameRuntime::RunFrame() {
    _engine->Loop().RunFrame(FRAME_SECONDS);
}

int GameRuntime::RunFrames(int frames, const std::function<void(int frame)>& beforeFrame) {
    engine::LoopHooks hooks;
    hooks.beforeFrame = beforeFrame;
    const int ran = engine::RunHeadless(_engine->Loop(), _engine->App(), frames, hooks);
    _prefs->Flush();  // the run may have ended in a quit: its saves are on disk when this returns
    return ran;
}

int GameRuntime::Run(int maxFrames, const std::function<void(int frame)>& beforeFrame,
                     const std::function<void(int frame)>& afterFrame) {
    if (!_engine->Windowed()) return RunFrames(maxFrames, beforeFrame);
    engine::LoopHooks hooks;
    hooks.beforeFrame = beforeFrame;
    hooks.afterFrame = afterFrame;
    const int ran = engine::RunWindowed(
        _engine->Loop(), *_engine->GetWindow(), *_engine->Pump(), _engine->App(), hooks, maxFrames,
        _options.fixedClock ? engine::FrameClock::Fixed : engine::FrameClock::Measured);
    _prefs->Flush();  // a quit (the window closed, the system ending the app): the saves first
    return ran;
}

void GameRuntime::GoToBackgroundAndBack() {
    _engine->GetInput().ReleaseAll();
    _engine->App().SetPaused(true);
    _engine->App().SetPaused(false);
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
