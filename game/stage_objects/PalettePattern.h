#pragma once
// The mark a palette colour carries on colour walls and gates, so a player who cannot tell two
// colours apart still tells the walls apart: a pattern texture per palette index, drawn over the
// body's colour through "_MainTex". Index 0 (white), the broken walls' grey and any index past the
// list carry none; so does every index when the list is empty (marks switched off).
#include <cstddef>
#include <vector>

#include "engine/render/Material.h"

namespace engine {
class Texture;
}

namespace game {

using PalettePatterns = std::vector<const engine::Texture*>;  // by palette index; not owned

inline const engine::Texture* PatternOf(const PalettePatterns& patterns, int index) {
    return index > 0 && static_cast<size_t>(index) < patterns.size() ? patterns[static_cast<size_t>(index)]
                                                                     : nullptr;
}

inline void ApplyPalettePattern(engine::Material& material, const PalettePatterns& patterns, int index) {
    material.SetTexture(engine::Material::MAIN_TEX, PatternOf(patterns, index));
}

}  // namespace game
