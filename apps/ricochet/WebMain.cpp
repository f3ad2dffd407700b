// ricochet in a browser page: the web build's entry point (the desktop's is main.cpp).
// The page's URL parameters are the command line's flags: ?seed=5&autoplay&frames=600 plays as
// `--seed 5 --autoplay --frames 600` would in a window (a seeded autoplay on the fixed clock, frames
// stopping after 600). The game plays on the page's canvas for as long as the page lives, its saves
// under SDL's pref path in the browser's storage (web/saves.js), its ranking against the page's own
// origin unless the scene file names a service. The page's script (web/loader.js) learns of every
// frame drawn and reads the run's summary through ricochet_summary.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/ricochet/CommandLine.h"
#include "apps/ricochet/GameSession.h"
#include "apps/ricochet/RankingFiles.h"
#include "apps/ricochet/SessionSummary.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/PrefPath.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"
#include "game/session/RunStats.h"

namespace {

// clang-format off
// The URL's parameters, in order, as a JSON array of name, value, name, value...
EM_JS(char*, PageParameters, (), {
    var pairs = [];
    new URLSearchParams(location.search).forEach(function(value, name) { pairs.push(name, value); });
    return allocateUTF8(JSON.stringify(pairs));
});
EM_JS(char*, PageOrigin, (), { return allocateUTF8(location.origin); });
EM_JS(void, TellFrameDrawn, (int frame), {
    if (Module.ricochetFrameDrawn) Module.ricochetFrameDrawn(frame);
});
EM_JS(void, TellStartFailed, (const char* why), {
    if (Module.ricochetStartFailed) Module.ricochetStartFailed(UTF8ToString(why));
});
// clang-format on

std::string TakeJsString(char* text) {
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

// The flags a page's URL may set; anything else in it is the page's own business.
struct UrlFlag {
    std::string_view name;
    bool takesValue;
};
constexpr UrlFlag URL_FLAGS[] = {{"seed", true},        {"frames", true},    {"miss-rate", true},
                                 {"pause-every", true}, {"autoplay", false}, {"fixed-clock", false},
                                 {"offline", false},    {"debug", false}};

// The command line the URL stands for: a flag's presence turns it on, whatever its value.
std::vector<std::string> UrlArguments() {
    std::vector<std::string> args;
    const nlohmann::json pairs = nlohmann::json::parse(TakeJsString(PageParameters()), nullptr, false);
    if (!pairs.is_array()) return args;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (!pairs[i].is_string() || !pairs[i + 1].is_string()) continue;
        const std::string name = pairs[i].get<std::string>();
        for (const UrlFlag& flag : URL_FLAGS) {
            if (name != flag.name) continue;
            args.push_back("--" + name);
            if (flag.takesValue) args.push_back(pairs[i + 1].get<std::string>());
        }
    }
    return args;
}

// Everything a page's game is made of. Made once in main and kept for the page's life: the
// browser runs the frames after main has returned.
struct PageGame {
    app::Options options;
    app::LogCounts counts;  // from the very start, as a headless run counts
    std::unique_ptr<game::GameRuntime> runtime;
    std::unique_ptr<game::RunStats> stats;
    std::unique_ptr<game::AutoplayBot> bot;
    int framesRun = 0;
    double firstFrameMs = 0.0;
    double lastFrameMs = 0.0;
    std::string summary;  // the last one asked for; ricochet_summary hands out its text
};
PageGame* page = nullptr;

bool Fail(const std::string& why) {
    engine::Log::Error("ricochet: {0}", why);
    TellStartFailed(why.c_str());
    return false;
}

bool StartGame(PageGame& g) {
    app::ParseResult parsed = app::ParseCommandLine(UrlArguments());
    if (!parsed.options) return Fail(parsed.error);
    g.options = *parsed.options;
    const app::Options& options = g.options;

    game::SceneConfig config;
    const std::filesystem::path sceneFile = game::DefaultSceneFile();
    if (sceneFile.empty()) return Fail("the page carries no assets/scene.json");
    if (std::string problem = game::LoadSceneConfig(sceneFile, config); !problem.empty())
        return Fail(problem);

    game::GameRuntimeOptions runtime;
    runtime.headless = false;
    runtime.seed = options.seed;
    runtime.prefsFile = engine::PrefsFile(game::SAVES_ORGANISATION, game::SAVES_APPLICATION);
    runtime.debugOverlays = options.debug;
    runtime.fixedClock = app::FixedFrameClock(options);
    // No service runs inside a page: the ranking is the page's own origin's (ricochet-rankd --static
    // serves both), which signs its players in itself.
    game::RankingControllerConfig& ranking = config.RankingController;
    if (ranking.databaseUrl.empty()) {
        ranking.databaseUrl = TakeJsString(PageOrigin());
        ranking.authUrl.clear();
    }
    runtime.rankingSessionFile = app::RankingFilesFor(runtime.prefsFile, ranking).sessionFile;

    g.runtime = std::make_unique<game::GameRuntime>(runtime, std::move(config));
    if (!g.runtime->Windowed()) return Fail("this browser gives the page no WebGL2");
    if (options.offline)
        g.runtime->Engine().App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    if (std::string problem; !g.runtime->Start(problem)) return Fail(problem);
    g.stats = std::make_unique<game::RunStats>(g.runtime->Game());
    if (options.autoplay)
        g.bot = std::make_unique<game::AutoplayBot>(g.runtime->Game(), g.runtime->GetInput(),
                                                    g.runtime->Loop(), options.seed, options.missRate);
    return true;
}

void BeforeFrame(int frame) {
    if (page->options.pauseEvery > 0 && frame % page->options.pauseEvery == 0)
        page->runtime->GoToBackgroundAndBack();
    if (page->bot) page->bot->BeforeFrame();
}

void AfterFrame(int frame) {
    page->lastFrameMs = emscripten_get_now();
    if (page->framesRun == 0) page->firstFrameMs = page->lastFrameMs;
    page->framesRun = frame;
    TellFrameDrawn(frame);
}

}  // namespace

// The run so far as the headless game's one-line JSON summary (its wall time the time from the first
// frame drawn to the last, so nothing in it moves while no frame runs); "null" before the game
// started. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ricochet_summary() {
    if (!page || !page->stats) return "null";
    const double wallSeconds = (page->lastFrameMs - page->firstFrameMs) / 1000.0;
    page->summary = app::SessionSummary(*page->stats, page->framesRun, page->options.seed, wallSeconds,
                                        page->counts, page->runtime->GetPrefs(), page->bot.get())
                        .dump();
    return page->summary.c_str();
}

int main() {
    page = new PageGame();  // the page's for good: its frames run after main returns
    try {
        if (!StartGame(*page)) return app::EXIT_START_FAILED;
    } catch (const std::exception& e) {
        // Nothing of the game throws on purpose; whatever did is the page's to show, not a crash.
        Fail(std::string("the game failed to start: ") + e.what());
        return app::EXIT_START_FAILED;
    }
    // Returns at once in a browser: the page's animation frames play from here on.
    page->runtime->Run(page->options.frames, BeforeFrame, AfterFrame);
    return 0;
}
