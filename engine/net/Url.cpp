/*
 * Builds URLs and form bodies from plain strings, with FormEncode passing names and values through
 * PercentEncode while JoinUrl only settles the slashes.
 */
#include "engine/net/Url.h"

namespace engine {

std::string PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high four bits come first, then the low four, so a space (0x20) becomes %20. The
            // unsigned copy keeps the table index within 0 to 15.
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0xF]);
        }
    }
    return out;
}

std::string FormEncode(const UrlParams& params) {
    std::string out;
    for (const auto& [name, value] : params) {
        // Even an empty name leaves an "=" behind, so out is empty only before the first pair.
        if (!out.empty()) out.push_back('&');
        out += PercentEncode(name);
        out.push_back('=');
        out += PercentEncode(value);
    }
    return out;
}

std::string JoinUrl(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string out(base);
    // The slash is added even when path is empty, so "base//" and "" give "base/".
    out.push_back('/');
    out.append(path);
    return out;
}

}  // namespace engine
