// ID tokens: what verifies, and every way a token can fail to.
#include "server/auth/TokenSigner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/auth/Base64Url.h"

namespace server {
namespace {

// A fixed instant on a whole second, so the iat and exp claims can be compared with exact numbers
// and the result doesn't depend on the real clock.
const auto NOW = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

TEST(TokenSignerTest, AnIssuedTokenIsAnHs256JwtThatVerifiesUntilItsExpiry) {
    const TokenSigner signer("a-signing-secret-of-thirty-two-bytes");
    const std::string token = signer.Issue("uid123", NOW, std::chrono::seconds(3600));
    const size_t dot = token.find('.');
    EXPECT_EQ(nlohmann::json::parse(*Base64UrlDecode(token.substr(0, dot))),
              nlohmann::json({{"alg", "HS256"}, {"typ", "JWT"}}));
    const size_t last = token.rfind('.');
    EXPECT_EQ(
        nlohmann::json::parse(*Base64UrlDecode(token.substr(dot + 1, last - dot - 1))),
        nlohmann::json(
            {{"sub", "uid123"}, {"user_id", "uid123"}, {"iat", 1'800'000'000}, {"exp", 1'800'003'600}}));

    // The token lives for 3600 seconds: at 3599 it still verifies, and at 3600, the exp second
    // itself, it has already expired. An expired verdict still carries the uid.
    TokenVerdict verdict = signer.Verify(token, NOW + std::chrono::seconds(3599));
    EXPECT_EQ(verdict.check, TokenCheck::Valid);
    EXPECT_EQ(verdict.claims.uid, "uid123");
    verdict = signer.Verify(token, NOW + std::chrono::seconds(3600));
    EXPECT_EQ(verdict.check, TokenCheck::Expired);
    EXPECT_EQ(verdict.claims.uid, "uid123");
}

TEST(TokenSignerTest, ForgedOrMangledTokensAreInvalid) {
    const TokenSigner signer("a-signing-secret-of-thirty-two-bytes");
    const TokenSigner other("another-secret-of-thirty-two-bytes!!");
    const std::string good = signer.Issue("victim", NOW, std::chrono::seconds(3600));
    const std::string header = good.substr(0, good.find('.'));
    const std::string signature = good.substr(good.rfind('.') + 1);
    // Its exp lies far beyond NOW, so expiry can't be the reason a token with this payload is
    // turned down.
    const std::string evilPayload =
        Base64UrlEncode(R"({"sub":"admin","user_id":"admin","iat":1,"exp":4000000000})");
    const std::string noneHeader = Base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    // The last character must really change: an 'A' becomes 'B', anything else becomes 'A'.
    const std::string flipped = good.substr(0, good.size() - 1) + (good.back() == 'A' ? 'B' : 'A');
    // In order: no three parts, another signer's key, changed claims under a real signature, an
    // "alg" of "none" without and with a signature, a signature altered, lengthened or emptied,
    // and a token cut off inside its header.
    const std::string cases[] = {
        "",
        "abc",
        "a.b",
        other.Issue("victim", NOW, std::chrono::seconds(3600)),
        header + "." + evilPayload + "." + signature,
        noneHeader + "." + evilPayload + ".",
        noneHeader + good.substr(good.find('.')),
        flipped,
        good + "A",
        good.substr(0, good.rfind('.')) + ".",
        signer.Sign({"", 1, 4'000'000'000}).substr(0, 10),
    };
    for (const std::string& token : cases) {
        EXPECT_EQ(signer.Verify(token, NOW).check, TokenCheck::Invalid) << token;
    }
}

}  // namespace
}  // namespace server
