/*
 * Wraps the Bullet world as a scene service and answers ray casts. Stepping, syncing and counting
 * go straight to the implementation object, while Raycast lets the broadphase propose candidates
 * and ClosestRay tests their exact shapes. Colliders and rigid bodies enter through the
 * constructor if already enabled, or later through their own OnEnable.
 */
#include "engine/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/RayShapes.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {
using detail::PhysicsBody;
using detail::ShapeKind;

// Gathers the closest hit among the broadphase's candidates, testing each shape exactly.
struct ClosestRay : btBroadphaseRayCallback {
    ClosestRay(const glm::vec3& from, const glm::vec3& unitDirection, float maxDistance, int layerMask)
        : origin(from), direction(unitDirection), best(maxDistance), mask(layerMask) {
        for (int axis = 0; axis < 3; ++axis) {
            // The broadphase tests boxes by multiplying with these inverses; a zero component gets
            // a huge number instead of a division by zero. Direction (0, 0, -1) gives an inverse
            // of -1 and a sign of 1 on z.
            m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        m_lambda_max = maxDistance;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        PhysicsBody* body = PhysicsBody::Of(object);
        // Rigid bodies without a collider are in the world too, but have no shape to hit.
        if (!body || !body->collider) return true;
        int layer = body->object->Layer();
        // The range check comes before the shift, which is undefined for a negative or too large
        // count. A mask of 5 lets layers 0 and 2 through.
        if (layer < 0 || layer > 31 || (mask & (1 << layer)) == 0) return true;
        const btTransform& t = object->getWorldTransform();
        glm::vec3 center = detail::ToGlm(t.getOrigin());
        detail::RayShapeHit shapeHit;
        // best is passed as the range, so each accepted hit shortens the ray for the shapes tested
        // after it.
        bool hitShape =
            body->kind == ShapeKind::Box
                ? detail::RayBox(origin, direction, best, center, detail::ToGlm(t.getRotation()),
                                 body->halfExtents, shapeHit)
                : detail::RaySphere(origin, direction, best, center, body->scaledRadius, shapeHit);
        if (!hitShape) return true;
        // Equal distances go to the older collider, so a tie resolves the same way every run.
        if (found &&
            (shapeHit.distance > best || (shapeHit.distance == best && body->serial > found->serial)))
            return true;
        best = shapeHit.distance;
        normal = shapeHit.normal;
        found = body;
        return true;
    }

    glm::vec3 origin;
    glm::vec3 direction;
    float best;
    int mask;
    glm::vec3 normal{0.0f};
    PhysicsBody* found = nullptr;
};
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<detail::WorldImpl>(*this, scene)) {
    scene.SetService<PhysicsWorld>(this);
    // Adopt what is already enabled; anything enabled later comes in through its own OnEnable.
    if (!scene.Playing()) return;
    for (Collider* collider : scene.FindComponents<Collider>())
        if (collider->IsActiveAndEnabled()) _impl->AddCollider(*collider);
    // Adding a collider may already have bound the rigid body on its object, so colliders go first
    // and bound bodies are skipped here.
    for (RigidBody* body : scene.FindComponents<RigidBody>())
        if (body->IsActiveAndEnabled() && !body->_bound) _impl->BindRigidBody(*body);
}

PhysicsWorld::~PhysicsWorld() {
    // The reference is taken out first because _impl, which holds it, is gone after the reset.
    Scene& scene = _impl->scene;
    _impl.reset();
    // Another world may have registered since; its entry must stay.
    if (scene.GetService<PhysicsWorld>() == this) scene.SetService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::Attach(FrameLoop& loop) {
    loop.Add(FrameStage::FixedStep, [this](float seconds) { Step(seconds); });
}

void PhysicsWorld::Step(float seconds) {
    _impl->Step(seconds);
}

void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    // Gravity is kept twice: this copy is what Gravity() returns and what RigidBody reads for its
    // own settings, while Bullet uses the one set below.
    _impl->gravity = gravity;
    _impl->world.setGravity(detail::ToBt(gravity));
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, int layerMask) const {
    float length = glm::length(direction);
    // The comparisons are negated so that NaN fails them as well. A zero direction is refused
    // before the division below, and on any miss hit is left untouched.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
    maxDistance = std::fmin(maxDistance, RAYCAST_MAX_DISTANCE);
    // With a unit direction, distances along the ray are world units: (0, 0, -4) becomes (0, 0,
    // -1), and a best of 2.5 puts the point 2.5 units away.
    glm::vec3 unit = direction / length;
    ClosestRay ray(origin, unit, maxDistance, layerMask);
    _impl->broadphase.rayTest(detail::ToBt(origin), detail::ToBt(origin + unit * maxDistance), ray);
    if (!ray.found) return false;
    hit.distance = ray.best;
    hit.point = origin + unit * ray.best;
    hit.normal = ray.normal;
    hit.collider = ray.found->collider;
    hit.object = ray.found->object;
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           int layerMask) const {
    RaycastHit ignored;
    return Raycast(origin, direction, maxDistance, ignored, layerMask);
}

size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size();
}

size_t PhysicsWorld::ContactCount() const {
    return _impl->pairs.Count();
}

}  // namespace engine
