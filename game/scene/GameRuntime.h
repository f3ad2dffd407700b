#pragma once
// A whole running game: the engine runtime (scene, frame loop, input, renderer; a window or none)
// with every engine service the game's components reach for attached in the frame order (physics at
// the fixed step, the reactive scheduler, routines, tweens, the audio device at the end of the
// frame), the UI service with its pointer bridge, the preferences store, and the game scene built on
// top. Windowed it plays through OpenAL and draws the screens with Dear ImGui over the 3D picture;
// headless it uses the null audio device and the null renderer (the screens still take presses),
// so tests, bots and benchmarks run the real scene.
//
// The UI bridge, in FrameStage::Input right after the platform's poll: every pointer event of the
// frame goes to the UiSystem in arrival order, and a press that lands on a UI element is marked
// taken on the Input (Input::TakePointerDown), so the ball never reads it as a tap; a press the focus
// or a pause took away reaches it as a cancel, which clicks nothing. F3 shows or
// hides the developer overlays; a window whose shape changed has the camera framed for it anew. While the
// application is paused (minimised, focus lost) the audio device is suspended and the saves are
// flushed to disk (as they are when a run returns); the windowed loop runs no frame meanwhile and
// restarts its clock on resume. Main thread only. One per process at a time is enough;
// two would share nothing but the log.
//
// Ads: the house-ad SDK (engine::ads::HouseAdSdk) with the scene file's settings is the scene's
// advertising SDK, windowed and headless alike (headless its banner and card are made and pressed
// but drawn by nobody). Its frame hook follows the UI bridge in FrameStage::Input. Its clock, and
// the scene's engine::Clock service, is real time windowed and the frame clock headless, so a
// headless run keeps every ad delay in frames; its load draws come from a source of its own, seeded
// from the run's seed, so the ads leave the game's one random sequence alone.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "game/scene/SceneConfig.h"

namespace engine {
class AudioDevice;
class Clock;
class Random;
class EngineRuntime;
class FrameLoop;
class ImGuiLayer;
class Input;
class PhysicsWorld;
class Prefs;
class ReactiveScheduler;
class RoutineRunner;
class Scene;
class TweenManager;
class UiSystem;
struct UiFontAtlas;
namespace ads {
class HouseAdSdk;
}
}  // namespace engine

namespace game {

class GameScene;
class GameTrace;
struct RankingNetwork;

// The game's names for the platform: its window's title, and the organisation and application its
// saves are kept under (SDL's pref path: ~/.local/share/ricochet-road/ricochet/ on Linux). Changing
// the last two loses every player's saves.
inline constexpr const char* WINDOW_TITLE = "Ricochet Road";
inline constexpr const char* SAVES_ORGANISATION = "ricochet-road";
inline constexpr const char* SAVES_APPLICATION = "ricochet";

struct GameRuntimeOptions {
    bool headless = true;
    uint64_t seed = 1;
    // The preferences file; empty keeps the saves in memory (tests, benchmarks).
    std::filesystem::path prefsFile;
    // The ranking client's kept session (under the pref path); empty keeps it in memory.
    std::filesystem::path rankingSessionFile;
    // Set on the scene before it is built, so the very first events are traced. Not owned.
    GameTrace* trace = nullptr;
    // The debug panel and the frame counter shown from the start (F3 toggles them either way).
    bool debugOverlays = false;
    // Windowed: the window's size in points; 0 keeps the window's default.
    int windowWidth = 0;
    int windowHeight = 0;
    // Windowed: every frame stands for exactly FRAME_SECONDS instead of its measured time, so the
    // window plays the very run headless plays for the same seed and input.
    bool fixedClock = false;
};

class GameRuntime {
  public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;  // the headless frame clock
    // The window a headless run's screens are laid out for, in points (the window's default).
    static constexpr float HEADLESS_WIDTH = 540.0f;
    static constexpr float HEADLESS_HEIGHT = 960.0f;

    GameRuntime(GameRuntimeOptions options, SceneConfig config);
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // Builds and wires the scene, then begins play (creation steps, first-frame set-up happens with
    // the first frame). False with the problem in error when the scene cannot be built.
    bool Start(std::string& error);

    // Headless: one frame of FRAME_SECONDS.
    void RunFrame();
    // Headless: frames frames; beforeFrame (may be empty) runs before each, with the frame's number
    // counted from 1 for this call. Stops early when the application asks to quit. Returns frames run,
    // with the saves on disk.
    int RunFrames(int frames, const std::function<void(int frame)>& beforeFrame = {});
    // Windowed: until the window closes (or maxFrames when >= 0), each frame standing for its
    // measured time; beforeFrame and afterFrame (before the swap) may be empty. Headless: RunFrames.
    int Run(int maxFrames = -1, const std::function<void(int frame)>& beforeFrame = {},
            const std::function<void(int frame)>& afterFrame = {});

    // The application goes to the background and comes straight back, as a phone's does when the
    // player switches away (held presses end first): the pause and resume listeners hear both.
    // Between frames (headless runs, tests).
    void GoToBackgroundAndBack();

    bool Windowed() const;
    engine::EngineRuntime& Engine() const { return *_engine; }
    engine::Scene& GetScene() const;
    engine::FrameLoop& Loop() const;
    engine::Input& GetInput() const;
    engine::Prefs& GetPrefs() const { return *_prefs; }
    engine::AudioDevice& Audio() const { return *_audio; }
    engine::PhysicsWorld& Physics() const { return *_physics; }
    engine::UiSystem& Ui() const { return *_ui; }
    engine::ImGuiLayer* ImGui() const { return _imgui.get(); }  // nullptr headless
    engine::ads::HouseAdSdk& Ads() const { return *_ads; }
    // The network the ranking board talks over (a scene service).
    RankingNetwork& Network() const { return *_network; }
    GameScene& Game() const { return *_game; }  // after a successful Start
    const SceneConfig& Config() const { return _config; }

  private:
    void FeedUi();
    void AttachAds();
    void AttachWindowedUi(std::future<engine::UiFontAtlas> fonts);
    float ScreenAspect() const;  // width / height of the window, or of the headless screen

    GameRuntimeOptions _options;
    SceneConfig _config;
    // Declared in the order they must outlive each other: whatever the scene's components point at
    // (saves, sound device, templates and clips, tweens, scheduler) before the engine runtime that
    // owns the scene; physics and routines after it, since they leave the scene when they go.
    std::unique_ptr<engine::Prefs> _prefs;
    std::unique_ptr<RankingNetwork> _network;
    std::unique_ptr<engine::AudioDevice> _audio;
    // The ad SDK outlives the scene, whose ad manager lets go of its ads as it goes; it touches
    // nothing of the scene, the UI or the loop once play is over.
    std::unique_ptr<engine::Clock> _clock;
    std::unique_ptr<engine::Random> _adRandom;
    std::unique_ptr<engine::ads::HouseAdSdk> _ads;
    std::unique_ptr<GameScene> _game;
    std::unique_ptr<engine::TweenManager> _tweens;
    std::unique_ptr<engine::ReactiveScheduler> _scheduler;
    std::unique_ptr<engine::EngineRuntime> _engine;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::RoutineRunner> _routines;
    // The UI leaves the scene before the scene goes; the ImGui layer before the window's context.
    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<engine::ImGuiLayer> _imgui;
    int _pauseListener = 0;
    float _fittedAspect = 0.0f;  // the screen shape the camera was last framed for
};

}  // namespace game
