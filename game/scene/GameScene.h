#pragma once
// The game's one scene, built from a SceneConfig: every provider component exactly once, the ball
// with its body, trigger, trail and effects, the camera with its controller and zoom pulse, the
// backdrop, the play-area volume riding with the camera, the six stage templates the spawner's
// pools copy, the three screens with their controller, and the developer overlays (debug panel and
// frame counter, hidden until asked for). Build fills the wiring and checks it before any creation step; the
// caller then begins play (engine::Scene::BeginPlay), which runs the creation steps in the order the objects
// were made.
//
// Needs on the scene, as services: engine::RenderResources (meshes, materials, crack textures) and,
// for the components once play begins, the ones each reaches for itself (Prefs, Application, Input,
// AudioDevice, PhysicsWorld, RoutineRunner, ReactiveScheduler, TweenManager, UiSystem; the ad manager
// its engine::ads::AdsSdk and engine::Clock).
// Ownership: the scene owns the objects and components; this object owns the templates and the
// sound clips, so it must outlive the scene (pools copy templates and sounds point at clips for the
// scene's whole life). Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Template.h"
#include "game/scene/SceneConfig.h"
#include "game/ui/GameScreens.h"
#include "game/ui/RankingBoard.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class CameraController;
class CoinManager;
class EffectPoolMono;
class GameFlagManager;
class GradientBackground;
class KVSurrogate;
class Player;
class ScoreManager;
class SoundComponent;
class SoundManager;
class OrthoCameraFocus;
class OvoFPSCounter;
class RankingController;
class StageSpawner;
class UIController;
struct SceneMaterials;
namespace AddScript::UI {
class Debug;
}

class GameScene {
  public:
    // Builds everything on scene (which must not be playing yet). On a problem (a missing service, a
    // provider missing or doubled, a member left unwired) returns null with one line per problem in
    // error; objects already made stay in the scene, which is then unusable.
    static std::unique_ptr<GameScene> Build(engine::Scene& scene, const SceneConfig& config,
                                            std::string& error);

    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;
    ~GameScene();

    const SceneConfig& Config() const { return _config; }

    // The scene's single instances (owned by the scene).
    KVSurrogate& Surrogate() const { return *_surrogate; }
    GameFlagManager& Flags() const { return *_flags; }
    StageSpawner& Spawner() const { return *_spawner; }
    Player& Ball() const { return *_player; }
    ScoreManager& Score() const { return *_score; }
    CoinManager& Coins() const { return *_coins; }
    SoundManager& Sounds() const { return *_soundManager; }
    SoundComponent& Cues() const { return *_cues; }
    CameraController& CameraRig() const { return *_cameraController; }
    engine::Camera& MainCamera() const { return *_camera; }
    GradientBackground& Backdrop() const { return *_backdrop; }
    EffectPoolMono& BallEffects() const { return *_effectBall; }
    engine::SceneObject& BallObject() const;
    engine::SceneObject& PlayArea() const { return *_playArea; }
    UIController& Controller() const { return *_controller; }
    const GameScreens& Screens() const { return _screens; }
    // The ranking board and its screen (closed until the ranking button opens it while signed in).
    RankingController& Ranking() const { return *_ranking; }
    const RankingBoard& Board() const { return _board; }

    // Frames the camera for a screen of this shape (width / height): its rest size and the zoom
    // pulse's peak, widened on screens narrower than the scene file frames for. Before play or
    // during it (a window resized: a pulse in flight runs its course, the next starts afresh).
    void FitCameraToScreen(float aspect);

    // The developer overlays: the debug panel (touchable, phase, speed) and the frame counter. Both
    // hidden after Build; shown or hidden together.
    void ShowDebugOverlays(bool shown);
    bool DebugOverlaysShown() const;
    AddScript::UI::Debug& DebugPanel() const { return *_debugPanel; }
    OvoFPSCounter& FpsCounter() const { return *_fpsCounter; }

    // The clips the sound designs were rendered into, by design name.
    const engine::AudioLibrary& Clips() const { return _clips; }

  private:
    explicit GameScene(const SceneConfig& config);
    struct Builder;
    friend struct Builder;

    SceneConfig _config;
    engine::AudioLibrary _clips;
    std::unique_ptr<SceneMaterials> _materials;  // the templates' copies point at its textures
    engine::Template _groundTemplate;
    engine::Template _wallTemplate;
    engine::Template _colorWallTemplate;
    engine::Template _brokenWallTemplate;
    engine::Template _gateTemplate;
    engine::Template _diamondTemplate;
    engine::Template _effectBallTemplate;

    KVSurrogate* _surrogate = nullptr;
    GameFlagManager* _flags = nullptr;
    StageSpawner* _spawner = nullptr;
    Player* _player = nullptr;
    ScoreManager* _score = nullptr;
    CoinManager* _coins = nullptr;
    SoundManager* _soundManager = nullptr;
    SoundComponent* _cues = nullptr;
    CameraController* _cameraController = nullptr;
    engine::Camera* _camera = nullptr;
    OrthoCameraFocus* _focus = nullptr;
    GradientBackground* _backdrop = nullptr;
    EffectPoolMono* _effectBall = nullptr;
    engine::SceneObject* _playArea = nullptr;
    GameScreens _screens;
    UIController* _controller = nullptr;
    RankingBoard _board;  // owns the row templates the board copies
    RankingController* _ranking = nullptr;
    AddScript::UI::Debug* _debugPanel = nullptr;
    OvoFPSCounter* _fpsCounter = nullptr;
};

}  // namespace game
