// Live listeners of the top list: the window at once, a new one only when what they see changes,
// keep-alives between, the end of the stream when its token expires, and the limits on streams.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/server/support/ServiceFixture.h"

namespace server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Runs the service with a keep-alive period of 100 ms, so that several fit into a short test, and
// with a cap of three streams per address, so that a fourth is enough to reach it.
class EventStreamTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        ServiceOptions options = Options();
        options.keepAlivePeriod = 100ms;
        options.streamsPerAddress = 3;
        StartService(options);
        // Signed up after the service has started with the options above, so the account belongs
        // to the instance under test.
        _reader = SignUp();
    }

    // The limit and the token are left to the caller, because some tests need ones that are
    // refused.
    std::unique_ptr<EventStreamClient> Listen(int limit, const std::string& token) {
        return std::make_unique<EventStreamClient>(
            Port(),
            "/Ranking.json?orderBy=%22HighScore%22&limitToLast=" + std::to_string(limit) + "&auth=" + token);
    }

    // The data of the next put, which must come within a second.
    static json NextPut(EventStreamClient& stream) {
        // Problems are returned as JSON strings and not asserted, so a comparison with the
        // expected window fails and prints what came instead. NextData passes over keep-alives.
        const auto frame = stream.NextData(1s);
        if (!frame) return "no frame";
        if (frame->event != "put") return "unexpected " + frame->event;
        const json data = json::parse(frame->data, nullptr, false);
        EXPECT_EQ(data["path"], "/") << frame->data;
        return data["data"];
    }

    // Listens but writes no score, so it doesn't appear in the windows.
    Account _reader;
};

TEST_F(EventStreamTest, AListenerGetsTheWindowAtOnceAndAgainOnEveryChange) {
    auto stream = Listen(5, _reader.idToken);
    ASSERT_EQ(stream->Status(), 200u) << stream->Body();
    EXPECT_NE(stream->Headers().find("Content-Type: text/event-stream"), std::string::npos)
        << stream->Headers();
    EXPECT_NE(stream->Headers().find("Cache-Control: no-cache"), std::string::npos) << stream->Headers();
    // With no scores stored the window is null, not an empty object.
    EXPECT_EQ(NextPut(*stream), json(nullptr));

    const Account player = SignUp();
    ASSERT_EQ(Write(player, R"({"Name":"live","HighScore":12})").status, 200u);
    EXPECT_EQ(NextPut(*stream), json({{player.uid, {{"Name", "live"}, {"HighScore", 12}}}}));
    // A write with a name alone keeps the score of 12, and the change of name is reason enough for
    // a new window.
    ASSERT_EQ(Write(player, R"({"Name":"renamed"})").status, 200u);
    EXPECT_EQ(NextPut(*stream), json({{player.uid, {{"Name", "renamed"}, {"HighScore", 12}}}}));
}

// Two listeners with limits of 1 and 5 watch the same writes. A put that shouldn't have been sent
// isn't looked for directly: it would turn up as the next frame and break the comparison that
// follows.
TEST_F(EventStreamTest, OnlyListenersWhoseWindowChangedGetAPut) {
    const Account leader = SignUp();
    ASSERT_EQ(Write(leader, R"({"HighScore":100})").status, 200u);
    auto best = Listen(1, _reader.idToken);
    auto five = Listen(5, _reader.idToken);
    EXPECT_EQ(NextPut(*best).size(), 1u);
    EXPECT_EQ(NextPut(*five).size(), 1u);

    // Enters the five but not the first place.
    ASSERT_EQ(Write(SignUp(), R"({"HighScore":10})").status, 200u);
    EXPECT_EQ(NextPut(*five).size(), 2u);
    // A lower score of the leader changes nobody's window.
    ASSERT_EQ(Write(leader, R"({"HighScore":1})").status, 200u);
    // The leader's best stays at 100, so the previous write must have produced no put. 500 now
    // changes both windows.
    const Account champion = SignUp();
    ASSERT_EQ(Write(champion, R"({"HighScore":500})").status, 200u);
    // The first frame other than a keep-alive that the one-entry listener sees is the new leader.
    EXPECT_EQ(NextPut(*best), json({{champion.uid, {{"Name", ""}, {"HighScore", 500}}}}));
    // Three entries, for 500, 100 and 10. A put for the leader's lower score would have come
    // first, with two.
    EXPECT_EQ(NextPut(*five).size(), 3u);
}

