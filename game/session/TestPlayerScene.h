#pragma once
// `ricochet --scene test-player`: the stand-alone test ball in a small scene of its own, for trying
// the bounce-and-turn motion without the rest of the game. A square yard of floor fenced by four
// walls (tagged "W"), sized and coloured by the scene file's "TestPlayer" section and lit by its
// sun; the ball runs along its right axis, a tap (mouse button, touch) turns it a quarter, a wall
// sends it back. Windowed, or headless (then autoplay taps once a second and a one-line JSON summary
// goes to out: frames, bounces, turns, seed).
#include <cstdint>
#include <iosfwd>
#include <string>

#include "game/scene/SceneConfig.h"

namespace game {

// What one session of the test ball is asked to do.
struct TestPlayerRun {
    bool headless = false;
    uint64_t seed = 1;
    int frames = -1;  // windowed: -1 until quit; headless: must be given (>= 0)
    bool autoplay = false;
    std::string screenshotPath;  // windowed, after the last frame; empty for none
};

// The process's exit status: 0, or 1 when no window could be opened (the reason goes to err).
int RunTestPlayer(const TestPlayerRun& run, const SceneConfig& config, std::ostream& out, std::ostream& err);

}  // namespace game
