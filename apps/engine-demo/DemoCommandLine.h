#pragma once
// The flags of ricochet-demo. Scripts and tests rely on these names and on the exit status: keep them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace demo {

struct DemoOptions {
    bool help = false;
    bool headless = false;
    bool autotap = false;
    int frames = -1;  // -1: until the window closes, or HEADLESS_DEFAULT_FRAMES headless
    uint64_t seed = 1;
    std::string screenshot;  // windowed: a PNG of the last frame
};

struct DemoParse {
    std::optional<DemoOptions> options;
    std::string error;  // one line, set when options is empty
};

// args: argv without the program name.
DemoParse ParseDemoCommandLine(const std::vector<std::string>& args);
std::string DemoHelpText();

inline constexpr int EXIT_USAGE = 2;
inline constexpr int HEADLESS_DEFAULT_FRAMES = 600;

}  // namespace demo
