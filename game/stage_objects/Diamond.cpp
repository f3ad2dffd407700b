#include "game/stage_objects/Diamond.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KVTags.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"

namespace game {

void Diamond::SetSurrogate(IKVSurrogate* surrogate) {
    _surrogate = surrogate;
    if (_cache.Active() || !_surrogate || !_surrogate->Manager) return;
    _cache =
        _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) { PhaseChanged(phase); });
}

void Diamond::Inject(const CoinParams& param) {
    Amount = param.CoinRaise;
}

void Diamond::Update() {
    // About the world up axis, whatever the diamond's own tilt; degrees per second of frame time.
    engine::Transform& t = GetTransform();
    const float degrees = RotateAmount * GetScene().GetTime().deltaTime;
    t.SetRotation(engine::Transform::FromYawDegrees(degrees) * t.Rotation());
}

void Diamond::OnTriggerEnter(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::PlayerTag) || !_surrogate) return;
    _surrogate->PlaySound(GetCoin);
    if (CoinManager* wallet = _surrogate->Coin()) wallet->AddCoins(Amount);
    _surrogate->PlayerGotCoin(Amount);
    ObjectReturnItselfIfRent();
}

void Diamond::OnTriggerExit(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::OutOfArea)) return;
    ObjectReturnItselfIfRent();
}

void Diamond::PhaseChanged(KVGamePhase phase) {
    // At a result the road sinks and its walls shrink away: a diamond left hanging in the air would
    // only peek out around the result screen. It stays in place, unseen, for a revive to bring back.
    if (phase == KVGamePhase::GameResult || phase == KVGamePhase::GameRevive)
        Show(phase == KVGamePhase::GameRevive);
    if (phase == KVGamePhase::GameStart && _phaseCache == KVGamePhase::GameResult) {
        Show(true);  // pooled copies come out seen
        ObjectReturnItselfIfRent();
    }
    _phaseCache = phase;
}

void Diamond::Show(bool shown) {
    if (auto* renderer = Object().GetComponent<engine::MeshRenderer>()) renderer->SetVisible(shown);
}

}  // namespace game
