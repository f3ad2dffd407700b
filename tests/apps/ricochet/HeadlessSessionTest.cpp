// The headless game's stable interface: the summary line and the trace file, as tools read them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/ricochet/GameSession.h"
#include "engine/core/Prefs.h"

namespace app {
namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays whole games inside the test process. SetUp prepares a seeded autoplay of 900 frames, a
// test changes the options it cares about, and Run plays and returns the summary; the trace file
// can then be read with LogLines. Files last until TearDown, so a second Run in the same test
// starts from the saves of the first.
class HeadlessSession : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        const std::string stem = "ricochet_session_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        prefs = std::filesystem::temp_directory_path() / (stem + "_prefs.json");
        trace = std::filesystem::temp_directory_path() / (stem + "_trace.jsonl");
        options.headless = true;
        options.seed = 3;
        options.autoplay = true;
        options.frames = 900;
        options.prefsPath = prefs.string();
        options.tracePath = trace.string();
        options.scenePath = std::string(RICOCHET_SOURCE_ASSETS) + "/scene.json";
    }
    void TearDown() override {
        // Removing a path that does not exist is no error, so tests that never made one of these
        // files need no special case.
        std::filesystem::remove(prefs);
        std::filesystem::remove(trace);
        std::filesystem::remove_all(ServiceData());
        std::filesystem::remove(SessionFile());
    }
    // The game's own ranking, beside the saves.
    std::filesystem::path ServiceData() const {
        // Must follow the game's own naming: saves in x_prefs.json put the service's data in
        // x_prefs-ranking-service.
        return prefs.parent_path() / (prefs.stem().string() + "-ranking-service");
    }
    std::filesystem::path SessionFile() const {
        return prefs.parent_path() / (prefs.stem().string() + "-ranking-session-local.json");
    }
    // Returns the texts of the log events in the order they were traced. A line that is not valid
    // JSON throws and so fails the test.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            if (e["event"] == "log") lines.push_back(e["text"]);
        }
        return lines;
    }
    int Count(const std::vector<std::string>& lines, const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this counts the
        // lines that begin with prefix.
        for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    // Demands a clean run: exit code 0 and nothing on stderr. Parsing the whole of stdout also
    // fails if anything besides the one JSON summary was printed. Tests that expect trouble call
    // RunHeadlessGame themselves.
    nlohmann::json Run() {
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadlessGame(options, out, err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        return nlohmann::json::parse(out.str());
    }

    Options options;
    std::filesystem::path prefs, trace;
};

TEST_F(HeadlessSession, PrintsOneSummaryLineWithEveryField) {
    const nlohmann::json summary = Run();
    for (const char* key :
         {"frames", "seed", "runs", "arrivals", "score", "bestScore", "coins", "maxCombo", "revives", "phase",
          "stages", "pools", "wallSeconds", "errors", "warnings", "warningsByText", "saveErrors"})
        EXPECT_TRUE(summary.contains(key)) << key;
    EXPECT_EQ(summary["saveErrors"], 0);
    EXPECT_GT(summary["peakMemoryKiB"].get<long>(), 1000);  // a running game holds a megabyte at least
    // The total stays a number; the texts add up to it.
    ASSERT_TRUE(summary["warnings"].is_number_integer());
    int byText = 0;
    for (const auto& [text, count] : summary["warningsByText"].items()) byText += count.get<int>();
    EXPECT_EQ(byText, summary["warnings"].get<int>());
    // A text that was not logged counts as 0 here, so its absence fails the comparison instead of
    // throwing.
    EXPECT_EQ(summary["warningsByText"].value("Preload準備完了", 0), 1) << summary["warningsByText"];
    EXPECT_EQ(summary["frames"], 900);
    EXPECT_EQ(summary["seed"], 3);
    EXPECT_EQ(summary["runs"], 1);
    EXPECT_GT(summary["arrivals"].get<int>(), 0);
    EXPECT_GE(summary["bestScore"].get<int>(), summary["score"].get<int>());
    for (const char* pool : {"ground", "coin", "gate", "wallNormal", "wallColor", "wallBroken", "effect"}) {
        ASSERT_TRUE(summary["pools"].contains(pool)) << pool;
        // What waits in a pool was created by it, so more idle objects than created ones would
        // mean that one was returned twice.
        EXPECT_LE(summary["pools"][pool]["idle"].get<int>(), summary["pools"][pool]["created"].get<int>())
            << pool;
    }
    EXPECT_EQ(summary["pools"]["ground"]["created"], 200);
}

TEST_F(HeadlessSession, TracesEveryEventAndLogLineWithItsFrame) {
    const nlohmann::json summary = Run();
    std::ifstream in(trace);
    std::set<std::string> events;
    std::set<std::string> phases;
    int64_t lastFrame = 0;
    int logLines = 0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        ASSERT_TRUE(e.contains("frame") && e.contains("event")) << line;
        // Frames may repeat, as many events share one, but must not go back.
        EXPECT_GE(e["frame"].get<int64_t>(), lastFrame) << line;
        lastFrame = e["frame"];
        events.insert(e["event"].get<std::string>());
        if (e["event"] == "phase") phases.insert(e["value"].get<std::string>());
        if (e["event"] == "log") {
            ++logLines;
            EXPECT_TRUE(e["level"] == "info" || e["level"] == "warning" || e["level"] == "error") << line;
            EXPECT_TRUE(e["text"].is_string()) << line;
        }
    }
    for (const char* name : {"stage", "spawned", "tap", "arrive", "score", "wall", "sound", "log", "phase"})
        EXPECT_TRUE(events.count(name)) << name;
    EXPECT_TRUE(phases.count("GameStart") && phases.count("GameRunning"));
    EXPECT_GT(logLines, 0);
    // Ties the two outputs together: no event may carry a frame beyond those the summary says were
    // played.
    EXPECT_LE(lastFrame, summary["frames"].get<int64_t>());
}

