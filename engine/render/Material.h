#pragma once
// A shader kind plus named parameters, as a component engine's material: colours ("_BaseColor",
// "_Color", "_Color2", ...) and textures ("_MainTex"). Materials are shared by every renderer that uses
// them; a renderer that needs its own colour takes an instance (MeshRenderer::MaterialInstance).
// Parameter names are set up once; changing an existing parameter allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

enum class ShaderKind : uint8_t {
    Lit,       // tint * texture, directional light + ambient (the road, walls, ball, diamonds)
    Unlit,     // tint * texture, no lighting (crack overlays, flat markers)
    Particle,  // camera-facing quads, tint * texture, drawn after the opaque scene
    Gradient,  // full-screen backdrop: "_Color" at the top, "_Color2" at the bottom; ignores the mesh
};

enum class BlendMode : uint8_t {
    Opaque,  // drawn as transparent anyway while its tint's alpha is below 1 (fade-outs)
    Alpha,
    Additive,
};

class Material {
  public:
    static constexpr std::string_view BASE_COLOR = "_BaseColor";
    static constexpr std::string_view COLOR = "_Color";
    static constexpr std::string_view COLOR2 = "_Color2";
    static constexpr std::string_view MAIN_TEX = "_MainTex";

    Material(std::string name, ShaderKind kind, BlendMode blend = BlendMode::Opaque);

    const std::string& Name() const { return _name; }
    ShaderKind Kind() const { return _kind; }
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }

    void SetColor(std::string_view name, const glm::vec4& value);
    // The named colour, or opaque white when the material has none of that name.
    glm::vec4 GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;

    // nullptr clears the parameter ("no texture"); the material does not own the texture.
    void SetTexture(std::string_view name, const Texture* texture);
    const Texture* GetTexture(std::string_view name) const;
    bool HasTexture(std::string_view name) const { return GetTexture(name) != nullptr; }

    // The colour a shader tints with: "_BaseColor", else "_Color", else white.
    glm::vec4 Tint() const;
    const Texture* MainTexture() const { return GetTexture(MAIN_TEX); }
    // Whether it is drawn in the transparent pass this frame.
    bool IsTransparent() const { return _blend != BlendMode::Opaque || Tint().a < 1.0f; }

    // A copy named "<name> (Instance)" with the same kind, blend and parameters.
    Material Clone() const;

  private:
    struct ColorParam {
        std::string name;
        glm::vec4 value;
    };
    struct TextureParam {
        std::string name;
        const Texture* texture;
    };

    std::string _name;
    ShaderKind _kind;
    BlendMode _blend;
    std::vector<ColorParam> _colors;
    std::vector<TextureParam> _textures;
};

}  // namespace engine
