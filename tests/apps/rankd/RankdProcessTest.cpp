// ricochet-rankd as a process: every acknowledged write survives SIGKILL, and SIGTERM drains and
// exits cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/server/support/ChildProcess.h"
#include "tests/server/support/TemporaryFolder.h"
#include "tests/server/support/TestHttpClient.h"

namespace rankd {
namespace {

using namespace std::chrono_literals;
using server::test::EventStreamClient;
using server::test::TestHttpClient;

// The executable started with args, its output read through a pipe.
class RankdProcess : public server::test::ChildProcess {
  public:
    explicit RankdProcess(const std::vector<std::string>& args) : ChildProcess(RANKD_EXE, args) {}
};

// An empty uid marks a sign-up that failed; the writer threads below stop on it.
struct Player {
    std::string uid;
    std::string token;
};

// Parsing with exceptions turned off makes a malformed body a value that is not an object, so
// broken JSON and any status other than 200 both come back as an empty Player instead of a throw.
Player SignUp(uint16_t port) {
    const auto result = server::test::Fetch(port, "POST", "/v1/accounts:signUp", "{}");
    const auto body = nlohmann::json::parse(result.body, nullptr, false);
    if (result.status != 200 || !body.is_object()) return {};
    return {body["localId"], body["idToken"]};
}

// Works in three stages on one data folder: writers record what was acknowledged until the process
// is killed, a second process serves the ranking from the same folder, and at last the database is
// read directly, row by row.
TEST(RankdProcessTest, EveryAcknowledgedWriteSurvivesSigkillAndARestart) {
    server::test::TemporaryFolder folder;
    // Both processes get these arguments, so the second one finds the folder the first one left.
    // Port 0 lets the system pick a free port, which WaitForPort then reports. The limits lie far
    // above the 8 * 40 = 320 sign-ups and 320 writes made here, so no writer is refused for its
    // rate.
    const std::vector<std::string> args = {"--port",
                                           "0",
                                           "--data",
                                           (folder.Path() / "data").string(),
                                           "--signups-per-hour",
                                           "100000",
                                           "--writes-per-minute",
                                           "100000"};
    constexpr int THREADS = 8;
    constexpr int PLAYERS_PER_THREAD = 40;
    // Filled in only after a reply of 200. A write that was stored but whose reply was lost is
    // missing here, and the checks below must allow for that.
    std::map<std::string, int> acknowledged;  // uid -> the score of its acknowledged write
    {
        RankdProcess rankd(args);
        const uint16_t port = rankd.WaitForPort(5s);
        ASSERT_NE(port, 0) << rankd.Output();
        std::mutex mutex;
        std::atomic<bool> killed{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < THREADS; ++t) {
            // t is captured by value because the loop goes on changing it; everything else is
            // shared by reference and has to outlive the threads.
            writers.emplace_back([&, t] {
                TestHttpClient client(port, 2s);
                for (int i = 0; i < PLAYERS_PER_THREAD && !killed; ++i) {
                    const Player player = SignUp(port);
                    // Once the service is killed, sign-ups and writes start to fail. That is
                    // expected, so the thread just ends without reporting a failure.
                    if (player.uid.empty()) return;
                    // Scores differ between players because i stays below 1000: thread 3 with its
                    // player 7 writes 3007 under the name p3007. A row mixed up with another
                    // player's would therefore show.
                    const int score = t * 1000 + i;
                    const auto result = client.Send(
                        "PATCH", "/UserKey/" + player.uid + ".json?auth=" + player.token,
                        nlohmann::json({{"Name", "p" + std::to_string(score)}, {"HighScore", score}}).dump());
                    if (result.status != 200) return;
                    std::lock_guard lock(mutex);
                    acknowledged[player.uid] = score;
                }
            });
        }
        // Killed while the writers are still going, so some writes are in flight.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Waits until half of the 320 writes, 160, are acknowledged, or until the deadline passes,
        // so a stuck service cannot hang the test.
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // The lock is released before the sleep, otherwise the writers could not record
                // their results in the meantime.
                std::lock_guard lock(mutex);
                if (acknowledged.size() >= THREADS * PLAYERS_PER_THREAD / 2) break;
            }
            std::this_thread::sleep_for(1ms);
        }
        // The signal goes out before the flag is set. The other way round, the writers could
        // finish their requests and stop first, leaving nothing in flight at the kill.
        rankd.Signal(SIGKILL);
        killed = true;
        // Joined before the block ends, since the threads use its mutex and flag, and destroying a
        // thread that is still joinable terminates the program. After this the map can be read
        // without the lock.
        for (auto& w : writers) w.join();
        // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
        EXPECT_EQ(rankd.WaitExit(5s), 128 + SIGKILL);
    }
    // The wait above also ends at its deadline; without this check a run with hardly any writes
    // would pass as proof.
    ASSERT_GE(acknowledged.size(), size_t(THREADS * PLAYERS_PER_THREAD / 2));

