// Plays 36,000 frames (ten minutes of game time) of the real scene with the autoplay bot, headless,
// for several seeds, each in a fresh process (a warm process would hide the allocations of a first
// busiest moment), and reports per seed:
//   - wall time per simulated frame (median and 99th percentile) and simulated time / wall time;
//   - heap allocations per frame once the first run has started (logging below warning off),
//     split by what happened in the frame: nothing the player would notice, a tap, an arrival, a
//     diamond, a phase change; how many frames of each kind allocated, how often and how much;
//   - the frames without a tap or an arrival that allocated, and where: a second, untimed replay
//     of that seed takes the call stack of every allocation in them;
//   - the most instances each pool ever made (pools never shrink, so that is what they made).
// Targets: at least 300x faster than real time, no allocation in a frame without a tap or an
// arrival, pools that stop growing (ground never above 200). Exit status 1 when one is missed.
// Usage:
//   game_bench [--frames N] [--seeds 1-5 | --seeds 1,4,9]   every seed in its own process
//   game_bench --seed N [--frames N]                        one session in this process
//   game_bench --seed N --where quiet,coin,tap,...          untimed: where those frames allocate
//   --saves-on-disk: each session saves to a new file in a temporary folder, as a player's game
//   does (every coin and every new best is handed to the save thread at once), instead of in memory
//   --speed-target X: the speed against real time that counts as met (default 300); CI asks for
//   less, so a busy machine reports its speed without failing, while a slowdown of several times
//   still fails
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/AllocationStacks.h"
#include "bench/support/Percentile.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/routine/RoutineFramePool.h"
#include "engine/routine/RoutineRunner.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"
#include "game/session/RunStats.h"

