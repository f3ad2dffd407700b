// The scene file a designer (or a typo) hands the game with --scene: any bytes at all. Reading it
// never crashes, never hangs and either takes the file or names one problem, on one line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/TempFolder.h"
#include "game/scene/SceneConfig.h"
#include "game/scene/SceneConfigJson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::WriteTempFile("scene.json", data, size);
    game::SceneConfig config;
    const std::string problem = game::LoadSceneConfig(file, config);
    if (problem.find('\n') != std::string::npos) std::abort();
    return 0;
}
