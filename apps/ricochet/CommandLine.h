#pragma once
// The game executable's flags. Tools and tests depend on these names: keep them stable.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apps/common/ParseResult.h"

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    int frames = -1;  // -1: until quit (windowed) or the headless default
    bool autoplay = false;
    bool fixedClock = false;  // --fixed-clock as given; see FixedFrameClock
    double missRate = 0.02;
    std::string tracePath;
    std::string prefsPath;
    std::string scenePath;
    std::string screenshotPath;
    int windowWidth = 0;  // 0: the window's default size (windowed only)
    int windowHeight = 0;
    bool offline = false;
    bool debug = false;
    int pauseEvery = 0;  // the app goes to the background and back before every Nth frame; 0 never
    // "ricochet tune distribution ...": the remaining words go to the tool.
    std::vector<std::string> tuneArgs;
    bool tune = false;
};

using ParseResult = cli::ParseResult<Options>;

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
// Whether a window advances the game by exactly 1/60 s a frame, as headless does: asked for, or
// implied by a seeded autoplay, which is there to replay a run exactly.
inline bool FixedFrameClock(const Options& options) {
    return options.fixedClock || (options.seedGiven && options.autoplay);
}

inline constexpr int HEADLESS_DEFAULT_FRAMES = 3600;
// --scene's value that plays the stand-alone test ball instead of the game.
inline constexpr std::string_view TEST_PLAYER_SCENE = "test-player";
using cli::EXIT_USAGE;

}  // namespace app
