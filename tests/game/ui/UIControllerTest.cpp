// The screens follow a run: start-up labels, the start area, the result screen's delay and offers,
// the revives and continue, replay, the mute pair and the best-score label.
#include "engine/core/Application.h"
#include "game/ui/PopFadeUI.h"
#include "game/ui/RankingBoard.h"
#include "tests/game/ui/ScreensFixture.h"

namespace game::test {
namespace {

// Follows the screens through whole runs and checks phases, labels, sounds and visibility after
// each step. A test seeds the store if it needs stored values, launches, starts a run, falls to
// the result, and then revives and continues or replays. Many checks come straight after a press
// with no frame between, which pins down what must happen at once; the result screen and the
// continue button come after a delay and are timed by counting frames. Shown asks whether an
// object is active along with its parents, Visible asks the UI system.
constexpr int NOT_STORED = -999;

// Leaves the key out of the store when nothing is to be stored, so the game's own default applies.
// That differs from storing 0: a stored balance of 0 shows "0", a missing one shows "100". The
// marker must not be a value some case stores, and -1 is already used for the mute setting.
void Seed(engine::Prefs& prefs, const std::string& key, int value) {
    if (value != NOT_STORED) prefs.SetInt(key, value);
}

// ---- start-up ----

struct StartUpCase {
    // What the store holds before launch; the fields after these are what the screens should then
    // show.
    int storedCoins, storedBest, storedMute;
    const char* gold;
    const char* best;
    bool bestShown, muted;
};

class ScreensAtStartUp : public ScreensFixture, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(ScreensAtStartUp, LabelsShowTheStoredValuesAndExactlyOneMuteButton) {
    const StartUpCase& c = GetParam();
    Seed(prefs, "COINS", c.storedCoins);
    Seed(prefs, "HIGHSCORE", c.storedBest);
    Seed(prefs, "MutePreference", c.storedMute);
    Launch();

