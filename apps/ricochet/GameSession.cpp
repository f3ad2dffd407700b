/*
 * Plays one session from parsed options to an exit status, with or without a window. Both ways
 * follow the same order: load the scene settings, open the trace, settle the ranking, build the
 * runtime, attach its reporters, start it, then let it call back around its frames. Locals are
 * declared so that what the runtime depends on, the trace and the ranking service, is destroyed
 * after it. The test ball branches off at the top and needs only the scene settings. A failed
 * load, trace, window or start writes to err and returns EXIT_START_FAILED.
 */
#include "apps/ricochet/GameSession.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "apps/ricochet/LocalRanking.h"
#include "apps/ricochet/SessionSummary.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/PrefPath.h"
#include "engine/render/Renderer.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"
#include "game/session/JsonLinesTrace.h"
#include "game/session/RunStats.h"
#include "game/session/TestPlayerScene.h"

namespace app {
namespace {

bool LoadConfig(const Options& options, game::SceneConfig& config, std::ostream& err) {
    // The test ball's yard is described in the game's own scene file.
    const bool ownFile = !options.scenePath.empty() && options.scenePath != TEST_PLAYER_SCENE;
    // With --scene test-player the name is not a path, so the default file is used. The emptiness
    // check below can therefore only fire for the default file: a path of the user's own is never
    // empty here.
    std::filesystem::path file =
        ownFile ? std::filesystem::path(options.scenePath) : game::DefaultSceneFile();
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

// The trace is borrowed and may be null; the caller keeps it alive longer than the runtime. The
// ranking's session file is left unset here, because it depends on the scene's settings too, and
// StartRanking fills it in.
game::GameRuntimeOptions RuntimeOptions(const Options& options, bool headless, game::GameTrace* trace) {
    game::GameRuntimeOptions o;
    o.headless = headless;
    o.seed = options.seed;
    // Tools and bots pass --prefs so that they never touch a player's saves.
    o.prefsFile = options.prefsPath.empty()
                      ? engine::PrefsFile(game::SAVES_ORGANISATION, game::SAVES_APPLICATION)
                      : std::filesystem::path(options.prefsPath);
    o.trace = trace;
    o.debugOverlays = options.debug;
    o.windowWidth = options.windowWidth;
    o.windowHeight = options.windowHeight;
    o.fixedClock = FixedFrameClock(options);
    return o;
}

// The ranking's files beside the saves and, when the scene file names no service, the game's own
// service started and named in the scene's settings. Before the runtime is made: the board's client
// is made with the scene. The service outlives the runtime (its owner declares it first).
void StartRanking(game::GameRuntimeOptions& runtime, game::SceneConfig& config, LocalRanking& local) {
    // Must come before Start, which writes the started service's URL into the same settings. An
    // empty databaseUrl is what selects the service's data folder and the "local" session name;
    // worked out afterwards, the session's name would be a hash of the loopback URL instead.
    const RankingFiles files = RankingFilesFor(runtime.prefsFile, config.RankingController);
    std::string problem;
    // A failure is only logged, so the game still starts without its board.
    if (!local.Start(files, config.RankingController, problem))
        engine::Log::Warning("The local ranking service did not start ({0}); the ranking board stays closed",
                             problem);
    runtime.rankingSessionFile = files.sessionFile;
}

int RunTestPlayer(const Options& options, std::ostream& out, std::ostream& err) {
    game::SceneConfig config;
    if (!LoadConfig(options, config, err)) return EXIT_START_FAILED;
    game::TestPlayerRun run;
    run.headless = options.headless;
    run.seed = options.seed;
    // Only a headless run gets a limit of its own: -1 becomes 3600 there but stays -1 in a window.
    // A given count, 0 included, passes through unchanged.
    run.frames = options.headless && options.frames < 0 ? HEADLESS_DEFAULT_FRAMES : options.frames;
    run.autoplay = options.autoplay;
    run.screenshotPath = options.screenshotPath;
    return game::RunTestPlayer(run, config, out, err);
}

// True with trace still null means that no trace was asked for, so callers test the pointer before
// using it. False means the file could not be opened for writing, and err has been told.
bool OpenTrace(const Options& options, std::unique_ptr<game::JsonLinesTrace>& trace, std::ostream& err) {
    if (options.tracePath.empty()) return true;
    trace = std::make_unique<game::JsonLinesTrace>(options.tracePath);
    if (trace->Ok()) return true;
    err << "ricochet: cannot write the trace file " << options.tracePath << "\n";
    return false;
}

// A save that cannot be made goes to stderr once, however often the game tries again: the game plays
// on, and the player (or whoever runs a bot) learns that nothing is kept.
void ReportSaveTrouble(game::GameRuntime& runtime, std::ostream& err) {
    // The callback holds err by reference, so the stream has to outlive the runtime's use of it.
    runtime.GetPrefs().SetReporter([&err](const std::string& why) { err << "ricochet: " << why << "\n"; });
}

}  // namespace

int RunHeadlessGame(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.scenePath == TEST_PLAYER_SCENE) return RunTestPlayer(options, out, err);
    engine::Log::SetConsoleOutput(false);  // stdout carries the summary line and nothing else
    game::SceneConfig config;
    if (!LoadConfig(options, config, err)) return EXIT_START_FAILED;
    std::unique_ptr<game::JsonLinesTrace> trace;
    if (!OpenTrace(options, trace, err)) return EXIT_START_FAILED;
    // Made before the ranking and the runtime, so that warnings from starting either one are
    // counted in the summary.
    LogCounts counts;
    // The local ranking service logs rarely, but never onto the summary's stdout.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        "ricochet-headless", std::make_shared<spdlog::sinks::stderr_sink_mt>()));
    game::GameRuntimeOptions runtimeOptions = RuntimeOptions(options, /*headless=*/true, trace.get());
    LocalRanking ranking;
    StartRanking(runtimeOptions, config, ranking);
    // The settings are moved into the runtime, so StartRanking has to have changed them by now,
    // and config is not to be read after this line.
    game::GameRuntime runtime(runtimeOptions, std::move(config));
    ReportSaveTrouble(runtime, err);
    if (trace) trace->SetScene(&runtime.GetScene());
    // Set before Start, so that the game is already offline when its start-up runs.
    if (options.offline)
        runtime.Engine().App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    std::string problem;
    if (!runtime.Start(problem)) {
        err << "ricochet: " << problem << "\n";
        return EXIT_START_FAILED;
    }
    game::RunStats stats(runtime.Game());
    std::unique_ptr<game::AutoplayBot> bot;
    if (options.autoplay)
        bot = std::make_unique<game::AutoplayBot>(runtime.Game(), runtime.GetInput(), runtime.Loop(),
                                                  options.seed, options.missRate);

