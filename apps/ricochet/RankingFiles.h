#pragma once
// Where the game keeps its ranking's files, beside the saves file in use (the player's pref path,
// or --prefs FILE; never elsewhere):
//   <saves stem>-ranking-service/                  the game's own service's data (scores, signing
//                                                  secret), when the scene file names no database
//   <saves stem>-ranking-session-<service>.json    the client's session (0600), one per service, so
//                                                  a session is only ever shown to the service that
//                                                  issued it ("local" for the game's own service)
// With saves kept in memory there are no files: the session stays in memory.
#include <filesystem>

#include "game/scene/SceneConfig.h"

namespace app {

struct RankingFiles {
    std::filesystem::path serviceData;  // empty when the game runs no service of its own
    std::filesystem::path sessionFile;  // empty: the session lives in memory
};

// Where the ranking's files go for a saves file (empty: saves in memory) and the scene's settings.
RankingFiles RankingFilesFor(const std::filesystem::path& prefsFile,
                             const game::RankingControllerConfig& ranking);

}  // namespace app
