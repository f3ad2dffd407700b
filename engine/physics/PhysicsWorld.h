#pragma once
// The scene's physics service, on Bullet. It registers itself as the scene's PhysicsWorld service and
// adopts colliders and rigid bodies already enabled. Each fixed step, in this order:
//   1. colliders whose Transform moved, turned or rescaled since the last step are pushed into the world
//      (dynamic bodies moved by hand are teleported);
//   2. the world advances by exactly one step of the given length (no sub-steps, no interpolation);
//   3. dynamic bodies write their poses back into their Transforms;
//   4. trigger contacts of the new poses are diffed against the previous step's, and enter/exit is sent
//      to every enabled component of both objects: the object with a non-kinematic RigidBody first, then
//      the other. Exits go out before enters; within each, pairs keep a fixed order, so runs replay.
// A pair counts when at least one of its two colliders is a trigger (two static volumes included) and
// the shapes touch or overlap. Solid pairs push each other and report nothing.
// Handlers may enable, disable, move or destroy anything; what they take out gets no further calls.
// Main thread only. Must not outlive its scene; colliders may outlive it (they just leave physics).
#include <glm/vec3.hpp>

#include <cstddef>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Scene;
class FrameLoop;
class Collider;
class RigidBody;
namespace detail {
struct WorldImpl;
}

class PhysicsWorld {
  public:
    // Every layer except IGNORE_RAYCAST, as component engines default it.
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << Layers::IGNORE_RAYCAST);
    static constexpr float RAYCAST_MAX_DISTANCE = 1e5f;  // world units; longer rays are cut here

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds Step at FrameStage::FixedStep, once; the loop must not run after this world is gone.
    void Attach(FrameLoop& loop);
    // One fixed step of seconds, as described above. Not re-entrant: never call it from a handler.
    void Step(float seconds);
    // Pushes moved Transforms into the world now, so ray casts see them before the next step.
    void SyncTransforms();

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);  // units per second squared; default (0, -9.81, 0)

    // Closest collider along the ray within maxDistance (direction need not be unit length). Hits
    // trigger volumes too, skips every collider that contains origin and every object whose layer bit
    // is not in layerMask. Sees colliders as of the last Step or SyncTransforms.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 int layerMask = DEFAULT_RAYCAST_LAYERS) const;
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 int layerMask = DEFAULT_RAYCAST_LAYERS) const;

    size_t BodyCount() const;     // colliders and shapeless rigid bodies in the world
    size_t ContactCount() const;  // trigger pairs touching after the last step

  private:
    friend class Collider;
    friend class RigidBody;
    std::unique_ptr<detail::WorldImpl> _impl;
};

}  // namespace engine
