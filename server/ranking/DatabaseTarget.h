#pragma once
// Which part of the service a request target names, and its query parameters.
#include <string>
#include <string_view>

#include "server/http/UrlEncoding.h"

namespace server {

enum class TargetKind {
    SignUp,     // /v1/accounts:signUp
    Token,      // /v1/token
    UserKey,    // /UserKey/{uid}.json
    Ranking,    // /Ranking.json
    OtherData,  // any other well-formed database path: the rules deny it
    BadPath,    // dot segments, empty segments, encoded '/' or '.', bad escapes or characters
    NotFound,   // nothing the service serves
};

struct DatabaseTarget {
    TargetKind kind = TargetKind::NotFound;
    std::string uid;              // for UserKey
    http::Parameters parameters;  // decoded
    std::string queryError;       // set when the query string itself is malformed
};

inline constexpr size_t MAX_UID_LENGTH = 128;

DatabaseTarget ParseDatabaseTarget(std::string_view target);

// Whether target lies in the service's own namespace, whatever its method: the auth endpoints
// under /v1/, the database's trees /UserKey and /Ranking, and its root /.json. Files served beside
// the API never shadow these, however the first segment is spelled (percent-encoded included).
bool IsApiTarget(std::string_view target);

}  // namespace server
