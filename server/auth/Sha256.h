#pragma once
// SHA-256 for what is stored instead of a secret (refresh tokens). Thread-safe.
#include <string>
#include <string_view>

namespace server {

std::string Sha256Hex(std::string_view bytes);  // 64 lower-case hex digits

}  // namespace server
