#pragma once
// The two ways the executable plays: `ricochet --headless ...` (a fixed 1/60 s frame clock, no
// window, GPU or sound, a one-line JSON summary on stdout at the end) and the windowed game.
// Both load the scene file (--scene, else the default one) and the saves (--prefs, else the
// player's preferences file). Return the process's exit status; problems go to err as one line.
#include <iosfwd>

#include "apps/ricochet/CommandLine.h"

namespace app {

inline constexpr int EXIT_START_FAILED = 1;

int RunHeadlessGame(const Options& options, std::ostream& out, std::ostream& err);
int RunWindowedGame(const Options& options, std::ostream& err);

}  // namespace app
