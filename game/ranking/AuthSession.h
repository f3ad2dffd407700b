#pragma once
// An anonymous user's standing with the sign-in service: who they are and the tokens that prove
// it. Tokens are secrets: they go into requests and the session file, never into the log. A value;
// the parsers check everything the service sent before it is used.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

struct AuthSession {
    std::string userId;
    std::string idToken;
    std::string refreshToken;
    std::chrono::system_clock::time_point refreshAt;  // ahead of expiresAt: renew from here on
    std::chrono::system_clock::time_point expiresAt;

    bool operator==(const AuthSession&) const = default;
};

// A user id fit for a database path: 1-128 of A-Z a-z 0-9 - _.
bool IsValidUserId(std::string_view id);

// The answer to a sign-up (idToken, refreshToken, expiresIn, localId) or to a token refresh
// (id_token, refresh_token, expires_in, user_id), checked; refreshAhead is the share of the
// lifetime after which the token is renewed. Empty, with why set, when anything is missing or
// malformed.
std::optional<AuthSession> SessionFromSignUp(const nlohmann::json& body,
                                             std::chrono::system_clock::time_point now, double refreshAhead,
                                             std::string* why);
std::optional<AuthSession> SessionFromRefresh(const nlohmann::json& body,
                                              std::chrono::system_clock::time_point now, double refreshAhead,
                                              std::string* why);

// The session file's form.
nlohmann::json SessionToJson(const AuthSession& session);
std::optional<AuthSession> SessionFromJson(const nlohmann::json& json);

}  // namespace game
