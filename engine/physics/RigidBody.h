#pragma once
// Makes its scene object move under physics: the first enabled Collider on the same object becomes the
// body's shape (further colliders there follow the object like kinematic volumes); with no collider the
// body is a shapeless point mass that still falls and takes forces. Each fixed step the world writes the
// body's pose back into the Transform; setting the Transform yourself teleports the body and keeps its
// velocity. A kinematic body moves only through its Transform and pushes without being pushed.
// Velocity and settings survive disabling; forces need the body in the world. Main thread only.
#include <glm/vec3.hpp>

#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct PhysicsBody;
struct WorldImpl;
}  // namespace detail

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return _mass; }
    void SetMass(float kilograms);  // clamped to at least MIN_MASS

    // World-space velocity in units per second; frozen axes read and write as zero.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // World-space angular velocity in radians per second.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool isKinematic);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Needs the body in the world (ignored otherwise) and wakes it.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from position along the line from position, lowered by upwardsModifier, to
    // the body's centre of mass; the strength falls off linearly to nothing at radius (radius 0: no
    // fall-off, no limit). Applied at the centre of mass, as an impulse unless told otherwise.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Impulse);

    // A sleeping body stands still and costs nothing until something wakes it (a velocity, a force,
    // WakeUp, a teleport).
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static constexpr float MIN_MASS = 1e-4f;

  private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    void ApplyMotionSettings();  // pushes gravity, constraints and damping into the bound body
    glm::vec3 LinearMask() const;
    glm::vec3 AngularMask() const;

    float _mass = 1.0f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    glm::vec3 _velocity{0.0f};  // kept here while the body is out of the world
    glm::vec3 _angularVelocity{0.0f};
    bool _sleeping = false;
    detail::PhysicsBody* _bound = nullptr;          // the body this drives while in a world
    std::unique_ptr<detail::PhysicsBody> _ownBody;  // shapeless body, made when no collider is there
};

}  // namespace engine
