/*
 * Keeps the box's edge lengths in the collider's physics body and reports a change only when the
 * new size differs.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/PhysicsBody.h"

namespace engine {

BoxCollider::BoxCollider(const glm::vec3& size) : Collider(detail::ShapeKind::Box) {
    Body().size = size;
}

const glm::vec3& BoxCollider::Size() const {
    return Body().size;
}

void BoxCollider::SetSize(const glm::vec3& size) {
    if (Body().size == size) return;
    Body().size = size;
    ShapeChanged();
}

}  // namespace engine
