#pragma once
// Internal to engine/physics: the Bullet side of one collider, or of a rigid body that has none.
// Only the physics sources include this (it pulls in Bullet); public headers know the name alone.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class SceneObject;
class Transform;
class Collider;
class RigidBody;
class PhysicsWorld;
}  // namespace engine

namespace engine::detail {

enum class ShapeKind : unsigned char { Box, Sphere, Empty };
enum class BodyMode : unsigned char { Static, Kinematic, Dynamic };

// World position, rotation and lossy scale of a Transform, compared exactly to spot movement. Under a
// turned parent with uneven scale it ignores the shear, as a lossy scale does.
struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const WorldPose&) const = default;

    static WorldPose Of(const Transform& transform);
};

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

struct PhysicsBody {
    explicit PhysicsBody(ShapeKind kind);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    static PhysicsBody* Of(const btCollisionObject* object) {
        return static_cast<PhysicsBody*>(object->getUserPointer());
    }

    // Sizes the Bullet shape for the given lossy scale (kept unscaled inside Bullet, so a scale of zero
    // on one axis stays a valid, if very thin, volume).
    void ApplyScale(const glm::vec3& lossyScale);
    // The shape's world transform for an object pose (the centre offset scales with the object).
    btTransform ShapeTransform(const WorldPose& pose) const;
    // The object position for a shape transform: the inverse of ShapeTransform.
    glm::vec3 ObjectPosition(const btTransform& shapeTransform) const;

    // Set by the owning component.
    const ShapeKind kind;
    glm::vec3 size{1.0f};  // box: full edge lengths, local units
    float radius = 0.5f;   // sphere: local units
    glm::vec3 center{0.0f};
    bool isTrigger = false;
    Collider* collider = nullptr;    // null for a rigid body's own shapeless body
    RigidBody* rigidBody = nullptr;  // the rigid body driving it (its owner, for a shapeless body)

    // Kept by the PhysicsWorld while the body is in it.
    PhysicsWorld* world = nullptr;
    SceneObject* object = nullptr;
    BodyMode mode = BodyMode::Static;
    uint32_t serial = 0;  // fixed order of contact events; given at first insertion
    int slot = -1;        // index in the world's body list
    int dynamicSlot = -1;
    bool woken = false;           // static body awake for the coming step because it moved or arrived
    WorldPose pose;               // what Bullet holds now, as an object pose
    glm::vec3 halfExtents{0.5f};  // box, scaled to the world
    float scaledRadius = 0.5f;    // sphere, scaled to the world

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
};

}  // namespace engine::detail
