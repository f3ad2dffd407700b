// The real game in a real window, played by the autoplay bot, measured the way a player feels it:
//   - start-up: time from the process being spawned to its first frame shown (after the first swap),
//     over a few fresh processes (this same binary, re-run with --startup-child), split into loading,
//     window + renderer + sound device, scene build, the first frame and its swap;
//   - frame time: wall time of every whole frame (input, simulation, render, swap), median, 99th
//     percentile and worst, split into simulation, render and swap, with the process's CPU time
//     (the software rasteriser's threads included) and heap allocations per frame;
//   - draw calls per frame from the renderer's statistics, plus the UI's ImGui draw commands when a
//     UI is drawn, and the instances drawn (how much road is in view).
// Frames stand for exactly 1/60 s and run back to back without pacing, so the figures say how much
// of the 16.7 ms budget a frame uses; --paced runs the game's own paced loop instead and reports
// the interval between frames too.
// Targets: median frame <= 8.3 ms (half the budget) and p99 < 16.7 ms (paced: frames 16.7 ms apart,
// none dropped), at most 50 draw calls in every frame, first frame shown < 400 ms (median of the
// start-ups). Exit status 1 when one is missed.
//
// Build: cmake --preset bench -B build/<dir> && cmake --build build/<dir> -j4 --target window_bench
// Usage (from build/<dir>/bench/window):
//   xvfb-run -a -s "-screen 0 540x960x24" ./window_bench [--frames 1800] [--seed 1] [--startups 5]
//                                                        [--paced] [--screenshot last.png]
//                                                        [--cold-shader-cache] [--no-shader-warm-up]
//                                                        [--compare-shader-warm-up]
// With a warm Mesa shader cache (any run after the first) figures are steady; --cold-shader-cache
// shows a first run on a fresh machine. --no-shader-warm-up leaves out the renderer's warm-up
// (every shader variant is then compiled where it is first drawn); --compare-shader-warm-up plays
// the session in two fresh processes, without and with it, and sets their first frames and frames
// over budget side by side. LP_NUM_THREADS=1 gives the rasteriser one thread, which
// shows the work per frame with little noise from other processes on the machine.
// The game runs on a fixed frame clock with the bot's own random source, so a seed and a frame
// count give the same picture every time: screenshots of two builds can be compared pixel by pixel.
#include <imgui.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Percentile.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFonts.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"
#include "game/session/RunStats.h"

extern char** environ;

namespace {

constexpr double BUDGET_MS = 1000.0 / 60.0;
constexpr double MEDIAN_TARGET_MS = BUDGET_MS / 2.0;
constexpr double PACED_TOLERANCE_MS = 0.8;  // how far the paced loop's median interval may stray
constexpr int DRAW_CALL_LIMIT = 50;
constexpr double FIRST_FRAME_TARGET_MS = 400.0;
constexpr double MISS_RATE = 0.02;  // the bot's, as `ricochet --autoplay` plays

struct Options {
    int frames = 1800;
    uint64_t seed = 1;
    int startups = 5;
    bool paced = false;
    bool startupChild = false;
    bool coldShaderCache = false;
    bool shaderWarmUp = true;
    bool compareWarmUp = false;
    bool summary = false;    // a last line for --compare-shader-warm-up to read
    std::string screenshot;  // the last frame, as a PNG
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--frames") && value)
            o.frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && value)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--startups") && value)
            o.startups = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && value)
            o.screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--paced"))
            o.paced = true;
        else if (!std::strcmp(argv[i], "--cold-shader-cache"))
            o.coldShaderCache = true;
        else if (!std::strcmp(argv[i], "--no-shader-warm-up"))
            o.shaderWarmUp = false;
        else if (!std::strcmp(argv[i], "--compare-shader-warm-up"))
            o.compareWarmUp = true;
        else if (!std::strcmp(argv[i], "--summary"))
            o.summary = true;
        else if (!std::strcmp(argv[i], "--startup-child"))
            o.startupChild = true;
    }
    return o;
}

// Monotonic nanoseconds, comparable between this process and its children (steady_clock is
// CLOCK_MONOTONIC on Linux).
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

bool LoadConfig(game::SceneConfig& config) {
    std::string problem = game::LoadSceneConfig(std::string(RICOCHET_SOURCE_ASSETS) + "/scene.json", config);
    if (!problem.empty()) std::fprintf(stderr, "window_bench: %s\n", problem.c_str());
    return problem.empty();
}

