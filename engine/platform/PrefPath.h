#pragma once
// Where a player's preferences live: SDL's per-user writable folder for one application of one
// organisation (~/.local/share/<organisation>/<application>/ on Linux), created if missing. The
// application passes its names.
#include <filesystem>
#include <string>

namespace engine {

// The folder, or an empty path (logged) when the system has none; the application then keeps its
// preferences in memory.
std::filesystem::path PrefPath(const std::string& organisation, const std::string& application);

// The preferences file inside PrefPath(organisation, application), or empty.
std::filesystem::path PrefsFile(const std::string& organisation, const std::string& application);

}  // namespace engine
