/*
 * Runs each built-in mesh through one table-driven loop that checks bounds, triangle winding and
 * vertex normals on the raw vertex and index data. A second test fixes which way the quad faces
 * and that a shard depends on its seed alone. Nothing is drawn, so the checks need no renderer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/MeshFactory.h"

using namespace engine;

namespace {

struct MeshCase {
    const char* name;
    std::function<Mesh()> make;
    bool closed;  // a solid whose triangles all face away from its inside
};

}  // namespace

TEST(MeshFactoryTest, ShapesFitTheUnitBoxAndFaceOutward) {
    const MeshCase cases[] = {
        {"cube", [] { return MeshFactory::Cube(); }, true},
        {"sphere", [] { return MeshFactory::Sphere(); }, true},
        {"diamond", [] { return MeshFactory::Diamond(); }, true},
        {"shard", [] { return MeshFactory::Shard(3); }, true},
        {"quad", [] { return MeshFactory::Quad(); }, false},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = c.make();
        ASSERT_GT(m.TriangleCount(), 0u);
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(m.BoundsMin(), glm::vec3(-0.5001f))));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(m.BoundsMax(), glm::vec3(0.5001f))));
        // The middle of the bounds stands in for a point inside the solid. That holds only for
        // shapes whose box centre lies behind all their faces.
        glm::vec3 inside = (m.BoundsMin() + m.BoundsMax()) * 0.5f;
        const auto& v = m.Vertices();
        const auto& idx = m.Indices();
        int inward = 0, normalsDisagree = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            glm::vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c2 = v[idx[t + 2]].position;
            // The winding gives the direction of this vector, and its length is twice the
            // triangle's area, so the cut-off below is on doubled area.
            glm::vec3 n = glm::cross(b - a, c2 - a);
            if (glm::length(n) < 1e-7f) continue;  // the sphere's pole triangles are slivers
            if (c.closed && glm::dot(n, (a + b + c2) / 3.0f - inside) <= 0.0f) ++inward;
            if (glm::dot(n, v[idx[t]].normal) <= 0.0f) ++normalsDisagree;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(normalsDisagree, 0);
        for (const Vertex& vertex : v) EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
    }
}

TEST(MeshFactoryTest, QuadFacesMinusZAndShardsRepeatPerSeed) {
    Mesh q = MeshFactory::Quad();
    const auto& v = q.Vertices();
    const auto& i = q.Indices();
    EXPECT_LT(glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position).z, 0.0f);

    Mesh a = MeshFactory::Shard(5), b = MeshFactory::Shard(5), c = MeshFactory::Shard(6);
    ASSERT_EQ(a.Vertices().size(), b.Vertices().size());
    for (size_t k = 0; k < a.Vertices().size(); ++k)
        EXPECT_EQ(a.Vertices()[k].position, b.Vertices()[k].position);
    // Only the first vertex is compared, so a different seed has to move that one.
    EXPECT_NE(a.Vertices()[0].position, c.Vertices()[0].position);
}
