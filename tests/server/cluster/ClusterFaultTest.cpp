// The shared ranking against its real pieces (PostgreSQL, several ricochet-rankd processes, HAProxy)
// and their faults: an instance killed under its listeners, the database killed under a write load,
// one player written on two instances at once, and bad requests through the balancer.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/server/cluster/TestCluster.h"
#include "tests/server/support/TestHttpClient.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The query ends in "auth=" so that a token can be appended directly. The %22 are the encoded
// quotes around the orderBy value.
constexpr const char* TOP = "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=";

struct Player {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
};

// A failed sign-up gives a Player with empty fields, so callers check the uid before going on.
// Parsing without exceptions turns a body that isn't JSON into a value that is no object, which
// takes the same path.
Player SignUp(uint16_t port) {
    const HttpResult result = Fetch(port, "POST", "/v1/accounts:signUp", R"({"returnSecureToken":true})");
    const json body = json::parse(result.body, nullptr, false);
    if (result.status != 200 || !body.is_object()) return {};
    return {body["localId"], body["idToken"], body["refreshToken"]};
}

std::string WriteTarget(const Player& player) {
    return "/UserKey/" + player.uid + ".json?auth=" + player.idToken;
}

// Sends both fields in one PATCH, so a write that is acknowledged covers the name and the score
// together.
HttpResult Write(uint16_t port, const Player& player, const std::string& name, int score) {
    return Fetch(port, "PATCH", WriteTarget(player), json({{"Name", name}, {"HighScore", score}}).dump());
}

// The best score of a put frame's window, or -1.
int BestOf(const std::string& putData) {
    const json frame = json::parse(putData, nullptr, false);
    int best = -1;
    // An empty window arrives as null data, which leaves best at -1, as does a frame that doesn't
    // parse.
    if (frame.is_object() && frame["data"].is_object()) {
        for (const auto& [key, entry] : frame["data"].items())
            best = std::max(best, entry["HighScore"].get<int>());
    }
    return best;
}

// A live listener that reconnects through port as the game's client does: 0.5 s doubling.
struct Listener {
    std::unique_ptr<EventStreamClient> stream;
    int reconnects = 0;

    // Retries on a refused connection and on a status other than 200 alike. The waits are 0.5, 1,
    // 2 seconds and so on, so quick failures put the attempts at about 0, 0.5, 1.5 and 3.5
    // seconds. The deadline is checked before an attempt, not during the sleep, so a call can
    // outlast its budget by the last wait.
    bool Connect(uint16_t port, const std::string& token, std::chrono::milliseconds budget) {
        auto backoff = 500ms;
        const auto deadline = std::chrono::steady_clock::now() + budget;
        while (std::chrono::steady_clock::now() < deadline) {
            try {
                // The new stream is built before the old one is replaced, so a constructor that
                // throws leaves the previous stream in place.
                stream = std::make_unique<EventStreamClient>(port, TOP + token, 2s);
                if (stream->Status() == 200) return true;
            } catch (const std::exception&) {
            }
            std::this_thread::sleep_for(backoff);
            backoff *= 2;
            ++reconnects;
        }
        return false;
    }
};

// Holds nothing itself: each test starts its own TestCluster, so a killed process or stored row
// can't reach the next test.
class ClusterFaultTest : public ::testing::Test {};

