// Anonymous sign-in, the session kept between launches, and the state the board reads.
#include <sys/stat.h>

#include <fstream>

#include "tests/game/ranking/RankingFixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

TEST_F(RankingFixture, AFreshDeviceSignsInAnonymouslyAndKeepsTheSession) {
    client = Make();
    EXPECT_FALSE(client->IsSignIn());
    EXPECT_FALSE(client->OnSignIn.Value());
    // Nothing follows the colon because there is no user yet.
    EXPECT_EQ(Logged(LogLevel::Warning, "User ID:"), 1);  // the check at construction, nobody there

    std::vector<bool> heard;
    auto subscription = client->OnSignIn.Subscribe([&](bool v) { heard.push_back(v); });
    ASSERT_TRUE(SignIn(*client));
    EXPECT_TRUE(client->OnSignIn.Value());
    // Subscribing delivers the current value at once, hence the false before the sign-in's true.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(Logged(LogLevel::Warning, std::string("User ID:") + RankingPeer::USER_ID), 1);
    EXPECT_EQ(Logged(LogLevel::Info, std::string("Signed in ") + RankingPeer::USER_ID), 1);

    ASSERT_EQ(RequestsTo("POST", "/v1/accounts:signUp"), 1);
    // The first request the peer ever got, so nothing went out ahead of the sign-up.
    const auto request = service.Http().Requests().at(0);
    EXPECT_EQ(request.Query("key"), RankingPeer::API_KEY);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(request.body), nlohmann::json({{"returnSecureToken", true}}));

    client.reset();  // the session is on disk once the client is gone
    struct stat info {};
    ASSERT_EQ(::stat(SessionPath().c_str(), &info), 0);
    // The mask strips the file-type bits. 0600 lets only the owner read or write the file, which
    // holds the session's tokens.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Written through a temp file beside it, renamed into place: nothing else is left there.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(RankingFixture, ASessionFromAnEarlierLaunchIsSignedInAtOnce) {
    client = Make();
    ASSERT_TRUE(SignIn(*client));
    client.reset();
    // The peer keeps counting across clients, so the first client's requests are set aside as a
    // baseline. The log is cleared for the same reason: "Signed in" below must come from the
    // second client.
    const size_t requestsBefore = service.Http().RequestCount();
    log.Clear();

    client = Make();  // no frame runs: the session is there from construction
    EXPECT_TRUE(client->IsSignIn());
    bool first = false;
    auto subscription = client->OnSignIn.Subscribe([&](bool v) { first = v; });
    EXPECT_TRUE(first);
    EXPECT_EQ(Logged(LogLevel::Info, std::string("Signed in ") + RankingPeer::USER_ID), 1);

    client->AnnoymousSignIn();  // already signed in: nothing to do
    Frames(3);
    EXPECT_EQ(service.Http().RequestCount(), requestsBefore);
}

TEST_F(RankingFixture, ASignInAlreadyUnderWayIsNotStartedAgain) {
    client = Make();
    client->AnnoymousSignIn();
    // No frame runs between the two calls, so the first sign-in is certainly still open when the
    // second is asked for.
    client->AnnoymousSignIn();
    ASSERT_TRUE(FramesUntil([&] { return client->IsSignIn(); }));
    // Extra frames give a second sign-up time to appear before the count.
    Frames(5);
    EXPECT_EQ(RequestsTo("POST", "/v1/accounts:signUp"), 1);
}

TEST_F(RankingFixture, WithoutNetworkTheSignInIsNotTried) {
    app.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    client = Make();
    client->AnnoymousSignIn();
    Frames(5);
    EXPECT_EQ(Logged(LogLevel::Info, "Register Error"), 1);
    EXPECT_FALSE(client->IsSignIn());
    // The refusal comes before any request, not from a failed one.
    EXPECT_EQ(service.Http().RequestCount(), 0u);
}

TEST_F(RankingFixture, AFailedSignInIsLoggedAndStaysSignedOut) {
    // The empty url keeps the fixture's peer; only the key is wrong, and the peer answers it with
    // 400.
    client = Make({}, "wrong");
    client->AnnoymousSignIn();
    const std::string refused = "Anonymous sign-in failed: API key not valid. Please pass a valid API key.";
    ASSERT_TRUE(FramesUntil([&] { return Logged(LogLevel::Warning, refused) == 1; }));
    EXPECT_FALSE(client->IsSignIn());
    EXPECT_FALSE(client->OnSignIn.Value());
}

