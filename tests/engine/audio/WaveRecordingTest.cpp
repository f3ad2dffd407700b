// Records what the real device mixes through OpenAL Soft's wave-file driver and checks that our
// sound reached the file. Its own binary: OpenAL Soft reads its configuration once per process,
// so no other test may have opened a device before this one does.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/audio/OpenAlDevice.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthPresets.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

uint32_t Read32(const std::vector<char>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint16_t Read16(const std::vector<char>& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Largest absolute sample of a RIFF wave file of 16-bit integer or 32-bit float samples, plain or
// extensible; nullopt when the file is not one of those.
std::optional<float> WavePeak(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint16_t format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Read32(b, at + 4);
        const size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            format = Read16(b, body);
            bits = Read16(b, body + 14);
            if (format == 0xFFFE && body + 26 <= b.size()) format = Read16(b, body + 24);  // sub-format
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            const size_t end = std::min(b.size(), body + size);
            float peak = 0.0f;
            if (format == 1 && bits == 16) {
                for (size_t i = body; i + 2 <= end; i += 2)
                    peak = std::max(peak, std::abs(static_cast<int16_t>(Read16(b, i)) / 32768.0f));
            } else if (format == 3 && bits == 32) {
                for (size_t i = body; i + 4 <= end; i += 4) {
                    float s;
                    std::memcpy(&s, b.data() + i, 4);
                    peak = std::max(peak, std::abs(s));
                }
            } else {
                return std::nullopt;
            }
            return peak;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

TEST(WaveRecording, TheMixReachesTheWaveFile) {
    const fs::path dir = fs::temp_directory_path() / ("ricochet_wave_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path conf = dir / "alsoft.conf";
    const fs::path wave = dir / "out.wav";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wave.string() << "\n";
    // The environment's driver list beats the file's, and CTest names the null driver there.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    {
        OpenAlDevice device;
        if (!device.IsOpen()) fs::remove_all(dir);
        ASSERT_TRUE(device.IsOpen()) << "OpenAL Soft's wave driver did not open";
        const AudioClip chime = Synth::Render(SynthPresets::Chime());
        const VoiceId voice = device.Play(chime, {.volume = 1.0f});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            device.Update(0.02f);
        }
        EXPECT_FALSE(device.IsPlaying(voice));
    }  // closing the device finishes the file

    const std::optional<float> peak = WavePeak(wave);
    fs::remove_all(dir);
    ASSERT_TRUE(peak) << "the wave file is missing or not 16-bit or float PCM";
    EXPECT_GT(*peak, 0.1f) << "the recording is silent";
}

}  // namespace
}  // namespace engine
