#pragma once
// Textures drawn in code: crack overlays in growing stages, small patterns that tell colours apart
// without relying on hue, and the soft round dot particles use.
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class Pattern : uint8_t { Stripes, Dots, Chevrons, Checker, Rings, Cross };

namespace ProceduralTextures {

// Crack overlays for one wall kind: stages[0] is the most cracked, stages[n-1] the first hairline
// cracks, matching a wall that counts its cracks down. Each stage holds every crack of the stages
// after it plus new ones, so the damage only ever grows. White lines with alpha, transparent
// elsewhere; the same seed gives the same cracks.
std::vector<Texture> CrackStages(uint32_t seed, int stages, int size = 128);

// Tileable pattern: white where the pattern is, transparent elsewhere (modulates a tint).
Texture MakePattern(Pattern pattern, int size = 64);

// White disc whose alpha falls off smoothly to the edge.
Texture SoftDot(int size = 32);

// One white pixel: the stand-in for "no texture" in shaders that always sample.
Texture White();

}  // namespace ProceduralTextures

}  // namespace engine
