// Logged targets keep everything but the secrets.
#include "server/http/RedactedTarget.h"

#include <gtest/gtest.h>

namespace server::http {
namespace {

TEST(RedactedTargetTest, BlanksSecretValuesAndKeepsTheRest) {
    // Names are matched whole and after decoding: %61uth is auth, yet it is logged as it was
    // written, while authority merely begins the same way. Repeated parameters are blanked one by
    // one, and a bare auth gains "=...", so the log doesn't show that its value was missing.
    const std::pair<const char*, const char*> cases[] = {
        {"/Ranking.json", "/Ranking.json"},
        {"/Ranking.json?auth=eyJ.x.y", "/Ranking.json?auth=..."},
        {"/Ranking.json?orderBy=%22HighScore%22&auth=eyJ&limitToLast=5",
         "/Ranking.json?orderBy=%22HighScore%22&auth=...&limitToLast=5"},
        {"/x.json?auth=a&auth=b", "/x.json?auth=...&auth=..."},
        {"/x.json?%61uth=secret", "/x.json?%61uth=..."},
        {"/x.json?authority=1&key=k", "/x.json?authority=1&key=k"},
        {"/x.json?auth", "/x.json?auth=..."},
    };
    for (const auto& [target, logged] : cases) EXPECT_EQ(RedactedTarget(target, {"auth"}), logged) << target;
}

}  // namespace
}  // namespace server::http
