#include "game/player/Player.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Wiring.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameTrace.h"
#include "game/core/KVTypes.h"
#include "game/core/StageData.h"
#include "game/core/TextForm.h"
#include "game/core/TraceJson.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"
#include "game/sound/SoundComponent.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/EffectPoolMono.h"

namespace game {

namespace {

const glm::vec3 FORWARD{0.0f, 0.0f, 1.0f};
const glm::vec3 RIGHT{1.0f, 0.0f, 0.0f};
const glm::vec3 DOWN{0.0f, -1.0f, 0.0f};
const ::game::ColorIndex WHITE{glm::vec4(1.0f), 0};

}  // namespace

void Player::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "Player._surrogate", "KVSurrogate");
}

void Player::Inject(const GeneratorSettingParams& param) {
    maxSpeedOfPlayer = param.PlayerMaxSpeed;
    movingSpeedIncrement = param.PlayerInitialMovingSpeedIncrement;
    initMovingSpeedOfPlayer = _speed = param.PlayerInitSpeed;
}

void Player::Start() {
    _rb = Object().GetComponent<engine::RigidBody>();
    _renderer = Object().GetComponent<engine::MeshRenderer>();
    _material = _renderer ? _renderer->MaterialInstance() : nullptr;
    _resetPos = GetTransform().Position();
    if (_rb) _resetConstraints = _rb->Constraints();
    // GameStart arrives at once: the ball is reset before its first frame.
    if (_surrogate && _surrogate->Manager)
        _phase = _surrogate->Manager->GamePhase.Subscribe(
            [this](const KVGamePhase& phase) { PhaseChanged(phase); });
}

void Player::OnDestroy() {
    _phase.Dispose();
    _gameInput.Dispose();
    _fade.Kill();
}

void Player::PhaseChanged(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameStart:
            GameReset();
            break;
        case KVGamePhase::GameRunning:
            // A run starts (or resumes) with the ball already on its way; no tap is needed for that.
            TryToArriveNextRoad();
            GameStart();
            break;
        case KVGamePhase::GameResult:
            GameOver();
            break;
        case KVGamePhase::GameRevive:
            GameRevive();
            break;
    }
}

// ---- input ----

void Player::GameStart() {
    auto* scheduler = GetScene().GetService<engine::ReactiveScheduler>();
    if (!scheduler) {
        engine::Log::Error("Player: no ReactiveScheduler in the scene; taps are not read");
        return;
    }
    _gameInput = scheduler->EveryUpdate().Subscribe([this](const engine::Unit&) { CheckInput(); });
}

bool Player::TapPressed() const {
    const auto* input = GetScene().GetService<engine::Input>();
    if (!input) return false;
    // A press that landed on a button or the start area is the screens', never also a tap.
    return (input->PointerDown() && !input->PointerDownTaken()) || input->KeyDown(engine::Key::Space);
}

void Player::CheckInput() {
    if (!IsActiveAndEnabled() || !TapPressed()) return;
    // A press that comes while a stage is being placed or the ball is on its way is dropped.
    if (!_surrogate->Manager->IsTouchable || _isMovingNextRoad) return;
    TryToArriveNextRoad();
}

// ---- phase reactions ----

void Player::GameReset() {
    engine::Log::Info("Reset Player");
    dirTurn = 1;
    _speed = initMovingSpeedOfPlayer;
    if (_rb) {
        _rb->SetUseGravity(false);
        _rb->SetConstraints(_resetConstraints);
        _rb->SetVelocity(glm::vec3(0.0f));
    }
    if (GetTransform().Position() != _resetPos) GetTransform().SetPosition(_resetPos);
    ChangeColor(WHITE);
    ComboCount = 0;
    ShowRainbow(false);
    IsOnGround = true;
}

void Player::GameOver() {
    if (_rb) {
        _rb->SetUseGravity(true);
        _rb->SetConstraints(engine::RigidbodyConstraints::None);
        _rb->SetVelocity(_rb->Velocity() + glm::vec3(0.0f, -FALL_PUSH_DOWN, 0.0f));
    }
    IsOnGround = false;
    if (_surrogate) _surrogate->PlaySound(PlayerFall);
    if (_gameInput.Active()) _gameInput.Dispose();
}

