// The advertising flow in the real scene, headless: the banner never over the HUD or a button on
// phones and tablets, the ad revive's interstitial with the continue button 600 ms after the press
// whatever the ad does, a resume's interstitial standing the ball still and keeping every tap from it,
// and the close that brings the banner back and a fresh interstitial with it.
#include "tests/e2e/Scenario.h"

#include "engine/ads/HouseAdSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobUtil.h"

namespace e2e {
namespace {

using engine::ads::AdPosition;
using engine::ads::HouseAdViews;

constexpr int CONTINUE_FRAMES = 36;  // 600 ms at 1/60 s

// Builds the change to the scene's config that a Scenario applies. The lambda copies its values
// because it runs after this function has returned. A rate of 0 lets the ads load, 1 makes them
// fail.
std::function<void(game::SceneConfig&)> AdsThat(float failureRate, AdPosition position = AdPosition::Bottom) {
    return [=](game::SceneConfig& c) {
        c.HouseAds.failureRate = failureRate;
        c.AdmobUtil.Keys.BannerPosition = position;
    };
}

bool Shown(const Scenario& s, std::string_view name) {
    return s.Ui().IsVisible(name);
}

// The null checks come first so that this can be polled at any moment, even before the ads have
// been set up.
bool InterstitialLoaded() {
    return game::AdmobUtil::instance && game::AdmobUtil::instance->interstitial &&
           game::AdmobUtil::instance->interstitial->IsLoaded();
}

// Falls after the first arrival and waits for the result screen.
void FallToTheResultScreen(Scenario& s) {
    // The ASSERT macros return from the function they stand in, so this helper has to return void.
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Visible(s.Screens().ResultUI); }, 200));
}

TEST(E2eAds, TheBannerNeverCoversTheScoreTheCoinsTheSoundSwitchOrAnyButton) {
    struct Window {
        const char* name;
        glm::vec2 points;
    };
    // Two of the shapes come in two sizes, so that a layout which fits only at one scale is caught
    // as well as one which fits only at one ratio.
    const Window windows[] = {{"9:19.5", {443, 960}},
                              {"9:19.5 large", {1080, 2340}},
                              {"9:16", {540, 960}},
                              {"3:4", {768, 1024}},
                              {"3:4 large", {1536, 2048}}};
    for (AdPosition position : {AdPosition::Bottom, AdPosition::Top}) {
        SCOPED_TRACE(engine::ads::AdPositionName(position));
        Scenario s(AdsThat(0.0f, position));
        // The strip is measured below, so the banner has to be up first.
        ASSERT_TRUE(s.RunUntil([&] { return Shown(s, HouseAdViews::BANNER); }, 120));
        const game::GameScreens& screens = s.Screens();
        // Every screen and element at once, as no single moment shows them.
        for (engine::Component* c : std::initializer_list<engine::Component*>{
                 screens.StartUI, screens.GameUI, screens.ResultUI, screens.ContinueGameButton,
                 screens.muteButton, screens.unMuteButton, screens.ReviveWithCoin,
                 screens.ReviveWithRewardVideo})
            c->Object().SetActive(true);
        // The texts and the coin pill are not buttons and are listed by hand; the loop below adds
        // the buttons.
        std::vector<engine::SceneObject*> guarded = {
            &screens.score->Object(), &screens.bestScore->Object(), s.runtime->GetScene().Find("GoldPill"),
            &screens.gold->Object(), &screens.scoreIncrement->Object()};
        for (engine::Button* b : s.runtime->GetScene().FindComponents<engine::Button>())
            if (&b->Object() != &s.runtime->Ads().Views().CloseButton().Object())
                guarded.push_back(&b->Object());
        // Five listed elements and at least seven buttons. Without this floor, a search that found
        // no buttons would let the loops below pass with little checked.
        ASSERT_GE(guarded.size(), 12u);

        for (const Window& w : windows) {
            SCOPED_TRACE(w.name);
            s.Ui().SetWindowSize(w.points);
            s.Frames(1);  // the SDK keeps the banner's room for the window as it is now
            const engine::UiRect strip =
                s.Ui().PixelRect(*s.runtime->GetScene().Find(HouseAdViews::BANNER_STRIP));
            // An empty strip would overlap nothing, and every element would pass.
            ASSERT_FALSE(strip.Empty());
            // y runs downwards: a top banner starts at 0, a bottom one ends at the window's
            // height, for example 960 in the 9:16 window.
            EXPECT_NEAR(position == AdPosition::Top ? strip.min.y : strip.max.y,
                        position == AdPosition::Top ? 0.0f : w.points.y, 1e-3f);
            for (engine::SceneObject* element : guarded) {
                const engine::UiRect rect = s.Ui().PixelRect(*element);
                // An empty rectangle could not overlap the strip either, so an element without a
                // size must fail here.
                EXPECT_FALSE(rect.Empty()) << element->Name();
                EXPECT_TRUE(rect.Intersect(strip).Empty()) << element->Name() << " under the banner";
                // Half a unit of slack on each side allows for rounding at the window's edges.
                EXPECT_TRUE(rect.Inside({glm::vec2(-0.5f), w.points + 0.5f}))
                    << element->Name() << " off screen";
            }
        }
    }
}

