#pragma once
// The flags of ricochet-demo. Scripts and tests rely on these names and on the exit status: keep them.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/common/ParseResult.h"

namespace demo {

struct DemoOptions {
    bool help = false;
    bool headless = false;
    bool autotap = false;
    int frames = -1;  // -1: until the window closes, or HEADLESS_DEFAULT_FRAMES headless
    uint64_t seed = 1;
    std::string screenshot;  // windowed: a PNG of the last frame
};

using DemoParse = cli::ParseResult<DemoOptions>;

// args: argv without the program name.
DemoParse ParseDemoCommandLine(const std::vector<std::string>& args);
std::string DemoHelpText();

using cli::EXIT_USAGE;
inline constexpr int HEADLESS_DEFAULT_FRAMES = 600;

}  // namespace demo
