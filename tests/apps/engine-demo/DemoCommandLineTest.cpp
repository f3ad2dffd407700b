// The demo's flags: what each one sets, and the one-line refusals that make the app exit with 2.
#include <gtest/gtest.h>

#include <ostream>

#include "apps/engine-demo/DemoCommandLine.h"

namespace demo {
namespace {

TEST(EngineDemoCommandLine, EveryFlagSetsItsOption) {
    const DemoParse parsed = ParseDemoCommandLine(
        {"--headless", "--frames", "240", "--seed", "42", "--screenshot", "/tmp/x.png", "--autotap"});
    // Stops the test here on a refusal, since the lines below dereference the optional; the
    // parser's own message then says why.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->headless);
    EXPECT_EQ(parsed.options->frames, 240);
    EXPECT_EQ(parsed.options->seed, 42u);
    EXPECT_EQ(parsed.options->screenshot, "/tmp/x.png");
    EXPECT_TRUE(parsed.options->autotap);
    EXPECT_FALSE(parsed.options->help);

    // An empty command line is valid and shows the defaults. The -1 for frames cannot be typed by
    // a user, because --frames refuses negative numbers, so it stands for no limit without
    // ambiguity.
    const DemoParse none = ParseDemoCommandLine({});
    ASSERT_TRUE(none.options);
    EXPECT_EQ(none.options->frames, -1) << "until the window closes";
    EXPECT_EQ(none.options->seed, 1u);
    EXPECT_TRUE(ParseDemoCommandLine({"--help"}).options->help);
}

// One refused command line. The name becomes the suffix of the generated test's name, so it must
// be unique and made of letters and digits.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// otherwise a failure would print the struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class EngineDemoCommandLineRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EngineDemoCommandLineRefusal, NamesTheProblemInOneLine) {
    const DemoParse parsed = ParseDemoCommandLine(GetParam().args);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.error, GetParam().error);
    // Holds even for arguments that contain a newline, because the message spells control
    // characters out.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EngineDemo, EngineDemoCommandLineRefusal,
    ::testing::Values(
        Refusal{"UnknownFlag", {"--autoplay"}, "unknown flag '--autoplay' (see ricochet-demo --help)"},
        Refusal{"StrayWord", {"--headless", "frames"}, "unknown flag 'frames' (see ricochet-demo --help)"},
        Refusal{"FramesMissing", {"--frames"}, "missing value for --frames"},
        Refusal{"FramesNegative",
                {"--frames", "-1"},
                "bad value for --frames: '-1' (expected a whole number >= 0)"},
        Refusal{"FramesTrailing",
                {"--frames", "12x"},
                "bad value for --frames: '12x' (expected a whole number >= 0)"},
        Refusal{"FramesTooLarge",
                {"--frames", "99999999999"},
                "bad value for --frames: '99999999999' (expected a whole number >= 0)"},
        Refusal{
            "SeedNegative", {"--seed", "-3"}, "bad value for --seed: '-3' (expected a whole number >= 0)"},
        Refusal{"SeedMissing", {"--seed"}, "missing value for --seed"},
        Refusal{"ScreenshotMissing", {"--screenshot"}, "missing value for --screenshot"},
        Refusal{"FlagWithControlCharacters",
                {"--auto\ntap\x1b[2J"},
                "unknown flag '--auto\\ntap\\x1b[2J' (see ricochet-demo --help)"},
        Refusal{"ValueWithNewline",
                {"--seed", "4\n2"},
                "bad value for --seed: '4\\n2' (expected a whole number >= 0)"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace demo
