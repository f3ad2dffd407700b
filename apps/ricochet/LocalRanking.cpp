#include "apps/ricochet/LocalRanking.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "server/ranking/RankingService.h"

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

LocalRanking::LocalRanking() = default;

LocalRanking::~LocalRanking() {
    _service.reset();
    if (!_temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_temporary, ec);
    }
}

bool LocalRanking::Start(const RankingFiles& files, game::RankingControllerConfig& ranking,
                         std::string& error) {
    if (!ranking.databaseUrl.empty() || _service) return true;
    server::ServiceOptions options;  // loopback, a port the system picks, any API key
    options.ioThreads = 1;           // one player's board
    options.dataDir = files.serviceData;
    if (options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ricochet-ranking-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "no folder for the local ranking service";
            return false;
        }
        _temporary = pattern;
        options.dataDir = _temporary;
    }
    auto service = std::make_unique<server::RankingService>(options);
    if (!service->Start(&error)) return false;
    _service = std::move(service);
    _dataFolder = options.dataDir;
    ranking.databaseUrl = _service->BaseUrl();
    ranking.authUrl.clear();  // the service signs its players in itself
    return true;
}

std::string LocalRanking::BaseUrl() const {
    return _service ? _service->BaseUrl() : std::string();
}

}  // namespace app
