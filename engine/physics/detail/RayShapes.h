#pragma once
// Internal to engine/physics: exact ray tests against the shapes we use, in world units. A shape that
// contains the ray's origin (strictly inside) is not hit, as component engines report it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

struct RayShapeHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// Box of halfExtents centred at center, turned by rotation. direction must be unit length.
bool RayBox(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const glm::vec3& center,
            const glm::quat& rotation, const glm::vec3& halfExtents, RayShapeHit& hit);

bool RaySphere(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               const glm::vec3& center, float radius, RayShapeHit& hit);

}  // namespace engine::detail
