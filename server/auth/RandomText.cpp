#include "server/auth/RandomText.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <string_view>

namespace server {

std::string RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random generator failed");
    }
    return bytes;
}

std::string RandomAlphanumeric(size_t count) {
    static constexpr std::string_view ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 248 = 4 * 62: bytes at or above it are dropped so that every character is equally likely.
    constexpr unsigned LIMIT = 4 * ALPHABET.size();
    std::string out;
    out.reserve(count);
    while (out.size() < count) {
        for (char c : RandomBytes(count)) {
            const unsigned v = static_cast<unsigned char>(c);
            if (v < LIMIT && out.size() < count) out += ALPHABET[v % ALPHABET.size()];
        }
    }
    return out;
}

}  // namespace server
