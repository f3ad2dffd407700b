/*
 * Checks the exact text the URL helpers give for percent-encoding, form bodies and joining a base
 * to a path.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Url, PercentEncodeKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("\"HighScore\""), "%22HighScore%22");
    // Nothing that could end a value, start a parameter or a path segment survives.
    EXPECT_EQ(PercentEncode("a&b=c?d/e#f g+%"), "a%26b%3Dc%3Fd%2Fe%23f%20g%2B%25");
    // Encoding goes byte by byte: one three-byte UTF-8 character gives three escapes, and a
    // newline keeps its leading zero as %0A.
    EXPECT_EQ(PercentEncode("\xE3\x83\x87\n"), "%E3%83%87%0A");
}

TEST(Url, FormEncodeJoinsEncodedPairs) {
    EXPECT_EQ(FormEncode({{"grant_type", "refresh_token"}, {"refresh_token", "a+b/c="}}),
              "grant_type=refresh_token&refresh_token=a%2Bb%2Fc%3D");
    EXPECT_EQ(FormEncode({}), "");
}

TEST(Url, JoinUrlPutsOneSlashBetween) {
    EXPECT_EQ(JoinUrl("http://h:1", "Ranking.json"), "http://h:1/Ranking.json");
    // Extra slashes on both sides of the seam collapse into one.
    EXPECT_EQ(JoinUrl("http://h:1//", "/v1/token"), "http://h:1/v1/token");
    EXPECT_EQ(JoinUrl("http://h:1/base/", "a/b"), "http://h:1/base/a/b");
}

}  // namespace
}  // namespace engine
