/*
 * Turns the argument list into a DemoOptions, or into a one-line refusal at the first argument it
 * can't accept. The parser makes a single pass from left to right over options that start at their
 * defaults, so when a flag is repeated the last value stands. Numbers go through cli::ParseCount,
 * which supplies the wording for bad ones.
 */
#include "apps/engine-demo/DemoCommandLine.h"

#include "apps/common/ParseNumber.h"
#include "engine/core/Log.h"

namespace demo {

std::string DemoHelpText() {
    return "usage: ricochet-demo [options]\n"
           "  A ball bounces between walls on an L of tiles; a tap (click, touch or Space) turns it\n"
           "  onto the other stretch at the junction. Reset puts it back.\n"
           "\n"
           "  --help             show this text and exit\n"
           "  --headless         no window, GPU or sound; fixed 60 fps frame clock; prints a JSON summary\n"
           "  --frames N         run exactly N frames, then exit (headless default 600)\n"
           "  --seed N           seed of the shared random source (default 1)\n"
           "  --screenshot FILE  windowed: write a PNG of the last frame\n"
           "  --autotap          tap every 90 frames, so an unattended run shows turns\n";
}

DemoParse ParseDemoCommandLine(const std::vector<std::string>& args) {
    DemoOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop doesn't
        // read it again as a flag. In "--frames --seed", "--seed" becomes the text and is refused
        // as a number.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        std::string error;
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so an unknown flag after --help is still refused.
            options.help = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--autotap") {
            options.autotap = true;
        } else if (flag == "--frames") {
            if (!value(text)) return {std::nullopt, "missing value for --frames"};
            // Zero is accepted but negatives are not, so the default of -1 can't be typed in.
            if (!(error = cli::ParseCount(flag, text, options.frames)).empty()) return {std::nullopt, error};
        } else if (flag == "--seed") {
            if (!value(text)) return {std::nullopt, "missing value for --seed"};
            if (!(error = cli::ParseCount(flag, text, options.seed)).empty()) return {std::nullopt, error};
        } else if (flag == "--screenshot") {
            if (!value(options.screenshot) || options.screenshot.empty())
                return {std::nullopt, "missing value for --screenshot"};
        } else {
            return {std::nullopt, "unknown flag '" + engine::OneLine(flag) + "' (see ricochet-demo --help)"};
        }
    }
    return {options, {}};
}

}  // namespace demo
