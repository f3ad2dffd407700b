// URL-safe base64 as JWTs use it: the RFC 4648 vectors without padding, and what is refused.
#include "server/auth/Base64Url.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(Base64UrlTest, EncodesAndDecodesTheStandardVectorsWithoutPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64UrlEncode(bytes), text);
        EXPECT_EQ(Base64UrlDecode(text), bytes) << text;
    }
}

TEST(Base64UrlTest, RefusesPaddingOtherAlphabetsAndImpossibleLengths) {
    for (const char* text : {"Zg==", "+/8", "Zm9v!", "Z", "Zm9vY", " Zg"}) {
        EXPECT_FALSE(Base64UrlDecode(text)) << text;
    }
}

}  // namespace
}  // namespace server
