#include "engine/core/Random.h"

#include <algorithm>

namespace engine {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(_engine);
}

float Random::Value() {
    // 2^24 + 1 equally likely steps from 0 to 1 inclusive: a float has 24 bits of mantissa.
    constexpr uint32_t STEPS = 1u << 24;
    std::uniform_int_distribution<uint32_t> dist(0, STEPS);
    return static_cast<float>(dist(_engine)) / static_cast<float>(STEPS);
}

float Random::Range(float a, float b) {
    // Rounding in a + (b - a) * v may step just past an end; the ends themselves must stay reachable.
    const float v = Value();
    if (v >= 1.0f) return b;
    return std::clamp(a + (b - a) * v, std::min(a, b), std::max(a, b));
}

}  // namespace engine
