// Following the top list live: the stream's frames applied to the client's copy, reconnection,
// and the listener's errors.
#include "tests/game/ranking/RankingFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

// Each test starts signed in, with two players in the ranking and every published list recorded in
// order. Counting the lists shows whether a frame led to a publication.
class LiveListener : public RankingFixture {
  protected:
    void SetUp() override {
        service.SetRanking(R"({"kA":{"HighScore":10,"Name":"a"},"kB":{"HighScore":20,"Name":"b"}})");
        client = Make();
        ASSERT_TRUE(SignIn(*client));
        // Subscribed before any listening starts, so the first window is recorded as lists[0].
        subscription =
            client->OnGetRanking.Subscribe([this](const std::vector<User>& u) { lists.push_back(u); });
    }
    // Starts a listener and waits until the service holds the stream and the first list has
    // arrived. It waits for exactly one list, so call it once, while lists is still empty.
    bool Listening(size_t streams = 1) {
        client->WaitForUpdateScore();
        return service.Http().WaitForHeldStreams(streams) && FramesUntil([&] { return lists.size() == 1; });
    }
    // Call this after the push. Lists are delivered while frames run, so one pushed just before is
    // not missed.
    bool NextList() {
        const size_t before = lists.size();
        return FramesUntil([&] { return lists.size() > before; });
    }
    // Counts every stream request made so far, including closed and refused ones; HeldStreams
    // counts those open now.
    int Streams() { return RequestsTo("GET", "/Ranking.json"); }

    std::vector<std::vector<User>> lists;
    engine::Subscription subscription;
};

