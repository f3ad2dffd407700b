#include "game/stage_objects/Ground.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KVTags.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"

namespace game {

void Ground::SetSurrogate(IKVSurrogate* surrogate) {
    if (_cache.Active()) {
        engine::Log::Info("[{0}] : is SetSurrogate", Object().Name());
        _surrogate = surrogate;
        return;
    }
    _surrogate = surrogate;
    if (!_surrogate || !_surrogate->Manager) return;
    _cache =
        _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) { PhaseChanged(phase); });
}

void Ground::Inject(const GroundParams& param) {
    GetTransform().SetPosition(param.SpawnPosition);
}

void Ground::Start() {
    _renderer = Object().GetComponent<engine::MeshRenderer>();
}

void Ground::OnTriggerExit(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::OutOfArea)) return;
    // Straight to the pool: a tile is returned even if something already switched it off; the pool
    // itself refuses a tile that is in it already.
    ReturnToPool();
}

void Ground::PhaseChanged(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameRevive:
            // Pooled tiles rise too; a rented tile takes its template's scale anyway.
            eraseCache.Rise(GetTransform(), RISE_SCALE_Y);
            break;
        case KVGamePhase::GameResult:
            if (Object().ActiveSelf()) eraseCache.Sink(GetTransform(), GetScene().GetRandom());
            break;
        case KVGamePhase::GameStart:
            if (_phaseCache == KVGamePhase::GameResult) {
                eraseCache.Complete();
                ObjectReturnItselfIfRent();
            }
            break;
        case KVGamePhase::GameRunning:
            break;
    }
    _phaseCache = phase;
}

}  // namespace game
