// The game's ranking client and board against the real ranking service over HTTP on loopback:
// sign-up, writes, the top five, live lists, a service that goes away and comes back on its port,
// and a sign-in kept from one launch to the next. Nothing here stands in for either side.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <thread>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/CurlTransport.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/StartRoutine.h"
#include "game/ranking/FirebaseRanking.h"
#include "tests/e2e/LocalService.h"
#include "tests/game/ranking/BoardFixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using game::FirebaseRanking;
using game::User;

class RoutineHost : public engine::Component {};

// Players' games on one frame loop: each client is a launch of the game with its own sign-in.
class RankingInterop : public ::testing::Test, public game::test::BoardHarness {
  protected:
    RankingInterop() { scene.BeginPlay(); }
    ~RankingInterop() override { clients.clear(); }

    // A launch; with a session file, it keeps its sign-in there.
    FirebaseRanking& NewClient(const std::filesystem::path& session = {}) {
        game::RankingSettings settings;
        settings.sessionFile = session;
        settings.requestTimeout = 3s;
        settings.reconnectFirst = 20ms;
        settings.reconnectMax = 200ms;
        game::RankingServices services;
        services.transport = network.transport;
        services.mainThread = scheduler.SharedMainThread();
        clients.push_back(std::make_unique<FirebaseRanking>(service.BaseUrl(), settings, services));
        return *clients.back();
    }
    FirebaseRanking& SignedIn(const std::filesystem::path& session = {}) {
        FirebaseRanking& client = NewClient(session);
        client.AnnoymousSignIn();
        EXPECT_TRUE(FramesUntil([&] { return client.IsSignIn(); }));
        return client;
    }
    // Sends name and score as the board does, and runs frames until the service holds them.
    void Send(FirebaseRanking& client, const std::string& name, int score) {
        engine::StartRoutine(host, client.UpdateData(User(name, score)));
        EXPECT_TRUE(FramesUntil([&] {
            const std::map<std::string, int> top = Top(client);
            const auto it = top.find(name);
            return it != top.end() && it->second == score;
        })) << name
            << " " << score;
    }
    // The top list as one client reads it now, by name.
    std::map<std::string, int> Top(FirebaseRanking& client) {
        std::vector<User> seen;
        bool read = false;
        engine::Subscription s = client.OnGetRanking.Subscribe([&](const std::vector<User>& list) {
            seen = list;
            read = true;
        });
        client.GetTopsRank();
        FramesUntil([&] { return read; }, 300ms);
        std::map<std::string, int> byName;
        for (const User& u : seen) byName[u.Name] = u.HighScore;
        return byName;
    }
    std::vector<User> OrderedTop(FirebaseRanking& client) {
        std::vector<User> seen;
        engine::Subscription s =
            client.OnGetRanking.Subscribe([&](const std::vector<User>& list) { seen = list; });
        client.GetTopsRank();
        FramesUntil([&] { return !seen.empty(); }, 300ms);
        return seen;
    }

    std::filesystem::path SessionFile() const { return service.Folder() / "player-session.json"; }
    std::string SignedInAs(size_t nth) const {
        size_t seen = 0;
        for (const auto& line : log.Lines())
            if (line.text.rfind("Signed in ", 0) == 0 && seen++ == nth) return line.text.substr(10);
        return {};
    }

    LocalService service;
    RoutineHost& host = scene.CreateObject("host").AddComponent<RoutineHost>();
    std::vector<std::unique_ptr<FirebaseRanking>> clients;
};

TEST_F(RankingInterop, PlayersSignUpWriteAndReadTheBestFiveBestFirst) {
    const std::vector<std::pair<std::string, int>> players{
        {"Ada", 50}, {"Bo", 70}, {"Cleo", 10}, {"Dan", 90}, {"Eve", 30}, {"Fox", 60}, {"Gus", 20}};
    std::set<std::string> ids;
    for (size_t i = 0; i < players.size(); ++i) {
        FirebaseRanking& client = SignedIn();
        const std::string id = SignedInAs(i);
        EXPECT_EQ(id.size(), 28u) << id;
        ids.insert(id);
        engine::StartRoutine(host, client.UpdateData(User(players[i].first, players[i].second)));
    }
    EXPECT_EQ(ids.size(), players.size()) << "every anonymous player is a user of their own";

    // Every write lands; the list holds the five best, best first.
    const std::vector<User> expected{{"Dan", 90}, {"Bo", 70}, {"Fox", 60}, {"Ada", 50}, {"Eve", 30}};
    std::vector<User> top;
    EXPECT_TRUE(FramesUntil([&] { return (top = OrderedTop(*clients.front())) == expected; }));
    EXPECT_EQ(top, expected);
}

