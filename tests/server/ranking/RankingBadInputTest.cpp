// Every bad request a client can send: each gets a clear error, and nothing reaches the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/server/support/ServiceFixture.h"

namespace server::test {
namespace {

using nlohmann::json;

// Signs up two accounts before each test, so a request can carry the player's own token, or a
// genuine token of the wrong user. Most tests loop over a table of cases, compare status and
// error, then look into the store once at the end, because a row left by an earlier case would
// still be there.
class RankingBadInputTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        _player = SignUp();
        _other = SignUp();
    }

    // Nothing of the player's, nor anyone's ranking entry, is stored.
    void ExpectNothingStored() {
        // Looked up by uid first, so that a failure names the usual culprit; the counts below also
        // catch a row filed under some other key.
        EXPECT_FALSE(StoredUserKey(_player.uid)) << "a refused write left a UserKey row";
        EXPECT_EQ(CountRows("user_key"), 0);
        EXPECT_EQ(CountRows("ranking"), 0);
    }

    // Ends with the auth parameter, so a caller can append further parameters starting with "&".
    std::string OwnPath() const { return "/UserKey/" + _player.uid + ".json?auth=" + _player.idToken; }

    Account _player;
    Account _other;
};

// One refused body and the text its error must contain. The match is on a substring, so an entry
// may quote only the start of a longer message.
struct Refusal {
    std::string body;
    std::string errorPart;  // a piece of the error text that says what is wrong
};

TEST_F(RankingBadInputTest, BodiesOfTheWrongShapeOrValuesAreRefusedWith400) {
    const Refusal cases[] = {
        {R"({"Name":"x","HighScore":5)", "couldn't parse JSON"},
        {"", "couldn't parse JSON"},
        {"Name=x", "couldn't parse JSON"},
        {"{\"Name\":\"\xff\xfe\"}", "couldn't parse JSON"},
        {R"({"Name":"\ud800"})", "couldn't parse JSON"},
        {R"([{"Name":"x"}])", "must be a JSON object"},
        {R"("HighScore")", "must be a JSON object"},
        {"null", "must be a JSON object"},
        {"{}", "give Name, HighScore or both"},
        {R"({"Name":"x","Level":3})", "unknown child \"Level\""},
        {R"({"Ranking":{"x":1}})", "unknown child \"Ranking\""},
        {R"({"Name":"x","HighScore":1,"\"; DROP":1})", "unknown child \"\\\"; DROP\""},
        {R"({"Name":"123456789012345678901234567890123"})", "from 1 to 32 characters"},
        {R"({"Name":""})", "from 1 to 32 characters"},
        {R"({"Name":"a\u0000b"})", "control characters"},
        {R"({"Name":"tab\there"})", "control characters"},
        {R"({"Name":"line\nbreak"})", "control characters"},
        {R"({"Name":"del\u007f"})", "control characters"},
        {R"({"Name":"c1\u0085"})", "control characters"},
        {R"({"Name":5})", "Name must be a string"},
        {R"({"Name":null})", "Name must be a string"},
        {R"({"Name":["x"]})", "Name must be a string"},
        {R"({"HighScore":-1})", "HighScore must be an integer from 0 to 2147483647"},
        {R"({"HighScore":5.0})", "HighScore must be an integer"},
        {R"({"HighScore":5.5})", "HighScore must be an integer"},
        {R"({"HighScore":1e3})", "HighScore must be an integer"},
        {R"({"HighScore":"5"})", "HighScore must be an integer"},
        {R"({"HighScore":2147483648})", "HighScore must be an integer"},
        {R"({"HighScore":18446744073709551616})", "HighScore must be an integer"},
        {R"({"HighScore":true})", "HighScore must be an integer"},
        {R"({"HighScore":null})", "HighScore must be an integer"},
        {R"({"Name":"ok","HighScore":-5})", "HighScore must be an integer"},
    };
    for (const Refusal& c : cases) {
        // Path and token are valid for the player, so the body is the one thing left to refuse.
        const HttpResult result = Fetch(Port(), "PATCH", OwnPath(), c.body);
        EXPECT_EQ(result.status, 400u) << c.body;
        // With exceptions turned off, a reply that isn't JSON becomes a discarded value, which
        // is_object() rejects on the next line instead of throwing here.
        const json body = json::parse(result.body, nullptr, false);
        // An ASSERT, because reading the error as a string below would throw if it were of another
        // type.
        ASSERT_TRUE(body.is_object() && body["error"].is_string()) << result.body;
        EXPECT_NE(body["error"].get<std::string>().find(c.errorPart), std::string::npos)
            << c.body << " -> " << result.body;
    }
    ExpectNothingStored();
}

