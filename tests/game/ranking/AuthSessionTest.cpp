/*
 * Checks how sign-up and refresh answers become a session, and how that session survives being
 * written to JSON and read back. Both parsers take the current time and a fraction of the token's
 * lifetime, from which they work out when the token expires and when to renew it. One good sign-up
 * answer serves as the base: the refusal cases each spoil a single field of it, and the file-form
 * test saves and reloads the session made from it. Since NOW is fixed, the expected times are
 * exact.
 */
#include "game/ranking/AuthSession.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using nlohmann::json;
using Clock = std::chrono::system_clock;

const Clock::time_point NOW = Clock::time_point(std::chrono::seconds(1'700'000'000));

// The lifetime is text, not a number, so the parser has to convert "3600" itself. A fresh object
// is returned on each call, so a test may alter its copy freely.
json SignUp() {
    return {{"kind", "identitytoolkit#SignupNewUserResponse"},
            {"idToken", "eyJ.a.b"},
            {"refreshToken", "r-1"},
            {"expiresIn", "3600"},
            {"localId", "uQ3fDk2LmZp8RtY6nWv0XcB1aE9s"}};
}

TEST(AuthSession, ASignUpAnswerMakesASessionRenewedAheadOfExpiry) {
    std::string why;
    auto s = SessionFromSignUp(SignUp(), NOW, 0.9, &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->userId, "uQ3fDk2LmZp8RtY6nWv0XcB1aE9s");
    EXPECT_EQ(s->idToken, "eyJ.a.b");
    EXPECT_EQ(s->refreshToken, "r-1");
    EXPECT_EQ(s->expiresAt, NOW + std::chrono::seconds(3600));
    // Renewal falls at the given fraction of the lifetime: 0.9 * 3600 = 3240 seconds after NOW,
    // 360 seconds before expiry.
    EXPECT_EQ(s->refreshAt, NOW + std::chrono::seconds(3240));
}

// The refresh answer spells its fields with underscores and calls the user id user_id. Half of 60
// seconds puts the renewal at 30. The error text is optional, so nullptr is passed for it here.
TEST(AuthSession, ARefreshAnswerUsesItsOwnNames) {
    const json refresh = {{"expires_in", "60"},    {"token_type", "Bearer"}, {"refresh_token", "r-2"},
                          {"id_token", "eyJ.c.d"}, {"user_id", "u1"},        {"project_id", "ricochet"}};
    auto s = SessionFromRefresh(refresh, NOW, 0.5, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->idToken, "eyJ.c.d");
    EXPECT_EQ(s->refreshAt, NOW + std::chrono::seconds(30));
    // The two forms are not interchangeable: the sign-up parser finds none of its own names in a
    // refresh answer and refuses it.
    EXPECT_FALSE(SessionFromSignUp(refresh, NOW, 0.9, nullptr));
}

struct BadAnswer {
    const char* name;
    const char* key;
    json value;  // null: the key removed
};

class BadSignUps : public testing::TestWithParam<BadAnswer> {};

// Only one field differs from a good answer, so a refusal can be blamed on that field alone. A
// reason must be given as well as the refusal.
TEST_P(BadSignUps, AreRefused) {
    json body = SignUp();
    if (GetParam().value.is_null()) {
        body.erase(GetParam().key);
    } else {
        body[GetParam().key] = GetParam().value;
    }
    std::string why;
    EXPECT_FALSE(SessionFromSignUp(body, NOW, 0.9, &why));
    EXPECT_FALSE(why.empty());
}

// "36e2" would pass as 3600 if read as a floating-point number, so it checks that only digits are
// taken. 129 characters is too long for a user id, and 99999999 seconds, over three years, is too
// long a lifetime.
INSTANTIATE_TEST_SUITE_P(
    Answers, BadSignUps,
    testing::Values(
        BadAnswer{"NoIdToken", "idToken", nullptr}, BadAnswer{"EmptyIdToken", "idToken", ""},
        BadAnswer{"TokenWithALineBreak", "idToken", "a\r\nb"}, BadAnswer{"TokenNotText", "idToken", 5},
        BadAnswer{"NoRefreshToken", "refreshToken", nullptr},
        BadAnswer{"UserIdClimbingOut", "localId", "../Ranking"},
        BadAnswer{"UserIdWithSlash", "localId", "a/b"}, BadAnswer{"UserIdEmpty", "localId", ""},
        BadAnswer{"UserIdTooLong", "localId", std::string(129, 'a')},
        BadAnswer{"LifetimeNotDigits", "expiresIn", "36e2"}, BadAnswer{"LifetimeZero", "expiresIn", "0"},
        BadAnswer{"LifetimeNegative", "expiresIn", -5}, BadAnswer{"LifetimeAbsurd", "expiresIn", "99999999"},
        BadAnswer{"NoLifetime", "expiresIn", nullptr}),
    [](const testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

TEST(AuthSession, TheFileFormReadsBackTheSame) {
    auto s = SessionFromSignUp(SignUp(), NOW, 0.9, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(SessionFromJson(SessionToJson(*s)), s);
    json broken = SessionToJson(*s);
    broken["userId"] = "../x";
    EXPECT_FALSE(SessionFromJson(broken));
    // Start again from the good form, so the missing refreshAt is the only reason left to refuse.
    broken = SessionToJson(*s);
    broken.erase("refreshAt");
    EXPECT_FALSE(SessionFromJson(broken));
    EXPECT_FALSE(SessionFromJson(json::array()));
}

}  // namespace
}  // namespace game
