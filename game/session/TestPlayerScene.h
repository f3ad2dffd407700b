#pragma once
// `ricochet --scene test-player`: the stand-alone test ball in a small scene of its own, for trying
// the bounce-and-turn motion without the rest of the game. A square yard of floor fenced by four
// walls (tagged "W"); the ball runs along its right axis, a tap (mouse button, touch) turns it a
// quarter, a wall sends it back. Windowed, or headless with `--headless` (then `--autoplay` taps
// once a second and a one-line JSON summary goes to out: frames, bounces, turns, seed).
// Takes --seed, --frames, --autoplay, --screenshot (windowed, after the last frame).
#include <iosfwd>
#include <string_view>

#include "apps/ricochet/CommandLine.h"

namespace app {

inline constexpr std::string_view TEST_PLAYER_SCENE = "test-player";

int RunTestPlayer(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