    {
        // The restarted service recovers the file and serves the best of what was acknowledged.
        RankdProcess rankd(args);
        const uint16_t port = rankd.WaitForPort(5s);
        ASSERT_NE(port, 0) << rankd.Output();
        const Player reader = SignUp(port);
        const auto top = server::test::Fetch(
            port, "GET", "/Ranking.json?orderBy=%22HighScore%22&limitToLast=1&auth=" + reader.token);
        ASSERT_EQ(top.status, 200u) << top.body;
        int best = -1;
        for (const auto& [uid, score] : acknowledged) best = std::max(best, score);
        // At least, not equal: a write whose reply was lost in the kill may have been stored with
        // a higher score than any acknowledged one.
        EXPECT_GE(nlohmann::json::parse(top.body).begin().value()["HighScore"].get<int>(), best);
        // The service has to be gone, with a clean exit, before its database file is opened
        // directly.
        rankd.Signal(SIGTERM);
        ASSERT_EQ(rankd.WaitExit(5s), 0);
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((folder.Path() / "data" / "ranking.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // The inner join gives a row only when the player is in both tables, so a write that reached
    // just one of them counts as lost.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT u.name, u.high_score, r.high_score FROM user_key u "
                                 "JOIN ranking r ON r.key = u.uid WHERE u.uid = ?1",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    size_t found = 0;
    for (const auto& [uid, score] : acknowledged) {
        sqlite3_bind_text(stmt, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                      "p" + std::to_string(score));
            EXPECT_EQ(sqlite3_column_int(stmt, 1), score);
            EXPECT_EQ(sqlite3_column_int(stmt, 2), score);
            ++found;
        } else {
            // Does not end the test, so every lost write is listed in one run.
            ADD_FAILURE() << "the acknowledged write of " << uid << " is lost";
        }
        // A statement that has returned a row must be reset before a new uid can be bound to it.
        sqlite3_reset(stmt);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(found, acknowledged.size());
}

TEST(RankdProcessTest, SigtermEndsStreamsAndExitsWithZero) {
    server::test::TemporaryFolder folder;
    RankdProcess rankd({"--port", "0", "--data", folder.Path().string()});
    const uint16_t port = rankd.WaitForPort(5s);
    ASSERT_NE(port, 0) << rankd.Output();
    const Player reader = SignUp(port);
    EventStreamClient stream(port,
                             "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + reader.token);
    ASSERT_EQ(stream.Status(), 200u);
    // Reading a first event proves that the stream is live before the signal is sent.
    ASSERT_TRUE(stream.Next(2s));
    // Holds a second connection that has had its answer and now sits idle, so the exit is tested
    // against both a running stream and a quiet client.
    TestHttpClient idle(port);
    ASSERT_EQ(
        idle.Send("GET", "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + reader.token).status,
        200u);

    const auto start = std::chrono::steady_clock::now();
    rankd.Signal(SIGTERM);
    EXPECT_EQ(rankd.WaitExit(5s), 0);
    // Tighter than the 5 s that WaitExit allows: open connections must not hold up the exit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_NE(rankd.Output().find("ricochet-rankd stopped"), std::string::npos) << rankd.Output();
    // Reads off whatever was sent before the end, so that Ended then speaks about the connection
    // and not about events still waiting.
    while (stream.Next(1s)) {
    }
    EXPECT_TRUE(stream.Ended());
    EXPECT_TRUE(idle.ClosedByPeer());
}

TEST(RankdProcessTest, AFolderThatCannotHoldTheDataStopsTheStartWithAMessage) {
    server::test::TemporaryFolder folder;
    // A regular file stands where a parent folder would be needed, so the data folder below it
    // cannot be created, whatever rights the test runs with.
    const auto blocker = folder.Path() / "file";
    { std::ofstream(blocker) << "x"; }
    RankdProcess rankd({"--port", "0", "--data", (blocker / "data").string()});
    EXPECT_EQ(rankd.WaitExit(5s), 1);
}

TEST(RankdProcessTest, OnePortServesTheGamePageAndTheRanking) {
    server::test::TemporaryFolder folder;
    // The packed copy holds different bytes from the plain one, so the body tells which file was
    // served. The plain one is built with an explicit length of 4, because its first byte is a NUL
    // that would otherwise end the string.
    const auto site = folder.Path() / "web";
    std::filesystem::create_directories(site);
    { std::ofstream(site / "index.html") << "<!doctype html><title>Ricochet Road</title>"; }
    { std::ofstream(site / "ricochet.wasm") << std::string("\0asm", 4); }
    { std::ofstream(site / "ricochet.wasm.gz") << "packed"; }
    RankdProcess rankd({"--port", "0", "--data", (folder.Path() / "data").string(), "--static", site.string(),
                        "--allow-origin", "http://127.0.0.1:8080"});
    const uint16_t port = rankd.WaitForPort(5s);
    ASSERT_NE(port, 0) << rankd.Output();

    TestHttpClient client(port);
    // The query is meant for the page itself and must not keep the root path from giving
    // index.html.
    const auto page = client.Send("GET", "/?seed=1&autoplay");
    EXPECT_EQ(page.status, 200u);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.body, "<!doctype html><title>Ricochet Road</title>");
    // The type stays that of the plain file, while the encoding header tells the client to unpack
    // the body.
    const auto wasm = client.SendWith("GET", "/ricochet.wasm", {{"Accept-Encoding", "gzip, deflate"}});
    EXPECT_EQ(wasm.contentType, "application/wasm");
    EXPECT_EQ(wasm.Header("Content-Encoding"), "gzip");
    EXPECT_EQ(wasm.body, "packed");

    const Player player = SignUp(port);
    ASSERT_FALSE(player.uid.empty());
    // A browser asks this before it sends a PATCH from another origin, and it sends no token
    // along, so the answer must not depend on one.
    const auto preflight =
        client.SendWith("OPTIONS", "/UserKey/" + player.uid + ".json",
                        {{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "PATCH"}});
    EXPECT_EQ(preflight.status, 204u);
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    // The data folder lies beside the served one, so this path would climb out of the site.
    EXPECT_EQ(client.Send("GET", "/../data/secret").status, 400u);
    // Signing up alone does not enter a player in the ranking, and an empty ranking is the JSON
    // value null.
    EXPECT_EQ(
        client.Send("GET", "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + player.token).body,
        "null");
}

TEST(RankdProcessTest, AFolderToServeThatIsMissingStopsTheStart) {
    server::test::TemporaryFolder folder;
    // The data folder exists, which leaves the missing static folder as the reason for the exit.
    RankdProcess rankd(
        {"--port", "0", "--data", folder.Path().string(), "--static", (folder.Path() / "missing").string()});
    EXPECT_EQ(rankd.WaitExit(5s), 1);
    EXPECT_NE(rankd.Output().find("not a readable folder"), std::string::npos) << rankd.Output();
}

}  // namespace
}  // namespace rankd
