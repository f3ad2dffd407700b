// The house-ad SDK: loads that end after their delay or fail by their draw, the banner strip in its
// room, the card that shows only a loaded interstitial, holds the game underneath and closes on the
// SDK's own thread, and the "Test Ad" marks.
#include <atomic>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ads/HouseAdFixture.h"

namespace engine::ads::testing {
namespace {

using Views = HouseAdViews;

// The draw that decides a load is taken only when its delay ends, so scripting it after
// LoadInterstitial is still in time. The cases 0.0999 and 0.1 sit on either side of the rate,
// which pins the comparison as strictly below. Each case creates its own interstitial and destroys
// it, so no loaded state carries over to the next.
TEST_F(HouseAdFixture, ALoadEndsAfterItsDelayAndFailsOnADrawBelowTheRate) {
    struct Case {
        float draw;
        bool loads;
    };
    // The rate is 0.1: a draw below it fails, one at it or above loads.
    const Case cases[] = {{0.0f, false}, {0.0999f, false}, {0.1f, true}, {0.5f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        const AdHandle ad = sdk->CreateInterstitial("live-interstitial");
        sdk->LoadInterstitial(ad, {});
        draws.script = {c.draw};
        // The count is compared as a difference because it runs on across the cases.
        const int before = draws.taken;
        // Asked between frames: the next frame's hook stands at the asking time, the 61st's a second on.
        Frames(60);
        EXPECT_FALSE(sdk->IsInterstitialLoaded(ad));
        EXPECT_EQ(draws.taken, before) << "no draw before the load ends";
        Frames(1);
        EXPECT_EQ(sdk->IsInterstitialLoaded(ad), c.loads);
        EXPECT_EQ(draws.taken, before + 1) << "one draw per load";
        // Five seconds are several load delays. A retry would take another draw and could turn a
        // failed load into a loaded one, and a loaded ad must not lapse in that time either.
        Seconds(5.0);
        EXPECT_EQ(sdk->IsInterstitialLoaded(ad), c.loads) << "a failed load is not retried";
        sdk->DestroyInterstitial(ad);
        EXPECT_FALSE(sdk->IsInterstitialLoaded(ad));
    }
}

// A show counts only once the load has ended. The test asks twice too early, once with no load
// started and once half a second into it, and then checks that neither request is remembered when
// the ad becomes ready.
TEST_F(HouseAdFixture, AShowBeforeTheLoadEndsShowsNothing) {
    const AdHandle ad = sdk->CreateInterstitial("live-interstitial");
    sdk->ShowInterstitial(ad);  // not even loading
    sdk->LoadInterstitial(ad, {});
    Frames(30);
    sdk->ShowInterstitial(ad);  // loading
    Frames(1);
    EXPECT_FALSE(sdk->FullScreenAdShowing());
    EXPECT_FALSE(Visible(Views::CARD));
    Seconds(1.0);
    ASSERT_TRUE(sdk->IsInterstitialLoaded(ad));
    EXPECT_FALSE(Visible(Views::CARD)) << "an early show is dropped, not kept for later";

    sdk->ShowInterstitial(ad);
    // The SDK reports the full-screen ad from the call itself, while the card becomes visible with
    // the next frame. Code that must not act under an ad can therefore ask straight after the
    // show.
    EXPECT_TRUE(sdk->FullScreenAdShowing());
    Frames(1);
    EXPECT_TRUE(Visible(Views::CARD));
}

// The closed handler runs on another thread but finishes before the press returns here, so its
// results can be checked at once. The handler destroys the ad that is being closed and starts a
// new load, so the SDK must stand being called again from inside its own event.
TEST_F(HouseAdFixture, TheCloseButtonShowsAfterItsDelayAndAPressClosesTheCardOnTheSdksThread) {
    const AdHandle ad = LoadedInterstitial();
    std::atomic<int> closes{0};
    std::thread::id handlerThread;
    AdHandle fresh = 0;
    sdk->AddInterstitialClosedHandler(ad, [&](AdHandle sender, const AdEventArgs&) {
        handlerThread = std::this_thread::get_id();
        EXPECT_EQ(sender, ad);
        // The handler calls the SDK from its own thread, as the ad manager does.
        sdk->DestroyInterstitial(sender);
        fresh = sdk->CreateInterstitial("live-interstitial");
        sdk->LoadInterstitial(fresh, {});
        // Counted last: once the test reads 1 through the atomic, the plain writes to
        // handlerThread and fresh before it are visible too. Moving the count up would lose that
        // order.
        ++closes;
    });
    sdk->ShowInterstitial(ad);
    Frames(1);
    ASSERT_TRUE(Visible(Views::CARD));
    EXPECT_FALSE(Visible(Views::CLOSE_BUTTON));
    PressClose();  // not there yet: the veil takes the press
    EXPECT_TRUE(Visible(Views::CARD));
    // This is two frames of 1/60 s short of the two seconds, or 118 frames. The button must be
    // absent at the end of them and present one frame later, which pins the delay to a single
    // frame.
    Seconds(2.0 - 2.0 / 60.0);
    EXPECT_FALSE(Visible(Views::CLOSE_BUTTON));
    Frames(1);
    EXPECT_TRUE(Visible(Views::CLOSE_BUTTON)) << "two seconds after the card";

    PressClose();
    EXPECT_FALSE(Visible(Views::CARD));
    EXPECT_FALSE(sdk->FullScreenAdShowing());
    EXPECT_EQ(closes.load(), 1) << "handled before the frame's hook returned";
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    // A default thread id stands for no thread. Without this check the line above would also pass
    // if the handler had never run.
    EXPECT_NE(handlerThread, std::thread::id());
    // Zero is the starting value and names no ad, so anything else shows that the handler got a
    // new handle.
    ASSERT_NE(fresh, 0u);
    Seconds(1.0);
    EXPECT_TRUE(sdk->IsInterstitialLoaded(fresh)) << "what the handler asked for goes on";
    Seconds(1.0);
    EXPECT_EQ(closes.load(), 1) << "once per close";
}

// Both ads are loaded before either is shown, and the two shows come with no frame between them.
// The second request must be dropped without using up its ad, while the first ad, once closed,
// cannot be shown again without a new load.
TEST_F(HouseAdFixture, AShownInterstitialIsSpentAndOnlyOneCardShowsAtATime) {
    const AdHandle first = LoadedInterstitial();
    const AdHandle second = LoadedInterstitial();
    sdk->ShowInterstitial(first);
    sdk->ShowInterstitial(second);  // one on its way already
    Frames(1);
    Seconds(2.0);
    PressClose();
    EXPECT_FALSE(sdk->IsInterstitialLoaded(first)) << "spent";
    sdk->ShowInterstitial(first);
    Frames(1);
    EXPECT_FALSE(Visible(Views::CARD));
    sdk->ShowInterstitial(second);
    Frames(1);
    EXPECT_TRUE(Visible(Views::CARD)) << "the second was never shown, so it still can be";
    sdk->DestroyInterstitial(second);  // destroyed while up: the card goes, no closed event
    Frames(1);
    EXPECT_FALSE(Visible(Views::CARD));
    EXPECT_FALSE(sdk->FullScreenAdShowing());
}

TEST_F(HouseAdFixture, WhileTheCardIsUpTheGameStandsStillAndHearsNoTap) {
    int steps = 0;
    // Counts fixed steps as a measure of whether the game world moves.
    loop.Add(FrameStage::FixedStep, [&](float) { ++steps; });
    bool spaceSeen = false;
    bool pressSeen = false;
    // Each flag stays true once set, so a key or press that gets through in just one of the many
    // frames is still caught at the end. A press counts only if nothing in the UI has taken it.
    loop.Add(FrameStage::AfterUpdate, [&](float) {
        spaceSeen = spaceSeen || input.KeyDown(Key::Space);
        pressSeen = pressSeen || (input.PointerDown() && !input.PointerDownTaken());
    });
    const AdHandle ad = LoadedInterstitial();
    sdk->ShowInterstitial(ad);
    Frames(1);
    // The count is taken after the card's first frame, so steps run while the ad was loading don't
    // matter.
    const int held = steps;
    for (int i = 0; i < 30; ++i) {
        input.InjectKeyDown(Key::Space);
        PressAt({270.0f + static_cast<float>(i), 300.0f});
    }
    EXPECT_EQ(steps, held) << "no fixed step while the card is up";
    EXPECT_FALSE(spaceSeen);
    EXPECT_FALSE(pressSeen);
    EXPECT_EQ(ui.HitTest({10.0f, 10.0f}), scene.Find("HouseAdVeil")) << "the veil takes presses anywhere";

    Seconds(2.0);
    PressClose();
    Frames(60);
    EXPECT_GE(steps, held + 49) << "the world goes on after the close";
    // The same key that stayed unseen under the card now sets the flag, which shows that the
    // listener works and that the earlier false was the card's doing.
    input.InjectKeyDown(Key::Space);
    Frames(1);
    EXPECT_TRUE(spaceSeen);
}

// The strip takes its height from the window scale and its width from the whole window, so the
// cases mix both edges with narrow, tall and tablet-like windows. Room is set aside while the
// banner exists and has not failed, whether or not it is drawn. Hiding therefore leaves the
// screens' layout as it is, and only destroying gives the height back.
TEST_F(HouseAdFixture, TheBannerIsAStripAtItsEdgeWhoseRoomTheScreensLeaveItWhileItMayShow) {
    struct Case {
        AdPosition position;
        glm::vec2 window;
    };
    const Case cases[] = {{AdPosition::Bottom, {540, 960}},  {AdPosition::Top, {540, 960}},
                          {AdPosition::Bottom, {443, 960}},  {AdPosition::Top, {1080, 2340}},
                          {AdPosition::Bottom, {768, 1024}}, {AdPosition::Top, {1536, 2048}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << AdPositionName(c.position) << " " << c.window.x << "x" << c.window.y);
        ui.SetWindowSize(c.window);
        const AdHandle banner = sdk->CreateBanner("live-banner", AdSize::SmartBanner(), c.position);
        sdk->LoadBanner(banner, {});
        Frames(1);
        EXPECT_FALSE(Visible(Views::BANNER)) << "not before it loads";
        Seconds(1.0);
        ASSERT_TRUE(Visible(Views::BANNER));
        const UiRect strip = ui.PixelRect(*scene.Find(Views::BANNER_STRIP));
        const float height = 150.0f * ui.FullWindowScale();
        EXPECT_NEAR(strip.Height(), height, 1e-3f);
        EXPECT_NEAR(strip.min.x, 0.0f, 1e-3f);
        EXPECT_NEAR(strip.max.x, c.window.x, 1e-3f);
        const bool top = c.position == AdPosition::Top;
        // Pixel y grows downwards: a top strip starts at 0, and a bottom strip in a 540x960 window
        // ends at 960.
        EXPECT_NEAR(top ? strip.min.y : strip.max.y, top ? 0.0f : c.window.y, 1e-3f);
        EXPECT_TRUE(ui.ContentRect().Intersect(strip).Empty()) << "the screens keep clear of it";
        EXPECT_NEAR(ui.ContentRect().Height(), c.window.y - height, 1e-3f);

        sdk->HideBanner(banner);
        Frames(1);
        EXPECT_FALSE(Visible(Views::BANNER));
        EXPECT_NEAR(ui.ContentRect().Height(), c.window.y - height, 1e-3f) << "hidden, it keeps its room";
        sdk->ShowBanner(banner);
        Frames(1);
        EXPECT_TRUE(Visible(Views::BANNER));
        // This also resets the layout, so the next case starts with the full window as content.
        sdk->DestroyBanner(banner);
        Frames(1);
        EXPECT_FALSE(Visible(Views::BANNER));
        EXPECT_NEAR(ui.ContentRect().Height(), c.window.y, 1e-3f) << "destroyed, it gives the room back";
    }
}

TEST_F(HouseAdFixture, AFailedBannerGivesItsRoomBackAndACardCoversTheBanner) {
    const AdHandle banner = sdk->CreateBanner("live-banner", AdSize::SmartBanner(), AdPosition::Bottom);
    sdk->LoadBanner(banner, {});
    draws.script = {0.05f};  // fails
    Frames(61);
    EXPECT_FALSE(Visible(Views::BANNER));
    EXPECT_NEAR(ui.ContentRect().Height(), WINDOW.y, 1e-3f);

    const AdHandle good = sdk->CreateBanner("live-banner", AdSize::SmartBanner(), AdPosition::Bottom);
    sdk->LoadBanner(good, {});
    // The frames that pass while this interstitial loads also cover the banner's own delay, so the
    // banner is up by the next line without a wait of its own.
    const AdHandle ad = LoadedInterstitial();
    ASSERT_TRUE(Visible(Views::BANNER));
    sdk->ShowInterstitial(ad);
    Frames(1);
    EXPECT_FALSE(Visible(Views::BANNER)) << "not drawn under the card";
    Seconds(2.0);
    PressClose();
    EXPECT_TRUE(Visible(Views::BANNER));
}

// Either a test unit or a request that names this very device is enough for the mark. Naming some
// other device is not, which the third case checks. Interstitial and banner are built from the
// same unit and request and must agree.
TEST_F(HouseAdFixture, TestUnitsAndTestDevicesGetAdsMarkedTestAd) {
    struct Case {
        const char* unit;
        const char* device;  // named as a test device by the request, or none
        bool marked;
    };
    const Case cases[] = {{"test-interstitial", nullptr, true},
                          {"live-interstitial", "this-device", true},
                          {"live-interstitial", "another-device", false},
                          {"live-interstitial", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.unit << " " << (c.device ? c.device : "-"));
        AdRequest::Builder request;
        if (c.device) request.AddTestDevice(c.device);
        const AdHandle ad = LoadedInterstitial(c.unit, request.Build());
        EXPECT_EQ(sdk->IsTestAd(ad), c.marked);
        sdk->ShowInterstitial(ad);
        Frames(1);
        EXPECT_EQ(Visible(Views::CARD_TEST_BADGE), c.marked);
        // The two marks exclude each other: the card shows the test badge or the plain ad mark,
        // not both and not neither.
        EXPECT_EQ(Visible("HouseAdCardAdMark"), !c.marked) << "an ad is marked as one either way";
        sdk->DestroyInterstitial(ad);
        Frames(1);

        const AdHandle banner = sdk->CreateBanner(c.unit, AdSize::SmartBanner(), AdPosition::Bottom);
        sdk->LoadBanner(banner, request.Build());
        Frames(61);
        EXPECT_EQ(Visible(Views::BANNER_TEST_BADGE), c.marked);
        sdk->DestroyBanner(banner);
    }
}

// Neither 0 nor 77 has been handed out here, so each call must return without effect. The draw
// count of zero after a second shows that no load was started behind the scenes, and the closed
// handler fails the test if it is ever called.
TEST_F(HouseAdFixture, UnknownHandlesAreIgnored) {
    for (AdHandle unknown : {0u, 77u}) {
        sdk->LoadBanner(unknown, {});
        sdk->ShowBanner(unknown);
        sdk->HideBanner(unknown);
        sdk->DestroyBanner(unknown);
        sdk->LoadInterstitial(unknown, {});
        sdk->ShowInterstitial(unknown);
        sdk->AddInterstitialClosedHandler(unknown, [](AdHandle, const AdEventArgs&) { FAIL(); });
        sdk->DestroyInterstitial(unknown);
        EXPECT_FALSE(sdk->IsInterstitialLoaded(unknown));
    }
    Seconds(1.0);
    EXPECT_FALSE(Visible(Views::BANNER));
    EXPECT_FALSE(Visible(Views::CARD));
    EXPECT_EQ(draws.taken, 0);
    sdk->Initialize("app-1");
    EXPECT_EQ(sdk->AppId(), "app-1");
}

}  // namespace
}  // namespace engine::ads::testing
