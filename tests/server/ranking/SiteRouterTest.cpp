// One port for the game page and the ranking, over real HTTP on 127.0.0.1: the API's routes win
// over files of the same name, files get the rest of GET and HEAD, and the allowed origin can use
// everything the game's client calls (JSON sign-up, the form-encoded token refresh, writes, the
// event stream) while other origins get no cross-origin headers.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/server/support/ServiceFixture.h"

namespace server::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// The one origin SetUp puts in allowedOrigins. Tests send it as the Origin header and expect
// exactly this text back in Access-Control-Allow-Origin.
constexpr const char* PAGE_ORIGIN = "http://127.0.0.1:8080";
// Opens the text of the files SetUp writes, so a body shows who answered: a served file has the
// mark at position 0, an answer from an API route has it nowhere.
constexpr const char* FILE_MARK = "served-from-the-folder";

class SiteRouterTest : public ServiceFixture {
  protected:
    // The site folder is filled before StartService is given its path, because a service whose
    // folder is missing does not start. SignUp comes last, as it needs the running service.
    void SetUp() override {
        ServiceFixture::SetUp();
        _site = _folder.Path() / "site";
        // Files named like every route: none of them may ever be what a route answers.
        for (const char* name :
             {"index.html", "Ranking.json", "UserKey.json", "Other.json", "v1/token", "v1/accounts:signUp",
              "UserKey/abc.json", "Ranking/x.json", "Ranking", ".json"}) {
            // Names such as v1/token lie in a subfolder, and ofstream creates no folders. A folder
            // that is already there is no error.
            fs::create_directories((_site / name).parent_path());
            std::ofstream(_site / name) << FILE_MARK << " " << name;
        }
        ServiceOptions options = Options();
        options.staticDir = _site;
        options.allowedOrigins = {PAGE_ORIGIN};
        StartService(options);
        _account = SignUp();
    }

    fs::path _site;
    Account _account;
};

