/*
 * Checks how a list of arguments becomes app::Options and how bad input is refused.
 * ParseCommandLine returns both parts in one result: options, which is empty after a refusal, and
 * error, the text that explains it. The tests therefore assert that options is there before they
 * read through it. The parsed options then go to FixedFrameClock, which picks the clock for a
 * window. The tables of cases run through one loop each, so a new case is one more row.
 */
#include "apps/ricochet/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using app::ParseCommandLine;

// All flags go into one call, with bare ones between those that take a value. A flag that took one
// argument too many or too few would shift the rest and fail here.
TEST(CommandLine, ReadsEveryFlagWithItsValue) {
    auto parsed = ParseCommandLine({"--headless",    "--seed",      "42",      "--frames",  "600",
                                    "--autoplay",    "--miss-rate", "0.5",     "--trace",   "t.jsonl",
                                    "--prefs",       "p.json",      "--scene", "s.json",    "--screenshot",
                                    "shot.png",      "--window",    "443x960", "--offline", "--debug",
                                    "--pause-every", "4000"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const app::Options& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 600);
    EXPECT_TRUE(o.autoplay);
    EXPECT_DOUBLE_EQ(o.missRate, 0.5);
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_EQ(o.prefsPath, "p.json");
    EXPECT_EQ(o.scenePath, "s.json");
    EXPECT_EQ(o.screenshotPath, "shot.png");
    // One argument fills both fields: 443x960 is split at the x.
    EXPECT_EQ(o.windowWidth, 443);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_TRUE(o.offline);
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.pauseEvery, 4000);
}

TEST(CommandLine, DefaultsWhenNothingIsGiven) {
    auto parsed = ParseCommandLine({});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->headless);
    EXPECT_EQ(parsed.options->seed, 1u);
    // Frames of -1 and a pause of 0 mean that nothing was given. Neither can be typed in: the test
    // below expects both to be refused.
    EXPECT_EQ(parsed.options->frames, -1);
    EXPECT_DOUBLE_EQ(parsed.options->missRate, 0.02);
    EXPECT_EQ(parsed.options->pauseEvery, 0);
}

TEST(CommandLine, RejectsBadInputWithOneLineNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        // Text the error must contain: the flag's name, or in the last rows the refused value in
        // its escaped form.
        std::string mentions;
    };
    // Several rows guard against lenient parsing. 12abc starts with a valid number, 540x960x2 with
    // a valid size, and nan is neither below 0 nor above 1, so a plain range check would let it
    // pass. 10x960 is well formed but too small.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--miss-rate", "1.5"}, "--miss-rate"},
        {{"--miss-rate", "nan"}, "--miss-rate"},
        {{"--trace"}, "--trace"},
        {{"--window", "540"}, "--window"},
        {{"--window", "540x"}, "--window"},
        {{"--window", "x960"}, "--window"},
        {{"--window", "10x960"}, "--window"},
        {{"--window", "540x-960"}, "--window"},
        {{"--window", "540x960x2"}, "--window"},
        {{"--pause-every"}, "--pause-every"},
        {{"--pause-every", "0"}, "--pause-every"},
        {{"--pause-every", "-60"}, "--pause-every"},
        {{"--pause-every", "1.5"}, "--pause-every"},
        // What the refusal quotes comes from outside: it is escaped, so the refusal stays one line.
        {{"--bo\ngus"}, "'--bo\\ngus'"},
        {{"--frames", "1\n2"}, "'1\\n2'"},
        {{"--window", "540\r\x1b[2Jx960"}, "'540\\r\\x1b[2Jx960'"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

// A window keeps pace with the wall clock unless it is there to replay a run: a seeded autoplay, or
// when asked.
TEST(CommandLine, TheWindowRunsTheFixedClockForASeededAutoplayOrWhenAsked) {
    struct Case {
        std::vector<std::string> args;
        bool fixed;
    };
    // The plain --autoplay row and the row that also gives seed 1 end up with the same seed value
    // but expect different clocks, so the options must also keep whether a seed was given.
    const Case cases[] = {
        {{}, false},
        {{"--autoplay"}, false},
        {{"--seed", "3"}, false},
        {{"--seed", "3", "--autoplay"}, true},
        {{"--autoplay", "--seed", "1"}, true},  // the default seed, given: still a replay
        {{"--fixed-clock"}, true},
        {{"--fixed-clock", "--autoplay"}, true},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(app::FixedFrameClock(*parsed.options), c.fixed) << ::testing::PrintToString(c.args);
    }
}

// Whatever follows tune is passed on unread: --levels is no flag of the game, yet it is not
// refused as --bogus is.
TEST(CommandLine, TuneHandsTheRestToTheTool) {
    auto parsed = ParseCommandLine({"tune", "distribution", "--levels", "3"});
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->tune);
    EXPECT_EQ(parsed.options->tuneArgs, (std::vector<std::string>{"distribution", "--levels", "3"}));
}

TEST(CommandLine, HelpListsEveryFlag) {
    std::string help = app::HelpText();
    // This list is kept by hand, so a new flag has to be added here to be checked.
    for (const char* flag : {"--help", "--headless", "--seed", "--frames", "--autoplay", "--fixed-clock",
                             "--miss-rate", "--trace", "--prefs", "--scene", "--screenshot", "--window",
                             "--offline", "--debug", "--pause-every"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
