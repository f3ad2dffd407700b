#pragma once
// Sound designs as the scene file writes them: a SynthPatch as a JSON object whose keys are the
// field names ("startHz", "envelope": {"attack": ...}), enumerations in lower case ("sine",
// "square", "triangle", "saw", "noise"; "linear", "exponential"). Every key may be left out and
// keeps its default; an unknown key is refused, since it is almost always a typo.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/SynthPatch.h"

namespace engine {

// Fills patch from json and checks it (ValidatePatch). Returns the first problem, naming the field
// ("voices[0].waveform must be one of sine, square, triangle, saw, noise"), or an empty text.
// patch is only written when the whole design is good.
std::string ReadSynthPatch(const nlohmann::json& json, SynthPatch& patch);

// Every field, defaults included, so a design tool can show them all.
nlohmann::json WriteSynthPatch(const SynthPatch& patch);

}  // namespace engine
