#pragma once
// ricochet-rankd's command line: the service's options, or the one-line refusal of a bad flag.
#include <string>
#include <vector>

#include "apps/common/ParseResult.h"
#include "server/ranking/RankingService.h"

namespace rankd {

struct Options {
    bool help = false;
    bool debugLog = false;
    server::ServiceOptions service;
};

using ParseResult = cli::ParseResult<Options>;

std::string HelpText();
// args without the program name. --port and --data are required (unless --help; --data not with
// both --store and --secret-file).
ParseResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace rankd
