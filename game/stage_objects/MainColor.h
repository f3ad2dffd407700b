#pragma once
// A material's main colour: "_BaseColor" where the material has one, "_Color" otherwise (the
// colour a shader tints with first).
#include <glm/vec4.hpp>

#include "engine/render/Material.h"

namespace game {

inline void SetMainColor(engine::Material& material, const glm::vec4& color) {
    material.SetColor(material.HasColor(engine::Material::BASE_COLOR) ? engine::Material::BASE_COLOR
                                                                      : engine::Material::COLOR,
                      color);
}

inline glm::vec4 MainColor(const engine::Material& material) {
    return material.Tint();
}

}  // namespace game
