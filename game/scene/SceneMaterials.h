#pragma once
// The shared materials of the scene's objects, made once in the scene's RenderResources from the
// scene file's colours, and the scene's light. Renderers that change their colour (the ball, colour
// walls, gates, crack overlays) take instances of these; the shared ones stay as made. Set-up only.
#include <vector>

#include "game/scene/SceneConfig.h"

namespace engine {
class Material;
class RenderResources;
class Scene;
class Texture;
}  // namespace engine

namespace game {

// The particle material of bursts that sparkle (a four-pointed star), by its name in the library.
inline constexpr const char* SPARKLE_MATERIAL = "Sparkle";

struct SceneMaterials {
    engine::Material* ground = nullptr;  // its "_MainTex" draws the seams between tiles
    engine::Material* wall = nullptr;
    engine::Material* colorWall = nullptr;  // "_MainTex" is each wall's palette mark
    engine::Material* brokenWall = nullptr;
    engine::Material* crack = nullptr;      // the crack overlay: its "_MainTex" is set per crack
    engine::Material* fragment = nullptr;   // the burst pieces
    engine::Material* gatePanel = nullptr;  // "_MainTex" is each gate's palette mark
    engine::Material* shutter = nullptr;
    engine::Material* ball = nullptr;
    engine::Material* backdrop = nullptr;               // "_Color" top, "_Color2" bottom
    engine::Material* sparkle = nullptr;                // SPARKLE_MATERIAL
    std::vector<engine::Material*> diamonds;            // by value - 1
    std::vector<const engine::Texture*> crackTextures;  // stage k of the broken walls' cracks
    // The colour-blind mark of each palette index (entry 0, white, is none); empty when the scene
    // file switches the marks off. Owned by the RenderResources.
    std::vector<const engine::Texture*> palettePatterns;
};

SceneMaterials MakeSceneMaterials(engine::RenderResources& resources, const SceneConfig& config);

// Points every DirectionalLight of scene as the scene file says and gives it its colour and
// strength, and sets the ambient light and the height fade on the scene's Renderer service (a scene
// without one keeps only the sun). Call once the scene's light exists, before play begins.
void ApplySceneLighting(engine::Scene& scene, const LightingConfig& lighting);

}  // namespace game
