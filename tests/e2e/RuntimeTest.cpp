// What the runtime adds around the scene, on the real scene headless: the developer overlays
// (shown on request, toggled by F3) and the sound held while the application is paused.
#include "tests/e2e/Scenario.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventTrigger.h"
#include "game/camera/OrthoCameraFocus.h"
#include "game/stage_objects/EffectPoolMono.h"

namespace e2e {
namespace {

// Builds the game headless and checks what surrounds play: overlays, sound under a pause, effects
// made in advance and the camera's framing. The overlay cases construct a GameRuntime themselves,
// because the overlay setting is part of the options given to its constructor; the other tests go
// through Scenario. An OverlayCase pairs a starting state and a number of F3 presses with the
// visibility expected at the end. An odd number of presses flips the starting state and an even
// number leaves it: hidden with one press ends shown, hidden with two ends hidden.
struct OverlayCase {
    const char* name;
    bool shownAtStart;
    int f3Presses;
    bool shown;
};

class E2eOverlays : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(E2eOverlays, ShowAsAskedAndF3TogglesPanelAndCounterTogether) {
    const OverlayCase c = GetParam();
    game::GameRuntimeOptions options;
    options.seed = Scenario::SEED;
    options.debugOverlays = c.shownAtStart;
    game::GameRuntime runtime(options, ShippedConfig());
    std::string problem;
    ASSERT_TRUE(runtime.Start(problem)) << problem;
    runtime.RunFrames(2);
    for (int i = 0; i < c.f3Presses; ++i) {
        runtime.GetInput().InjectKeyDown(engine::Key::F3);
        // Each press gets a frame of its own, so that two presses are handled as two toggles.
        runtime.RunFrame();
    }
    // 40 frames at 1/60 s are about 0.67 s, while the first measure needs 30.
    runtime.RunFrames(40);  // past the counter's first half-second measure
    engine::UiSystem& ui = runtime.Ui();
    EXPECT_EQ(ui.IsVisible("DebugPanel"), c.shown);
    EXPECT_EQ(runtime.Game().DebugOverlaysShown(), c.shown);
    EXPECT_EQ(ui.IsVisible("FPSLabel"), c.shown);
    EXPECT_EQ(ui.IsVisible("DebugPhase"), c.shown);
    // The texts are compared just for the cases that end with the overlays shown.
    if (!c.shown) return;
    EXPECT_EQ(ui.TextOf("DebugPhase"), "GameStart");
    EXPECT_EQ(ui.TextOf("DebugTouchable"), "IsTouchable:True") << "the first stage stands by now";
    EXPECT_EQ(ui.TextOf("FPSLabel"), " 60fps") << "a fixed 1/60 s frame clock";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, E2eOverlays,
                         ::testing::Values(OverlayCase{"HiddenByDefault", false, 0, false},
                                           OverlayCase{"ShownOnRequest", true, 0, true},
                                           OverlayCase{"F3Shows", false, 1, true},
                                           OverlayCase{"F3HidesAgain", false, 2, false},
                                           OverlayCase{"F3HidesRequested", true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(E2ePause, TheSoundHoldsWhileTheApplicationIsPausedAndGoesOnAfter) {
    Scenario s;
    engine::AudioDevice& audio = s.runtime->Audio();
    engine::Application& app = s.runtime->Engine().App();
    ASSERT_TRUE(s.RunUntil([&] { return s.Touchable(); }));
    s.PressOn(s.Screens().StartGame);  // the click, and the ball's first bounces soon after
    // Something has to be audible first, or the silence under the pause would prove nothing.
    ASSERT_GT(audio.AudibleCount(), 0);

    app.SetPaused(true);
    EXPECT_TRUE(audio.Suspended());
    // Checked without running a frame: the silence must come from the SetPaused call itself.
    EXPECT_EQ(audio.AudibleCount(), 0);
    app.SetPaused(false);
    EXPECT_FALSE(audio.Suspended());
    // Again no frame has run, so this is the held sound resuming and not a new cue.
    EXPECT_GT(audio.AudibleCount(), 0) << "what was playing goes on";
}

TEST(E2eWarmUp, TheDiamondBurstsAreMadeBeforeTheFirstFrameAndWaitUnseen) {
    Scenario s;
    s.Frames(1);
    const game::EffectPool& pool = *s.Game().BallEffects().Pool;
    EXPECT_GE(pool.CreatedCount(), 4) << "a burst in play must not have to build its copy";
    // Idle equals made, so no burst is out before play begins.
    EXPECT_EQ(pool.Count(), pool.CreatedCount()) << "every copy back in the pool";
    // The same must hold for each effect pool component in the scene, not just the ball's.
    for (const game::EffectPoolMono* effects : s.runtime->GetScene().FindComponents<game::EffectPoolMono>())
        EXPECT_EQ(effects->Pool->Count(), effects->Pool->CreatedCount());
    // Counts bursts by their object's name. ActiveInHierarchy also takes an inactive parent into
    // account, so a copy under a hidden object is not counted as shown.
    int shown = 0;
    for (const engine::ParticleSystem* burst : s.runtime->GetScene().FindComponents<engine::ParticleSystem>())
        shown += burst->Object().ActiveInHierarchy() && burst->Object().Name() == "EffectBall";
    EXPECT_EQ(shown, 0);
}

TEST(E2eCamera, IsFramedForTheScreensShapeWiderOnTallerPhones) {
    Scenario s;
    s.Frames(1);
    const game::CameraConfig& c = s.Game().Config().Camera;
    const auto* focus = s.runtime->GetScene().FindComponent<game::OrthoCameraFocus>();
    ASSERT_NE(focus, nullptr);
    // The rest of the test relies on this: as the headless screen has the framed aspect, the
    // configured size applies there unscaled.
    EXPECT_FLOAT_EQ(c.framedAspect, game::GameRuntime::HEADLESS_WIDTH / game::GameRuntime::HEADLESS_HEIGHT);
    EXPECT_FLOAT_EQ(s.Game().MainCamera().OrthographicSize(), c.orthographicSize)
        << "headless is the framed shape";
    struct Case {
        float aspect, scale;
    };
    // The orthographic size is half the visible height, so a narrower screen needs a larger one to
    // keep the same width: 0.5625 / 0.4615 is about 1.219 for 9:19.5. At 3:4 the same division
    // would give 0.75, but the expected scale stays 1, so a wider screen does not zoom in.
    for (const Case k : {Case{9.0f / 19.5f, (9.0f / 16.0f) / (9.0f / 19.5f)}, Case{3.0f / 4.0f, 1.0f},
                         Case{9.0f / 16.0f, 1.0f}}) {
        // The cases share one camera, and 3:4 follows the tall phone, so each call must start from
        // the configured size and not from the last result.
        s.Game().FitCameraToScreen(k.aspect);
        EXPECT_FLOAT_EQ(s.Game().MainCamera().OrthographicSize(), c.orthographicSize * k.scale) << k.aspect;
        EXPECT_FLOAT_EQ(focus->resetSize, c.orthographicSize * k.scale)
            << "the pulse returns to the new rest";
        // The focus size takes the same factor as the resting size, which keeps the pulse in
        // proportion.
        EXPECT_FLOAT_EQ(focus->FocusSize, c.FocusSize * k.scale) << k.aspect;
    }
}

}  // namespace
}  // namespace e2e