TEST_F(RankingBadInputTest, ABodyOverFourKibibytesIsRefusedWith413) {
    // Spaces between JSON tokens are legal, so this body of 5026 bytes is valid JSON with valid
    // values, and its size alone is the reason to refuse it.
    const std::string padding(5000, ' ');
    const HttpResult result =
        Fetch(Port(), "PATCH", OwnPath(), R"({"Name":"x",)" + padding + R"("HighScore":1})");
    EXPECT_EQ(result.status, 413u);
    EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", "Request body too large"}}));
    // Just under the limit is still read.
    const std::string fits = R"({"Name":"x",)" + std::string(4000, ' ') + R"("HighScore":1})";
    // 12 bytes before the padding, 4000 of padding and 14 after it make 4026, which is 70 below
    // the limit of 4096.
    EXPECT_EQ(Fetch(Port(), "PATCH", OwnPath(), fits).status, 200u);
    // HighScore stands behind the padding, so finding it stored shows that the body was read to
    // its end.
    EXPECT_EQ(StoredUserKey(_player.uid)->highScore, 1);
}

TEST_F(RankingBadInputTest, PathsOutsideTheLayoutAreRefused) {
    // A valid token goes with every target, so a 401 below is about the path and not about who
    // asks.
    const std::string auth = "?auth=" + _player.idToken;
    struct Case {
        std::string target;
        unsigned status;
        std::string error;
    };
    // The 400 entries are malformed paths: dot segments, an empty segment, a quote, or a percent
    // escape. Escapes are refused, not decoded: "%2Ejson" would decode to the player's own path
    // and still gets 400. The 401 entries are well formed, but name places a client may not write:
    // a single child, a ranking entry, the whole UserKey tree and the root.
    const Case cases[] = {
        {"/UserKey/../Ranking.json" + auth, 400, "Invalid path"},
        {"/UserKey/../Ranking" + auth, 400, "Invalid path"},
        {"/UserKey/" + _player.uid + "/../../Ranking.json" + auth, 400, "Invalid path"},
        {"/UserKey/./" + _player.uid + ".json" + auth, 400, "Invalid path"},
        {"/UserKey/..%2FRanking.json" + auth, 400, "Invalid path"},
        {"/UserKey%2F" + _player.uid + ".json" + auth, 400, "Invalid path"},
        {"/UserKey%2f" + _player.uid + ".json" + auth, 400, "Invalid path"},
        {"/UserKey/" + _player.uid + "%2Ejson" + auth, 400, "Invalid path"},
        {"/UserKey/%2E%2E/Ranking.json" + auth, 400, "Invalid path"},
        {"/UserKey//" + _player.uid + ".json" + auth, 400, "Invalid path"},
        {"/UserKey/" + _player.uid + "%00.json" + auth, 400, "Invalid path"},
        {"/UserKey/" + _player.uid + "%zz.json" + auth, 400, "Invalid path"},
        {"/UserKey/a'b.json" + auth, 400, "Invalid path"},
        {"/UserKey/" + _player.uid + "/Name.json" + auth, 401, "Permission denied"},
        {"/Ranking/" + _player.uid + ".json" + auth, 401, "Permission denied"},
        {"/UserKey.json" + auth, 401, "Permission denied"},
        {"/.json" + auth, 401, "Permission denied"},
    };
    for (const Case& c : cases) {
        const HttpResult result = Fetch(Port(), "PATCH", c.target, R"({"Name":"x","HighScore":1})");
        EXPECT_EQ(result.status, c.status) << c.target;
        // Compares the whole object, so a reply with additional members fails too.
        EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", c.error}})) << c.target;
    }
    ExpectNothingStored();
}

