#pragma once
// Triangle mesh in model space, generated in code (no asset files). Immutable once built; the GL
// renderer uploads it the first time it is drawn, so a mesh must outlive every renderer that drew it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

class Mesh {
  public:
    Mesh() = default;
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    const std::string& Name() const { return _name; }
    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }  // triangles, outward faces CCW
    size_t TriangleCount() const { return _indices.size() / 3; }
    glm::vec3 BoundsMin() const { return _min; }
    glm::vec3 BoundsMax() const { return _max; }

  private:
    std::string _name;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    glm::vec3 _min{0.0f};
    glm::vec3 _max{0.0f};
};

}  // namespace engine
