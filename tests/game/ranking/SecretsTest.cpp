// Tokens are secrets: a whole session's log, with a service that even repeats them back in its
// errors, never holds one.
#include "tests/game/ranking/RankingFixture.h"

namespace game::test {
namespace {

TEST_F(RankingFixture, NoLogLineEverHoldsAToken) {
    client = Make();
    ASSERT_TRUE(SignIn(*client));
    Frames(2);  // whatever else the sign-in handed to the main thread is delivered
    const std::string token = service.LatestIdToken();

    // A write refused with the token quoted back.
    service.SetWriteAnswer(401, R"({"error":"token )" + token + R"( refused"})");
    engine::RoutineHandle send = engine::StartRoutine(host, client->UpdateData(User("a", 1)));
    // The refusal itself must be the answer waiting for the main thread, not a leftover of the sign-in.
    ASSERT_TRUE(engine::test::WaitUntil([&] {
        for (const auto& r : service.Http().Requests())
            if (r.method == "PATCH") return true;
        return false;
    }));
    ASSERT_TRUE(AnswerHandedOver());
    Frames(1);
    ASSERT_EQ(Logged(engine::LogLevel::Info, "Update User Fault"), 1);

    // A renewal, a read, a stream that is cancelled with the token in its reason, a revoked one.
    service.SetRanking(R"({"k":{"HighScore":1,"Name":"n"}})");
    client->GetTopsRank();
    ASSERT_TRUE(FramesUntil(
        [&] { return RequestsTo("POST", "/v1/token") == 1 && RequestsTo("GET", "/Ranking.json") == 1; }));
    client->WaitForUpdateScore();
    ASSERT_TRUE(service.Http().WaitForHeldStreams(1));
    service.Push("cancel", "\"no access for " + service.LatestIdToken() + "\"");
    ASSERT_TRUE(FramesUntil([&] { return log.Count(engine::LogLevel::Error) == 1; }));
    // Listening again on a new stream (the one-shot read, the first stream, this one).
    ASSERT_TRUE(FramesUntil(
        [&] { return RequestsTo("GET", "/Ranking.json") == 3 && service.Http().HeldStreams() == 1; }));
    service.Push("auth_revoked", R"("credential is no longer valid")");
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo("POST", "/v1/token") == 2; }));
    service.SetRefreshAnswer(400, R"({"error":"INVALID_REFRESH_TOKEN )" + service.RefreshToken() + "\"}");
    service.ExpireTokens();
    wallNow += std::chrono::hours(1);
    client->GetTopsRank();
    ASSERT_TRUE(FramesUntil([&] { return !client->IsSignIn(); }));

    ASSERT_GE(log.Lines().size(), 10u);
    for (const std::string& secret : service.IssuedTokens())
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    EXPECT_EQ(Logged(engine::LogLevel::Error, "no access for ***"), 1);
}

}  // namespace
}  // namespace game::test
