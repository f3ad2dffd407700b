// Numbered placeholders and the capture that tests assert with.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Log, FormatNumberedFillsKnownPlaceholdersAndLeavesTheRest) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    };
    // An index with no argument, and braces around anything but digits, stay as written. Doubled
    // braces are not an escape: in {{0}} the inner {0} is filled and the outer pair stays, giving
    // {a}.
    const Case cases[] = {
        {"Spawn Stage:{0}", {"3"}, "Spawn Stage:3"},
        {"{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
        {"{0}{0}", {"x"}, "xx"},
        {"missing {1}", {"a"}, "missing {1}"},
        {"empty {} and {x} and {-1}", {"a"}, "empty {} and {x} and {-1}"},
        {"open {0", {"a"}, "open {0"},
        {"{{0}}", {"a"}, "{a}"},
        {"no placeholders", {"a"}, "no placeholders"},
        {"スコア{0}点", {"12"}, "スコア12点"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumbered(c.format, c.args), c.expected) << c.format;
}

TEST(Log, OneLineEscapesWhatWouldBreakTheLineOrReachTheTerminal) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // The nul case passes its length, 8, because building the string from the bare literal would
    // stop at the nul. ESC is escaped since it opens terminal control sequences. A backslash is
    // left as it is, so an escaped newline and a typed backslash with n come out the same.
    const Case cases[] = {
        {"--seed", "--seed"},
        {"two\nlines", "two\\nlines"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {"\x1b[2J clear", "\\x1b[2J clear"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"スコア \\ 'quoted'", "スコア \\ 'quoted'"},
        {"\xff\xfe", "\xff\xfe"},  // bytes from 0x80 on are kept, as UTF-8 text needs
    };
    for (const Case& c : cases) EXPECT_EQ(OneLine(c.text), c.expected) << c.expected;
}

TEST(Log, LinesCarryLevelAndFormattedText) {
    LogCapture log;
    Log::Info("Spawn Stage:{0}", 4);
    Log::Warning("flag {0} at {1}", true, 2.5);
    Log::Error("plain {0}");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Spawn Stage:4"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "flag True at 2.5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "plain {0}"));  // no arguments: the text as written
    EXPECT_FALSE(log.Contains(LogLevel::Info, "plain {0}"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(LogLevelName(LogLevel::Warning), "warning");
}

TEST(Log, MinimumLevelFiltersLinesBeforeAnyListener) {
    LogCapture log;
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Warning("kept");
    // The level is shared by the whole process, so it has to go back to Info or later tests would
    // lose their Info lines. This comes before the ASSERT, which would leave the test early on a
    // failure.
    Log::SetMinimumLevel(LogLevel::Info);
    Log::Info("kept too");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "kept");
    EXPECT_EQ(log.Lines()[1].text, "kept too");
}

// Captures nest without taking lines from each other: the inner one sees "during", the outer one
// "during" and "after", and "before" reaches neither.
TEST(Log, ACaptureSeesOnlyLinesWrittenWhileItLives) {
    Log::Info("before");
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("during");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("after");
    ASSERT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[1].text, "after");
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}

}  // namespace
}  // namespace engine
