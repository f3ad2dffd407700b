#pragma once
// Turns a SynthPatch into a clip. The game ships no sound files: every clip it plays is made here
// at scene start. Rendering is deterministic (the same patch gives the same samples, noise
// included), soft-clips the mix so it stays within [-1, 1], and fades both ends so nothing clicks.
// Any patch renders: values out of range are clamped (see ValidatePatch to refuse them instead).
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthPatch.h"

namespace engine {

class Synth {
  public:
    static constexpr int MIN_SAMPLE_RATE = 8000;
    static constexpr int MAX_SAMPLE_RATE = 192000;
    static constexpr float MAX_SECONDS = 30.0f;        // longer patches are cut: a typo must not eat memory
    static constexpr float MIN_RAMP_SECONDS = 0.001f;  // shortest attack or release: faster ones click

    static AudioClip Render(const SynthPatch& patch);
    // Renders into samples (resized to fit), for callers that reuse one buffer.
    static void RenderInto(const SynthPatch& patch, std::vector<float>& samples);

    // Seconds the patch lasts: the end of its last voice.
    static float Length(const SynthPatch& patch);
    static int SampleRate(const SynthPatch& patch);  // the patch's rate, clamped

    // Mix levels up to SOFT_CLIP_KNEE pass unchanged; louder ones bend smoothly towards 1.
    static constexpr float SOFT_CLIP_KNEE = 0.75f;
    static float SoftClip(float x);
};

}  // namespace engine
