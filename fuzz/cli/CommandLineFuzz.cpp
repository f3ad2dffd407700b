// The game's command line, and the tuning tool's that `ricochet tune ...` hands on. Whatever the
// words, the parse gives options or one line to print before exiting with status 2; a tuning line
// that parses runs its report.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/ricochet/CommandLine.h"
#include "engine/core/Log.h"
#include "fuzz/cli/Args.h"
#include "game/generation/DistributionReport.h"

namespace {

// The report writes one line per transit: a few are enough to run every step of the distribution.
constexpr int MOST_TRANSITS = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzz::SplitArgs(data, size);
    const app::ParseResult result = app::ParseCommandLine(args);
    if (result.options.has_value() == !result.error.empty()) std::abort();  // exactly one of them
    if (result.error.find('\n') != std::string::npos) std::abort();         // the refusal is one line
    if (!result.options || !result.options->tune) return 0;

    const std::vector<std::string_view> tuneArgs(result.options->tuneArgs.begin(),
                                                 result.options->tuneArgs.end());
    std::string error;
    const auto report = game::ParseDistributionReportArgs(tuneArgs, error);
    if (report.has_value() == !error.empty()) std::abort();
    if (error.find('\n') != std::string::npos) std::abort();
    if (!report || report->transits > MOST_TRANSITS) return 0;
    std::ostringstream out;
    game::WriteDistributionReport(*report, out);
    return 0;
}
