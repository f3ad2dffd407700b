#pragma once
// The game's ranking on a machine with no service configured: when the scene file names no
// database, the game runs the ranking service itself, in-process on a loopback port the system
// picks, with its data beside the saves, and points the scene at it: the board works on a fresh
// machine as a local leaderboard. Also where the ranking client keeps its session.
//
// Files, beside the saves file in use (the player's pref path, or --prefs FILE; never elsewhere):
//   <saves stem>-ranking-service/                  the local service's data (scores, signing secret)
//   <saves stem>-ranking-session-<service>.json    the client's session (0600), one per service, so
//                                                  a session is only ever shown to the service that
//                                                  issued it ("local" for the game's own service)
// With saves kept in memory the local service keeps its data in a temporary folder, removed at the
// end, and the session stays in memory.
#include <filesystem>
#include <memory>
#include <string>

#include "game/scene/SceneConfig.h"

namespace server {
class RankingService;
}

namespace app {

struct RankingFiles {
    std::filesystem::path serviceData;  // empty when the game runs no service of its own
    std::filesystem::path sessionFile;  // empty: the session lives in memory
};

// Where the ranking's files go for a saves file (empty: saves in memory) and the scene's settings.
RankingFiles RankingFilesFor(const std::filesystem::path& prefsFile,
                             const game::RankingControllerConfig& ranking);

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