TEST_F(RankingInterop, ANameFullOfQuotesAndSemicolonsIsKeptExactlyAndChangesNothingElse) {
    FirebaseRanking& other = SignedIn();
    Send(other, "Ada", 40);
    FirebaseRanking& player = SignedIn();
    const std::string name = R"(Bob'); DROP TABLE "Ranking";--)";
    Send(player, name, 41);
    const std::map<std::string, int> top = Top(player);
    EXPECT_EQ(top, (std::map<std::string, int>{{name, 41}, {"Ada", 40}}));
}

TEST_F(RankingInterop, ALiveListHearsAnotherPlayersWrite) {
    FirebaseRanking& watcher = SignedIn();
    FirebaseRanking& writer = SignedIn();
    std::vector<std::vector<User>> heard;
    engine::Subscription s =
        watcher.OnGetRanking.Subscribe([&](const std::vector<User>& l) { heard.push_back(l); });
    watcher.WaitForUpdateScore();
    Frames(10);
    EXPECT_TRUE(heard.empty()) << "an empty ranking publishes nothing";

    engine::StartRoutine(host, writer.UpdateData(User("Writer", 123)));
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.back(), (std::vector<User>{{"Writer", 123}}));
    EXPECT_GE(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const auto& line) { return line.text == "Update Ranking Json"; }),
              2)
        << "the first window (empty) and the one with the write";
}

TEST_F(RankingInterop, ASignInOutlivesTheLaunchThatMadeIt) {
    {
        FirebaseRanking& first = SignedIn(SessionFile());
        Send(first, "Kept", 10);
        clients.clear();  // the launch ends
    }
    const std::string firstId = SignedInAs(0);
    FirebaseRanking& next = NewClient(SessionFile());
    EXPECT_TRUE(next.IsSignIn()) << "signed in from the moment it is made";
    EXPECT_TRUE(next.OnSignIn.Value());
    EXPECT_EQ(SignedInAs(1), firstId);
    EXPECT_EQ(std::filesystem::status(SessionFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Send(next, "Kept", 25);
    EXPECT_EQ(Top(next), (std::map<std::string, int>{{"Kept", 25}})) << "one entry, the same player's";
}

// The board as the game builds it, against the same service. Bases go in reverse order: the board
// (and the session it saves as it goes) before the service and its folder.
class BoardInterop : public ::testing::Test, public LocalService, public game::test::BoardHarness {
  protected:
    BoardInterop() { Build(service.BaseUrl(), "", service.Folder() / "board-session.json"); }
    LocalService& service = *this;
};

TEST_F(BoardInterop, TheBoardKeepsItsRowsWhileTheServiceIsAwayAndFollowsTheListWhenItIsBack) {
    Launch();
    ASSERT_TRUE(FramesUntil([&] { return SignedIn(); }));
    controller->ShowRanking(300);
    ASSERT_TRUE(ui.Click(*board.sendScoreButton));
    ASSERT_TRUE(FramesUntil([&] { return Rows().size() == 1; }));
    Frames(1);  // coloured
    const std::vector<game::test::ShownRow> shown = Rows();
    EXPECT_EQ(shown.front().name, "U020509");
    EXPECT_EQ(shown.front().score, "300");

    service.Stop();
    // A while with the service gone: the live list fails to reconnect, again and again.
    const auto away = std::chrono::steady_clock::now() + 600ms;
    FramesUntil([&] { return std::chrono::steady_clock::now() > away; });
    Frames(30);
    EXPECT_EQ(Rows(), shown) << "the board keeps its rows meanwhile";
    EXPECT_TRUE(Open());

    service.Start();  // the same port, the same data
    // Another player writes: only a listener that reconnected by itself can show it.
    game::RankingServices services;
    services.transport = network.transport;
    services.mainThread = scheduler.SharedMainThread();
    game::FirebaseRanking other(service.BaseUrl(), {}, services);
    other.AnnoymousSignIn();
    ASSERT_TRUE(FramesUntil([&] { return other.IsSignIn(); }));
    engine::StartRoutine(*controller, other.UpdateData(User("Back", 301)));
    ASSERT_TRUE(FramesUntil([&] { return Rows().size() == 2; }, 10s)) << "the live list came back by itself";
    EXPECT_EQ(Rows().front().name, "Back");
    EXPECT_EQ(Rows().front().score, "301");
    EXPECT_EQ(Rows()[1].name, "U020509");
}

}  // namespace
}  // namespace e2e
