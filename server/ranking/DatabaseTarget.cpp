/*
 * Sorts a request target into a route and decodes its query. ParseDatabaseTarget cuts at the first
 * '?' and lets ClassifyPath judge the path alone; a malformed query leaves the kind as it is and
 * is reported beside it. IsApiTarget looks only at the first segment, so it can accept a target
 * that ParseDatabaseTarget then calls BadPath or NotFound.
 */
#include "server/ranking/DatabaseTarget.h"

#include <vector>

namespace server {
namespace {

constexpr std::string_view JSON_SUFFIX = ".json";

bool IsAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters a node name may hold: none that changes a path's meaning or hides in a log.
bool IsKeyCharacter(char c) {
    return IsAlphanumeric(c) || c == '-' || c == '_';
}

// Must see the raw path: once decoded, an escaped '/' could not be told from a real one.
bool EscapesSeparator(std::string_view raw) {
    for (size_t i = 0; i + 2 < raw.size(); ++i) {
        if (raw[i] != '%') continue;
        const char a = raw[i + 1];
        // Setting bit 0x20 lowers an ASCII letter, so "%2F" and "%2f" both match.
        const char b = static_cast<char>(raw[i + 2] | 0x20);
        if ((a == '2' && (b == 'f' || b == 'e')) || (a == '5' && b == 'c')) return true;  // '/', '.', '\'
    }
    return false;
}

// Writes uid only when it returns UserKey. The two auth paths are compared undecoded, so
// "/v1/%74oken" goes on to the suffix test and ends as NotFound.
TargetKind ClassifyPath(std::string_view raw, std::string& uid) {
    if (raw == "/v1/accounts:signUp") return TargetKind::SignUp;
    if (raw == "/v1/token") return TargetKind::Token;
    if (raw.empty() || raw.front() != '/' || EscapesSeparator(raw)) return TargetKind::BadPath;
    const auto decoded = http::PercentDecode(raw);
    if (!decoded) return TargetKind::BadPath;
    std::string_view path(*decoded);
    path.remove_prefix(1);

    // The segments are views into decoded, which has to stay alive and unchanged while they are
    // used. The loop pushes at least one, so back() is valid.
    std::vector<std::string_view> segments;
    while (true) {
        const size_t slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    for (std::string_view segment : segments) {
        if (segment == "." || segment == "..") return TargetKind::BadPath;
    }
    // A reference, so that cutting the suffix below changes the stored segment: "Ranking.json"
    // becomes "Ranking".
    std::string_view& last = segments.back();
    if (last.size() < JSON_SUFFIX.size() || last.substr(last.size() - JSON_SUFFIX.size()) != JSON_SUFFIX) {
        return TargetKind::NotFound;
    }
    last.remove_suffix(JSON_SUFFIX.size());
    // Has to come before the empty-segment check, which would call the root a BadPath.
    if (segments.size() == 1 && last.empty()) return TargetKind::OtherData;  // "/.json", the root
    for (std::string_view segment : segments) {
        if (segment.empty()) return TargetKind::BadPath;
        for (char c : segment) {
            if (!IsKeyCharacter(c)) return TargetKind::BadPath;
        }
    }
    if (segments.size() == 1 && segments[0] == "Ranking") return TargetKind::Ranking;
    if (segments.size() == 2 && segments[0] == "UserKey" && segments[1].size() <= MAX_UID_LENGTH) {
        bool plain = true;
        // Stricter than a node name: a uid with '-' or '_' passes the check above but ends as
        // OtherData.
        for (char c : segments[1]) plain = plain && IsAlphanumeric(c);
        if (plain) {
            uid = std::string(segments[1]);
            return TargetKind::UserKey;
        }
    }
    return TargetKind::OtherData;
}

}  // namespace

bool IsApiTarget(std::string_view target) {
    std::string_view path = target.substr(0, target.find('?'));
    if (!path.starts_with('/')) return false;
    path.remove_prefix(1);
    // Decoding comes before the comparison, so "/%52anking.json" matches "Ranking.json".
    const auto first = http::PercentDecode(path.substr(0, path.find('/')));
    if (!first) return false;
    for (std::string_view root : {"v1", "UserKey", "UserKey.json", "Ranking", "Ranking.json", ".json"}) {
        if (*first == root) return true;
    }
    return false;
}

DatabaseTarget ParseDatabaseTarget(std::string_view target) {
    DatabaseTarget parsed;
    const size_t question = target.find('?');
    parsed.kind = ClassifyPath(target.substr(0, question), parsed.uid);
    if (question != std::string_view::npos) {
        http::ParameterParse query = http::ParseParameters(target.substr(question + 1));
        parsed.parameters = std::move(query.parameters);
        parsed.queryError = std::move(query.error);
    }
    return parsed;
}

}  // namespace server