    EXPECT_EQ(ui.TextOf(ScreenNames::GOLD), c.gold);
    EXPECT_EQ(ui.TextOf(ScreenNames::SCORE), "0");
    EXPECT_EQ(ui.TextOf(ScreenNames::BEST_SCORE), c.best);
    EXPECT_EQ(Visible(screens.bestScore), c.bestShown);
    EXPECT_EQ(Visible(screens.muteButton), c.muted);
    // Checked as the opposite of the other button, so both showing or neither showing fails.
    EXPECT_EQ(Visible(screens.unMuteButton), !c.muted);
    EXPECT_TRUE(Shown(screens.StartUI));
    EXPECT_FALSE(Shown(screens.GameUI));
    EXPECT_FALSE(Shown(screens.ResultUI));
}

// A stored mute value of 1 starts muted, while -1 and a missing value both start with sound. The
// best score is hidden when it is 0, stored or not.
INSTANTIATE_TEST_SUITE_P(Stored, ScreensAtStartUp,
                         ::testing::Values(StartUpCase{42, 7, 1, "42", "7", true, true},
                                           StartUpCase{0, 0, -1, "0", "0", false, false},
                                           StartUpCase{NOT_STORED, NOT_STORED, NOT_STORED, "100", "0", false,
                                                       false}),
                         [](const auto& info) {
                             const StartUpCase& c = info.param;
                             // Gives names such as Coins42Best7Muted. A minus sign is not allowed
                             // in a test name, so the case without stored values gets a name of
                             // its own; a case that stores coins must store a best score too, or
                             // -999 would end up in its name.
                             return c.storedCoins == NOT_STORED
                                        ? std::string("NothingStored")
                                        : "Coins" + std::to_string(c.storedCoins) + "Best" +
                                              std::to_string(c.storedBest) + (c.muted ? "Muted" : "");
                         });

// ---- the start area ----

TEST_F(ScreensFixture, StartAreaIgnoresTouchesUntilTheFirstStageStands) {
    Launch();
    ASSERT_FALSE(flags.IsTouchable);
    // Launch has run one frame and no stage stands yet, so this touch must neither change the
    // phase nor click.
    TouchStartArea();
    EXPECT_EQ(Phase(), KVGamePhase::GameStart);
    EXPECT_EQ(Plays("click"), 0);

    RunUntilTouchable();
    TouchStartArea();
    EXPECT_EQ(Phase(), KVGamePhase::GameRunning);
    // One click in total: the early touch was dropped, not kept for later.
    EXPECT_EQ(Plays("click"), 1);
    EXPECT_FALSE(Shown(screens.StartUI));
    EXPECT_TRUE(Shown(screens.GameUI));
    // The continue button belongs to revives and stays hidden in a run begun from the start
    // screen.
    EXPECT_FALSE(Shown(screens.ContinueGameButton));
}

// ---- the result screen ----

TEST_F(ScreensFixture, ResultScreenComesUpOneSecondAfterTheFall) {
    Launch();
    StartRun();
    surrogate.GameOver();
    EXPECT_FALSE(Shown(screens.GameUI));
    EXPECT_FALSE(Shown(screens.ResultUI));
    // 1000 ms at 1/60 s is 60 frames, with one more allowed. The search goes on to 120, and a
    // screen that never comes gives -1, which fails the lower bound.
    const int frames = FramesUntil([&] { return Shown(screens.ResultUI); }, 2 * RESULT_FRAMES);
    EXPECT_GE(frames, RESULT_FRAMES);  // never before 1000 ms
    EXPECT_LE(frames, RESULT_FRAMES + 1);
}

struct CoinOfferCase {
    int coins;
    bool offered;
};

class CoinReviveOffer : public ScreensFixture, public ::testing::WithParamInterface<CoinOfferCase> {};

// The comparison is strict: at a price of 10, a balance of 10 gets no offer and 11 does.
TEST_P(CoinReviveOffer, OnlyWhenTheCoinsExceedThePrice) {
    prefs.SetInt("COINS", GetParam().coins);
    Launch();
    StartRun();
    FallToResult();
    // The price label is filled in whether or not the revive is on offer.
    EXPECT_EQ(ui.TextOf(ScreenNames::NEED_COIN_FOR_REVIVE), "10");
    EXPECT_EQ(Shown(screens.ReviveWithCoin), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Balances, CoinReviveOffer,
                         ::testing::Values(CoinOfferCase{9, false}, CoinOfferCase{10, false},
                                           CoinOfferCase{11, true}),
                         [](const auto& info) { return "Coins" + std::to_string(info.param.coins); });

// ---- revives, continue, replay ----

TEST_F(ScreensFixture, CoinRevivePaysAndContinueResumesTheRun) {
    Launch();
    StartRun();
    FallToResult();
    ASSERT_TRUE(Click(screens.ReviveWithCoin));
    // The starting 100 less the price of 10, taken within the press itself; no frame has run
    // since.
    EXPECT_EQ(coins.Coins.Value(), 90);
    EXPECT_EQ(Plays("revive"), 1);
    EXPECT_EQ(Phase(), KVGamePhase::GameRevive);
    EXPECT_FALSE(Shown(screens.ResultUI));
    // The game screen is back at once, though the continue button still has to wait for the road.
    EXPECT_TRUE(Shown(screens.GameUI));
    EXPECT_EQ(ui.TextOf(ScreenNames::GOLD), "90");

    ContinueWhenShown();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "UIController::ContinueGame"));
    EXPECT_EQ(Phase(), KVGamePhase::GameRunning);
    EXPECT_FALSE(Shown(screens.ContinueGameButton));
    EXPECT_TRUE(Shown(screens.GameUI));
}

// The road rises back for 0.6 s after either revive; continue waits for it, so a press at the first
// moment it can be made does not drop the ball (and, after a coin revive, lose the coins paid).
class ContinueDelay : public ScreensFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ContinueDelay, ContinueShowsOnlyOnceTheRoadIsBack) {
    Launch();
    StartRun();
    FallToResult();
    // The parameter is a const char*, so it is wrapped in a string_view to compare the text and
    // not the pointers.
    engine::Button* revive =
        std::string_view(GetParam()) == "Coins" ? screens.ReviveWithCoin : screens.ReviveWithRewardVideo;
    ASSERT_TRUE(Click(revive));
    EXPECT_EQ(Phase(), KVGamePhase::GameRevive);  // granted at once
    EXPECT_FALSE(Shown(screens.ContinueGameButton));
    // A press on a hidden button reports false.
    EXPECT_FALSE(Click(screens.ContinueGameButton));  // nothing to press yet
    const int frames = FramesUntil([&] { return Visible(screens.ContinueGameButton); }, 2 * CONTINUE_FRAMES);
    // 600 ms at 1/60 s is 36 frames, with one more allowed.
    EXPECT_GE(frames, CONTINUE_FRAMES);
    EXPECT_LE(frames, CONTINUE_FRAMES + 1);
    // The button coming up does not resume the run; that takes the press.
    EXPECT_EQ(Phase(), KVGamePhase::GameRevive);
}

// No name generator is given, so the two cases appear as /0 for coins and /1 for the
// advertisement.
INSTANTIATE_TEST_SUITE_P(BothRevives, ContinueDelay, ::testing::Values("Coins", "Advertisement"));

