// Plays 36,000 frames (ten minutes of game time) of the real scene with the autoplay bot for a fixed
// seed, headless, and reports:
//   - wall time per simulated frame (median and 99th percentile) and simulated time / wall time;
//   - heap allocations per frame once the first run has started (logging below warning off),
//     split by what happened in the frame: nothing the player would notice, a tap, an arrival, a
//     diamond, a phase change;
//   - the most instances each pool ever made (pools never shrink, so that is what they made).
// Targets: at least 300x faster than real time, no allocation in a frame without a tap or an
// arrival, pools that stop growing (ground never above 200). Exit status 1 when one is missed.
// Usage: game_bench [--frames N] [--seed N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/ricochet/AutoplayBot.h"
#include "apps/ricochet/RunStats.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "game/core/GameFlagManager.h"
#include "game/core/KVSurrogate.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"

namespace {

constexpr double TARGET_REALTIME_RATIO = 300.0;
constexpr int GROUND_POOL_LIMIT = 200;

enum Kind { QUIET, TAP, ARRIVAL, COIN, PHASE, KIND_COUNT };
const char* const KIND_NAMES[KIND_COUNT] = {"quiet", "tap", "arrival", "coin", "phase"};

struct KindStats {
    int frames = 0;
    uint64_t allocations = 0;
    int framesWithAllocations = 0;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 36000;
    uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    engine::Log::SetConsoleOutput(false);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);

    game::SceneConfig config;
    std::string problem = game::LoadSceneConfig(std::string(RICOCHET_SOURCE_ASSETS) + "/scene.json", config);
    if (!problem.empty()) {
        std::fprintf(stderr, "game_bench: %s\n", problem.c_str());
        return 2;
    }
    game::GameRuntimeOptions options;
    options.seed = seed;  // saves in memory: a benchmark never touches a player's file
    game::GameRuntime runtime(options, std::move(config));
    if (!runtime.Start(problem)) {
        std::fprintf(stderr, "game_bench: %s\n", problem.c_str());
        return 2;
    }
    game::GameScene& game = runtime.Game();
    app::RunStats stats(game);
    app::AutoplayBot bot(game, runtime.GetInput(), runtime.Loop(), seed, 0.02);

    // What happened in the frame, counted by the game's own streams (subscribed once, here).
    int arrivals = 0, coins = 0, phases = 0;
    engine::Subscription a =
        game.Surrogate().PlayerArrivedNextRoad.Subscribe([&](const game::PlayerArrive&) { ++arrivals; });
    engine::Subscription c = game.Surrogate().PlayerGetCoin.Subscribe([&](const int&) { ++coins; });
    engine::Subscription p = game.Flags().GamePhase.Subscribe([&](const game::KVGamePhase&) { ++phases; });

    std::vector<double> frameSeconds;
    frameSeconds.reserve(static_cast<size_t>(frames));
    KindStats kinds[KIND_COUNT];
    std::vector<int> quietAllocationFrames, coinAllocationFrames;
    quietAllocationFrames.reserve(64);
    coinAllocationFrames.reserve(64);
    bool measuring = false;
    double wallTotal = 0.0;

    for (int frame = 1; frame <= frames; ++frame) {
        const int taps = bot.Taps();
        arrivals = coins = phases = 0;
        bench::AllocationScope allocations;
        const auto start = std::chrono::steady_clock::now();
        bot.BeforeFrame();
        runtime.RunFrame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t made = allocations.Count();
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
        KindStats& k = kinds[kind];
        ++k.frames;
        k.allocations += made;
        if (made) {
            ++k.framesWithAllocations;
            std::vector<int>& where = kind == COIN ? coinAllocationFrames : quietAllocationFrames;
            if ((kind == QUIET || kind == COIN) && where.size() < where.capacity()) where.push_back(frame);
        }
    }

    const double simulated = frames * static_cast<double>(game::GameRuntime::FRAME_SECONDS);
    const double ratio = simulated / wallTotal;
    const double median = Percentile(frameSeconds, 0.5);
    const double p99 = Percentile(frameSeconds, 0.99);
    std::printf("autoplay session: %d frames (%.0f s of game time), seed %llu\n", frames, simulated,
                static_cast<unsigned long long>(seed));
    std::printf("  wall time per frame: median %.1f us, p99 %.1f us; total %.3f s\n", median * 1e6, p99 * 1e6,
                wallTotal);
    std::printf("  simulated / wall time: %.0fx (target %.0fx)\n", ratio, TARGET_REALTIME_RATIO);
    std::printf("  play: %d runs, %d arrivals, %d taps, %d results, %d revives, best combo %d\n", stats.runs,
                stats.arrivals, bot.Taps(), stats.results, stats.revives, stats.maxCombo);
    std::printf("  heap allocations per frame after the first run started:\n");
    for (int k = 0; k < KIND_COUNT; ++k)
        std::printf("    %-8s %6d frames, %8.2f per frame, %d frames allocated\n", KIND_NAMES[k],
                    kinds[k].frames, kinds[k].frames ? double(kinds[k].allocations) / kinds[k].frames : 0.0,
                    kinds[k].framesWithAllocations);
    for (const auto& [name, list] :
         {std::pair{"quiet", &quietAllocationFrames}, std::pair{"coin", &coinAllocationFrames}}) {
        if (list->empty()) continue;
        std::printf("    %s frames that allocated:", name);
        for (int f : *list) std::printf(" %d", f);
        std::printf("\n");
    }
    const nlohmann::json pools = stats.Pools();
    std::printf("  pools (most instances made / idle now):");
    for (auto it = pools.begin(); it != pools.end(); ++it)
        std::printf(" %s %d/%d", it.key().c_str(), it.value()["created"].get<int>(),
                    it.value()["idle"].get<int>());
    std::printf("\n");

    const bool fast = ratio >= TARGET_REALTIME_RATIO;
    const bool quiet = kinds[QUIET].allocations == 0 && kinds[COIN].allocations == 0;
    const bool bounded = pools["ground"]["created"].get<int>() <= GROUND_POOL_LIMIT;
    std::printf("targets: speed %s, no allocation without a tap or an arrival %s, ground pool %s\n",
                fast ? "met" : "MISSED", quiet ? "met" : "MISSED", bounded ? "met" : "MISSED");
    return fast && quiet && bounded ? 0 : 1;
}
