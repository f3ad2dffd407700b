// Sending the player's score: the write under the user's id and what the routine logs one frame on.
#include "tests/game/ranking/RankingFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

// Starts from a signed-in client with an emptied log, so the counts below cover only the write
// under test.
class UpdateData : public RankingFixture {
  protected:
    void SetUp() override {
        client = Make();
        ASSERT_TRUE(SignIn(*client));
        log.Clear();
    }
    engine::RoutineHandle Send(User user) {
        return engine::StartRoutine(host, client->UpdateData(std::move(user)));
    }
    // Sums both results, so zero proves that neither was logged.
    int Outcomes() const {
        return Logged(LogLevel::Info, "Update User Complete") + Logged(LogLevel::Info, "Update User Fault");
    }
    std::string WrittenPath() const { return std::string("/UserKey/") + RankingPeer::USER_ID + ".json"; }
};

// The routine looks at its write once, one frame after sending it. The answer must therefore be
// handed over before Frames(1); in the other order the routine would end without logging a result.
TEST_F(UpdateData, AWriteAnsweredBeforeTheNextFrameIsComplete) {
    engine::RoutineHandle routine = Send(User("Ann", 42));
    // Holds before any frame has run, since starting the routine already carries it as far as this
    // log line.
    EXPECT_EQ(Logged(LogLevel::Info, "Update HighScore"), 1);
    ASSERT_TRUE(AnswerHandedOver());
    Frames(1);
    EXPECT_TRUE(routine.IsDone());
    EXPECT_EQ(Logged(LogLevel::Info, "Update User Complete"), 1);
    EXPECT_EQ(Logged(LogLevel::Info, "Update User Fault"), 0);

    const auto write = service.Http().Requests().back();
    EXPECT_EQ(write.method, "PATCH");
    EXPECT_EQ(write.target, WrittenPath() + "?auth=" + service.LatestIdToken());
    EXPECT_EQ(write.Header("Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(write.body), nlohmann::json({{"Name", "Ann"}, {"HighScore", 42}}));
}

TEST_F(UpdateData, AWriteAnsweredOnlyAfterTheNextFrameLogsNeither) {
    // The 300 ms delay keeps the answer back until the routine's single frame has passed.
    service.SetWriteAnswer(0, {}, 300ms);
    engine::RoutineHandle routine = Send(User("Ann", 42));
    ASSERT_TRUE(engine::test::WaitUntil([&] { return RequestsTo("PATCH", WrittenPath()) == 1; }));
    Frames(1);  // the routine's one frame: the write is still out
    EXPECT_TRUE(routine.IsDone());
    ASSERT_TRUE(AnswerHandedOver());
    // The late answer gets three frames in which it could still cause a log line or a second
    // PATCH, and must cause neither.
    Frames(3);
    EXPECT_EQ(RequestsTo("PATCH", WrittenPath()), 1);
    EXPECT_EQ(Outcomes(), 0);
}

TEST_F(UpdateData, ARefusedWriteIsAFault) {
    service.SetWriteAnswer(400, R"({"error":"Name must be 1 to 32 characters"})");
    engine::RoutineHandle routine = Send(User(std::string(40, 'n'), 1));
    ASSERT_TRUE(AnswerHandedOver());
    Frames(1);
    EXPECT_EQ(Logged(LogLevel::Info, "Update User Fault"), 1);
    EXPECT_EQ(Logged(LogLevel::Info, "Update User Complete"), 0);
}

TEST_F(UpdateData, AnEmptyNameSendsAGeneratedOne) {
    // Hour 14 becomes 02 on the twelve-hour clock, so 14:05:09 gives U020509.
    engine::RoutineHandle routine = Send(User("", 7, [] { return LocalTime{14, 5, 9}; }));
    ASSERT_TRUE(AnswerHandedOver());
    Frames(1);
    const auto body = nlohmann::json::parse(service.Http().Requests().back().body);
    EXPECT_EQ(body["Name"], "U020509");
    EXPECT_EQ(body["HighScore"], 7);
}

TEST_F(UpdateData, ANameThatIsNotUtf8IsStillSent) {
    engine::RoutineHandle routine = Send(User("bad\xFF", 7));
    ASSERT_TRUE(AnswerHandedOver());
    Frames(1);
    EXPECT_EQ(Logged(LogLevel::Info, "Update User Complete"), 1);
    // The lone byte FF is not valid UTF-8. It arrives as U+FFFD, the replacement character, whose
    // UTF-8 bytes are EF BF BD, while the rest of the name is kept.
    EXPECT_EQ(nlohmann::json::parse(service.Http().Requests().back().body)["Name"], "bad\xEF\xBF\xBD");
}

TEST_F(RankingFixture, WritingWithoutNetworkOrSignInWritesNothing) {
    client = Make();
    engine::RoutineHandle unsigned_ = engine::StartRoutine(host, client->UpdateData(User("a", 1)));
    EXPECT_EQ(Logged(LogLevel::Info, "Update HighScore"), 1);
    // Without sign-in the routine logs its opening line first, then this warning, and ends without
    // needing a frame.
    EXPECT_EQ(Logged(LogLevel::Warning, "Not SignIn"), 1);
    EXPECT_TRUE(unsigned_.IsDone());

    ASSERT_TRUE(SignIn(*client));
    app.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    engine::RoutineHandle offline = engine::StartRoutine(host, client->UpdateData(User("a", 1)));
    EXPECT_EQ(Logged(LogLevel::Warning, "Update Error"), 1);
    // Offline is noticed before the opening line is logged, so the count stays at 1.
    EXPECT_EQ(Logged(LogLevel::Info, "Update HighScore"), 1);  // still the one from before
    Frames(3);
    EXPECT_EQ(RequestsTo("PATCH", std::string("/UserKey/") + RankingPeer::USER_ID + ".json"), 0);
}

}  // namespace
}  // namespace game::test
