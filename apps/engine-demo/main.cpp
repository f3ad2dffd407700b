// ricochet-demo: the engine layer end to end on one small scene. See DemoHelpText for the flags.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/engine-demo/DemoCommandLine.h"
#include "apps/engine-demo/EngineDemo.h"
#include "engine/core/Log.h"

namespace {

// Headless, stdout carries the summary alone: log lines go to stderr, information left out.
void LogToStderr() {
    engine::Log::SetConsoleOutput(false);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Log::AddListener([](engine::LogLevel level, std::string_view text) {
        std::fprintf(stderr, "[%s] %.*s\n", engine::LogLevelName(level).data(), static_cast<int>(text.size()),
                     text.data());
    });
}

}  // namespace

int main(int argc, char** argv) {
    const demo::DemoParse parsed =
        demo::ParseDemoCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "ricochet-demo: %s\n", parsed.error.c_str());
        return demo::EXIT_USAGE;
    }
    const demo::DemoOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(demo::DemoHelpText().c_str(), stdout);
        return 0;
    }
    if (options.headless) LogToStderr();

    demo::DemoSettings settings;
    settings.seed = options.seed;
    settings.autotap = options.autotap;
    demo::EngineDemo app(settings, options.headless);

    int frames = options.frames;
    if (!app.Windowed() && frames < 0) frames = demo::HEADLESS_DEFAULT_FRAMES;
    if (!options.screenshot.empty()) {
        if (app.Windowed())
            app.ScreenshotAfterFrame(frames, options.screenshot);
        else
            std::fprintf(stderr, "ricochet-demo: no window, so no screenshot\n");
    }

    const auto start = std::chrono::steady_clock::now();
    const int ran = app.Run(frames);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::puts(app.Summary(ran, wall).c_str());
    std::fflush(stdout);  // before any exit-time checker gets the last word
    return 0;
}

// Mesa, X11 and SDL keep a few blocks until exit, from libraries already unloaded by then (so no
// suppression can name them), and a sanitizer build would fail every windowed run for it. Leak
// checking is off for this binary only: the demo's test runs the same scene headless with it on.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
