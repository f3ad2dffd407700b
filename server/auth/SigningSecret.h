#pragma once
// The secret that signs ID tokens. Every instance serving the same players must hold the same one,
// so it lives in a file: made on first start in the data folder, or given by the operator.
#include <filesystem>
#include <optional>
#include <string>

namespace server {

struct SecretLoad {
    std::optional<std::string> secret;  // empty on failure
    std::string error;                  // one line, set on failure
    std::string warning;                // set when the file is usable but looser than it should be
};

inline constexpr size_t MIN_SECRET_BYTES = 32;

// Reads file: a regular file of at least MIN_SECRET_BYTES (trailing white space dropped). A file
// that others may read or write is refused (anyone on the machine could mint tokens); one that
// its group may read is used with a warning.
SecretLoad ReadSecretFile(const std::filesystem::path& file);

// dataDir/secret: read as ReadSecretFile does when it exists; otherwise 32 random bytes in hex are
// written there with mode 0600, made durable, and published without ever replacing a file that
// another process made at the same moment.
SecretLoad LoadOrCreateSecret(const std::filesystem::path& dataDir);

}  // namespace server