namespace {

constexpr double TARGET_REALTIME_RATIO = 300.0;
constexpr int GROUND_POOL_LIMIT = 200;
constexpr const char* SUMMARY_PREFIX = "summary ";  // a seed's figures, read back by the parent

enum Kind { QUIET, TAP, ARRIVAL, COIN, PHASE, KIND_COUNT };
const char* const KIND_NAMES[KIND_COUNT] = {"quiet", "tap", "arrival", "coin", "phase"};

struct KindStats {
    int frames = 0;
    uint64_t allocations = 0;
    uint64_t bytes = 0;
    uint64_t mostInOneFrame = 0;
    int framesWithAllocations = 0;
    std::vector<int> allocatingFrames;  // the first few, for quiet and coin frames
};

struct Options {
    int frames = 36000;
    std::vector<uint64_t> seeds{1, 2, 3, 4, 5};
    double speedTarget = TARGET_REALTIME_RATIO;
    bool savesOnDisk = false;  // saves go to a new file (as a player's do) instead of memory
    bool single = false;       // --seed: this process plays the session itself
    bool where = false;        // --where: take stacks instead of timing
    bool wanted[KIND_COUNT] = {};
};

// A new folder under the system's temporary one, removed with everything in it when this goes.
struct TempFolder {
    explicit TempFolder(bool make) {
        if (!make) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "game-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

bool ParseSeeds(const char* text, std::vector<uint64_t>& seeds) {
    seeds.clear();
    std::string list(text);
    size_t begin = 0;
    while (begin <= list.size()) {
        const size_t end = std::min(list.find(',', begin), list.size());
        const std::string item = list.substr(begin, end - begin);
        const size_t dash = item.find('-');
        char* rest = nullptr;
        const uint64_t first = std::strtoull(item.c_str(), &rest, 10);
        uint64_t last = first;
        if (dash != std::string::npos) last = std::strtoull(item.c_str() + dash + 1, &rest, 10);
        if (item.empty() || *rest || last < first || last - first > 1000) return false;
        for (uint64_t s = first; s <= last; ++s) seeds.push_back(s);
        begin = end + 1;
    }
    return !seeds.empty();
}

bool ParseKinds(const char* text, bool (&wanted)[KIND_COUNT]) {
    std::string list(text);
    size_t begin = 0;
    while (begin <= list.size()) {
        const size_t end = std::min(list.find(',', begin), list.size());
        const std::string item = list.substr(begin, end - begin);
        const auto* name =
            std::find_if(KIND_NAMES, KIND_NAMES + KIND_COUNT, [&](const char* n) { return item == n; });
        if (name == KIND_NAMES + KIND_COUNT) return false;
        wanted[name - KIND_NAMES] = true;
        begin = end + 1;
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* flag = argv[i];
        if (!std::strcmp(flag, "--saves-on-disk")) {
            options.savesOnDisk = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (!value) return false;
        if (!std::strcmp(flag, "--frames")) {
            options.frames = std::atoi(value);
            if (options.frames <= 0) return false;
        } else if (!std::strcmp(flag, "--speed-target")) {
            char* rest = nullptr;
            options.speedTarget = std::strtod(value, &rest);
            if (*rest || !(options.speedTarget >= 0.0)) return false;
        } else if (!std::strcmp(flag, "--seeds")) {
            if (!ParseSeeds(value, options.seeds)) return false;
        } else if (!std::strcmp(flag, "--seed")) {
            options.single = true;
            options.seeds = {std::strtoull(value, nullptr, 10)};
        } else if (!std::strcmp(flag, "--where")) {
            options.single = options.where = true;
            if (!ParseKinds(value, options.wanted)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// One session of the given seed in this process. Timed, unless options.where: then the stacks of
// every allocation in frames of the wanted kinds are taken and printed instead.
int RunSession(const Options& options) {
    const uint64_t seed = options.seeds.front();
    const int frames = options.frames;
    engine::Log::SetConsoleOutput(false);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);

    game::SceneConfig config;
    std::string problem = game::LoadSceneConfig(std::string(RICOCHET_SOURCE_ASSETS) + "/scene.json", config);
    if (!problem.empty()) {
        std::fprintf(stderr, "game_bench: %s\n", problem.c_str());
        return 2;
    }
    game::GameRuntimeOptions runtimeOptions;
    runtimeOptions.seed = seed;
    // In memory by default; never a player's own file.
    const TempFolder saves(options.savesOnDisk);
    if (options.savesOnDisk) runtimeOptions.prefsFile = saves.path / engine::Prefs::FILE_NAME;
    game::GameRuntime runtime(runtimeOptions, std::move(config));
    // Offline, as no ranking service runs here: a failed sign-in's answer (and its log line) would
    // otherwise land in whichever frame the network picks, and the figures would follow it.
    runtime.Engine().App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    if (!runtime.Start(problem)) {
        std::fprintf(stderr, "game_bench: %s\n", problem.c_str());
        return 2;
    }
    game::GameScene& game = runtime.Game();
    game::RunStats stats(game);
    game::AutoplayBot bot(game, runtime.GetInput(), runtime.Loop(), seed, 0.02);

    // What happened in the frame, counted by the game's own streams (subscribed once, here).
    int arrivals = 0, coins = 0, phases = 0;
    engine::Subscription a =
        game.Surrogate().PlayerArrivedNextRoad.Subscribe([&](const game::PlayerArrive&) { ++arrivals; });
    engine::Subscription c = game.Surrogate().PlayerGetCoin.Subscribe([&](const int&) { ++coins; });
    engine::Subscription p = game.Flags().GamePhase.Subscribe([&](const game::KVGamePhase&) { ++phases; });

    static bench::AllocationStacks stacks;  // large fixed buffers: not on the stack
    std::vector<double> frameSeconds;
    frameSeconds.reserve(static_cast<size_t>(frames));
    KindStats kinds[KIND_COUNT];
    for (KindStats& k : kinds) k.allocatingFrames.reserve(64);
    bool measuring = false;
    double wallTotal = 0.0;

    for (int frame = 1; frame <= frames; ++frame) {
        const int taps = bot.Taps();
        arrivals = coins = phases = 0;
        if (options.where && measuring) stacks.Arm();
        // The frame's own thread: the network worker answering a sign-in meanwhile is not the frame.
        bench::AllocationScope allocations(bench::AllocationScope::Threads::This);
        const auto start = std::chrono::steady_clock::now();
        bot.BeforeFrame();
        runtime.RunFrame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t made = allocations.Count();
        const uint64_t bytes = allocations.Bytes();
        wallTotal += seconds;
        frameSeconds.push_back(seconds);
        if (!measuring) {
            measuring = stats.runs > 0;
            continue;
        }
        const Kind kind = bot.Taps() != taps ? TAP
                          : arrivals         ? ARRIVAL
                          : phases           ? PHASE
                          : coins            ? COIN
                                             : QUIET;
        if (options.where) {
            if (options.wanted[kind] && made) {
                stacks.Keep(frame);
            } else {
                stacks.Drop();
            }
        }
        KindStats& k = kinds[kind];
        ++k.frames;
        k.allocations += made;
        k.bytes += bytes;
        k.mostInOneFrame = std::max(k.mostInOneFrame, made);
        if (made) {
            ++k.framesWithAllocations;
            if (k.allocatingFrames.size() < k.allocatingFrames.capacity())
                k.allocatingFrames.push_back(frame);
        }
    }

    const double simulated = frames * static_cast<double>(game::GameRuntime::FRAME_SECONDS);
    const double ratio = simulated / wallTotal;
    const double median = bench::Percentile(frameSeconds, 0.5);
    const double p99 = bench::Percentile(frameSeconds, 0.99);
    std::printf("autoplay session: %d frames (%.0f s of game time), seed %llu\n", frames, simulated,
                static_cast<unsigned long long>(seed));
    if (options.where) std::printf("  (stacks taken: the times below are not comparable)\n");
    std::printf("  wall time per frame: median %.1f us, p99 %.1f us; total %.3f s\n", median * 1e6, p99 * 1e6,
                wallTotal);
    std::printf("  simulated / wall time: %.0fx (target %.0fx)\n", ratio, options.speedTarget);
    std::printf("  play: %d runs, %d arrivals, %d taps, %d results, %d revives, best combo %d\n", stats.runs,
                stats.arrivals, bot.Taps(), stats.results, stats.revives, stats.maxCombo);
    std::printf("  heap allocations per frame after the first run started:\n");
    std::printf("    %-8s %7s %10s %12s %12s %10s\n", "kind", "frames", "allocating", "allocs/frame",
                "bytes/frame", "most/frame");
    for (int k = 0; k < KIND_COUNT; ++k) {
        const KindStats& s = kinds[k];
        const double n = s.frames ? s.frames : 1;
        std::printf("    %-8s %7d %10d %12.2f %12.0f %10llu\n", KIND_NAMES[k], s.frames,
                    s.framesWithAllocations, double(s.allocations) / n, double(s.bytes) / n,
                    static_cast<unsigned long long>(s.mostInOneFrame));
    }
    for (Kind k : {QUIET, COIN}) {
        if (kinds[k].allocatingFrames.empty()) continue;
        std::printf("    %s frames that allocated:", KIND_NAMES[k]);
        for (int f : kinds[k].allocatingFrames) std::printf(" %d", f);
        std::printf("\n");
    }
    const nlohmann::json pools = stats.Pools();
    std::printf("  pools (most instances made / idle now):");
    for (auto it = pools.begin(); it != pools.end(); ++it)
        std::printf(" %s %d/%d", it.key().c_str(), it.value()["created"].get<int>(),
                    it.value()["idle"].get<int>());
    std::printf("\n");
    const engine::RoutineFramePool::Stats& routineFrames = engine::RoutineFramePool::ThreadPool().GetStats();
    const engine::RoutineRunner* runner = runtime.GetScene().GetService<engine::RoutineRunner>();
    std::printf("  routines: at most %zu alive at once (room for %zu)\n", runner ? runner->MostActive() : 0,
                runner ? runner->Capacity() : 0);
    std::printf(
        "  routine frames: at most %zu alive (%.1f KiB); %.1f of %.1f KiB reserved handed out, %zu more "
        "reservations, %zu from the heap\n",
        routineFrames.peakLiveFrames, routineFrames.peakLiveBytes / 1024.0,
        routineFrames.carvedBytes / 1024.0, routineFrames.reservedBytes / 1024.0, routineFrames.growths,
        routineFrames.heapBlocks);
    if (options.where) {
        std::printf("  where the chosen frames allocate:\n");
        stacks.Print(stdout, "    ");
    }

    const bool fast = ratio >= options.speedTarget;
    const int quietFrames = kinds[QUIET].framesWithAllocations + kinds[COIN].framesWithAllocations;
    const bool bounded = pools["ground"]["created"].get<int>() <= GROUND_POOL_LIMIT;
    std::printf("targets: speed %s, no allocation without a tap or an arrival %s, ground pool %s\n",
                fast ? "met" : "MISSED", quietFrames == 0 ? "met" : "MISSED", bounded ? "met" : "MISSED");
    nlohmann::json summary = {{"seed", seed},       {"ratio", ratio}, {"medianUs", median * 1e6},
                              {"p99Us", p99 * 1e6}, {"fast", fast},   {"bounded", bounded}};
    for (int k = 0; k < KIND_COUNT; ++k)
        summary[KIND_NAMES[k]] = {
            {"frames", kinds[k].frames},
            {"allocating", kinds[k].framesWithAllocations},
            {"perFrame", kinds[k].frames ? double(kinds[k].allocations) / kinds[k].frames : 0.0}};
    std::printf("%s%s\n", SUMMARY_PREFIX, summary.dump().c_str());
    std::fflush(stdout);
    return fast && quietFrames == 0 && bounded ? 0 : 1;
}

// Runs this benchmark again with args and echoes its report; the summary line it ends with is
// returned (parsed) rather than echoed. Null when the child failed to run or print one.
nlohmann::json RunChild(const std::string& args) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return nullptr;
    self[n] = '\0';
    // Appended piece by piece: GCC 12 warns (falsely, -Wrestrict) on "'" + std::string(self).
    std::string command = "'";
    command.append(self).append("' ").append(args);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return nullptr;
    nlohmann::json summary;
    char line[4096];
    const size_t prefix = std::strlen(SUMMARY_PREFIX);
    while (std::fgets(line, sizeof line, pipe)) {
        if (!std::strncmp(line, SUMMARY_PREFIX, prefix)) {
            summary = nlohmann::json::parse(line + prefix, nullptr, false);
        } else {
            std::fputs(line, stdout);
        }
    }
    std::fflush(stdout);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || summary.is_discarded()) return nullptr;
    return summary;
}

// Every seed in a fresh process; a seed with allocating quiet frames is replayed once more to
// show where. Ends with one table of all seeds.
int RunSeeds(const Options& options) {
    std::vector<nlohmann::json> summaries;
    bool ok = true;
    for (uint64_t seed : options.seeds) {
        std::string args = "--frames " + std::to_string(options.frames) + " --seed " + std::to_string(seed) +
                           " --speed-target " + std::to_string(options.speedTarget);
        if (options.savesOnDisk) args += " --saves-on-disk";
        nlohmann::json summary = RunChild(args);
        if (summary.is_null()) {
            std::printf("seed %llu: the session did not finish\n", static_cast<unsigned long long>(seed));
            ok = false;
            continue;
        }
        if (summary["quiet"]["allocating"].get<int>() + summary["coin"]["allocating"].get<int>() > 0)
            RunChild(args + " --where quiet,coin");
        summaries.push_back(summary);
    }
    std::printf(
        "\nall seeds, %d frames each; allocating frames / frames of that kind (allocations per frame):\n",
        options.frames);
    std::printf("  %4s %7s %9s %8s %9s %9s %16s %16s %16s\n", "seed", "x real", "median us", "p99 us",
                "quiet", "coin", "tap", "arrival", "phase");
    int quietTotal = 0, quietAllocating = 0;
    double slowest = 1e300;
    bool fast = true, bounded = true;
    for (const nlohmann::json& s : summaries) {
        auto cell = [&](const char* kind, bool rate) {
            const nlohmann::json& k = s[kind];
            char text[64];
            const int n =
                std::snprintf(text, sizeof text, "%d/%d", k["allocating"].get<int>(), k["frames"].get<int>());
            if (rate) std::snprintf(text + n, sizeof text - n, " (%.2f)", k["perFrame"].get<double>());
            return std::string(text);
        };
        std::printf("  %4llu %6.0fx %9.1f %8.1f %9s %9s %16s %16s %16s\n",
                    s["seed"].get<unsigned long long>(), s["ratio"].get<double>(),
                    s["medianUs"].get<double>(), s["p99Us"].get<double>(), cell("quiet", false).c_str(),
                    cell("coin", false).c_str(), cell("tap", true).c_str(), cell("arrival", true).c_str(),
                    cell("phase", true).c_str());
        for (const char* kind : {"quiet", "coin"}) {
            quietTotal += s[kind]["frames"].get<int>();
            quietAllocating += s[kind]["allocating"].get<int>();
        }
        slowest = std::min(slowest, s["ratio"].get<double>());
        fast = fast && s["fast"].get<bool>();
        bounded = bounded && s["bounded"].get<bool>();
    }
    std::printf("  frames without a tap or an arrival that allocated: %d of %d\n", quietAllocating,
                quietTotal);
    std::printf(
        "targets over all seeds: speed %s (slowest seed %.0fx, target %.0fx), no allocation without a tap "
        "or an arrival %s, ground pool %s\n",
        fast ? "met" : "MISSED", slowest, options.speedTarget, quietAllocating == 0 ? "met" : "MISSED",
        bounded ? "met" : "MISSED");
    ok = ok && fast && bounded && quietAllocating == 0;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: game_bench [--frames N] [--saves-on-disk] [--speed-target X] [--seeds A-B,C,...] | "
            "--seed N "
            "[--frames N] [--saves-on-disk] [--speed-target X] [--where quiet,tap,arrival,coin,phase]\n");
        return 2;
    }
    return options.single ? RunSession(options) : RunSeeds(options);
}
