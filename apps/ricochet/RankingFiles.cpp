#include "apps/ricochet/RankingFiles.h"

#include <cstdint>
#include <cstdio>

namespace app {
namespace {

// A short, stable name for a configured service, from everything that tells one service from
// another (FNV-1a, 64 bits: not a secret, only a file name).
std::string ServiceTag(const game::RankingControllerConfig& ranking) {
    if (ranking.databaseUrl.empty()) return "local";
    uint64_t hash = 14695981039346656037ull;
    for (const std::string* part : {&ranking.databaseUrl, &ranking.authUrl, &ranking.apiKey}) {
        for (unsigned char c : *part) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFFu) * 1099511628211ull;  // a separator no URL byte can forge
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

RankingFiles RankingFilesFor(const std::filesystem::path& prefsFile,
                             const game::RankingControllerConfig& ranking) {
    RankingFiles files;
    if (prefsFile.empty()) return files;
    const std::filesystem::path dir = prefsFile.parent_path();
    const std::string stem = prefsFile.stem().string();
    if (ranking.databaseUrl.empty()) files.serviceData = dir / (stem + "-ranking-service");
    files.sessionFile = dir / (stem + "-ranking-session-" + ServiceTag(ranking) + ".json");
    return files;
}

}  // namespace app
