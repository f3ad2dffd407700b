#include "engine/audio/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/PlayRecorder.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthPresets.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/TestClips.h"

namespace engine {
namespace {

using testing::ToneClip;

// OpenAL Soft reads its driver list once per process, at the first device it opens. CTest sets
// ALSOFT_DRIVERS=null already; this keeps a hand-run binary on the same silent driver.
class OpenAlDeviceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }

    // The mixer runs in real time: poll until the voice is done, with a generous limit.
    static bool WaitUntilFinished(AudioDevice& device, VoiceId voice) {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + seconds(5);
        while (steady_clock::now() < deadline) {
            device.Update(0.01f);
            if (!device.IsPlaying(voice)) return true;
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    }
};

TEST_F(OpenAlDeviceTest, OpensTheSilentDriverAndPlaysThroughIt) {
    OpenAlDevice device;
    ASSERT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.Audible());
    EXPECT_NE(device.Name().find("openal"), std::string_view::npos);

    PlayRecorder recorder(device);
    const AudioClip bounce = Synth::Render(SynthPresets::Bounce());
    device.Prepare(bounce);
    const VoiceId voice = device.Play(bounce, {.volume = 0.7f, .pitch = 1.25f});
    EXPECT_TRUE(device.IsPlaying(voice));
    ASSERT_EQ(recorder.Plays().size(), 1u);
    EXPECT_EQ(recorder.Plays()[0].clip, "bounce");
    EXPECT_FLOAT_EQ(recorder.Plays()[0].pitch, 1.25f);

    // Our clock is not advanced here beyond the polling: the voice must end because the mixer
    // says so, about 0.1 s of wall time later.
    EXPECT_TRUE(WaitUntilFinished(device, voice));
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST_F(OpenAlDeviceTest, ReusesItsVoicesUnderLoadAndStopsAndLoopsOnRequest) {
    OpenAlDevice device;
    ASSERT_TRUE(device.IsOpen());
    const AudioClip tone = ToneClip("tone", 0.5f);
    const AudioClip other = ToneClip("other", 0.5f);
    for (int i = 0; i < AudioDevice::VOICE_COUNT + 8; ++i)
        device.Play(i % 2 ? tone : other, {.volume = 0.1f});
    EXPECT_EQ(device.PlayingCount(), AudioDevice::VOICE_COUNT);
    EXPECT_EQ(device.StolenCount(), 8);

    const VoiceId loop = device.Play(tone, {.loop = true});
    device.Pause(loop);
    EXPECT_TRUE(device.IsPaused(loop));
    device.Resume(loop);
    device.SetMuted(loop, true);
    device.SetPitch(loop, 3.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the 0.5 s clip at 3x
    device.Update(0.3f);
    EXPECT_TRUE(device.IsPlaying(loop)) << "a looping voice ran out";
    device.Stop(loop);
    EXPECT_FALSE(device.IsPlaying(loop));
}

TEST_F(OpenAlDeviceTest, WithoutAnOutputItWarnsAndStandsInForTheNullDevice) {
    LogCapture log;
    OpenAlDevice device("no such output");
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.Audible());
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "OpenAL: no output device could be opened (no such output); the game plays on without sound"));

    PlayRecorder recorder(device);
    const AudioClip tone = ToneClip("tone", 0.1f);
    device.Prepare(tone);
    const VoiceId voice = device.Play(tone, {.volume = 0.5f});
    EXPECT_EQ(recorder.Count("tone"), 1);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Update(0.11f);
    EXPECT_FALSE(device.IsPlaying(voice)) << "without a mixer the clock decides";
}

}  // namespace
}  // namespace engine
