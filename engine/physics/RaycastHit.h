#pragma once
// What a ray cast found: filled by PhysicsWorld::Raycast, valid until the collider leaves the world.
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;
class Collider;

struct RaycastHit {
    glm::vec3 point{0.0f};   // world position where the ray enters the collider
    glm::vec3 normal{0.0f};  // unit surface normal there, facing the ray's origin
    float distance = 0.0f;   // world units from the ray's origin to point
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's scene object
};

}  // namespace engine