// Opens listeners through the balancer, kills one instance, writes a better score and then expects
// that score on every listener, whether its stream survived or had to be opened again.
TEST_F(ClusterFaultTest, ListenersOfAKilledInstanceComeBackThroughTheBalancerToTheCurrentWindow) {
    TestCluster cluster(2);
    const uint16_t balancer = cluster.BalancerPort();
    const Player player = SignUp(balancer);
    ASSERT_FALSE(player.uid.empty());
    ASSERT_EQ(Write(balancer, player, "first", 10).status, 200u);

    constexpr int LISTENERS = 8;
    std::vector<Listener> listeners(LISTENERS);
    for (Listener& l : listeners) {
        ASSERT_TRUE(l.Connect(balancer, player.idToken, 3s));
        // Taking the opening window here means that the next data frame read from a surviving
        // stream is the one caused by the second write.
        const auto first = l.stream->NextData(3s);
        ASSERT_TRUE(first && first->event == "put");
        EXPECT_EQ(BestOf(first->data), 10);
    }
    // SIGKILL can't be handled, so the instance gets no chance to say goodbye to its listeners or
    // finish work.
    cluster.Instance(0).Signal(SIGKILL);
    // The exit code follows the shell's convention of 128 plus the signal number, here 137.
    // Waiting for it makes sure the process is gone before the next write.
    ASSERT_EQ(cluster.Instance(0).WaitExit(5s), 128 + SIGKILL);

    // Acknowledged while the listeners of the dead instance are away.
    ASSERT_EQ(Write(balancer, player, "second", 20).status, 200u);
    int cut = 0;
    for (Listener& l : listeners) {
        // A cut stream ends at once, so the wait only runs long for a live one on a loaded machine.
        auto frame = l.stream->NextData(10s);
        // No frame can mean a cut stream or a live one that stayed silent. Only the first is
        // expected here, and Ended() tells them apart.
        if (!frame) {
            ASSERT_TRUE(l.stream->Ended()) << "a listener of the live instance missed the new window";
            ++cut;
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(l.Connect(balancer, player.idToken, 5s));
            // Four seconds leave room for the attempts at about 0, 0.5, 1.5 and 3.5 seconds.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "not back within the first backoffs";
            // A fresh stream opens with the current window, so the score written while this
            // listener was away must be in its first frame.
            frame = l.stream->NextData(10s);
        }
        ASSERT_TRUE(frame && frame->event == "put");
        EXPECT_EQ(BestOf(frame->data), 20) << frame->data;
    }
    // Between 1 and 7 of the 8 streams must have been cut. With 0 the reconnect path would go
    // untested, and with 8 nothing would show that a surviving stream receives the write.
    EXPECT_GT(cut, 0) << "no listener was on the killed instance";
    EXPECT_LT(cut, LISTENERS) << "every listener was on the killed instance";
    // Asks the database itself, so the check doesn't rest on what an instance holds in memory.
    const auto stored =
        cluster.Database().Query("SELECT name, high_score FROM ranking WHERE key = $1", {player.uid});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (Row{"second", "20"}));
}

