// What the result screen shows around the offers on hand, the new-best badge, the coin pill and
// the sound switch, on the shipped screens and the run's real components.
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/ui/LabelPill.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SpeakerIcon.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/game/ui/ScreensFixture.h"

namespace game::test {
namespace {

// Checks what the shipped screens show and where they put it, with the column and the badge in
// canvas terms and painting and press sizes in window pixels. The result tests seed the stored
// balance or best score where it matters, launch, start a run and let the ball fall, then read
// visibility and rectangles once the result screen is up. Later results in the same run are
// reached through a revive and the continue button, so the coins spent and revives used carry over
// into the next offers. The top bar tests need no run and work from the start screen.
struct OfferCase {
    const char* name;
    int coins;
    bool online;
    bool coinOffered;
    bool adOffered;
};

// WithParamInterface is used rather than TestWithParam because ScreensFixture already derives from
// testing::Test, and TestWithParam would bring in a second Test base.
class ResultOffers : public ScreensFixture, public ::testing::WithParamInterface<OfferCase> {
  public:
    engine::UiRect Rect(const engine::Component* element) { return ui.CanvasRect(element->Object()); }
};

// Rows from the top: replay, the revives on offer, the price hint when the coin revive is not,
// ranking. No row is left empty and none overlaps the next.
TEST_P(ResultOffers, TheColumnClosesUpRoundWhatIsOffered) {
    const OfferCase& c = GetParam();
    // Seeded before Launch, since the balance is taken from the store at start-up.
    prefs.SetInt(std::string(CoinManager::COINS), c.coins);
    Launch();
    StartRun();
    // Goes offline after the run has begun but before the fall, so the result screen already finds
    // no network when it decides on the advertisement.
    if (!c.online) app.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    FallToResult();
    EXPECT_EQ(Visible(screens.ReviveWithCoin), c.coinOffered);
    EXPECT_EQ(Visible(screens.ReviveWithRewardVideo), c.adOffered);
    EXPECT_EQ(Visible(screens.ReviveCoinHint), !c.coinOffered);
    if (!c.coinOffered) {
        EXPECT_EQ(ui.TextOf(ScreenNames::REVIVE_COIN_HINT), "REVIVE COSTS \u25C610");
    }

    const ScreenLayout layout;
    const float centre = Rect(screens.replayButton).Center().x;
    // Kept in order from the top, with y growing downwards; the gap loop below relies on that
    // order.
    std::vector<engine::UiRect> rows{Rect(screens.replayButton)};
    if (c.coinOffered && c.adOffered) {
        const engine::UiRect coin = Rect(screens.ReviveWithCoin), ad = Rect(screens.ReviveWithRewardVideo);
        // Neither button of a pair is centred itself, so the midpoint of their two centres is
        // compared with the replay button's.
        EXPECT_NEAR((coin.Center().x + ad.Center().x) * 0.5f, centre, 0.5f);
        EXPECT_FLOAT_EQ(coin.min.y, ad.min.y);
        EXPECT_TRUE(coin.Intersect(ad).Empty());
        // The two revives share one row, so a single rectangle stands for both; pushing the second
        // as well would give a negative gap.
        rows.push_back(coin);
    } else if (c.coinOffered || c.adOffered) {
        const engine::UiRect alone =
            Rect(c.coinOffered ? screens.ReviveWithCoin : screens.ReviveWithRewardVideo);
        EXPECT_NEAR(alone.Center().x, centre, 0.5f) << "a revive on its own sits centred";
        rows.push_back(alone);
    }
    // With the advertisement alone the rows are replay, advertisement, hint and ranking, three
    // gaps; with coins on offer the hint is left out and two gaps remain.
    if (!c.coinOffered) rows.push_back(Rect(screens.ReviveCoinHint));
    rows.push_back(Rect(screens.ShowRankingButton));
    for (size_t i = 1; i < rows.size(); ++i) {
        const float gap = rows[i].min.y - rows[i - 1].max.y;
        EXPECT_GE(gap, 0.0f) << "row " << i << " overlaps the one above";
        // The upper bound catches a hidden button that still takes up space: its height would be
        // added to the gap. The half unit allows for rounding.
        EXPECT_LE(gap, layout.buttonGap + 0.5f) << "a hole above row " << i;
    }
}

// 10 coins equal the first price and still count as too few, because the balance has to exceed it.
// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Offers, ResultOffers,
                         ::testing::Values(OfferCase{"Both", 100, true, true, true},
                                           OfferCase{"AdvertisementOnly", 10, true, false, true},
                                           OfferCase{"CoinsOnly", 100, false, true, false},
                                           OfferCase{"None", 5, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensFixture, AWithdrawnAdvertisementReviveLeavesTheCoinReviveCentred) {
    Launch();
    StartRun();
    FallToResult();
    // Paying 10 of the starting 100 leaves 90, still above the price of 30 at the third result, so
    // the coin revive stays on offer there.
    ASSERT_TRUE(Click(screens.ReviveWithCoin));
    ContinueWhenShown();
    FallToResult();
    ASSERT_TRUE(Click(screens.ReviveWithRewardVideo));
    ContinueWhenShown();
    FallToResult();  // two revives: the advertisement is withdrawn just after the result begins
    ASSERT_FALSE(Visible(screens.ReviveWithRewardVideo));
    ASSERT_TRUE(Visible(screens.ReviveWithCoin));
    EXPECT_NEAR(ui.CanvasRect(screens.ReviveWithCoin->Object()).Center().x,
                ui.CanvasRect(screens.replayButton->Object()).Center().x, 0.5f);
    EXPECT_FALSE(Visible(screens.ReviveCoinHint));
}

// ---- the new best ----

class NewBest : public ScreensFixture {
  public:
    // Reads x alone as the measure of the pop; 1.0 is the badge at rest.
    float BadgeScale() const { return screens.NewBestBadge->GetTransform().LocalScale().x; }
};

TEST_F(NewBest, TheBadgeMarksOnlyAResultThatBeatTheBestAndPopsAsTheScreenComesUp) {
    prefs.SetInt(std::string(ScoreManager::HIGHSCORE), 5);
    Launch();
    StartRun();
    // The score must exceed the stored 5. One more point after the revive makes 6, which only
    // beats the best if the 5 from before the fall were kept.
    surrogate.RaiseScore(5);  // level with the best: not a new one
    FallToResult();
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_FALSE(Visible(screens.NewBestBadge));

    ASSERT_TRUE(Click(screens.ReviveWithCoin));
    ContinueWhenShown();
    surrogate.RaiseScore(1);
    surrogate.GameOver();
    // FallToResult would run a fixed 62 frames and could miss the start of the pop, so this stops
    // at the first frame that shows the screen. A timeout gives -1 and fails the check below.
    const int shown = FramesUntil([&] { return Visible(screens.ResultUI); }, RESULT_FRAMES + 2);
    ASSERT_GT(shown, 0);
    EXPECT_TRUE(Visible(screens.NewBestBadge));
    Frames(3);
    EXPECT_GT(BadgeScale(), 1.2f) << "the badge pops as the screen comes up";
    Frames(30);
    // Exact equality on purpose: the pop has to end on the rest scale, not merely near it.
    EXPECT_EQ(BadgeScale(), 1.0f);

    // A replay begins a run with no new best to mark.
    ASSERT_TRUE(Click(screens.replayButton));
    StartRun();
    FallToResult();
    EXPECT_FALSE(Visible(screens.NewBestBadge));
}

// ---- the top bar ----

TEST_F(ScreensFixture, TheCoinPillHoldsTheBalanceWhateverItsLength) {
    const ScreenLayout layout;
    Launch();
    for (int balance : {100, 12345, 1234567}) {
        SCOPED_TRACE(balance);
        // No frame runs between this and the drawing, so the label has to follow the balance at
        // once.
        coins.Coins.SetValue(balance);
        engine::testing::RecordingPainter painter(ui.WindowSize());
        ui.Draw(painter);
        const auto* text = painter.FindText(std::to_string(balance));
        ASSERT_NE(text, nullptr);
        const engine::UiRect pill = ui.PixelRect(screens.goldPill->Object());
        const engine::testing::RecordingPainter::Op* drawn = nullptr;
        // The pill is recognised by its colour and top left corner. Its width is left out of the
        // match because it may grow with the digits.
        for (const auto& op : painter.ops)
            if (op.kind == engine::testing::RecordingPainter::Kind::Rect && op.color == layout.pillColor &&
                glm::all(glm::lessThan(glm::abs(op.bounds.min - pill.min), glm::vec2(0.5f))))
                drawn = &op;
        ASSERT_NE(drawn, nullptr) << "no pill painted";
        EXPECT_GE(drawn->bounds.Width(), pill.Width() - 0.5f);  // never narrower than designed
        // Requires a margin of a quarter of the pill's designed height to the right of the digits,
        // scaled from canvas units to the pixels the painter records.
        EXPECT_GE(drawn->bounds.max.x - text->bounds.max.x, layout.pillSize.y * 0.25f * ui.Scale())
            << "the digits reach the pill's edge";
    }
}

TEST_F(ScreensFixture, TheSoundSwitchIsASpeakerAComfortablePressOnEveryWindow) {
    Launch();
    // Width to height runs from about 0.46 through 0.56 to 0.75, so the canvas scale is tried on
    // narrow and wide windows.
    for (glm::vec2 window : {glm::vec2(443, 960), glm::vec2(540, 960), glm::vec2(720, 960)}) {
        SCOPED_TRACE(window.x);
        ui.SetWindowSize(window);
        // Both buttons are measured although one of them is hidden at any time.
        for (engine::Button* button : {screens.muteButton, screens.unMuteButton}) {
            const engine::UiRect r = ui.PixelRect(button->Object());
            EXPECT_GE(r.Width(), 44.0f) << button->Object().Name();
            EXPECT_GE(r.Height(), 44.0f) << button->Object().Name();
        }
    }
    // Finds the icon by the button's object name with "Icon" added. A missing object or component
    // gives null, so both are asserted before use.
    auto icon = [&](const engine::Button* button) -> SpeakerIcon* {
        engine::SceneObject* face = scene.Find(std::string(button->Object().Name()) + "Icon");
        return face ? face->GetComponent<SpeakerIcon>() : nullptr;
    };
    ASSERT_NE(icon(screens.muteButton), nullptr);
    ASSERT_NE(icon(screens.unMuteButton), nullptr);
    EXPECT_TRUE(icon(screens.muteButton)->Muted());  // shown while muted: slashed
    EXPECT_FALSE(icon(screens.unMuteButton)->Muted());
    // Still the pair: a press on the one shown mutes, the other comes up.
    ASSERT_TRUE(Click(screens.unMuteButton));
    EXPECT_TRUE(sound.IsMute.Value());
    EXPECT_TRUE(Visible(screens.muteButton));
    EXPECT_FALSE(Visible(screens.unMuteButton));
}

}  // namespace
}  // namespace game::test
