#pragma once
// The ball. A rigid body without gravity that keeps a constant velocity, changed only at a tap, a
// rebound, a closed gate's push-back, the fall and a reset or revive. A tap (pointer or Space, while
// the run accepts taps and the ball is not already on its way) turns it onto the other road axis
// towards the next stretch; it has arrived when it touches that stretch's next-road wall. Every
// physics step two short rays under it look for ground; when both miss, the run ends.
// Follows the game phase of GameFlagManager. One per scene; main thread only.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/reactive/Subscription.h"
#include "engine/tween/Tween.h"
#include "game/core/ColorIndex.h"
#include "game/core/GeneratorSettingParams.h"
#include "game/core/KVGamePhase.h"
#include "game/core/PlayerArrive.h"
#include "game/sound/Sound.h"
#include "game/stage_objects/IPlayer.h"

namespace engine {
class Material;
class MeshRenderer;
class ParticleSystem;
class RigidBody;
class SceneObject;
class TrailRenderer;
class Wiring;
}  // namespace engine

namespace game {

class EffectPoolMono;
class IKVSurrogate;

class Player : public engine::Component, public IPlayer {
  public:
    static constexpr float GROUND_RAY_LENGTH = 0.6f;      // units below the ray origins that count as ground
    static constexpr float FALL_PUSH_DOWN = 20.0f;        // units per second added downwards at the fall
    static constexpr float GATE_PUSH_BACK_SPEED = 10.0f;  // units per second, back along the travel axis
    static constexpr float REVIVE_HEIGHT = -0.1f;         // the ball's height when put back on the road
    static constexpr float REVIVE_FADE_SECONDS = 0.3f;
    static constexpr int RAINBOW_COMBO = 5;  // combos above this show the rainbow trail

    // Designer-set: the object whose position is the origin of the two ground rays (the ball's own
    // object when left empty).
    engine::SceneObject* _player = nullptr;
    // Road axis of travel: -1 forward (0, 0, 1), +1 right (1, 0, 0); 1 after every reset, negated by
    // every tap. Read by the camera.
    int dirTurn = 0;
    bool IsOnGround = true;  // false once fallen or the run is over; contacts are ignored meanwhile
    // True from a tap until the ball arrives on the next road; taps are ignored meanwhile.
    bool _isMovingNextRoad = false;

    // Designer-set (not owned; scene objects of the scene).
    Sound PlayerFall;                               // played when the run ends
    EffectPoolMono* EffectBall = nullptr;           // burst where a diamond is touched
    engine::ParticleSystem* EffectStar = nullptr;   // played at every arrival
    engine::TrailRenderer* RainbowTrail = nullptr;  // shown during long combos

    int ComboCount = 0;               // taps since the combo was last broken
    float rayDownSideOffset = 0.25f;  // how far to each side of the ball the ground rays start

    void Wire(engine::Wiring& wiring);  // "Player._surrogate"

    void Start() override;        // takes body, renderer and material; subscribes to the phase
    void FixedUpdate() override;  // the ground check
    void OnTriggerEnter(engine::SceneObject& other) override;
    void OnDestroy() override;

    // The ball's tuning: top speed, increment and starting speed (also the current speed).
    void Inject(const GeneratorSettingParams& param);

    // Phase reactions.
    void GameStart();  // starts the per-frame input check
    void GameReset();
    void GameOver();
    void GameRevive();
    void PlayerRevive();  // fades "_BaseColor" in from alpha 0 over 0.3 s

    // Walls call it with their own colour on contact. Before Start only the colour is recorded.
    void ChangeColor(const ::game::ColorIndex& colorIndex) override;
    void IncrementPlayerSpeed();  // speed + increment, capped at the top speed

    // The tap action: turn onto the other axis, set off and ask the controller for the next stage.
    void TryToArriveNextRoad();
    void SuccessToArriveNextRoad(const PlayerArrive& arrive);
    // A closed gate throws the ball back along its axis at 10 units per second.
    void PlayerFallRoad() override;

    int ColorIndex() const override { return myColor.Index; }  // read by the colour gate
    bool MultiCombo() const { return ComboCount > 1; }
    bool HasComboEffect() const { return ComboCount > RAINBOW_COMBO; }

    // Read-only views for the camera, overlays and tests.
    const ::game::ColorIndex& MyColor() const { return myColor; }
    float Speed() const { return _speed; }
    float MaxSpeed() const { return maxSpeedOfPlayer; }
    float InitSpeed() const { return initMovingSpeedOfPlayer; }
    float SpeedIncrement() const { return movingSpeedIncrement; }
    int Turn() const { return _turn; }
    const glm::vec3& Dir() const { return dir; }
    const glm::vec3& NextStartPoint() const { return nextStartPoint; }
    const ::game::ColorIndex& NextColorIndex() const { return _nextColorIndex; }
    const glm::vec3& ResetPos() const { return _resetPos; }
    bool HasInputCheck() const { return _gameInput.Active(); }
    engine::RigidBody* Body() const { return _rb; }
    engine::Material* BallMaterial() const { return _material; }

  private:
    void PhaseChanged(KVGamePhase phase);
    void CheckInput();
    bool TapPressed() const;
    bool GroundBelow(const glm::vec3& origin) const;
    void Rebound();
    void TurnBack();
    void OnWallContact(engine::SceneObject& wall);
    void ArriveNextRoad(engine::SceneObject& wall);
    void BreakCombo();
    void ShowRainbow(bool show);

    int _turn = 1;  // sign of the next rebound along dir
    glm::vec3 dir{0.0f};
    float _speed = 0.0f;
    float maxSpeedOfPlayer = 0.0f;
    float initMovingSpeedOfPlayer = 8.0f;
    float movingSpeedIncrement = 0.2f;
    IKVSurrogate* _surrogate = nullptr;  // injected
    engine::RigidBody* _rb = nullptr;
    engine::Material* _material = nullptr;  // the renderer's own instance
    ::game::ColorIndex myColor;
    engine::MeshRenderer* _renderer = nullptr;
    glm::vec3 _resetPos{0.0f};
    glm::vec3 nextStartPoint{0.0f};
    ::game::ColorIndex _nextColorIndex;
    engine::RigidbodyConstraints _resetConstraints = engine::RigidbodyConstraints::None;
    engine::Subscription _gameInput;  // the per-frame input check; only while a run is played
    engine::Subscription _phase;
    engine::Tween _fade;
};

}  // namespace game
