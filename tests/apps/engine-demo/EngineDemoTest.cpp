// The demo scene run headless, as a player would see it: the ball bounces between the walls of its
// stretch, turns at the junction after a tap, never leaves the road, and Reset puts it back.
// Fixed seed, fixed 60 fps frame clock, input injected through the engine's Input.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "apps/engine-demo/DemoBall.h"
#include "apps/engine-demo/DemoHud.h"
#include "apps/engine-demo/EngineDemo.h"
#include "engine/audio/PlayRecorder.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace demo {
namespace {

enum class TapKind { Pointer, Space };

void PrintTo(TapKind kind, std::ostream* out) {
    *out << (kind == TapKind::Pointer ? "pointer" : "Space");
}

constexpr float EPSILON = 1e-3f;

class EngineDemoScene : public ::testing::Test {
  protected:
    EngineDemoScene() : app(Settings(), /*headless=*/true), recorder(app.Audio()) {}

    static DemoSettings Settings() {
        DemoSettings settings;
        settings.seed = 7;
        return settings;
    }

    glm::vec3 BallPosition() { return app.Ball().GetTransform().Position(); }
    float MeshScale() { return app.Objects().ballMesh->GetTransform().LocalScale().x; }
    std::string Label() { return app.Ui().TextOf("BouncesLabel"); }

    // A press in the middle of the window, where no UI element is; it counts from the next frame.
    void Tap(TapKind kind = TapKind::Pointer) {
        engine::Input& input = app.GetInput();
        if (kind == TapKind::Space) {
            input.InjectKeyDown(engine::Key::Space);
            return;
        }
        const glm::vec2 middle = glm::vec2(app.Settings().windowPoints) * 0.5f;
        input.InjectPointerDown(middle.x, middle.y);
        input.InjectPointerUp(middle.x, middle.y);
    }

    // Whether a ray straight down from the ball finds a ground tile (it skips the ball's own trigger).
    bool OverGround() {
        engine::RaycastHit hit;
        return app.Physics().Raycast(BallPosition(), {0.0f, -1.0f, 0.0f}, 2.0f, hit) &&
               hit.object->CompareTag(GROUND_TAG);
    }

