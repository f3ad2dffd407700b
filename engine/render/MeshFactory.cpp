/*
 * Generates vertices and indices in code and hands them to Mesh. The cube, sphere and quad spell
 * out their own winding, while the diamond and the shard pass loose corners to a builder that
 * derives winding and normals from an interior point. The shard also draws from a seeded
 * generator, so adding or removing a draw reshapes the shards of existing seeds.
 */
#include "engine/render/MeshFactory.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Builds flat-shaded triangles that face away from an interior point, whatever order the corners
// come in: every shape below is convex around `inside`.
class FlatBuilder {
  public:
    explicit FlatBuilder(glm::vec3 inside) : _inside(inside) {}

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua = {0, 0}, glm::vec2 ub = {1, 0},
                  glm::vec2 uc = {0.5f, 1}) {
        glm::vec3 n = glm::cross(b - a, c - a);
        // A negative dot product means the normal points back towards the interior point. Swapping
        // two corners reverses the winding; their uvs swap too, so each corner keeps its own.
        if (glm::dot(n, (a + b + c) / 3.0f - _inside) < 0.0f) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        float len = glm::length(n);
        // The length is twice the triangle's area, so corners that coincide or lie on one line are
        // dropped before the division.
        if (len < 1e-12f) return;
        n /= len;
        // Corners are not shared between triangles, because each one carries the normal of its own
        // face.
        uint32_t base = static_cast<uint32_t>(_vertices.size());
        _vertices.push_back({a, n, ua});
        _vertices.push_back({b, n, ub});
        _vertices.push_back({c, n, uc});
        _indices.insert(_indices.end(), {base, base + 1, base + 2});
    }

    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {  // corners in order around the face
        // Split along the a-c diagonal. Each half is oriented by itself, so the corners may run
        // round the face in either direction but must not cross over.
        Triangle(a, b, c, {0, 0}, {1, 0}, {1, 1});
        Triangle(a, c, d, {0, 0}, {1, 1}, {0, 1});
    }

    Mesh Build(std::string name) { return Mesh(std::move(name), std::move(_vertices), std::move(_indices)); }

  private:
    glm::vec3 _inside;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
};

// A tiny deterministic generator: shards must not depend on the game's random source.
class Lcg {
  public:
    explicit Lcg(uint32_t seed) : _state(seed * 747796405u + 2891336453u) {}
    float Next() {  // 0..1
        _state = _state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t _state;
};

}  // namespace

