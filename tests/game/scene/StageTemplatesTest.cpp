// What the stage templates build, as far as the eye is concerned: a burst broken wall leaves
// nothing of itself drawn on the road but its fragments.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "game/scene/SceneConfigJson.h"
#include "game/scene/SceneMaterials.h"
#include "game/scene/SceneSounds.h"
#include "game/scene/StageTemplates.h"
#include "game/stage_objects/BrokenWall.h"
#include "game/stage_objects/WallParticle.h"

namespace game {
namespace {

class StageTemplates : public ::testing::Test {
  protected:
    StageTemplates() {
        engine::Log::SetConsoleOutput(false);
        EXPECT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
        RenderSoundDesigns(config, clips);
        materials = MakeSceneMaterials(resources, config);
    }
    engine::EngineRuntime runtime{engine::RuntimeOptions{}};
    engine::Scene& scene = runtime.GetScene();
    engine::RenderResources& resources = *scene.GetService<engine::RenderResources>();
    SceneConfig config;
    engine::AudioLibrary clips;
    SceneMaterials materials;
};

// Renderers of object and its children that would be drawn now.
int DrawnRenderers(const engine::SceneObject& object) {
    int drawn = 0;
    for (const engine::MeshRenderer* r : object.GetScene().FindComponents<engine::MeshRenderer>())
        if (r->Object().ActiveInHierarchy() && r->Object().GetTransform().IsChildOf(object.GetTransform()))
            ++drawn;
    return drawn;
}

TEST_F(StageTemplates, ABurstBrokenWallShowsOnlyItsFragments) {
    const engine::Template t = MakeBrokenWallTemplate(TemplateSources{config, materials, resources, clips});
    engine::SceneObject& root = scene.Instantiate(t);
    BrokenWall* wall = root.GetComponent<BrokenWall>();
    ASSERT_NE(wall, nullptr);
    // Cracked, as after its first contact: body and overlay show.
    wall->_crackTexture->SetActive(true);
    const int fragments = config.BrokenWall.fragments.columns * config.BrokenWall.fragments.rows;
    EXPECT_EQ(DrawnRenderers(root), 2);
    // Burst, as the wall does it: the body hidden, the fracture effect shown.
    wall->_wallCrack->SetActive(false);
    wall->Particle->Object().SetActive(true);
    EXPECT_EQ(DrawnRenderers(root), fragments) << "the crack overlay must go with the body";
}

}  // namespace
}  // namespace game
