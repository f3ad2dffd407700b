// The developer aids: the frame counter's measurement and sizes, the debug panel's labels, the test
// ball's turns and bounces, and the start area's registration helper.
#include <gtest/gtest.h>

#include "engine/core/Wiring.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/KVTags.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"
#include "game/ui/Debug.h"
#include "game/ui/EventTriggerUtil.h"
#include "game/ui/OvoFPSCounter.h"
#include "game/ui/TestPlayer.h"
#include "tests/game/core/GameFixture.h"
#include "tests/game/spawning/SpawnerFixture.h"

namespace game::test {
namespace {

// ---- frame counter ----

class FrameCounter : public ::testing::Test, public GameServices {
  public:
    engine::UiSystem ui{scene};

    // The window size is set before the counter exists, so the counter finds the right long side
    // however early it measures.
    OvoFPSCounter& Begin(glm::vec2 window) {
        ui.SetWindowSize(window);
        OvoFPSCounter& counter = OvoFPSCounter::Create(scene);
        scene.BeginPlay();
        return counter;
    }
    std::string Label() const { return ui.TextOf("FPSLabel"); }
};

// Expected sizes in window pixels. In the rows below the width is a tenth of the long side and the
// height a thirtieth, cut to whole pixels: 1280 gives 128 and 42, not 42.67.
struct SizeCase {
    glm::vec2 window;
    float boxWidth, boxHeight;
    int fontSize;
};

TEST_F(FrameCounter, SizesComeFromTheLongSideOfTheScreen) {
    const SizeCase cases[] = {{{1920, 1080}, 192, 64, 52},
                              {{1080, 1920}, 192, 64, 52},
                              {{1280, 720}, 128, 42, 34},
                              {{2340, 1080}, 234, 78, 63}};
    for (const SizeCase& c : cases) {
        // A scene and UI system of its own for each row keeps one window's counter from affecting
        // the next. The UI system refers to the scene, so it is declared second and destroyed
        // first.
        engine::Scene localScene;
        engine::UiSystem localUi(localScene);
        localUi.SetWindowSize(c.window);
        OvoFPSCounter& counter = OvoFPSCounter::Create(localScene);
        localScene.BeginPlay();
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        EXPECT_EQ(counter.ScreenLongSide(), static_cast<int>(std::max(c.window.x, c.window.y)));
        EXPECT_EQ(counter.BoxRect().x, 1.0f);
        EXPECT_EQ(counter.BoxRect().y, 1.0f);
        EXPECT_EQ(counter.BoxRect().width, c.boxWidth);
        EXPECT_EQ(counter.BoxRect().height, c.boxHeight);
        EXPECT_EQ(counter.Style().fontSize, c.fontSize);
        // Drawn where the sizes say, in window pixels, whatever the canvas scale.
        const engine::UiRect box = localUi.PixelRect(counter.box->Object());
        EXPECT_NEAR(box.min.x, 1.0f, 1e-3f);
        EXPECT_NEAR(box.min.y, 1.0f, 1e-3f);
        EXPECT_NEAR(box.Width(), c.boxWidth, 1e-3f);
        EXPECT_NEAR(box.Height(), c.boxHeight, 1e-3f);
        // The label's font size is in canvas units; multiplying by the canvas scale turns it back
        // into the window pixels of the table, within float rounding.
        EXPECT_NEAR(counter.label->FontSize() * localUi.Scale(), static_cast<float>(c.fontSize), 1e-3f);
        EXPECT_TRUE(counter.Object().KeptAcrossLoads());
    }
}

TEST_F(FrameCounter, ShowsZeroUntilTheFirstHalfSecondThenTheRate) {
    Begin({1080, 1920});
    Frames(29);  // the thirtieth frame's float clock passes 0.5 s
    EXPECT_EQ(Label(), " 0fps");
    // Closes the first interval: 30 frames in half a second is 60 per second, and a whole rate is
    // shown without a decimal.
    Frames(1);
    EXPECT_EQ(Label(), " 60fps");
}

TEST_F(FrameCounter, RateIsRoundedHalfAwayFromZeroToOneDecimal) {
    OvoFPSCounter& counter = Begin({1080, 1920});
    // One frame longer than half a second closes an interval by itself, so the rate comes from a
    // single frame.
    loop.RunFrame(0.8f);  // one frame in 0.8 s: 1.25 per second
    EXPECT_DOUBLE_EQ(counter.FrameRate(), 1.3);
    EXPECT_EQ(Label(), " 1.3fps");

    // 1.25 is exact in binary and so a true half: rounding away from zero gives 1.3, where
    // rounding to even would give 1.2. The 59.96 row shows a carry into the whole part.
    const std::pair<double, double> cases[] = {
        {1.25, 1.3}, {0.75, 0.8}, {1.24, 1.2}, {2.5, 2.5}, {59.96, 60.0}};
    for (const auto& [rate, shown] : cases) EXPECT_DOUBLE_EQ(OvoFPSCounter::RoundRate(rate), shown) << rate;
}

TEST_F(FrameCounter, TurningKeepsTheSizesAndANewResolutionIsTakenAtTheNextMeasurement) {
    OvoFPSCounter& counter = Begin({1080, 1920});
    Frames(5);
    ui.SetWindowSize({1920, 1080});  // turned: same long side
    // Longer than one interval, so at least one measurement has run since the turn and still found
    // a long side of 1920.
    Frames(40);
    EXPECT_EQ(counter.BoxRect().width, 192.0f);
    EXPECT_NEAR(ui.PixelRect(counter.box->Object()).Width(), 192.0f, 1e-3f);  // redrawn for the new scale

    Frames(10);  // mid-interval
    ui.SetWindowSize({1280, 720});
    EXPECT_EQ(counter.BoxRect().width, 192.0f);
    // An interval is about 30 frames, so 31 are sure to contain its end wherever it began; the new
    // long side of 1280 then gives the sizes of its row in the table above.
    Frames(31);
    EXPECT_EQ(counter.BoxRect().width, 128.0f);
    EXPECT_EQ(counter.Style().fontSize, 34);
}

// ---- debug panel ----

// The panel reaches only the flags and the arrivals through the controller, which lives off the
// scene here (declared before the scene, so it outlives the panel's subscriptions).
class DebugPanel : public ::testing::Test, public OffSceneController, public GameServices {
  public:
    engine::Text& touchable = scene.CreateObject("touchable").AddComponent<engine::Text>();
    engine::Text& phase = scene.CreateObject("phase").AddComponent<engine::Text>();
    engine::Text& speed = scene.CreateObject("speed").AddComponent<engine::Text>();
    AddScript::UI::Debug& panel = scene.CreateObject("debug").AddComponent<AddScript::UI::Debug>();

