#pragma once
// A ribbon following its scene object: a point is recorded each frame the object has moved at least
// minVertexDistance, and points older than time seconds fall off the end. The ribbon faces the camera,
// narrows from startWidth at the object to endWidth at the tail, and is coloured by gradient along its
// length (0 at the object). Sampled in Update on the scene clock; the renderer adds the object's live
// position as the head. Registers with the RenderRegistry while enabled and active. Main thread
// only; a fixed ring of points, so a steady frame allocates nothing.
#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/ColorGradient.h"

namespace engine {

class Material;
class RenderRegistry;

class TrailRenderer : public Component {
  public:
    static constexpr size_t MAX_POINTS = 128;

    struct Point {
        glm::vec3 position;
        double time;  // scene time it was recorded at
    };

    float time = 0.4f;         // seconds a point lives
    float startWidth = 0.35f;  // world units at the object
    float endWidth = 0.0f;     // at the tail
    float minVertexDistance = 0.05f;
    ColorGradient gradient = ColorGradient::Rainbow();
    Material* material = nullptr;  // tint multiplies the gradient; nullptr: plain alpha blending. Not owned.

    bool Emitting() const { return _emitting; }
    // While not emitting no point is recorded; the ones there age away.
    void SetEmitting(bool emitting) { _emitting = emitting; }
    // Forgets every point (a ball teleported back to the start leaves no streak across the road).
    void Clear();

    size_t PointCount() const { return _count; }
    // Oldest first.
    const Point& PointAt(size_t i) const { return _points[(_first + i) % MAX_POINTS]; }
    double Now() const;

    // Records and expires points as of now (Update does it each frame).
    void Sample();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~TrailRenderer() override;

  private:
    friend class RenderRegistry;
    void Push(const glm::vec3& position, double now);

    std::array<Point, MAX_POINTS> _points{};
    size_t _first = 0;
    size_t _count = 0;
    bool _emitting = true;
    RenderRegistry* _registry = nullptr;
    int _registrySlot = -1;
};

}  // namespace engine
