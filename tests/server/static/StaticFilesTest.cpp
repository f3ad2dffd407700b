// The files of a folder over real HTTP on 127.0.0.1: types, the precompressed copies, revalidation,
// and a table of ways out of the folder (dot segments in every spelling, links leading elsewhere,
// a FIFO) that must never answer anything from outside it.
#include "server/static/StaticFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "server/http/HttpServer.h"
#include "tests/server/support/TemporaryFolder.h"
#include "tests/server/support/TestHttpClient.h"

namespace server::files {
namespace {

namespace fs = std::filesystem;
using test::FetchWith;
using test::HeaderList;
using test::HttpResult;

// The content of every file that must stay unserved: three copies beside the root and the hidden
// .env inside it. Finding this text in a body proves a leak, whichever file it came from.
constexpr const char* SECRET = "the-secret-outside-the-folder";

// Creates missing parent folders and replaces an existing file. The stream is a temporary, so it
// is flushed and closed by the end of the statement, and a Touch that follows is not undone by a
// late write.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Stands for the gzip of bytes: the server sends the copy as it is, so only which file went out matters.
std::string Gzip(const std::string& bytes) {
    // The two leading bytes are gzip's signature. For the 4024 bytes of _script the text ends in
    // "packed 4024", which can't be mistaken for the script.
    return "\x1f\x8b packed " + std::to_string(bytes.size());
}

// Sets a file's modification time, seconds from now.
void Touch(const fs::path& path, int secondsFromNow) {
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
}

// Builds one folder holding good files, links and traps, then serves it through a real HttpServer
// whose only handler is StaticFiles.
class StaticFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path base = _folder.Path();
        _root = base / "web";
        WriteFile(base / "secret.txt", SECRET);
        WriteFile(base / "outside" / "secret.txt", SECRET);
        WriteFile(base / "web2" / "secret.txt", SECRET);  // a sibling whose name starts like the root's
        WriteFile(_root / "index.html", "<!doctype html><title>page</title>");
        WriteFile(_root / "ricochet.js", _script);
        WriteFile(_root / "ricochet.js.gz", Gzip(_script));
        // Puts the script ten seconds behind its copy, which was written just now. A copy older
        // than its file is not sent, so the gzip test relies on this gap.
        Touch(_root / "ricochet.js", -10);
        // The length is passed because the bytes begin with a zero; built from the bare literal,
        // the string would end there and be empty.
        WriteFile(_root / "ricochet.wasm", std::string("\0asm\1\0\0\0", 8));
        WriteFile(_root / "ricochet.data", std::string(70'000, 'd'));  // longer than one read
        WriteFile(_root / "style.css", "body{}");
        WriteFile(_root / "icon.png", "\x89PNG");
        WriteFile(_root / "m.json", "{}");
        WriteFile(_root / "README", "plain");
        WriteFile(_root / "docs" / "index.html", "docs");
        WriteFile(_root / "docs" / "a b.txt", "spaced");
        WriteFile(_root / ".env", SECRET);
        WriteFile(_root / "stale.js", "new");
        WriteFile(_root / "stale.js.gz", Gzip("old"));
        // The opposite order to ricochet.js: this copy is 100 seconds old and its file is new, so
        // even a client that accepts gzip must get the plain file.
        Touch(_root / "stale.js.gz", -100);
        // A relative link is resolved from the folder that holds it: this one stays in the root,
        // while "../secret.txt" below leads to the secret beside it.
        fs::create_symlink("ricochet.js", _root / "alias.js");
        fs::create_symlink("docs", _root / "manual");
        fs::create_symlink("../secret.txt", _root / "leak.txt");
        fs::create_symlink(base / "secret.txt", _root / "absolute.txt");
        fs::create_symlink("../outside", _root / "outdir");
        fs::create_symlink("../web2", _root / "sibling");
        // A link to itself can never be resolved; the request has to end in an error instead of
        // going round.
        fs::create_symlink("loop", _root / "loop");
        // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang
        // the request.
        ASSERT_EQ(::mkfifo((_root / "pipe").c_str(), 0600), 0);
        Start(StaticFiles::DEFAULT_MAX_FILE_BYTES);
    }

    // Runs once from SetUp and may be called again for another limit. The old server goes first,
    // because it was built on the StaticFiles object that the next line replaces.
    void Start(size_t maxFileBytes) {
        _server.reset();
        _files = std::make_unique<StaticFiles>(_root, maxFileBytes);
        std::string error;
        ASSERT_TRUE(_files->Open(&error)) << error;
        http::ServerOptions options;
        options.ioThreads = 1;
        _server = std::make_unique<http::HttpServer>(options, *_files);
        ASSERT_TRUE(_server->Start(&error)) << error;
    }

    HttpResult Get(const std::string& target, const HeaderList& headers = {},
                   const std::string& method = "GET") {
        return FetchWith(_server->Port(), method, target, headers);
    }

    test::TemporaryFolder _folder;
    fs::path _root;
    // 4000 spaces and 24 characters of code, 4024 bytes in all.
    const std::string _script = std::string(4000, ' ') + "console.log('ricochet');";
    std::unique_ptr<StaticFiles> _files;
    // Members are destroyed in reverse order, so the server goes before the _files it was built
    // on, and _folder goes last. Keep this order of declaration.
    std::unique_ptr<http::HttpServer> _server;
};

TEST_F(StaticFilesTest, FilesComeWithTheTypesBrowsersNeed) {
    // README has no extension and falls back to octet-stream. A .gz file asked for by its own name
    // is a gzip document, so it carries no Content-Encoding and the browser does not unpack it.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "text/html; charset=utf-8"},
        {"/?seed=3&autoplay", "text/html; charset=utf-8"},
        {"/index.html", "text/html; charset=utf-8"},
        {"/ricochet.js", "text/javascript; charset=utf-8"},
        {"/ricochet.wasm", "application/wasm"},
        {"/ricochet.data", "application/octet-stream"},
        {"/style.css", "text/css; charset=utf-8"},
        {"/icon.png", "image/png"},
        {"/m.json", "application/json"},
        {"/README", "application/octet-stream"},
        {"/ricochet.js.gz", "application/gzip"},
    };
    for (const auto& [target, type] : cases) {
        const HttpResult result = Get(target);
        EXPECT_EQ(result.status, 200u) << target;
        EXPECT_EQ(result.contentType, type) << target;
        // This header stops a browser from guessing another type from the bytes, so the declared
        // type has to be right.
        EXPECT_EQ(result.Header("X-Content-Type-Options"), "nosniff") << target;
        EXPECT_FALSE(result.Header("Content-Encoding")) << target;
    }
    // The whole body is compared, so a file cut off after its first read would show.
    EXPECT_EQ(Get("/ricochet.data").body, std::string(70'000, 'd'));
    EXPECT_EQ(Get("/ricochet.wasm").body, std::string("\0asm\1\0\0\0", 8));
    EXPECT_EQ(Get("/docs/").body, "docs");
    EXPECT_EQ(Get("/docs/a%20b.txt").body, "spaced");
    EXPECT_EQ(Get("/alias.js").body, _script);          // a link that stays inside is followed
    EXPECT_EQ(Get("/manual/index.html").body, "docs");  // so is a folder link inside
}

TEST_F(StaticFilesTest, NoTargetAnswersFromOutsideTheFolder) {
    struct Attempt {
        const char* target;
        unsigned status;
    };
    // A 400 means that the text of the target is refused, whatever is on the disk:
    // "/%2E%2E%2Fsecret.txt" decodes to "/../secret.txt". A 404 means a well-formed target that
    // names nothing the server will give out, so by status a link leading out or a hidden file
    // looks the same as /missing.js.
    const Attempt attempts[] = {
        {"/../secret.txt", 400},
        {"/docs/../../secret.txt", 400},
        {"/%2e%2e/secret.txt", 400},
        {"/%2E%2E%2Fsecret.txt", 400},
        {"/docs/%2e%2e/%2e%2e/secret.txt", 400},
        {"/..%2fsecret.txt", 400},
        {"/..%5csecret.txt", 400},
        {"/docs/..\\..\\secret.txt", 400},
        {"/./index.html", 400},
        {"//secret.txt", 400},
        {"/index.html%00.png", 400},
        {"/%00", 400},
        {"/index.html#x", 400},
        {"/%zz", 400},
        {"/%252e%252e/secret.txt", 404},  // decoded once: a folder named "%2e%2e", not a way up
        {"/leak.txt", 404},               // relative link out
        {"/absolute.txt", 404},           // absolute link out
        {"/outdir/secret.txt", 404},      // folder link out
        {"/sibling/secret.txt", 404},     // out to a folder whose path starts like the root's
        {"/loop", 404},
        {"/.env", 404},
        {"/pipe", 404},  // a FIFO: neither opened for a blocking read nor served
        {"/docs", 404},  // a folder is no file
        {"/missing.js", 404},
    };
    for (const Attempt& a : attempts) {
        const HttpResult result = Get(a.target);
        EXPECT_EQ(result.status, a.status) << a.target;
        // Checked apart from the status, since an error answer could still carry the file's bytes.
        EXPECT_EQ(result.body.find(SECRET), std::string::npos) << a.target;
    }
}

TEST_F(StaticFilesTest, TheGzipCopyGoesOnlyToClientsThatAcceptIt) {
    // Codings are matched without regard to case, and x-gzip counts as gzip. In "br;q=1.0,
    // GZIP;q=0.5" the client prefers br, but gzip is the copy at hand and is acceptable. Any q of
    // zero is a refusal, and in "*, gzip;q=0" the entry naming gzip wins over the wildcard.
    const std::pair<const char*, bool> cases[] = {
        {"gzip", true},
        {"gzip, deflate, br", true},
        {"br;q=1.0, GZIP;q=0.5", true},
        {"x-gzip", true},
        {"*", true},
        {"br", false},
        {"identity", false},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"*, gzip;q=0", false},
        {"", false},
    };
    const std::string packed = Gzip(_script);
    for (const auto& [accept, gzipped] : cases) {
        const HttpResult result = Get("/ricochet.js", {{"Accept-Encoding", accept}});
        ASSERT_EQ(result.status, 200u) << accept;
        EXPECT_EQ(result.contentType, "text/javascript; charset=utf-8") << accept;
        // Expected on the plain answer too: a cache that stored either form must know that the
        // choice depended on this request header.
        EXPECT_EQ(result.Header("Vary"), "Accept-Encoding") << accept;
        if (gzipped) {
            EXPECT_EQ(result.Header("Content-Encoding"), "gzip") << accept;
            EXPECT_EQ(result.body, packed) << accept;
        } else {
            EXPECT_FALSE(result.Header("Content-Encoding")) << accept;
            EXPECT_EQ(result.body, _script) << accept;
        }
    }
    // The two forms differ in their bytes, so they need different tags; with a shared one, a
    // client holding the plain text could have it confirmed as the gzip copy.
    EXPECT_NE(Get("/ricochet.js", {{"Accept-Encoding", "gzip"}}).Header("ETag"),
              Get("/ricochet.js").Header("ETag"));
    // A copy older than its file is a leftover of another build.
    const HttpResult stale = Get("/stale.js", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(stale.body, "new");
    EXPECT_FALSE(stale.Header("Content-Encoding"));
}

TEST_F(StaticFilesTest, ACurrentCopyIsRevalidatedWithoutItsBody) {
    const HttpResult first = Get("/index.html");
    ASSERT_EQ(first.status, 200u);
    const std::string tag = first.Header("ETag").value_or("");
    const std::string modified = first.Header("Last-Modified").value_or("");
    // An empty tag or date would make the cases below meaningless, so the test stops here.
    ASSERT_FALSE(tag.empty());
    ASSERT_FALSE(modified.empty());
    // no-cache lets a browser keep its copy but makes it ask before each reuse, which is why the
    // 304 answers matter.
    EXPECT_EQ(first.Header("Cache-Control"), "no-cache");

    struct Revalidation {
        HeaderList headers;
        unsigned status;
    };
    // A weak tag (W/) matches its strong form, one match in a list is enough, and * matches
    // whatever exists. "yesterday" is no HTTP date, so the condition is ignored and the file is
    // sent in full.
    const Revalidation cases[] = {
        {{{"If-None-Match", tag}}, 304},
        {{{"If-None-Match", "W/" + tag}}, 304},
        {{{"If-None-Match", "\"other\", " + tag}}, 304},
        {{{"If-None-Match", "*"}}, 304},
        {{{"If-None-Match", "\"other\""}}, 200},
        {{{"If-Modified-Since", modified}}, 304},
        {{{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200},
        {{{"If-Modified-Since", "yesterday"}}, 200},
        // An entity tag decides over a date.
        {{{"If-None-Match", "\"other\""}, {"If-Modified-Since", modified}}, 200},
    };
    for (const Revalidation& c : cases) {
        const HttpResult result = Get("/index.html", c.headers);
        EXPECT_EQ(result.status, c.status) << c.headers.front().second;
        if (c.status == 304) {
            EXPECT_TRUE(result.body.empty());
            EXPECT_EQ(result.Header("ETag"), tag);
            EXPECT_FALSE(result.Header("Content-Length")) << "a 304 claims no length";
        }
    }
    // A new build of the file is a new entity: the old tag no longer matches.
    WriteFile(_root / "index.html", "<!doctype html><title>new build</title>");
    // Last-Modified counts whole seconds, and this write may fall in the same second as the first.
    // Five seconds ahead, the new file differs in time as well as in length (39 bytes instead of
    // 34).
    Touch(_root / "index.html", 5);
    EXPECT_EQ(Get("/index.html", {{"If-None-Match", tag}}).status, 200u);
}

TEST_F(StaticFilesTest, HeadTellsTheLengthAndOtherMethodsAreRefused) {
    const HttpResult head = Get("/ricochet.data", {}, "HEAD");
    EXPECT_EQ(head.status, 200u);
    // The length a GET would send, though no body follows.
    EXPECT_EQ(head.Header("Content-Length"), "70000");
    EXPECT_TRUE(head.body.empty());
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        const HttpResult result = Get("/index.html", {}, method);
        // StaticFiles is the only handler here, so it refuses the method itself and lists the
        // allowed ones in Allow.
        EXPECT_EQ(result.status, 405u) << method;
        EXPECT_EQ(result.Header("Allow"), "GET, HEAD") << method;
    }
}

TEST_F(StaticFilesTest, AFileOverTheLimitIsRefusedUnread) {
    // Restarts the server with a limit of 1000 bytes: the 70,000 bytes of ricochet.data exceed it,
    // the 34 of index.html do not. The second request also shows that a refusal does not stop the
    // server.
    Start(1000);
    EXPECT_EQ(Get("/ricochet.data").status, 500u);
    EXPECT_EQ(Get("/index.html").status, 200u);
}

// Needs no server: Open alone decides whether the root is usable.
TEST(StaticFilesOpenTest, TheRootMustBeAFolder) {
    test::TemporaryFolder folder;
    WriteFile(folder.Path() / "file", "x");
    std::string error;
    EXPECT_FALSE(StaticFiles(folder.Path() / "missing").Open(&error));
    // The message has to name the path, so that whoever set it can find the mistake.
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(StaticFiles(folder.Path() / "file").Open(&error));
    EXPECT_TRUE(StaticFiles(folder.Path()).Open(&error));
}

}  // namespace
}  // namespace server::files
