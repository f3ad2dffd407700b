/*
 * Keeps the points in a ring, dropping from the front as they age or the ring fills and appending
 * at the back. The registry is held from enable to disable, and the destructor unregisters if it
 * is still held.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

TrailRenderer::~TrailRenderer() {
    if (_registry) _registry->Remove(*this);
}

void TrailRenderer::Clear() {
    _first = 0;
    _count = 0;
}

double TrailRenderer::Now() const {
    const Time& t = GetScene().GetTime();
    // Update runs after the frame's clock started but before it advanced: count this frame in.
    return t.time + t.deltaTime;
}

void TrailRenderer::Push(const glm::vec3& position, double now) {
    if (_count == MAX_POINTS) {  // full: the oldest point makes room
        _first = (_first + 1) % MAX_POINTS;
        --_count;
    }
    // With _first 126 and _count 4, the point lands in slot 130 % 128 = 2.
    _points[(_first + _count) % MAX_POINTS] = {position, now};
    ++_count;
}

void TrailRenderer::Sample() {
    double now = Now();
    while (_count > 0 && now - PointAt(0).time > time) {
        _first = (_first + 1) % MAX_POINTS;
        --_count;
    }
    if (!_emitting) return;
    glm::vec3 here = GetTransform().Position();
    // Measured from the last recorded point, not the last frame, so slow movement adds up until it
    // earns a point.
    if (_count == 0 || glm::distance(PointAt(_count - 1).position, here) >= minVertexDistance)
        Push(here, now);
}

void TrailRenderer::Update() {
    Sample();
}

void TrailRenderer::OnEnable() {
    _registry = GetScene().GetService<RenderRegistry>();
    if (_registry) _registry->Add(*this);
}

void TrailRenderer::OnDisable() {
    if (_registry) _registry->Remove(*this);
    _registry = nullptr;
}

}  // namespace engine
