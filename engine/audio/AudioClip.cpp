/*
 * Turns raw samples into clips that the mixer can use as they are. Float samples and 16-bit PCM
 * both end in the same constructor, which bounds the sample rate and every sample and draws the
 * clip's id, so Length can divide without checking for zero.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Atomic, so clips built on different threads still get different ids; relaxed order is enough
// because only uniqueness matters.
uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)),
      _sampleRate(std::max(sampleRate, 1)),
      _samples(std::move(samples)),
      _id(NextClipId()) {
    // A NaN would poison every mix it reaches; it becomes silence here.
    for (float& s : _samples) s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
}

// The lowest input, -32768, divides to just under -1, and the constructor's clamp brings it back
// to -1.
AudioClip AudioClip::FromInt16(std::string name, int sampleRate, std::span<const int16_t> samples) {
    std::vector<float> converted(samples.size());
    std::transform(samples.begin(), samples.end(), converted.begin(),
                   [](int16_t s) { return static_cast<float>(s) / 32767.0f; });
    return AudioClip(std::move(name), sampleRate, std::move(converted));
}

float AudioClip::Length() const {
    return static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate);
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : _samples) peak = std::max(peak, std::abs(s));
    return peak;
}

}  // namespace engine