TEST_F(RankingBadInputTest, TokensThatAreMissingForgedExpiredOrSomeoneElsesAreRefusedWith401) {
    // Read once, so that the tokens below are all dated from the same second.
    const int64_t now = ToEpochSeconds(std::chrono::system_clock::now());
    // Signs well-formed tokens with a different secret, so that only the signature check can tell
    // them from real ones.
    TokenSigner stranger("another-secret-of-at-least-32-bytes!!");
    std::string tamperedUid = _other.idToken;  // the other's signature on a payload naming the player
    {
        const std::string good = _signer.Sign({_player.uid, now, now + 60});
        const std::string foreign = _signer.Sign({_other.uid, now, now + 60});
        // Joins header and payload of the player's token to the last dot and signature of the
        // other's. Both halves come from the right signer, but the signature doesn't cover this
        // payload.
        tamperedUid = good.substr(0, good.rfind('.')) + foreign.substr(foreign.rfind('.'));
    }
    const std::string header = _player.idToken.substr(0, _player.idToken.find('.'));
    // Takes what lies between the first and the last dot. For "aaaa.bbb.cc" the header has 4
    // characters and the last dot is at 8, so it starts at 5 and takes 8 - 4 - 1 = 3 characters.
    const std::string payload =
        _player.idToken.substr(header.size() + 1, _player.idToken.rfind('.') - header.size() - 1);
    struct Case {
        std::string query;
        std::string error;
    };
    // Forged, cut or foreign tokens share one message; a token with a good signature that has run
    // out gets its own. The entry with the player's payload and nothing after the last dot must
    // fail for want of a signature. The other user's token is valid in itself but doesn't open the
    // player's path. The last entry expires at exactly now, which already counts as expired.
    const Case cases[] = {
        {"", "Permission denied"},
        {"?auth=", "Permission denied"},
        {"?auth=not-a-token", "Permission denied"},
        {"?auth=" + stranger.Sign({_player.uid, now, now + 60}), "Permission denied"},
        {"?auth=" + tamperedUid, "Permission denied"},
        {"?auth=eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." + payload + ".", "Permission denied"},
        {"?auth=" + _player.idToken.substr(0, _player.idToken.size() - 2), "Permission denied"},
        {"?auth=" + _other.idToken, "Permission denied"},
        {"?auth=" + MintToken(_player.uid, now - 7200, now - 3600), "Auth token is expired"},
        {"?auth=" + MintToken(_player.uid, now - 10, now), "Auth token is expired"},
    };
    for (const Case& c : cases) {
        const HttpResult result = Fetch(Port(), "PATCH", "/UserKey/" + _player.uid + ".json" + c.query,
                                        R"({"Name":"x","HighScore":1})");
        EXPECT_EQ(result.status, 401u) << c.query;
        EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", c.error}})) << c.query;
    }
    // The top list needs a token too, of anyone, unexpired.
    EXPECT_EQ(Fetch(Port(), "GET", std::string("/Ranking.json?") + TOP_QUERY).status, 401u);
    EXPECT_EQ(Fetch(Port(), "GET",
                    "/Ranking.json?" + std::string(TOP_QUERY) +
                        "&auth=" + stranger.Sign({_player.uid, now, now + 60}))
                  .status,
              401u);
    // The same query succeeds with a valid token of another user, so the two refusals above were
    // due to the token.
    EXPECT_EQ(ReadTop(_other).status, 200u);
    ExpectNothingStored();
}

TEST_F(RankingBadInputTest, WhatTheRulesDoNotAllowIsDeniedWith401) {
    const std::string own = "/UserKey/" + _player.uid + ".json?auth=" + _player.idToken;
    const std::string body = R"({"Name":"x","HighScore":1})";
    // Path, token and body would pass with PATCH, so the method decides. Even reading one's own
    // entry is denied.
    for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
        const HttpResult result = Fetch(Port(), method, own, body);
        EXPECT_EQ(result.status, 401u) << method;
        EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", "Permission denied"}})) << method;
    }
    // GET is left out because reading the top list is allowed. PATCH is in, because the ranking
    // changes only as a result of writes under UserKey.
    for (const char* method : {"PUT", "PATCH", "POST", "DELETE"}) {
        EXPECT_EQ(Fetch(Port(), method, "/Ranking.json?auth=" + _player.idToken, body).status, 401u)
            << method;
    }
    ExpectNothingStored();
}

