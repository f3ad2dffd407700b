#include <cstdio>
#include <string>
#include <vector>

#include "apps/ricochet/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "ricochet: %s\n", parsed.error.c_str());
        return app::EXIT_USAGE;
    }
    if (parsed.options->help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    std::puts("{\"frames\":0}");
    return 0;
}
