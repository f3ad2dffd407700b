#pragma once
// The shared materials of the scene's objects, made once in the scene's RenderResources from the
// scene file's colours. Renderers that change their colour (the ball, colour walls, gates, crack
// overlays) take instances of these; the shared ones stay as made. Set-up only.
#include <vector>

#include "game/scene/SceneConfig.h"

namespace engine {
class Material;
class RenderResources;
class Texture;
}  // namespace engine

namespace game {

struct SceneMaterials {
    engine::Material* ground = nullptr;
    engine::Material* wall = nullptr;
    engine::Material* colorWall = nullptr;
    engine::Material* brokenWall = nullptr;
    engine::Material* crack = nullptr;     // the crack overlay: its "_MainTex" is set per crack
    engine::Material* fragment = nullptr;  // the burst pieces
    engine::Material* gatePanel = nullptr;
    engine::Material* shutter = nullptr;
    engine::Material* ball = nullptr;
    engine::Material* backdrop = nullptr;               // "_Color" top, "_Color2" bottom
    std::vector<engine::Material*> diamonds;            // by value - 1
    std::vector<const engine::Texture*> crackTextures;  // stage k of the broken walls' cracks
};

SceneMaterials MakeSceneMaterials(engine::RenderResources& resources, const SceneConfig& config);

}  // namespace game
