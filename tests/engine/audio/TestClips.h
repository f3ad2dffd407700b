#pragma once
// Small clips for device and source tests: their content does not matter, their length does.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::testing {

// A quiet 440 Hz tone of the given length at 8 kHz (short, so tests stay quick).
inline AudioClip ToneClip(std::string name, float seconds, int sampleRate = 8000) {
    std::vector<float> samples(static_cast<size_t>(std::lround(seconds * sampleRate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i / sampleRate));
    return AudioClip(std::move(name), sampleRate, std::move(samples));
}

}  // namespace engine::testing
