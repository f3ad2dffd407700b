#pragma once
// A collision volume on a scene object: solid, or a trigger that only reports enter/exit contacts.
// Without an enabled RigidBody on the same object it is static (moved only through its Transform).
// While enabled and active it is in the scene's PhysicsWorld; disabling takes it out silently: no
// exits are sent and its contacts are forgotten, so a later enable starts fresh. Main thread only.
#include <glm/vec3.hpp>

#include <memory>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct PhysicsBody;
struct WorldImpl;
enum class ShapeKind : unsigned char;
}  // namespace detail

class Collider : public Component {
  public:
    ~Collider() override;

    bool IsTrigger() const;
    void SetTrigger(bool isTrigger);
    // Offset of the shape from the object's origin, in the object's local units.
    const glm::vec3& Center() const;
    void SetCenter(const glm::vec3& center);

    // The rigid body that moves this collider (on the same object), or null when it is static.
    RigidBody* AttachedRigidBody() const;
    // True while the collider takes part in the physics world.
    bool InWorld() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Collider(detail::ShapeKind kind);
    detail::PhysicsBody& Body() const { return *_body; }
    // Subclasses call this after changing their shape's size.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    std::unique_ptr<detail::PhysicsBody> _body;  // owned; the world only points at it
};

}  // namespace engine
