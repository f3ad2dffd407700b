#pragma once
// Position, rotation and scale of a scene object, local to its parent. Owned by its SceneObject.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}
    // Leaves the hierarchy: the parent forgets it and the children lose their parent pointer, so
    // objects may be freed in any order.
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return _owner; }

    Transform* Parent() const { return _parent; }
    const std::vector<Transform*>& Children() const { return _children; }
    // Room for this many children, so a parent that objects keep joining (a pool's road) stops
    // growing its list in the middle of play. Set-up only.
    void ReserveChildren(size_t count) { _children.reserve(count); }
    // Re-parents; by default the world position, rotation and scale stay as they were. A parent inside
    // this transform's own subtree would make a loop: that call is refused and logged.
    void SetParent(Transform* parent, bool worldStays = true);
    bool IsChildOf(const Transform& ancestor) const;  // true for itself and anything below ancestor

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p) { _localPosition = p; }
    void SetLocalRotation(const glm::quat& q) { _localRotation = q; }
    void SetLocalScale(const glm::vec3& s) { _localScale = s; }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    // Yaw helpers: rotations about the vertical (y) axis, in degrees, positive turning +z towards +x.
    static glm::quat FromYawDegrees(float degrees);
    static float YawDegrees(const glm::quat& rotation);

  private:
    SceneObject& _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace engine
