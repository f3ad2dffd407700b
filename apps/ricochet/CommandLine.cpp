/*
 * Turns the words of the command line into an Options value, or into an error text with no options
 * at all. One pass walks the words by index; a flag that takes a value pulls in the next word and
 * moves the index past it, so that word is not read as a flag. A first word of "tune" skips the
 * pass and hands the remaining words on unread. Numbers and sizes are checked during the pass,
 * while paths are stored as given.
 */
#include "apps/ricochet/CommandLine.h"

#include "apps/common/ParseNumber.h"
#include "engine/core/Log.h"

namespace app {

namespace {

// "WxH" with both sides whole numbers in a range any display can show.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Without this return, x + 1 would wrap from npos to 0 and "540" would be read as both width
    // and height.
    if (x == std::string::npos) return false;
    int w = 0;
    int h = 0;
    if (!cli::ParseNumber(text.substr(0, x), w) || !cli::ParseNumber(text.substr(x + 1), h)) return false;
    constexpr int MIN_SIDE = 64;
    constexpr int MAX_SIDE = 8192;
    // The limits themselves are allowed: 64x8192 passes, 63x960 does not. The outputs are written
    // only after this check, so a refused size leaves the caller's values as they were.
    if (w < MIN_SIDE || h < MIN_SIDE || w > MAX_SIDE || h > MAX_SIDE) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

// The defaults quoted in this text (1, 3600, 0.02) are typed by hand; they repeat Options and
// HEADLESS_DEFAULT_FRAMES and must be changed together with them.
std::string HelpText() {
    return "usage: ricochet [options]\n"
           "       ricochet tune distribution --max-road N --levels N --max-probability P [--circular] "
           "--transits N\n"
           "\n"
           "  --help             show this text and exit\n"
           "  --headless         run without window, GPU or sound at a fixed 60 fps frame clock\n"
           "  --seed N           seed of the shared random source (default 1)\n"
           "  --frames N         run exactly N frames, then exit (headless default 3600)\n"
           "  --autoplay         a bot presses start, taps and chooses at the result screen\n"
           "  --fixed-clock      windowed: every frame advances the game by exactly 1/60 s, as headless\n"
           "                     (implied by --seed with --autoplay), so a window replays a trace\n"
           "  --miss-rate P      the bot's chance of tapping at a wrong moment, 0..1 (default 0.02)\n"
           "  --trace FILE       write game events as JSON lines to FILE\n"
           "  --prefs FILE       use FILE for saves instead of the user's preferences\n"
           "  --scene FILE       load another tuning file instead of assets/scene.json;\n"
           "                     --scene test-player runs the stand-alone test ball instead\n"
           "  --screenshot FILE  write a PNG after the last frame (windowed)\n"
           "  --window WxH       open the window at W x H points, e.g. 443x960 (default 540x960)\n"
           "  --offline          behave as if the network were unreachable\n"
           "  --debug            show the debug overlays (toggle with F3)\n"
           "  --pause-every N    go to the background and straight back before every Nth frame\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    size_t i = 0;
    // Only the first word selects the tool: in "--seed 5 tune" the last word reaches the loop and
    // is reported as an unknown flag.
    if (!args.empty() && args[0] == "tune") {
        options.tune = true;
        options.tuneArgs.assign(args.begin() + 1, args.end());
        return {options, {}};
    }
    // Returns an empty text on success, otherwise the error. It advances the shared index i: for
    // {"--seed", "5"} it is called at i = 0, takes "5" at i = 1, and the loop's own step then
    // moves on to 2.
    auto needValue = [&](const std::string& flag, std::string& value) -> std::string {
        if (i + 1 >= args.size()) return "missing value for " + flag;
        value = args[++i];
        return {};
    };
    for (; i < args.size(); ++i) {
        const std::string& flag = args[i];
        std::string value;
        std::string error;
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
        } else if (flag == "--fixed-clock") {
            options.fixedClock = true;
        } else if (flag == "--offline") {
            options.offline = true;
        } else if (flag == "--debug") {
            options.debug = true;
        } else if (flag == "--seed") {
            if ((error = needValue(flag, value)).empty()) error = cli::ParseCount(flag, value, options.seed);
            options.seedGiven = true;
        } else if (flag == "--frames") {
            if ((error = needValue(flag, value)).empty())
                error = cli::ParseCount(flag, value, options.frames);
        } else if (flag == "--pause-every") {
            // The value is parsed only if there was one, thanks to the short circuit. An explicit
            // 0 is refused, although 0 is the field's default and means never.
            if ((error = needValue(flag, value)).empty() &&
                (!cli::ParseNumber(value, options.pauseEvery) || options.pauseEvery < 1))
                error = cli::BadValue(flag, value, "a whole number of frames, 1 or more");
        } else if (flag == "--miss-rate") {
            if ((error = needValue(flag, value)).empty() &&
                (!cli::ParseNumber(value, options.missRate) || options.missRate < 0.0 ||
                 options.missRate > 1.0))
                error = cli::BadValue(flag, value, "a number from 0 to 1");
        } else if (flag == "--trace") {
            error = needValue(flag, options.tracePath);
        } else if (flag == "--prefs") {
            error = needValue(flag, options.prefsPath);
        } else if (flag == "--scene") {
            error = needValue(flag, options.scenePath);
        } else if (flag == "--screenshot") {
            error = needValue(flag, options.screenshotPath);
        } else if (flag == "--window") {
            if ((error = needValue(flag, value)).empty() &&
                !ParseWindowSize(value, options.windowWidth, options.windowHeight))
                error = cli::BadValue(flag, value, "a size such as 540x960 (each side 64 to 8192)");
        } else {
            error = "unknown flag '" + engine::OneLine(flag) + "' (see ricochet --help)";
        }
        // The first error ends the parse. Fields already written by a bad value do no harm,
        // because the half-filled options are dropped.
        if (!error.empty()) return {std::nullopt, error};
    }
    return {options, {}};
}

}  // namespace app
