#pragma once
// The shared meshes, textures and materials of a scene, built in code at construction. Owns them all;
// pointers it hands out stay valid as long as it lives, which must be at least as long as the scene's
// renderers and the Renderer that draws them. A scene service (Scene::SetService). Set-up only.
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderResources {
  public:
    static constexpr int SHARD_VARIANTS = 6;
    static constexpr int PATTERN_COUNT = 6;

    RenderResources();
    RenderResources(const RenderResources&) = delete;
    RenderResources& operator=(const RenderResources&) = delete;

    const Mesh& Cube() const { return _cube; }
    const Mesh& Sphere() const { return _sphere; }
    const Mesh& Diamond() const { return _diamond; }
    const Mesh& Quad() const { return _quad; }
    const Mesh& Shard(int variant) const { return _shards[static_cast<size_t>(variant % SHARD_VARIANTS)]; }

    const Texture& White() const { return _white; }
    const Texture& SoftDot() const { return _softDot; }
    const Texture& PatternTexture(Pattern pattern) const { return _patterns[static_cast<size_t>(pattern)]; }
    // A set of crack stages (see ProceduralTextures::CrackStages), made on the first request for that
    // seed and stage count and kept.
    const std::vector<Texture>& CrackStages(uint32_t seed, int stages);

    // Takes ownership of a further mesh or texture.
    const Mesh& AddMesh(Mesh mesh);
    const Texture& AddTexture(Texture texture);

    // Calls visit(const Texture&) for every texture made for the scene (crack stages and added
    // textures), in the order they were made; the built-in ones are not visited.
    template <class Visit>
    void ForEachSceneTexture(Visit&& visit) const {
        for (const CrackSet& set : _cracks)
            for (const Texture& t : set.textures) visit(t);
        for (const Texture& t : _extraTextures) visit(t);
    }
    // Every texture held, built-in ones included: it only grows.
    size_t TextureCount() const;

    MaterialLibrary& Materials() { return _materials; }
    const MaterialLibrary& Materials() const { return _materials; }

    // Defaults the renderer falls back on.
    Material& ParticleMaterial() { return *_particle; }  // "Particle": soft dot, alpha blended
    const Material& ParticleMaterial() const { return *_particle; }
    Material& TrailMaterial() { return *_trail; }  // "Trail": alpha blended, white tint
    const Material& TrailMaterial() const { return *_trail; }

  private:
    Mesh _cube;
    Mesh _sphere;
    Mesh _diamond;
    Mesh _quad;
    std::array<Mesh, SHARD_VARIANTS> _shards;
    Texture _white;
    Texture _softDot;
    std::array<Texture, PATTERN_COUNT> _patterns;
    struct CrackSet {
        uint32_t seed;
        int stages;
        std::vector<Texture> textures;
    };
    std::deque<CrackSet> _cracks;
    std::deque<Mesh> _extraMeshes;
    std::deque<Texture> _extraTextures;
    MaterialLibrary _materials;
    Material* _particle = nullptr;
    Material* _trail = nullptr;
};

}  // namespace engine
