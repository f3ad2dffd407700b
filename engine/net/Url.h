#pragma once
// The small pieces of URL building the game's requests need. Everything that goes into a URL or a
// form body passes through PercentEncode, so a value can never add a parameter or a path segment.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using UrlParams = std::vector<std::pair<std::string, std::string>>;

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
std::string PercentEncode(std::string_view text);

// "a=1&b=2", names and values percent-encoded: a query string or an
// application/x-www-form-urlencoded body.
std::string FormEncode(const UrlParams& params);

// base + "/" + path, with exactly one slash between them (path is used as given: encode its
// segments first).
std::string JoinUrl(std::string_view base, std::string_view path);

}  // namespace engine
