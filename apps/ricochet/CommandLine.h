#pragma once
// The game executable's flags. Tools and tests depend on these names: keep them stable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    int frames = -1;  // -1: until quit (windowed) or the headless default
    bool autoplay = false;
    double missRate = 0.02;
    std::string tracePath;
    std::string prefsPath;
    std::string scenePath;
    std::string screenshotPath;
    bool offline = false;
    bool debug = false;
    // "ricochet tune distribution ...": the remaining words go to the tool.
    std::vector<std::string> tuneArgs;
    bool tune = false;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // one line, set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

inline constexpr int HEADLESS_DEFAULT_FRAMES = 3600;
inline constexpr int EXIT_USAGE = 2;

}  // namespace app
