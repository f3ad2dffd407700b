// The ad manager on the house-ad SDK, as the game runs it: the banner after its load, the
// interstitial that only a loaded ad puts up, the close raised on the SDK's thread and handled there
// while the main thread waits (this is the test to run under ThreadSanitizer), and the next cycle.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ads/AdmobUtil.h"
#include "tests/engine/ads/HouseAdFixture.h"
#include "tests/game/ads/AdmobRig.h"

namespace game::test {
namespace {

using engine::ads::HouseAdViews;

engine::ads::HouseAdSettings HouseSettings() {
    engine::ads::HouseAdSettings s = engine::ads::testing::TestHouseAdSettings();
    s.testUnitIds = {"banner-test", "inter-test"};
    s.failureRate = 0.0f;
    return s;
}

class AdmobOnHouseAds : public ::testing::Test {
  public:
    AdmobOnHouseAds()
        : rig(HouseSettings(), [this](engine::ads::testing::HouseAdRig& r) {
              r.scene.SetService<engine::ads::AdsSdk>(r.sdk.get());
              r.scene.SetService<engine::Clock>(&r.clock);
              r.scene.SetService<engine::Application>(&app);
              AdmobUtil& a = r.scene.CreateObject("AdmobUtil").AddComponent<AdmobUtil>();
              a.UseTestAd = true;
              a.UseTestDevice = false;
              a.Keys = TestKeys();
              a.Keys.BannerPosition = engine::ads::AdPosition::Bottom;
              ads = &a;
          }) {}

    void SetUp() override { engine::Log::SetConsoleOutput(false); }
    bool Visible(std::string_view name) const { return rig.Visible(name); }
    bool Logged(std::string_view text) const { return log.Contains(engine::LogLevel::Info, text); }

    engine::Application app;
    engine::LogCapture log;
    AdmobUtil* ads = nullptr;
    engine::ads::testing::HouseAdRig rig;
};

TEST_F(AdmobOnHouseAds, TheWholeCycleRunsWithTheCloseHandledOnTheSdksThread) {
    rig.Frames(1);
    EXPECT_EQ(rig.sdk->AppId(), "app-test");
    EXPECT_FALSE(Visible(HouseAdViews::BANNER)) << "still loading";
    ads->InterstitialShow();  // before the load completes: nothing shows
    rig.Frames(1);
    EXPECT_FALSE(Visible(HouseAdViews::CARD));
    EXPECT_TRUE(Logged("Interstitial Show"));
    rig.Seconds(1.0);
    ASSERT_TRUE(Visible(HouseAdViews::BANNER)) << "shown again, as nothing came up";
    EXPECT_TRUE(Visible(HouseAdViews::BANNER_TEST_BADGE));
    ASSERT_TRUE(ads->interstitial->IsLoaded());

    ads->InterstitialShow();
    rig.Frames(1);
    EXPECT_TRUE(Visible(HouseAdViews::CARD));
    EXPECT_TRUE(Visible(HouseAdViews::CARD_TEST_BADGE));
    EXPECT_FALSE(Visible(HouseAdViews::BANNER));
    const engine::ads::AdHandle shown = ads->interstitial->Handle();
    rig.Seconds(2.0);
    ASSERT_TRUE(Visible(HouseAdViews::CLOSE_BUTTON));
    log.Clear();
    rig.PressClose();

    // Handled within the frame, on the SDK's thread; read here on the main thread afterwards.
    EXPECT_FALSE(Visible(HouseAdViews::CARD));
    EXPECT_TRUE(Logged("Interstitial Destroy"));
    EXPECT_TRUE(Logged("Banner View Show"));
    ASSERT_NE(ads->interstitial, nullptr);
    EXPECT_NE(ads->interstitial->Handle(), shown) << "a fresh interstitial";
    EXPECT_FALSE(ads->interstitial->IsLoaded()) << "loading";
    EXPECT_TRUE(Visible(HouseAdViews::BANNER)) << "the banner is back the frame the card goes";
    rig.Seconds(1.0);
    EXPECT_TRUE(ads->interstitial->IsLoaded()) << "ready for the next show";

    ads->InterstitialShow();
    rig.Frames(1);
    EXPECT_TRUE(Visible(HouseAdViews::CARD)) << "the next cycle";
}

TEST_F(AdmobOnHouseAds, AResumeInterstitialStandsTheGameStill) {
    int steps = 0;
    rig.Seconds(1.5);
    rig.loop.Add(engine::FrameStage::FixedStep, [&](float) { ++steps; });
    rig.clock.now = 75.0;
    ads->SetRandomSource([] { return 0.9f; });
    rig.draws.script.clear();
    app.SetPaused(true);
    app.SetPaused(false);
    rig.Frames(1);
    ASSERT_TRUE(Visible(HouseAdViews::CARD));
    const int held = steps;
    rig.Seconds(1.0);
    EXPECT_EQ(steps, held);
    rig.Seconds(1.0);
    rig.PressClose();
    rig.Seconds(1.0);
    EXPECT_GT(steps, held + 40);
}

}  // namespace
}  // namespace game::test
