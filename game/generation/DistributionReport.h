#pragma once
// The designer's view of a distribution setting: the level, the count and the weights after each
// transit, one JSON line per transit, so MaxRoad / LevelOfStage / maxProbability can be tuned
// without playing a run. Serves `ricochet-tune distribution ...` and `ricochet tune distribution ...`.
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

struct DistributionReportOptions {
    int maxRoad = 0;  // GeneratorSettingParams::MaxRoad
    int levels = 0;   // GeneratorSettingParams::LevelOfStage
    float maxProbability = 0.0f;
    bool circular = false;
    int transits = 0;  // how many lines to write
};

// Writes lines {"transit":i,"level":..,"totalCount":..,"weights":[..]} for i = 1 .. transits.
// Weights are rounded to 6 decimals: finer than any share a player could notice, and the float
// arithmetic's last-bit noise stays out of the text.
void WriteDistributionReport(const DistributionReportOptions& options, std::ostream& out);

// Parses "distribution --max-road N --levels N --max-probability P [--circular] --transits N"
// ("--name=value" works too). On failure returns nothing and sets error to a one-line message.
std::optional<DistributionReportOptions> ParseDistributionReportArgs(std::span<const std::string_view> args,
                                                                     std::string& error);

// The whole tool: parse, then report to out; a bad or missing value writes one line to err.
// Returns the exit status: 0 on success, 2 on bad arguments. Switches the log's console output off,
// so stdout carries nothing but the JSON lines.
int RunDistributionReport(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace game