// With the game sent to the background every 4000 frames a long autoplayed run goes through the whole
// advertising flow: the banner, the random rule on resume, the card and its close by the bot.
TEST_F(HeadlessSession, APausedAndResumedAutoplayRunTracesTheWholeAdFlow) {
    // Long enough for two pauses, at 4000 and 8000 frames, and for the second card to be closed at
    // frame 8151.
    options.frames = 8300;
    options.pauseEvery = 4000;
    options.seed = 4;
    const nlohmann::json summary = Run();
    std::ifstream in(trace);
    std::vector<std::string> ads;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["event"] != "log") continue;
        const std::string text = e["text"];
        // No prefix in this list is the start of another, so a log line is added at most once. The
        // frame is put in front, which makes the comparison below check order and timing together.
        for (const char* flow : {"Banner View Show", "Banner View Hide", "Interstitial Show",
                                 "Interstitial Destroy", "経過時間:", "インターステシャル表示"})
            if (text.rfind(flow, 0) == 0) ads.push_back(std::to_string(e["frame"].get<int>()) + " " + text);
    }
    // Each resume is 66.65 s after the last show (or the first frame); this seed's draws are above 0.3
    // both times, and the bot closes each card 2.5 s after it came up, once its close button shows.
    EXPECT_EQ(ads, (std::vector<std::string>{
                       "0 Banner View Hide", "1 Banner View Show", "3999 経過時間:6",
                       "3999 インターステシャル表示", "3999 Banner View Hide", "3999 Interstitial Show",
                       "4151 Interstitial Destroy", "4151 Banner View Show", "7999 経過時間:6",
                       "7999 インターステシャル表示", "7999 Banner View Hide", "7999 Interstitial Show",
                       "8151 Interstitial Destroy", "8151 Banner View Show"}));
    EXPECT_EQ(summary["adCloses"], 2);
    EXPECT_EQ(summary["errors"], 0);
}

TEST_F(HeadlessSession, KeepsItsSavesInTheGivenFile) {
    const nlohmann::json summary = Run();
    // With an unchanged total, the comparison below could not show that a new one was saved.
    ASSERT_NE(summary["coins"], 100) << "this seed's run picks up diamonds";
    // Opens the file afresh, as a next launch would. The fallback of -1 tells a missing key from a
    // saved 0.
    EXPECT_EQ(engine::Prefs(prefs).GetInt("COINS", -1), summary["coins"].get<int>());
    EXPECT_EQ(engine::Prefs(prefs).GetInt("HIGHSCORE", -1), summary["bestScore"].get<int>());
}