game::GameRuntimeOptions Windowed(uint64_t seed) {
    game::GameRuntimeOptions o;
    o.headless = false;
    o.seed = seed;  // saves in memory: a benchmark never touches a player's file
    return o;
}

// What the UI drew in its last frame: ImGui's draw commands (each one GL draw) and the area its
// triangles cover, in screens (each covered pixel is blended once per triangle over it).
struct UiFrame {
    int commands = 0;
    double screens = 0.0;
};

UiFrame LastUiFrame() {
    UiFrame ui;
    if (!ImGui::GetCurrentContext()) return ui;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return ui;
    double area = 0.0;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList& list = *data->CmdLists[i];
        ui.commands += list.CmdBuffer.Size;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            for (unsigned int k = 0; k + 2 < cmd.ElemCount; k += 3) {
                const ImVec2 a = list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + k]].pos;
                const ImVec2 b = list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + k + 1]].pos;
                const ImVec2 c = list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + k + 2]].pos;
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
            }
        }
    }
    const double screen = static_cast<double>(data->DisplaySize.x) * data->DisplaySize.y;
    ui.screens = screen > 0.0 ? area / screen : 0.0;
    return ui;
}

// ---- start-up ---------------------------------------------------------------------------------

// Time points of one start-up, in monotonic nanoseconds.
struct StartupPoints {
    int64_t spawned = 0, main = 0, config = 0, runtime = 0, scene = 0, frame = 0, shown = 0;
};

// In the child: starts the game, shows one frame and prints its time points on stdout.
int RunStartupChild(const Options& options) {
    StartupPoints p;
    p.main = NowNs();
    engine::Log::SetConsoleOutput(false);
    game::SceneConfig config;
    if (!LoadConfig(config)) return 2;
    p.config = NowNs();
    game::GameRuntime runtime(Windowed(options.seed), std::move(config));
    if (!runtime.Windowed()) return 3;
    runtime.Engine().GetRenderer().Settings().shaderWarmUp = options.shaderWarmUp;
    p.runtime = NowNs();
    std::string problem;
    if (!runtime.Start(problem)) return 4;
    p.scene = NowNs();
    runtime.Loop().RunFrame(game::GameRuntime::FRAME_SECONDS);
    p.frame = NowNs();
    runtime.Engine().GetWindow()->Swap();
    p.shown = NowNs();
    std::printf("%lld %lld %lld %lld %lld %lld\n", static_cast<long long>(p.main),
                static_cast<long long>(p.config), static_cast<long long>(p.runtime),
                static_cast<long long>(p.scene), static_cast<long long>(p.frame),
                static_cast<long long>(p.shown));
    std::fflush(stdout);
    return 0;
}

