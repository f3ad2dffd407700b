/*
 * Turns a tween's time fraction into its value fraction with one formula per curve. EaseValue
 * settles the ends and everything outside them, so Evaluate sees only values strictly between 0
 * and 1. The in-out power curves share InOutPower, and the Bounce curves are all mirrored or
 * halved forms of OutBounce.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float HALF_PI = PI / 2.0f;
// The usual overshoot of the Back curves: about 10 % past the end.
constexpr float BACK_OVERSHOOT = 1.70158f;
// About 2.595. InOutBack halves its curve's height, which would also halve the overshoot; the
// larger factor brings it back to about 10 %.
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
// Period of the Elastic wobble, as a fraction of the tween.
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;

// Four parabolas of equal steepness, each shifted to its own lowest point: after the first they
// dip to 0.75, 0.9375 and 0.984375. N is D squared, so the first arc reaches exactly 1 at t = 1 /
// D, where the second starts: 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.0f / D) return N * t * t;
    if (t < 2.0f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// Multiplies n - 1 times, so n must be at least 1; 0 would give x and not 1.
float Power(float x, int n) {
    float result = x;
    for (int i = 1; i < n; ++i) result *= x;
    return result;
}

// The second half is the first turned about the point (0.5, 0.5). With power 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875.
float InOutPower(float t, int power) {
    if (t < 0.5f) return 0.5f * Power(2.0f * t, power);
    return 1.0f - 0.5f * Power(2.0f * (1.0f - t), power);
}

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * HALF_PI);
        case Ease::OutSine:
            return std::sin(t * HALF_PI);
        case Ease::InOutSine:
            return -0.5f * (std::cos(PI * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            // The same as 1 - (1 - t)^2: t = 0.5 gives 0.75.
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            // u is negative and an odd power keeps its sign, hence the plus 1: t = 0.5 gives
            // -0.125 + 1 = 0.875.
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            // Both halves come to 0.5 at t = 0.5, where the exponent is 0.
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            return 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
        case Ease::InBack:
            // Negative until t reaches about 0.63, which is the pull back before the start.
            return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
        }
        case Ease::InOutBack: {
            constexpr float S = BACK_OVERSHOOT_IN_OUT;
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((S + 1.0f) * u - S));
            // Moves the second half from 1..2 to -1..0, the range the Out form works on.
            u -= 2.0f;
            return 0.5f * (u * u * ((S + 1.0f) * u + S) + 2.0f);
        }
        case Ease::InElastic: {
            constexpr float S = ELASTIC_PERIOD / 4.0f;
            const float u = t - 1.0f;
            return -std::pow(2.0f, 10.0f * u) * std::sin((u - S) * (2.0f * PI) / ELASTIC_PERIOD);
        }
        case Ease::OutElastic: {
            // A quarter period puts the sine at -1 for t = 0, so the curve starts at -1 + 1 = 0.
            constexpr float S = ELASTIC_PERIOD / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - S) * (2.0f * PI) / ELASTIC_PERIOD) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float P = ELASTIC_PERIOD_IN_OUT;
            constexpr float S = P / 4.0f;
            // Runs from -1 to 1; at u = 0 both branches give 0.5, so the halves meet.
            const float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - S) * (2.0f * PI) / P);
            return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - S) * (2.0f * PI) / P) + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // t = 0.25 gives 0.5 * (1 - OutBounce(0.5)) = 0.5 * (1 - 0.765625), about 0.117.
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return t;
}

}  // namespace

// The first test is negated so that NaN, which fails every ordered comparison, also gives 0.
float EaseValue(Ease ease, float t) {
    // The curves' formulas are off by a few ulps at their ends (Expo never reaches 0 at all); the
    // ends are pinned so a finished tween sits exactly on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Evaluate(ease, t);
}

const char* EaseName(Ease ease) {
    // Must keep the order of the enum. A missing name would shift the later ones and leave a null
    // pointer at the end.
    static constexpr const char* NAMES[EASE_COUNT] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    const int index = static_cast<int>(ease);
    return index >= 0 && index < EASE_COUNT ? NAMES[index] : "Unknown";
}

}  // namespace engine
