// The autoplay bot's visit to the ranking board in the whole game against the real service: it
// opens the board at its first result, sends the best score under its name, sees its row and closes
// the board, and the session's frames do not depend on how fast the service answers.
#include "tests/e2e/LocalService.h"
#include "tests/e2e/Scenario.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/session/RankingBoardVisit.h"
#include "game/session/RunStats.h"

namespace e2e {
namespace {

constexpr uint64_t SEED = 5;
constexpr double MISS_RATE = 0.3;  // clumsy: the first result comes soon

int Lines(const Scenario& s, const std::string& text) {
    int n = 0;
    for (const auto& line : s.Log().Lines()) n += line.text == text;
    return n;
}

auto AgainstService(const LocalService& service) {
    return [url = service.BaseUrl()](game::SceneConfig& c) { c.RankingController.databaseUrl = url; };
}

TEST(E2eRankingBoardVisit, TheBotSendsItsBestFromTheFirstResultAndSeesItsRow) {
    LocalService service;
    Scenario s(AgainstService(service), {}, SEED);
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), SEED, MISS_RATE);
    const game::RankingBoard& board = s.Game().Board();
    int visibleFrames = 0;
    int best = -1;
    for (int frame = 0; frame < 3000 && !bot.BoardVisit().Done(); ++frame) {
        bot.BeforeFrame();
        s.Frames(1);
        if (board.rankingCanvas->ActiveInHierarchy()) {
            ++visibleFrames;
            best = s.Game().Score().HighScore.Value();
        }
    }
    ASSERT_TRUE(bot.BoardVisit().Done());
    ASSERT_TRUE(bot.BoardVisit().Sent());
    ASSERT_GT(best, 0);
    EXPECT_EQ(bot.BoardVisit().Name(), "Bot 5");
    EXPECT_EQ(board.nameInputField->Text(), "Bot 5") << "typed into the field";
    EXPECT_EQ(board.highScoreLabel->String(), std::to_string(best)) << "opened with the best score";
    EXPECT_FALSE(board.rankingCanvas->ActiveInHierarchy()) << "closed again";
    EXPECT_GE(visibleFrames, game::RankingBoardVisit::LOOK_FRAMES);

    EXPECT_EQ(Lines(s, "Start Send"), 1);
    EXPECT_EQ(Lines(s, "Update HighScore"), 1);
    EXPECT_EQ(Lines(s, "Update User Complete"), 1) << "the write answered before the frame the send looks at";
    EXPECT_EQ(Lines(s, "Finish Send"), 1);
    EXPECT_GE(Lines(s, "データ取得 : 1件"), 1);
    EXPECT_GE(Lines(s, "Name:Bot 5 Score:" + std::to_string(best)), 1);
    EXPECT_EQ(board.notificationLabel->String(), "Complete.") << "the new list came after the send";

    // Later results are played as before: the board is visited once a session.
    game::RunStats stats(s.Game());
    for (int frame = 0; frame < 6000 && stats.results < 2; ++frame) {
        bot.BeforeFrame();
        s.Frames(1);
    }
    ASSERT_GE(stats.results, 2) << "two more results played";
    EXPECT_EQ(Lines(s, "Start Send"), 1);
}

// The session's events (not its log lines) of a seed, played against a fresh service.
std::vector<std::string> Session(int frames) {
    LocalService service;
    Scenario s(AgainstService(service), {}, SEED);
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), SEED, MISS_RATE);
    s.runtime->RunFrames(frames, [&](int) { bot.BeforeFrame(); });
    EXPECT_TRUE(bot.BoardVisit().Sent());
    return EventLines(s.trace);
}

TEST(E2eRankingBoardVisit, ASeedPlaysTheSameFramesWhateverTheServiceAnswers) {
    const std::vector<std::string> first = Session(2400);
    const std::vector<std::string> second = Session(2400);
    ASSERT_GT(first.size(), 50u);
    ExpectSameLines(first, second);
}

}  // namespace
}  // namespace e2e
