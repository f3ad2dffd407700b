/*
 * Records the local pose of each collected rigid body once, in Awake, throws the bodies with an
 * explosion and later puts them back for another burst. Body, position and rotation sit in three
 * parallel vectors under one index, and isBursted tells Reset whether there is anything to undo.
 */
#include "game/stage_objects/WallParticle.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/Wait.h"

namespace game {

// Depth first, an object's own body before its children's. An inactive child is skipped with
// everything below it, so bodies there are neither thrown nor reset.
void WallParticle::Collect(engine::SceneObject& object) {
    if (auto* body = object.GetComponent<engine::RigidBody>()) _fractures.push_back(body);
    for (engine::Transform* child : object.GetTransform().Children())
        if (child->Object().ActiveSelf()) Collect(child->Object());
}

void WallParticle::Awake() {
    Collect(Object());
    _fPos.resize(_fractures.size());
    _fR.resize(_fractures.size());
    for (size_t i = 0; i < _fractures.size(); ++i) {
        const engine::Transform& t = _fractures[i]->GetTransform();
        // Local poses keep Reset right after the whole effect has been moved.
        _fPos[i] = t.LocalPosition();
        _fR[i] = t.LocalRotation();
    }
    BurstPoint = GetTransform().Position();
}

void WallParticle::OnDestroy() {
    _hideTimer.Dispose();
}

void WallParticle::Burst(float power, float radius, float lifeTime) {
    isBursted = true;
    // Read at each burst, because BurstPoint still holds the position from Awake.
    const glm::vec3 centre = GetTransform().Position();
    for (engine::RigidBody* fragment : _fractures)
        fragment->AddExplosionForce(power, centre, radius, UPWARDS_MODIFIER, engine::ForceMode::Impulse);
    auto* scheduler = GetScene().GetService<engine::ReactiveScheduler>();
    if (!scheduler) return;
    // The callback captures this, which is why OnDestroy disposes of the subscription.
    _hideTimer =
        scheduler->Timer(lifeTime).Subscribe([this](const engine::Unit&) { Object().SetActive(false); });
}

void WallParticle::Reset() {
    if (!isBursted) return;
    for (size_t i = 0; i < _fractures.size(); ++i) {
        engine::RigidBody& fragment = *_fractures[i];
        fragment.GetTransform().SetLocalPosition(_fPos[i]);
        fragment.GetTransform().SetLocalRotation(_fR[i]);
        // Put back at rest: a fragment still flying would leave its place at the next burst's start.
        fragment.SetVelocity(glm::vec3(0.0f));
        fragment.SetAngularVelocity(glm::vec3(0.0f));
    }
    isBursted = false;
}

engine::Routine WallParticle::ReadyForBurst() {
    co_await engine::WaitFrame{};
    Object().SetActive(false);
}

}  // namespace game
