// What keeps the service standing: the API key, rate limits, idle connections closed, and request
// logs that never carry a credential.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/server/support/ServiceFixture.h"

namespace server::test {
namespace {

using nlohmann::json;

// Tests of a limit take the default options, tighten one of them and start the service again with
// the result. They then go just past the limit and check both the refusal and what was stored.
class RankingLimitsTest : public ServiceFixture {};

TEST_F(RankingLimitsTest, AnApiKeyOnceSetIsRequiredForSignUpAndRefresh) {
    ServiceOptions options = Options();
    options.apiKey = "the-key";
    StartService(options);
    const json refusal = {{"error", "API key not valid. Please pass a valid API key."}};
    // Near misses of the key: absent, empty, one character short, one too long, and in the wrong
    // case. The comparison has to be exact over the full length.
    for (const std::string& query : {std::string(""), std::string("?key="), std::string("?key=the-ke"),
                                     std::string("?key=the-key2"), std::string("?key=THE-KEY")}) {
        const HttpResult signUp = Fetch(Port(), "POST", "/v1/accounts:signUp" + query, "{}");
        EXPECT_EQ(signUp.status, 400u) << query;
        EXPECT_EQ(json::parse(signUp.body, nullptr, false), refusal) << query;
        // The refresh token "x" is bad as well, yet the error expected is the one about the key,
        // so the key must be checked before the grant.
        const HttpResult refresh =
            Fetch(Port(), "POST", "/v1/token" + query, "grant_type=refresh_token&refresh_token=x",
                  "application/x-www-form-urlencoded");
        EXPECT_EQ(json::parse(refresh.body, nullptr, false), refusal) << query;
    }
    const HttpResult accepted = Fetch(Port(), "POST", "/v1/accounts:signUp?key=the-key", "{}");
    EXPECT_EQ(accepted.status, 200u) << accepted.body;
    // Only the accepted sign-up made an account; the five refused ones left no row.
    EXPECT_EQ(CountRows("account"), 1);
}

TEST_F(RankingLimitsTest, SignUpsFromOneAddressAreLimited) {
    ServiceOptions options = Options();
    options.signUpsPerHour = 3;
    StartService(options);
    // The limit is inclusive: with 3 allowed, the third sign-up still succeeds and the fourth gets
    // 429.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch(Port(), "POST", "/v1/accounts:signUp", "{}").status, 200u);
    const HttpResult refused = Fetch(Port(), "POST", "/v1/accounts:signUp", "{}");
    EXPECT_EQ(refused.status, 429u);
    EXPECT_EQ(json::parse(refused.body, nullptr, false), json({{"error", "TOO_MANY_ATTEMPTS_TRY_LATER"}}));
    EXPECT_EQ(CountRows("account"), 3);
}

TEST_F(RankingLimitsTest, AMalformedSignUpBodyIsRefused) {
    // The JSON breaks off after the colon, and the sign-up must fail before an account is created.
    const HttpResult result = Fetch(Port(), "POST", "/v1/accounts:signUp", "{\"returnSecureToken\":");
    EXPECT_EQ(result.status, 400u);
    EXPECT_EQ(CountRows("account"), 0);
}

TEST_F(RankingLimitsTest, WritesOfOneUserAreLimitedAndARefusedWriteStoresNothing) {
    ServiceOptions options = Options();
    options.writesPerMinute = 2;
    StartService(options);
    const Account account = SignUp();
    const Account other = SignUp();
    EXPECT_EQ(Write(account, R"({"HighScore":1})").status, 200u);
    EXPECT_EQ(Write(account, R"({"HighScore":2})").status, 200u);
    const HttpResult refused = Write(account, R"({"HighScore":3})");
    EXPECT_EQ(refused.status, 429u);
    EXPECT_EQ(json::parse(refused.body, nullptr, false)["error"], "Too many writes; try again later");
    EXPECT_EQ(Write(other, R"({"HighScore":9})").status, 200u) << "the limit is per user";
    // The third write carried the highest score, so had it been stored despite the 429, the
    // ranking would show 3.
    EXPECT_EQ(StoredRanking(account.uid)->highScore, 2);
}

TEST_F(RankingLimitsTest, AConnectionIdleForTooLongIsClosed) {
    ServiceOptions options = Options();
    options.idleTimeout = std::chrono::milliseconds(200);
    StartService(options);
    TestHttpClient client(Port(), std::chrono::seconds(3));
    const auto start = std::chrono::steady_clock::now();
    // The client sends nothing, so the timeout has to cover a connection that never made a
    // request.
    EXPECT_TRUE(client.ClosedByPeer());
    // Ten times the idle timeout of 200 ms, which leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(RankingLimitsTest, RequestLinesAreLoggedAtDebugWithoutAnyToken) {
    // The sink keeps a reference to this stream, so the stream must live as long as anything still
    // logs through it.
    std::ostringstream captured;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(captured);
    auto previous = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("capture", sink);
    // An spdlog logger starts at info level, which would drop the request lines looked for below.
    logger->set_level(spdlog::level::debug);
    spdlog::set_default_logger(logger);

    const Account account = SignUp();
    Write(account, R"({"Name":"logged","HighScore":5})");
    ReadTop(account);
    // %61 is an escaped "a", so this is the auth parameter under another spelling. Masking that
    // looked only for the literal "auth=" would let this token into the log.
    Fetch(Port(), "GET", "/Ranking.json?%61uth=" + account.idToken);
    Fetch(Port(), "POST", "/v1/token", "grant_type=refresh_token&refresh_token=" + account.refreshToken,
          "application/x-www-form-urlencoded");
    // Stopped before the logger is put back and the text is read, so that no request is still
    // being logged into the stream.
    StopService();
    spdlog::set_default_logger(previous);

    const std::string log = captured.str();
    EXPECT_NE(log.find("PATCH /UserKey/" + account.uid + ".json?auth=... 200"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=... 200"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("POST /v1/token 200"), std::string::npos) << log;
    // Searches for the signature alone, so a token logged without its first parts is found too.
    const std::string signature = account.idToken.substr(account.idToken.rfind('.') + 1);
    EXPECT_EQ(log.find(signature), std::string::npos) << "an ID token was logged:\n" << log;
    EXPECT_EQ(log.find(account.refreshToken), std::string::npos) << "a refresh token was logged:\n" << log;
}

}  // namespace
}  // namespace server::test
