#pragma once
// Internal to engine/physics: the Bullet world behind PhysicsWorld, and the bookkeeping that ties
// components to Bullet objects. See PhysicsWorld.h for the step order this implements.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/detail/PhysicsBody.h"
#include "engine/physics/detail/SphereBoxOverlap.h"
#include "engine/physics/detail/TriggerPairs.h"

namespace engine {
class Scene;
}

namespace engine::detail {

// Which broadphase pairs we keep: a pair matters when it can report a trigger contact or needs a
// collision response. Static solids never meet each other; colliders of one object never meet.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Runs each pair once per step: solid pairs in Bullet's own pass before it moves the bodies (their
// manifolds feed the solver), trigger pairs in ours after it (at the poses the game then sees).
struct SplitDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    bool triggerPass = false;
};

struct WorldImpl {
    WorldImpl(PhysicsWorld& service, Scene& ownerScene);
    ~WorldImpl();

    // Component side.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void BindRigidBody(RigidBody& rigidBody);
    void UnbindRigidBody(RigidBody& rigidBody);
    void RigidBodyChanged(RigidBody& rigidBody);
    // Out of the world without any rebinding: for destructors, when the object may be half gone.
    void Discard(PhysicsBody& body);

    // Step side.
    void Sync();
    void Step(float seconds);

    PhysicsWorld& owner;
    Scene& scene;
    btDefaultCollisionConfiguration configuration;
    SphereBoxOverlapCreateFunc sphereBox{
        configuration.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)};
    SphereBoxOverlapCreateFunc boxSphere{
        configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE)};
    SplitDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<PhysicsBody*> bodies;    // everything in the world
    std::vector<PhysicsBody*> dynamics;  // the dynamic ones, written back each step
    std::vector<PhysicsBody*> woken;     // static ones awake for the coming step
    TriggerPairs pairs;
    std::vector<TriggerEvent> events;  // of the step being dispatched
    uint32_t nextSerial = 0;
    bool stepping = false;
    bool dispatching = false;

  private:
    BodyMode ModeOf(const PhysicsBody& body) const;
    void Insert(PhysicsBody& body);   // into Bullet in the mode the components ask for
    void Extract(PhysicsBody& body);  // out of Bullet; pair state untouched
    void Reinsert(PhysicsBody& body) {
        Extract(body);
        Insert(body);
    }
    void Leave(PhysicsBody& body);  // out for good: its pairs and pending events are dropped
    void RefreshFollowers(SceneObject& object, const PhysicsBody* except);
    void Move(PhysicsBody& body, const WorldPose& pose);
    void Wake(PhysicsBody& body);
    void WriteBack();
    void CollectTriggerContacts();
    void Dispatch();
    void Deliver(PhysicsBody& to, PhysicsBody& other, bool enter);
};

}  // namespace engine::detail
