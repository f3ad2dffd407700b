/*
 * Runs a ranking service inside the game's process when the scene names no database, and writes
 * its address into the scene's settings. Start does the work once; the destructor undoes it.
 */
#include "apps/ricochet/LocalRanking.h"

#include <unistd.h>

#include <cstdlib>

#include "server/ranking/RankingService.h"

namespace app {

LocalRanking::LocalRanking() = default;

LocalRanking::~LocalRanking() {
    // Stopped by hand because members are destroyed only after this body, when the folder would
    // already be gone from under the service.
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
        // Remembered before the service starts, so the destructor removes the folder even if that
        // start fails.
        _temporary = pattern;
        options.dataDir = _temporary;
    }
    auto service = std::make_unique<server::RankingService>(options);
    if (!service->Start(&error)) return false;
    // Stored only once started, so a non-null _service means running.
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
