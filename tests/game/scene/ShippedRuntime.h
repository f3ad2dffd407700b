#pragma once
// The real scene from the shipped scene file, headless and started, for the tests that look at the
// whole runtime: its screens, its camera and its input.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/SceneConfigJson.h"

namespace game {

inline std::unique_ptr<GameRuntime> StartShippedRuntime(GameRuntimeOptions options = {}) {
    engine::Log::SetConsoleOutput(false);
    SceneConfig config;
    EXPECT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
    auto runtime = std::make_unique<GameRuntime>(std::move(options), std::move(config));
    std::string problem;
    EXPECT_TRUE(runtime->Start(problem)) << problem;
    return runtime;
}

}  // namespace game
