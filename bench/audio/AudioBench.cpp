// What sound costs the game: making a clip at scene start, and a one-shot in a running frame,
// which must not allocate (a bounce plays on most frames of a run).
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthPresets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

// A 0.3 s patch of the kind the game uses: a swept blip with an overtone over a soft noise layer.
engine::SynthPatch ThreeTenthsPatch() {
    engine::SynthPatch patch = engine::SynthPresets::Bounce();
    patch.voices[0].seconds = 0.3f;
    engine::SynthVoice air = engine::SynthPresets::NoiseBurst().voices[0];
    air.seconds = 0.3f;
    air.volume = 0.15f;
    patch.voices.push_back(air);
    return patch;
}

void BM_SynthRender300ms(benchmark::State& state) {
    const engine::SynthPatch patch = ThreeTenthsPatch();
    for (auto _ : state) {
        engine::AudioClip clip = engine::Synth::Render(patch);
        benchmark::DoNotOptimize(clip.Samples().data());
    }
    state.counters["samples"] = static_cast<double>(engine::Synth::Render(patch).SampleCount());
}
BENCHMARK(BM_SynthRender300ms)->Unit(benchmark::kMicrosecond);

void BM_SynthRenderChimePreset(benchmark::State& state) {
    const engine::SynthPatch patch = engine::SynthPresets::Chime();
    std::vector<float> samples;
    for (auto _ : state) {
        engine::Synth::RenderInto(patch, samples);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_SynthRenderChimePreset)->Unit(benchmark::kMicrosecond);

// One-shots through an AudioSource on the null device, with the frame's voice reclaim, after a
// warm-up that fills and recycles every voice. Fails if a single play allocates.
void BM_OneShotOnNullDevice(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::NullDevice device;
    engine::Scene scene;
    engine::FrameLoop loop(scene);
    device.Attach(loop);
    scene.SetService<engine::AudioDevice>(&device);
    engine::AudioSource& source = scene.CreateObject("Sound").AddComponent<engine::AudioSource>();
    scene.BeginPlay();
    const engine::AudioClip clip = engine::Synth::Render(engine::SynthPresets::Bounce());
    int heard = 0;
    device.AddPlayListener([&heard](const engine::PlayReport&) { ++heard; });
    for (int i = 0; i < 4 * engine::AudioDevice::VOICE_COUNT; ++i) {
        source.SetPitch(1.0f + 0.01f * static_cast<float>(i % 7));
        source.PlayOneShot(clip, 0.5f);
        loop.RunFrame(1.0f / 60.0f);
    }

    const bench::AllocationScope allocations;
    int64_t plays = 0;
    for (auto _ : state) {
        source.SetPitch(1.0f + 0.01f * static_cast<float>(plays % 7));
        source.PlayOneShot(clip, 0.5f);
        device.Update(1.0f / 60.0f);
        ++plays;
    }
    const uint64_t allocated = allocations.Count();
    state.counters["allocs_per_play"] =
        plays ? static_cast<double>(allocated) / static_cast<double>(plays) : 0.0;
    state.counters["voices_cut_off"] = device.StolenCount();
    benchmark::DoNotOptimize(heard);
    if (allocated != 0) state.SkipWithError("a one-shot allocated in a steady frame");
}
BENCHMARK(BM_OneShotOnNullDevice);

}  // namespace
