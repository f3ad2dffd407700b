// Building the scene: every provider once, every injected member filled before the first creation
// step, a set-up fault refused with its name, and the play area as the stage objects need it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "game/camera/CameraController.h"
#include "game/camera/GradientBackground.h"
#include "game/core/KVTags.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/sound/SoundComponent.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/Ground.h"

namespace game {
namespace {

SceneConfig Shipped() {
    SceneConfig config;
    EXPECT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
    return config;
}

class GameSceneBuild : public ::testing::Test {
  protected:
    GameSceneBuild() {
        engine::Log::SetConsoleOutput(false);
        scene.SetService(&scheduler);  // the pools fill through it
    }
    engine::ReactiveScheduler scheduler;  // outlives the runtime's scene
    engine::EngineRuntime runtime{engine::RuntimeOptions{}};
    engine::Scene& scene = runtime.GetScene();
    SceneConfig config = Shipped();
};

TEST_F(GameSceneBuild, FillsEveryInjectedMemberBeforeAnyCreationStep) {
    std::string error;
    auto game = GameScene::Build(scene, config, error);
    ASSERT_NE(game, nullptr) << error;
    ASSERT_FALSE(scene.Playing());
    KVSurrogate& surrogate = game->Surrogate();
    EXPECT_EQ(surrogate._spawner, &game->Spawner());
    EXPECT_EQ(surrogate.Manager, &game->Flags());
    EXPECT_EQ(surrogate.SoundComponent, &game->Cues());
    EXPECT_NE(surrogate.RankingController, nullptr);
    EXPECT_EQ(surrogate.Player, &game->Ball());
    EXPECT_EQ(surrogate.Score(), &game->Score());
    EXPECT_EQ(surrogate.Coin(), &game->Coins());
    EXPECT_EQ(game->Cues()._surrogate, &surrogate);
    EXPECT_EQ(game->CameraRig()._surrogate, &surrogate);
    EXPECT_EQ(game->CameraRig().player, &game->Ball());
    EXPECT_EQ(game->Backdrop()._surrogate, &surrogate);
    // Nothing has been created yet: the controller has no generator and the spawner no pools.
    EXPECT_EQ(surrogate.Generator, nullptr);
    EXPECT_EQ(game->Spawner().groundPool, nullptr);
    // The spawner carries the scene file's tuning for the controller to read at its creation.
    EXPECT_EQ(game->Spawner().GeneratorSettings.MaxRoad, config.GeneratorSettings.MaxRoad);

    scene.BeginPlay();
    EXPECT_NE(surrogate.Generator, nullptr);
    EXPECT_NE(game->Spawner().groundPool, nullptr);
}

TEST_F(GameSceneBuild, RefusesASceneWithAProviderTwiceNamingIt) {
    scene.CreateObject("SecondBall").AddComponent<Player>();
    std::string error;
    EXPECT_EQ(GameScene::Build(scene, config, error), nullptr);
    EXPECT_NE(error.find("Player"), std::string::npos) << error;
    EXPECT_NE(error.find("wiring"), std::string::npos) << error;
}

TEST(GameSceneNeeds, TheRenderResources) {
    engine::Scene bare;
    std::string error;
    EXPECT_EQ(GameScene::Build(bare, Shipped(), error), nullptr);
    EXPECT_NE(error.find("RenderResources"), std::string::npos) << error;
}

TEST_F(GameSceneBuild, ThePlayAreaRidesWithTheCameraSquareToTheRoadAndInvisibleToRays) {
    std::string error;
    auto game = GameScene::Build(scene, config, error);
    ASSERT_NE(game, nullptr) << error;
    engine::SceneObject& area = game->PlayArea();
    EXPECT_TRUE(area.CompareTag(KVTags::OutOfArea));
    EXPECT_EQ(area.Layer(), engine::Layers::IGNORE_RAYCAST);
    EXPECT_EQ(area.GetTransform().Parent(), &game->CameraRig().GetTransform());
    EXPECT_NEAR(engine::Transform::YawDegrees(area.GetTransform().Rotation()), 0.0f, 1e-3f);
    auto* volume = area.GetComponent<engine::SphereCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsTrigger());
    // Its middle lies within the tiles' height, so it reaches its whole radius across the road.
    const glm::vec3 centre = area.GetTransform().Position();
    EXPECT_LT(centre.y, -0.5f);
    EXPECT_GT(centre.y, -10.5f);

    // Moving the camera takes it along.
    game->CameraRig().GetTransform().SetPosition(glm::vec3(20.0f, 0.0f, 30.0f));
    EXPECT_NEAR(area.GetTransform().Position().x, 20.0f + config.PlayArea.offset.x, 1e-4f);
    EXPECT_NEAR(area.GetTransform().Position().z, 30.0f + config.PlayArea.offset.z, 1e-4f);
}

}  // namespace
}  // namespace game
