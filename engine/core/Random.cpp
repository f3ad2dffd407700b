#include "engine/core/Random.h"

#include <algorithm>

namespace engine {
namespace {

// A number in [0, range) from one or more of the engine's draws, by Lemire's nearly divisionless
// method: the very draws GCC's std::uniform_int_distribution makes from a 64-bit engine. The
// standard leaves a distribution's algorithm to each library, and the browser build's differs, so
// the draws are spelled out here: a seed replays the same run on every build.
uint64_t Below(std::mt19937_64& engine, uint64_t range) {
    __extension__ using Wide = unsigned __int128;
    Wide product = Wide(engine()) * range;
    auto low = static_cast<uint64_t>(product);
    if (low < range) {
        const uint64_t threshold = -range % range;
        while (low < threshold) {
            product = Wide(engine()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

}  // namespace

int Random::Range(int a, int b) {
    if (b <= a) return a;
    return static_cast<int>(static_cast<int64_t>(a) +
                            static_cast<int64_t>(Below(_engine, static_cast<uint64_t>(int64_t{b} - a))));
}

float Random::Value() {
    // 2^24 + 1 equally likely steps from 0 to 1 inclusive: a float has 24 bits of mantissa.
    constexpr uint32_t STEPS = 1u << 24;
    return static_cast<float>(Below(_engine, uint64_t{STEPS} + 1)) / static_cast<float>(STEPS);
}

float Random::Range(float a, float b) {
    // Rounding in a + (b - a) * v may step just past an end; the ends themselves must stay reachable.
    const float v = Value();
    if (v >= 1.0f) return b;
    return std::clamp(a + (b - a) * v, std::min(a, b), std::max(a, b));
}

}  // namespace engine