    // The flags, the three labels and the surrogate are all in place before BeginPlay, so the
    // panel finds them when it starts. The single frame afterwards fills the touchable label,
    // which is refreshed frame by frame.
    DebugPanel() {
        surrogate.Manager = &flags;
        panel.isTouchable = &touchable;
        panel.GamePhase = &phase;
        panel.Speed = &speed;
        engine::Wiring wiring;
        wiring.Provide(surrogate);
        panel.Wire(wiring);
        std::vector<std::string> errors;
        EXPECT_TRUE(wiring.Resolve(errors));
        scene.BeginPlay();
        Frames(1);
    }
};

TEST_F(DebugPanel, LabelsFollowThePhaseTheTouchableFlagAndTheArrivals) {
    EXPECT_EQ(phase.String(), "GameStart");  // at once: the phase is an observable value
    EXPECT_EQ(touchable.String(), "IsTouchable:False");
    // An arrival is an event with no current value, so the speed label stays empty until the first
    // one is published.
    EXPECT_EQ(speed.String(), "");

    // No frame runs before the check, so the label has to change within SetValue itself.
    flags.GamePhase.SetValue(KVGamePhase::GameRevive);
    EXPECT_EQ(phase.String(), "GameRevive");
    // A plain flag announces nothing; the panel sees the change only when the next frame runs.
    flags.IsTouchable = true;
    Frames(1);
    EXPECT_EQ(touchable.String(), "IsTouchable:True");
    surrogate.PlayerArrivedNextRoad.Publish(PlayerArrive(1, 1, 6.5f, glm::vec3(0.0f)));
    EXPECT_EQ(speed.String(), "Speed:6.5");
}

TEST_F(DebugPanel, SpeedReadsToOneDecimalWithHalvesAwayFromZero) {
    struct Case {
        float speed;
        const char* shown;
    };
    // 6.5 plus six steps of 0.1 in float arithmetic is 7.0999994, as the ball's own sum gives it.
    float climbed = 6.5f;
    for (int i = 0; i < 6; ++i) climbed += 0.1f;
    // 6.25 is an exact half and goes up to 6.3, 6.04 goes down to 6.0, and 11.0 keeps its decimal,
    // unlike a whole rate on the frame counter.
    for (const Case& c : {Case{climbed, "Speed:7.1"}, Case{6.25f, "Speed:6.3"}, Case{11.0f, "Speed:11.0"},
                          Case{6.04f, "Speed:6.0"}}) {
        surrogate.PlayerArrivedNextRoad.Publish(PlayerArrive(1, 1, c.speed, glm::vec3(0.0f)));
        EXPECT_EQ(speed.String(), c.shown) << c.speed;
    }
}

// ---- test ball ----

class TestBall : public ::testing::Test, public GameServices {
  public:
    engine::Input input;
    engine::SceneObject& ball = scene.CreateObject("TestPlayer");
    engine::RigidBody& body = ball.AddComponent<engine::RigidBody>();
    TestPlayer& testPlayer = ball.AddComponent<TestPlayer>();
    engine::SceneObject& wall = scene.CreateObject("wall");
    engine::SceneObject& tile = scene.CreateObject("tile");