TEST_F(SiteRouterTest, TheApiKeepsItsRoutesAndFilesGetTheRest) {
    // The status alone can't tell a file from a route, since both can answer 200, so file states
    // separately who must have answered.
    struct Route {
        const char* method;
        std::string target;
        unsigned status;
        bool file;
    };
    // Rows to read in pairs: GET /Other.json is a file, while PATCH on the same target is an API
    // write refused with 401. GET /v1/token is 404 although the folder holds that file, so a path
    // owned by the API never falls through to the disk. In R%61nking the %61 is an "a", so a route
    // is matched on the decoded path and an escaped letter can't reach Ranking.json in the folder.
    const Route routes[] = {
        {"GET", TopTarget(_account), 200, false},
        {"GET", "/Ranking.json", 400, false},
        {"GET", "/R%61nking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + _account.idToken, 200, false},
        {"GET", "/Ranking/x.json", 401, false},
        {"GET", "/Ranking", 404, false},
        {"GET", "/UserKey.json", 401, false},
        {"GET", "/UserKey/abc.json", 401, false},
        {"GET", "/.json", 401, false},
        {"GET", "/v1/token", 404, false},
        {"GET", "/v1/accounts:signUp", 404, false},
        {"HEAD", "/Ranking.json", 404, false},
        {"POST", "/index.html", 404, false},
        {"PATCH", "/Other.json", 401, false},
        {"GET", "/", 200, true},
        {"GET", "/?seed=1&autoplay", 200, true},
        {"GET", "/index.html", 200, true},
        {"GET", "/Other.json", 200, true},
        {"HEAD", "/index.html", 200, true},
        {"GET", "/missing.js", 404, false},
    };
    for (const Route& r : routes) {
        const HttpResult result = FetchWith(Port(), r.method, r.target, {});
        const std::string what = std::string(r.method) + " " + r.target;
        EXPECT_EQ(result.status, r.status) << what << ": " << result.body;
        // HEAD rows are left out here because their answer has no body to carry the mark; they
        // pass through the other branch, where the mark must be absent.
        if (r.file && std::string(r.method) == "GET") {
            // rfind with position 0 tests only the start of the body, so it works as "starts
            // with".
            EXPECT_EQ(result.body.rfind(FILE_MARK, 0), 0u) << what;
        } else {
            EXPECT_EQ(result.body.find(FILE_MARK), std::string::npos) << what;
        }
    }
}

// The steps share state: the PATCH stores a score of 7 for _account, and the event stream at the
// end must report that same 7, so the write has to stay ahead of the stream.
TEST_F(SiteRouterTest, TheAllowedOriginCanUseEveryCallOfTheClient) {
    const HeaderList fromPage = {{"Origin", PAGE_ORIGIN}};
    // Takes the headers by value and puts Origin in front of that copy, so fromPage can be reused
    // for each call.
    auto withPage = [&](HeaderList headers) {
        headers.insert(headers.begin(), fromPage.begin(), fromPage.end());
        return headers;
    };
    // The JSON calls are preflighted.
    for (const char* method : {"POST", "PATCH", "GET"}) {
        // A browser asks with OPTIONS before it sends a JSON body across origins. The same target
        // is asked about all three methods, so the grant does not depend on which methods this
        // path really serves.
        const HttpResult preflight =
            FetchWith(Port(), "OPTIONS", "/v1/accounts:signUp?key=k",
                      withPage({{"Access-Control-Request-Method", method},
                                {"Access-Control-Request-Headers", "content-type"}}));
        EXPECT_EQ(preflight.status, 204u) << method;
        // A missing header becomes an empty text, in which no method is found, so the check fails
        // cleanly instead of reading an empty optional.
        EXPECT_NE(preflight.Header("Access-Control-Allow-Methods").value_or("").find(method),
                  std::string::npos);
    }
    const HttpResult signUp = FetchWith(Port(), "POST", "/v1/accounts:signUp?key=k",
                                        withPage({{"Content-Type", "application/json"}}), "{}");
    EXPECT_EQ(signUp.status, 200u);
    EXPECT_EQ(signUp.Header("Access-Control-Allow-Origin"), PAGE_ORIGIN);
    // Without Origin in Vary, a shared cache could hand an answer made for one origin to a page of
    // another.
    EXPECT_NE(signUp.Header("Vary").value_or("").find("Origin"), std::string::npos);

    // A form-encoded POST is one that browsers send without a preflight, so the permission has to
    // be on this answer itself.
    const HttpResult refresh = FetchWith(Port(), "POST", "/v1/token?key=k",
                                         withPage({{"Content-Type", "application/x-www-form-urlencoded"}}),
                                         "grant_type=refresh_token&refresh_token=" + _account.refreshToken);
    EXPECT_EQ(refresh.status, 200u) << refresh.body;
    EXPECT_EQ(refresh.Header("Access-Control-Allow-Origin"), PAGE_ORIGIN);

    // The account writes under its own uid with its own token; this is the entry looked up in the
    // stream's data below.
    const HttpResult write =
        FetchWith(Port(), "PATCH", "/UserKey/" + _account.uid + ".json?auth=" + _account.idToken,
                  withPage({{"Content-Type", "application/json"}}), R"({"Name":"page","HighScore":7})");
    EXPECT_EQ(write.status, 200u) << write.body;
    EXPECT_EQ(write.Header("Access-Control-Allow-Origin"), PAGE_ORIGIN);

    // Refusals too: the page must be able to read why.
    const HttpResult denied = FetchWith(Port(), "GET", "/Ranking.json", fromPage);
    EXPECT_EQ(denied.status, 400u);
    EXPECT_EQ(denied.Header("Access-Control-Allow-Origin"), PAGE_ORIGIN);

    const HttpResult page = FetchWith(Port(), "GET", "/index.html", fromPage);
    EXPECT_EQ(page.Header("Access-Control-Allow-Origin"), PAGE_ORIGIN);
    // Compared as a whole: a file's answer already varies by Accept-Encoding, and Origin must be
    // added to that value, not replace it.
    EXPECT_EQ(page.Header("Vary"), "Accept-Encoding, Origin");

    // This client takes its extra header as a raw line, so the text brings its own line ending.
    EventStreamClient stream(Port(), TopTarget(_account), 5s, std::string("Origin: ") + PAGE_ORIGIN + "\r\n");
    EXPECT_EQ(stream.Status(), 200u);
    EXPECT_NE(stream.Headers().find(std::string("Access-Control-Allow-Origin: ") + PAGE_ORIGIN),
              std::string::npos)
        << stream.Headers();
    EXPECT_NE(stream.Headers().find("Vary: Origin"), std::string::npos) << stream.Headers();
    const auto put = stream.NextData(2s);
    // A fatal check, because the lines after it dereference put.
    ASSERT_TRUE(put);
    EXPECT_EQ(put->event, "put");
    // If the uid or the score is absent, indexing gives a JSON null, which differs from 7, so the
    // test fails instead of crashing.
    EXPECT_EQ(json::parse(put->data)["data"][_account.uid]["HighScore"], 7);
}

TEST_F(SiteRouterTest, AnotherOriginGetsNoCrossOriginHeaders) {
    const HeaderList elsewhere = {{"Origin", "https://evil.example"}};
    const HttpResult preflight =
        FetchWith(Port(), "OPTIONS", "/v1/accounts:signUp?key=k",
                  {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}});
    EXPECT_FALSE(preflight.HasCrossOriginHeaders());
    // The same request from PAGE_ORIGIN gets 204; for an origin not on the list, the preflight is
    // answered like an unknown route.
    EXPECT_EQ(preflight.status, 404u);
    const HttpResult signUp =
        FetchWith(Port(), "POST", "/v1/accounts:signUp?key=k",
                  {{"Origin", "https://evil.example"}, {"Content-Type", "application/json"}}, "{}");
    EXPECT_EQ(signUp.status, 200u) << "only browsers enforce the policy";
    EXPECT_FALSE(signUp.HasCrossOriginHeaders());
    EXPECT_FALSE(FetchWith(Port(), "GET", TopTarget(_account), elsewhere).HasCrossOriginHeaders());
    EXPECT_FALSE(FetchWith(Port(), "GET", "/", elsewhere).HasCrossOriginHeaders());
    EventStreamClient stream(Port(), TopTarget(_account), 5s, "Origin: https://evil.example\r\n");
    EXPECT_EQ(stream.Status(), 200u);
    // Searching for the common prefix catches the whole family of these headers, not just
    // Allow-Origin.
    EXPECT_EQ(stream.Headers().find("Access-Control-"), std::string::npos) << stream.Headers();
}

