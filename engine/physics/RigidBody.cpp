/*
 * Holds the motion settings of a scene object and passes them to Bullet while a dynamic body is
 * bound. The bound body is either one this component owns or one that belongs to a collider. Live
 * picks between two sources: with a live body, velocities and sleep state are read from Bullet;
 * without one, the stored fields answer. Mass and kinematic changes go through the world
 * implementation, the other settings directly to the Bullet body.
 */
#include "engine/physics/RigidBody.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {
using detail::ToBt;
using detail::ToGlm;

// The Bullet body while this rigid body moves it dynamically, else null.
btRigidBody* Live(detail::PhysicsBody* bound) {
    // Null covers unbound, outside a world and any mode but Dynamic, so callers need just one
    // check.
    return bound && bound->world && bound->mode == detail::BodyMode::Dynamic ? bound->body.get() : nullptr;
}
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (!_bound || !_bound->world) return;
    // A body owned here must leave the world before it is freed. One that belongs to a collider
    // stays, and only its pointer back to this component is cleared, or AttachedRigidBody would
    // return a dead object.
    if (_bound == _ownBody.get()) {
        _bound->world->_impl->Discard(*_bound);
    } else {
        _bound->rigidBody = nullptr;
    }
}

void RigidBody::OnEnable() {
    if (auto* world = GetScene().GetService<PhysicsWorld>()) world->_impl->BindRigidBody(*this);
}

void RigidBody::OnDisable() {
    if (_bound && _bound->world) _bound->world->_impl->UnbindRigidBody(*this);
}

void RigidBody::SetMass(float kilograms) {
    // Clamping comes before the comparison, so a repeated negative mass counts as no change.
    float mass = std::max(kilograms, MIN_MASS);
    if (mass == _mass) return;
    _mass = mass;
    if (_bound && _bound->world) _bound->world->_impl->RigidBodyChanged(*this);
}

void RigidBody::SetKinematic(bool isKinematic) {
    if (isKinematic == _isKinematic) return;
    _isKinematic = isKinematic;
    if (_bound && _bound->world) _bound->world->_impl->RigidBodyChanged(*this);
}

glm::vec3 RigidBody::Velocity() const {
    if (auto* body = Live(_bound)) return ToGlm(body->getLinearVelocity());
    return _velocity;
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    // Frozen axes are dropped at once: with Y frozen, (3, 4, 0) is stored as (3, 0, 0).
    _velocity = velocity * LinearMask();
    if (auto* body = Live(_bound)) {
        body->setLinearVelocity(ToBt(_velocity));
        // Bullet does not move a sleeping body, so a real velocity has to wake it; setting zero
        // lets it sleep on.
        if (_velocity != glm::vec3(0.0f)) body->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    if (auto* body = Live(_bound)) return ToGlm(body->getAngularVelocity());
    return _angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    _angularVelocity = radiansPerSecond * AngularMask();
    if (auto* body = Live(_bound)) {
        body->setAngularVelocity(ToBt(_angularVelocity));
        if (_angularVelocity != glm::vec3(0.0f)) body->activate(true);
    }
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (useGravity == _useGravity) return;
    _useGravity = useGravity;
    ApplyMotionSettings();
    // A body asleep in mid-air would not start to fall when gravity comes back.
    WakeUp();
}

void RigidBody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == _constraints) return;
    _constraints = constraints;
    // These are the stored values; ApplyMotionSettings does the same for the live body's
    // velocities.
    _velocity *= LinearMask();
    _angularVelocity *= AngularMask();
    ApplyMotionSettings();
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = Live(_bound);
    if (!body) return;
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: for 2 kg, an acceleration
            // of 3 becomes a force of 6 and moves the body at 3 again.
            body->applyCentralForce(ToBt(force * _mass));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // The same cancelling as for Acceleration, but an impulse changes the velocity at once
            // instead of during the next step.
            body->applyCentralImpulse(ToBt(force * _mass));
            break;
    }
    body->activate(true);
}

void RigidBody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* body = Live(_bound);
    if (!body) return;
    glm::vec3 centreOfMass = ToGlm(body->getCenterOfMassPosition());
    float distance = glm::distance(centreOfMass, position);
    // A radius of zero or less means no limit and, in the next line, no weakening with distance.
    if (radius > 0.0f && distance > radius) return;
    // Falls in a straight line from 1 at the centre to 0 at the edge: radius 10 and distance 4
    // leave 0.6, so a force of 100 pushes with 60. The true position counts here, not the lowered
    // one.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the apparent centre tips the push upwards: fragments lift as well as scatter.
    glm::vec3 away = centreOfMass - (position - glm::vec3(0.0f, upwardsModifier, 0.0f));
    float length = glm::length(away);
    // A body exactly at the lowered centre has no direction away from it; it is pushed straight up
    // instead of dividing by zero.
    glm::vec3 direction = length > 0.0f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * (force * falloff), mode);
}

void RigidBody::Sleep() {
    _sleeping = true;
    _velocity = glm::vec3(0.0f);
    _angularVelocity = glm::vec3(0.0f);
    if (auto* body = Live(_bound)) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Forces added since the last step would otherwise still be waiting when the body wakes.
        body->clearForces();
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::WakeUp() {
    _sleeping = false;
    if (auto* body = Live(_bound)) body->activate(true);
}

bool RigidBody::IsSleeping() const {
    // _sleeping does not follow Bullet putting a body to sleep by itself, so a live body is asked
    // directly.
    if (auto* body = Live(_bound)) return !body->isActive();
    return _sleeping;
}

glm::vec3 RigidBody::LinearMask() const {
    return {HasAny(_constraints, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAny(_constraints, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAny(_constraints, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 RigidBody::AngularMask() const {
    return {HasAny(_constraints, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAny(_constraints, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAny(_constraints, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

void RigidBody::ApplyMotionSettings() {
    btRigidBody* body = Live(_bound);
    if (!body) return;
    int flags = body->getFlags();
    // The flag stops Bullet from handing the world's gravity to this body later; the line below
    // replaces the gravity it already has.
    body->setFlags(_useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(_useGravity ? ToBt(_bound->world->Gravity()) : btVector3(0, 0, 0));
    btVector3 linear = ToBt(LinearMask());
    btVector3 angular = ToBt(AngularMask());
    body->setLinearFactor(linear);
    body->setAngularFactor(angular);
    // The factors only scale forces and impulses applied from now on, so speed already present on
    // a frozen axis has to be removed here.
    body->setLinearVelocity(body->getLinearVelocity() * linear);
    body->setAngularVelocity(body->getAngularVelocity() * angular);
}

}  // namespace engine
