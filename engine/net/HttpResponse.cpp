/*
 * Gives each network error a short fixed name and finds response headers by name without regard to
 * case.
 */
#include "engine/net/HttpResponse.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string_view NetErrorName(NetError error) {
    switch (error) {
        case NetError::None:
            return "none";
        case NetError::Connect:
            return "connect";
        case NetError::Timeout:
            return "timeout";
        case NetError::Idle:
            return "idle";
        case NetError::Dropped:
            return "dropped";
        case NetError::TooLarge:
            return "too large";
        case NetError::Aborted:
            return "aborted";
        case NetError::Other:
            return "other";
    }
    return "other";
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower needs a value in unsigned char range, and a plain char may be negative.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view HttpResponse::Header(std::string_view name) const {
    auto it = std::find_if(headers.begin(), headers.end(),
                           [name](const HttpHeader& h) { return EqualsIgnoringCase(h.name, name); });
    // The view points into this response's headers, so it must not be used after they change or
    // die. A header with an empty value looks the same as a missing one.
    return it == headers.end() ? std::string_view() : std::string_view(it->value);
}

}  // namespace engine
