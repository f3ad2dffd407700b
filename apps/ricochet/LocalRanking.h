#pragma once
// The game's ranking on a machine with no service configured: when the scene file names no
// database, the game runs the ranking service itself, in-process on a loopback port the system
// picks, with its data beside the saves, and points the scene at it: the board works on a fresh
// machine as a local leaderboard. Its files are the ones RankingFiles.h names; with saves kept in
// memory the local service keeps its data in a temporary folder, removed at the end.
#include <filesystem>
#include <memory>
#include <string>

#include "apps/ricochet/RankingFiles.h"
#include "game/scene/SceneConfig.h"

namespace server {
class RankingService;
}

namespace app {

class LocalRanking {
  public:
    LocalRanking();
    ~LocalRanking();  // stops the service (after the game that used it is gone) and removes a temporary
                      // folder
    LocalRanking(const LocalRanking&) = delete;
    LocalRanking& operator=(const LocalRanking&) = delete;

    // When ranking names no database, starts the service on files.serviceData (or a temporary folder
    // when that is empty) and fills ranking's URLs in with its base URL. A service that cannot start
    // leaves them empty (the board then never signs in) and says why in error; the game plays on.
    bool Start(const RankingFiles& files, game::RankingControllerConfig& ranking, std::string& error);

    bool Running() const { return _service != nullptr; }
    std::string BaseUrl() const;
    const std::filesystem::path& DataFolder() const { return _dataFolder; }  // empty when not running

  private:
    std::unique_ptr<server::RankingService> _service;
    std::filesystem::path _temporary;
    std::filesystem::path _dataFolder;
};

}  // namespace app
