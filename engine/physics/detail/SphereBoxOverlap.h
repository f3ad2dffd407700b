#pragma once
// Internal to engine/physics: sphere against box answered in closed form for trigger pairs. Bullet
// sends sphere-box through its general convex pass (GJK, and EPA once they overlap), which is most of
// a step's cost when a ball and a large volume sweep a road of tiles. A trigger only needs to know
// whether the two touch, so here it is the distance from the sphere's centre to the box, rounded by
// the box's margin as Bullet rounds it. Solid pairs keep Bullet's own algorithm: the solver needs its
// contact points. The pair's kind is fixed when Bullet makes the pair; a collider that changes it is
// reinserted, which makes the pair anew.
#include <btBulletCollisionCommon.h>

namespace engine::detail {

// How far apart a sphere and a box are: negative when they overlap. normalOnBox points from the box
// towards the sphere's centre; pointOnBox is the nearest point of the box's rounded surface. Both in
// world space.
struct SphereBoxGap {
    btScalar distance = 0;
    btVector3 normalOnBox{0, 0, 1};
    btVector3 pointOnBox{0, 0, 0};
};
SphereBoxGap MeasureSphereBox(const btVector3& centre, btScalar radius, const btTransform& box,
                              const btVector3& halfExtentsWithoutMargin, btScalar margin);

// Registered for both orders of the pair (sphere, box) and (box, sphere).
struct SphereBoxOverlapCreateFunc : btCollisionAlgorithmCreateFunc {
    explicit SphereBoxOverlapCreateFunc(btCollisionAlgorithmCreateFunc* solidPairs) : fallback(solidPairs) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btCollisionAlgorithmCreateFunc* fallback;  // Bullet's own, for pairs that push each other
};

}  // namespace engine::detail