namespace MeshFactory {

Mesh Cube() {
    static const glm::vec3 NORMALS[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    for (const glm::vec3& n : NORMALS) {
        // v is the face's "up" on screen; u = v x n so that u x v = n and the quad winds outward.
        glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // For n = (1, 0, 0), v = (0, 1, 0) gives u = (0, 0, -1). The y faces take z as v, since a
        // v parallel to n would make this product zero.
        glm::vec3 u = glm::cross(v, n);
        glm::vec3 c = n * 0.5f;
        uint32_t base = static_cast<uint32_t>(vertices.size());
        vertices.push_back({c - u * 0.5f - v * 0.5f, n, {0, 0}});
        vertices.push_back({c + u * 0.5f - v * 0.5f, n, {1, 0}});
        vertices.push_back({c + u * 0.5f + v * 0.5f, n, {1, 1}});
        vertices.push_back({c - u * 0.5f + v * 0.5f, n, {0, 1}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Mesh("Cube", std::move(vertices), std::move(indices));
}

Mesh Sphere(int rings, int segments) {
    rings = std::max(rings, 3);
    segments = std::max(segments, 3);
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / static_cast<float>(rings);
        float phi = v * glm::pi<float>();  // 0 at the top
        // The seam column is stored twice, with u = 0 and u = 1, so the last strip does not run
        // the texture backwards. 16 rings and 24 segments give 17 x 25 = 425 vertices.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float theta = u * glm::two_pi<float>();
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            vertices.push_back({n * 0.5f, n, {u, 1.0f - v}});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b are neighbours on one ring, c and d lie below them: with 24 segments, r = 1
            // and s = 2 give 27, 28, 52 and 53.
            uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Seen from outside with y up, +theta runs clockwise; these orders wind outward.
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    return Mesh("Sphere", std::move(vertices), std::move(indices));
}

Mesh Diamond() {
    constexpr int SIDES = 8;
    constexpr float TABLE_Y = 0.30f, TABLE_R = 0.28f;
    constexpr float GIRDLE_Y = 0.08f, GIRDLE_R = 0.5f;
    constexpr float APEX_Y = -0.5f;
    FlatBuilder b(glm::vec3(0.0f));
    auto ring = [](float y, float r, int i, float offset) {
        // Eight sides are 45 degrees apart; the table's offset of 0.5 puts its corners at 22.5
        // degrees, midway between girdle corners at 0 and 45.
        float a = (static_cast<float>(i) + offset) / static_cast<float>(SIDES) * glm::two_pi<float>();
        return glm::vec3(r * std::cos(a), y, r * std::sin(a));
    };
    const glm::vec3 tableCentre(0.0f, TABLE_Y, 0.0f);
    const glm::vec3 apex(0.0f, APEX_Y, 0.0f);
    for (int i = 0; i < SIDES; ++i) {
        glm::vec3 t0 = ring(TABLE_Y, TABLE_R, i, 0.5f), t1 = ring(TABLE_Y, TABLE_R, i + 1, 0.5f);
        glm::vec3 g0 = ring(GIRDLE_Y, GIRDLE_R, i, 0.0f), g1 = ring(GIRDLE_Y, GIRDLE_R, i + 1, 0.0f);
        b.Triangle(tableCentre, t0, t1);
        // Crown: a kite-like pair of facets between the table and the girdle, alternating.
        b.Triangle(t0, g1, t1);
        b.Triangle(t0, g0, g1);
        b.Triangle(g0, g1, apex);
    }
    return b.Build("Diamond");
}

Mesh Quad() {
    std::vector<Vertex> vertices = {
        {{-0.5f, -0.5f, 0.0f}, {0, 0, -1}, {0, 0}},
        {{0.5f, -0.5f, 0.0f}, {0, 0, -1}, {1, 0}},
        {{0.5f, 0.5f, 0.0f}, {0, 0, -1}, {1, 1}},
        {{-0.5f, 0.5f, 0.0f}, {0, 0, -1}, {0, 1}},
    };
    // The corners run counter-clockwise seen from +z, so the indices go round the other way to
    // match the -z normal.
    std::vector<uint32_t> indices = {0, 3, 2, 0, 2, 1};
    return Mesh("Quad", std::move(vertices), std::move(indices));
}

Mesh Shard(uint32_t seed) {
    Lcg rng(seed);
    // A triangular prism with every corner nudged: reads as a broken chip of wall.
    glm::vec3 top[3], bottom[3];
    for (int i = 0; i < 3; ++i) {
        // A nudge of at most 0.06 turn either way leaves neighbouring corners at least 0.21 turn
        // apart, so they keep their order round the axis.
        float a = (static_cast<float>(i) / 3.0f + rng.Range(-0.06f, 0.06f)) * glm::two_pi<float>();
        float r = rng.Range(0.35f, 0.5f);
        glm::vec3 p(r * std::cos(a), 0.0f, r * std::sin(a));
        top[i] = p * rng.Range(0.6f, 1.0f) + glm::vec3(rng.Range(-0.05f, 0.05f), rng.Range(0.3f, 0.5f), 0.0f);
        bottom[i] = p + glm::vec3(0.0f, -rng.Range(0.3f, 0.5f), rng.Range(-0.05f, 0.05f));
    }
    glm::vec3 inside(0.0f);
    // The mean of the six corners lies within the prism, which the builder needs to turn faces
    // outward.
    for (int i = 0; i < 3; ++i) inside += (top[i] + bottom[i]) / 6.0f;
    FlatBuilder b(inside);
    b.Triangle(top[0], top[1], top[2]);
    b.Triangle(bottom[0], bottom[1], bottom[2]);
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        b.Quad(bottom[i], bottom[j], top[j], top[i]);
    }
    return b.Build("Shard");
}

}  // namespace MeshFactory

}  // namespace engine
