// Flag numbers: what each number type takes and refuses, and the refusal's wording.
#include "apps/common/ParseNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace cli {
namespace {

// One row of a table: a text and the number it must give, or an empty optional where it must be
// refused.
template <class T>
struct Case {
    const char* text;
    std::optional<T> value;  // empty: refused
};

// Each text parsed into a T that starts as marker: a refusal must leave the marker in place.
template <class T>
void ExpectEach(std::initializer_list<Case<T>> cases, T marker) {
    for (const Case<T>& c : cases) {
        T out = marker;
        const bool parsed = ParseNumber(std::string(c.text), out);
        // A refusal is turned into nullopt, so this one comparison covers both the verdict and the
        // parsed value.
        EXPECT_EQ(parsed ? std::optional<T>(out) : std::nullopt, c.value) << "'" << c.text << "'";
        if (!parsed) {
            // The marker should be a value that a careless parser would not write by itself; 0
            // would hide one that clears its output first.
            EXPECT_EQ(out, marker) << "'" << c.text << "' was refused but written";
        }
    }
}

TEST(ParseNumber, IntegersTakeAllOfTheTextAsAWholeNumber) {
    // 2147483647 is the greatest 32-bit int, while 99999999999 does not fit and must be refused,
    // not wrapped or clamped.
    ExpectEach<int>({{"0", 0},
                     {"42", 42},
                     {"-7", -7},
                     {"2147483647", 2147483647},
                     {"", {}},
                     {"12x", {}},
                     {" 1", {}},
                     {"+1", {}},
                     {"1.5", {}},
                     {"99999999999", {}},
                     {"ten", {}}},
                    123);
}

TEST(ParseNumber, UnsignedTakesNoSignAndTheWholeRange) {
    // The first text is 2^64 - 1 and the last is one more. "-3" must not wrap round to
    // 18446744073709551613, as strtoull would make it.
    ExpectEach<uint64_t>({{"18446744073709551615", UINT64_MAX}, {"-3", {}}, {"18446744073709551616", {}}}, 5);
}

TEST(ParseNumber, RealsTakeFiniteDecimalsOnly) {
    // 1e999 is beyond the greatest double, about 1.8e308, so it is refused like "inf" and does not
    // become infinity.
    ExpectEach<double>({{"0.5", 0.5},
                        {"1", 1.0},
                        {"-0.25", -0.25},
                        {"2e-3", 0.002},
                        {"", {}},
                        {"0.5x", {}},
                        {"nan", {}},
                        {"inf", {}},
                        {"1e999", {}},
                        {"half", {}}},
                       9.0);
}

TEST(ParseCount, TakesWholeNumbersFromZeroAndWordsItsRefusal) {
    // Starts away from 0, so that the accepted "0" is seen to be written.
    int frames = 7;
    EXPECT_EQ(ParseCount("--frames", "0", frames), "");
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(ParseCount("--frames", "-1", frames),
              "bad value for --frames: '-1' (expected a whole number >= 0)");
    EXPECT_EQ(frames, 0);
    uint64_t seed = 1;
    // A parser that stored the leading 12 before meeting the letters would fail the check on seed
    // below.
    EXPECT_EQ(ParseCount("--seed", "12abc", seed),
              "bad value for --seed: '12abc' (expected a whole number >= 0)");
    EXPECT_EQ(seed, 1u);
}

}  // namespace
}  // namespace cli