    TestBall() {
        // BeginFrame has to run in the input stage of each frame, so that presses injected between
        // frames reach the ball in the frame that follows.
        loop.Add(engine::FrameStage::Input, [this](float) { input.BeginFrame(); });
        scene.SetService(&input);
        wall.SetTag(std::string(KVTags::WallTag));
        tile.SetTag(std::string(KVTags::GroundTag));
        scene.BeginPlay();
        Frames(1);
    }
    // Down and up are both queued before the one frame, so the press is over when it returns and
    // the next call counts as a new press.
    void Press() {
        input.InjectPointerDown(10, 10);
        input.InjectPointerUp(10, 10);
        Frames(1);
    }
    // The directions come out of rotations, so zeros and tens are compared with a small tolerance,
    // not exactly.
    static void ExpectVec(glm::vec3 actual, glm::vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    }
};

TEST_F(TestBall, RunsAlongItsRightAxisTurnsOnAPressAndBouncesOffWalls) {
    ExpectVec(body.Velocity(), {10, 0, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Start Forward:(1.0, 0.0, 0.0)"));

    Press();
    ExpectVec(body.Velocity(), {0, 0, 10});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Update Direction:(0.0, 0.0, 1.0)"));
    Press();  // the same quarter turn, not a further one
    ExpectVec(body.Velocity(), {0, 0, 10});

    // Calls the handler directly, with no physics step. The tile goes first because the log keeps
    // its lines: after the wall's contact, the absence of "Trigger Wall" could no longer be
    // checked.
    testPlayer.OnTriggerEnter(tile);
    ExpectVec(body.Velocity(), {0, 0, 10});
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Trigger Wall"));
    testPlayer.OnTriggerEnter(wall);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Trigger Wall"));
    // The bounce reverses the run from +z to -z at the same speed, and the ball's right axis turns
    // with it, so heading and velocity stay in agreement.
    ExpectVec(body.Velocity(), {0, 0, -10});
    ExpectVec(ball.GetTransform().Right(), {0, 0, -1});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Collide Direction:(0.0, 0.0, -1.0)"));
}

// ---- event trigger registration ----

class StartArea : public ::testing::Test, public GameServices {
  public:
    engine::UiSystem ui{scene};
    engine::SceneObject& canvas = scene.CreateObject("canvas");
    engine::EventTrigger* trigger = nullptr;
    std::vector<std::string> calls;

    StartArea() {
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& area = scene.CreateObject("area", &canvas.GetTransform());
        // The area stretches over the whole canvas, so the fixed point used by Press() falls on
        // it.
        area.AddComponent<engine::RectTransform>(engine::RectLayout::Stretch());
        trigger = &area.AddComponent<engine::EventTrigger>();
        scene.BeginPlay();
    }
    // The name is captured by value because the handler stays registered long after this call has
    // returned.
    auto Record(std::string name) {
        return [this, name](const engine::PointerEventData&) { calls.push_back(name); };
    }
    std::vector<std::string> Press() {
        // Clearing first means the result holds only the handlers run by this press, in the order
        // they ran.
        calls.clear();
        ui.PressAt(500, 500);
        return calls;
    }
};

TEST_F(StartArea, RegisterAppendsOrReplacesEveryEarlierEntry) {
    EventTriggerUtil::Register(*trigger, engine::EventTriggerType::PointerDown, Record("first"), false);
    EventTriggerUtil::Register(*trigger, engine::EventTriggerType::PointerClick, Record("click"), false);
    // Passing false kept the first entry when the second was added; one press runs both, pointer
    // down before click.
    EXPECT_EQ(Press(), (std::vector<std::string>{"first", "click"}));

    EventTriggerUtil::Register(*trigger, engine::EventTriggerType::PointerDown, Record("start"), true);
    // Passing true removes entries of other event types too: the click entry is gone although the
    // new one is for pointer down.
    EXPECT_EQ(trigger->Triggers().size(), 1u);
    EXPECT_EQ(Press(), (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace game::test
