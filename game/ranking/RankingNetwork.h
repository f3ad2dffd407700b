#pragma once
// What the ranking board's client talks over, as a scene service set by whoever runs the scene
// (GameRuntime; a test fixture): the transport, counted so that a bot on a fixed frame clock can
// wait for every answer, and where the signed-in session is kept. The scene does not own it; it
// must outlive the scene's ranking board. Main thread only.
#include <filesystem>
#include <memory>

#include "engine/net/CountingTransport.h"
#include "game/ranking/User.h"

namespace game {

struct RankingNetwork {
    std::shared_ptr<engine::CountingTransport> transport;
    // Under the player's pref path (0600); empty keeps the session in memory only.
    std::filesystem::path sessionFile;
    // Where generated names take the time from; empty: the device's local clock.
    LocalClock localClock;
};

}  // namespace game
