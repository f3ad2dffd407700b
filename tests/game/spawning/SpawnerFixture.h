#pragma once
// A playing scene with a real StageSpawner over the scene's own stage templates, and a run controller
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
#include "tests/game/scene/ShippedTemplates.h"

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

class SpawnerFixture : public ::testing::Test,
                       public OffSceneController,
                       public ShippedTemplates,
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
