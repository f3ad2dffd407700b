#pragma once
// The URL-safe base64 of JWTs: alphabet A-Z a-z 0-9 - _, never padded.
#include <optional>
#include <string>
#include <string_view>

namespace server {

std::string Base64UrlEncode(std::string_view bytes);
// The bytes, or nothing when text holds a character outside the alphabet, padding, or a length no
// encoder makes (a remainder of one character).
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace server
