#pragma once
// The templates the stage spawner's pools copy (ground tile, the three wall kinds, colour gate,
// diamond) and the ball's pick-up burst, built from the scene file. Each copy carries its game
// component on its root object with the root's trigger volume and tag, and a renderer with its
// material, so a window shows the game with nothing to add.
//
// Geometry: a tile is a 1 x 10 x 1 pillar centred where it is placed (its top 5 units above);
// walls, gates and diamonds stand around y = 0, a wall's width across its local x and its
// thickness along its local z (the direction of the stretch it stands on).
#include "engine/core/Template.h"
#include "game/scene/SceneConfig.h"
#include "game/scene/SceneMaterials.h"

namespace engine {
class AudioLibrary;
class RenderResources;
}  // namespace engine

namespace game {

// What every template's build reads. All of it must outlive the templates' copies (it belongs to
// the scene's resources and its GameScene).
struct TemplateSources {
    const SceneConfig& config;
    const SceneMaterials& materials;
    const engine::RenderResources& resources;
    const engine::AudioLibrary& clips;
};

engine::Template MakeGroundTemplate(const TemplateSources& sources);
engine::Template MakeWallTemplate(const TemplateSources& sources);
engine::Template MakeColorWallTemplate(const TemplateSources& sources);
engine::Template MakeBrokenWallTemplate(const TemplateSources& sources);
engine::Template MakeGateTemplate(const TemplateSources& sources);
engine::Template MakeDiamondTemplate(const TemplateSources& sources);
// A particle burst that deactivates its object when it is over (how a pooled effect comes home).
engine::Template MakeEffectTemplate(const char* name, const EffectConfig& effect, uint32_t seed);

}  // namespace game
