/*
 * Lets a ball through or shuts it out by comparing palette indices, then puts the gate back in
 * order. Inject stores the record that the next contact is judged by; a match leads through Pass
 * to a delayed return, a mismatch through Close to a shutter that stays down until Reset.
 * PhaseChanged handles the gates still standing when a run ends, restarts or revives.
 */
#include "game/stage_objects/ColorGate.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/StartRoutine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameTrace.h"
#include "game/core/KVTags.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"
#include "game/stage_objects/IPlayer.h"
#include "game/stage_objects/MainColor.h"

namespace game {

void ColorGate::Awake() {
    _renderer = Gate ? Gate->GetComponent<engine::MeshRenderer>() : nullptr;
    _mat = _renderer ? _renderer->MaterialInstance() : nullptr;
    _resetScale = GetTransform().LocalScale();
    if (Shutter) _shutterResetPos = Shutter->GetTransform().LocalPosition();
}

// The phase handler and the waiting routine both hold a bare pointer to this gate, so both must
// end before it goes.
void ColorGate::OnDestroy() {
    _cache.Dispose();
    _returnRoutine.Stop();
}

void ColorGate::SetSurrogate(IKVSurrogate* surrogate) {
    _surrogate = surrogate;
    if (_cache.Active() || !_surrogate || !_surrogate->Manager) return;
    _cache =
        _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) { PhaseChanged(phase); });
}

void ColorGate::Inject(const GateParams& gate) {
    param = gate;
    // The full colour, alpha included: it undoes the fade of the gate's last pass.
    if (_mat) {
        SetMainColor(*_mat, param.Color);
        ApplyPalettePattern(*_mat, Patterns, param.ColorIndex);
    }
    // An absolute pose, so the lift of an earlier pass does not carry over to this placement.
    GetTransform().SetPositionAndRotation(param.Position, param.Rotation);
}

void ColorGate::OnTriggerEnter(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::PlayerTag)) return;
    if (!_playerCache) _playerCache = other.GetComponent<IPlayer>();
    // A tagged object without an IPlayer is ignored, and the lookup is tried again at the next
    // contact.
    if (!_playerCache) return;
    // Palette indices only: two palette entries may well share a colour.
    if (param.ColorIndex == _playerCache->ColorIndex()) {
        Pass();
    } else {
        Close(*_playerCache);
    }
}

void ColorGate::Pass() {
    engine::Log::Info("Shutter 通過可能");
    Trace(GetScene(), "gate", [&] {
        return nlohmann::json{{"passed", true}, {"colorIndex", param.ColorIndex}};
    });
    if (_surrogate) _surrogate->PlaySound(PassRoad);
    // Without the tween service or a material there is no fade, but the gate still lifts and
    // returns.
    if (auto* tweens = GetScene().GetService<engine::TweenManager>(); tweens && _mat) {
        engine::Material* material = _mat;
        tweens->ToAlpha([material] { return MainColor(*material); },
                        [material](const glm::vec4& c) { SetMainColor(*material, c); }, 0.0f,
                        PASS_FADE_SECONDS);
    }
    // Relative, so a gate at local height 2 rises to 3. Fade and lift take 0.05 s and the return
    // waits 0.1 s; keep the wait longer, or a tween could still be running on a gate that has gone
    // home.
    engine::LocalMoveY(GetTransform(), PASS_LIFT, PASS_FADE_SECONDS).SetRelative();
    // A routine, not a timer: its frame comes from the runner's pool, so a pass allocates nothing,
    // and it ends with the gate if the gate goes home first.
    _returnRoutine.Stop();
    _returnRoutine = engine::StartRoutine(*this, ReturnAfterPass(this));
}

engine::Routine ColorGate::ReturnAfterPass(ColorGate* gate) {
    co_await engine::WaitSeconds{PASS_RETURN_SECONDS};
    gate->ObjectReturnItselfIfRent();
}

// The shutter goes to a fixed local Y, unlike the relative lift in Pass, so closing twice ends in
// the same place. The gate is not sent home here.
void ColorGate::Close(IPlayer& ball) {
    engine::Log::Warning("通過不可！ 閉鎖");
    Trace(GetScene(), "gate", [&] {
        return nlohmann::json{
            {"passed", false}, {"colorIndex", param.ColorIndex}, {"ballIndex", ball.ColorIndex()}};
    });
    if (_surrogate) _surrogate->PlaySound(BanRoad);
    if (Shutter) engine::LocalMoveY(Shutter->GetTransform(), SHUTTER_CLOSED_Y, SHUTTER_CLOSE_SECONDS);
    ball.PlayerFallRoad();
}

void ColorGate::Reset() {
    if (Shutter) Shutter->GetTransform().SetLocalPosition(_shutterResetPos);
}

void ColorGate::PhaseChanged(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameRevive:
            eraseCache.Rise(GetTransform(), _resetScale.y);
            Reset();
            break;
        case KVGamePhase::GameResult:
            if (Object().ActiveSelf()) eraseCache.Sink(GetTransform(), GetScene().GetRandom());
            break;
        case KVGamePhase::GameStart:
            if (_phaseCache == KVGamePhase::GameResult) {
                // Ends the shrink before the gate goes home, so that it does not keep changing the
                // scale in the pool.
                eraseCache.Complete();
                Reset();
                ObjectReturnItselfIfRent();
            }
            break;
        case KVGamePhase::GameRunning:
            break;
    }
    _phaseCache = phase;
}

}  // namespace game
