#pragma once
// A playing scene with a real StageSpawner over real stage-object templates, and a run controller
// and flag holder that live outside the scene (the pools only need them to hand to their elements).
// Nothing drives the run here: tests start the spawner's routines themselves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/StartRoutine.h"
#include "game/generation/StageGenerator.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/BrokenWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/ColorWall.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/Ground.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {

// Runs a callback in its Update, so routines start where the game starts them: inside a frame.
class UpdateHook : public engine::Component {
  public:
    std::function<void()> once;
    void Update() override {
        if (!once) return;
        auto action = std::move(once);
        once = nullptr;
        action();
    }
};

// Declared before the services so that the scene's objects never outlive what they point at.
struct OffSceneController {
    GameFlagManager flags;
    KVSurrogate surrogate;
};

inline engine::Template StageTemplate(const char* name, glm::vec3 scale, std::string_view tag,
                                      std::function<void(engine::SceneObject&)> addComponent) {
    return engine::Template{name, scale, [tag = std::string(tag), addComponent](engine::SceneObject& o) {
                                o.SetTag(tag);
                                addComponent(o);
                            }};
}

// The six stage templates of the scene, with real stage-object components and their tags.
struct StageTemplates {
    engine::Template wallTemplate = StageTemplate("Wall", {1, 4, 0.5f}, KVTags::WallTag,
                                                  [](engine::SceneObject& o) { o.AddComponent<BaseWall>(); });
    engine::Template colorWallTemplate =
        StageTemplate("ColorWall", {1, 4, 0.5f}, KVTags::WallTag,
                      [](engine::SceneObject& o) { o.AddComponent<ColorWall>(); });
    engine::Template brokenWallTemplate =
        StageTemplate("BrokenWall", {1, 4, 0.5f}, KVTags::WallTag,
                      [](engine::SceneObject& o) { o.AddComponent<BrokenWall>(); });
    engine::Template gateTemplate = StageTemplate(
        "Gate", {1, 2, 0.2f}, KVTags::GateTag, [](engine::SceneObject& o) { o.AddComponent<ColorGate>(); });
    engine::Template groundTemplate = StageTemplate("Ground", {1, 10, 1}, KVTags::GroundTag,
                                                    [](engine::SceneObject& o) { o.AddComponent<Ground>(); });
    engine::Template diamondTemplate =
        StageTemplate("Diamond", {0.5f, 0.5f, 0.5f}, KVTags::CoinTAG, [](engine::SceneObject& o) {
            o.AddComponent<engine::MeshRenderer>();
            o.AddComponent<Diamond>();
        });

    // Diamond looks by value (1, 2, 3), as the scene's materials.
    engine::Material diamondLook1{"diamond1", engine::ShaderKind::Lit};
    engine::Material diamondLook2{"diamond2", engine::ShaderKind::Lit};
    engine::Material diamondLook3{"diamond3", engine::ShaderKind::Lit};

    void AssignTo(StageSpawner& spawner) {
        spawner._wallTemplate = &wallTemplate;
        spawner._colorWallTemplate = &colorWallTemplate;
        spawner._brokenWallTemplate = &brokenWallTemplate;
        spawner._gateTemplate = &gateTemplate;
        spawner._groundTemplate = &groundTemplate;
        spawner._diamondTemplate = &diamondTemplate;
        spawner.DiamondValues = {&diamondLook1, &diamondLook2, &diamondLook3};
    }
};

class SpawnerFixture : public ::testing::Test,
                       public OffSceneController,
                       public StageTemplates,
                       public GameServices {
  public:
    static constexpr int PRELOAD_FRAMES = 5;  // four frames of batches, the report in the fifth

    StageSpawner& spawner = scene.CreateObject("spawner").AddComponent<StageSpawner>();
    UpdateHook& hook = scene.CreateObject("hook").AddComponent<UpdateHook>();

    SpawnerFixture() {
        surrogate.Manager = &flags;
        surrogate._spawner = &spawner;
        AssignTo(spawner);
        spawner.GeneratorSettings = TestGeneratorSettings();
        engine::Wiring wiring;
        surrogate.ProvideTo(wiring);
        spawner.Wire(wiring);
        std::vector<std::string> errors;
        EXPECT_TRUE(wiring.Resolve(errors));
        surrogate.Generator = std::make_unique<StageGenerator>(spawner.GeneratorSettings, scene.GetRandom());
        scene.BeginPlay();
    }

    // Starts spawner.Spawn(nullptr, stage) in the next frame's Update and runs that frame.
    void SpawnInNextFrame(const StageData& stage) {
        hook.once = [this, stage] { engine::StartRoutine(spawner, spawner.Spawn(nullptr, stage)); };
        Frames(1);
    }

    template <class T>
    int ActiveCount() const {
        int n = 0;
        for (T* c : scene.FindComponents<T>()) n += c->Object().ActiveSelf();
        return n;
    }
    template <class T>
    std::vector<T*> Active() const {
        std::vector<T*> found;
        for (T* c : scene.FindComponents<T>())
            if (c->Object().ActiveSelf()) found.push_back(c);
        return found;
    }
};

// A continued stage with the given tiles, next-road wall kind and diamond candidates.
inline StageData ContinuedStage(int tiles, WallType nextWall, std::vector<CoinParams> coins = {}) {
    std::vector<GroundParams> ground;
    for (int i = 0; i < tiles; ++i) ground.push_back({{static_cast<float>(i), -5.5f, 3.0f}, 0});
    std::vector<WallParams> walls{
        WallParams({-0.75f, 0, 3}, glm::quat(1, 0, 0, 0), false, WallType::Normal, 0, {1, 1, 1, 1}, 3, false),
        WallParams({tiles - 0.75f, 0, 3}, glm::quat(1, 0, 0, 0), true, nextWall, 1, {1, 0, 0, 1}, 3, false)};
    std::vector<GateParams> gate{GateParams({2, 0, 3}, glm::quat(1, 0, 0, 0), 1, {1, 0, 0, 1})};
    return StageData(MakeSharedArray(ground), MakeSharedArray(walls), MakeSharedArray(coins),
                     MakeSharedArray(gate), {tiles - 1.0f, -5.5f, 3}, {0, -5.5f, 3}, tiles, 0, 0,
                     RoadBuildData({0, 0, 1}, {1, 0, 0}), true);
}

}  // namespace game::test