TEST_F(SiteRouterTest, AStreamRefusedForTooManyListenersStillTellsThePageWhy) {
    ServiceOptions options = Options();
    options.allowedOrigins = {PAGE_ORIGIN};
    // With a limit of zero the very first stream is already one too many, so the 429 needs no
    // other listeners.
    options.streamsPerAddress = 0;
    StartService(options);
    const Account reader = SignUp();
    EventStreamClient stream(Port(), TopTarget(reader), 5s, std::string("Origin: ") + PAGE_ORIGIN + "\r\n");
    EXPECT_EQ(stream.Status(), 429u);
    EXPECT_NE(stream.Headers().find(std::string("Access-Control-Allow-Origin: ") + PAGE_ORIGIN),
              std::string::npos)
        << stream.Headers();
}

TEST_F(SiteRouterTest, AServiceWithABadFolderOrOriginDoesNotStart) {
    StopService();
    ServiceOptions noFolder = Options();
    noFolder.staticDir = _folder.Path() / "missing";
    ServiceOptions badOrigin = Options();
    // The trailing slash is the mistake: a browser's Origin header is scheme, host and port with
    // no path, so this entry could never match one.
    badOrigin.allowedOrigins = {"https://game.example/"};
    // Each set of options is wrong in one respect only, so neither failure can hide behind the
    // other.
    for (ServiceOptions options : {noFolder, badOrigin}) {
        RankingService service(options);
        std::string error;
        EXPECT_FALSE(service.Start(&error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace server::test
