// Our own asserts: silent while the invariant holds; a broken one stops a debug or sanitizer build at
// the place it broke, and is logged and survived in a release build.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Assert, AHoldingConditionIsTrueEvaluatedOnceAndSilent) {
    LogCapture log;
    int evaluated = 0;
    EXPECT_TRUE(RICOCHET_ASSERT(++evaluated == 1, "evaluated once"));
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

#ifdef RICOCHET_ASSERTS_ABORT
TEST(AssertDeathTest, ABrokenConditionStopsAtItsPlaceWithTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int slots = 3;
    int used = 3;
    EXPECT_DEATH(RICOCHET_ASSERT(used < slots, "room for three subscriptions"),
                 "AssertTest.cpp:[0-9]+: assertion used < slots failed: room for three subscriptions");
}
#else
TEST(Assert, ABrokenConditionIsLoggedAndFalseInARelease) {
    LogCapture log;
    EXPECT_FALSE(RICOCHET_ASSERT(1 + 1 == 3, "arithmetic"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "arithmetic (assertion 1 + 1 == 3 failed at"));
}
#endif

}  // namespace
}  // namespace engine
