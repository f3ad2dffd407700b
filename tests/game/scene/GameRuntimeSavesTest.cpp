// The runtime puts the saves on disk when the application pauses (a phone may end a game in the
// background without a word) and when a run returns (a quit). What shows it: a write that fails is
// counted when the store is flushed, and otherwise not before the next write; it is logged once.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/EngineRuntime.h"
#include "game/scene/GameRuntime.h"

namespace game {
namespace {
namespace fs = std::filesystem;

class GameRuntimeSaves : public ::testing::Test {
  protected:
    fs::path folder;

    GameRuntimeSaves() {
        std::string pattern = (fs::temp_directory_path() / "runtime-saves-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        // A file where the saves' folder should be: every write fails, and is logged when flushed.
        std::ofstream(folder / "blocker") << "not a folder";
    }
    ~GameRuntimeSaves() override { fs::remove_all(folder); }

    GameRuntimeOptions Options() const {
        GameRuntimeOptions options;
        options.prefsFile = folder / "blocker" / engine::Prefs::FILE_NAME;
        return options;
    }
};

TEST_F(GameRuntimeSaves, AreFlushedWhenTheApplicationPausesAndWhenARunReturns) {
    engine::Log::SetConsoleOutput(false);
    GameRuntime runtime(Options(), SceneConfig{});
    engine::Application& app = runtime.Engine().App();
    engine::LogCapture log;

    engine::Prefs& prefs = runtime.GetPrefs();
    prefs.SetInt("COINS", 1);
    app.SetPaused(true);
    EXPECT_EQ(prefs.SaveErrors(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    app.SetPaused(false);
    EXPECT_EQ(prefs.SaveErrors(), 1);  // a resume writes nothing

    prefs.SetInt("COINS", 2);
    EXPECT_EQ(prefs.SaveErrors(), 1);
    EXPECT_EQ(runtime.RunFrames(3), 3);
    EXPECT_EQ(prefs.SaveErrors(), 2);

    prefs.SetInt("COINS", 3);
    app.RequestQuit();
    EXPECT_EQ(runtime.Run(), 0);
    EXPECT_EQ(prefs.SaveErrors(), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // the same trouble each time: said once
}

}  // namespace
}  // namespace game
