/*
 * Steps a StageDistribution through the requested transits and prints its state after each one,
 * without drawing any random numbers. RunDistributionReport parses first: CollectOptions splits
 * the arguments into a map from name to text, then IntOption and ParseFloat convert the entries
 * and the limits are tested. Parsing stops at the first problem and leaves its text in error, so a
 * rejected command line writes nothing to out.
 */
#include "game/generation/DistributionReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/generation/StageDistribution.h"

namespace game {
namespace {

constexpr std::string_view USAGE =
    "usage: distribution --max-road N --levels N --max-probability P [--circular] --transits N";

// Going through text gives the double nearest to the short decimal: 0.1f widens to 0.10000000149,
// prints as "0.100000" and reads back as 0.1, which the JSON then shows in that short form.
double Rounded(float weight) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(weight));
    const double rounded = std::strtod(text, nullptr);
    return rounded == 0.0 ? 0.0 : rounded;  // no "-0.0" for a weight that rounds away
}

// from_chars stops at the first character it cannot use and still reports success, so the end
// check is what rejects "12x". Empty text, a leading space or plus sign, and a number too big for
// int fail as well.
bool ParseInt(std::string_view text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", hence the finite test.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Collects "--name value" / "--name=value" pairs; flags without a value map to "".
bool CollectOptions(std::span<const std::string_view> args, std::map<std::string, std::string>& options,
                    std::string& error) {
    // Element 0 is the subcommand, which the caller has already checked.
    for (size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            error = "unexpected argument '" + engine::OneLine(arg) + "'";
            return false;
        }
        std::string name(arg.substr(2));
        std::string value;
        bool hasValue = false;
        // Splits at the first '=', so "--levels=3" gives "levels" and "3". For "--levels="
        // hasValue is still set: the next argument is not consumed, and the empty text fails later
        // as a number.
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        if (name != "max-road" && name != "levels" && name != "max-probability" && name != "circular" &&
            name != "transits") {
            error = "unknown option --" + engine::OneLine(name);
            return false;
        }
        if (name == "circular") {
            if (hasValue) {
                error = "--circular takes no value";
                return false;
            }
        } else if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = "--" + name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, which lets "--transits -5" reach the
            // range check.
            value = std::string(args[++i]);
        }
        // emplace refuses a name already in the map, so a repeated option is an error rather than
        // a silent override.
        if (!options.emplace(name, value).second) {
            error = "--" + name + " given twice";
            return false;
        }
    }
    return true;
}

bool IntOption(const std::map<std::string, std::string>& options, const std::string& name, int& value,
               std::string& error) {
    auto found = options.find(name);
    if (found == options.end()) {
        error = "missing --" + name;
        return false;
    }
    if (!ParseInt(found->second, value)) {
        error = "--" + name + " needs an integer, got '" + engine::OneLine(found->second) + "'";
        return false;
    }
    return true;
}

}  // namespace

void WriteDistributionReport(const DistributionReportOptions& options, std::ostream& out) {
    StageDistribution distribution(options.maxRoad, options.levels, options.maxProbability, options.circular);
    for (int transit = 1; transit <= options.transits; ++transit) {
        distribution.Transit();
        // The ordered kind keeps keys as inserted; the default one would sort them.
        nlohmann::ordered_json line;
        line["transit"] = transit;
        line["level"] = distribution.Level();
        line["totalCount"] = distribution.TotalCount();
        nlohmann::ordered_json weights = nlohmann::ordered_json::array();
        for (float weight : *distribution.Distribution()) weights.push_back(Rounded(weight));
        line["weights"] = std::move(weights);
        out << line.dump() << '\n';
    }
}

std::optional<DistributionReportOptions> ParseDistributionReportArgs(std::span<const std::string_view> args,
                                                                     std::string& error) {
    if (args.empty() || args[0] != "distribution") {
        error = args.empty() ? "missing subcommand; " + std::string(USAGE)
                             : "unknown subcommand '" + engine::OneLine(args[0]) + "'; " + std::string(USAGE);
        return std::nullopt;
    }
    std::map<std::string, std::string> options;
    if (!CollectOptions(args, options, error)) return std::nullopt;

    DistributionReportOptions parsed;
    if (!IntOption(options, "max-road", parsed.maxRoad, error)) return std::nullopt;
    if (!IntOption(options, "levels", parsed.levels, error)) return std::nullopt;
    if (!IntOption(options, "transits", parsed.transits, error)) return std::nullopt;
    auto probability = options.find("max-probability");
    if (probability == options.end()) {
        error = "missing --max-probability";
        return std::nullopt;
    }
    // There is no range check here: StageDistribution clamps the value to 0..1, so 1.5 reports the
    // same weights as 1.
    if (!ParseFloat(probability->second, parsed.maxProbability)) {
        error = "--max-probability needs a number, got '" + engine::OneLine(probability->second) + "'";
        return std::nullopt;
    }
    parsed.circular = options.count("circular") > 0;
    // Zero is accepted and gives an empty report.
    if (parsed.transits < 0) {
        error = "--transits must be 0 or more, got " + std::to_string(parsed.transits);
        return std::nullopt;
    }
    // The same limits as the game's own settings, so a tuned value is one the game accepts.
    if (parsed.levels < 2 || parsed.levels > 4) {
        error = "--levels must be 2 to 4, got " + std::to_string(parsed.levels);
        return std::nullopt;
    }
    // The level span is the integer quotient maxRoad / (levels - 1). Road 2 with 4 levels would
    // give 2 / 3 = 0, which StageDistribution logs as an error and replaces with 1, so the report
    // would not reflect the given setting.
    if (parsed.maxRoad < parsed.levels - 1) {
        error = "--max-road must be at least --levels - 1 (" + std::to_string(parsed.levels - 1) + "), got " +
                std::to_string(parsed.maxRoad);
        return std::nullopt;
    }
    return parsed;
}

int RunDistributionReport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<DistributionReportOptions> options = ParseDistributionReportArgs(args, error);
    if (!options) {
        err << "tune: " << error << '\n';
        return 2;
    }
    // The maximum-level log line would land between the JSON lines on stdout.
    engine::Log::SetConsoleOutput(false);
    WriteDistributionReport(*options, out);
    return 0;
}

}  // namespace game