TEST_F(ScreensFixture, AdvertisementReviveWithdrawnAfterTwoRevivesAndOfferedAgainAfterReplay) {
    Launch();
    StartRun();
    FallToResult();
    ASSERT_TRUE(Shown(screens.ReviveWithRewardVideo));
    // A coin revive counts towards the limit of two just as an advertisement does; the offer still
    // stands at the next result, after one revive.
    ASSERT_TRUE(Click(screens.ReviveWithCoin));
    ContinueWhenShown();

    FallToResult();
    ASSERT_TRUE(Shown(screens.ReviveWithRewardVideo));
    ASSERT_TRUE(Click(screens.ReviveWithRewardVideo));
    ContinueWhenShown();

    FallToResult();
    EXPECT_FALSE(Shown(screens.ReviveWithRewardVideo));
    EXPECT_TRUE(Shown(screens.ReviveWithCoin));  // 90 coins, price 30
    // The price has risen from the 10 asked at the first result to 30 after two revives.
    EXPECT_EQ(ui.TextOf(ScreenNames::NEED_COIN_FOR_REVIVE), "30");

    ASSERT_TRUE(Click(screens.replayButton));
    EXPECT_EQ(Phase(), KVGamePhase::GameStart);
    EXPECT_FALSE(Shown(screens.ResultUI));
    EXPECT_TRUE(Shown(screens.StartUI));
    // ActiveSelf looks at the button's own flag. Shown would be false here whatever the flag says,
    // because the result screen above it is inactive.
    EXPECT_TRUE(screens.ReviveWithRewardVideo->Object().ActiveSelf());  // offered again, on a hidden screen
    StartRun();
    FallToResult();
    EXPECT_TRUE(Visible(screens.ReviveWithRewardVideo));
}

TEST_F(ScreensFixture, OfflineHidesTheAdvertisementReviveForTheRestOfTheRun) {
    Launch();
    StartRun();
    // Set before the fall, so that the first result already withdraws the offer.
    app.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    FallToResult();
    EXPECT_FALSE(Shown(screens.ReviveWithRewardVideo));
    ASSERT_TRUE(Click(screens.ReviveWithCoin));
    ContinueWhenShown();

    // The network is back before the second result, so what keeps the offer hidden there is the
    // earlier withdrawal, not the connection.
    app.SetReachabilityOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    FallToResult();
    EXPECT_FALSE(Shown(screens.ReviveWithRewardVideo));  // only ever hidden within a run

    // Replay lifts the withdrawal, and with the network reachable the next run's result offers the
    // advertisement again.
    ASSERT_TRUE(Click(screens.replayButton));
    StartRun();
    FallToResult();
    EXPECT_TRUE(Shown(screens.ReviveWithRewardVideo));
}

TEST_F(ScreensFixture, ReplayClicksAndReturnsToTheStartScreen) {
    Launch();
    StartRun();
    FallToResult();
    // The touch that began the run has clicked already, so the replay is measured as a difference.
    const int clicks = Plays("click");
    ASSERT_TRUE(Click(screens.replayButton));
    EXPECT_EQ(Plays("click"), clicks + 1);
    EXPECT_EQ(Phase(), KVGamePhase::GameStart);
    // The start area is closed again until a new stage stands, which is why StartRun has to wait
    // once more.
    EXPECT_FALSE(flags.IsTouchable);
    // The next run's first stage comes up again and the start area answers.
    StartRun();
}

// ---- the mute pair and the ranking button ----

TEST_F(ScreensFixture, MutePairTogglesAndOnlyTheSoundOnButtonClicks) {
    Launch();
    ASSERT_TRUE(Visible(screens.unMuteButton));
    ASSERT_FALSE(Visible(screens.muteButton));

    // unMuteButton is the one shown while sound is on, and pressing it mutes. No run has been
    // started, so the click count begins at 0.
    ASSERT_TRUE(Click(screens.unMuteButton));
    EXPECT_TRUE(sound.IsMute.Value());
    // The setting reaches the store with the press, ready for the next launch.
    EXPECT_EQ(prefs.GetInt("MutePreference"), SoundManager::MUTED);
    EXPECT_TRUE(Visible(screens.muteButton));
    EXPECT_FALSE(Visible(screens.unMuteButton));
    EXPECT_EQ(Plays("click"), 1);

    ASSERT_TRUE(Click(screens.muteButton));
    EXPECT_FALSE(sound.IsMute.Value());
    EXPECT_TRUE(Visible(screens.unMuteButton));
    EXPECT_FALSE(Visible(screens.muteButton));
    // Still 1: turning the sound back on makes no click.
    EXPECT_EQ(Plays("click"), 1);
}

