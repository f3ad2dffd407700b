#pragma once
// ID tokens: JWTs signed with HMAC-SHA256 over a secret that every instance of the service shares.
// The header is always {"alg":"HS256","typ":"JWT"}; a token naming any other algorithm is refused,
// so "alg":"none" and key-confusion tricks never reach the signature check.
// Immutable after construction; Sign and Verify may run on any number of threads at once.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace server {

struct TokenClaims {
    std::string uid;
    int64_t issuedAt = 0;   // seconds since the epoch
    int64_t expiresAt = 0;  // seconds since the epoch
};

enum class TokenCheck { Valid, Expired, Invalid };

struct TokenVerdict {
    TokenCheck check = TokenCheck::Invalid;
    TokenClaims claims;  // set when Valid or Expired
};

class TokenSigner {
  public:
    explicit TokenSigner(std::string secret);  // throws std::runtime_error if OpenSSL has no HMAC
    ~TokenSigner();
    TokenSigner(const TokenSigner&) = delete;
    TokenSigner& operator=(const TokenSigner&) = delete;

    std::string Sign(const TokenClaims& claims) const;
    // A token for uid issued at now, valid for lifetime.
    std::string Issue(const std::string& uid, std::chrono::system_clock::time_point now,
                      std::chrono::seconds lifetime) const;
    // The signature is compared in constant time; a token is Expired once now >= its exp.
    TokenVerdict Verify(std::string_view token, std::chrono::system_clock::time_point now) const;

  private:
    std::string Mac(std::string_view data) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

int64_t ToEpochSeconds(std::chrono::system_clock::time_point time);

}  // namespace server
