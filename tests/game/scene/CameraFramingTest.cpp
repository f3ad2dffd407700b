// The camera's framing over long autoplayed runs: whichever way the road turns, the ball and the
// junction it must tap at stay on a portrait phone screen, clear of the score at the top, and once
// a glide has settled the new stretch's far wall is in view too. Tuned through the scene file's
// camera (yaw, pitch, orthographicSize, FocusSize, framedAspect); this keeps those values honest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/run/GameFlagManager.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"

namespace game {
namespace {

// Viewport fractions (0..1 from the bottom left) the road must keep to.
struct SafeArea {
    float side;     // margin at the left and right edges
    float bottom;   // margin at the bottom edge
    float top;      // highest a point may sit: the score is drawn above it
    float wallTop;  // the far wall may reach further up, under the score
};
constexpr SafeArea SAFE{0.04f, 0.04f, 0.80f, 0.94f};

// The aspect ratios of the phones the game is laid out for: 9:16 (the window's own) and a tall
// 9:19.5, on which the camera is fitted to the screen.
constexpr float ASPECTS[] = {9.0f / 16.0f, 9.0f / 19.5f};

struct Worst {
    float margin = 1.0f;  // smallest distance inside the safe area seen (negative: outside)
    std::string where;
};

float MarginIn(const glm::vec3& viewport, float top) {
    return std::min(
        {viewport.x - SAFE.side, 1.0f - SAFE.side - viewport.x, viewport.y - SAFE.bottom, top - viewport.y});
}

void Note(Worst& worst, const glm::vec3& viewport, float top, float aspect, const std::string& what,
          int64_t frame) {
    const float margin = MarginIn(viewport, top);
    if (margin >= worst.margin) return;
    worst.margin = margin;
    std::ostringstream out;
    out << what << " in frame " << frame << " at (" << viewport.x << ", " << viewport.y << ") of a screen "
        << aspect << " wide for 1 high";
    worst.where = out.str();
}

// Where a point shows on a screen of the given aspect once the camera's size is fitted to it
// (FitToScreen scales the view about its centre).
glm::vec3 SeenOn(const engine::Camera& camera, const CameraConfig& config, const glm::vec3& world,
                 float aspect) {
    glm::vec3 v = camera.WorldToViewportPoint(world, aspect);
    const float widen = FitToScreen(1.0f, config, aspect);
    v.x = 0.5f + (v.x - 0.5f) / widen;
    v.y = 0.5f + (v.y - 0.5f) / widen;
    return v;
}

class CameraFraming : public ::testing::TestWithParam<uint64_t> {
  protected:
    CameraFraming() { engine::Log::SetConsoleOutput(false); }
};

TEST_P(CameraFraming, KeepsTheBallTheJunctionAndTheNextWallOnAPhoneScreen) {
    SceneConfig config;
    ASSERT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
    GameRuntimeOptions options;
    options.seed = GetParam();
    GameRuntime runtime(options, config);
    std::string problem;
    ASSERT_TRUE(runtime.Start(problem)) << problem;
    GameScene& game = runtime.Game();
    // No wrong taps: long runs see every kind of turn, and every fall ends one of them.
    game::AutoplayBot bot(game, runtime.GetInput(), runtime.Loop(), GetParam(), 0.0);

    const engine::Camera& camera = game.MainCamera();
    const float glideFrames =
        (config.Camera.timeToMoveCamera + config.Camera.Duration * 2.0f) / GameRuntime::FRAME_SECONDS;
    Worst ball, junction, wall;
    int64_t settledSince = 0;
    // The newest stage, held: a released stage's storage is reused, so a bare address could come back.
    SharedArray<GroundParams> lastStage;
    int checkedFrames = 0;
    runtime.RunFrames(7200, [&](int) {
        bot.BeforeFrame();
        const KVSurrogate& run = game.Surrogate();
        const StageData& newest = run.CurrentData();
        const int64_t frame = runtime.GetScene().GetTime().frameCount;
        if (newest.Ground != lastStage) settledSince = frame;
        lastStage = newest.Ground;
        const bool running = game.Flags().GamePhase.Value() == KVGamePhase::GameRunning &&
                             game.Flags().IsTouchable && game.Ball().IsOnGround;
        if (!running || !newest.Ground || newest.Ground->empty() || !newest.Wall) return;
        ++checkedFrames;
        const glm::vec3 ballAt = game.BallObject().GetTransform().Position();
        const glm::vec3 junctionAt = newest.Ground->front().SpawnPosition + glm::vec3(0.0f, 5.0f, 0.0f);
        const glm::vec3 wallAt = newest.Wall->back().SpawnPosition;
        for (float aspect : ASPECTS) {
            const CameraConfig& c = config.Camera;
            Note(ball, SeenOn(camera, c, ballAt, aspect), SAFE.top, aspect, "the ball", frame);
            Note(junction, SeenOn(camera, c, junctionAt, aspect), SAFE.top, aspect, "the junction", frame);
            if (frame - settledSince > static_cast<int64_t>(glideFrames))
                Note(wall, SeenOn(camera, c, wallAt, aspect), SAFE.wallTop, aspect,
                     "the next stretch's far wall", frame);
        }
    });
    ASSERT_GT(checkedFrames, 3000) << "the bot hardly played";
    EXPECT_GE(ball.margin, 0.0f) << ball.where;
    EXPECT_GE(junction.margin, 0.0f) << junction.where;
    EXPECT_GE(wall.margin, 0.0f) << wall.where;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CameraFraming, ::testing::Values(3u, 7u, 11u));

}  // namespace
}  // namespace game
