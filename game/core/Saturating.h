#pragma once
// Sums that stop at the ends of int instead of wrapping: the wallets' numbers are the player's, and
// a balance that wraps turns a fortune into a debt (and a saved debt into a file the game rejects).
#include <limits>

namespace game {

constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

constexpr int SaturatingSubtract(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
