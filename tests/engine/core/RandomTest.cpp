// The shared random source: integer ranges exclude their end, reals include both ends, seeds replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"

namespace engine {
namespace {

TEST(Random, IntegerRangeCoversEveryValueFromAAndNeverB) {
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{0, 3}, Case{-2, 2}, Case{5, 6}, Case{0, 10}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        Random random(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = random.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a));
    }
}

TEST(Random, EmptyIntegerRangeReturnsA) {
    Random random(3);
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(5, 2), 5);
}

// Both ends of [0, 1] come up: these seeds draw exactly 0 and exactly 1 within their first 1000.
TEST(Random, ValueReachesBothEnds) {
    struct Case {
        uint64_t seed;
        float end;
    };
    for (const Case c : {Case{13032, 0.0f}, Case{56389, 1.0f}}) {
        Random random(c.seed);
        bool reached = false;
        for (int i = 0; i < 1000; ++i) {
            float v = random.Value();
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            reached = reached || v == c.end;
        }
        EXPECT_TRUE(reached) << "seed " << c.seed << " should reach " << c.end;
    }
}

// Both ends exactly, in either order: a + (b - a) * 1 rounds away from b for some pairs.
TEST(Random, RealRangeStaysInsideAndReachesItsEnds) {
    struct Case {
        uint64_t seed;  // 56389 draws a Value() of exactly 1 within 1000, 13032 exactly 0
        float a, b, end;
    };
    for (const Case c :
         {Case{56389, -0.7f, 0.9f, 0.9f}, Case{56389, 0.7f, 0.1f, 0.1f}, Case{13032, 3.0f, -1.0f, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
        Random random(c.seed);
        bool reached = false;
        for (int i = 0; i < 1000; ++i) {
            float v = random.Range(c.a, c.b);
            ASSERT_GE(v, std::min(c.a, c.b));
            ASSERT_LE(v, std::max(c.a, c.b));
            reached = reached || v == c.end;
        }
        EXPECT_TRUE(reached);
    }
}

TEST(Random, ASeedReplaysTheSameSequence) {
    Random a(42), b(1);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_EQ(a.Value(), b.Value());
    }
    Random other(43);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += a.Range(0, 1000) == other.Range(0, 1000);
    EXPECT_LT(same, 10);
}

}  // namespace
}  // namespace engine
