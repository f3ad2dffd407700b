// The closed-form sphere-box gap that trigger pairs use must say what Bullet's general convex pass
// (GJK, EPA inside) says of the same shapes, margins included, or contacts would begin and end at other
// steps: faces, rounded edges and corners, a centre inside the box, turned and paper-thin boxes.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/detail/SphereBoxOverlap.h"

namespace engine::detail {
namespace {

struct BoxCase {
    const char* name;
    btVector3 half;  // full half extents, margin included
    btScalar margin;
    btQuaternion rotation;
    btVector3 origin;
    btScalar radius;
};

// Bullet's own answer: the distance its convex pass reports for the pair (negative when overlapping).
btScalar BulletGap(const BoxCase& c, const btVector3& centre) {
    btBoxShape box(c.half - btVector3(c.margin, c.margin, c.margin));
    box.setMargin(c.margin);
    box.setImplicitShapeDimensions(c.half - btVector3(c.margin, c.margin, c.margin));
    btSphereShape sphere(c.radius);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&sphere, &box, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
    input.m_transformB = btTransform(c.rotation, c.origin);
    btPointCollector points;
    gjk.getClosestPoints(input, points, nullptr);
    EXPECT_TRUE(points.m_hasResult);
    return points.m_distance;
}

std::string Where(const btVector3& local) {
    return "at local " + std::to_string(local.x()) + ", " + std::to_string(local.y()) + ", " +
           std::to_string(local.z());
}

class SphereBoxGapMatchesBullet : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SphereBoxGapMatchesBullet, OnAGridAroundTheBox) {
    const BoxCase& c = GetParam();
    const btTransform box(c.rotation, c.origin);
    const btVector3 core = c.half - btVector3(c.margin, c.margin, c.margin);
    const btScalar reach = c.half.length() + c.radius + 0.5f;
    int touching = 0;
    int apart = 0;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k) {
                // An odd offset keeps the grid off the box's planes of symmetry.
                btVector3 local(reach * (2.0f * i / steps - 1.0f) + 0.0123f,
                                reach * (2.0f * j / steps - 1.0f) - 0.0071f,
                                reach * (2.0f * k / steps - 1.0f) + 0.0037f);
                btVector3 centre = box(local);
                SphereBoxGap gap = MeasureSphereBox(centre, c.radius, box, core, c.margin);
                btScalar expected = BulletGap(c, centre);
                // Apart, GJK's distance is exact; overlapping, EPA only estimates the depth, so there
                // the answers need only agree that the shapes touch.
                const btScalar band = 1e-3f;
                if (expected > band) {
                    ASSERT_NEAR(gap.distance, expected, band) << Where(local);
                } else if (expected < -band) {
                    ASSERT_LE(gap.distance, 0.0f) << Where(local);
                }
                (gap.distance <= 0 ? touching : apart) += 1;
                if (gap.distance > 0) {
                    // The reported point lies on the box's rounded surface, the normal leads to the centre.
                    btVector3 toCentre = centre - gap.pointOnBox;
                    EXPECT_NEAR(toCentre.length(), gap.distance + c.radius, 1e-3f);
                    EXPECT_GT(toCentre.dot(gap.normalOnBox), 0.0f);
                }
            }
    EXPECT_GT(touching, 100);  // the grid saw both answers plenty of times
    EXPECT_GT(apart, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SphereBoxGapMatchesBullet,
    ::testing::Values(
        BoxCase{"unitCube", {0.5f, 0.5f, 0.5f}, 0.04f, btQuaternion::getIdentity(), {0, 0, 0}, 0.5f},
        BoxCase{"turnedTile",
                {1.5f, 0.25f, 0.75f},
                0.04f,
                btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f),
                {3, -1, 2},
                0.5f},
        BoxCase{
            "paperWall", {2.0f, 1.0f, 1e-5f}, 1e-5f, btQuaternion(btVector3(0, 1, 0), 0.4f), {0, 0, 0}, 0.3f},
        BoxCase{
            "bigVolumeOnSmallBox", {0.2f, 0.2f, 0.2f}, 0.04f, btQuaternion::getIdentity(), {1, 0, 0}, 3.0f}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::detail