TEST_F(RankingBadInputTest, WritesTakeNoQueryParameters) {
    // The last entry repeats auth, which OwnPath() has already given, so a second token is refused
    // even though the first is valid.
    for (const std::string& extra : {std::string("&print=silent"), std::string("&orderBy=%22HighScore%22"),
                                     std::string("&auth=twice")}) {
        const HttpResult result = Fetch(Port(), "PATCH", OwnPath() + extra, R"({"HighScore":1})");
        EXPECT_EQ(result.status, 400u) << extra;
    }
    ExpectNothingStored();
}

TEST_F(RankingBadInputTest, UnsupportedTopListQueriesAreRefusedWith400) {
    // Goes after the query under test, so the token is valid in each case and the refusal must
    // come from the other parameters.
    const std::string auth = "&auth=" + _player.idToken;
    struct Case {
        std::string query;
        std::string error;
    };
    // orderBy takes a JSON string, so its quotes are sent as %22; without them the value is
    // refused before any index is considered. 0 and 6 lie just outside the range of 1 to 5. In the
    // last entry the appended auth turns the text into "%2&auth=", an escape with a single hex
    // digit.
    const Case cases[] = {
        {"", "Ranking can only be read with orderBy=\"HighScore\" and limitToLast from 1 to 5"},
        {"limitToLast=5", "orderBy must be defined when other query parameters are defined"},
        {"orderBy=%22Name%22&limitToLast=5",
         "Index not defined, add \".indexOn\": \"Name\", for path \"/Ranking\", to the rules"},
        {"orderBy=%22%24key%22&limitToLast=5",
         "Index not defined, add \".indexOn\": \"$key\", for path \"/Ranking\", to the rules"},
        {"orderBy=HighScore&limitToLast=5", "orderBy must be a valid JSON encoded path"},
        {"orderBy=%22HighScore%22", "limitToLast must be an integer from 1 to 5"},
        {"orderBy=%22HighScore%22&limitToLast=0", "limitToLast must be an integer from 1 to 5"},
        {"orderBy=%22HighScore%22&limitToLast=6", "limitToLast must be an integer from 1 to 5"},
        {"orderBy=%22HighScore%22&limitToLast=-1", "limitToLast must be an integer from 1 to 5"},
        {"orderBy=%22HighScore%22&limitToLast=2.0", "limitToLast must be an integer from 1 to 5"},
        {"orderBy=%22HighScore%22&limitToLast=five", "limitToLast must be an integer from 1 to 5"},
        {"orderBy=%22HighScore%22&limitToFirst=5", "Unsupported query parameter: limitToFirst"},
        {"orderBy=%22HighScore%22&limitToLast=5&startAt=3", "Unsupported query parameter: startAt"},
        {"orderBy=%22HighScore%22&limitToLast=5&limitToLast=4", "Query parameter given twice: limitToLast"},
        {"orderBy=%2", "Invalid query string: bad percent escape"},
    };
    for (const Case& c : cases) {
        const std::string target = "/Ranking.json?" + c.query + auth;
        const HttpResult result = Fetch(Port(), "GET", target);
        EXPECT_EQ(result.status, 400u) << c.query;
        EXPECT_EQ(json::parse(result.body, nullptr, false), json({{"error", c.error}})) << c.query;
    }
}

TEST_F(RankingBadInputTest, BrokenRequestsGetAnErrorAndTheConnectionCloses) {
    TestHttpClient client(Port());
    // Sent raw, because the text has no valid request line.
    client.SendRaw("THIS IS NOT HTTP\r\n\r\n");
    const HttpResult result = client.Receive();
    EXPECT_EQ(result.status, 400u);
    // After input that can't be parsed there is no telling where a next request would begin, so
    // the connection must not be reused.
    EXPECT_TRUE(client.ClosedByPeer());
}

}  // namespace
}  // namespace server::test