// Six writers keep raising their own scores while the database is killed and started again. What
// counts is the promise behind a 200: each score answered that way must be found in both tables
// afterwards.
TEST_F(ClusterFaultTest,
       ThePostgresKilledUnderWritesLosesNoAcknowledgedWriteAndInstancesRecoverByThemselves) {
    TestCluster cluster(2);
    const uint16_t balancer = cluster.BalancerPort();
    constexpr int WRITERS = 6;
    std::vector<Player> players;
    for (int i = 0; i < WRITERS; ++i) {
        players.push_back(SignUp(balancer));
        ASSERT_FALSE(players.back().uid.empty());
    }
    // Guards the maps that the writers fill and the main thread polls. The phase and stop flags
    // are atomic and are read without it.
    std::mutex mutex;
    std::map<std::string, int> acknowledged;  // uid -> its greatest acknowledged score
    std::map<unsigned, int> statuses;
    std::atomic<int> phase{0};  // 0 before the kill, 1 during the outage, 2 once restarted
    std::map<int, std::map<unsigned, int>> statusesByPhase;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w) {
        writers.emplace_back([&, w] {
            auto client = std::make_unique<TestHttpClient>(balancer, 5s);
            // Scores rise by one per request and no two writers share a player, so the latest
            // acknowledged score of a player is also the greatest.
            for (int score = 1; !stop; ++score) {
                // The phase is read before the request and compared again after the answer. A
                // request sent in phase 0 and answered in phase 1 is counted under -1, since it
                // can't be said which side of the kill it belongs to.
                const int seen = phase;
                const HttpResult result = client->Send("PATCH", WriteTarget(players[w]),
                                                       json({{"Name", "w"}, {"HighScore", score}}).dump());
                std::lock_guard lock(mutex);
                ++statusesByPhase[seen == phase ? seen : -1][result.status];
                if (result.status == 200) acknowledged[players[w].uid] = score;
                if (result.status == 503) {
                    EXPECT_EQ(json::parse(result.body, nullptr, false)["error"].is_string(), true)
                        << result.body;
                }
                // While the database is away a 503 is the one acceptable refusal; any other
                // status, such as a gateway error from the balancer, fails the test.
                if (result.status != 200 && result.status != 503)
                    ADD_FAILURE() << result.status << " " << result.body;
                // A connection that the other side won't keep open can't carry the next request,
                // so the writer goes on with a new client.
                if (!result.keepAlive || result.status == 0)
                    client = std::make_unique<TestHttpClient>(balancer, 5s);
                // Refusals come back quickly, and without a pause the writers would spin on them.
                if (result.status == 503) std::this_thread::sleep_for(10ms);
            }
        });
    }
    std::this_thread::sleep_for(400ms);
    cluster.Database().Kill();
    phase = 1;
    std::this_thread::sleep_for(700ms);
    cluster.Database().Start();
    phase = 2;
    // The instances reconnect with backoff: acknowledged writes resume without restarting them.
    const auto restarted = std::chrono::steady_clock::now();
    bool resumed = false;
    while (!resumed && std::chrono::steady_clock::now() - restarted < 10s) {
        std::this_thread::sleep_for(50ms);
        std::lock_guard lock(mutex);
        // Counts only writes that began and ended in phase 2. More than 50 shows steady service
        // and not a lucky single answer. The lock is taken after the sleep, so the writers aren't
        // held up by it.
        resumed = statusesByPhase[2][200] > 50;
    }
    stop = true;
    // After the joins no thread touches the maps any more, so the checks below read them without
    // the lock.
    for (auto& t : writers) t.join();
    EXPECT_TRUE(resumed) << "writes did not resume after PostgreSQL came back";
    EXPECT_GT(statusesByPhase[0][200], 0);
    EXPECT_GT(statusesByPhase[1][503], 0) << "no write was refused while PostgreSQL was down";
    EXPECT_EQ(statusesByPhase[1][200], 0) << "a write was acknowledged while PostgreSQL was down";

    // The stored score may exceed the acknowledged one: a write can be committed while its answer
    // is lost, for example 58 stored when 57 was the last 200. A smaller value would mean a lost
    // write. The join also requires the player's row in both tables.
    for (const auto& [uid, score] : acknowledged) {
        const auto rows = cluster.Database().Query(
            "SELECT u.high_score, r.high_score FROM user_key u JOIN ranking r ON r.key = u.uid WHERE u.uid = "
            "$1",
            {uid});
        ASSERT_EQ(rows.size(), 1u) << uid;
        EXPECT_GE(std::stoi(*rows[0][0]), score) << "an acknowledged write was lost";
        EXPECT_GE(std::stoi(*rows[0][1]), score) << "an acknowledged ranking was lost";
    }
    // Each instance's window was read again after reconnecting: both show the stored best.
    const auto best = cluster.Database().Query("SELECT max(high_score) FROM ranking");
    // Goes to the instances directly, because the balancer would hide which one answered. Each
    // gets up to 3 seconds to catch up.
    for (size_t i = 0; i < cluster.Instances(); ++i) {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        int shown = -1;
        while (std::chrono::steady_clock::now() < deadline) {
            const HttpResult top = Fetch(cluster.InstancePort(i), "GET", TOP + players[0].idToken);
            // A plain GET returns the bare window, so it is wrapped in "data" to take the shape of
            // the put frame that BestOf reads.
            shown = BestOf(json({{"data", json::parse(top.body, nullptr, false)}}).dump());
            if (shown == std::stoi(*best[0][0])) break;
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(shown, std::stoi(*best[0][0])) << "instance " << i;
    }
}

