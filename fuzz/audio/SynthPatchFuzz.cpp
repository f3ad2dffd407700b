// A sound design as the scene file writes it. A design the reader takes must validate, render and
// read back as itself from what WriteSynthPatch makes of it; one it refuses comes with its reason.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthPatch.h"
#include "engine/audio/SynthPatchJson.h"
#include "engine/core/Log.h"

namespace {

// Rendering is the slow part: designs longer than this many samples in all are read but not
// rendered, so each input stays well under a millisecond's worth of synthesis per voice.
constexpr double MOST_SAMPLES = 50000.0;

double SamplesToRender(const engine::SynthPatch& patch) {
    double samples = 0.0;
    for (const engine::SynthVoice& v : patch.voices)
        samples += static_cast<double>(v.seconds) * patch.sampleRate * (1.0 + v.harmonics.size());
    return samples;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The scene file's own parse: comments allowed, no exceptions.
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false, true);
    if (json.is_discarded()) return 0;
    engine::SynthPatch patch;
    const std::string problem = engine::ReadSynthPatch(json, patch);
    if (!problem.empty()) return 0;
    if (!engine::ValidatePatch(patch).empty()) std::abort();  // taken, so it must be valid

    const nlohmann::json written = engine::WriteSynthPatch(patch);
    engine::SynthPatch again;
    if (!engine::ReadSynthPatch(written, again).empty()) std::abort();
    if (engine::WriteSynthPatch(again) != written) std::abort();

    if (SamplesToRender(patch) <= MOST_SAMPLES) {
        std::vector<float> samples;
        engine::Synth::RenderInto(patch, samples);
        for (float s : samples)
            if (!(s >= -1.0f && s <= 1.0f)) std::abort();  // soft clipping keeps every sample in range
    }
    return 0;
}
