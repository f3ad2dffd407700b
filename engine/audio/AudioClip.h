#pragma once
// A mono sound held in memory as float samples in [-1, 1]. Clips are made once at scene start (the
// synth, a loader) and kept by an AudioLibrary; everything else points at them. A clip is move-only:
// its id is what devices key their uploaded buffers on, so two clips never share one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Samples outside [-1, 1] are clamped; a sample rate below 1 Hz is taken as 1 Hz.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // 16-bit PCM, scaled so that 32767 reads as 1.
    static AudioClip FromInt16(std::string name, int sampleRate, std::span<const int16_t> samples);

    AudioClip(AudioClip&&) noexcept = default;
    AudioClip& operator=(AudioClip&&) noexcept = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    const std::vector<float>& Samples() const { return _samples; }
    size_t SampleCount() const { return _samples.size(); }
    float Length() const;                // seconds at natural pitch
    float Peak() const;                  // largest absolute sample
    uint64_t Id() const { return _id; }  // unique in the process, never reused

  private:
    std::string _name;
    int _sampleRate;
    std::vector<float> _samples;
    uint64_t _id;
};

}  // namespace engine
