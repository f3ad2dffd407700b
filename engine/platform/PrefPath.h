#pragma once
// Where the player's preferences live: SDL's per-user writable folder for the game
// (~/.local/share/ricochet-road/ricochet/ on Linux), created if missing.
#include <filesystem>

namespace engine {

// The folder, or an empty path (logged) when the system has none; the game then keeps its
// preferences in memory.
std::filesystem::path PrefPath();

// The preferences file inside PrefPath(), or empty.
std::filesystem::path PrefsFile();

}  // namespace engine
