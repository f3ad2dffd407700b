#pragma once
// The game's shapes, built in code. Every mesh fits the unit box centred on the origin (size 1 along
// each axis) unless said otherwise, so a transform's scale is its size in world units.
#include <cstdint>

#include "engine/render/Mesh.h"

namespace engine {

namespace MeshFactory {

Mesh Cube();                                     // 24 vertices, a flat normal and a 0..1 uv per face
Mesh Sphere(int rings = 16, int segments = 24);  // diameter 1, smooth normals
Mesh Diamond();                                  // cut gem: crown, girdle and pointed pavilion, flat faces
Mesh Quad();  // 1 x 1 in the xy plane, facing -z (towards a default camera)
// A small irregular chunk for fracture effects: a jittered wedge inside the unit box; the same seed
// gives the same shard.
Mesh Shard(uint32_t seed);

}  // namespace MeshFactory

}  // namespace engine
