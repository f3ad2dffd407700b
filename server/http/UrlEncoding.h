#pragma once
// Percent-encoded texts of request targets and form bodies.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::http {

// The decoded text, or nothing when a '%' is not followed by two hex digits. Forms (and only
// forms) also read '+' as a space.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace = false);

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct ParameterParse {
    Parameters parameters;  // in the order given
    std::string error;      // set for a bad escape or a name given twice
};

// "a=1&b=%22x%22" -> {a, 1}, {b, "x"}; empty pieces are skipped, a piece without '=' has an empty value.
ParameterParse ParseParameters(std::string_view text, bool plusIsSpace = false);

}  // namespace server::http