// Runs this binary again with the given arguments and reads what it prints; false when it could
// not be started or did not exit with 0. spawnedAt: when it was spawned (NowNs).
bool RunSelf(const std::vector<std::string>& args, std::string& text, int64_t* spawnedAt = nullptr) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe";
    std::vector<std::string> strings{self};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (spawnedAt) *spawnedAt = NowNs();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[256];
    ssize_t n = 0;
    while (spawned == 0 && (n = read(out[0], buffer, sizeof(buffer))) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Spawns this binary as a start-up child and reads its time points; false when it failed.
bool MeasureStartup(const Options& options, StartupPoints& p) {
    std::vector<std::string> args{"--startup-child", "--seed", std::to_string(options.seed)};
    if (!options.shaderWarmUp) args.push_back("--no-shader-warm-up");
    std::string text;
    long long v[6] = {};
    if (!RunSelf(args, text, &p.spawned) || std::sscanf(text.c_str(), "%lld %lld %lld %lld %lld %lld", &v[0],
                                                        &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return false;
    p.main = v[0];
    p.config = v[1];
    p.runtime = v[2];
    p.scene = v[3];
    p.frame = v[4];
    p.shown = v[5];
    return true;
}

// Median first-frame time in ms, or a negative value when no start-up succeeded.
double ReportStartups(const Options& options) {
    if (options.startups <= 0) return 0.0;
    std::vector<double> total, exec, config, runtime, scene, frame, swap;
    for (int i = 0; i < options.startups; ++i) {
        StartupPoints p;
        if (!MeasureStartup(options, p)) {
            std::fprintf(stderr, "window_bench: start-up %d failed (is there a display?)\n", i + 1);
            continue;
        }
        auto ms = [](int64_t from, int64_t to) { return static_cast<double>(to - from) * 1e-6; };
        total.push_back(ms(p.spawned, p.shown));
        exec.push_back(ms(p.spawned, p.main));
        config.push_back(ms(p.main, p.config));
        runtime.push_back(ms(p.config, p.runtime));
        scene.push_back(ms(p.runtime, p.scene));
        frame.push_back(ms(p.scene, p.frame));
        swap.push_back(ms(p.frame, p.shown));
    }
    if (total.empty()) return -1.0;
    std::printf(
        "start-up to first frame shown, %zu processes: median %.1f ms, worst %.1f ms (target < %.0f)\n",
        total.size(), bench::Percentile(total, 0.5), Max(total), FIRST_FRAME_TARGET_MS);
    std::printf(
        "  medians: exec+load %.1f, scene file %.1f, window+GL+audio %.1f, scene build %.1f, "
        "first frame %.1f, first swap %.1f ms\n",
        bench::Percentile(exec, 0.5), bench::Percentile(config, 0.5), bench::Percentile(runtime, 0.5),
        bench::Percentile(scene, 0.5), bench::Percentile(frame, 0.5), bench::Percentile(swap, 0.5));
    return bench::Percentile(total, 0.5);
}

// The UI's font atlas, baked the way the UI layer bakes it, on its own (no GL needed). A windowed
// start-up bakes it on a worker thread while the window opens; the first frame uploads it.
void ReportFontAtlas() {
    const auto start = std::chrono::steady_clock::now();
    const engine::UiFontAtlas baked = engine::UiFontAtlas::Bake();
    const auto done = std::chrono::steady_clock::now();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    baked.atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    std::printf("  UI font atlas: %dx%d (%.1f MB as the RGBA texture the UI uploads), baked in %.1f ms\n", w,
                h, static_cast<double>(w) * h * 4 / 1e6,
                std::chrono::duration<double, std::milli>(done - start).count());
}

// ---- frames -----------------------------------------------------------------------------------

struct FrameSamples {
    std::vector<double> total, simulation, render, swap, cpu, interval, allocations;
    std::vector<double> drawCalls, uiCommands, uiScreens, instances, batches;

    void Reserve(size_t n) {
        for (auto* v : {&total, &simulation, &render, &swap, &cpu, &interval, &allocations, &drawCalls,
                        &uiCommands, &uiScreens, &instances, &batches})
            v->reserve(n);
    }
};

// The frame with the most draw calls, taken apart.
struct BusiestFrame {
    int frame = 0;
    int draws = -1;
    int opaque = 0, transparent = 0, trails = 0, ui = 0, particles = 0;
};

struct Marks {
    int64_t renderStart = 0;
    int64_t renderEnd = 0;
};

void Line(const char* name, const std::vector<double>& v) {
    if (v.empty()) return;
    std::printf("  %-20s median %8.2f  p99 %8.2f  worst %8.2f\n", name, bench::Percentile(v, 0.5),
                bench::Percentile(v, 0.99), Max(v));
}

// The slowest frames, by number, with their parts: hitches are what a player notices first.
void PrintWorstFrames(const FrameSamples& s) {
    constexpr size_t SHOWN = 5;
    std::vector<size_t> order(s.total.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t shown = std::min(SHOWN, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                      [&](size_t a, size_t b) { return s.total[a] > s.total[b]; });
    std::printf("  slowest frames:");
    for (size_t k = 0; k < shown; ++k) {
        const size_t i = order[k];
        std::printf(" #%zu %.1f ms (sim %.1f, render %.1f, swap %.1f, %d draws, %d allocs)%s", i + 1,
                    s.total[i], s.simulation[i], s.render[i], s.swap[i], static_cast<int>(s.drawCalls[i]),
                    static_cast<int>(s.allocations[i]), k + 1 < shown ? ";" : "\n");
    }
}

// Every frame after the first that took longer than the budget, by number: with a cold shader cache
// these are the driver compiling something the start-up left for later.
void PrintFramesOverBudget(const FrameSamples& s) {
    std::printf("  frames over %.1f ms after the first:", BUDGET_MS);
    int over = 0;
    for (size_t i = 1; i < s.total.size(); ++i) {
        if (s.total[i] <= BUDGET_MS) continue;
        std::printf(" #%zu %.1f ms (render %.1f)", i + 1, s.total[i], s.render[i]);
        ++over;
    }
    std::printf(over ? " (%d)\n" : " none\n", over);
}

// One line for --compare-shader-warm-up: "summary <first frame> <start-up> [<frame> <ms> <render ms>]...".
void PrintSummary(const FrameSamples& s, double startup) {
    std::printf("summary %.3f %.3f", s.total.empty() ? 0.0 : s.total[0], startup);
    for (size_t i = 1; i < s.total.size(); ++i)
        if (s.total[i] > BUDGET_MS) std::printf(" %zu %.3f %.3f", i + 1, s.total[i], s.render[i]);
    std::printf("\n");
}

// Plays the session, prints its figures and the verdict; returns the exit status.
int PlaySession(const Options& options, double firstFrame) {
    game::SceneConfig config;
    if (!LoadConfig(config)) return 2;
    game::GameRuntime runtime(Windowed(options.seed), std::move(config));
    if (!runtime.Windowed()) {
        std::fprintf(stderr, "window_bench: no window (run it under xvfb-run)\n");
        return 2;
    }
    std::string problem;
    if (!runtime.Start(problem)) {
        std::fprintf(stderr, "window_bench: %s\n", problem.c_str());
        return 2;
    }
    game::GameScene& game = runtime.Game();
    game::RunStats stats(game);
    game::AutoplayBot bot(game, runtime.GetInput(), runtime.Loop(), options.seed, MISS_RATE);

    // The last Tweens hook runs right before drawing and the last Render hook right after it (the
    // scene's and any UI's), so together they bracket the render.
    Marks marks;
    runtime.Loop().Add(engine::FrameStage::Tweens, [&marks](float) { marks.renderStart = NowNs(); });
    runtime.Loop().Add(engine::FrameStage::Render, [&marks](float) { marks.renderEnd = NowNs(); });

    engine::Renderer& renderer = runtime.Engine().GetRenderer();
    renderer.Settings().shaderWarmUp = options.shaderWarmUp;  // before the first frame, which warms up
    engine::Window& window = *runtime.Engine().GetWindow();
    FrameSamples s;
    s.Reserve(static_cast<size_t>(options.frames));
    BusiestFrame busiest;
    auto record = [&](int64_t start, int64_t rendered, int64_t end, double cpu, uint64_t allocations) {
        s.total.push_back(static_cast<double>(end - start) * 1e-6);
        s.simulation.push_back(static_cast<double>(marks.renderStart - start) * 1e-6);
        s.render.push_back(static_cast<double>(marks.renderEnd - marks.renderStart) * 1e-6);
        s.swap.push_back(static_cast<double>(end - rendered) * 1e-6);
        s.cpu.push_back(cpu);
        s.allocations.push_back(static_cast<double>(allocations));
        const engine::FrameStats& frame = renderer.Stats();
        const UiFrame ui = LastUiFrame();
        s.drawCalls.push_back(frame.drawCalls + ui.commands);
        s.uiCommands.push_back(ui.commands);
        s.uiScreens.push_back(ui.screens);
        s.instances.push_back(frame.instances);
        s.batches.push_back(frame.batches);
        const int draws = frame.drawCalls + ui.commands;
        if (draws > busiest.draws) {
            const int opaque = static_cast<int>(renderer.Queue().OpaqueBatchCount());
            busiest = {static_cast<int>(s.total.size()),
                       draws,
                       opaque,
                       frame.batches - opaque,
                       frame.trails,
                       ui.commands,
                       frame.particles};
        }
    };

    if (options.paced) {
        // The game's own loop, paced to its target rate. Its hooks end before the swap, so a frame's
        // busy time here stops there; the interval between frame starts is what the player sees.
        int64_t start = 0, lastStart = 0;
        double cpu = 0.0;
        uint64_t allocations = 0;
        runtime.Run(
            options.frames,
            [&](int) {
                start = NowNs();
                if (lastStart) s.interval.push_back(static_cast<double>(start - lastStart) * 1e-6);
                lastStart = start;
                cpu = ProcessCpuMs();
                allocations = bench::AllocationCount();
                bot.BeforeFrame();
            },
            [&](int frame) {
                const int64_t end = NowNs();
                record(start, end, end, ProcessCpuMs() - cpu, bench::AllocationCount() - allocations);
                if (frame == options.frames && !options.screenshot.empty())
                    renderer.Screenshot(options.screenshot);
            });
    } else {
        for (int frame = 1; frame <= options.frames; ++frame) {
            bot.BeforeFrame();
            bench::AllocationScope allocations;
            const double cpu = ProcessCpuMs();
            const int64_t start = NowNs();
            runtime.Loop().RunFrame(game::GameRuntime::FRAME_SECONDS);
            const int64_t rendered = NowNs();
            window.Swap();
            const int64_t end = NowNs();
            record(start, rendered, end, ProcessCpuMs() - cpu, allocations.Count());
        }
        // The back buffer is undefined after a swap: the last frame is drawn once more to be read.
        if (!options.screenshot.empty()) {
            renderer.Render();
            renderer.Screenshot(options.screenshot);
        }
    }

    std::printf("windowed session: %d frames of 1/60 s, seed %llu, %s, %dx%d pixels\n", options.frames,
                static_cast<unsigned long long>(options.seed), options.paced ? "paced" : "back to back",
                renderer.ViewportWidth(), renderer.ViewportHeight());
    std::printf("  play: %d runs, %d arrivals, %d taps, %d results\n", stats.runs, stats.arrivals, bot.Taps(),
                stats.results);
    Line(options.paced ? "frame, no swap (ms)" : "frame (ms)", s.total);
    Line("  simulation (ms)", s.simulation);
    Line("  render (ms)", s.render);
    if (!options.paced) Line("  swap (ms)", s.swap);
    Line("process CPU (ms)", s.cpu);
    if (options.paced) Line("interval (ms)", s.interval);
    Line("draw calls", s.drawCalls);
    Line("  of them UI", s.uiCommands);
    Line("UI area (screens)", s.uiScreens);
    Line("  batches", s.batches);
    Line("instances", s.instances);
    Line("heap allocations", s.allocations);
    std::printf("  first frame %.1f ms (render %.1f)\n", s.total.empty() ? 0.0 : s.total[0],
                s.render.empty() ? 0.0 : s.render[0]);
    PrintWorstFrames(s);
    PrintFramesOverBudget(s);
    std::printf(
        "  most draw calls: #%d %d = 1 backdrop + %d opaque batches + %d transparent batches + %d trails + "
        "%d UI (%d particles)\n",
        busiest.frame, busiest.draws, busiest.opaque, busiest.transparent, busiest.trails, busiest.ui,
        busiest.particles);

    // Back to back, a frame's whole time must sit well inside the budget. Paced, the swap waits are
    // not ours to time, so the verdict is on the rhythm: frames one budget apart, none dropped.
    bool fast = false;
    if (options.paced) {
        const double interval = bench::Percentile(s.interval, 0.5);
        fast = std::abs(interval - BUDGET_MS) <= PACED_TOLERANCE_MS &&
               bench::Percentile(s.interval, 0.99) < 2.0 * BUDGET_MS;
    } else {
        fast = bench::Percentile(s.total, 0.5) <= MEDIAN_TARGET_MS &&
               bench::Percentile(s.total, 0.99) < BUDGET_MS;
    }
    const bool few = Max(s.drawCalls) <= DRAW_CALL_LIMIT;
    const bool measured = options.startups > 0;
    const bool quick = firstFrame >= 0.0 && firstFrame < FIRST_FRAME_TARGET_MS;
    if (options.paced)
        std::printf("targets: 60 fps %s (median interval %.1f +- %.1f, p99 < %.1f ms), ",
                    fast ? "met" : "MISSED", BUDGET_MS, PACED_TOLERANCE_MS, 2.0 * BUDGET_MS);
    else
        std::printf("targets: frame time %s (median <= %.1f, p99 < %.1f ms), ", fast ? "met" : "MISSED",
                    MEDIAN_TARGET_MS, BUDGET_MS);
    std::printf("draw calls %s (<= %d), first frame %s (< %.0f ms)\n", few ? "met" : "MISSED",
                DRAW_CALL_LIMIT,
                !measured ? "not measured"
                : quick   ? "met"
                          : "MISSED",
                FIRST_FRAME_TARGET_MS);
    if (options.summary) PrintSummary(s, firstFrame);
    return fast && few && (quick || !measured) ? 0 : 1;
}

// ---- with and without the shader warm-up -------------------------------------------------------

// What --summary prints of one session, read back by the comparison.
struct SessionSummary {
    double firstFrame = 0.0, startup = 0.0;
    std::vector<std::string> over;  // frames over budget after the first, as PrintFramesOverBudget words them
    int renderOver = 0;             // of them, those whose render alone took longer than the budget
};

bool ReadSummary(const std::string& text, SessionSummary& summary) {
    const size_t at = text.rfind("summary ");
    if (at == std::string::npos) return false;
    std::istringstream line(text.substr(at, text.find('\n', at) - at));
    std::string word;
    line >> word >> summary.firstFrame >> summary.startup;
    int frame = 0;
    double total = 0.0, render = 0.0;
    while (line >> frame >> total >> render) {
        char entry[96];
        std::snprintf(entry, sizeof(entry), "#%d %.1f ms (render %.1f)", frame, total, render);
        summary.over.emplace_back(entry);
        if (render > BUDGET_MS) ++summary.renderOver;
    }
    return !line.bad();
}

// Plays the session in two fresh processes, without and with the warm-up, one after the other on
// this machine, and sets their first frames and frames over budget side by side. Each child's own
// report is shown first. Exit status 1 when the warm-up leaves a frame over budget after the first.
int CompareWarmUp(const Options& options) {
    SessionSummary runs[2];
    const char* names[2] = {"without the warm-up", "with the warm-up"};
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args{
            "--frames",   std::to_string(options.frames),   "--seed",   std::to_string(options.seed),
            "--startups", std::to_string(options.startups), "--summary"};
        if (i == 0) args.push_back("--no-shader-warm-up");
        std::string text;
        RunSelf(args, text);  // exit status 1 is a missed target: the summary is still there
        std::printf("---- %s ----\n%s", names[i], text.c_str());
        if (!ReadSummary(text, runs[i])) {
            std::fprintf(stderr, "window_bench: the session %s printed no summary\n", names[i]);
            return 2;
        }
    }
    std::printf("---- side by side: seed %llu, %d frames, %s shader cache ----\n",
                static_cast<unsigned long long>(options.seed), options.frames,
                options.coldShaderCache ? "cold" : "warm");
    std::printf("  %-36s %-34s %s\n", "", names[0], names[1]);
    auto row = [](const char* name, const std::string& a, const std::string& b) {
        std::printf("  %-36s %-34s %s\n", name, a.c_str(), b.c_str());
    };
    auto ms = [](double v) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f ms", v);
        return std::string(text);
    };
    row("first frame", ms(runs[0].firstFrame), ms(runs[1].firstFrame));
    if (options.startups > 0) row("start-up to first frame shown", ms(runs[0].startup), ms(runs[1].startup));
    row("frames over budget after the first", std::to_string(runs[0].over.size()),
        std::to_string(runs[1].over.size()));
    // The rest waited on the machine (the simulation or the swap under other processes' load).
    row("  of them with a render over budget", std::to_string(runs[0].renderOver),
        std::to_string(runs[1].renderOver));
    const size_t rows = std::max(runs[0].over.size(), runs[1].over.size());
    for (size_t i = 0; i < rows; ++i)
        row("", i < runs[0].over.size() ? runs[0].over[i] : "",
            i < runs[1].over.size() ? runs[1].over[i] : "");
    return runs[1].over.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.startupChild) return RunStartupChild(options);
    if (!engine::DisplayAvailable()) {
        // Skipped, not failed: scripts/bench.sh runs every benchmark, with or without a display.
        std::printf(
            "window_bench: skipped, no display; run it under xvfb-run -a -s \"-screen 0 540x960x24\"\n");
        return 0;
    }
    // The game logs as it plays (formatting included in the frame), but not to this console.
    engine::Log::SetConsoleOutput(false);
    if (options.coldShaderCache) {
        // As on a machine that never ran the game: the driver compiles every shader variant anew.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::printf("shader cache: off (every GL shader variant compiled anew, as on a first run)\n");
    }
    if (options.compareWarmUp) return CompareWarmUp(options);
    const double firstFrame = ReportStartups(options);
    if (options.startups > 0) ReportFontAtlas();
    return PlaySession(options, firstFrame);
}
