/*
 * Runs a RankingService for each test and gives the test ways to sign up, write, read the top list
 * and look into the database. SetUp writes the secret file and then starts the service, which is
 * reached over HTTP through Fetch. The StoredUserKey, StoredRanking and CountRows helpers go
 * through QueryRow, which stops the service and leaves it stopped. A test that wants to send
 * requests after them must call StartService again, because Port needs a live _service.
 */
#include "tests/server/support/ServiceFixture.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace server::test {

void ServiceFixture::SetUp() {
    const std::filesystem::path secret = _folder.Path() / "signing-secret";
    // O_EXCL makes the open fail if the file already exists, and mode 0600 keeps it readable and
    // writable by its owner only. The content is the same TEST_SECRET that _signer uses.
    const int fd = ::open(secret.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const std::string text = TEST_SECRET;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    StartService(Options());
}

void ServiceFixture::TearDown() {
    StopService();
}

ServiceOptions ServiceFixture::Options() const {
    ServiceOptions options;
    options.dataDir = _folder.Path() / "data";
    options.secretFile = _folder.Path() / "signing-secret";
    options.ioThreads = 2;
    return options;
}

void ServiceFixture::StartService(ServiceOptions options) {
    // The old service must be gone first, since two of them cannot hold the same data file.
    // Options uses the same folder each time, so a restart finds the data written before.
    StopService();
    _service = std::make_unique<RankingService>(std::move(options));
    std::string error;
    ASSERT_TRUE(_service->Start(&error)) << error;
}

void ServiceFixture::StopService() {
    // Calling this with no service is harmless, which TearDown relies on after a test that has
    // already stopped it.
    if (_service) _service->Stop();
    _service.reset();
}

Account ServiceFixture::SignUp() {
    const HttpResult result =
        Fetch(Port(), "POST", "/v1/accounts:signUp?key=test", R"({"returnSecureToken":true})");
    EXPECT_EQ(result.status, 200u) << result.body;
    // With exceptions turned off, a body that is not JSON gives a discarded value, which is no
    // object, so the caller gets an empty Account. A missing field becomes an empty string.
    const nlohmann::json body = nlohmann::json::parse(result.body, nullptr, false);
    if (!body.is_object()) return {};
    return {body.value("localId", ""), body.value("idToken", ""), body.value("refreshToken", "")};
}

HttpResult ServiceFixture::Write(const Account& account, const std::string& body) {
    return Fetch(Port(), "PATCH", "/UserKey/" + account.uid + ".json?auth=" + account.idToken, body);
}

std::string ServiceFixture::TopTarget(const Account& account, const std::string& query) const {
    return "/Ranking.json?" + query + "&auth=" + account.idToken;
}

HttpResult ServiceFixture::ReadTop(const Account& account, const std::string& query) {
    return Fetch(Port(), "GET", TopTarget(account, query));
}

std::string ServiceFixture::MintToken(const std::string& uid, int64_t issuedAt, int64_t expiresAt) const {
    // The caller picks both times, so a test can make a token that has already expired, or one for
    // a uid that never signed up.
    return _signer.Sign({uid, issuedAt, expiresAt});
}

// Every statement passed here must take the text parameter ?1 and return a name in column 0 and an
// integer in column 1. Only the first row is read; no row gives nullopt.
std::optional<ServiceFixture::Stored> ServiceFixture::QueryRow(const std::string& sql,
                                                               const std::string& uid) {
    StopService();
    sqlite3* db = nullptr;
    const std::string file = (_folder.Path() / "data" / "ranking.sqlite3").string();
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_bind_text(stmt, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
    std::optional<Stored> row;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        row.emplace();
        // A NULL column leaves the field empty, so a test can tell a missing name from a name of
        // length zero.
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
            row->name = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        if (sqlite3_column_type(stmt, 1) != SQLITE_NULL) row->highScore = sqlite3_column_int64(stmt, 1);
    }
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

std::optional<ServiceFixture::Stored> ServiceFixture::StoredUserKey(const std::string& uid) {
    return QueryRow("SELECT name, high_score FROM user_key WHERE uid = ?1", uid);
}

std::optional<ServiceFixture::Stored> ServiceFixture::StoredRanking(const std::string& uid) {
    return QueryRow("SELECT name, high_score FROM ranking WHERE key = ?1", uid);
}

// Fits a count into the two columns QueryRow expects. Binding "x" makes the condition true for
// every row, and count(*) returns a row even for an empty table, so 0 means empty and -1 means no
// count could be read.
int ServiceFixture::CountRows(const std::string& table) {
    // table is one of the test's own literals, never outside input.
    const auto row = QueryRow("SELECT NULL, count(*) FROM " + table + " WHERE ?1 IS NOT NULL", "x");
    return row && row->highScore ? static_cast<int>(*row->highScore) : -1;
}

}  // namespace server::test
