// The ad manager's calls into the SDK, their order and identifiers, its log lines, the random
// interstitial on resume with its stopwatch, the revive's interstitial, the close cycle and the
// second instance that does nothing.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/game/ads/AdmobRig.h"

namespace game::test {
namespace {

using Calls = std::vector<std::string>;

// BeginPlay alone yields the whole start-up list, before a frame runs. The recording SDK numbers
// banners and interstitials from one counter starting at 1, so the banner, created first, is 1 and
// the interstitial 2. Later tests spell out these handles too.
TEST(AdmobUtil, StartUpInitialisesTheSdkAndPreparesTheAdsInOrderWithTheChosenIdentifiers) {
    struct Case {
        bool useTestAd;
        bool useTestDevice;
        const char* app;
        const char* banner;
        const char* interstitial;
        const char* devices;
        const char* awake;
    };
    // The flags are independent: the first picks the application and unit identifiers, the second
    // decides whether the load requests name a test device.
    const Case cases[] = {
        {true, true, "app-test", "banner-test", "inter-test", "[device-1]", "Awake: UseTestAds:True  "},
        {true, false, "app-test", "banner-test", "inter-test", "[]", "Awake: UseTestAds:True  "},
        {false, true, "app-live", "banner-live", "inter-live", "[device-1]", "Awake: UseTestAds:False  "},
        {false, false, "app-live", "banner-live", "inter-live", "[]", "Awake: UseTestAds:False  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "test ads " << c.useTestAd << ", test device " << c.useTestDevice);
        AdmobRig rig;
        AdmobUtil& ads = rig.Make(c.useTestAd, c.useTestDevice);
        rig.scene.BeginPlay();
        const std::string devices = c.devices;
        // Comparing the whole list catches a missing, extra or misplaced call. Hiding the banner
        // right after its load keeps it off the screen until the first frame.
        EXPECT_EQ(rig.recording.Calls(),
                  (Calls{"Initialize(" + std::string(c.app) + ")",
                         "CreateBanner(" + std::string(c.banner) + ", SmartBanner, Top) -> 1",
                         "LoadBanner(1, " + devices + ")", "HideBanner(1)",
                         "CreateInterstitial(" + std::string(c.interstitial) + ") -> 2",
                         "LoadInterstitial(2, " + devices + ")", "AddInterstitialClosedHandler(2)"}));
        EXPECT_EQ(rig.Lines(), (Calls{c.awake, "Banner View Hide"}));
        // The start-up line keeps its two blanks at the end.
        const std::string awake = rig.Lines().front();
        // True and False both end in e, so one check fits all four cases: the last three
        // characters must be that e and exactly two blanks.
        EXPECT_EQ(awake.substr(awake.size() - 3), "e  ");
        EXPECT_NE(awake[awake.size() - 3], ' ');
        EXPECT_EQ(AdmobUtil::instance, &ads);
        EXPECT_TRUE(ads.Object().KeptAcrossLoads());
        EXPECT_FALSE(ads.InterstitialStopwatch().IsRunning()) << "made stopped";

        rig.Clear();
        rig.Frames(1);  // before the first frame: the banner shows and the stopwatch starts
        EXPECT_EQ(rig.recording.Calls(), (Calls{"ShowBanner(1)"}));
        EXPECT_EQ(rig.Lines(), (Calls{"Banner View Show"}));
        EXPECT_TRUE(ads.InterstitialStopwatch().IsRunning());
    }
}

// The random rule on resume: the minutes field of the stopwatch against 1.0, then a draw that must be
// strictly above 0.3. Times are from the first frame.
TEST(AdmobUtil, AResumeShowsAnInterstitialOnlyPastAMinuteFieldOfOneAndADrawAboveThreeTenths) {
    struct Case {
        double seconds;
        float draw;
        bool drawn;  // whether the rule got as far as the draw
        bool shows;
        // The seconds field, not the total, with the fraction cut off: 59.9 s gives 59, 70 s gives
        // 10 and 3660 s gives 0.
        const char* elapsedLine;
    };
    // 70 s is 1 min 10 s, so the minutes field reaches 1 and the draw decides: 0.3 is refused
    // because it must be exceeded, 0.31 passes. At 59.9 s the field is still 0, so even 0.99 does
    // not help.
    const Case cases[] = {
        {30.0, 0.99f, false, false, "経過時間:30"},   {59.9, 0.99f, false, false, "経過時間:59"},
        {70.0, 0.3f, true, false, "経過時間:10"},     {70.0, 0.31f, true, true, "経過時間:10"},
        {3630.0, 0.99f, false, false, "経過時間:30"},  // 60 min 30 s: the minutes field is 0 again
        {3660.0, 0.31f, true, true, "経過時間:0"},     // 61 min: 1, and the draw decides
        {3660.0, 0.3f, true, false, "経過時間:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s, draw " << c.draw);
        AdmobRig rig;
        AdmobUtil& ads = rig.Make();
        rig.Play();
        rig.Clear();
        rig.clock.now = c.seconds;
        rig.draws.script = {c.draw};
        rig.app.SetPaused(true);
        EXPECT_TRUE(rig.Lines().empty()) << "a pause does nothing";
        rig.app.SetPaused(false);
        // The minutes field is tested before the draw, so a resume that comes too early uses up no
        // random number.
        EXPECT_EQ(rig.draws.taken, c.drawn ? 1 : 0);
        if (c.shows) {
            EXPECT_EQ(rig.Lines(), (Calls{c.elapsedLine, "インターステシャル表示", "Banner View Hide",
                                          "Interstitial Show"}));
            EXPECT_EQ(rig.recording.Calls(), (Calls{"HideBanner(1)", "ShowInterstitial(2)"}));
            EXPECT_DOUBLE_EQ(ads.InterstitialStopwatch().Elapsed().TotalSeconds(), 0.0) << "restarted";
            EXPECT_TRUE(ads.InterstitialStopwatch().IsRunning());
        } else {
            // The elapsed time is logged before the rule decides, so a refused resume still leaves
            // this one line.
            EXPECT_EQ(rig.Lines(), (Calls{c.elapsedLine}));
            EXPECT_TRUE(rig.recording.Calls().empty());
            EXPECT_NEAR(ads.InterstitialStopwatch().Elapsed().TotalSeconds(), c.seconds, 1e-9) << "runs on";
        }
    }
}

// The show at 70 s restarts the stopwatch and later times count from there: 100 s is 30 s after
// it, 3700 s is 60 min 30 s with a minutes field of 0, and 3730 s is 61 min with a field of 1.
TEST(AdmobUtil, TheMinutesFieldCountsFromTheLastInterstitialTheRuleShowed) {
    AdmobRig rig;
    AdmobUtil& ads = rig.Make();
    rig.Play();
    rig.clock.now = 70.0;
    rig.draws.script = {0.31f};
    EXPECT_TRUE(ads.RamdonInterstialShow(1.0f, 0.3f));
    rig.Clear();
    rig.clock.now = 70.0 + 30.0;
    // Meant for the third resume: the first two stop at the minutes field and leave the draw
    // untaken.
    rig.draws.script = {0.99f};
    rig.Resume();
    EXPECT_TRUE(rig.recording.Calls().empty()) << "30 s after the last one";
    rig.clock.now = 70.0 + 3630.0;
    rig.Resume();
    EXPECT_TRUE(rig.recording.Calls().empty()) << "60 min 30 s after the last one";
    rig.clock.now = 70.0 + 3660.0;
    rig.Resume();
    // The handle is still 2, because the interstitial shown at 70 s was not closed and it is the
    // close that makes a new one.
    EXPECT_EQ(rig.recording.Calls(), (Calls{"HideBanner(1)", "ShowInterstitial(2)"})) << "61 min after";
}

// InterstitialShow goes past the resume rule: it takes no draw and, unlike a show the rule grants,
// does not restart the stopwatch.
TEST(AdmobUtil, TheReviveInterstitialShowsWhateverTheStopwatchSaysAndLeavesItRunning) {
    AdmobRig rig;
    AdmobUtil& ads = rig.Make();
    rig.Play();
    rig.Clear();
    rig.clock.now = 10.0;
    ads.InterstitialShow();  // what the revive with an advertisement asks for
    EXPECT_EQ(rig.recording.Calls(), (Calls{"HideBanner(1)", "ShowInterstitial(2)"}));
    EXPECT_EQ(rig.Lines(), (Calls{"Banner View Hide", "Interstitial Show"}));
    EXPECT_EQ(rig.draws.taken, 0);
    EXPECT_TRUE(ads.InterstitialStopwatch().IsRunning());
    EXPECT_DOUBLE_EQ(ads.InterstitialStopwatch().Elapsed().TotalSeconds(), 10.0) << "not restarted";
    // Still counting from the first frame: at 70 s the minutes field is 1.
    rig.recording.RaiseClosed(2);
    // The close has replaced interstitial 2 with 3, which is why the resume below shows handle 3.
    rig.Clear();
    rig.clock.now = 70.0;
    rig.draws.script = {0.31f};
    rig.Resume();
    EXPECT_EQ(rig.recording.Calls(), (Calls{"HideBanner(1)", "ShowInterstitial(3)"}));
}

// With nothing on screen no close will come, and the close is what otherwise brings the banner
// back. The show therefore has to restore the banner itself.
TEST(AdmobUtil, AShowThatPutsNothingUpShowsTheBannerAgainAtOnce) {
    AdmobRig rig;
    rig.recording.loaded = false;
    AdmobUtil& ads = rig.Make();
    rig.Play();
    rig.Clear();
    ads.InterstitialShow();
    EXPECT_EQ(rig.recording.Calls(), (Calls{"HideBanner(1)", "ShowInterstitial(2)", "ShowBanner(1)"}));
    EXPECT_EQ(rig.Lines(), (Calls{"Banner View Hide", "Interstitial Show", "Banner View Show"}));
}

// RaiseClosed joins its thread before returning, so the state read afterwards on the test thread
// is settled. The handler replaces the old ad with a loaded and hooked new one first and shows the
// banner last.
TEST(AdmobUtil, AfterACloseOnTheSdksThreadTheBannerShowsAndAFreshInterstitialLoads) {
    AdmobRig rig;
    AdmobUtil& ads = rig.Make();
    rig.Play();
    ads.InterstitialShow();
    rig.Clear();
    const std::thread::id ran = rig.recording.RaiseClosed(2);
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_EQ(rig.recording.Calls(),
              (Calls{"DestroyInterstitial(2)", "CreateInterstitial(inter-test) -> 3",
                     "LoadInterstitial(3, [device-1])", "AddInterstitialClosedHandler(3)", "ShowBanner(1)"}));
    EXPECT_EQ(rig.Lines(), (Calls{"Interstitial Destroy", "Banner View Show"}));
    ASSERT_NE(ads.interstitial, nullptr);
    EXPECT_EQ(ads.interstitial->Handle(), 3u);

    // The fresh one is hooked too: its close starts the next cycle.
    ads.InterstitialShow();
    rig.Clear();
    // Runs just the handlers registered for handle 3, so without a hook on the fresh ad nothing
    // would be destroyed.
    rig.recording.RaiseClosed(3);
    EXPECT_EQ(rig.recording.Calls().front(), "DestroyInterstitial(3)");
    EXPECT_EQ(ads.interstitial->Handle(), 4u);
}

// ResetInterstialTime adds neither an SDK call nor a log line, so three entries stand for four
// operations. The stopwatch must still run afterwards, or the minutes field would stay at 0 and
// block the resume rule.
TEST(AdmobUtil, BannerOperationsLogAndReachTheBanner) {
    AdmobRig rig;
    AdmobUtil& ads = rig.Make();
    rig.Play();
    rig.Clear();
    ads.BannerViewHide();
    ads.BannerViewShow();
    ads.BannerDestory();
    ads.ResetInterstialTime();
    EXPECT_EQ(rig.recording.Calls(), (Calls{"HideBanner(1)", "ShowBanner(1)", "DestroyBanner(1)"}));
    EXPECT_EQ(rig.Lines(), (Calls{"Banner View Hide", "Banner View Show", "Admob Banner Destroy"}));
    EXPECT_TRUE(ads.InterstitialStopwatch().IsRunning());
}

// The instance made first claims AdmobUtil::instance. The other creates no ads and is not kept
// across loads, so its operations have to cope with null ad pointers.
TEST(AdmobUtil, ASecondInstanceRegistersNothingAndItsOperationsDoNothing) {
    AdmobRig rig;
    AdmobUtil& first = rig.Make(true, true, "FirstAds");
    AdmobUtil& second = rig.Make(true, true, "SecondAds");
    rig.Play();
    EXPECT_EQ(AdmobUtil::instance, &first);
    const Calls calls = rig.recording.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Initialize(app-test)"), 1);
    const Calls lines = rig.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Awake: UseTestAds:True  "), 1);
    EXPECT_FALSE(second.Object().KeptAcrossLoads());
    EXPECT_EQ(second.bannerView, nullptr);
    EXPECT_EQ(second.interstitial, nullptr);

    rig.Clear();
    second.BannerViewShow();
    second.BannerViewHide();
    second.BannerDestory();
    second.RequestBanner();
    second.InterstitialShow();
    second.InterstitialDestroy();
    second.ResetInterstialTime();
    // These values would satisfy the rule for the registered instance, so the false below comes
    // from being the second one. Two draws are scripted, which leaves one for the resume at the
    // end.
    rig.clock.now = 70.0;
    rig.draws.script = {0.99f, 0.99f};
    EXPECT_FALSE(second.RamdonInterstialShow(1.0f, 0.3f));
    EXPECT_TRUE(rig.recording.Calls().empty());
    EXPECT_TRUE(rig.Lines().empty());
    EXPECT_EQ(second.bannerView, nullptr);
    EXPECT_EQ(second.interstitial, nullptr);

    rig.Resume();  // only the registered one hears it
    EXPECT_EQ(rig.Lines(),
              (Calls{"経過時間:10", "インターステシャル表示", "Banner View Hide", "Interstitial Show"}));
    EXPECT_EQ(AdmobUtil::instance, &first);
}

// A missing SDK is logged as one error, yet the component still claims the instance slot. No ads
// are made, so showing and destroying must both accept a null interstitial without creating one.
TEST(AdmobUtil, WithoutAnSdkItSaysSoAndShowsNothing) {
    AdmobRig rig(nullptr);
    rig.scene.SetService<engine::ads::AdsSdk>(nullptr);
    AdmobUtil& ads = rig.Make();
    rig.Play();
    EXPECT_EQ(AdmobUtil::instance, &ads);
    EXPECT_EQ(rig.log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(ads.bannerView, nullptr);
    ads.InterstitialShow();
    ads.InterstitialDestroy();
    EXPECT_EQ(ads.interstitial, nullptr);
}

}  // namespace
}  // namespace game::test
