// The one-shot read of the five best entries and the list of users it becomes.
#include <thread>

#include "tests/game/ranking/RankingFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

// Signs a client in and records each published list with the thread it arrived on. Tests that only
// need the refusal paths use RankingFixture directly, because SetUp here has already signed in.
class TopList : public RankingFixture {
  protected:
    void SetUp() override {
        client = Make();
        ASSERT_TRUE(SignIn(*client));
        // Subscribed after sign-in and before any read, so a list published by GetTopsRank cannot
        // be missed. If the sign-in assertion fails, SetUp returns early and gtest skips the test
        // body.
        subscription = client->OnGetRanking.Subscribe([this](const std::vector<User>& users) {
            lists.push_back(users);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Reads once and runs frames until the read's answer has been dealt with.
    void ReadOnce() {
        // An ASSERT inside this helper ends only the helper. The calling test carries on with its
        // own checks, though it is already marked as failed.
        const size_t before = log.Lines().size();
        client->GetTopsRank();
        ASSERT_TRUE(AnswerHandedOver());
        Frames(1);
        EXPECT_GE(log.Lines().size(), before);
    }

    std::vector<std::vector<User>> lists;
    std::vector<std::thread::id> threads;
    // Declared last, so it is destroyed first: before the two vectors its callback writes to, and
    // before the client held by the base fixture.
    engine::Subscription subscription;
};

// One service answer and the list it must become. An empty published list means that no event may
// fire at all, not that an empty list is delivered.
struct TopListCase {
    const char* name;
    std::string ranking;  // what the service answers
    std::vector<User> published;
};

class TopListCases : public TopList, public testing::WithParamInterface<TopListCase> {};

TEST_P(TopListCases, PublishesTheBestFirst) {
    service.SetRanking(GetParam().ranking);
    ReadOnce();
    if (GetParam().published.empty()) {
        EXPECT_TRUE(lists.empty());
        return;
    }
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], GetParam().published);
}

// The tie case sends kA, kC, kB with equal scores and expects c, b, a, so neither arrival order
// nor ascending keys would pass. The clamped score 4294967296 is 2^32, which plain truncation to
// 32 bits would turn into 0 instead of 2147483647. Each case name becomes part of the test name,
// so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, TopListCases,
    testing::Values(
        TopListCase{
            "ThreeEntriesDescending",
            R"({"kA":{"HighScore":10,"Name":"ten"},"kB":{"HighScore":30,"Name":"thirty"},"kC":{"HighScore":20,"Name":"twenty"}})",
            {User("thirty", 30), User("twenty", 20), User("ten", 10)}},
        TopListCase{
            "TiesByKeyDescending",
            R"({"kA":{"HighScore":7,"Name":"a"},"kC":{"HighScore":7,"Name":"c"},"kB":{"HighScore":7,"Name":"b"}})",
            {User("c", 7), User("b", 7), User("a", 7)}},
        // A service that sends more than asked for still yields only the five best.
        TopListCase{
            "NeverMoreThanFive",
            R"({"a":{"HighScore":1,"Name":"1"},"b":{"HighScore":2,"Name":"2"},"c":{"HighScore":3,"Name":"3"},
                        "d":{"HighScore":4,"Name":"4"},"e":{"HighScore":5,"Name":"5"},"f":{"HighScore":6,"Name":"6"},
                        "g":{"HighScore":7,"Name":"7"}})",
            {User("7", 7), User("6", 6), User("5", 5), User("4", 4), User("3", 3)}},
        TopListCase{
            "EmptyNameShowsAGeneratedOne", R"({"k":{"HighScore":3,"Name":""}})", {User("U020509", 3)}},
        TopListCase{"NameKeptExactly",
                    R"({"k":{"HighScore":3,"Name":"  Robert'); DROP TABLE--  "}})",
                    {User("  Robert'); DROP TABLE--  ", 3)}},
        TopListCase{"ScoresBeyondInt32Clamped",
                    R"({"k":{"HighScore":4294967296,"Name":"big"}})",
                    {User("big", 2147483647)}},
        TopListCase{"NullPublishesNothing", "null", {}},
        TopListCase{"EmptyObjectPublishesNothing", "{}", {}}),
    [](const testing::TestParamInfo<TopListCase>& info) { return std::string(info.param.name); });

TEST_F(TopList, AsksForTheFiveHighestWithItsToken) {
    ReadOnce();
    const auto request = service.Http().Requests().back();
    EXPECT_EQ(request.method, "GET");
    // %22 is an encoded double quote, so the order key travels as a JSON string. Ordering by score
    // is ascending, which is why the five highest are asked for with limitToLast.
    EXPECT_EQ(request.target,
              "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + service.LatestIdToken());
    // The read must be a plain GET, not one that opens an event stream.
    EXPECT_NE(request.Header("Accept"), "text/event-stream");
}

TEST_F(TopList, PublishesOnTheMainThread) {
    service.SetRanking(R"({"k":{"HighScore":1,"Name":"x"}})");
    ReadOnce();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST_F(TopList, AFailedReadIsLoggedAndPublishesNothing) {
    service.SetReadAnswer(400,
                          R"({"error":"orderBy must be defined when other query parameters are defined"})");
    ReadOnce();
    EXPECT_EQ(Logged(LogLevel::Info, "[Error] Can't HighScore Data."), 1);
    EXPECT_TRUE(lists.empty());
}

// The status is 200 here, so only parsing the body can reveal the failure. It must end in the same
// log line as a refused read.
TEST_F(TopList, AnAnswerThatIsNotJsonIsAFailedRead) {
    service.SetReadAnswer(200, "<html>");
    ReadOnce();
    EXPECT_EQ(Logged(LogLevel::Info, "[Error] Can't HighScore Data."), 1);
    EXPECT_TRUE(lists.empty());
}

TEST_F(TopList, AnUnreachableServiceIsAFailedRead) {
    client.reset();
    std::string gone;
    {
        // The peer lives just long enough to hand out an address. Once this scope closes it is
        // destroyed, so the read goes to an address where it no longer answers.
        engine::test::HttpTestPeer peer(nullptr);
        gone = peer.BaseUrl();
    }
    // Signed in from the kept session, but the database is nowhere.
    client = Make(gone);
    subscription = client->OnGetRanking.Subscribe([this](const std::vector<User>& u) { lists.push_back(u); });
    ASSERT_TRUE(client->IsSignIn());
    client->GetTopsRank();
    // No service answers this read, so the frames run until the failure line itself appears.
    ASSERT_TRUE(FramesUntil([&] { return Logged(LogLevel::Info, "[Error] Can't HighScore Data.") == 1; }));
    EXPECT_TRUE(lists.empty());
}

TEST_F(RankingFixture, ReadingWithoutNetworkOrSignInIsRefused) {
    client = Make();
    client->GetTopsRank();
    // Checked without running a frame: the refusal is logged before GetTopsRank returns.
    EXPECT_EQ(Logged(LogLevel::Info, "Not SignIn"), 1);
    ASSERT_TRUE(SignIn(*client));
    // Counted after sign-in, so that the requests sign-in makes are not mistaken for a read that
    // slipped out while offline.
    const size_t requests = service.Http().RequestCount();
    app.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    client->GetTopsRank();
    Frames(3);
    EXPECT_EQ(Logged(LogLevel::Info, "Get Ranking Error"), 1);
    EXPECT_EQ(service.Http().RequestCount(), requests);
}

}  // namespace
}  // namespace game::test
