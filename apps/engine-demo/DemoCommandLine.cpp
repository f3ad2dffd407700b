#include "apps/engine-demo/DemoCommandLine.h"

#include <charconv>

namespace demo {
namespace {

// Whole numbers only, all of the text: "12x", "", "-3" for an unsigned value are all refused.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    if (text.empty()) return false;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace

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
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--autotap") {
            options.autotap = true;
        } else if (flag == "--frames") {
            if (!value(text)) return {std::nullopt, "missing value for --frames"};
            if (!ParseWhole(text, options.frames) || options.frames < 0)
                return {std::nullopt,
                        "bad value for --frames: '" + text + "' (expected a whole number >= 0)"};
        } else if (flag == "--seed") {
            if (!value(text)) return {std::nullopt, "missing value for --seed"};
            if (!ParseWhole(text, options.seed))
                return {std::nullopt, "bad value for --seed: '" + text + "' (expected a whole number >= 0)"};
        } else if (flag == "--screenshot") {
            if (!value(options.screenshot) || options.screenshot.empty())
                return {std::nullopt, "missing value for --screenshot"};
        } else {
            return {std::nullopt, "unknown flag '" + flag + "' (see ricochet-demo --help)"};
        }
    }
    return {options, {}};
}

}  // namespace demo
