// ricochet: the game. Windowed by default; `--headless` plays on a fixed frame clock and prints a
// one-line JSON summary; `tune distribution ...` is the designer's distribution report.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/ricochet/CommandLine.h"
#include "apps/ricochet/GameSession.h"
#include "game/generation/DistributionReport.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "ricochet: %s\n", parsed.error.c_str());
        return app::EXIT_USAGE;
    }
    const app::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.tune) {
        std::vector<std::string_view> tuneArgs(options.tuneArgs.begin(), options.tuneArgs.end());
        return game::RunDistributionReport(tuneArgs, std::cout, std::cerr);
    }
    if (options.headless) return app::RunHeadlessGame(options, std::cout, std::cerr);
    return app::RunWindowedGame(options, std::cerr);
}
