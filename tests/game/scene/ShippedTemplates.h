#pragma once
// The scene's own stage templates, the ones game/scene builds for the spawner's pools, made from the
// shipped scene file with the materials and sound clips they point at. The fixtures of the stage
// objects, the pools and the screens copy these, so a change to a template is seen by the tests of
// the objects made from it. Declared (as a base) before the scene that copies them: they outlive it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Template.h"
#include "engine/render/RenderResources.h"
#include "game/scene/SceneConfigJson.h"
#include "game/scene/SceneMaterials.h"
#include "game/scene/SceneSounds.h"
#include "game/scene/StageTemplates.h"
#include "game/spawning/StageSpawner.h"

namespace game::test {

inline SceneConfig ShippedConfig() {
    SceneConfig config;
    EXPECT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
    return config;
}

// The clips of the designs the templates play and no others: every clip of the game would cost
// each test more than the test itself.
inline bool RenderTemplateSounds(const SceneConfig& config, engine::AudioLibrary& clips) {
    SceneConfig only = config;
    only.soundDesigns.clear();
    for (const SoundRef& name :
         {config.ColorWall.ChangeColorSound, config.BrokenWall.CrackSound.S, config.BrokenWall.BrokenSound,
          config.ColorGate.PassRoad, config.ColorGate.BanRoad, config.ColorGate.BounceSound,
          config.Diamond.GetCoin})
        only.soundDesigns.emplace(name, config.soundDesigns.at(name));
    RenderSoundDesigns(only, clips);
    return true;
}

struct ShippedTemplates {
    SceneConfig config = ShippedConfig();
    engine::RenderResources resources;
    SceneMaterials materials = MakeSceneMaterials(resources, config);
    engine::AudioLibrary clips;
    const bool clipsRendered = RenderTemplateSounds(config, clips);  // before the templates
    TemplateSources sources{config, materials, resources, clips};

    engine::Template groundTemplate = MakeGroundTemplate(sources);
    engine::Template wallTemplate = MakeWallTemplate(sources);
    engine::Template colorWallTemplate = MakeColorWallTemplate(sources);
    engine::Template brokenWallTemplate = MakeBrokenWallTemplate(sources);
    engine::Template gateTemplate = MakeGateTemplate(sources);
    engine::Template diamondTemplate = MakeDiamondTemplate(sources);

    // As the scene hands them to its spawner: the six templates and the diamonds' looks by value.
    void AssignTo(StageSpawner& spawner) const {
        spawner._groundTemplate = &groundTemplate;
        spawner._wallTemplate = &wallTemplate;
        spawner._colorWallTemplate = &colorWallTemplate;
        spawner._brokenWallTemplate = &brokenWallTemplate;
        spawner._gateTemplate = &gateTemplate;
        spawner._diamondTemplate = &diamondTemplate;
        spawner.DiamondValues.assign(materials.diamonds.begin(), materials.diamonds.end());
    }

    // What the broken wall's template gives it: crack stages and fracture fragments.
    int CrackStages() const { return config.BrokenWall.crackTextures; }
    int Fragments() const { return config.BrokenWall.fragments.rows * config.BrokenWall.fragments.columns; }
};

}  // namespace game::test
