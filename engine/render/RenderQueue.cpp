/*
 * Turns the registered components into flat draw lists for one frame. Build empties the lists,
 * then fixes the view, because collecting needs the camera for depths, culling and camera-facing
 * geometry. Meshes and particles become sortable items, which MakeBatches orders and copies into
 * instances, with batches naming ranges of them. Trails skip that path and write their vertices
 * and draws directly, in registry order. The counts are taken last, from the finished lists.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

// Orders opaque draws so that equal keys sit together; the order between keys only has to be stable.
bool KeyLess(const BatchKey& a, const BatchKey& b) {
    // Each field that operator== compares must be compared here too. Two unequal keys that tie
    // would mix in the sort and break into many small batches.
    if (a.kind != b.kind) return a.kind < b.kind;
    // Compared as integers because < on pointers to unrelated objects has no specified order.
    if (a.mesh != b.mesh) return reinterpret_cast<uintptr_t>(a.mesh) < reinterpret_cast<uintptr_t>(b.mesh);
    if (a.texture != b.texture)
        return reinterpret_cast<uintptr_t>(a.texture) < reinterpret_cast<uintptr_t>(b.texture);
    return a.blend < b.blend;
}

// An Opaque material with tint alpha 0.4 comes out as Alpha and so sorts with the transparent
// items; at 1.0 it stays Opaque.
BlendMode EffectiveBlend(const Material& m) {
    if (m.Blend() == BlendMode::Opaque && m.Tint().a < 1.0f) return BlendMode::Alpha;
    return m.Blend();
}

}  // namespace

RenderQueue::RenderQueue() {
    _items.reserve(RESERVED_INSTANCES);
    _instances.reserve(RESERVED_INSTANCES);
    _batches.reserve(RESERVED_BATCHES);
    _trailVertices.reserve(RESERVED_TRAIL_VERTICES);
    _trails.reserve(64);
}

void RenderQueue::Build(const RenderRegistry& registry, const RenderResources& resources,
                        const RenderSettings& settings, float aspect) {
    // clear() keeps the capacity, so the storage of earlier frames is reused.
    _items.clear();
    _instances.clear();
    _batches.clear();
    _trailVertices.clear();
    _trails.clear();
    _opaqueBatches = 0;
    _groups = 0;
    _stats = {};

    SetUpView(registry, settings, aspect);
    if (_view.hasCamera) {
        CollectMeshes(registry, settings);
        CollectParticles(registry, resources);
        CollectTrails(registry);
    }
    // Without a camera there are no items, so this makes no batches and the stats report one draw
    // call, the backdrop.
    MakeBatches();

    CountDraws();
}

// Runs after the lists are complete: 3 batches and 2 trails give 6 draw calls.
void RenderQueue::CountDraws() {
    _stats.batches = static_cast<int>(_batches.size());
    _stats.instances = static_cast<int>(_instances.size());
    _stats.trails = static_cast<int>(_trails.size());
    _stats.trailVertices = static_cast<int>(_trailVertices.size());
    _stats.drawCalls = 1 + _stats.batches + _stats.trails;  // 1: the backdrop
}

void RenderQueue::SetUpView(const RenderRegistry& registry, const RenderSettings& settings, float aspect) {
    _view.backdropTop = settings.backdropTop;
    _view.backdropBottom = settings.backdropBottom;
    _view.ambientSky = settings.ambientSky;
    _view.ambientGround = settings.ambientGround;
    _view.fadeStartY = settings.fadeStartY;
    _view.fadeDepth = settings.fadeDepth;
    // The setting must not be a zero vector, which has no direction to normalise.
    _view.lightDirection = glm::normalize(settings.defaultLightDirection);
    _view.lightColor = settings.defaultLightColor;
    if (const DirectionalLight* light = registry.MainLight()) {
        _view.lightDirection = light->Direction();
        _view.lightColor = light->color * light->intensity;
    }

    const Camera* camera = registry.MainCamera();
    _view.hasCamera = camera != nullptr;
    // The camera fields and half sizes keep their previous values here, so hasCamera has to be
    // checked before they are used.
    if (!camera) return;
    const Transform& t = camera->GetTransform();
    _view.view = camera->ViewMatrix();
    _view.projection = camera->ProjectionMatrix(aspect);
    _view.cameraPosition = t.Position();
    _view.cameraForward = glm::normalize(t.Forward());
    _view.cameraRight = glm::normalize(t.Right());
    _view.cameraUp = glm::normalize(t.Up());
    // Half extents of the view in world units: a size of 5 at aspect 2 gives 5 high and 10 wide.
    _halfHeight = camera->OrthographicSize();
    _halfWidth = _halfHeight * aspect;
}

// Tests only the sides of the view, not its near and far planes. The radius is in world units, so
// comparing it in eye space relies on a view matrix that does not scale.
bool RenderQueue::OutsideView(const glm::mat4& model, const Mesh& mesh) const {
    glm::vec3 centre = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    glm::vec3 half = (mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f;
    // A sphere around the scaled box: cheap and never culls anything that could show.
    glm::vec3 extent = glm::abs(glm::vec3(model[0]) * half.x) + glm::abs(glm::vec3(model[1]) * half.y) +
                       glm::abs(glm::vec3(model[2]) * half.z);
    // An unscaled unit cube has extent (0.5, 0.5, 0.5) and radius about 0.87, so with a half width
    // of 10 it is culled once its centre passes 10.87 sideways.
    float radius = glm::length(extent);
    glm::vec3 eye = glm::vec3(_view.view * model * glm::vec4(centre, 1.0f));
    return std::abs(eye.x) > _halfWidth + radius || std::abs(eye.y) > _halfHeight + radius;
}

// Signed distance along the view direction, negative behind the camera; it needs the view set by
// SetUpView.
float RenderQueue::DepthOf(const glm::vec3& world) const {
    return glm::dot(world - _view.cameraPosition, _view.cameraForward);
}

void RenderQueue::Push(const BatchKey& key, bool transparent, const glm::mat4& model, const glm::vec4& color,
                       uint32_t group, float groupDepth) {
    // Column 3 of the matrix is its translation, so an item's depth is that of its origin, not of
    // the middle of its bounds.
    _items.push_back({key, DepthOf(glm::vec3(model[3])), groupDepth, group, transparent, {model, color}});
}

void RenderQueue::CollectMeshes(const RenderRegistry& registry, const RenderSettings& settings) {
    for (const MeshRenderer* r : registry.MeshRenderers()) {
        const Material* m = r->GetMaterial();
        if (!r->Visible() || !m) continue;
        // A gradient renderer supplies backdrop colours instead of an instance, so it needs no
        // mesh. With several visible, the last one in the list wins.
        if (m->Kind() == ShaderKind::Gradient) {
            _view.backdropTop = m->GetColor(Material::COLOR);
            _view.backdropBottom = m->GetColor(Material::COLOR2);
            continue;
        }
        const Mesh* mesh = r->GetMesh();
        if (!mesh || mesh->Indices().empty()) continue;
        glm::vec4 tint = m->Tint();
        if (tint.a <= 0.0f && m->Blend() != BlendMode::Additive) continue;  // faded out entirely
        glm::mat4 model = r->GetTransform().LocalToWorld();
        // Flattened to nothing (a wall sunk into the road at a run's end): no volume to show, and
        // normals that cannot be lit (the shader's inverse would draw it black).
        if (glm::determinant(glm::mat3(model)) == 0.0f) continue;
        if (settings.frustumCulling && OutsideView(model, *mesh)) {
            ++_stats.culled;
            continue;
        }
        BlendMode blend = EffectiveBlend(*m);
        // The key holds the effective blend, so a fading object leaves the opaque batch it shared
        // with its solid neighbours.
        BatchKey key{mesh, m->MainTexture(), m->Kind(), blend};
        Push(key, blend != BlendMode::Opaque, model, tint, _groups++, DepthOf(glm::vec3(model[3])));
    }
}

void RenderQueue::CollectParticles(const RenderRegistry& registry, const RenderResources& resources) {
    for (const ParticleSystem* ps : registry.ParticleSystems()) {
        if (!ps->IsAlive()) continue;
        const Material& m = ps->material ? *ps->material : resources.ParticleMaterial();
        // Particles are always pushed as transparent, so an Opaque material is drawn as Alpha.
        BlendMode blend = m.Blend() == BlendMode::Opaque ? BlendMode::Alpha : m.Blend();
        BatchKey key{&resources.Quad(), m.MainTexture(), ShaderKind::Particle, blend};
        glm::vec4 tint = m.Tint();
        glm::vec3 low(0.0f), high(0.0f);
        // The first particle seeds the box; starting from zero would pull in the world origin.
        // Particles at x = 2 and 6 must centre on 4, not 3.
        bool first = true;
        for (const Particle& p : ps->Particles()) {
            low = first ? p.position : glm::min(low, p.position);
            high = first ? p.position : glm::max(high, p.position);
            first = false;
        }
        const uint32_t group = _groups++;
        const float groupDepth = DepthOf((low + high) * 0.5f);
        for (const Particle& p : ps->Particles()) {
            float s = ps->SizeOf(p);
            // Faces the camera: the quad's front (-z) looks back along the view direction.
            glm::mat4 model(glm::vec4(_view.cameraRight * s, 0.0f), glm::vec4(_view.cameraUp * s, 0.0f),
                            glm::vec4(_view.cameraForward * s, 0.0f), glm::vec4(p.position, 1.0f));
            Push(key, true, model, ps->ColorOf(p) * tint, group, groupDepth);
            ++_stats.particles;
        }
    }
}

void RenderQueue::CollectTrails(const RenderRegistry& registry) {
    for (const TrailRenderer* trail : registry.Trails()) {
        size_t recorded = trail->PointCount();
        if (recorded == 0) continue;
        // A trail that has stopped emitting ends at its last recorded point. The small distance
        // test keeps the head from adding a segment of almost no length.
        glm::vec3 head = trail->GetTransform().Position();
        // Points newest first, the live position at the head when the object moved since the last one.
        bool withHead =
            trail->Emitting() && glm::distance(head, trail->PointAt(recorded - 1).position) > 1e-4f;
        // One recorded point plus a moved head is enough to draw. Fewer than two points make no
        // ribbon, and would make the divisor n - 1 below zero or worse.
        size_t n = recorded + (withHead ? 1 : 0);
        if (n < 2) continue;
        glm::vec4 tint = trail->material ? trail->material->Tint() : glm::vec4(1.0f);
        TrailDraw draw;
        draw.firstVertex = static_cast<uint32_t>(_trailVertices.size());
        draw.blend = trail->material ? trail->material->Blend() : BlendMode::Alpha;
        if (draw.blend == BlendMode::Opaque) draw.blend = BlendMode::Alpha;
        // With 3 recorded points and a live head, i = 1 reads PointAt(2) and i = 3 reads
        // PointAt(0); without the head, i = 0 reads PointAt(2).
        auto pointAt = [&](size_t i) -> glm::vec3 {  // i = 0 is the head
            if (withHead) return i == 0 ? head : trail->PointAt(recorded - i).position;
            return trail->PointAt(recorded - 1 - i).position;
        };
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 p = pointAt(i);
            // Points from older to newer. The last point has no older neighbour and reuses the
            // segment before it in the same direction, so the sides do not swap and twist the
            // ribbon.
            glm::vec3 along = i + 1 < n ? p - pointAt(i + 1) : pointAt(i - 1) - p;
            glm::vec3 side = glm::cross(along, _view.cameraForward);
            float len = glm::length(side);
            // The cross product vanishes when points coincide or the segment runs along the view
            // direction; the camera's right then stands in.
            side = len > 1e-6f ? side / len : _view.cameraRight;
            // Runs from 0 at the head to 1 at the tail. Widths of 0.4 to 0 give 0.2 at u = 0.5, so
            // each edge lies 0.1 from the centre line.
            float u = static_cast<float>(i) / static_cast<float>(n - 1);
            float halfWidth = 0.5f * glm::mix(trail->startWidth, trail->endWidth, u);
            glm::vec4 color = trail->gradient.Evaluate(u) * tint;
            // Each point adds its + side, then its - side; the strip needs this alternation, and n
            // points give 2n vertices.
            _trailVertices.push_back({p + side * halfWidth, color});
            _trailVertices.push_back({p - side * halfWidth, color});
        }
        draw.vertexCount = static_cast<uint32_t>(_trailVertices.size()) - draw.firstVertex;
        _trails.push_back(draw);
    }
}

void RenderQueue::MakeBatches() {
    // Opaque instances of a batch go near to far: what is hidden behind them fails the depth test
    // before it is shaded, which is most of a software rasteriser's work on a road seen from above.
    // Transparent ones go far to near by renderer, then within it.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        // Opaque items must come first: the batch loop below and OpaqueBatchCount() both depend on
        // it.
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent) {
            // A renderer's items share its depth and key, so they stay together; renderers at one
            // depth go by key, so that equal ones still make one batch.
            if (a.groupDepth != b.groupDepth) return a.groupDepth > b.groupDepth;
            if (!(a.key == b.key)) return KeyLess(a.key, b.key);
            if (a.group != b.group) return a.group < b.group;
            return a.depth > b.depth;
        }
        if (!(a.key == b.key)) return KeyLess(a.key, b.key);
        return a.depth < b.depth;
    });
    for (const Item& item : _items) {
        // More batches than opaque ones means the last batch is transparent. With 2 opaque batches
        // and no others, 2 > 2 is false, so the first transparent item starts a new batch even if
        // its key matches.
        bool extend = !_batches.empty() && _batches.back().key == item.key &&
                      (_batches.size() > _opaqueBatches) == item.transparent;
        if (!extend) {
            if (!item.transparent) ++_opaqueBatches;
            // The batch starts where the next instance will land. Sorted keys A, A, B give A first
            // 0, count 2, and B first 2, count 1.
            _batches.push_back({item.key, static_cast<uint32_t>(_instances.size()), 0});
        }
        _batches.back().count += 1;
        _instances.push_back(item.data);
    }
}

}  // namespace engine