// Saves that cannot be made (a FIFO given for the file, a file where its folder should be) never
// stop the game: it plays the whole session, says why once on stderr, and the summary counts every
// save that was not made, with the reason among the warnings once.
TEST_F(HeadlessSession, PlaysOnWhenItCannotSaveAndSaysWhyOnce) {
    const std::filesystem::path blocker = prefs.string() + "_blocker";
    struct Case {
        const char* what;
        std::filesystem::path path;
    };
    const Case cases[] = {{"a FIFO", prefs}, {"a file for its folder", blocker / "prefs.json"}};
    // Opening a FIFO normally waits for its other end, and nobody opens that here, so a plain open
    // of the saves would hang the game.
    ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // game starts.
    std::ofstream(blocker) << "not a folder";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.prefsPath = c.path.string();
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadlessGame(options, out, err), 0);
        const nlohmann::json summary = nlohmann::json::parse(out.str());
        EXPECT_EQ(summary["frames"], 900);
        EXPECT_GT(summary["arrivals"].get<int>(), 0);
        EXPECT_GT(summary["saveErrors"].get<int>(), 0);
        const std::string said = err.str();
        // One line on stderr, however many saves failed; saveErrors holds their number.
        ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("ricochet: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.path.string()), std::string::npos) << said;
        // Cuts the reason out of the line: the prefix has 10 characters and the newline is 1,
        // hence 11. A line of 50 characters leaves a reason of 39, which must be a key in
        // warningsByText as it stands.
        const std::string why = said.substr(std::string("ricochet: ").size(), said.size() - 11);
        EXPECT_EQ(summary["warningsByText"].value(why, 0), 1) << summary["warningsByText"];
    }
    struct stat info {};
    // lstat looks at the path itself. The FIFO must still be there, not replaced by a regular
    // file, and the blocker must keep its content.
    ASSERT_EQ(::lstat(prefs.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(ReadAll(blocker), "not a folder");
    // TearDown does not know this file, so the test removes it.
    std::filesystem::remove(blocker);
}

TEST_F(HeadlessSession, RefusesABadSceneFileNamingTheValue) {
    const auto bad = std::filesystem::temp_directory_path() /
                     ("ricochet_bad_scene_" + std::to_string(::getpid()) + ".json");
    // Valid JSON without any of the sections, so the refusal comes from the check of the contents
    // and not from the parser.
    std::ofstream(bad) << "{}";
    options.scenePath = bad.string();
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadlessGame(options, out, err), EXIT_START_FAILED);
    // A game that did not start prints no summary, so tools reading stdout get nothing to mistake
    // for a result.
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("GeneratorSettingParams is missing"), std::string::npos) << err.str();
    std::filesystem::remove(bad);
}

TEST_F(HeadlessSession, TheTestBallBouncesInItsYardAndTurnsOnEveryTap) {
    options.scenePath = std::string(TEST_PLAYER_SCENE);
    options.frames = 600;
    struct Case {
        bool autoplay;
        int turns;
    };
    // 600 frames at 60 a second are 10 s, so a tap each second makes 10 turns; without autoplay
    // nobody taps and there are none.
    for (const Case c : {Case{false, 0}, Case{true, 10}}) {  // autoplay taps once a second
        options.autoplay = c.autoplay;
        const nlohmann::json summary = Run();
        EXPECT_EQ(summary["scene"], "test-player");
        EXPECT_EQ(summary["frames"], 600);
        EXPECT_EQ(summary["turns"], c.turns) << "autoplay " << c.autoplay;
        // 10 units a second across a yard 6 wide: a wall about every half second, a tap or not.
        EXPECT_GE(summary["bounces"].get<int>(), 10) << "autoplay " << c.autoplay;
    }
}

TEST_F(HeadlessSession, TheBotSendsItsBestToTheGamesOwnRankingKeptBesideTheSaves) {
    options.missRate = 0.3;  // a first result soon
    options.frames = 1500;
    const nlohmann::json summary = Run();
    EXPECT_EQ(summary["errors"], 0);
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(Count(lines, "Start Send"), 1);
    EXPECT_EQ(Count(lines, "Update User Complete"), 1);
    EXPECT_GE(Count(lines, "Name:Bot 3 Score:"), 1);
    EXPECT_TRUE(std::filesystem::exists(ServiceData() / "ranking.sqlite3"));
    ASSERT_TRUE(std::filesystem::exists(SessionFile()));
    // Exactly read and write for the owner: the file lets a launch sign in as this player, so
    // other users must not read it.
    EXPECT_EQ(std::filesystem::status(SessionFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The next launch is signed in at once, as the same player.
    const std::string signedIn = lines[static_cast<size_t>(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& l) { return l.rfind("Signed in ", 0) == 0; }) -
        lines.begin())];
    // Same options and files, so this launch finds the session the first one stored.
    Run();
    const std::vector<std::string> again = LogLines();
    // The two counts work together: the one sign-in of this launch is the very line of the first.
    // They also rely on the trace starting anew with each run; an appended one would count two.
    EXPECT_EQ(Count(again, signedIn), 1);
    EXPECT_EQ(Count(again, "Signed in "), 1);
}

TEST_F(HeadlessSession, OfflineTheBoardNeverSignsInAndTheBotPlaysOn) {
    options.offline = true;
    options.missRate = 0.3;
    options.frames = 1500;
    const nlohmann::json summary = Run();
    // A finished result means there was a score to send, which gives the zero for Start Send below
    // its meaning. Run has already checked that being offline leaves stderr empty and the exit
    // code 0.
    EXPECT_GE(summary["results"].get<int>(), 1);
    const std::vector<std::string> lines = LogLines();
    // The failure is logged once in the whole session, not again for each result.
    EXPECT_EQ(Count(lines, "Register Error"), 1);
    EXPECT_EQ(Count(lines, "Signed in "), 0);
    EXPECT_EQ(Count(lines, "Start Send"), 0);
}

}  // namespace
}  // namespace app
