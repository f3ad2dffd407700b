#include "apps/ricochet/GameSession.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>

#include "apps/ricochet/AutoplayBot.h"
#include "apps/ricochet/JsonLinesTrace.h"
#include "apps/ricochet/RunStats.h"
#include "apps/ricochet/TestPlayerScene.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/PrefPath.h"
#include "engine/render/Renderer.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"

namespace app {
namespace {

bool LoadConfig(const Options& options, game::SceneConfig& config, std::ostream& err) {
    std::filesystem::path file =
        options.scenePath.empty() ? game::DefaultSceneFile() : std::filesystem::path(options.scenePath);
    if (file.empty()) {
        err << "ricochet: no scene file found (looked for assets/scene.json; give one with --scene FILE)\n";
        return false;
    }
    std::string problem = game::LoadSceneConfig(file, config);
    if (!problem.empty()) {
        err << "ricochet: " << problem << "\n";
        return false;
    }
    return true;
}

game::GameRuntimeOptions RuntimeOptions(const Options& options, bool headless, game::GameTrace* trace) {
    game::GameRuntimeOptions o;
    o.headless = headless;
    o.seed = options.seed;
    // Tools and bots pass --prefs so that they never touch a player's saves.
    o.prefsFile = options.prefsPath.empty() ? engine::PrefsFile() : std::filesystem::path(options.prefsPath);
    o.trace = trace;
    o.debugOverlays = options.debug;
    o.windowWidth = options.windowWidth;
    o.windowHeight = options.windowHeight;
    return o;
}

bool OpenTrace(const Options& options, std::unique_ptr<JsonLinesTrace>& trace, std::ostream& err) {
    if (options.tracePath.empty()) return true;
    trace = std::make_unique<JsonLinesTrace>(options.tracePath);
    if (trace->Ok()) return true;
    err << "ricochet: cannot write the trace file " << options.tracePath << "\n";
    return false;
}

// Counts the error and warning lines of a session, for its summary.
struct LogCounts {
    int errors = 0;
    int warnings = 0;
    int id = 0;
    LogCounts() {
        id = engine::Log::AddListener([this](engine::LogLevel level, std::string_view) {
            if (level == engine::LogLevel::Error) ++errors;
            if (level == engine::LogLevel::Warning) ++warnings;
        });
    }
    ~LogCounts() { engine::Log::RemoveListener(id); }
};

}  // namespace

int RunHeadlessGame(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.scenePath == TEST_PLAYER_SCENE) return RunTestPlayer(options, out, err);
    engine::Log::SetConsoleOutput(false);  // stdout carries the summary line and nothing else
    game::SceneConfig config;
    if (!LoadConfig(options, config, err)) return EXIT_START_FAILED;
    std::unique_ptr<JsonLinesTrace> trace;
    if (!OpenTrace(options, trace, err)) return EXIT_START_FAILED;
    LogCounts counts;
    game::GameRuntime runtime(RuntimeOptions(options, /*headless=*/true, trace.get()), std::move(config));
    if (trace) trace->SetScene(&runtime.GetScene());
    std::string problem;
    if (!runtime.Start(problem)) {
        err << "ricochet: " << problem << "\n";
        return EXIT_START_FAILED;
    }
    RunStats stats(runtime.Game());
    std::unique_ptr<AutoplayBot> bot;
    if (options.autoplay)
        bot = std::make_unique<AutoplayBot>(runtime.Game(), runtime.GetInput(), runtime.Loop(), options.seed,
                                            options.missRate);

    const int frames = options.frames >= 0 ? options.frames : HEADLESS_DEFAULT_FRAMES;
    const auto started = std::chrono::steady_clock::now();
    const int ran = runtime.RunFrames(frames, [&](int frame) {
        if (options.pauseEvery > 0 && frame % options.pauseEvery == 0) runtime.GoToBackgroundAndBack();
        if (bot) bot->BeforeFrame();
    });
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    nlohmann::json summary = stats.Summary(ran, options.seed, wallSeconds);
    summary["errors"] = counts.errors;
    summary["warnings"] = counts.warnings;
    if (bot) summary["taps"] = bot->Taps();
    if (bot) summary["adCloses"] = bot->AdCloses();
    out << summary.dump() << std::endl;
    return 0;
}

int RunWindowedGame(const Options& options, std::ostream& err) {
    if (options.scenePath == TEST_PLAYER_SCENE) return RunTestPlayer(options, std::cout, err);
    game::SceneConfig config;
    if (!LoadConfig(options, config, err)) return EXIT_START_FAILED;
    std::unique_ptr<JsonLinesTrace> trace;
    if (!OpenTrace(options, trace, err)) return EXIT_START_FAILED;
    game::GameRuntime runtime(RuntimeOptions(options, /*headless=*/false, trace.get()), std::move(config));
    if (!runtime.Windowed()) {
        err << "ricochet: no window could be opened (no display?); ricochet --headless plays without one\n";
        return EXIT_START_FAILED;
    }
    if (trace) trace->SetScene(&runtime.GetScene());
    if (options.offline)
        runtime.Engine().App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    std::string problem;
    if (!runtime.Start(problem)) {
        err << "ricochet: " << problem << "\n";
        return EXIT_START_FAILED;
    }
    std::unique_ptr<AutoplayBot> bot;
    if (options.autoplay)
        bot = std::make_unique<AutoplayBot>(runtime.Game(), runtime.GetInput(), runtime.Loop(), options.seed,
                                            options.missRate);
    engine::Application& app = runtime.Engine().App();
    runtime.Run(
        options.frames,
        [&](int frame) {
            if (options.pauseEvery > 0 && frame % options.pauseEvery == 0) runtime.GoToBackgroundAndBack();
            if (bot) bot->BeforeFrame();
        },
        [&](int frame) {
            // After the last frame: the one asked for, or the one in which the window was closed.
            const bool last = frame == options.frames || app.QuitRequested();
            if (!options.screenshotPath.empty() && last)
                runtime.Engine().GetRenderer().Screenshot(options.screenshotPath);
        });
    return 0;
}

}  // namespace app
