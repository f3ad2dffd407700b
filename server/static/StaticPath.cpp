#include "server/static/StaticPath.h"

#include "server/http/UrlEncoding.h"

namespace server::files {

namespace {

constexpr std::string_view INDEX = "index.html";

// Control characters name no file a page links to, and a backslash is a separator to some tools.
bool IsRefusedByte(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '\\';
}

}  // namespace

StaticPath ParseStaticPath(std::string_view target) {
    StaticPath out;
    const std::string_view raw = target.substr(0, target.find('?'));
    if (raw.empty() || raw.front() != '/' || raw.find('#') != std::string_view::npos) return out;
    // Decoded before it is split, so that "%2e%2e" and "%2f" are checked as what they mean.
    const auto decoded = http::PercentDecode(raw);
    if (!decoded) return out;
    for (unsigned char c : *decoded) {
        if (IsRefusedByte(c)) return out;
    }
    std::string_view rest(*decoded);
    rest.remove_prefix(1);
    std::string relative;
    bool hidden = false;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") return out;
        hidden = hidden || segment.front() == '.';
        relative.append(segment);
        if (slash == std::string_view::npos) break;
        relative.push_back('/');
        rest.remove_prefix(slash + 1);
    }
    if (relative.empty() || relative.back() == '/') relative.append(INDEX);
    out.verdict = hidden ? PathVerdict::Hidden : PathVerdict::File;
    out.relative = std::move(relative);
    return out;
}

}  // namespace server::files
