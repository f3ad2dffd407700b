// What the road looks like in the real scene over an autoplayed run: every diamond wears the look
// of its value, every colour wall and gate the mark of its palette colour (and nothing else does),
// and the scene file's light is the one the renderer lights with.
#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/ColorWall.h"
#include "game/stage_objects/Diamond.h"

namespace game {
namespace {

// Lets a bot play the shipped scene and inspects the objects on the road at regular intervals.
// Play loads the scene file, lets the test adjust the config, starts a new GameRuntime and calls
// the test's look function as the frames go by. Most look functions only gather what they see and
// note the first mismatch, and the verdict comes after the run. The runtime stays in the fixture,
// so a test can also examine the scene once Play has returned.
constexpr uint64_t SEED = 5;
// Gives 5400 / 20 = 270 looks. The run must stay long enough to meet every diamond value and every
// palette colour, because two tests below require that.
constexpr int FRAMES = 5400;
constexpr int LOOK_EVERY = 20;  // frames between two looks at the road

class SceneLook : public ::testing::Test {
  protected:
    SceneLook() { engine::Log::SetConsoleOutput(false); }

    // An empty tune leaves the shipped config as it is, but look is called unchecked and must hold
    // a function. The config is adjusted before the runtime is built, since the runtime receives
    // it at construction.
    void Play(const std::function<void(SceneConfig&)>& tune, const std::function<void(GameScene&)>& look,
              int frames = FRAMES) {
        SceneConfig config;
        ASSERT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
        if (tune) tune(config);
        GameRuntimeOptions options;
        options.seed = SEED;
        runtime = std::make_unique<GameRuntime>(options, config);
        std::string problem;
        ASSERT_TRUE(runtime->Start(problem)) << problem;
        // Created only after Start has succeeded, because it works on the running game. It shares
        // the game's seed.
        game::AutoplayBot bot(runtime->Game(), runtime->GetInput(), runtime->Loop(), SEED, 0.05);
        // The bot acts on every frame, and before the look when there is one.
        runtime->RunFrames(frames, [&](int frame) {
            bot.BeforeFrame();
            if (frame % LOOK_EVERY == 0) look(runtime->Game());
        });
    }

    // Every object of type T on the road now.
    template <class T>
    std::vector<T*> OnTheRoad() const {
        std::vector<T*> found;
        // Inactive objects are found by the search too and are skipped here, so the tests judge
        // only what is in play.
        for (T* t : runtime->GetScene().FindComponents<T>())
            if (t->Object().ActiveInHierarchy()) found.push_back(t);
        return found;
    }

