/*
 * Answers sphere-box trigger contacts by clamping the sphere's centre to the box instead of
 * running a general convex test. The create function chooses when a pair is made: triggers get the
 * algorithm here, pairs that push each other go to the fallback. For a trigger pair Bullet calls
 * processCollision, which measures the gap and adds at most one contact point to the pair's
 * manifold, where the contact can be read later.
 */
#include "engine/physics/detail/SphereBoxOverlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>

namespace engine::detail {

// Works in the box's frame, where the nearest point of the core is the centre clamped on each
// axis. half leaves out the margin, which is taken off the distance afterwards. With half 1,
// margin 0, radius 0.5 and a centre at x 3, the nearest x is 1 and the gap 1.5.
SphereBoxGap MeasureSphereBox(const btVector3& centre, btScalar radius, const btTransform& box,
                              const btVector3& half, btScalar margin) {
    const btVector3 local = box.invXform(centre);
    btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                      std::clamp(local.z(), -half.z(), half.z()));
    btVector3 offset = local - nearest;
    btScalar length = offset.length();
    SphereBoxGap gap;
    btVector3 normal;
    // A centre on or inside the core clamps to itself, and the offset then has no usable direction
    // to normalise.
    if (length > SIMD_EPSILON) {
        normal = offset / length;
        gap.distance = length - radius - margin;
    } else {
        // The centre lies inside the box's core: it leaves through the nearest face.
        int axis = 0;
        // With half 1 and a centre at 0.7 on the axis of least depth, depth is 0.3, and a radius
        // of 0.5 gives a distance of -0.8 before the margin.
        btScalar depth = half[0] - btFabs(local[0]);
        for (int i = 1; i < 3; ++i) {
            btScalar d = half[i] - btFabs(local[i]);
            if (d < depth) {
                depth = d;
                axis = i;
            }
        }
        normal = btVector3(0, 0, 0);
        normal[axis] = local[axis] < 0 ? -1 : 1;
        nearest[axis] = normal[axis] * half[axis];
        gap.distance = -depth - radius - margin;
    }
    gap.normalOnBox = box.getBasis() * normal;
    gap.pointOnBox = box(nearest + normal * margin);
    return gap;
}

namespace {

class SphereBoxOverlap : public btActivatingCollisionAlgorithm {
  public:
    // Takes one manifold from the dispatcher for as long as the algorithm lives; the destructor
    // has to hand it back.
    SphereBoxOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(info, body0, body1),
          _manifold(m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject())) {}
    ~SphereBoxOverlap() override { m_dispatcher->releaseManifold(_manifold); }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const bool sphereFirst = body0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* sphereWrap = sphereFirst ? body0 : body1;
        const btCollisionObjectWrapper* boxWrap = sphereFirst ? body1 : body0;
        const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btVector3& centre = sphereWrap->getWorldTransform().getOrigin();
        SphereBoxGap gap = MeasureSphereBox(centre, sphere->getRadius(), boxWrap->getWorldTransform(),
                                            box->getHalfExtentsWithoutMargin(), box->getMargin());
        // addContactPoint and refreshContactPoints work on the manifold set here, so this comes
        // first.
        result->setPersistentManifold(_manifold);
        if (gap.distance <= 0) {
            // Bullet wants the normal on body 1 and the point on body 1.
            if (sphereFirst)
                result->addContactPoint(gap.normalOnBox, gap.pointOnBox, gap.distance);
            else
                result->addContactPoint(-gap.normalOnBox, centre - gap.normalOnBox * sphere->getRadius(),
                                        gap.distance);
        }
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision for volumes
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(_manifold); }

  private:
    btPersistentManifold* _manifold;
};

}  // namespace

btCollisionAlgorithm* SphereBoxOverlapCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    const bool trigger = !body0->getCollisionObject()->hasContactResponse() ||
                         !body1->getCollisionObject()->hasContactResponse();
    if (!trigger) return fallback->CreateCollisionAlgorithm(info, body0, body1);
    // The dispatcher frees algorithms itself, so the memory comes from its allocator and the
    // object is built in place.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxOverlap));
    return new (memory) SphereBoxOverlap(info, body0, body1);
}

}  // namespace engine::detail
