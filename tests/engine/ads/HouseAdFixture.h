#pragma once
// The house-ad SDK on a playing scene of its own (HouseAdRig; HouseAdFixture as a test fixture): the frame
// loop with an input stage as the game's (input first, then the UI bridge, then the SDK's hook), a UI at a
// 540 x 960 window, a clock the test moves with the frames (1/60 s each) and scripted load draws (0.5 once
// the script runs out).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/ads/HouseAdSdk.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/core/ManualClock.h"
#include "tests/engine/core/ScriptedDraws.h"

namespace engine::ads::testing {

inline HouseAdSettings TestHouseAdSettings() {
    HouseAdSettings s;
    s.loadDelaySeconds = 1.0f;
    s.failureRate = 0.1f;
    s.closeButtonDelaySeconds = 2.0f;
    s.bannerHeight = 150.0f;
    s.testUnitIds = {"test-banner", "test-interstitial"};
    s.deviceId = "this-device";
    s.title = "RICOCHET ROAD";
    s.tagline = "One tap.";
    s.callToAction = "PLAY";
    return s;
}

class HouseAdRig {
  public:
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr glm::vec2 WINDOW{540.0f, 960.0f};

    // beforePlay: what the test adds to the scene before play begins (the SDK is there already).
    explicit HouseAdRig(HouseAdSettings settings = TestHouseAdSettings(),
                        const std::function<void(HouseAdRig&)>& beforePlay = {}) {
        ui.SetWindowSize(WINDOW);
        loop.Add(FrameStage::Input, [this](float) { FeedUi(); });
        sdk = std::make_unique<HouseAdSdk>(
            scene, ui, loop, input, clock, [this] { return draws(); }, settings);
        if (beforePlay) beforePlay(*this);
        scene.BeginPlay();
    }
    virtual ~HouseAdRig() = default;

    // One frame: the clock moves with it, as the headless frame clock does.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(FRAME);
            clock.Advance(FRAME);
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // A finger's press and release at a window point in the coming frame, which runs.
    void PressAt(glm::vec2 at) {
        input.InjectPointerDown(at.x, at.y);
        input.InjectPointerUp(at.x, at.y);
        Frames(1);
    }
    void PressClose() { PressAt(ui.PixelRect(sdk->Views().CloseButton().Object()).Center()); }
    bool Visible(std::string_view name) const { return ui.IsVisible(name); }

    // A loaded interstitial of the unit, loaded with the given request.
    AdHandle LoadedInterstitial(const std::string& unit = "live-interstitial",
                                const AdRequest& request = {}) {
        const AdHandle ad = sdk->CreateInterstitial(unit);
        sdk->LoadInterstitial(ad, request);
        Frames(61);
        EXPECT_TRUE(sdk->IsInterstitialLoaded(ad));
        return ad;
    }

    // Declared first: it outlives the scene its views live on, as in the game.
    std::unique_ptr<HouseAdSdk> sdk;
    engine::testing::ManualClock clock;
    engine::testing::ScriptedDraws draws;
    Scene scene;
    FrameLoop loop{scene};
    Input input;
    UiSystem ui{scene};

  private:
    void FeedUi() {
        input.BeginFrame();
        for (const PointerEvent& e : input.PointerEvents()) {
            if (e.phase == PointerPhase::Down) {
                if (ui.HitTest(e.position)) input.TakePointerDown();
                ui.PointerDown(e.position);
            } else if (e.phase == PointerPhase::Up) {
                ui.PointerUp(e.position);
            }
        }
    }
};

class HouseAdFixture : public ::testing::Test, public HouseAdRig {};

}  // namespace engine::ads::testing
