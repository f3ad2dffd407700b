#pragma once
// A ranking service on 127.0.0.1 (a port the system picks) with its data in a temporary folder and a
// signing secret the test knows, so that tests can also mint tokens of their own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "server/auth/TokenSigner.h"
#include "server/ranking/RankingService.h"
#include "tests/server/support/TemporaryFolder.h"
#include "tests/server/support/TestHttpClient.h"

namespace server::test {

struct Account {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
};

inline constexpr const char* TEST_SECRET = "0123456789abcdef0123456789abcdef-test-secret";
inline constexpr const char* TOP_QUERY = "orderBy=%22HighScore%22&limitToLast=5";

class ServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Options before StartService; SetUp starts with the defaults unless a test stops and restarts.
    ServiceOptions Options() const;
    void StartService(ServiceOptions options);
    void StopService();

    uint16_t Port() const { return _service->Port(); }
    Account SignUp();
    HttpResult Write(const Account& account, const std::string& body);
    HttpResult ReadTop(const Account& account, const std::string& query = TOP_QUERY);
    std::string TopTarget(const Account& account, const std::string& query = TOP_QUERY) const;
    std::string MintToken(const std::string& uid, int64_t issuedAt, int64_t expiresAt) const;

    // The stored rows (service stopped first: the store holds its file exclusively).
    struct Stored {
        std::optional<std::string> name;
        std::optional<int64_t> highScore;
    };
    std::optional<Stored> StoredUserKey(const std::string& uid);
    std::optional<Stored> StoredRanking(const std::string& uid);
    int CountRows(const std::string& table);

    TemporaryFolder _folder;
    std::unique_ptr<RankingService> _service;
    TokenSigner _signer{TEST_SECRET};

  private:
    std::optional<Stored> QueryRow(const std::string& sql, const std::string& uid);
};

}  // namespace server::test
