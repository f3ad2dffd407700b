/*
 * Takes over the vertex and index arrays and grows a box from the first position; without vertices
 * both bounds stay zero.
 */
#include "engine/render/Mesh.h"

namespace engine {

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : _name(std::move(name)), _vertices(std::move(vertices)), _indices(std::move(indices)) {
    if (_vertices.empty()) return;
    _min = _max = _vertices.front().position;
    for (const Vertex& v : _vertices) {
        _min = glm::min(_min, v.position);
        _max = glm::max(_max, v.position);
    }
}

}  // namespace engine
