// Autoplayed sessions replay exactly for a seed, whatever the heap looks like: the bot must know a
// stretch it has not seen yet even when its tiles sit at an address an earlier, released stretch had
// (the allocator hands freed blocks straight back, so after a fall that is the common case).
#include "tests/e2e/Scenario.h"

#include "engine/routine/StartRoutine.h"

namespace e2e {
namespace {

// A bot that plans a wrong tap for every stretch, so each fresh plan shows as one wrong tap. Its
// taps go to an input of its own: the test drives the ball and only watches what the bot decides.
struct MissingBot {
    explicit MissingBot(Scenario& s) : bot(s.Game(), sink, s.runtime->Loop(), 1, 1.0) {}
    engine::Input sink;
    game::AutoplayBot bot;
};

// Looks before each of up to maxFrames frames; true once the bot has made `wrongTaps` wrong taps.
bool RunUntilWrongTaps(Scenario& s, MissingBot& b, int wrongTaps, int maxFrames) {
    for (int i = 0; i < maxFrames && b.bot.WrongTaps() < wrongTaps; ++i) {
        if (s.ReadyForTap()) b.bot.BeforeFrame();
        s.runtime->RunFrame();
    }
    return b.bot.WrongTaps() >= wrongTaps;
}

TEST(E2eAutoplayReplay, AStretchBuiltWhereAReleasedOneWasIsPlannedAfresh) {
    Scenario s;
    s.StartRun();
    MissingBot b(s);
    ASSERT_TRUE(RunUntilWrongTaps(s, b, 1, 120)) << "no wrong tap planned for the first stretch";

    // The road is laid again with a stretch of its own whose tiles are found at the address the
    // planned one had: a new owner, as a fresh allocation in a freed block would have.
    const game::SharedArray<game::GroundParams> planned = s.Surrogate().CurrentData().Ground;
    game::StageData relaid = s.Surrogate().CurrentData();
    relaid.Ground = game::SharedArray<game::GroundParams>(std::make_shared<int>(0), planned.get());
    relaid.Serial = game::StageData::NewSerial();  // a stage of its own, published as such
    ASSERT_EQ(relaid.Ground.get(), planned.get());
    engine::StartRoutine(s.Surrogate(), s.Surrogate().LoadRoad(s.Surrogate()._spawnParent, relaid));
    ASSERT_TRUE(s.RunUntil([&] { return s.Touchable(); }, 60));
    ASSERT_EQ(s.Surrogate().CurrentData().Ground.get(), planned.get());

    EXPECT_TRUE(RunUntilWrongTaps(s, b, 2, 30)) << "the new stretch was taken for the one already planned";
}

// Assorted block sizes, kept alive around holes, so the second session meets other free lists and
// other addresses.
constexpr size_t GARBAGE_SIZES[] = {16, 24, 40, 64, 72, 96, 136, 200, 264, 520, 1032, 4104};

// The trace of an autoplayed session, tap by tap and arrival by arrival, without the log lines.
std::vector<std::string> Session(uint64_t seed, int frames) {
    Scenario s({}, {}, seed);
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), seed, 0.05);
    s.runtime->RunFrames(frames, [&](int) { bot.BeforeFrame(); });
    return EventLines(s.trace);
}

TEST(E2eAutoplayReplay, ASeedPlaysTheSameSessionAfterTheHeapWasStirred) {
    constexpr uint64_t SEED = 1;
    constexpr int FRAMES = 7200;
    const std::vector<std::string> first = Session(SEED, FRAMES);
    std::vector<std::unique_ptr<char[]>> garbage;
    for (int round = 0; round < 40; ++round)
        for (size_t size : GARBAGE_SIZES) garbage.push_back(std::make_unique<char[]>(size + round % 7));
    for (size_t i = 0; i < garbage.size(); i += 3) garbage[i].reset();  // holes of assorted sizes
    const std::vector<std::string> second = Session(SEED, FRAMES);

    ASSERT_GT(first.size(), 100u);
    ExpectSameLines(first, second);
}

}  // namespace
}  // namespace e2e
