#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/GradientBackground.h"
#include "game/generation/StageGenerator.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

// Colour i of a list: distinct per entry and per list.
glm::vec4 Top(int i) {
    return {0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f};
}
glm::vec4 Bottom(int i) {
    return {0.0f, 0.1f * static_cast<float>(i), 0.0f, 1.0f};
}

// The backdrop on a playing scene, following a run controller outside it whose generator owns the
// distribution's StageArriveMax stream.
class Backdrop {
  public:
    explicit Backdrop(int gradients, uint64_t seed = 7) : scene(seed), loop(scene) {
        surrogate.Manager = &flags;
        surrogate.Generator = std::make_unique<StageGenerator>(TestGeneratorSettings(), scene.GetRandom());
        engine::SceneObject& object = scene.CreateObject("Background");
        renderer = &object.AddComponent<engine::MeshRenderer>(nullptr, &shared);
        backdrop = &object.AddComponent<GradientBackground>();
        backdrop->_surrogate = &surrogate;
        for (int i = 0; i < gradients; ++i) {
            backdrop->TopColors.push_back(Top(i));
            backdrop->BottomColors.push_back(Bottom(i));
        }
        scene.BeginPlay();
        startIndex = backdrop->Index;  // drawn in Awake
        loop.RunFrame(FRAME_SECONDS);
    }

    // The entry shown now, found by its top colour; -1 when the bottom colour does not match it.
    int Shown() const {
        const engine::Material* m = renderer->GetMaterial();
        for (size_t i = 0; i < backdrop->TopColors.size(); ++i)
            if (m->GetColor(engine::Material::COLOR) == Top(static_cast<int>(i)))
                return m->GetColor(engine::Material::COLOR2) == Bottom(static_cast<int>(i))
                           ? static_cast<int>(i)
                           : -1;
        return -1;
    }
    // A run ends and the player replays.
    void Replay() {
        flags.GamePhase.SetValue(KVGamePhase::GameRunning);
        flags.GamePhase.SetValue(KVGamePhase::GameResult);
        flags.GamePhase.SetValue(KVGamePhase::GameStart);
    }

    GameFlagManager flags;
    KVSurrogate surrogate;
    engine::Material shared{"Backdrop", engine::ShaderKind::Gradient};
    engine::Scene scene;
    engine::FrameLoop loop;
    engine::MeshRenderer* renderer = nullptr;
    GradientBackground* backdrop = nullptr;
    int startIndex = -1;
};

TEST(GradientBackgroundTest, TheFirstRunShowsTheEntryAfterTheRandomStartAndEachRunStepsOne) {
    Backdrop b(4);
    ASSERT_GE(b.startIndex, 0);
    ASSERT_LT(b.startIndex, 4);
    EXPECT_EQ(b.Shown(), (b.startIndex + 1) % 4);
    for (int run = 2; run <= 9; ++run) {
        b.Replay();
        EXPECT_EQ(b.Shown(), (b.startIndex + run) % 4) << "run " << run;
    }
    // Its own instance carries the colours; the shared material stays as the designer made it.
    EXPECT_TRUE(b.renderer->HasMaterialInstance());
    EXPECT_FALSE(b.shared.HasColor(engine::Material::COLOR));
}

TEST(GradientBackgroundTest, TheStartingEntryIsDrawnFromTheSharedRandomSource) {
    std::set<int> starts;
    for (uint64_t seed = 1; seed <= 24; ++seed) starts.insert(Backdrop(4, seed).startIndex);
    EXPECT_GT(starts.size(), 1u);
    EXPECT_GE(*starts.begin(), 0);
    EXPECT_LE(*starts.rbegin(), 3);
}

TEST(GradientBackgroundTest, ASingleGradientShowsTheSameColoursEveryRun) {
    Backdrop b(1);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(b.Shown(), 0);
        b.Replay();
    }
}

TEST(GradientBackgroundTest, AReviveLeavesTheColoursAndTheStreamStepsThem) {
    Backdrop b(3);
    const int shown = b.Shown();
    b.flags.GamePhase.SetValue(KVGamePhase::GameRunning);
    b.flags.GamePhase.SetValue(KVGamePhase::GameResult);
    b.flags.GamePhase.SetValue(KVGamePhase::GameRevive);
    b.flags.GamePhase.SetValue(KVGamePhase::GameRunning);
    EXPECT_EQ(b.Shown(), shown);

    b.surrogate.Generator->Distribution().StageArriveMax.Publish(false);  // any value steps it
    EXPECT_EQ(b.Shown(), (shown + 1) % 3);
}

}  // namespace
}  // namespace game::test
