/*
 * Keeps a collider's shape settings in a physics body it owns, so they can be set in or out of a
 * world. The body's world pointer decides whether a change or removal is passed on. Enabling
 * without a PhysicsWorld service adds nothing; a world built later in a playing scene adopts the
 * collider.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

Collider::Collider(detail::ShapeKind kind) : _body(std::make_unique<detail::PhysicsBody>(kind)) {
    _body->collider = this;
}

Collider::~Collider() {
    // The world holds a plain pointer to the body, so it has to let go before _body is freed.
    if (_body->world) _body->world->_impl->Discard(*_body);
}

bool Collider::IsTrigger() const {
    return _body->isTrigger;
}

void Collider::SetTrigger(bool isTrigger) {
    if (_body->isTrigger == isTrigger) return;
    _body->isTrigger = isTrigger;
    ShapeChanged();
}

const glm::vec3& Collider::Center() const {
    return _body->center;
}

void Collider::SetCenter(const glm::vec3& center) {
    if (_body->center == center) return;
    _body->center = center;
    ShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const {
    return _body->world ? _body->rigidBody : nullptr;
}

bool Collider::InWorld() const {
    return _body->world != nullptr;
}

void Collider::OnEnable() {
    if (auto* world = GetScene().GetService<PhysicsWorld>()) world->_impl->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_body->world) _body->world->_impl->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (_body->world) _body->world->_impl->ColliderChanged(*this);
}

}  // namespace engine
