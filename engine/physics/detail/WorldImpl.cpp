/*
 * Drives Bullet for one scene: it keeps components and Bullet bodies matched, runs the fixed step
 * and delivers trigger events. Component changes go through Insert and Extract, which rebuild a
 * body's flags, mass and mode and carry a dynamic body's velocity out and back in. A step syncs
 * moved Transforms in, simulates solid pairs, writes poses back, runs a second collision pass for
 * triggers and then calls handlers. Bodies may not be taken out while Bullet is stepping, but
 * handlers may remove them. The pose stored in each body tells an outside move from the world's
 * own write.
 */
#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine::detail {

namespace {
// Explicit groups: Bullet's default filter never pairs a static object with a static or kinematic one,
// and our trigger volumes need exactly those pairs. PairFilter decides instead.
constexpr int ALL_GROUPS = btBroadphaseProxy::AllFilter;
// Component engines sleep a body only when it nearly stops; Bullet's own defaults (0.8 u/s) would stop
// a slow drifting body dead.
constexpr float SLEEP_LINEAR_SPEED = 0.1f;   // units per second
constexpr float SLEEP_ANGULAR_SPEED = 0.1f;  // radians per second
// Bullet scales spin by (1 - damping) to the power of the time step, so 0.05 leaves 95% after one
// second.
constexpr float ANGULAR_DAMPING = 0.05f;
// Insert clears these bits and sets them afresh, since a body can change mode or trigger state
// between insertions.
constexpr int RESPONSE_FLAGS = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE;

// Dispatch lets an object with an enabled, non-kinematic RigidBody hear of a contact before the
// other one. The object is asked, so this also holds for a collider the rigid body does not drive.
bool LeadsContact(const PhysicsBody& body) {
    auto* rb = body.object->GetComponent<RigidBody>();
    return rb && rb->IsActiveAndEnabled() && !rb->IsKinematic();
}

// O(1) removal from a body list; the body that fills the hole learns its new slot.
void SwapRemove(std::vector<PhysicsBody*>& list, int PhysicsBody::*slot, PhysicsBody& body) {
    int index = body.*slot;
    if (index < 0) return;
    PhysicsBody* last = list.back();
    list[static_cast<size_t>(index)] = last;
    last->*slot = index;
    list.pop_back();
    // Comes last because a body at the end of the list is its own replacement and was just given
    // its slot again.
    body.*slot = -1;
}
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* a = PhysicsBody::Of(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    auto* b = PhysicsBody::Of(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return true;
    if (a->kind == ShapeKind::Empty || b->kind == ShapeKind::Empty) return false;
    if (a->object == b->object) return false;
    if (a->isTrigger || b->isTrigger) return true;
    return a->mode == BodyMode::Dynamic || b->mode == BodyMode::Dynamic;
}

// Splits one set of pairs over two passes: with triggerPass off only solid pairs run, with it on
// only trigger pairs. Bullet's own test comes first and turns away pairs in which both bodies are
// asleep.
bool SplitDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!btCollisionDispatcher::needsCollision(body0, body1)) return false;
    bool trigger = !body0->hasContactResponse() || !body1->hasContactResponse();
    return trigger == triggerPass;
}

WorldImpl::WorldImpl(PhysicsWorld& service, Scene& ownerScene) : owner(service), scene(ownerScene) {
    world.setGravity(ToBt(gravity));
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    // Only bodies that moved need fresh bounds; statics we wake by hand when they move.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    bodies.reserve(512);
    dynamics.reserve(64);
    woken.reserve(512);
    events.reserve(256);
}

