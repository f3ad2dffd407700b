/*
 * Intersects a ray with a turned box or a sphere and reports the distance and outward normal where
 * the ray enters. Both tests rely on a unit direction, so the ray parameter is the distance
 * itself. A miss returns false and leaves hit untouched.
 */
#include "engine/physics/detail/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

bool RayBox(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const glm::vec3& center,
            const glm::quat& rotation, const glm::vec3& halfExtents, RayShapeHit& hit) {
    // Slabs in the box's own frame; the entry is the last slab the ray enters.
    glm::quat toLocal = glm::conjugate(rotation);
    glm::vec3 o = toLocal * (origin - center);
    glm::vec3 d = toLocal * direction;
    bool inside = true;
    float entry = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        float h = halfExtents[axis];
        if (std::abs(o[axis]) >= h) inside = false;
        // A ray parallel to this slab would divide by zero; it either runs between the two faces
        // or misses the box.
        if (d[axis] == 0.0f) {
            if (std::abs(o[axis]) > h) return false;
            continue;
        }
        // With h 1, o -3 and d 1 the slab is entered at 2 and left at 4.
        float t0 = (-h - o[axis]) / d[axis];
        float t1 = (h - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > entry) {
            entry = t0;
            entryAxis = axis;
        }
        exit = std::min(exit, t1);
    }
    if (inside || entryAxis < 0 || entry > exit || entry < 0.0f || entry > maxDistance) return false;
    glm::vec3 localNormal(0.0f);
    localNormal[entryAxis] = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
    hit.distance = entry;
    hit.normal = rotation * localNormal;
    return true;
}

bool RaySphere(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               const glm::vec3& center, float radius, RayShapeHit& hit) {
    glm::vec3 m = origin - center;
    float c = glm::dot(m, m) - radius * radius;
    if (c < 0.0f) return false;  // starts inside
    float b = glm::dot(m, direction);
    if (b > 0.0f) return false;  // outside and pointing away
    float discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    // From 5 units out, aimed at the centre of a sphere of radius 1, c is 24, b is -5 and the
    // discriminant 1, so t is 4.
    float t = -b - std::sqrt(discriminant);
    if (t < 0.0f) t = 0.0f;
    if (t > maxDistance) return false;
    hit.distance = t;
    glm::vec3 n = origin + direction * t - center;
    float length = glm::length(n);
    hit.normal = length > 0.0f ? n / length : -direction;
    return true;
}

}  // namespace engine::detail