TEST_F(EventStreamTest, KeepAliveFramesComeBetweenChanges) {
    auto stream = Listen(5, _reader.idToken);
    NextPut(*stream);
    for (int i = 0; i < 3; ++i) {
        // Next returns keep-alives as well, unlike NextData. One second is ten times the period,
        // which leaves room for a slow machine.
        const auto frame = stream->Next(1s);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->event, "keep-alive");
        EXPECT_EQ(frame->data, "null");
    }
}

TEST_F(EventStreamTest, TheStreamEndsWithAuthRevokedWhenItsTokenExpires) {
    const int64_t now = ToEpochSeconds(std::chrono::system_clock::now());
    // The token was issued 3599 seconds ago and has one second left, so the stream opens normally
    // and expires while the test watches.
    auto stream = Listen(5, MintToken(_reader.uid, now - 3599, now + 1));
    ASSERT_EQ(stream->Status(), 200u);
    NextPut(*stream);
    // Waits beyond the one second that the token has left.
    const auto frame = stream->NextData(3s);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->event, "auth_revoked");
    EXPECT_EQ(frame->data, "\"credential is no longer valid\"");
    // No further frame could also be a timeout, so the end of the stream is checked separately.
    EXPECT_FALSE(stream->Next(1s));
    EXPECT_TRUE(stream->Ended());
}

// A refusal has to come before the stream starts, as an ordinary status with a JSON error that the
// client can read.
TEST_F(EventStreamTest, AStreamWithABadTokenOrQueryIsRefusedAsAPlainAnswer) {
    const int64_t now = ToEpochSeconds(std::chrono::system_clock::now());
    auto expired = Listen(5, MintToken(_reader.uid, now - 7200, now - 3600));
    EXPECT_EQ(expired->Status(), 401u);
    EXPECT_EQ(json::parse(expired->Body(), nullptr, false), json({{"error", "Auth token is expired"}}));
    // Five is the largest window on offer, so six is a bad query although the token is good.
    auto tooMany = Listen(6, _reader.idToken);
    EXPECT_EQ(tooMany->Status(), 400u);
}

TEST_F(EventStreamTest, OpenStreamsPerAddressAreCapped) {
    std::vector<std::unique_ptr<EventStreamClient>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(Listen(5, _reader.idToken));
        ASSERT_EQ(open.back()->Status(), 200u);
        // Reading the first window shows that the stream is really being served and so holds its
        // place.
        NextPut(*open.back());
    }
    auto refused = Listen(5, _reader.idToken);
    EXPECT_EQ(refused->Status(), 429u);
    EXPECT_EQ(json::parse(refused->Body(), nullptr, false),
              json({{"error", "Too many open streams from this address"}}));

    // A closed stream frees its place as soon as the service sees it go.
    open.pop_back();
    std::unique_ptr<EventStreamClient> again;
    // The service learns of the closed connection a little later, so the listener tries up to 50
    // times, 20 ms apart, and stops at the first 200.
    for (int attempt = 0; attempt < 50; ++attempt) {
        again = Listen(5, _reader.idToken);
        if (again->Status() == 200u) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(again->Status(), 200u);
}

// An open stream has no natural end, so a stop that waited for its clients would hang here; two
// seconds is the bound.
TEST_F(EventStreamTest, StoppingTheServiceEndsItsStreamsAndWaitsForNothingElse) {
    auto stream = Listen(5, _reader.idToken);
    NextPut(*stream);
    const auto start = std::chrono::steady_clock::now();
    StopService();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // Frames sent before the stop may still be unread. They are drained first, and then the stream
    // must have ended and not merely gone quiet.
    while (stream->Next(1s)) {
    }
    EXPECT_TRUE(stream->Ended());
}

}  // namespace
}  // namespace server::test
