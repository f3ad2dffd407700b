#pragma once
// Which file of a served folder a request target names, decided from the target's text alone
// before anything touches the disk: no answer can come from outside the folder by the way it is
// spelled (dot segments, their percent-encoded forms, NUL, backslashes), and hidden entries
// (".git", ".env") are never served.
#include <string>
#include <string_view>

namespace server::files {

enum class PathVerdict {
    File,     // relative names a file to look for
    BadPath,  // malformed or leaving the folder: 400
    Hidden,   // a segment starts with '.': answered as missing
};

struct StaticPath {
    PathVerdict verdict = PathVerdict::BadPath;
    // Decoded, '/'-separated, never empty, never starting with '/'; a folder ("/", "/docs/") names
    // its index.html.
    std::string relative;
};

// The query is ignored ("/?seed=3" is the page itself).
StaticPath ParseStaticPath(std::string_view target);

}  // namespace server::files
