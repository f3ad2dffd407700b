// Where the game keeps its ranking's files, and the ranking service it runs itself when the scene
// file names none.
#include "apps/ricochet/LocalRanking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "engine/net/CurlTransport.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// An empty url stands for a scene file that names no ranking service. That is the case in which
// RankingFilesFor gives a data folder for a service of the game's own.
game::RankingControllerConfig Configured(std::string url, std::string key = {}) {
    game::RankingControllerConfig c;
    c.databaseUrl = std::move(url);
    c.apiKey = std::move(key);
    return c;
}

TEST(RankingFiles, LieBesideTheSavesFileAndNameTheServiceTheSessionBelongsTo) {
    const fs::path prefs = "/home/player/.local/share/ricochet-road/ricochet/prefs.json";
    const RankingFiles local = RankingFilesFor(prefs, Configured(""));
    EXPECT_EQ(local.serviceData, prefs.parent_path() / "prefs-ranking-service");
    EXPECT_EQ(local.sessionFile, prefs.parent_path() / "prefs-ranking-session-local.json");

    const RankingFiles hosted = RankingFilesFor("/tmp/bot/p.json", Configured("https://ranking.example"));
    EXPECT_TRUE(hosted.serviceData.empty()) << "no service of the game's own";
    EXPECT_EQ(hosted.sessionFile.parent_path(), "/tmp/bot");
    const std::string name = hosted.sessionFile.filename().string();
    // rfind with position 0 can match only at the start, so a result of 0 means the name has this
    // prefix.
    EXPECT_EQ(name.rfind("p-ranking-session-", 0), 0u) << name;
    // The prefix has 18 characters, then come 16 that differ from service to service and 5 for
    // ".json": 39 in all.
    EXPECT_EQ(name.size(), std::string("p-ranking-session-").size() + 16 + 5) << name;
    // A session is only ever shown to the service that issued it.
    EXPECT_NE(RankingFilesFor("/tmp/bot/p.json", Configured("https://other.example")).sessionFile,
              hosted.sessionFile);
    // The key counts as part of the service's identity: the same url with another key gets a
    // session file of its own.
    EXPECT_NE(RankingFilesFor("/tmp/bot/p.json", Configured("https://ranking.example", "k")).sessionFile,
              hosted.sessionFile);
    // The name must depend on nothing but its inputs, or the next launch would not find the
    // session again.
    EXPECT_EQ(RankingFilesFor("/tmp/bot/p.json", Configured("https://ranking.example")).sessionFile,
              hosted.sessionFile);

    // An empty saves path means saves kept in memory, so there is no folder to put either file
    // beside.
    const RankingFiles inMemory = RankingFilesFor({}, Configured(""));
    EXPECT_TRUE(inMemory.serviceData.empty() && inMemory.sessionFile.empty());
}

// A sign-up, as the game's client makes it, answered by whatever serves url.
int SignUpStatus(const std::string& url) {
    engine::CurlTransport transport;
    engine::HttpRequest request;
    request.method = "POST";
    request.url = url + "/v1/accounts:signUp?key=any";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"returnSecureToken":true})";
    // The callback holds a reference to this promise, so it is declared before the call and
    // destroyed after it.
    std::promise<int> status;
    engine::HttpCall call =
        transport.Send(request, [&](const engine::HttpResponse& r) { status.set_value(r.status); });
    // Blocks until the callback has delivered a status; there is no time-out here.
    return status.get_future().get();
}

// The process id keeps test processes running side by side out of each other's folder. Tests
// within one process share the name, so each must leave it removed for the next. The fixture only
// names the folder and does not create it, which lets a test check that nothing was written.
class LocalRankingTest : public ::testing::Test {
  protected:
    ~LocalRankingTest() override { fs::remove_all(folder); }
    fs::path folder = fs::temp_directory_path() / ("ricochet-local-ranking-" + std::to_string(::getpid()));
};

TEST_F(LocalRankingTest, RunsTheServiceOnLoopbackWithItsDataBesideTheSaves) {
    const RankingFiles files = RankingFilesFor(folder / "prefs.json", Configured(""));
    game::RankingControllerConfig ranking;
    {
        // The inner scope ends the service before the last check, which is about what remains on
        // disk afterwards.
        LocalRanking local;
        std::string error;
        ASSERT_TRUE(local.Start(files, ranking, error)) << error;
        EXPECT_TRUE(local.Running());
        EXPECT_EQ(local.DataFolder(), files.serviceData);
        EXPECT_EQ(ranking.databaseUrl, local.BaseUrl());
        // Only the host is fixed; the port after the colon is left open.
        EXPECT_EQ(ranking.databaseUrl.rfind("http://127.0.0.1:", 0), 0u) << ranking.databaseUrl;
        EXPECT_EQ(SignUpStatus(ranking.databaseUrl), 200);
        EXPECT_TRUE(fs::exists(files.serviceData / "ranking.sqlite3"));
        // The mask keeps just the nine permission bits, which must be exactly read and write for
        // the owner (0600).
        EXPECT_EQ(fs::status(files.serviceData / "secret").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_TRUE(fs::exists(files.serviceData)) << "the leaderboard stays for the next launch";
}

TEST_F(LocalRankingTest, LeavesAConfiguredServiceAlone) {
    game::RankingControllerConfig ranking = Configured("https://ranking.example");
    LocalRanking local;
    std::string error;
    // Having nothing to start counts as success, so callers must ask Running() to learn whether a
    // local service exists.
    EXPECT_TRUE(local.Start(RankingFilesFor(folder / "prefs.json", ranking), ranking, error));
    EXPECT_FALSE(local.Running());
    EXPECT_EQ(ranking.databaseUrl, "https://ranking.example");
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(LocalRankingTest, WithSavesInMemoryKeepsItsDataInATemporaryFolderItRemoves) {
    game::RankingControllerConfig ranking;
    // Declared outside the scope because the path is still needed once the service is gone.
    fs::path data;
    {
        LocalRanking local;
        std::string error;
        ASSERT_TRUE(local.Start(RankingFilesFor({}, ranking), ranking, error)) << error;
        EXPECT_EQ(SignUpStatus(ranking.databaseUrl), 200);
        data = local.DataFolder();
        EXPECT_EQ(data.parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(fs::exists(data / "ranking.sqlite3"));
    }
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(LocalRankingTest, AServiceThatCannotStartSaysWhyAndLeavesTheBoardWithoutAService) {
    fs::create_directories(folder);
    const RankingFiles files = RankingFilesFor(folder / "prefs.json", Configured(""));
    // A regular file at this path keeps a folder from being made there, whatever rights the user
    // running the test has. The temporary stream closes at the end of the statement, so the file
    // is in place before Start.
    std::ofstream(files.serviceData) << "a file where the folder should be";
    game::RankingControllerConfig ranking;
    LocalRanking local;
    std::string error;
    EXPECT_FALSE(local.Start(files, ranking, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(local.Running());
    EXPECT_EQ(ranking.databaseUrl, "");
}

}  // namespace
}  // namespace app
