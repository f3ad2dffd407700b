// The service end to end over real HTTP on loopback: sign-up, refresh, writes, the top list, the
// ranking it keeps, and what survives a restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/auth/RandomText.h"
#include "tests/server/support/ServiceFixture.h"

namespace server::test {
namespace {

using nlohmann::json;

// Each test plays a client over HTTP and, where the reply alone isn't proof, compares it with the
// stored rows or checks the token with the fixture's signer.
class RankingProtocolTest : public ServiceFixture {};

// True for an empty text, so the caller checks the length separately.
bool IsAlphanumeric(const std::string& text) {
    for (char c : text) {
        // The cast matters: std::isalnum is undefined for negative values, which a plain char can
        // hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

TEST_F(RankingProtocolTest, SignUpGivesARandomUserAndATokenSignedForIt) {
    const HttpResult result =
        Fetch(Port(), "POST", "/v1/accounts:signUp?key=any", R"({"returnSecureToken":true})");
    ASSERT_EQ(result.status, 200u);
    EXPECT_EQ(result.contentType, "application/json; charset=utf-8");
    const json body = json::parse(result.body);
    EXPECT_EQ(body["kind"], "identitytoolkit#SignupNewUserResponse");
    // The lifetime is sent as a string, not a number, and must agree with the 3600 seconds between
    // the two times in the token, checked below.
    EXPECT_EQ(body["expiresIn"], "3600");
    const std::string uid = body["localId"];
    EXPECT_EQ(uid.size(), USER_ID_LENGTH);
    EXPECT_TRUE(IsAlphanumeric(uid)) << uid;
    const TokenVerdict verdict =
        _signer.Verify(body["idToken"].get<std::string>(), std::chrono::system_clock::now());
    // An ASSERT, because the claims say nothing unless the token was found valid.
    ASSERT_EQ(verdict.check, TokenCheck::Valid);
    EXPECT_EQ(verdict.claims.uid, uid);
    EXPECT_EQ(verdict.claims.expiresAt - verdict.claims.issuedAt, 3600);
    EXPECT_FALSE(body["refreshToken"].get<std::string>().empty());

    EXPECT_NE(SignUp().uid, uid) << "two sign-ups got the same user";
}

TEST_F(RankingProtocolTest, RefreshKeepsTheRefreshTokenAndSignsANewIdToken) {
    const Account account = SignUp();
    const HttpResult result = Fetch(Port(), "POST", "/v1/token?key=any",
                                    "grant_type=refresh_token&refresh_token=" + account.refreshToken,
                                    "application/x-www-form-urlencoded");
    ASSERT_EQ(result.status, 200u) << result.body;
    const json body = json::parse(result.body);
    // The refresh token isn't replaced on use: the client gets the same one back and can go on
    // using it.
    EXPECT_EQ(body["refresh_token"], account.refreshToken);
    EXPECT_EQ(body["user_id"], account.uid);
    EXPECT_EQ(body["expires_in"], "3600");
    EXPECT_EQ(body["token_type"], "Bearer");
    EXPECT_EQ(body["project_id"], "ricochet");
    const TokenVerdict verdict =
        _signer.Verify(body["id_token"].get<std::string>(), std::chrono::system_clock::now());
    EXPECT_EQ(verdict.check, TokenCheck::Valid);
    EXPECT_EQ(verdict.claims.uid, account.uid);
}

TEST_F(RankingProtocolTest, RefreshRefusesWhatIsNotAValidRefreshGrant) {
    const Account account = SignUp();
    struct Case {
        std::string body;
        std::string error;
    };
    // Each entry spoils one thing: a character too many, an ID token in place of a refresh token,
    // a wrong grant type with a good token, no token, and a form body with a broken percent
    // escape. Each has its own error code, save that the first two share one.
    const Case cases[] = {
        {"grant_type=refresh_token&refresh_token=" + account.refreshToken + "x", "INVALID_REFRESH_TOKEN"},
        {"grant_type=refresh_token&refresh_token=" + account.idToken, "INVALID_REFRESH_TOKEN"},
        {"grant_type=password&refresh_token=" + account.refreshToken, "INVALID_GRANT_TYPE"},
        {"grant_type=refresh_token", "MISSING_REFRESH_TOKEN"},
        {"grant_type=refresh_token&refresh_token=%zz", "INVALID_REQUEST"},
    };
    for (const Case& c : cases) {
        const HttpResult result =
            Fetch(Port(), "POST", "/v1/token?key=any", c.body, "application/x-www-form-urlencoded");
        EXPECT_EQ(result.status, 400u) << c.body;
        EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", c.error}})) << c.body;
    }
}

TEST_F(RankingProtocolTest, AWriteAnswersWhatItStoredAndTheRankingKeepsTheBestScoreWithTheLatestName) {
    const Account account = SignUp();
    HttpResult result = Write(account, R"({"Name":"first","HighScore":50})");
    ASSERT_EQ(result.status, 200u) << result.body;
    EXPECT_EQ(json::parse(result.body), json::parse(R"({"Name":"first","HighScore":50})"));

    // A lower score with a new name: the user's own entry takes both, while the ranking takes the
    // name and stays at 50.
    result = Write(account, R"({"Name":"second","HighScore":20})");
    ASSERT_EQ(result.status, 200u) << result.body;
    EXPECT_EQ(json::parse(ReadTop(account).body),
              json({{account.uid, {{"Name", "second"}, {"HighScore", 50}}}}));

    // With no score in the body, the user's entry must stay at 20, the last score written, and the
    // ranking at 50, the best one. Only the name changes in both.
    ASSERT_EQ(Write(account, R"({"Name":"third"})").status, 200u);
    const auto userKey = StoredUserKey(account.uid);
    ASSERT_TRUE(userKey);
    EXPECT_EQ(userKey->name, "third");
    EXPECT_EQ(userKey->highScore, 20) << "a write overwrites the named children and keeps the others";
    const auto ranking = StoredRanking(account.uid);
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->name, "third");
    EXPECT_EQ(ranking->highScore, 50);
}

TEST_F(RankingProtocolTest, ANameAloneMakesNoRankingEntryAndAScoreAloneRanksWithAnEmptyName) {
    const Account named = SignUp();
    const Account scored = SignUp();
    ASSERT_EQ(Write(named, R"({"Name":"only a name"})").status, 200u);
    // No entry was made for the name, so the list is empty and reads as a bare JSON null.
    EXPECT_EQ(ReadTop(named).body, "null");
    ASSERT_EQ(Write(scored, R"({"HighScore":7})").status, 200u);
    EXPECT_EQ(json::parse(ReadTop(named).body), json({{scored.uid, {{"Name", ""}, {"HighScore", 7}}}}));
}

TEST_F(RankingProtocolTest, TheTopListIsTheBestFiveWithTiesBrokenByKey) {
    const Account reader = SignUp();
    // Seven users; the lowest, and of the tied pair at 30 the smaller key, fall outside.
    std::vector<std::pair<Account, int>> players;
    // Best first the scores are 70, 60, 50, 40 and 30, so the fifth place goes to one of the two
    // tied players, and 5 is out in any case.
    for (int score : {30, 30, 40, 50, 60, 70, 5}) {
        Account account = SignUp();
        ASSERT_EQ(
            Write(account, json({{"Name", "p" + std::to_string(score)}, {"HighScore", score}}).dump()).status,
            200u);
        players.emplace_back(account, score);
    }
    // User ids are random, so which of the tied pair loses is known only at run time. The smaller
    // id does, because the list takes its entries from the high end, ordered by score and then by
    // key.
    const std::string tieLoser = std::min(players[0].first.uid, players[1].first.uid);
    json expected = json::object();
    for (const auto& [account, score] : players) {
        if (score >= 30 && account.uid != tieLoser) {
            expected[account.uid] = {{"Name", "p" + std::to_string(score)}, {"HighScore", score}};
        }
    }
    const HttpResult result = ReadTop(reader);
    ASSERT_EQ(result.status, 200u) << result.body;
    // JSON objects compare by their members, so this checks who is in the list, not the order in
    // which they are sent.
    EXPECT_EQ(json::parse(result.body), expected);

    const json best2 = json::parse(ReadTop(reader, "orderBy=%22HighScore%22&limitToLast=2").body);
    EXPECT_EQ(best2.size(), 2u);
    // Players 4 and 5 are those with 60 and 70: a smaller limit drops entries from the low end.
    EXPECT_TRUE(best2.contains(players[4].first.uid) && best2.contains(players[5].first.uid)) << best2;
}

TEST_F(RankingProtocolTest, AnEmptyRankingReadsAsNull) {
    const HttpResult result = ReadTop(SignUp());
    EXPECT_EQ(result.status, 200u);
    EXPECT_EQ(result.body, "null");
}

TEST_F(RankingProtocolTest, ANameFullOfSqlAndJsonMetacharactersIsStoredAndShownExactly) {
    const Account bystander = SignUp();
    ASSERT_EQ(Write(bystander, R"({"Name":"bystander","HighScore":3})").status, 200u);
    const Account player = SignUp();
    // Holds a quote and bracket that could end an SQL value, a comment mark, LIKE wildcards, and
    // the double quote and backslash that JSON must escape.
    const std::string name = "R'); DROP TABLE ranking;--\"\\%_*";
    // Guards the test itself: a name of more than 32 characters would be refused for its length
    // and prove nothing about quoting.
    ASSERT_EQ(name.size(), 31u);
    const HttpResult written = Write(player, json({{"Name", name}, {"HighScore", 9}}).dump());
    ASSERT_EQ(written.status, 200u) << written.body;
    EXPECT_EQ(json::parse(written.body)["Name"], name);
    const json top = json::parse(ReadTop(player).body);
    EXPECT_EQ(top[player.uid]["Name"], name);
    // The bystander's entry must be untouched, and the table must still hold both rows, so no part
    // of the name was run as SQL or matched another row.
    EXPECT_EQ(top[bystander.uid], json({{"Name", "bystander"}, {"HighScore", 3}}));
    EXPECT_EQ(StoredUserKey(player.uid)->name, name);
    EXPECT_EQ(CountRows("ranking"), 2);
}

TEST_F(RankingProtocolTest, NamesAtTheLimitsAreTakenWhole) {
    const Account account = SignUp();
    std::string longest;
    // The limit of 32 counts code points, so a name of 64 bytes must pass. A limit on bytes would
    // refuse it.
    for (int i = 0; i < 32; ++i) longest += "\xC3\xA9";  // 32 code points, 64 bytes
    for (const std::string& name : {std::string("x"), longest, std::string("\xF0\x9F\x8E\xB1 8-ball")}) {
        // The highest score allowed; the write of 0 after the loop tries the lowest.
        const HttpResult result = Write(account, json({{"Name", name}, {"HighScore", 2147483647}}).dump());
        ASSERT_EQ(result.status, 200u) << result.body;
        EXPECT_EQ(json::parse(ReadTop(account).body)[account.uid]["Name"], name);
    }
    EXPECT_EQ(Write(account, R"({"HighScore":0})").status, 200u);
}

TEST_F(RankingProtocolTest, WritesAndAccountsSurviveARestart) {
    const Account account = SignUp();
    ASSERT_EQ(Write(account, R"({"Name":"kept","HighScore":77})").status, 200u);
    // Starts the service anew. The account's old ID token must still open the list, so the signing
    // secret has to stay the same along with the stored rows.
    StartService(Options());
    EXPECT_EQ(json::parse(ReadTop(account).body),
              json({{account.uid, {{"Name", "kept"}, {"HighScore", 77}}}}));
    const HttpResult refreshed =
        Fetch(Port(), "POST", "/v1/token", "grant_type=refresh_token&refresh_token=" + account.refreshToken,
              "application/x-www-form-urlencoded");
    EXPECT_EQ(refreshed.status, 200u) << refreshed.body;
}

TEST_F(RankingProtocolTest, KeepAliveServesRequestsOnOneConnection) {
    const Account account = SignUp();
    TestHttpClient client(Port());
    for (int i = 0; i < 3; ++i) {
        const HttpResult result = client.Send("GET", TopTarget(account));
        EXPECT_EQ(result.status, 200u);
        // The reply must announce that the connection stays open, as well as leaving it open for
        // the next request.
        EXPECT_TRUE(result.keepAlive);
    }
    const HttpResult write = client.Send("PATCH", "/UserKey/" + account.uid + ".json?auth=" + account.idToken,
                                         R"({"HighScore":4})");
    EXPECT_EQ(write.status, 200u);
    // The write just made on this connection must show in the next read on it.
    EXPECT_EQ(json::parse(client.Send("GET", TopTarget(account)).body)[account.uid]["HighScore"], 4);
}

TEST_F(RankingProtocolTest, PipelinedRequestsAreAnsweredInTheirOrder) {
    const Account reader = SignUp();
    for (int score : {1, 2, 3}) ASSERT_EQ(Write(SignUp(), json({{"HighScore", score}}).dump()).status, 200u);
    TestHttpClient client(Port());
    std::string burst;
    // With three ranked players, each limit gives a list of a different size, so the size tells
    // which request a reply belongs to. The limits are neither rising nor falling, so replies
    // sorted by size would be noticed.
    for (int limit : {3, 1, 2}) {
        burst += "GET " + TopTarget(reader, "orderBy=%22HighScore%22&limitToLast=" + std::to_string(limit)) +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }
    burst += "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // All four requests go out before any reply is read, so the service has to keep those it
    // hasn't answered yet and answer them in turn.
    client.SendRaw(burst);
    for (size_t expected : {3u, 1u, 2u}) {
        const HttpResult result = client.Receive();
        ASSERT_EQ(result.status, 200u);
        EXPECT_EQ(json::parse(result.body).size(), expected);
    }
    // The unknown path was sent last, so its 404 has to come after the three lists.
    EXPECT_EQ(client.Receive().status, 404u);
}

TEST_F(RankingProtocolTest, AnythingOutsideTheServiceIsNotFound) {
    const Account account = SignUp();
    struct Case {
        const char* method;
        std::string target;
    };
    // A known path with an unsupported method is treated like an unknown path. OPTIONS and TRACE
    // get 404 even with a valid token, whereas GET, PUT, POST and DELETE on a user's entry are
    // denied with 401.
    const Case cases[] = {
        {"GET", "/"},
        {"GET", "/index.html"},
        {"GET", "/Ranking"},
        {"GET", "/v1/accounts:signUp"},
        {"DELETE", "/v1/token"},
        {"OPTIONS", TopTarget(account)},
        {"TRACE", "/UserKey/" + account.uid + ".json?auth=" + account.idToken},
    };
    for (const Case& c : cases) {
        const HttpResult result = Fetch(Port(), c.method, c.target);
        EXPECT_EQ(result.status, 404u) << c.method << " " << c.target;
        EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", "Not found"}})) << c.target;
    }
}

}  // namespace
}  // namespace server::test
