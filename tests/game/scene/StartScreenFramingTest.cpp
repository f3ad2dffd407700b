// The start screen over the road a run opens on: the title reads clear of the ball and of the
// tiles around it, and of the best score and the blinking hint, on the phones and the tablet the
// screens are laid out for. Looks through the real scene's camera, fitted to each screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/run/GameFlagManager.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/stage_objects/Ground.h"
#include "game/ui/BlinkUI.h"
#include "tests/game/scene/ShippedRuntime.h"

namespace game {
namespace {

struct Screen {
    const char* name;
    glm::vec2 pixels;
};
const Screen SCREENS[] = {
    {"9:19.5 phone", {1080, 2340}}, {"9:16 phone", {1080, 1920}}, {"3:4 tablet", {1536, 2048}}};

// How far a point lies outside a rectangle (0 inside it).
float DistanceOutside(const engine::UiRect& r, glm::vec2 p) {
    return glm::length(glm::max(glm::max(r.min - p, p - r.max), glm::vec2(0.0f)));
}

class StartScreenFraming : public ::testing::Test {
  protected:
    // Where the ball and the top of every tile on the road show, in canvas units.
    std::vector<std::pair<std::string, glm::vec2>> RoadOnCanvas(float aspect) const {
        const engine::Camera& camera = runtime->Game().MainCamera();
        const glm::vec2 canvas = runtime->Ui().CanvasSize();
        auto onCanvas = [&](const glm::vec3& world) {
            const glm::vec3 v = camera.WorldToViewportPoint(world, aspect);
            return glm::vec2(v.x * canvas.x, (1.0f - v.y) * canvas.y);
        };
        std::vector<std::pair<std::string, glm::vec2>> points;
        points.emplace_back("the ball", onCanvas(runtime->Game().BallObject().GetTransform().Position()));
        for (const Ground* tile : runtime->GetScene().FindComponents<Ground>()) {
            if (!tile->Object().ActiveInHierarchy()) continue;
            // A tile is a pillar ten high: its top face is five above its centre.
            const glm::vec3 top = tile->GetTransform().Position() + glm::vec3(0.0f, 5.0f, 0.0f);
            points.emplace_back("a tile", onCanvas(top));
        }
        return points;
    }

    std::unique_ptr<GameRuntime> runtime = StartShippedRuntime();
};

TEST_F(StartScreenFraming, TheTitleLeavesTheBallAndTheRoadAroundItInView) {
    // Two seconds: the first stage stands and the camera's glide to it has settled.
    runtime->RunFrames(120);
    GameScene& game = runtime->Game();
    ASSERT_TRUE(game.Flags().IsTouchable);
    ASSERT_EQ(game.Flags().GamePhase.Value(), KVGamePhase::GameStart);
    engine::UiSystem& ui = runtime->Ui();
    const GameScreens& screens = game.Screens();

    for (const Screen& s : SCREENS) {
        SCOPED_TRACE(s.name);
        const float aspect = s.pixels.x / s.pixels.y;
        ui.SetWindowSize(s.pixels);
        game.FitCameraToScreen(aspect);
        // Clear by a tile's half diagonal and a little: the ball's radius, a tile's edges.
        const float worldToCanvas = ui.CanvasSize().y / (2.0f * game.MainCamera().OrthographicSize());
        const float clearance = 0.8f * worldToCanvas;

        const auto road = RoadOnCanvas(aspect);
        ASSERT_GT(road.size(), 5u) << "the first stage stands";
        const engine::UiRect screen{glm::vec2(0.0f), ui.CanvasSize()};
        for (const char* line : {"Title1", "Title2"}) {
            const engine::SceneObject* title = runtime->GetScene().Find(line);
            ASSERT_NE(title, nullptr) << line;
            const engine::UiRect r = ui.CanvasRect(*title);
            EXPECT_TRUE(r.Inside(screen)) << line;
            for (const auto& [what, at] : road)
                EXPECT_GE(DistanceOutside(r, at), clearance)
                    << line << " covers " << what << " at (" << at.x << ", " << at.y << ")";
            // The best score shows there once there is one; the hint blinks below.
            for (const engine::SceneObject* label :
                 {&screens.bestScore->Object(), &screens.tapToStartBlink->Object()})
                EXPECT_TRUE(r.Intersect(ui.CanvasRect(*label)).Empty()) << line << " / " << label->Name();
        }
    }
}

}  // namespace
}  // namespace game