TEST_F(LiveListener, TheFirstFrameGivesTheWholeWindow) {
    ASSERT_TRUE(Listening());
    // The query's window runs from lowest to highest, but the published list has the best score
    // first.
    EXPECT_EQ(lists[0], (std::vector<User>{User("b", 20), User("a", 10)}));
    EXPECT_EQ(Logged(LogLevel::Info, "Update Ranking Json"), 1);
    const auto request = service.Http().Requests().back();
    EXPECT_EQ(request.Header("Accept"), "text/event-stream");
    // The order name is sent as a JSON string, so its quotes appear encoded as %22.
    EXPECT_EQ(request.target,
              "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + service.LatestIdToken());
}

TEST_F(LiveListener, PutsAndPatchesChangeTheCopy) {
    ASSERT_TRUE(Listening());
    service.Push("patch", R"({"path":"/","data":{"kC":{"HighScore":15,"Name":"c"}}})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back(), (std::vector<User>{User("b", 20), User("c", 15), User("a", 10)}));

    service.Push("put", R"({"path":"/kA/HighScore","data":30})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back(), (std::vector<User>{User("a", 30), User("b", 20), User("c", 15)}));

    service.Push("put", R"({"path":"/kB","data":null})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back(), (std::vector<User>{User("a", 30), User("c", 15)}));

    service.Push("put", R"({"path":"/","data":{"kD":{"HighScore":1,"Name":"d"}}})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back(), (std::vector<User>{User("d", 1)}));
}

// With a at 10 and b at 20 already there, the patch makes six players, and k1 with 1 point falls
// out.
TEST_F(LiveListener, TheWindowKeepsTheFiveBest) {
    ASSERT_TRUE(Listening());
    service.Push("patch",
                 R"({"path":"/","data":{"k1":{"HighScore":1,"Name":"1"},"k2":{"HighScore":2,"Name":"2"},
                              "k3":{"HighScore":3,"Name":"3"},"k4":{"HighScore":40,"Name":"4"}}})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back(),
              (std::vector<User>{User("4", 40), User("b", 20), User("a", 10), User("3", 3), User("2", 2)}));
    // A change outside the window changes nothing the board shows: nothing is published.
    service.Push("put", R"({"path":"/k1/Name","data":"one"})");
    service.Push("put", R"({"path":"/k2/Name","data":"two"})");
    // Three lists in all: the first window, the patch and k2's new name. Had k1's change been
    // published, there would be a fourth list, or this wait would have ended on one that still
    // says "2".
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.back()[4], User("two", 2));
}

TEST_F(LiveListener, AnEmptyWindowPublishesNothing) {
    ASSERT_TRUE(Listening());
    service.Push("put", R"({"path":"/","data":null})");
    // The line is logged for an empty window as well, so its second appearance proves the frame
    // was handled before the lists are counted.
    ASSERT_TRUE(FramesUntil([&] { return Logged(LogLevel::Info, "Update Ranking Json") == 2; }));
    service.Push("keep-alive", "null");
    Frames(10);
    EXPECT_EQ(lists.size(), 1u);
}

TEST_F(LiveListener, FreeObserbeClosesTheStream) {
    ASSERT_TRUE(Listening());
    client->FreeObserbe();
    EXPECT_TRUE(engine::test::WaitUntil([&] { return service.Http().HeldStreams() == 0; }));
    service.Push("put", R"({"path":"/kA/HighScore","data":99})");
    // Leaves time for a stray list or a reconnection to show up; neither may happen after the
    // listener is freed.
    Frames(20);
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_EQ(Streams(), 1);
}

TEST_F(LiveListener, ADroppedStreamIsOpenedAgainAndKeepsTheList) {
    ASSERT_TRUE(Listening());
    service.Http().CloseStreams();
    // Two requests made but one stream held: the old one is gone and its replacement is open.
    ASSERT_TRUE(FramesUntil([&] { return Streams() == 2 && service.Http().HeldStreams() == 1; }));
    Frames(5);
    EXPECT_EQ(lists.size(), 1u);  // the same window again: nothing new to show
    EXPECT_EQ(Logged(LogLevel::Error, "Permission denied"), 0);

    // The new stream is really followed: 25 lifts a above b's 20.
    service.Push("put", R"({"path":"/kA/HighScore","data":25})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back()[0], User("a", 25));
}

TEST_F(LiveListener, AServiceThatComesBackIsFollowedAgainWithBackoff) {
    ASSERT_TRUE(Listening());
    service.SetStreamAnswer(500, R"({"error":"busy"})");
    service.Http().CloseStreams();
    ASSERT_TRUE(FramesUntil([&] { return Streams() >= 4; }));  // refused over and over, each logged
    // The fourth request may be counted before its refusal has been logged, so fewer errors than
    // refused requests are accepted.
    EXPECT_GE(Logged(LogLevel::Error, "busy"), 2);
    // Zero lifts the fixed answer, and streams are served again. The window that follows replaces
    // the old copy whole, so only z remains.
    service.SetStreamAnswer(0);
    service.SetRanking(R"({"kZ":{"HighScore":5,"Name":"z"}})");
    ASSERT_TRUE(NextList());
    EXPECT_EQ(lists.back(), std::vector<User>{User("z", 5)});
}

// The old token is expired before the notice goes out, so listening again works only with a new
// one. Unlike a cancel, this is routine: one renewal, no error logged, and the new stream carries
// the new token.
TEST_F(LiveListener, AuthRevokedRenewsTheTokenAndListensAgain) {
    ASSERT_TRUE(Listening());
    const std::string before = service.LatestIdToken();
    service.ExpireTokens();
    service.Push("auth_revoked", R"("credential is no longer valid")");
    ASSERT_TRUE(FramesUntil([&] { return Streams() == 2 && service.Http().HeldStreams() == 1; }));
    EXPECT_EQ(RequestsTo("POST", "/v1/token"), 1);
    EXPECT_NE(service.LatestIdToken(), before);
    EXPECT_EQ(service.Http().Requests().back().Query("auth"), service.LatestIdToken());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The frame's data is a JSON string, and its text is logged without the quotes. The list already
// shown stays as it is.
TEST_F(LiveListener, CancelIsLoggedAsAnErrorAndPublishesNothing) {
    ASSERT_TRUE(Listening());
    service.Push("cancel", R"("Permission denied")");
    ASSERT_TRUE(FramesUntil([&] { return Logged(LogLevel::Error, "Permission denied") == 1; }));
    EXPECT_EQ(lists.size(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return Streams() == 2; }));  // and listens again
}

// Listening() is not used because no stream is ever held here. The first 401 only renews the
// token; the second, met with the fresh token, is the one logged.
TEST_F(LiveListener, AStreamRefusedEvenWithAFreshTokenIsAnError) {
    service.SetStreamAnswer(401, R"({"error":"Permission denied"})");
    client->WaitForUpdateScore();
    ASSERT_TRUE(FramesUntil([&] { return Logged(LogLevel::Error, "Permission denied") == 1; }));
    EXPECT_EQ(RequestsTo("POST", "/v1/token"), 1);  // the first refusal renewed the token
    EXPECT_TRUE(lists.empty());
}

// A put without a path cannot be applied, so the client opens a new stream to get the whole window
// again. The list on show is not touched.
TEST_F(LiveListener, AMalformedFrameMeansStartingOver) {
    ASSERT_TRUE(Listening());
    service.Push("put", R"({"data":1})");
    ASSERT_TRUE(FramesUntil([&] { return Streams() == 2; }));
    EXPECT_EQ(lists.size(), 1u);
}

// Each listener publishes for itself, which makes two lists from one unchanged window. After one
// is freed, a push adds a single list, the third; the extra frames would reveal a fourth.
TEST_F(LiveListener, TwoListenersEachHearAndFreeObserbeRemovesOne) {
    ASSERT_TRUE(Listening());
    client->WaitForUpdateScore();
    ASSERT_TRUE(service.Http().WaitForHeldStreams(2));
    // The second listener's first frame is the same window: it is told too.
    ASSERT_TRUE(FramesUntil([&] { return lists.size() == 2; }));
    client->FreeObserbe();
    EXPECT_TRUE(engine::test::WaitUntil([&] { return service.Http().HeldStreams() == 1; }));
    service.Push("put", R"({"path":"/kA/HighScore","data":50})");
    ASSERT_TRUE(NextList());
    Frames(10);
    EXPECT_EQ(lists.size(), 3u);
}

TEST_F(LiveListener, DroppingTheClientWithAStreamOpenDeliversNothingMore) {
    ASSERT_TRUE(Listening());
    service.Push("put", R"({"path":"/kA/HighScore","data":77})");
    // No frame may run between this and the reset, or the waiting update would be delivered while
    // the client still exists. The frames afterwards run the queue with the client gone.
    ASSERT_TRUE(AnswerHandedOver());
    subscription.Dispose();
    client.reset();  // with the frame still waiting in the queue
    Frames(5);
    EXPECT_TRUE(engine::test::WaitUntil([&] { return service.Http().HeldStreams() == 0; }));
    EXPECT_EQ(lists.size(), 1u);
}

}  // namespace
}  // namespace game::test
