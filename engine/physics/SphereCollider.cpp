/*
 * Keeps the sphere's radius in the Bullet-side body and calls ShapeChanged only when a newly set
 * value differs from the stored one.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/detail/PhysicsBody.h"

namespace engine {

SphereCollider::SphereCollider(float radius) : Collider(detail::ShapeKind::Sphere) {
    Body().radius = radius;
}

float SphereCollider::Radius() const {
    return Body().radius;
}

void SphereCollider::SetRadius(float radius) {
    if (Body().radius == radius) return;
    Body().radius = radius;
    ShapeChanged();
}

}  // namespace engine
