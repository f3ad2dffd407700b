#pragma once
// Easing curves: how a tween's progress in time maps to its progress in value. Every curve gives
// exactly 0 at t = 0 and exactly 1 at t = 1, so a tween lands on its end value to the bit; Back and
// Elastic overshoot in between.
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

// t is the fraction of time, clamped to 0..1.
float EaseValue(Ease ease, float t);

const char* EaseName(Ease ease);

}  // namespace engine