// The board opens only once its client is signed in (the ranking tests and the e2e tests play
// that); here it has no network at all, so a press asks it and nothing changes on screen.
TEST_F(ScreensFixture, RankingButtonLeavesTheBoardClosedWhileItIsNotSignedIn) {
    // The fixture makes no board, so it is built and assigned here, before play begins.
    RankingBoard board = BuildRankingBoard(scene, 16);
    board.AssignTo(ranking);
    // A stored best other than 0, so that a cache still at 0 below shows the board did not pick it
    // up.
    prefs.SetInt("HIGHSCORE", 12);
    Launch();
    StartRun();
    FallToResult();
    ASSERT_TRUE(Click(screens.ShowRankingButton));
    // Two frames leave room for a late reaction to the press before the board is found closed.
    Frames(2);
    EXPECT_FALSE(board.rankingCanvas->ActiveInHierarchy());
    EXPECT_EQ(ranking.BestScoreCache(), 0) << "nothing of the board ran";
    EXPECT_TRUE(Shown(screens.ResultUI));
    EXPECT_EQ(Phase(), KVGamePhase::GameResult);
}

// ---- the best-score label and the pops ----

TEST_F(ScreensFixture, BestScoreShownOnResultsHiddenInRunsAndOnAnEmptyStart) {
    Launch();
    EXPECT_FALSE(Visible(screens.bestScore));  // best score 0
    StartRun();
    EXPECT_FALSE(Visible(screens.bestScore));
    surrogate.GameOver();
    // Comes with the fall itself, ahead of the delayed result screen.
    EXPECT_TRUE(Visible(screens.bestScore));  // also with a best score of 0
    Frames(RESULT_FRAMES + 2);
    ASSERT_TRUE(Click(screens.ReviveWithCoin));
    EXPECT_FALSE(Visible(screens.bestScore));
    ContinueWhenShown();
    surrogate.RaiseScore(2);
    // The best score follows the run while its label is hidden, so the text is right when the
    // label next appears.
    EXPECT_EQ(ui.TextOf(ScreenNames::BEST_SCORE), "2");
    EXPECT_EQ(ui.TextOf(ScreenNames::SCORE), "2");
    EXPECT_FALSE(Visible(screens.bestScore));

    FallToResult();
    EXPECT_TRUE(Visible(screens.bestScore));
    ASSERT_TRUE(Click(screens.ReviveWithRewardVideo));
    EXPECT_FALSE(Visible(screens.bestScore));
    ContinueWhenShown();
    FallToResult();
    ASSERT_TRUE(Click(screens.replayButton));
    // The best is now 2, so the label that was hidden at launch with 0 is shown on the same start
    // screen.
    EXPECT_TRUE(Visible(screens.bestScore));  // the start screen now has a best score to show
}

TEST_F(ScreensFixture, ArrivalsPopTheScoreAndOnlyCombosShowTheBonus) {
    Launch();
    StartRun();
    // Taken before the first pop, as the scale the label must return to exactly.
    const float restScale = screens.score->GetTransform().LocalScale().x;
    // Compared with its own earlier text, so the test does not depend on what the builder puts
    // there.
    const std::string bonusBefore = ui.TextOf(ScreenNames::SCORE_INCREMENT);

    // With 1 as its first argument an arrival pops the score but leaves the bonus text alone and
    // fully transparent; the later one with 2 sets it to "+2".
    surrogate.PlayerArriveNextRoad(PlayerArrive(1, 1, 6.0f, glm::vec3(0.0f)));
    Frames(6);
    EXPECT_GT(screens.score->GetTransform().LocalScale().x, restScale);
    EXPECT_EQ(ui.TextOf(ScreenNames::SCORE_INCREMENT), bonusBefore);
    EXPECT_EQ(screens.scoreIncrement->Alpha(), 0.0f);
    // 26 frames after the arrival, a little over 0.4 s, the pop has to be finished.
    Frames(20);
    EXPECT_EQ(screens.score->GetTransform().LocalScale().x, restScale);

    surrogate.PlayerArriveNextRoad(PlayerArrive(2, 1, 6.5f, glm::vec3(0.0f)));
    EXPECT_EQ(ui.TextOf(ScreenNames::SCORE_INCREMENT), "+2");
    Frames(2);
    // The bonus is fully opaque two frames after the combo and gone by frame 32.
    EXPECT_EQ(screens.scoreIncrement->Alpha(), 1.0f);
    Frames(30);
    EXPECT_EQ(screens.scoreIncrement->Alpha(), 0.0f);
}

TEST_F(ScreensFixture, PickUpsPopTheCoinLabel) {
    Launch();
    StartRun();
    const float restScale = screens.gold->GetTransform().LocalScale().x;
    surrogate.PlayerGotCoin(3);
    // Samples the swelling six frames in, 0.1 s after the pick-up; by frame 26 the label must be
    // back at exactly its earlier scale.
    Frames(6);
    EXPECT_GT(screens.gold->GetTransform().LocalScale().x, restScale);
    Frames(20);
    EXPECT_EQ(screens.gold->GetTransform().LocalScale().x, restScale);
}

}  // namespace
}  // namespace game::test
