/*
 * Carries a wall through its pooled life. SetSurrogate hooks it to the game phase once, Inject
 * then sets it up for each placement, and the trigger handlers and PhaseChanged decide when it
 * repaints the ball, shrinks, grows or goes home. Reset is virtual, so the way home and the revive
 * also restore what a derived wall has changed.
 */
#include "game/stage_objects/BaseWall.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameTrace.h"
#include "game/core/KVTags.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"
#include "game/stage_objects/IPlayer.h"

namespace game {

void BaseWall::Awake() {
    _resetScale = GetTransform().LocalScale();
}

// A repeated call swaps the controller but adds no second subscription. With a null controller or
// Manager nothing is subscribed, and a later call can still do it.
void BaseWall::SetSurrogate(IKVSurrogate* surrogate) {
    Surrogate = surrogate;
    if (_cache.Active() || !Surrogate || !Surrogate->Manager) return;
    _cache =
        Surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) { PhaseChanged(phase); });
}

void BaseWall::Inject(const WallParams& param) {
    IsNextGroundWall = param.SpawnNextRoad;
    GetTransform().SetPositionAndRotation(param.SpawnPosition, param.Rotation);
    // The member ColorIndex hides the type of the same name here, hence the ::game:: prefix.
    // Derived walls overwrite this white after calling the base Inject.
    ColorIndex = ::game::ColorIndex(glm::vec4(1.0f), 0);
    _isCombocontinuable = param.HasGate;
}

void BaseWall::Reset() {
    _isCombocontinuable = true;
}

bool BaseWall::IsCombocontinuable() {
    if (!_isCombocontinuable) return false;
    _isCombocontinuable = false;
    return true;
}

bool BaseWall::NextRoad() {
    if (!IsNextGroundWall) return false;
    if (Surrogate) Surrogate->PrevWall();
    IsNextGroundWall = false;
    return true;
}

// A failed lookup leaves the cache null, so the next contact tries again.
IPlayer* BaseWall::BallOf(engine::SceneObject& ball, IPlayer*& cache) {
    if (!cache) cache = ball.GetComponent<IPlayer>();
    return cache;
}

void BaseWall::TraceContact(bool arrived, int cracksLeft, bool burst) const {
    Trace(GetScene(), "wall", [&] {
        nlohmann::json fields{{"kind", WallTypeName(Type)}, {"arrived", arrived}, {"burst", burst}};
        fields["cracksLeft"] = cracksLeft < 0 ? nlohmann::json(nullptr) : nlohmann::json(cracksLeft);
        return fields;
    });
}

void BaseWall::OnTriggerEnter(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::PlayerTag)) return;
    const bool arrived = NextRoad();
    if (IPlayer* player = BallOf(other, _playerCache)) player->ChangeColor(ColorIndex);
    TraceContact(arrived, -1, false);
}

void BaseWall::OnTriggerExit(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::OutOfArea)) return;
    Reset();
    ObjectReturnItselfIfRent();
}

// _phaseCache still holds the previous phase during the switch and is updated last. GameResult
// then GameStart sends the wall home; a GameStart delivered on subscribing finds the initial
// GameStart and does nothing.
void BaseWall::PhaseChanged(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameStart:
            // Only the start that follows a result clears the road; the first one has nothing on it.
            if (_phaseCache == KVGamePhase::GameResult) {
                Reset();
                ObjectReturnItselfIfRent();
            }
            break;
        case KVGamePhase::GameResult:
            // Unlike a gate or a tile, a wall in the pool finishes its last tween too.
            eraseCache.Complete();
            if (Object().ActiveSelf()) eraseCache.Sink(GetTransform(), GetScene().GetRandom());
            break;
        case KVGamePhase::GameRevive:
            // Pooled walls grow too: harmless, since the pool gives them their scale back on rent.
            eraseCache.Rise(GetTransform(), _resetScale.y);
            Reset();
            break;
        case KVGamePhase::GameRunning:
            break;
    }
    _phaseCache = phase;
}

}  // namespace game