// Two instances share no memory, so the rule "greater score, later name" has to hold in the
// database when both write the same player at once.
TEST_F(ClusterFaultTest, OnePlayerWrittenOnTwoInstancesAtOnceKeepsTheGreaterScoreAndTheLaterName) {
    TestCluster cluster(2);
    const uint16_t a = cluster.InstancePort(0);
    const uint16_t b = cluster.InstancePort(1);
    Player player = SignUp(a);
    ASSERT_FALSE(player.uid.empty());
    // Signed up on one, refreshed and served on the other.
    const HttpResult refreshed =
        Fetch(b, "POST", "/v1/token", "grant_type=refresh_token&refresh_token=" + player.refreshToken,
              "application/x-www-form-urlencoded");
    ASSERT_EQ(refreshed.status, 200u) << refreshed.body;
    EXPECT_EQ(json::parse(refreshed.body)["user_id"], player.uid);
    // The same uid with the id token that b issued, so the writes to b also show that b's tokens
    // work there.
    const Player onB{player.uid, json::parse(refreshed.body)["id_token"], player.refreshToken};

    // A listener on b sees what is written on a.
    EventStreamClient listener(b, TOP + onB.idToken, 3s);
    ASSERT_EQ(listener.Status(), 200u);
    // Nobody has a score yet, so the window is null. Reading it here leaves only changes for the
    // end of the test.
    ASSERT_EQ(listener.NextData(3s)->data, R"({"path":"/","data":null})");

    int greatest = 0;
    for (int round = 0; round < 20; ++round) {
        // The factors make scores rise and fall on both sides: round 1 gives 37 and 53, round 2
        // gives 74 and 9, round 3 gives 10 and 62. In round 3 the stored score must stay at 74,
        // although both writes are lower.
        const int scoreA = (round * 37) % 101;
        const int scoreB = (round * 53) % 97;
        greatest = std::max({greatest, scoreA, scoreB});
        HttpResult resultA, resultB;
        std::atomic<int> ready{0};
        auto at = [&](uint16_t port, const Player& p, const std::string& name, int score, HttpResult& out) {
            TestHttpClient client(port);
            ++ready;
            // A spinning barrier: both threads have built their clients before either sends, so
            // the two requests overlap as closely as possible.
            while (ready < 2) {
            }
            out = client.Send("PATCH", WriteTarget(p), json({{"Name", name}, {"HighScore", score}}).dump());
        };
        // std::thread copies its arguments, so the result needs std::ref to reach the variable of
        // this round. The joins come before that variable goes out of scope.
        std::thread ta(at, a, player, "a" + std::to_string(round), scoreA, std::ref(resultA));
        std::thread tb(at, b, onB, "b" + std::to_string(round), scoreB, std::ref(resultB));
        ta.join();
        tb.join();
        // Both writers must succeed: losing the race for the name is no error for the client.
        ASSERT_EQ(resultA.status, 200u) << resultA.body;
        ASSERT_EQ(resultB.status, 200u) << resultB.body;
        const auto rows = cluster.Database().Query(
            "SELECT r.name, r.high_score, u.name FROM ranking r JOIN user_key u ON u.uid = r.key WHERE r.key "
            "= $1",
            {player.uid});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(*rows[0][1], std::to_string(greatest)) << "round " << round;
        // Whichever committed later named the player, in the node and its ranking entry alike.
        EXPECT_TRUE(*rows[0][0] == "a" + std::to_string(round) || *rows[0][0] == "b" + std::to_string(round))
            << *rows[0][0];
        // The ranking entry and the player's node are separate rows. Different names would mean
        // that the two writes had interleaved between them.
        EXPECT_EQ(rows[0][0], rows[0][2]);
    }
    // One after the other: the later name, the greater score.
    ASSERT_EQ(Write(a, player, "earlier", 1000).status, 200u);
    ASSERT_EQ(Write(b, onB, "later", 5).status, 200u);
    const json expected = {{player.uid, {{"HighScore", 1000}, {"Name", "later"}}}};
    // Both instances are asked directly, so each must know of the write that went through the
    // other.
    for (uint16_t port : {a, b}) {
        EXPECT_EQ(json::parse(Fetch(port, "GET", TOP + player.idToken).body, nullptr, false), expected)
            << port;
    }
    // b's listener followed: its last window is the final one.
    std::string last;
    while (auto frame = listener.NextData(500ms)) last = frame->data;
    // The loop above stops after 500 ms without data. Only the last frame is compared, so it
    // doesn't matter how many windows came in between.
    EXPECT_EQ(json::parse(last, nullptr, false), json({{"path", "/"}, {"data", expected}}));
}