    EngineDemo app;
    engine::PlayRecorder recorder;
};

class EngineDemoTaps : public EngineDemoScene, public ::testing::WithParamInterface<TapKind> {};

TEST_P(EngineDemoTaps, TheBallBouncesAndTurnsOntoTheOtherStretchWithEveryEffect) {
    const glm::vec3 junction = JunctionPoint(app.Settings());
    float furthestX = 0.0f;
    int burstsSeen = 0;
    bool punched = false;
    for (int frame = 1; frame <= 400; ++frame) {
        if (frame % 90 == 0) Tap(GetParam());
        const int before = app.Ball().Bounces();
        app.Run(1);
        const glm::vec3 p = BallPosition();
        ASSERT_TRUE(OverGround()) << "frame " << frame << " at " << p.x << ", " << p.z;
        // On a stretch's centre line at every step: along z on the first, along x on the second.
        if (app.Ball().Stretch() == 0) {
            EXPECT_NEAR(p.x, 0.0f, EPSILON) << "frame " << frame;
        } else {
            EXPECT_NEAR(p.z, junction.z, EPSILON) << "frame " << frame;
        }
        EXPECT_NEAR(p.y, app.Settings().ballHeight, EPSILON);
        furthestX = std::max(furthestX, p.x);
        if (app.Ball().Bounces() > before) burstsSeen += app.Objects().burst->IsAlive();
        punched = punched || MeshScale() > app.Settings().ballRadius * 2.0f + 0.05f;
    }

    const int bounces = app.Ball().Bounces();
    EXPECT_GE(bounces, 3);
    EXPECT_GE(app.Ball().Turns(), 2) << "out onto the second stretch and back again";
    EXPECT_GT(furthestX, static_cast<float>(app.Settings().secondStretchTiles) - 1.0f)
        << "reached the far wall";
    EXPECT_EQ(Label(), "Bounces: " + std::to_string(bounces));
    EXPECT_EQ(recorder.Count("bounce"), bounces) << "one blip per bounce";
    EXPECT_EQ(burstsSeen, bounces) << "one particle burst per bounce";
    EXPECT_TRUE(punched);
    app.Run(60);  // no wall within a second of the last one: every punch has settled
    EXPECT_FLOAT_EQ(MeshScale(), app.Settings().ballRadius * 2.0f) << "a punch ends on the ball's own size";
}

INSTANTIATE_TEST_SUITE_P(EngineDemo, EngineDemoTaps, ::testing::Values(TapKind::Pointer, TapKind::Space),
                         [](const auto& info) {
                             return info.param == TapKind::Pointer ? "Pointer" : "Space";
                         });

TEST_F(EngineDemoScene, UntouchedTheBallKeepsBouncingOnTheFirstStretch) {
    const float farEnd = JunctionPoint(app.Settings()).z + 0.5f - app.Settings().ballRadius;
    const float nearEnd = -0.5f + app.Settings().ballRadius;
    for (int frame = 0; frame < 600; ++frame) {
        app.Run(1);
        const glm::vec3 p = BallPosition();
        ASSERT_NEAR(p.x, 0.0f, EPSILON);
        // The trigger enters a wall within one step of touching it, so the ball never gets further in.
        const float step = app.Settings().ballSpeed * app.GetScene().GetTime().fixedDeltaTime;
        ASSERT_LE(p.z, farEnd + step) << "frame " << frame;
        ASSERT_GE(p.z, nearEnd - step) << "frame " << frame;
    }
    EXPECT_EQ(app.Ball().Turns(), 0);
    EXPECT_GE(app.Ball().Bounces(), 7);
}

TEST_F(EngineDemoScene, TheResetButtonPutsTheBallBackAtTheStartAndSetsItOffAgain) {
    for (int frame = 1; frame <= 300; ++frame) {
        if (frame % 90 == 0) Tap();
        app.Run(1);
    }
    ASSERT_GT(app.Ball().Turns(), 0);
    ASSERT_GT(app.Ball().Bounces(), 0);
    Tap();  // a turn asked for and not yet taken is forgotten too
    app.Run(1);
    ASSERT_TRUE(app.Ball().TurnPending());

    ASSERT_TRUE(app.Ui().Click(*app.Objects().reset));
    const glm::vec3 start = StartPoint(app.Settings());
    EXPECT_NEAR(glm::distance(BallPosition(), start), 0.0f, EPSILON);
    EXPECT_EQ(app.Ball().Bounces(), 0);
    EXPECT_EQ(app.Ball().Turns(), 0);
    EXPECT_EQ(app.Ball().Stretch(), 0);
    EXPECT_FALSE(app.Ball().TurnPending());
    EXPECT_EQ(Label(), "Bounces: 0");

    app.Run(10);  // waiting out the launch delay
    EXPECT_NEAR(glm::distance(BallPosition(), start), 0.0f, EPSILON);
    app.Run(30);
    EXPECT_GT(BallPosition().z, start.z + 0.5f) << "off up the first stretch again";
    EXPECT_NEAR(BallPosition().x, 0.0f, EPSILON);
}

TEST_F(EngineDemoScene, APressOnTheResetButtonResetsAndIsNoTapOnTheRoad) {
    app.Run(120);
    ASSERT_GT(app.Ball().Bounces(), 0);
    const glm::vec2 button = app.Ui().PixelRect(app.Objects().reset->Object()).Center();
    app.GetInput().InjectPointerDown(button.x, button.y);
    app.GetInput().InjectPointerUp(button.x, button.y);
    app.Run(1);
    EXPECT_EQ(app.Ball().Bounces(), 0) << "the press reached the button";
    EXPECT_FALSE(app.Ball().TurnPending()) << "the UI took the press";
}

TEST_F(EngineDemoScene, SameSeedSameRun) {
    EngineDemo again(Settings(), /*headless=*/true);
    for (int frame = 1; frame <= 300; ++frame) {
        if (frame % 90 == 0) {
            Tap();
            const glm::vec2 middle = glm::vec2(again.Settings().windowPoints) * 0.5f;
            again.GetInput().InjectPointerDown(middle.x, middle.y);
            again.GetInput().InjectPointerUp(middle.x, middle.y);
        }
        app.Run(1);
        again.Run(1);
        ASSERT_EQ(BallPosition(), again.Ball().GetTransform().Position()) << "frame " << frame;
    }
    EXPECT_EQ(app.Summary(300, 0.0), again.Summary(300, 0.0));
}

}  // namespace
}  // namespace demo
