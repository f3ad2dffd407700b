// A scene file the reader takes is one the game can play: any file that passes the read builds the
// scene and plays ten seconds of autoplay headless without a crash, a sanitizer report or an error
// logged. Slow (a taken file builds the whole scene), so scripts/fuzz.sh runs it only when asked
// (--extended); the scene_file target covers the reading itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/TempFolder.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfig.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"

namespace {

constexpr int FRAMES = 600;

int errors = 0;
int played = 0;  // taken files: most inputs are refused, and only these reach the game

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    engine::Log::AddListener([](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Error) ++errors;
    });
    std::atexit([] { std::fprintf(stderr, "report: played %d taken scene files\n", played); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::WriteTempFile("scene.json", data, size);
    game::SceneConfig config;
    if (!game::LoadSceneConfig(file, config).empty()) return 0;

    errors = 0;
    ++played;
    game::GameRuntimeOptions options;
    game::GameRuntime runtime(options, std::move(config));
    std::string problem;
    if (!runtime.Start(problem)) std::abort();  // the file was taken: starting must work
    game::AutoplayBot bot(runtime.Game(), runtime.GetInput(), runtime.Loop(), 1, 0.02);
    for (int frame = 0; frame < FRAMES; ++frame) {
        bot.BeforeFrame();
        runtime.RunFrame();
    }
    if (errors) std::abort();
    return 0;
}
