#pragma once
// Reads the scene file (assets/scene.json) into a SceneConfig. Every value must be there and make
// sense; the first one that does not stops the read with a message naming it by its path in the
// file ("GeneratorSettingParams.MaxRoad must be a whole number"). Unknown keys are refused too: they
// are almost always typos of a value that would then silently keep a default.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "game/scene/SceneConfig.h"

namespace game {

// Fills config from json. Returns the problem, or an empty text when every value is good; config is
// written only when the whole file is good.
std::string ReadSceneConfig(const nlohmann::json& json, SceneConfig& config);

// Loads and reads the file; a missing or unparsable file is a problem naming the file.
std::string LoadSceneConfig(const std::filesystem::path& file, SceneConfig& config);

// Where the game finds its scene file when none is given: $RICOCHET_ASSETS/scene.json, else
// assets/scene.json beside the working directory or up to three folders above it, else the copy the
// build put next to the source tree (RICOCHET_SOURCE_ASSETS). Empty when none exists.
std::filesystem::path DefaultSceneFile();

}  // namespace game
