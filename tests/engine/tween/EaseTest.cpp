/*
 * Checks EaseValue at both ends, along the whole range and at chosen points. Two tests walk the
 * enum by casting 0 to EASE_COUNT - 1, so they need its values to be contiguous from zero, and
 * they pick up a newly counted curve by themselves. Overshoots lists the curves excused from the 0
 * to 1 range check, and the parameterised cases pin known values in between.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// A new curve that leaves the 0 to 1 range has to be added here, or the range check below fails
// for it. OutBounce is absent and so is held to the range.
bool Overshoots(Ease e) {
    return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
           e == Ease::OutElastic || e == Ease::InOutElastic;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(ease));
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << "clamped below";
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << "clamped above";
    }
}

TEST(EaseTest, CurvesStayContinuousAndInRangeUnlessTheyOvershoot) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(ease));
        // Stands for the value at t = 0, which is why the steps begin at 1.
        float previous = 0.0f;
        for (int step = 1; step <= 1000; ++step) {
            const float v = EaseValue(ease, step / 1000.0f);
            // No curve jumps: the largest step of the steepest curve here is well under this.
            ASSERT_LT(std::abs(v - previous), 0.05f) << "at " << step / 1000.0f;
            if (!Overshoots(ease)) {
                ASSERT_GE(v, -1e-6f);
                ASSERT_LE(v, 1.0f + 1e-6f);
            }
            previous = v;
        }
    }
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EaseCase.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << EaseName(c.ease) << " at " << c.t;
}

class EaseValueTest : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseValueTest, MatchesTheCurve) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseValueTest,
    testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                    EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                    EaseCase{Ease::InOutCubic, 0.75f, 0.9375f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                    EaseCase{Ease::InOutSine, 0.25f, 0.1464466f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                    EaseCase{Ease::InQuad, 0.5f, 0.25f},
                    // OutBack overshoots the end by about 10 % before settling.
                    EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::OutBounce, 0.5f, 0.765625f}),
    [](const auto& info) {
        // Test names must be unique, so t is added as a whole percentage: the two InOutCubic cases
        // end in 25 and 75.
        return std::string(EaseName(info.param.ease)) + "_" +
               std::to_string(static_cast<int>(info.param.t * 100));
    });

}  // namespace
}  // namespace engine
