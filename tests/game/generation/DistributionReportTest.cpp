/*
 * Runs the distribution command line report in process and checks its exit status and both output
 * streams. One helper passes the arguments and gathers the results for all tests. Two tests
 * compare a worked example, with and without the circular flag, and the last feeds a table of bad
 * command lines that must all be refused the same way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/generation/DistributionReport.h"

namespace game {
namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun RunTool(std::vector<std::string_view> args) {
    std::ostringstream out, err;
    const int status = RunDistributionReport(args, out, err);
    // Console logging is one switch for the whole process, so it is put back on here for the tests
    // that run after this one.
    engine::Log::SetConsoleOutput(true);
    return {status, out.str(), err.str()};
}

// Six road steps over the three gaps between 4 levels give 2 transits per level, each worth 0.9 /
// 2 = 0.45. At transit 3 the third kind gets 0.45 and the older weights shrink by the factor 0.55:
// 0.1 becomes 0.055 and 0.9 becomes 0.495. Transit 7 starts over.
TEST(DistributionReportTest, WorkedExampleCircularComesOutExactly) {
    const ToolRun run = RunTool({"distribution", "--max-road", "6", "--levels", "4", "--max-probability",
                                 "0.9", "--circular", "--transits", "8"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Comparing the whole text also pins the key order, the way numbers are written and the line
    // break after the last row.
    EXPECT_EQ(run.out,
              "{\"transit\":1,\"level\":1,\"totalCount\":1,\"weights\":[0.55,0.45,0.0,0.0]}\n"
              "{\"transit\":2,\"level\":1,\"totalCount\":2,\"weights\":[0.1,0.9,0.0,0.0]}\n"
              "{\"transit\":3,\"level\":2,\"totalCount\":3,\"weights\":[0.055,0.495,0.45,0.0]}\n"
              "{\"transit\":4,\"level\":2,\"totalCount\":4,\"weights\":[0.01,0.09,0.9,0.0]}\n"
              "{\"transit\":5,\"level\":3,\"totalCount\":5,\"weights\":[0.0055,0.0495,0.495,0.45]}\n"
              "{\"transit\":6,\"level\":3,\"totalCount\":6,\"weights\":[0.001,0.009,0.09,0.9]}\n"
              "{\"transit\":7,\"level\":0,\"totalCount\":0,\"weights\":[1.0,0.0,0.0,0.0]}\n"
              "{\"transit\":8,\"level\":1,\"totalCount\":1,\"weights\":[0.55,0.45,0.0,0.0]}\n");
}

TEST(DistributionReportTest, WorkedExampleWithoutCircularAcceptsNameEqualsValue) {
    const ToolRun run =
        RunTool({"distribution", "--transits=8", "--max-probability=0.9", "--levels=4", "--max-road=6"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);
    // The first six rows are the same as in a circular run, so the rows past the maximum are the
    // ones compared. No fifth kind exists to receive the 0.45, so the weights now add up to 0.55,
    // then to 0.1.
    EXPECT_EQ(lines[6],
              "{\"transit\":7,\"level\":4,\"totalCount\":7,\"weights\":[0.00055,0.00495,0.0495,0.495]}");
    EXPECT_EQ(lines[7],
              "{\"transit\":8,\"level\":4,\"totalCount\":8,\"weights\":[0.0001,0.0009,0.009,0.09]}");
}

TEST(DistributionReportTest, BadOrMissingValuesExitWithTwoAndOneLine) {
    // Covers a missing or wrong command, options that are missing, repeated, unknown or without a
    // value, a value given to a flag, stray words, numbers with trailing text and values the
    // settings refuse.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"histogram", "--max-road", "6"},
        {"distribution", "--levels", "4", "--max-probability", "0.9", "--transits", "8"},
        {"distribution", "--max-road", "six", "--levels", "4", "--max-probability", "0.9", "--transits", "8"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "0.9", "--transits", "8x"},
        {"distribution", "--max-road", "6", "--levels", "5", "--max-probability", "0.9", "--transits", "8"},
        {"distribution", "--max-road", "6", "--levels", "1", "--max-probability", "0.9", "--transits", "8"},
        {"distribution", "--max-road", "2", "--levels", "4", "--max-probability", "0.9", "--transits", "8"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "nan", "--transits", "8"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "0.9", "--transits", "-1"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "0.9", "--transits"},
        {"distribution", "--max-road", "6", "--max-road", "7", "--levels", "4", "--max-probability", "0.9",
         "--transits", "8"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "0.9", "--transits", "8",
         "--circular=yes"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "0.9", "--transits", "8",
         "--speed", "3"},
        {"distribution", "6", "--levels", "4", "--max-probability", "0.9", "--transits", "8"},
        // Words from outside that hold line breaks: quoted escaped, so the refusal stays one line.
        {"distri\nbution"},
        {"distribution", "6\n"},
        {"distribution", "--max\nroad=6"},
        {"distribution", "--max-road", "6\n", "--levels", "4", "--max-probability", "0.9", "--transits", "8"},
        {"distribution", "--max-road", "6", "--levels", "4", "--max-probability", "0.9\r\n", "--transits",
         "8"},
    };
    for (const auto& args : cases) {
        const ToolRun run = RunTool(args);
        std::string shown;
        for (auto a : args) shown += std::string(a) + " ";
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        // Must stop the test when the text is empty, since back() below is undefined on an empty
        // string.
        ASSERT_FALSE(run.err.empty()) << shown;
        // One break in total, and the next check puts it at the end, so the message is exactly one
        // line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n') << run.err;
    }
}

}  // namespace
}  // namespace game
