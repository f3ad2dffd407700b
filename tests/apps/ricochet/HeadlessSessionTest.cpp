// The headless game's stable interface: the summary line and the trace file, as tools read them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/ricochet/GameSession.h"
#include "engine/core/Prefs.h"

namespace app {
namespace {

class HeadlessSession : public ::testing::Test {
  protected:
    void SetUp() override {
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
        std::filesystem::remove(prefs);
        std::filesystem::remove(trace);
        std::filesystem::remove_all(ServiceData());
        std::filesystem::remove(SessionFile());
    }
    // The game's own ranking, beside the saves.
    std::filesystem::path ServiceData() const {
        return prefs.parent_path() / (prefs.stem().string() + "-ranking-service");
    }
    std::filesystem::path SessionFile() const {
        return prefs.parent_path() / (prefs.stem().string() + "-ranking-session-local.json");
    }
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
        for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
        return n;
    }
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
    for (const char* key : {"frames", "seed", "runs", "arrivals", "score", "bestScore", "coins", "maxCombo",
                            "revives", "phase", "stages", "pools", "wallSeconds"})
        EXPECT_TRUE(summary.contains(key)) << key;
    EXPECT_EQ(summary["frames"], 900);
    EXPECT_EQ(summary["seed"], 3);
    EXPECT_EQ(summary["runs"], 1);
    EXPECT_GT(summary["arrivals"].get<int>(), 0);
    EXPECT_GE(summary["bestScore"].get<int>(), summary["score"].get<int>());
    for (const char* pool : {"ground", "coin", "gate", "wallNormal", "wallColor", "wallBroken", "effect"}) {
        ASSERT_TRUE(summary["pools"].contains(pool)) << pool;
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
    EXPECT_LE(lastFrame, summary["frames"].get<int64_t>());
}

TEST_F(HeadlessSession, KeepsItsSavesInTheGivenFile) {
    const nlohmann::json summary = Run();
    ASSERT_NE(summary["coins"], 100) << "this seed's run picks up diamonds";
    EXPECT_EQ(engine::Prefs(prefs).GetInt("COINS", -1), summary["coins"].get<int>());
    EXPECT_EQ(engine::Prefs(prefs).GetInt("HIGHSCORE", -1), summary["bestScore"].get<int>());
}

TEST_F(HeadlessSession, RefusesABadSceneFileNamingTheValue) {
    const auto bad = std::filesystem::temp_directory_path() /
                     ("ricochet_bad_scene_" + std::to_string(::getpid()) + ".json");
    std::ofstream(bad) << "{}";
    options.scenePath = bad.string();
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadlessGame(options, out, err), EXIT_START_FAILED);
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
    EXPECT_EQ(std::filesystem::status(SessionFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The next launch is signed in at once, as the same player.
    const std::string signedIn = lines[static_cast<size_t>(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& l) { return l.rfind("Signed in ", 0) == 0; }) -
        lines.begin())];
    Run();
    const std::vector<std::string> again = LogLines();
    EXPECT_EQ(Count(again, signedIn), 1);
    EXPECT_EQ(Count(again, "Signed in "), 1);
}

TEST_F(HeadlessSession, OfflineTheBoardNeverSignsInAndTheBotPlaysOn) {
    options.offline = true;
    options.missRate = 0.3;
    options.frames = 1500;
    const nlohmann::json summary = Run();
    EXPECT_GE(summary["results"].get<int>(), 1);
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(Count(lines, "Register Error"), 1);
    EXPECT_EQ(Count(lines, "Signed in "), 0);
    EXPECT_EQ(Count(lines, "Start Send"), 0);
}

}  // namespace
}  // namespace app
