/*
 * Wraps SDL's per-user folder lookup, copying its C string into a path before the buffer is freed;
 * an empty path stands for failure in both functions.
 */
#include "engine/platform/PrefPath.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path PrefPath(const std::string& organisation, const std::string& application) {
    char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!path) {
        Log::Warning("No preference folder: {0}", SDL_GetError());
        return {};
    }
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

std::filesystem::path PrefsFile(const std::string& organisation, const std::string& application) {
    std::filesystem::path folder = PrefPath(organisation, application);
    // Appending to an empty folder would give a relative "preferences", resolved against the
    // working directory.
    return folder.empty() ? folder : folder / "preferences";
}

}  // namespace engine
