#pragma once
// The one query the ranking may be read with: ordered by HighScore, the last 1 to 5 entries.
#include <string>

#include "server/http/UrlEncoding.h"

namespace server {

struct TopListQuery {
    size_t limit = 0;   // 1..5 when error is empty
    std::string error;  // the 400 text
};

inline constexpr const char* ORDER_BY_REQUIRED =
    "orderBy must be defined when other query parameters are defined";

// parameters: every query parameter but auth.
TopListQuery ParseTopListQuery(const http::Parameters& parameters);

}  // namespace server
