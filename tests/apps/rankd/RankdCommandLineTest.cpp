// ricochet-rankd's flags: what they set, and the one-line refusals.
#include "apps/rankd/RankdCommandLine.h"

#include <gtest/gtest.h>

namespace rankd {
namespace {

// The values given for bind, log level, token lifetime and keep-alive differ from the defaults
// checked in the next test, so a flag that was parsed but not stored would show.
TEST(RankdCommandLineTest, FlagsSetTheServiceOptions) {
    const ParseResult parsed = ParseCommandLine({"--port",
                                                 "8080",
                                                 "--data",
                                                 "/srv/rank",
                                                 "--bind",
                                                 "0.0.0.0",
                                                 "--api-key",
                                                 "k",
                                                 "--secret-file",
                                                 "/etc/s",
                                                 "--log-level",
                                                 "debug",
                                                 "--token-lifetime",
                                                 "60",
                                                 "--keep-alive-ms",
                                                 "500",
                                                 "--io-threads",
                                                 "3",
                                                 "--signups-per-hour",
                                                 "1000",
                                                 "--writes-per-minute",
                                                 "0",
                                                 "--streams-per-address",
                                                 "20000",
                                                 "--idle-timeout-ms",
                                                 "1000"});
    // The reference below points into the optional, so a refusal has to end the test first.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const server::ServiceOptions& s = parsed.options->service;
    EXPECT_EQ(s.port, 8080);
    EXPECT_EQ(s.dataDir, "/srv/rank");
    EXPECT_EQ(s.bind, "0.0.0.0");
    EXPECT_EQ(s.apiKey, "k");
    EXPECT_EQ(s.secretFile, "/etc/s");
    EXPECT_TRUE(parsed.options->debugLog);
    // Units differ by flag: the lifetime is read in seconds, the keep-alive and idle periods in
    // milliseconds.
    EXPECT_EQ(s.tokenLifetime, std::chrono::seconds(60));
    EXPECT_EQ(s.keepAlivePeriod, std::chrono::milliseconds(500));
    EXPECT_EQ(s.idleTimeout, std::chrono::milliseconds(1000));
    EXPECT_EQ(s.ioThreads, 3);
    EXPECT_EQ(s.signUpsPerHour, 1000);
    // Zero is accepted here, whereas --token-lifetime starts at 1.
    EXPECT_EQ(s.writesPerMinute, 0);
    EXPECT_EQ(s.streamsPerAddress, 20000u);
}

TEST(RankdCommandLineTest, DefaultsAreLoopbackAndTheProtocolsPeriods) {
    // Just the two flags that cannot be left out with the default store. Port 0 is inside the
    // accepted range of 0 to 65535.
    const ParseResult parsed = ParseCommandLine({"--port", "0", "--data", "d"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->service.bind, "127.0.0.1");
    EXPECT_EQ(parsed.options->service.tokenLifetime, std::chrono::seconds(3600));
    EXPECT_EQ(parsed.options->service.keepAlivePeriod, std::chrono::milliseconds(25'000));
    EXPECT_FALSE(parsed.options->debugLog);
    // Help is granted by itself, although --port and --data are missing; the check for required
    // flags must not come before it.
    EXPECT_TRUE(ParseCommandLine({"--help"}).options->help);
}

TEST(RankdCommandLineTest, APostgresStoreNeedsNoDataFolderWhenTheSecretIsAFile) {
    const ParseResult parsed = ParseCommandLine(
        {"--port", "0", "--store", "postgresql://rank@db:5432/ranking", "--secret-file", "/etc/s"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->service.store, "postgresql://rank@db:5432/ranking");
    EXPECT_TRUE(parsed.options->service.dataDir.empty());
    EXPECT_EQ(ParseCommandLine({"--port", "0", "--store", "postgresql://db/r"}).error,
              "missing --data DIR (see ricochet-rankd --help)")
        << "the secret made on first start needs a folder";
    // A file path is no store. Unlike the refusals for --port, this one does not repeat the value:
    // a database URL can hold a password, which would otherwise end up in the output.
    EXPECT_EQ(ParseCommandLine({"--port", "0", "--data", "d", "--store", "/var/lib/rank.db"}).error,
              "bad value for --store (expected a postgresql:// URL)");
}

// --allow-origin may be repeated, and each use adds to the list; the comparison below also fixes
// the order as the one on the command line.
TEST(RankdCommandLineTest, TheGamePageAndItsOriginsAreServedWhenAsked) {
    const ParseResult parsed =
        ParseCommandLine({"--port", "0", "--data", "d", "--static", "build/web", "--allow-origin",
                          "https://Game.Example:443", "--allow-origin", "http://127.0.0.1:8080"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->service.staticDir, "build/web");
    const std::vector<std::string> origins = {"https://game.example", "http://127.0.0.1:8080"};
    EXPECT_EQ(parsed.options->service.allowedOrigins, origins) << "as browsers send them";
    // Without the flags no folder and no origin is set, so both features are opt-in.
    const ParseResult plain = ParseCommandLine({"--port", "0", "--data", "d"});
    EXPECT_TRUE(plain.options->service.staticDir.empty());
    EXPECT_TRUE(plain.options->service.allowedOrigins.empty());
}

// Each row is a command line and its whole message, so a change of wording in the parser has to be
// made here too. Numbers are refused outside their range as well as when malformed: 70000 is above
// 65535, and a token lifetime of 0 is below 1. "missing --port N" means the flag was not given at
// all, "missing value for --port" that it came last with nothing after it. An origin is scheme,
// host and port only, so a path such as /play is refused, and so is the wildcard.
TEST(RankdCommandLineTest, BadFlagsAreRefusedInOneLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--port", "70000", "--data", "d"},
         "bad value for --port: '70000' (expected a whole number from 0 to 65535)"},
        {{"--port", "-1", "--data", "d"},
         "bad value for --port: '-1' (expected a whole number from 0 to 65535)"},
        {{"--port", "80x", "--data", "d"},
         "bad value for --port: '80x' (expected a whole number from 0 to 65535)"},
        {{"--data", "d"}, "missing --port N (see ricochet-rankd --help)"},
        {{"--port", "1"}, "missing --data DIR (see ricochet-rankd --help)"},
        {{"--port"}, "missing value for --port"},
        {{"--port", "1", "--data", "d", "--log-level", "trace"},
         "bad value for --log-level: 'trace' (expected debug or info)"},
        {{"--port", "1", "--data", "d", "--token-lifetime", "0"},
         "bad value for --token-lifetime: '0' (expected a whole number from 1 to 2147483647)"},
        {{"--port", "1", "--data", "d", "--verbose"}, "unknown flag '--verbose' (see ricochet-rankd --help)"},
        {{"--port", "1", "--data", "d", "--allow-origin", "*"},
         "bad value for --allow-origin: '*' (expected an origin such as https://game.example:8443)"},
        {{"--port", "1", "--data", "d", "--allow-origin", "https://game.example/play"},
         "bad value for --allow-origin: 'https://game.example/play' (expected an origin such as "
         "https://game.example:8443)"},
        {{"--port", "1", "--data", "d", "--static"}, "missing value for --static"},
    };
    for (const auto& [args, error] : cases) {
        const ParseResult parsed = ParseCommandLine(args);
        // Expectations, not assertions, so one failing row does not keep the later ones from
        // running; nothing here dereferences the options.
        EXPECT_FALSE(parsed.options);
        // The rows have no names, but their messages all differ, so the expected text in a failure
        // tells which row it was.
        EXPECT_EQ(parsed.error, error);
    }
}

}  // namespace
}  // namespace rankd
