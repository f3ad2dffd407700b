/*
 * Keeps a material's named colours and textures in two small vectors searched linearly by name;
 * setters overwrite a match or append, so each name occurs once per vector.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string name, ShaderKind kind, BlendMode blend)
    : _name(std::move(name)), _kind(kind), _blend(blend) {}

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    for (ColorParam& p : _colors)
        if (p.name == name) {
            p.value = value;
            return;
        }
    _colors.push_back({std::string(name), value});
}

glm::vec4 Material::GetColor(std::string_view name) const {
    for (const ColorParam& p : _colors)
        if (p.name == name) return p.value;
    return glm::vec4(1.0f);
}

bool Material::HasColor(std::string_view name) const {
    for (const ColorParam& p : _colors)
        if (p.name == name) return true;
    return false;
}

void Material::SetTexture(std::string_view name, const Texture* texture) {
    for (TextureParam& p : _textures)
        if (p.name == name) {
            p.texture = texture;
            return;
        }
    // A null texture is stored like any other, so a cleared name and one never set both read back
    // as nullptr.
    _textures.push_back({std::string(name), texture});
}

const Texture* Material::GetTexture(std::string_view name) const {
    for (const TextureParam& p : _textures)
        if (p.name == name) return p.texture;
    return nullptr;
}

glm::vec4 Material::Tint() const {
    // Two passes, so "_BaseColor" wins even when "_Color" was added first.
    for (const ColorParam& p : _colors)
        if (p.name == BASE_COLOR) return p.value;
    for (const ColorParam& p : _colors)
        if (p.name == COLOR) return p.value;
    return glm::vec4(1.0f);
}

Material Material::Clone() const {
    // Colours are copied by value, but texture pointers still refer to the same textures, which
    // must outlive both materials' use of them.
    Material copy = *this;
    copy._name = _name + " (Instance)";
    return copy;
}

}  // namespace engine
