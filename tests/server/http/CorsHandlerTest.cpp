// Cross-origin answers over real HTTP on 127.0.0.1: only the named origins get them, preflights
// name what the game's client sends, and every answer says it varies by origin.
#include "server/http/CorsHandler.h"

#include <gtest/gtest.h>

#include "server/http/HttpServer.h"
#include "tests/server/support/TestHttpClient.h"

namespace server::http {
namespace {

using test::FetchWith;
using test::HttpResult;

// An origin is scheme, host and port together. The refused origins further down differ from this
// one in a single part.
constexpr const char* GAME = "https://game.example:8443";
constexpr const char* OTHER_GAME = "http://127.0.0.1:8080";

// A nullptr stands for text that must be refused as an origin.
TEST(CanonicalOriginTest, OriginsAreWhatBrowsersSend) {
    // Scheme and host are lowered in case, and a port is dropped only if it is the default of its
    // own scheme: 443 goes from https, while 80 stays. A trailing slash, a path or a user makes
    // the text more than an origin, and ports must lie between 1 and 65535.
    const std::pair<const char*, const char*> cases[] = {
        {"https://game.example", "https://game.example"},
        {"HTTPS://Game.Example:8443", "https://game.example:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://game.example:80", "http://game.example"},
        {"https://game.example:443", "https://game.example"},
        {"https://game.example:80", "https://game.example:80"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"https://game.example/", nullptr},
        {"https://game.example/play", nullptr},
        {"https://user@game.example", nullptr},
        {"https://game.example:0", nullptr},
        {"https://game.example:65536", nullptr},
        {"https://game.example:", nullptr},
        {"ftp://game.example", nullptr},
        {"game.example", nullptr},
        {"*", nullptr},
        {"null", nullptr},
        {"https://", nullptr},
        {"http://[]", nullptr},
    };
    for (const auto& [text, canonical] : cases) {
        const auto origin = CanonicalOrigin(text);
        if (canonical) {
            EXPECT_EQ(origin, canonical) << text;
        } else {
            EXPECT_FALSE(origin) << text;
        }
    }
}

// Answers everything itself, as the routes behind the policy do.
class EchoHandler final : public HttpHandler {
  public:
    // Returns the method as the body, so a test can tell that the request got this far. The Vary
    // value set here shows whether the policy adds to an existing header or overwrites it.
    void Handle(Request& request, const std::string&, Answer answer) override {
        ++calls;
        Reply reply;
        reply.response.result(boost::beast::http::status::ok);
        reply.response.set(boost::beast::http::field::vary, "Accept-Encoding");
        reply.response.body() = std::string(request.method_string());
        answer(std::move(reply));
    }
    // Atomic because the server handles requests on a thread other than the one that reads the
    // count.
    std::atomic<int> calls{0};
};

class CorsHandlerTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // didn't start.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(_server.Start(&error)) << error;
    }
    HttpResult Send(const std::string& method, const test::HeaderList& headers) {
        return FetchWith(_server.Port(), method, "/Ranking.json?orderBy=%22HighScore%22", headers);
    }

    // The order of these members matters: the policy refers to the inner handler and the server to
    // the policy. Destruction runs in reverse, so the server goes before the handlers it calls.
    EchoHandler _inner;
    CorsHandler _cors{{GAME, OTHER_GAME}, _inner};
    HttpServer _server{ServerOptions{}, _cors};
};

// The answer must name the asking origin itself, so both allowed origins are tried; a fixed value
// would fail for one of them.
TEST_F(CorsHandlerTest, APreflightOfAnAllowedOriginNamesWhatTheClientSends) {
    for (const char* origin : {GAME, OTHER_GAME}) {
        const HttpResult result = Send("OPTIONS", {{"Origin", origin},
                                                   {"Access-Control-Request-Method", "PATCH"},
                                                   {"Access-Control-Request-Headers", "content-type"}});
        EXPECT_EQ(result.status, 204u);
        EXPECT_EQ(result.Header("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(result.Header("Access-Control-Allow-Methods"), "GET, HEAD, POST, PATCH");
        EXPECT_EQ(result.Header("Access-Control-Allow-Headers"),
                  "Content-Type, Accept, Cache-Control, Last-Event-ID");
        EXPECT_EQ(result.Header("Access-Control-Max-Age"), "600");
        // Just "Origin" here, without the inner handler's "Accept-Encoding", since the policy
        // built this answer alone. A 204 has no body and so carries no Content-Length.
        EXPECT_EQ(result.Header("Vary"), "Origin");
        EXPECT_FALSE(result.Header("Content-Length"));
    }
    EXPECT_EQ(_inner.calls, 0) << "a preflight is the policy's to answer";
}

TEST_F(CorsHandlerTest, AnAllowedOriginReadsTheAnswer) {
    for (const char* method : {"GET", "POST", "PATCH"}) {
        const HttpResult result = Send(method, {{"Origin", GAME}});
        EXPECT_EQ(result.status, 200u);
        EXPECT_EQ(result.body, method);
        EXPECT_EQ(result.Header("Access-Control-Allow-Origin"), GAME) << method;
        // The policy appends to the Vary header of the route and must not lose what was there.
        EXPECT_EQ(result.Header("Vary"), "Accept-Encoding, Origin") << method;
    }
}

TEST_F(CorsHandlerTest, OtherOriginsGetNoCrossOriginHeaders) {
    // Origins are compared as a whole, so one differing part is enough to be refused. The last
    // entry sends no Origin header at all.
    const test::HeaderList refused[] = {
        {{"Origin", "https://evil.example"}},
        {{"Origin", "https://game.example"}},        // another port
        {{"Origin", "http://game.example:8443"}},    // another scheme
        {{"Origin", "https://game.example:8443/"}},  // not an origin as browsers send it
        {{"Origin", "null"}},
        {},
    };
    for (const test::HeaderList& headers : refused) {
        const std::string origin = headers.empty() ? "(none)" : headers.front().second;
        const HttpResult plain = Send("GET", headers);
        // The request itself still succeeds. Withholding the headers is what makes a browser keep
        // the answer from the page.
        EXPECT_EQ(plain.status, 200u) << origin;
        EXPECT_FALSE(plain.HasCrossOriginHeaders()) << origin;
        // Vary is needed here too: otherwise a cache could hand this answer, which lacks the
        // headers, to an allowed origin.
        EXPECT_EQ(plain.Header("Vary"), "Accept-Encoding, Origin") << origin;

        // The same origin again, now as a preflight. The policy doesn't answer it but passes it
        // on, which the echoed method in the body proves.
        test::HeaderList preflight = headers;
        preflight.emplace_back("Access-Control-Request-Method", "PATCH");
        const HttpResult answer = Send("OPTIONS", preflight);
        EXPECT_FALSE(answer.HasCrossOriginHeaders()) << origin;
        EXPECT_EQ(answer.body, "OPTIONS") << "the routes answer it as any other request: " << origin;
    }
}

}  // namespace
}  // namespace server::http
