/*
 * Checks that a User built with an empty name gets U plus the time as hhmmss on a twelve-hour
 * clock, and that any other name and the score stay untouched.
 */
#include "game/ranking/User.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct NameCase {
    LocalTime time;
    const char* name;
};

// Covers the edges of the conversion: hour 0 and hour 12 both show as 12, while 13 wraps to 01 and
// 23 to 11.
class GeneratedNames : public testing::TestWithParam<NameCase> {};

TEST_P(GeneratedNames, UseTheTwelveHourClock) {
    const LocalTime t = GetParam().time;
    EXPECT_EQ(User("", 5, [t] { return t; }).Name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Times, GeneratedNames,
                         testing::Values(NameCase{{14, 5, 9}, "U020509"}, NameCase{{0, 0, 0}, "U120000"},
                                         NameCase{{12, 30, 1}, "U123001"}, NameCase{{1, 2, 3}, "U010203"},
                                         NameCase{{11, 59, 59}, "U115959"}, NameCase{{23, 59, 59}, "U115959"},
                                         NameCase{{13, 0, 0}, "U010000"}));

TEST(User, AnyOtherNameAndTheScoreAreKeptExactly) {
    const std::string name = "  " + std::string(300, 'x') + "'\";--\t ";
    User user(name, -3, [] { return LocalTime{1, 1, 1}; });
    EXPECT_EQ(user.Name, name);
    EXPECT_EQ(user.HighScore, -3);
}

// Real time cannot be predicted, so only ranges are checked. The size is asserted first because
// the substr calls rely on seven characters.
TEST(User, TheSystemClockGivesUAndSixDigits) {
    const std::string name = User("", 1).Name;
    ASSERT_EQ(name.size(), 7u);
    EXPECT_EQ(name[0], 'U');
    const int hour = std::stoi(name.substr(1, 2));
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
    EXPECT_LT(std::stoi(name.substr(3, 2)), 60);
    EXPECT_LT(std::stoi(name.substr(5, 2)), 60);
}

}  // namespace
}  // namespace game