    std::unique_ptr<GameRuntime> runtime;
};

TEST_F(SceneLook, EveryDiamondWearsTheLookOfItsValue) {
    std::set<int> valuesSeen;
    // Holds the first mismatch only; later ones would bury it, as the same diamond can be met in
    // many looks.
    std::string wrong;
    Play({}, [&](GameScene& game) {
        const std::vector<engine::Material*>& looks = game.Spawner().DiamondValues;
        for (Diamond* diamond : OnTheRoad<Diamond>()) {
            valuesSeen.insert(diamond->Amount);
            const auto* renderer = diamond->Object().GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            ASSERT_GE(diamond->Amount, 1);
            ASSERT_LE(static_cast<size_t>(diamond->Amount), looks.size());
            // Values count from 1 and the list from 0, so a diamond worth 3 must wear looks[2].
            // The two assertions above keep this index in range.
            if (renderer->GetMaterial() != looks[static_cast<size_t>(diamond->Amount) - 1] && wrong.empty())
                wrong = "a diamond worth " + std::to_string(diamond->Amount) + " wears " +
                        renderer->GetMaterial()->Name();
        }
    });
    EXPECT_EQ(wrong, "");
    // Without this, a run that met no diamonds at all would pass.
    EXPECT_EQ(valuesSeen, (std::set<int>{1, 2, 3})) << "a long run meets diamonds of every value";
}

// The mark a renderer shows over its colour.
const engine::Texture* Mark(const engine::SceneObject& object) {
    // An object without a renderer counts as unmarked, the same as one whose material has no main
    // texture.
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    return renderer ? renderer->GetMaterial()->GetTexture(engine::Material::MAIN_TEX) : nullptr;
}

TEST_F(SceneLook, ColourWallsAndGatesWearTheMarkOfTheirPaletteColour) {
    std::map<int, const engine::Texture*> markOf;  // by palette index, as first seen
    std::string wrong;
    // Filled in at the start of each look, before expectMark reads it through its reference
    // capture.
    size_t paletteColors = 0;
    auto expectMark = [&](int index, const engine::Texture* mark, const std::string& what) {
        const std::string name = what + " of colour index " + std::to_string(index);
        // White and grey read apart by their lightness alone: only palette colours carry a mark.
        const bool palette = index >= 1 && static_cast<size_t>(index) < paletteColors;
        if (palette != (mark != nullptr) && wrong.empty())
            wrong = name + (palette ? " has no mark" : " has a mark");
        // emplace stores the mark only for an index not seen before and otherwise returns the
        // stored one, so the first sighting sets what every later object of that colour must wear.
        auto [it, first] = markOf.emplace(index, mark);
        if (!first && it->second != mark && wrong.empty()) wrong = name + " wears another colour's mark";
    };
    Play({}, [&](GameScene& game) {
        paletteColors = game.Config().GeneratorSettings.ColorWallColors.size();
        for (ColorWall* wall : OnTheRoad<ColorWall>())
            expectMark(wall->GetColorIndex().Index, Mark(wall->Object()), "a colour wall");
        for (ColorGate* gate : OnTheRoad<ColorGate>())
            expectMark(gate->param.ColorIndex, Mark(*gate->Gate), "a gate");
        for (BaseWall* wall : OnTheRoad<BaseWall>())
            if (wall->GetType() == WallType::Normal && Mark(wall->Object()) && wrong.empty())
                wrong = "a plain wall wears a mark";
    });
    EXPECT_EQ(wrong, "");
    std::set<const engine::Texture*> distinct;
    for (auto& [index, mark] : markOf)
        if (mark) distinct.insert(mark);
    // Five colours must yield four different textures. Two colours sharing a mark, or one never
    // met, would make the set smaller.
    EXPECT_EQ(distinct.size(), paletteColors - 1) << "every palette colour met, each with a mark of its own";
}

TEST_F(SceneLook, MarksSwitchedOffLeaveColoursPlain) {
    // Counts sightings, not separate walls. It must end above zero, or the check for missing marks
    // would have had no colour wall to judge.
    int coloured = 0;
    std::string wrong;
    Play([](SceneConfig& c) { c.ColorPatterns.enabled = false; },
         [&](GameScene&) {
             for (ColorWall* wall : OnTheRoad<ColorWall>()) {
                 ++coloured;
                 if (Mark(wall->Object()) && wrong.empty()) wrong = "a colour wall wears a mark";
             }
             for (ColorGate* gate : OnTheRoad<ColorGate>())
                 if (Mark(*gate->Gate) && wrong.empty()) wrong = "a gate wears a mark";
         });
    EXPECT_GT(coloured, 0);
    EXPECT_EQ(wrong, "");
}

TEST_F(SceneLook, LightsTheSceneAsTheSceneFileSays) {
    SceneConfig config;
    // The tune function changes nothing here; it copies out the config the runtime is about to
    // get, to compare against. One frame is enough, as nothing has to appear on the road.
    Play([&](SceneConfig& c) { config = c; }, [](GameScene&) {}, 1);
    auto suns = runtime->GetScene().FindComponents<engine::DirectionalLight>();
    ASSERT_EQ(suns.size(), 1u);
    EXPECT_FLOAT_EQ(suns[0]->intensity, config.Lighting.sunIntensity);
    // Pitched down by sunPitch: the light travels downwards at that angle.
    EXPECT_NEAR(-suns[0]->Direction().y, std::sin(glm::radians(config.Lighting.sunPitch)), 1e-4f);
    auto* renderer = runtime->GetScene().GetService<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    // Compared exactly, without a tolerance, because the values should arrive at the renderer as
    // they were read.
    EXPECT_EQ(renderer->Settings().ambientSky, config.Lighting.ambientSky);
    EXPECT_EQ(renderer->Settings().fadeDepth, config.Lighting.fadeDepth);
}

}  // namespace
}  // namespace game
