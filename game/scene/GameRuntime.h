#pragma once
// A whole running game: the engine runtime (scene, frame loop, input, renderer; a window or none)
// with every engine service the game's components reach for attached in the frame order (physics at
// the fixed step, the reactive scheduler, routines, tweens, the audio device at the end of the
// frame), the preferences store, and the game scene built on top. Headless it uses the null audio
// device and the null renderer, so tests, bots and benchmarks run the real scene.
// Main thread only. One per process at a time is enough; two would share nothing but the log.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/scene/SceneConfig.h"

namespace engine {
class AudioDevice;
class EngineRuntime;
class FrameLoop;
class Input;
class PhysicsWorld;
class Prefs;
class ReactiveScheduler;
class RoutineRunner;
class Scene;
class TweenManager;
}  // namespace engine

namespace game {

class GameScene;
class GameTrace;

struct GameRuntimeOptions {
    bool headless = true;
    uint64_t seed = 1;
    // The preferences file; empty keeps the saves in memory (tests, benchmarks).
    std::filesystem::path prefsFile;
    // Set on the scene before it is built, so the very first events are traced. Not owned.
    GameTrace* trace = nullptr;
};

class GameRuntime {
  public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;  // the headless frame clock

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
    // counted from 1 for this call. Stops early when the application asks to quit. Returns frames run.
    int RunFrames(int frames, const std::function<void(int frame)>& beforeFrame = {});
    // Windowed: until the window closes (or maxFrames when >= 0), each frame standing for its
    // measured time; beforeFrame and afterFrame (before the swap) may be empty. Headless: RunFrames.
    int Run(int maxFrames = -1, const std::function<void(int frame)>& beforeFrame = {},
            const std::function<void(int frame)>& afterFrame = {});

    bool Windowed() const;
    engine::EngineRuntime& Engine() const { return *_engine; }
    engine::Scene& GetScene() const;
    engine::FrameLoop& Loop() const;
    engine::Input& GetInput() const;
    engine::Prefs& GetPrefs() const { return *_prefs; }
    engine::AudioDevice& Audio() const { return *_audio; }
    engine::PhysicsWorld& Physics() const { return *_physics; }
    GameScene& Game() const { return *_game; }  // after a successful Start
    const SceneConfig& Config() const { return _config; }

  private:
    GameRuntimeOptions _options;
    SceneConfig _config;
    // Declared in the order they must outlive each other: whatever the scene's components point at
    // (saves, sound device, templates and clips, tweens, scheduler) before the engine runtime that
    // owns the scene; physics and routines after it, since they leave the scene when they go.
    std::unique_ptr<engine::Prefs> _prefs;
    std::unique_ptr<engine::AudioDevice> _audio;
    std::unique_ptr<GameScene> _game;
    std::unique_ptr<engine::TweenManager> _tweens;
    std::unique_ptr<engine::ReactiveScheduler> _scheduler;
    std::unique_ptr<engine::EngineRuntime> _engine;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::RoutineRunner> _routines;
};

}  // namespace game