void Player::GameRevive() {
    if (_rb) {
        _rb->SetUseGravity(false);
        _rb->SetConstraints(_resetConstraints);
        _rb->SetVelocity(glm::vec3(0.0f));
        // The fall let it tumble freely; a spin kept from it would turn the ball off its axis.
        _rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    GetTransform().SetPosition(glm::vec3(nextStartPoint.x, REVIVE_HEIGHT, nextStartPoint.z));
    myColor = _nextColorIndex;
    ChangeColor(_nextColorIndex);
    IsOnGround = true;
    PlayerRevive();
}

void Player::PlayerRevive() {
    if (!_material) return;
    glm::vec4 color = _material->GetColor(engine::Material::BASE_COLOR);
    color.a = 0.0f;
    _material->SetColor(engine::Material::BASE_COLOR, color);
    auto* tweens = GetScene().GetService<engine::TweenManager>();
    if (!RICOCHET_ASSERT(tweens, "Player: no TweenManager in the scene; the ball stays faded out")) return;
    _fade.Kill();
    engine::Material* material = _material;
    _fade = tweens->ToAlpha(
        [material] { return material->GetColor(engine::Material::BASE_COLOR); },
        [material](const glm::vec4& c) { material->SetColor(engine::Material::BASE_COLOR, c); }, 1.0f,
        REVIVE_FADE_SECONDS);
}

// ---- ground check ----

bool Player::GroundBelow(const glm::vec3& origin) const {
    const auto* physics = GetScene().GetService<engine::PhysicsWorld>();
    return physics->Raycast(origin, DOWN, GROUND_RAY_LENGTH);
}

void Player::FixedUpdate() {
    if (!_surrogate || !_surrogate->Manager) return;
    // Without a physics world nothing could ever be found beneath the ball: no check at all.
    if (!GetScene().GetService<engine::PhysicsWorld>()) return;
    const glm::vec3 side = dirTurn < 0 ? RIGHT : FORWARD;  // across the direction of travel
    const engine::SceneObject& origin = _player ? *_player : Object();
    const glm::vec3 p = origin.GetTransform().Position();
    const glm::vec3 rayA = p + side * rayDownSideOffset;
    const glm::vec3 rayB = p - side * rayDownSideOffset;
    // No check while a stage is being placed or between runs.
    if (!_surrogate->Manager->IsTouchable) return;
    if (IsOnGround && GroundBelow(rayA)) return;
    if (GroundBelow(rayB)) return;
    engine::Log::Info("Player@Failed");
    IsOnGround = false;
    _surrogate->GameOver();
}

// ---- speed and colour ----

void Player::IncrementPlayerSpeed() {
    _speed = std::min(maxSpeedOfPlayer, _speed + movingSpeedIncrement);
}

void Player::ChangeColor(const ::game::ColorIndex& colorIndex) {
    myColor = colorIndex;
    if (_material) _material->SetColor(engine::Material::BASE_COLOR, colorIndex.Color);
}

// ---- the tap ----

void Player::TryToArriveNextRoad() {
    engine::Log::Info("[Player]::Try to Go to Next Road");
    dirTurn = -dirTurn;
    dir = dirTurn < 0 ? FORWARD : RIGHT;
    GetTransform().SetLocalRotation(engine::Transform::FromYawDegrees(static_cast<float>(dirTurn) * 90.0f));
    const glm::vec3 velocity = dir * _speed;
    if (_rb) _rb->SetVelocity(velocity);
    _turn = -1;
    // The text is built only when the line is written: a quiet log costs a tap nothing.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("Player MoveDirection:{0}", Vector3Text(velocity));
    const StageData stage = _surrogate->NextRoad();
    if (stage.Ground && !stage.Ground->empty()) nextStartPoint = stage.Ground->front().SpawnPosition;
    if (stage.Gate && !stage.Gate->empty() && stage.Gate->front().ColorIndex != 0) {
        const GateParams& gate = stage.Gate->front();
        _nextColorIndex = ::game::ColorIndex(gate.Color, gate.ColorIndex);
    } else {
        // A stretch without a gate carries an all-zero gate: index 0 is white, and a revive there must
        // not paint the ball black.
        _nextColorIndex = WHITE;
    }
    _isMovingNextRoad = true;
    ComboCount += 1;
    Trace(GetScene(), "tap", [&] {
        return nlohmann::json{
            {"position", TraceJson(GetTransform().Position())}, {"combo", ComboCount}, {"dirTurn", dirTurn}};
    });
}

// ---- contacts ----

void Player::TurnBack() {
    const float yaw = engine::Transform::YawDegrees(GetTransform().LocalRotation());
    GetTransform().SetLocalRotation(engine::Transform::FromYawDegrees(yaw + 180.0f));
}

void Player::Rebound() {
    if (_rb) _rb->SetVelocity(dir * static_cast<float>(_turn) * _speed);
    _turn = -_turn;
}

void Player::BreakCombo() {
    ComboCount = 0;
    ShowRainbow(false);
}

void Player::ShowRainbow(bool show) {
    if (!RainbowTrail) return;
    // A trail shown again starts fresh rather than drawing a streak from where it was hidden.
    if (show && !RainbowTrail->Enabled()) RainbowTrail->Clear();
    RainbowTrail->SetEnabled(show);
}

void Player::OnTriggerEnter(engine::SceneObject& other) {
    if (!IsOnGround || !_surrogate) return;
    const KVTypes kind = _surrogate->PlayerHitSomething(other);
    if (kind == KVTypes::Coin) {
        // Collecting is the diamond's own business; the ball only flashes where it was.
        if (EffectBall) EffectBall->Play(other.GetTransform().Position());
        return;
    }
    if (kind != KVTypes::Wall) return;
    OnWallContact(other);
}

void Player::OnWallContact(engine::SceneObject& other) {
    BaseWall* wall = other.GetComponent<BaseWall>();
    if (!wall) return;
    if (_isMovingNextRoad) {
        // On the way to the next road only that road's wall counts; others leave the ball alone.
        if (wall->IsNextGroundWall) ArriveNextRoad(other);
        return;
    }
    TurnBack();
    Rebound();
    SoundComponent* cues = _surrogate->SoundComponent;
    if (wall->IsCombocontinuable()) {
        if (ComboCount >= 2 && myColor.Index != wall->GetColorIndex().Index) {
            if (cues) _surrogate->PlaySound(cues->Combo);
            return;
        }
    } else {
        BreakCombo();
    }
    if (cues) _surrogate->PlaySound(cues->TouchPlayer.Sound());
}

void Player::ArriveNextRoad(engine::SceneObject& wall) {
    if (EffectStar) {
        EffectStar->GetTransform().SetPosition(wall.GetTransform().Position());
        // Its stop action may have put the star away after the last arrival.
        if (!EffectStar->Object().ActiveSelf()) EffectStar->Object().SetActive(true);
        if (EffectStar->IsPlaying()) EffectStar->Clear();
        EffectStar->Play();
    }
    SoundComponent* cues = _surrogate->SoundComponent;
    if (ComboCount < 2) {
        if (cues) {
            cues->Combo.Reset();
            _surrogate->PlaySound(cues->PassRoad);
        }
    } else {
        engine::Log::Info("Combo!:{0}", ComboCount);
        if (cues) _surrogate->PlaySound(cues->Combo);
    }
    if (HasComboEffect()) ShowRainbow(true);
    TurnBack();
    IncrementPlayerSpeed();
    Rebound();
    engine::Log::Info("Success to Arrive Next Road");
    _surrogate->RaiseScore(ComboCount > 1 ? ComboCount : 1);
    SuccessToArriveNextRoad(PlayerArrive(ComboCount, 1, _speed, GetTransform().Position()));
}

void Player::SuccessToArriveNextRoad(const PlayerArrive& arrive) {
    _isMovingNextRoad = false;
    _surrogate->PlayerArriveNextRoad(arrive);
}

void Player::PlayerFallRoad() {
    if (_rb) _rb->SetVelocity(-dir * GATE_PUSH_BACK_SPEED);
}

}  // namespace game
