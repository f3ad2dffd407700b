// The real scene played through its screens, headless: presses are injected as a finger makes them
// (window points, through the engine's Input and the UI bridge), so what the start area, the buttons
// and the ball each see of one press is what a player's press gives them.
#include "tests/e2e/Scenario.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "game/session/AutoplayBot.h"
#include "game/session/RunStats.h"
#include "game/sound/SoundManager.h"

namespace e2e {
namespace {

std::vector<std::string> ErrorLines(const Scenario& s) {
    std::vector<std::string> errors;
    for (const auto& line : s.Log().Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    return errors;
}

TEST(E2eScreens, TheStartAreaIgnoresPressesUntilTheFirstStageStandsThenStartsTheRun) {
    Scenario s;
    s.Frames(1);
    ASSERT_FALSE(s.Touchable()) << "the first stage is placed over several frames";
    ASSERT_TRUE(s.Visible(s.Screens().StartGame));

    s.PressOn(s.Screens().StartGame);
    EXPECT_EQ(s.Phase(), KVGamePhase::GameStart);
    EXPECT_TRUE(s.Visible(s.Screens().StartUI));
    EXPECT_FALSE(s.Visible(s.Screens().GameUI));
    EXPECT_EQ(s.Count("tap"), 0u);

    ASSERT_TRUE(s.RunUntil([&] { return s.Touchable(); }));
    s.PressOn(s.Screens().StartGame);
    EXPECT_EQ(s.Phase(), KVGamePhase::GameRunning);
    EXPECT_FALSE(s.Visible(s.Screens().StartUI));
    EXPECT_TRUE(s.Visible(s.Screens().GameUI));
    EXPECT_EQ(s.Count("tap"), 1u) << "the ball sets off by itself once, and the press is not a second tap";
    EXPECT_TRUE(ErrorLines(s).empty());
}

// Waits until the ball bounces on a stretch it has arrived on and would turn at a tap.
void ReachAStretch(Scenario& s) {
    ASSERT_TRUE(s.RunUntil([&] { return s.Touchable(); }));
    s.PressOn(s.Screens().StartGame);
    ASSERT_TRUE(s.RunUntilArrivals(1));
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForTap(); }));
}

TEST(E2eScreens, APressOnTheMuteButtonsDuringARunTogglesSoundAndNeverTapsTheBall) {
    Scenario s;
    ReachAStretch(s);
    game::SoundManager& sound = s.Game().Sounds();
    const bool mutedAtStart = sound.IsMute.Value();
    const size_t taps = s.Count("tap");
    const int combo = s.Ball().ComboCount;

    // Exactly one of the pair shows at a time; press whichever shows, twice round.
    for (int press = 0; press < 2; ++press) {
        const engine::Button* shown =
            s.Visible(s.Screens().unMuteButton) ? s.Screens().unMuteButton : s.Screens().muteButton;
        ASSERT_TRUE(s.Visible(shown));
        s.PressOn(shown);
        EXPECT_EQ(sound.IsMute.Value(), press == 0 ? !mutedAtStart : mutedAtStart) << "press " << press;
        EXPECT_EQ(s.Count("tap"), taps) << "press " << press << " on the mute pair turned the ball";
        EXPECT_FALSE(s.Ball()._isMovingNextRoad);
        EXPECT_EQ(s.Ball().ComboCount, combo);
    }

    // The same press off every UI element is a tap: the ball turns.
    ASSERT_TRUE(s.ReadyForTap());
    s.PressAt(s.RoadPoint());
    EXPECT_EQ(s.Count("tap"), taps + 1);
}

TEST(E2eScreens, SpaceTapsEvenInTheFrameAButtonTakesAPress) {
    Scenario s;
    ReachAStretch(s);
    const size_t taps = s.Count("tap");
    const bool muted = s.Game().Sounds().IsMute.Value();
    s.runtime->GetInput().InjectKeyDown(engine::Key::Space);
    s.PressOn(s.Visible(s.Screens().unMuteButton) ? s.Screens().unMuteButton : s.Screens().muteButton);
    EXPECT_NE(s.Game().Sounds().IsMute.Value(), muted);
    EXPECT_EQ(s.Count("tap"), taps + 1) << "one tap: Space's, never the press's as well";
}

TEST(E2eScreens, TheRankingButtonOnTheResultScreenKeepsTheBoardClosedWhileNotSignedIn) {
    Scenario s;
    ReachAStretch(s);
    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Visible(s.Screens().ResultUI); }, 120));
    ASSERT_TRUE(s.Visible(s.Screens().ShowRankingButton));

    // The shipped scene file names no service and no test here starts one: the board never signs in.
    s.PressOn(s.Screens().ShowRankingButton);
    s.Frames(2);
    EXPECT_FALSE(s.Game().Board().rankingCanvas->ActiveInHierarchy());
    EXPECT_EQ(s.Phase(), KVGamePhase::GameResult);
    EXPECT_TRUE(s.Visible(s.Screens().ResultUI)) << "the result screen stays, its choices still open";
    EXPECT_TRUE(s.Visible(s.Screens().replayButton));
}

// Whole runs as a player plays them, every choice pressed on the screens: start, falls, revives
// with coins and after an advertisement, continue, replay.
TEST(E2eScreens, TheBotPlaysWholeRunsThroughTheScreensWithoutAnError) {
    // Few coins and a clumsy bot: every kind of choice comes up in a few minutes of play.
    Scenario s([](game::SceneConfig& c) { c.INITIAL_COINS = 15; });
    game::RunStats stats(s.Game());
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), 11, 0.3);
    int resultShownLate = 0;
    int64_t resultAt = -1;
    s.runtime->RunFrames(9000, [&](int) {
        // The result screen follows every fall by one second, never sooner.
        if (s.Phase() == KVGamePhase::GameResult && resultAt < 0) resultAt = s.Frame();
        if (s.Phase() != KVGamePhase::GameResult) resultAt = -1;
        if (resultAt >= 0 && s.Visible(s.Screens().ResultUI) && s.Frame() - resultAt < 59) ++resultShownLate;
        bot.BeforeFrame();
    });

    const std::vector<std::string> errors = ErrorLines(s);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(resultShownLate, 0);
    EXPECT_GE(bot.StartPresses(), 2);
    EXPECT_GE(bot.CoinRevives(), 1);
    EXPECT_GE(bot.AdRevives(), 1);
    EXPECT_GE(bot.Replays(), 1);
    // Every press took: each start began a run, each revive revived, each continue resumed.
    EXPECT_EQ(stats.runs, bot.StartPresses());
    EXPECT_EQ(stats.revives, bot.CoinRevives() + bot.AdRevives());
    EXPECT_GE(bot.Continues(), stats.revives - 1);
    EXPECT_GE(stats.runs, bot.Replays());
    EXPECT_EQ(stats.results, stats.revives + bot.Replays() + (s.Phase() == KVGamePhase::GameResult ? 1 : 0));
    EXPECT_GT(stats.arrivals, 20);
}

}  // namespace
}  // namespace e2e
