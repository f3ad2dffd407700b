#include "engine/platform/PrefPath.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path PrefPath() {
    char* path = SDL_GetPrefPath("ricochet-road", "ricochet");
    if (!path) {
        Log::Warning("No preference folder: {0}", SDL_GetError());
        return {};
    }
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

std::filesystem::path PrefsFile() {
    std::filesystem::path folder = PrefPath();
    return folder.empty() ? folder : folder / "preferences";
}

}  // namespace engine