TEST(E2eAds, TheContinueButtonShows600msAfterTheAdRevivePressWhateverTheAdDoes) {
    struct Case {
        const char* name;
        float failureRate;
        bool cardShows;
    };
    // With a failure rate of 1 there is no interstitial to show, yet the revive and the wait must
    // run just the same.
    for (const Case& c : {Case{"loaded", 0.0f, true}, Case{"failed to load", 1.0f, false}}) {
        SCOPED_TRACE(c.name);
        Scenario s(AdsThat(c.failureRate));
        FallToTheResultScreen(s);
        // Settles before the press which case this is: with an ad ready the card must appear,
        // without one it must not.
        ASSERT_EQ(InterstitialLoaded(), c.cardShows);
        ASSERT_TRUE(s.Visible(s.Screens().ReviveWithRewardVideo));
        const size_t shows = s.trace.Named("log").size();
        s.PressOn(s.Screens().ReviveWithRewardVideo);
        const int64_t pressed = s.Frame();
        EXPECT_EQ(s.Phase(), KVGamePhase::GameRevive) << "revived at once";
        EXPECT_EQ(Shown(s, HouseAdViews::CARD), c.cardShows);
        EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Warning, "Show Interstial"));
        EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Interstitial Show"));
        EXPECT_GT(s.trace.Named("log").size(), shows);
        if (c.cardShows) {
            EXPECT_FALSE(Shown(s, HouseAdViews::BANNER)) << "not under the card";
        }
        ASSERT_TRUE(s.RunUntil([&] { return s.Visible(s.Screens().ContinueGameButton); }, 120));
        // The press frame's own 1/60 s is the first of the 600 ms.
        EXPECT_EQ(s.Frame() - pressed + 1, CONTINUE_FRAMES);
        EXPECT_EQ(Shown(s, HouseAdViews::CARD), c.cardShows) << "the card's close button is not out yet";
        if (c.cardShows) {
            // Under the card, the continue button takes no press.
            const glm::vec2 at = s.Ui().PixelRect(s.Screens().ContinueGameButton->Object()).Center();
            // The hit test gives the element that would take a press at this point. It must belong
            // to the card's canvas although the continue button is already visible there.
            engine::SceneObject* hit = s.Ui().HitTest(at);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(s.Ui().CanvasOf(*hit), &s.runtime->Ads().Views().CardCanvas());
            // The press is aimed at the button's place but lands on the card, so the phase must
            // stay as it was.
            s.PressOn(s.Screens().ContinueGameButton);
            EXPECT_EQ(s.Phase(), KVGamePhase::GameRevive);
        }
    }
}