TEST_F(RankingFixture, AnUnreadableSessionFileMeansSigningInAfresh) {
    {
        // The inner scope closes the stream, so the text is on disk before Make reads it. It
        // breaks off in the middle of the object and cannot parse.
        std::ofstream out(SessionPath());
        out << "{\"userId\":\"../../etc\",\"idToken\":";
    }
    client = Make();
    EXPECT_FALSE(client->IsSignIn());
    EXPECT_EQ(Logged(LogLevel::Warning,
                     "Ranking session " + SessionPath().string() + " unreadable; signing in afresh"),
              1);
    ASSERT_TRUE(SignIn(*client));
    client.reset();
    // A third client finds a usable file, so the fresh sign-in has replaced the broken one.
    client = Make();
    EXPECT_TRUE(client->IsSignIn());
}

TEST_F(RankingFixture, ASessionTheServiceForgotSignsOut) {
    client = Make();
    ASSERT_TRUE(SignIn(*client));
    std::vector<bool> heard;
    auto subscription = client->OnSignIn.Subscribe([&](bool v) { heard.push_back(v); });
    service.ExpireTokens();
    // Both halves are needed: the clock makes the client ask for a renewal, and this answer
    // refuses it. An expired id token alone would simply be renewed.
    service.SetRefreshAnswer(400, R"({"error":"INVALID_REFRESH_TOKEN"})");
    wallNow += std::chrono::hours(2);  // the token needs renewing before the read
    client->GetTopsRank();
    ASSERT_TRUE(FramesUntil([&] { return !client->IsSignIn(); }));
    // The subscription began while signed in, so true comes first and the sign-out's false second.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(Logged(LogLevel::Info, std::string("Signed out ") + RankingPeer::USER_ID), 1);
    EXPECT_EQ(Logged(LogLevel::Info, "[Error] Can't HighScore Data."), 1);
    client.reset();
    client = Make();  // forgotten on disk too
    EXPECT_FALSE(client->IsSignIn());
}

TEST_F(RankingFixture, DestoryStopsHearingSignIns) {
    client = Make();
    client->AnnoymousSignIn();
    client->Destory();
    // Proves the answer did arrive before the frames run. Without this wait the checks below could
    // pass merely because the network was slow.
    ASSERT_TRUE(AnswerHandedOver());
    Frames(3);
    EXPECT_FALSE(client->IsSignIn());
    EXPECT_FALSE(client->OnSignIn.Value());
    EXPECT_EQ(Logged(LogLevel::Info, std::string("Signed in ") + RankingPeer::USER_ID), 0);
}

TEST_F(RankingFixture, TheTokenIsRenewedAheadOfItsExpiry) {
    client = Make();
    ASSERT_TRUE(SignIn(*client));
    const std::string first = service.LatestIdToken();
    client->GetTopsRank();
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo("GET", "/Ranking.json") == 1; }));
    EXPECT_EQ(RequestsTo("POST", "/v1/token"), 0);

    // 90% of 3600 s is 3240 s, so at 3300 s the margin has been crossed while the peer would still
    // take the old token.
    wallNow += std::chrono::seconds(3300);  // past 90% of the hour, still before its end
    client->GetTopsRank();
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo("GET", "/Ranking.json") == 2; }));
    ASSERT_EQ(RequestsTo("POST", "/v1/token"), 1);
    const auto requests = service.Http().Requests();
    // The read is the last request and the renewal the one before it, which shows that the read
    // waited for the new token.
    const auto& renewal = requests[requests.size() - 2];
    EXPECT_EQ(renewal.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(renewal.body, "grant_type=refresh_token&refresh_token=" + service.RefreshToken());
    EXPECT_NE(service.LatestIdToken(), first);
    EXPECT_EQ(requests.back().Query("auth"), service.LatestIdToken());
}

TEST_F(RankingFixture, ARefusedTokenIsRenewedForTheNextCall) {
    client = Make();
    ASSERT_TRUE(SignIn(*client));
    // The clock stays put, so the client has no reason to renew by itself and learns of the loss
    // from the 401.
    service.ExpireTokens();  // the service no longer takes the token in hand
    client->GetTopsRank();
    ASSERT_TRUE(FramesUntil([&] { return Logged(LogLevel::Info, "[Error] Can't HighScore Data.") == 1; }));
    client->GetTopsRank();
    // Two reads in all: the refused one is not repeated on its own, and the second call brings the
    // new token.
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo("GET", "/Ranking.json") == 2; }));
    EXPECT_EQ(RequestsTo("POST", "/v1/token"), 1);
    EXPECT_EQ(service.Http().Requests().back().Query("auth"), service.LatestIdToken());
}

}  // namespace
}  // namespace game::test
