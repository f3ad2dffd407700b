#include "engine/physics/detail/PhysicsBody.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine::detail {

namespace {
// Below this an axis counts as flat: a wall tweened to zero height keeps a sliver of a volume instead
// of dividing by zero somewhere inside Bullet.
constexpr float MIN_HALF_EXTENT = 1e-5f;
// Bullet rounds boxes inside a margin; keep it no thicker than the box so thin boxes stay exact.
constexpr float BOX_MARGIN = 0.04f;

std::unique_ptr<btCollisionShape> MakeShape(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(0.5f);
        case ShapeKind::Empty:
            break;
    }
    return std::make_unique<btEmptyShape>();
}
}  // namespace

WorldPose WorldPose::Of(const Transform& t) {
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    // Composed as position, rotation and lossy scale rather than through matrices: pooled objects all
    // sit under a root, and this runs for every collider every step.
    WorldPose parent = Of(*t.Parent());
    return {parent.position + parent.rotation * (parent.scale * t.LocalPosition()),
            parent.rotation * t.LocalRotation(), parent.scale * t.LocalScale()};
}

PhysicsBody::PhysicsBody(ShapeKind shapeKind) : kind(shapeKind), shape(MakeShape(shapeKind)) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(this);
    ApplyScale(glm::vec3(1.0f));
}

PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::ApplyScale(const glm::vec3& lossyScale) {
    glm::vec3 s = glm::abs(lossyScale);
    if (kind == ShapeKind::Box) {
        halfExtents = glm::max(0.5f * glm::abs(size) * s, glm::vec3(MIN_HALF_EXTENT));
        auto& box = static_cast<btBoxShape&>(*shape);
        float margin = std::min(BOX_MARGIN, std::min({halfExtents.x, halfExtents.y, halfExtents.z}));
        box.setMargin(margin);
        box.setImplicitShapeDimensions(ToBt(halfExtents - glm::vec3(margin)));
    } else if (kind == ShapeKind::Sphere) {
        scaledRadius = std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), MIN_HALF_EXTENT);
        static_cast<btSphereShape&>(*shape).setUnscaledRadius(scaledRadius);
    }
}

btTransform PhysicsBody::ShapeTransform(const WorldPose& p) const {
    glm::vec3 origin = p.position + p.rotation * (center * p.scale);
    return btTransform(ToBt(p.rotation), ToBt(origin));
}

glm::vec3 PhysicsBody::ObjectPosition(const btTransform& t) const {
    glm::quat rotation = ToGlm(t.getRotation());
    return ToGlm(t.getOrigin()) - rotation * (center * pose.scale);
}

}  // namespace engine::detail