TEST(E2eAds, AnInterstitialDuringARunStandsTheBallStillAndNoTapReachesIt) {
    Scenario s(AdsThat(0.0f));
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    // Both must hold in the same frame: a ball ready for a tap, so that a leaked tap would count,
    // and a loaded ad, so that the call below brings up the card.
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForTap() && InterstitialLoaded(); }));
    // What the resume rule does when its draw says so.
    game::AdmobUtil::instance->InterstitialShow();
    s.Frames(1);
    ASSERT_TRUE(Shown(s, HouseAdViews::CARD));
    // Taken once the card is up, so the comparisons after the taps can be exact.
    const glm::vec3 at = s.BallPosition();
    const glm::vec3 velocity = s.BallVelocity();
    // A ball that was at rest anyway would prove nothing.
    ASSERT_GT(glm::length(velocity), 1.0f) << "the ball was on its way";
    const size_t taps = s.Count("tap");
    const int combo = s.Ball().ComboCount;
    const glm::vec2 road(game::GameRuntime::HEADLESS_WIDTH * 0.5f,
                         game::GameRuntime::HEADLESS_HEIGHT * 0.62f);
    for (int i = 0; i < 60; ++i) {
        // A key press has no position for the card to cover, so it has to be held back in another
        // way than the pointer's presses and is tried on every second round.
        if (i % 2 == 0) s.runtime->GetInput().InjectKeyDown(engine::Key::Space);
        s.PressAt(road + glm::vec2(0.0f, static_cast<float>(i)));
    }
    EXPECT_EQ(s.BallPosition(), at) << "the ball does not move under the card";
    EXPECT_EQ(s.Count("tap"), taps) << "no tap reached the ball";
    EXPECT_EQ(s.Ball().ComboCount, combo);
    EXPECT_EQ(s.Phase(), KVGamePhase::GameRunning);

    ASSERT_TRUE(s.RunUntil([&] { return Shown(s, HouseAdViews::CLOSE_BUTTON); }, 200));
    const game::AdmobUtil& ads = *game::AdmobUtil::instance;
    // Read before the close, which replaces the interstitial. The reference above is to the util,
    // so reading its interstitial again afterwards gives the new one.
    const engine::ads::AdHandle shown = ads.interstitial->Handle();
    s.PressOn(&s.runtime->Ads().Views().CloseButton());
    EXPECT_FALSE(Shown(s, HouseAdViews::CARD));
    EXPECT_TRUE(Shown(s, HouseAdViews::BANNER)) << "the banner is back";
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Interstitial Destroy"));
    // The new interstitial has a handle of its own and must still load, which the wait below
    // allows for.
    EXPECT_NE(ads.interstitial->Handle(), shown);
    EXPECT_FALSE(ads.interstitial->IsLoaded());
    ASSERT_TRUE(s.RunUntil([&] { return InterstitialLoaded(); }, 120)) << "a fresh interstitial loads";
    // The run resumes with the velocity it had before the card, not from a fresh start.
    EXPECT_EQ(s.BallVelocity(), velocity);
    EXPECT_NE(s.BallPosition(), at) << "and the ball goes on";
}

TEST(E2eAds, AResumeShowsTheInterstitialOnceAMinuteHasPassedAndTheBotClosesIt) {
    Scenario s(AdsThat(0.0f));
    // The last argument is the bot's miss rate: at 0 it makes no wrong taps on purpose.
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), 3, 0.0);
    int shownAt = -1;
    int closedAt = -1;
    s.runtime->RunFrames(6000, [&](int frame) {
        // Resumes come before frames 2000, 4000 and 6000. The trace stamps them with the frame
        // already finished, hence 1999, 3999 and 5999 below.
        if (frame % 2000 == 0) s.runtime->GoToBackgroundAndBack();
        // Sampled before the bot acts, so a close the bot makes in this round is seen in the next
        // one at the earliest.
        const bool up = Shown(s, HouseAdViews::CARD);
        if (shownAt < 0 && up) shownAt = frame;
        // Needs shownAt first; otherwise the frames before the card came up would count as closed.
        if (shownAt >= 0 && closedAt < 0 && !up) closedAt = frame;
        bot.BeforeFrame();
    });
    std::vector<std::string> rule;
    for (const Event& e : s.trace.Named("log")) {
        const std::string text = e.fields["text"];
        // Keeps the elapsed time, logged at each resume, and the line for a shown interstitial. At
        // 66.6 s the logged number is 6, the seconds beyond the full minute.
        if (text.rfind("経過時間:", 0) == 0 || text == "インターステシャル表示")
            rule.push_back(std::to_string(e.frame) + " " + text);
    }
    // 33.3 s after the first frame: under a minute. 66.6 s: the minutes field is 1 and this seed's draw
    // is above 0.3, so the card shows and the stopwatch restarts; 33.3 s after that: under a minute.
    EXPECT_EQ(rule, (std::vector<std::string>{"1999 経過時間:33", "3999 経過時間:6",
                                              "3999 インターステシャル表示", "5999 経過時間:33"}));
    // The resume comes before frame 4000, that frame brings the card up, and the look before frame
    // 4001 is the first to see it.
    EXPECT_EQ(shownAt, 4001) << "up in the frame that follows the resume";
    EXPECT_EQ(bot.AdCloses(), 1);
    const int closeDelayFrames =
        static_cast<int>(s.Game().Config().HouseAds.closeButtonDelaySeconds * 60.0f + 0.5f);
    // The extra frame is the one between the bot's press and the next look at the card.
    EXPECT_EQ(closedAt, shownAt + closeDelayFrames + 1) << "closed as soon as its close button showed";
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Interstitial Destroy"));
}

}  // namespace
}  // namespace e2e
