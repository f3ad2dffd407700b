#pragma once
// Unguessable texts from OpenSSL's generator: user ids and refresh tokens. Thread-safe.
#include <string>

namespace server {

// count characters drawn uniformly from [A-Za-z0-9]; user ids are 28 of them.
std::string RandomAlphanumeric(size_t count);
// count random bytes (throws std::runtime_error if the generator fails, which it does not once seeded).
std::string RandomBytes(size_t count);

inline constexpr size_t USER_ID_LENGTH = 28;

}  // namespace server