    // --frames 0 is kept as 0; only the unset -1 falls back to 3600.
    const int frames = options.frames >= 0 ? options.frames : HEADLESS_DEFAULT_FRAMES;
    const auto started = std::chrono::steady_clock::now();
    const int ran = runtime.RunFrames(frames, [&](int frame) {
        // With --pause-every 3 this happens before frames 3, 6, 9 and so on. The bot acts after
        // the return from the background, on the state the frame will really play from.
        if (options.pauseEvery > 0 && frame % options.pauseEvery == 0) runtime.GoToBackgroundAndBack();
        if (bot) bot->BeforeFrame();
    });
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The summary takes the number of frames that ran, not the number asked for. dump() without an
    // indent keeps the JSON on one line.
    out << SessionSummary(stats, ran, options.seed, wallSeconds, counts, runtime.GetPrefs(), bot.get()).dump()
        << std::endl;
    return 0;
}

int RunWindowedGame(const Options& options, std::ostream& err) {
    if (options.scenePath == TEST_PLAYER_SCENE) return RunTestPlayer(options, std::cout, err);
    game::SceneConfig config;
    if (!LoadConfig(options, config, err)) return EXIT_START_FAILED;
    std::unique_ptr<game::JsonLinesTrace> trace;
    if (!OpenTrace(options, trace, err)) return EXIT_START_FAILED;
    game::GameRuntimeOptions runtimeOptions = RuntimeOptions(options, /*headless=*/false, trace.get());
    LocalRanking ranking;
    StartRanking(runtimeOptions, config, ranking);
    game::GameRuntime runtime(runtimeOptions, std::move(config));
    // Checked before Start, so a machine without a display gets a hint about --headless rather
    // than a game nobody can see.
    if (!runtime.Windowed()) {
        err << "ricochet: no window could be opened (no display?); ricochet --headless plays without one\n";
        return EXIT_START_FAILED;
    }
    ReportSaveTrouble(runtime, err);
    if (trace) trace->SetScene(&runtime.GetScene());
    if (options.offline)
        runtime.Engine().App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    std::string problem;
    if (!runtime.Start(problem)) {
        err << "ricochet: " << problem << "\n";
        return EXIT_START_FAILED;
    }
    std::unique_ptr<game::AutoplayBot> bot;
    if (options.autoplay)
        bot = std::make_unique<game::AutoplayBot>(runtime.Game(), runtime.GetInput(), runtime.Loop(),
                                                  options.seed, options.missRate);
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
            // Without --frames the count is -1, which leaves the quit request as the sign of the
            // last frame.
            if (!options.screenshotPath.empty() && last)
                runtime.Engine().GetRenderer().Screenshot(options.screenshotPath);
        });
    return 0;
}

}  // namespace app
