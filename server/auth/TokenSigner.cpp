#include "server/auth/TokenSigner.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "server/auth/Base64Url.h"

namespace server {
namespace {

constexpr std::string_view HEADER_JSON = R"({"alg":"HS256","typ":"JWT"})";

}  // namespace

// The keyed context is made once; each MAC works on a copy, so no call fetches the algorithm again
// (OpenSSL 3 fetches take a global lock, which would serialise every request's token check).
struct TokenSigner::Impl {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* keyed = nullptr;
    std::string encodedHeader;
};

int64_t ToEpochSeconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

TokenSigner::TokenSigner(std::string secret) : _impl(std::make_unique<Impl>()) {
    _impl->encodedHeader = Base64UrlEncode(HEADER_JSON);
    _impl->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (_impl->mac == nullptr) throw std::runtime_error("OpenSSL offers no HMAC");
    _impl->keyed = EVP_MAC_CTX_new(_impl->mac);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (_impl->keyed == nullptr ||
        EVP_MAC_init(_impl->keyed, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     params) != 1) {
        EVP_MAC_CTX_free(_impl->keyed);
        EVP_MAC_free(_impl->mac);
        throw std::runtime_error("HMAC-SHA256 could not be keyed");
    }
    OPENSSL_cleanse(secret.data(), secret.size());
}

TokenSigner::~TokenSigner() {
    EVP_MAC_CTX_free(_impl->keyed);
    EVP_MAC_free(_impl->mac);
}

std::string TokenSigner::Mac(std::string_view data) const {
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_dup(_impl->keyed);
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    const bool ok =
        ctx != nullptr &&
        EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1 &&
        EVP_MAC_final(ctx, out, &length, sizeof out) == 1;
    EVP_MAC_CTX_free(ctx);
    if (!ok) throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string TokenSigner::Sign(const TokenClaims& claims) const {
    const nlohmann::json payload = {
        {"sub", claims.uid}, {"user_id", claims.uid}, {"iat", claims.issuedAt}, {"exp", claims.expiresAt}};
    std::string signingInput = _impl->encodedHeader + "." + Base64UrlEncode(payload.dump());
    const std::string signature = Base64UrlEncode(Mac(signingInput));
    return signingInput + "." + signature;
}

std::string TokenSigner::Issue(const std::string& uid, std::chrono::system_clock::time_point now,
                               std::chrono::seconds lifetime) const {
    const int64_t issued = ToEpochSeconds(now);
    return Sign({uid, issued, issued + lifetime.count()});
}

TokenVerdict TokenSigner::Verify(std::string_view token, std::chrono::system_clock::time_point now) const {
    TokenVerdict verdict;
    const size_t firstDot = token.find('.');
    const size_t lastDot = token.rfind('.');
    if (firstDot == std::string_view::npos || firstDot == lastDot) return verdict;
    // Our header is fixed, so comparing its text refuses every other algorithm before any parsing.
    if (token.substr(0, firstDot) != _impl->encodedHeader) return verdict;
    const std::optional<std::string> signature = Base64UrlDecode(token.substr(lastDot + 1));
    if (!signature) return verdict;
    const std::string expected = Mac(token.substr(0, lastDot));
    if (signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
        return verdict;
    }
    const std::optional<std::string> payloadText =
        Base64UrlDecode(token.substr(firstDot + 1, lastDot - firstDot - 1));
    if (!payloadText) return verdict;
    const nlohmann::json payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return verdict;
    const auto sub = payload.find("sub");
    const auto iat = payload.find("iat");
    const auto exp = payload.find("exp");
    if (sub == payload.end() || !sub->is_string() || exp == payload.end() || !exp->is_number_integer() ||
        iat == payload.end() || !iat->is_number_integer()) {
        return verdict;
    }
    verdict.claims = {sub->get<std::string>(), iat->get<int64_t>(), exp->get<int64_t>()};
    verdict.check = ToEpochSeconds(now) >= verdict.claims.expiresAt ? TokenCheck::Expired : TokenCheck::Valid;
    return verdict;
}

}  // namespace server