// Extract removes the last entry each round, which ends the loop. Collider bodies lose their rigid
// body link, while a shapeless body keeps it, as its owner does not change.
WorldImpl::~WorldImpl() {
    while (!bodies.empty()) {
        PhysicsBody& body = *bodies.back();
        Extract(body);
        if (body.rigidBody) body.rigidBody->_bound = nullptr;
        if (body.collider) body.rigidBody = nullptr;
        body.world = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------
// Component side

BodyMode WorldImpl::ModeOf(const PhysicsBody& body) const {
    if (body.rigidBody) return body.rigidBody->IsKinematic() ? BodyMode::Kinematic : BodyMode::Dynamic;
    // A second collider on a rigid-body object rides along with the object.
    auto* rb = body.object->GetComponent<RigidBody>();
    // The driven body itself is excluded, and with no binding a collider falls back to static.
    // BindRigidBody and UnbindRigidBody rely on this when they clear _bound before Insert.
    if (rb && rb->_bound && rb->_bound != &body) return BodyMode::Kinematic;
    return BodyMode::Static;
}

void WorldImpl::Insert(PhysicsBody& b) {
    // The serial survives re-insertion, so the keys of trigger pairs stay valid.
    if (b.serial == 0) b.serial = ++nextSerial;
    b.world = &owner;
    b.mode = ModeOf(b);
    b.pose = WorldPose::Of(b.object->GetTransform());
    b.ApplyScale(b.pose.scale);
    btRigidBody& body = *b.body;
    btTransform transform = b.ShapeTransform(b.pose);
    body.setWorldTransform(transform);
    // With both transforms equal Bullet sees no movement from an older pose, which it would turn
    // into velocity for a kinematic body.
    body.setInterpolationWorldTransform(transform);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();

    int flags = body.getCollisionFlags() & ~RESPONSE_FLAGS;
    if (b.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    RigidBody* rb = b.rigidBody;
    if (b.mode == BodyMode::Dynamic) {
        btVector3 inertia(0, 0, 0);
        // A shapeless body keeps zero inertia, which Bullet takes as infinite: torque cannot turn
        // it.
        if (b.kind != ShapeKind::Empty) b.shape->calculateLocalInertia(rb->Mass(), inertia);
        body.setMassProps(rb->Mass(), inertia);
    } else {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= b.mode == BodyMode::Static ? btCollisionObject::CF_STATIC_OBJECT
                                            : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // setMassProps sets the static flag by itself, so the flags go in after it.
    body.setCollisionFlags(flags);
    body.setDamping(0.0f, ANGULAR_DAMPING);
    body.setSleepingThresholds(SLEEP_LINEAR_SPEED, SLEEP_ANGULAR_SPEED);
    body.updateInertiaTensor();

    b.slot = static_cast<int>(bodies.size());
    bodies.push_back(&b);
    switch (b.mode) {
        case BodyMode::Static:
            world.addCollisionObject(&body, ALL_GROUPS, ALL_GROUPS);
            // A static body needs one awake step on arrival, or Bullet would skip it against other
            // sleeping bodies.
            Wake(b);
            break;
        case BodyMode::Kinematic:
            // A body that was dynamic before may still carry frozen axes.
            body.setLinearFactor(btVector3(1, 1, 1));
            body.setAngularFactor(btVector3(1, 1, 1));
            world.addRigidBody(&body, ALL_GROUPS, ALL_GROUPS);
            // A kinematic volume Bullet lets fall asleep stops meeting the statics it passes.
            body.forceActivationState(DISABLE_DEACTIVATION);
            break;
        case BodyMode::Dynamic:
            world.addRigidBody(&body, ALL_GROUPS, ALL_GROUPS);
            // addRigidBody gives the body the world's gravity, so the component's own settings
            // have to follow it.
            rb->ApplyMotionSettings();
            body.setLinearVelocity(ToBt(rb->_velocity * rb->LinearMask()));
            body.setAngularVelocity(ToBt(rb->_angularVelocity * rb->AngularMask()));
            body.forceActivationState(rb->_sleeping ? ISLAND_SLEEPING : ACTIVE_TAG);
            body.setDeactivationTime(0.0f);
            b.dynamicSlot = static_cast<int>(dynamics.size());
            dynamics.push_back(&b);
            break;
    }
}

// Takes the body out of Bullet but leaves its trigger pairs, so one put straight back while still
// touching causes no exit and enter. Does nothing for a body that is not listed.
void WorldImpl::Extract(PhysicsBody& b) {
    assert(!stepping && "the physics world changed while stepping");
    if (b.slot < 0) return;
    btRigidBody& body = *b.body;
    if (b.mode == BodyMode::Dynamic && b.rigidBody) {
        RigidBody& rb = *b.rigidBody;
        rb._velocity = ToGlm(body.getLinearVelocity());
        rb._angularVelocity = ToGlm(body.getAngularVelocity());
        rb._sleeping = !body.isActive();
    }
    world.removeCollisionObject(&body);
    SwapRemove(bodies, &PhysicsBody::slot, b);
    SwapRemove(dynamics, &PhysicsBody::dynamicSlot, b);
    if (b.woken) {
        b.woken = false;
        // CollectTriggerContacts walks this list, so a body taken out must not stay in it.
        woken.erase(std::find(woken.begin(), woken.end(), &b));
    }
}

// Forgetting the pairs means no exit is reported; a body that returns while still overlapping
// enters anew.
void WorldImpl::Leave(PhysicsBody& b) {
    Extract(b);
    pairs.Forget(&b);
    for (TriggerEvent& e : events)
        if (e.pair.first == &b || e.pair.second == &b) e.dropped = true;
    b.world = nullptr;
}

void WorldImpl::Discard(PhysicsBody& b) {
    // The link is cut before Leave, so unlike in RemoveCollider a collider's velocity is not
    // handed back to the rigid body, and no new binding is sought.
    if (b.rigidBody && b.collider) b.rigidBody->_bound = nullptr;
    if (b.collider) b.rigidBody = nullptr;
    Leave(b);
}

void WorldImpl::AddCollider(Collider& collider) {
    PhysicsBody& b = *collider._body;
    if (b.world) return;
    b.object = &collider.Object();
    Insert(b);
    // A rigid body already at work here may prefer this collider to what it drives now.
    auto* rb = b.object->GetComponent<RigidBody>();
    if (rb && rb->_bound) BindRigidBody(*rb);
}

void WorldImpl::RemoveCollider(Collider& collider) {
    PhysicsBody& b = *collider._body;
    if (!b.world) return;
    RigidBody* rb = b.rigidBody;
    // Leave comes first: it saves the velocity while the link still stands and clears world, so
    // BindRigidBody passes this collider over.
    Leave(b);
    if (rb) {
        b.rigidBody = nullptr;
        rb->_bound = nullptr;
        BindRigidBody(*rb);
    }
}

void WorldImpl::ColliderChanged(Collider& collider) {
    PhysicsBody& b = *collider._body;
    if (b.world) Reinsert(b);
}

// Chooses the first collider of the object, in component order, that is in this world, or else a
// shapeless body made once and kept. It also serves as a refresh when the choice is unchanged: the
// body is taken out and inserted with the current settings.
void WorldImpl::BindRigidBody(RigidBody& rb) {
    if (!rb.IsActiveAndEnabled()) {
        UnbindRigidBody(rb);
        return;
    }
    SceneObject& object = rb.Object();
    PhysicsBody* desired = nullptr;
    for (const auto& component : object.Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        if (collider && collider->_body->world == &owner) {
            desired = collider->_body.get();
            break;
        }
    }
    if (!desired) {
        if (!rb._ownBody) {
            rb._ownBody = std::make_unique<PhysicsBody>(ShapeKind::Empty);
            rb._ownBody->rigidBody = &rb;
        }
        desired = rb._ownBody.get();
        desired->object = &object;
    }
    PhysicsBody* current = rb._bound;
    if (current != desired && current) {
        Extract(*current);  // keeps the velocity in rb
        if (current == rb._ownBody.get()) {
            // Extract is enough here: PairFilter gives shapeless bodies no pairs, so there are
            // none to forget.
            current->world = nullptr;
        } else {
            // Both links must be gone before Insert so that ModeOf makes it static;
            // RefreshFollowers turns it kinematic once the new body is bound.
            current->rigidBody = nullptr;
            rb._bound = nullptr;
            Insert(*current);
        }
    }
    rb._bound = desired;
    desired->rigidBody = &rb;
    // If the collider was static or a follower until now, its old mode keeps Extract from
    // overwriting the velocity saved in rb.
    if (desired->slot >= 0) Extract(*desired);
    Insert(*desired);
    RefreshFollowers(object, desired);
}

void WorldImpl::UnbindRigidBody(RigidBody& rb) {
    PhysicsBody* current = rb._bound;
    if (!current) return;
    Extract(*current);
    rb._bound = nullptr;
    if (current == rb._ownBody.get()) {
        current->world = nullptr;
    } else {
        current->rigidBody = nullptr;
        Insert(*current);
    }
    RefreshFollowers(rb.Object(), current);
}

void WorldImpl::RigidBodyChanged(RigidBody& rb) {
    if (rb._bound) Reinsert(*rb._bound);
}

void WorldImpl::RefreshFollowers(SceneObject& object, const PhysicsBody* except) {
    for (const auto& component : object.Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        if (!collider) continue;
        PhysicsBody& b = *collider->_body;
        if (&b == except || b.world != &owner || b.slot < 0) continue;
        if (ModeOf(b) != b.mode) Reinsert(b);
    }
}

// ---------------------------------------------------------------------------------------------------
// Step side

void WorldImpl::Wake(PhysicsBody& b) {
    b.body->forceActivationState(ACTIVE_TAG);
    if (b.woken) return;
    b.woken = true;
    woken.push_back(&b);
}

void WorldImpl::Move(PhysicsBody& b, const WorldPose& pose) {
    btRigidBody& body = *b.body;
    bool rescaled = pose.scale != b.pose.scale;
    b.pose = pose;
    if (rescaled) {
        b.ApplyScale(pose.scale);
        if (b.mode == BodyMode::Dynamic && b.kind != ShapeKind::Empty) {
            btVector3 inertia(0, 0, 0);
            b.shape->calculateLocalInertia(b.rigidBody->Mass(), inertia);
            body.setMassProps(b.rigidBody->Mass(), inertia);
        }
    }
    btTransform transform = b.ShapeTransform(pose);
    body.setWorldTransform(transform);
    switch (b.mode) {
        case BodyMode::Static:
            body.setInterpolationWorldTransform(transform);
            Wake(b);
            break;
        case BodyMode::Kinematic:
            break;  // Bullet derives the volume's velocity from its last pose
        case BodyMode::Dynamic:
            // Velocity is left alone, so a teleported body keeps moving as before.
            body.setInterpolationWorldTransform(transform);
            body.activate(true);
            break;
    }
    body.updateInertiaTensor();
    world.updateSingleAabb(&body);
}

void WorldImpl::Sync() {
    for (PhysicsBody* b : bodies) {
        WorldPose pose = WorldPose::Of(b->object->GetTransform());
        if (!(pose == b->pose)) Move(*b, pose);
    }
}

void WorldImpl::Step(float seconds) {
    assert(!stepping && !dispatching && "PhysicsWorld::Step is not re-entrant");
    // Moves made by game code must reach Bullet before it simulates, and the new poses must be in
    // the Transforms before handlers run.
    Sync();
    stepping = true;
    // maxSubSteps 0: exactly one internal step of the given length, no interpolated poses.
    world.stepSimulation(seconds, 0, seconds);
    // Cleared before Dispatch, since handlers may take bodies out and Extract asserts on it.
    stepping = false;
    WriteBack();
    CollectTriggerContacts();
    Dispatch();
}

void WorldImpl::WriteBack() {
    for (PhysicsBody* b : dynamics) {
        const btRigidBody& body = *b->body;
        if (!body.isActive()) continue;
        const btTransform& t = body.getWorldTransform();
        Transform& transform = b->object->GetTransform();
        transform.SetPositionAndRotation(b->ObjectPosition(t), ToGlm(t.getRotation()));
        // Read back from the Transform, not from Bullet: conversion through a parent can round,
        // and Sync would take the smallest difference for a teleport.
        b->pose = WorldPose::Of(transform);
    }
}

void WorldImpl::CollectTriggerContacts() {
    // Trigger contacts are found at the poses the game now sees. Trigger manifolds of pairs about to be
    // re-run start empty, so a stale point never keeps a contact alive; pairs of two sleeping bodies
    // keep theirs (nothing moved there).
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsBody* a = PhysicsBody::Of(m->getBody0());
        const PhysicsBody* b = PhysicsBody::Of(m->getBody1());
        if ((a->isTrigger || b->isTrigger) && (m->getBody0()->isActive() || m->getBody1()->isActive()))
            m->clearManifold();
    }
    dispatcher.triggerPass = true;
    world.performDiscreteCollisionDetection();
    // Back to solid pairs, as the next simulation step must not run trigger pairs.
    dispatcher.triggerPass = false;

    pairs.BeginStep();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;  // unchanged, still current
        PhysicsBody* a = PhysicsBody::Of(m->getBody0());
        PhysicsBody* b = PhysicsBody::Of(m->getBody1());
        if (!a->isTrigger && !b->isTrigger) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            // Bullet can keep points that are slightly apart: a distance of 0.01 is no touch, 0 is
            // one.
            if (m->getContactPoint(k).getDistance() <= 0.0f) {
                pairs.AddTouching(TriggerPair::Make(a, a->serial, b, b->serial));
                break;
            }
        }
    }
    events.clear();
    // Must run before the woken bodies are put back to sleep: a moved static trigger would
    // otherwise look unmoved and its ended pairs would stay current.
    pairs.Diff([](const PhysicsBody* body) { return body->body->isActive(); }, events);
    for (PhysicsBody* b : woken) {
        b->woken = false;
        b->body->forceActivationState(ISLAND_SLEEPING);
    }
    woken.clear();
}

void WorldImpl::Dispatch() {
    dispatching = true;
    // Handlers may take bodies out (marking their events dropped) but never add events mid-dispatch,
    // so indices into events stay valid.
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].dropped) continue;
        PhysicsBody* first = events[i].pair.first;
        PhysicsBody* second = events[i].pair.second;
        // A dynamic ball over a static tile hears first. If both or neither lead, serial order
        // stands.
        if (!LeadsContact(*first) && LeadsContact(*second)) std::swap(first, second);
        bool enter = events[i].enter;
        Deliver(*first, *second, enter);
        // The first handler may have taken either body out, and its pointer must then not be used.
        if (events[i].dropped) continue;
        Deliver(*second, *first, enter);
    }
    events.clear();
    dispatching = false;
}

void WorldImpl::Deliver(PhysicsBody& to, PhysicsBody& other, bool enter) {
    SceneObject& object = *to.object;
    SceneObject& otherObject = *other.object;
    const auto& components = object.Components();
    // Index loop: a handler may add components while we are here.
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.IsActiveAndEnabled()) continue;
        if (enter) {
            c.OnTriggerEnter(otherObject);
        } else {
            c.OnTriggerExit(otherObject);
        }
    }
}

}  // namespace engine::detail
