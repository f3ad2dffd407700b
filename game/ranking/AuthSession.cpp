/*
 * Turns the sign-in service's answers and the saved session file into checked AuthSession values.
 * Both kinds of answer go through Parse, which differs only in the key names it is given.
 * SessionToJson and SessionFromJson are a pair and must agree on their keys. Bad input yields an
 * empty optional instead of an exception, so callers need to test only the result.
 */
#include "game/ranking/AuthSession.h"

#include <algorithm>

namespace game {

namespace {

using Clock = std::chrono::system_clock;

// Tokens are opaque to us, but only printable ASCII of a sane length ever goes into a request.
constexpr size_t MAX_TOKEN_CHARS = 8192;
// A day: nothing issues tokens that live longer, and a bigger number is a broken answer.
constexpr long long MAX_LIFETIME_SECONDS = 24 * 60 * 60;

// The range shuts out spaces, line breaks and other control characters, which could break up a
// request. Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned
// (above 0x7F).
bool IsToken(const nlohmann::json& v) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    return !s.empty() && s.size() <= MAX_TOKEN_CHARS &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// "3600" (the services send a text) or 3600.
std::optional<long long> Seconds(const nlohmann::json& v) {
    long long seconds = 0;
    if (v.is_number_unsigned()) {
        // Capped before the cast, because a huge unsigned value could turn negative as long long.
        // Anything above a day becomes 86401, which the range check below refuses.
        seconds = static_cast<long long>(std::min<uint64_t>(v.get<uint64_t>(), MAX_LIFETIME_SECONDS + 1));
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // Nine digits at most keep std::stoll from overflowing, and digits only rule out signs,
        // spaces and fractions: "3600" passes, "-5" and "1.5" do not.
        if (s.empty() || s.size() > 9 ||
            !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        seconds = std::stoll(s);
    } else {
        return std::nullopt;
    }
    // Zero is refused, while exactly 86400 still passes.
    if (seconds < 1 || seconds > MAX_LIFETIME_SECONDS) return std::nullopt;
    return seconds;
}

// Fields are checked in a fixed order and the first bad one decides the text in why, which may be
// null. The texts name the field but never quote its value, so no token leaks into a log through
// them.
std::optional<AuthSession> Parse(const nlohmann::json& body, const char* idKey, const char* refreshKey,
                                 const char* expiresKey, const char* userKey, Clock::time_point now,
                                 double refreshAhead, std::string* why) {
    auto fail = [why](const char* what) -> std::optional<AuthSession> {
        if (why) *why = what;
        return std::nullopt;
    };
    if (!body.is_object()) return fail("answer is not an object");
    // A missing key reads as null, which every check below refuses. Indexing a const object with
    // an absent key is not allowed, hence the contains test.
    auto field = [&body](const char* key) { return body.contains(key) ? body[key] : nlohmann::json(); };
    const nlohmann::json id = field(idKey), refresh = field(refreshKey), user = field(userKey);
    if (!IsToken(id)) return fail("no valid id token");
    if (!IsToken(refresh)) return fail("no valid refresh token");
    if (!user.is_string() || !IsValidUserId(user.get_ref<const std::string&>()))
        return fail("no valid user id");
    const std::optional<long long> lifetime = Seconds(field(expiresKey));
    if (!lifetime) return fail("no valid lifetime");
    // Keeps refreshAt between now and expiresAt whatever the setting says.
    const double share = std::clamp(refreshAhead, 0.0, 1.0);
    AuthSession s;
    s.userId = user.get<std::string>();
    s.idToken = id.get<std::string>();
    s.refreshToken = refresh.get<std::string>();
    s.expiresAt = now + std::chrono::seconds(*lifetime);
    // Worked in milliseconds so that the share keeps its fraction: 3600 s at 0.9 gives 3,240,000
    // ms, a renewal after 54 minutes, six before expiry.
    s.refreshAt = now + std::chrono::milliseconds(static_cast<long long>(*lifetime * 1000 * share));
    return s;
}

// Drops the fraction of a second, so a reloaded session may renew up to a second earlier than the
// one that was saved.
long long EpochSeconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

// With no "/" allowed, an id stays a single key when it is put into a path.
bool IsValidUserId(std::string_view id) {
    return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

std::optional<AuthSession> SessionFromSignUp(const nlohmann::json& body, Clock::time_point now,
                                             double refreshAhead, std::string* why) {
    return Parse(body, "idToken", "refreshToken", "expiresIn", "localId", now, refreshAhead, why);
}

std::optional<AuthSession> SessionFromRefresh(const nlohmann::json& body, Clock::time_point now,
                                              double refreshAhead, std::string* why) {
    return Parse(body, "id_token", "refresh_token", "expires_in", "user_id", now, refreshAhead, why);
}

nlohmann::json SessionToJson(const AuthSession& s) {
    return {{"userId", s.userId},
            {"idToken", s.idToken},
            {"refreshToken", s.refreshToken},
            {"refreshAt", EpochSeconds(s.refreshAt)},
            {"expiresAt", EpochSeconds(s.expiresAt)}};
}

// Checks form, not age: an expired session still loads. Its refreshAt has passed, so the first
// request for a token renews it before use.
std::optional<AuthSession> SessionFromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    auto text = [&json](const char* key) { return json.contains(key) ? json[key] : nlohmann::json(); };
    const nlohmann::json user = text("userId"), id = text("idToken"), refresh = text("refreshToken");
    const nlohmann::json refreshAt = text("refreshAt"), expiresAt = text("expiresAt");
    if (!user.is_string() || !IsValidUserId(user.get_ref<const std::string&>()) || !IsToken(id) ||
        !IsToken(refresh))
        return std::nullopt;
    // Also true for unsigned numbers, which is how nlohmann stores a non-negative integer it has
    // parsed.
    if (!refreshAt.is_number_integer() || !expiresAt.is_number_integer()) return std::nullopt;
    AuthSession s;
    s.userId = user.get<std::string>();
    s.idToken = id.get<std::string>();
    s.refreshToken = refresh.get<std::string>();
    s.refreshAt = Clock::time_point(std::chrono::seconds(refreshAt.get<long long>()));
    s.expiresAt = Clock::time_point(std::chrono::seconds(expiresAt.get<long long>()));
    return s;
}

}  // namespace game