// Sends each bad request through the balancer and straight to an instance and compares the
// answers, then checks that the tables are still empty.
TEST_F(ClusterFaultTest, BadRequestsGetTheSameAnswersThroughTheBalancerAndStoreNothing) {
    TestCluster cluster(2);
    const uint16_t balancer = cluster.BalancerPort();
    const uint16_t direct = cluster.InstancePort(0);
    const Player player = SignUp(balancer);
    const Player other = SignUp(balancer);
    ASSERT_FALSE(player.uid.empty());
    const std::string own = WriteTarget(player);
    // One request and the status it must get.
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        unsigned status;
    };
    // The bodies fail in turn for a missing brace, an unknown field, a name of 33 characters, a
    // tab (the raw string leaves \t for JSON to decode), a negative score, a fraction, 2147483648,
    // which is one more than a 32-bit int holds, and sheer size. Then come paths with ".." or an
    // encoded slash, tokens that are absent, forged or another player's, and queries outside the
    // one supported form.
    const Case cases[] = {
        {"PATCH", own, R"({"Name":"x","HighScore":5)", 400},
        {"PATCH", own, R"({"Name":"x","Level":3})", 400},
        {"PATCH", own, R"({"Name":"123456789012345678901234567890123"})", 400},
        {"PATCH", own, R"({"Name":"tab\there"})", 400},
        {"PATCH", own, R"({"HighScore":-1})", 400},
        {"PATCH", own, R"({"HighScore":5.0})", 400},
        {"PATCH", own, R"({"HighScore":2147483648})", 400},
        {"PATCH", own, R"({"Name":"x",)" + std::string(5000, ' ') + R"("HighScore":1})", 413},
        {"PATCH", "/UserKey/../Ranking.json?auth=" + player.idToken, R"({"HighScore":1})", 400},
        {"PATCH", "/UserKey%2F" + player.uid + ".json?auth=" + player.idToken, R"({"HighScore":1})", 400},
        {"PATCH", "/UserKey/" + player.uid + ".json", R"({"HighScore":1})", 401},
        {"PATCH", "/UserKey/" + player.uid + ".json?auth=forged", R"({"HighScore":1})", 401},
        {"PATCH", "/UserKey/" + player.uid + ".json?auth=" + other.idToken, R"({"HighScore":1})", 401},
        {"GET", own, "", 401},
        {"GET", "/Ranking.json?limitToLast=5&auth=" + player.idToken, "", 400},
        {"GET", "/Ranking.json?orderBy=%22Name%22&limitToLast=5&auth=" + player.idToken, "", 400},
        {"GET", "/Ranking.json?orderBy=%22HighScore%22&limitToLast=6&auth=" + player.idToken, "", 400},
        {"GET", "/nothing/here", "", 404},
        {"POST", "/v1/token", "grant_type=refresh_token&refresh_token=not-one", 400},
    };
    for (const Case& c : cases) {
        // The token route takes a form body; the other targets get JSON, so the content type isn't
        // what they are refused for.
        const std::string type =
            c.target == "/v1/token" ? "application/x-www-form-urlencoded" : "application/json";
        const HttpResult through = Fetch(balancer, c.method, c.target, c.body, type);
        const HttpResult alone = Fetch(direct, c.method, c.target, c.body, type);
        EXPECT_EQ(through.status, c.status) << c.method << " " << c.target << " " << c.body;
        // Equal bodies matter as much as equal statuses: an error page made by the balancer itself
        // would show up here.
        EXPECT_EQ(through.status, alone.status) << c.target;
        EXPECT_EQ(through.body, alone.body) << c.target;
        EXPECT_TRUE(json::parse(through.body, nullptr, false)["error"].is_string()) << through.body;
    }
    // Two accounts exist by now, so this also shows that signing up alone creates no row in
    // user_key.
    EXPECT_EQ(cluster.Database().Query("SELECT count(*) FROM user_key")[0][0], "0");
    EXPECT_EQ(cluster.Database().Query("SELECT count(*) FROM ranking")[0][0], "0");
    // A name full of SQL's own characters is a name like any other, through the balancer as well.
    const std::string name = R"(x'); DROP TABLE ranking;--")";
    ASSERT_EQ(Write(balancer, player, name, 7).status, 200u);
    // The name must come back character for character, and the query working at all shows that the
    // table is still there.
    EXPECT_EQ(cluster.Database().Query("SELECT name FROM ranking")[0][0], name);
}

}  // namespace
}  // namespace server::test
