/*
 * Builds the shared meshes, textures and default materials once, then grows only by request. Crack
 * sets and added items go into deques, whose push_back leaves references to existing elements
 * valid.
 */
#include "engine/render/RenderResources.h"

#include "engine/render/MeshFactory.h"

namespace engine {

RenderResources::RenderResources()
    : _cube(MeshFactory::Cube()),
      _sphere(MeshFactory::Sphere()),
      _diamond(MeshFactory::Diamond()),
      _quad(MeshFactory::Quad()),
      _white(ProceduralTextures::White()),
      _softDot(ProceduralTextures::SoftDot()) {
    for (int i = 0; i < SHARD_VARIANTS; ++i)
        _shards[static_cast<size_t>(i)] = MeshFactory::Shard(static_cast<uint32_t>(i + 1));
    // The index is cast to Pattern and is also the lookup index, so PATTERN_COUNT must match the
    // enumerators, numbered from 0.
    for (int i = 0; i < PATTERN_COUNT; ++i)
        _patterns[static_cast<size_t>(i)] = ProceduralTextures::MakePattern(static_cast<Pattern>(i));

    _particle = &_materials.Create("Particle", ShaderKind::Particle, BlendMode::Alpha);
    _particle->SetColor(Material::BASE_COLOR, glm::vec4(1.0f));
    // The material is given the address of a member, which copying this object would not carry
    // over.
    _particle->SetTexture(Material::MAIN_TEX, &_softDot);
    _trail = &_materials.Create("Trail", ShaderKind::Unlit, BlendMode::Alpha);
    _trail->SetColor(Material::BASE_COLOR, glm::vec4(1.0f));
}

// A linear search by seed and stage count; a repeated request returns the same vector, so its
// textures are not made twice.
const std::vector<Texture>& RenderResources::CrackStages(uint32_t seed, int stages) {
    for (const CrackSet& set : _cracks)
        if (set.seed == seed && set.stages == stages) return set.textures;
    _cracks.push_back({seed, stages, ProceduralTextures::CrackStages(seed, stages)});
    return _cracks.back().textures;
}

const Mesh& RenderResources::AddMesh(Mesh mesh) {
    return _extraMeshes.emplace_back(std::move(mesh));
}

const Texture& RenderResources::AddTexture(Texture texture) {
    return _extraTextures.emplace_back(std::move(texture));
}

size_t RenderResources::TextureCount() const {
    // With no crack sets or added textures this gives 2 + 6 = 8.
    size_t count = 2 + _patterns.size() + _extraTextures.size();  // 2: white and the soft dot
    for (const CrackSet& set : _cracks) count += set.textures.size();
    return count;
}

}  // namespace engine
