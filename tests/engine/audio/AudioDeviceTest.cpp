/*
 * Checks the voice bookkeeping that audio devices share: which plays hold a voice, for how long,
 * and who is heard. Most tests run on the null device, where time moves only through Update, so
 * lengths can be checked exactly without waiting. A recorder listens to the device and keeps each
 * reported play with its settings. The suspend test swaps in a small device that notes the pause
 * calls reaching the back end, since the bookkeeping alone cannot show them.
 */
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/NullDevice.h"
#include "engine/audio/PlayRecorder.h"
#include "tests/engine/audio/TestClips.h"

namespace engine {
namespace {

using testing::ToneClip;

// The recorder is built on the device, so the device must stay declared before it.
class NullDeviceTest : public ::testing::Test {
  protected:
    NullDevice device;
    PlayRecorder recorder{device};
    AudioClip clip = ToneClip("tone", 0.1f);
};

TEST_F(NullDeviceTest, ReportsEveryPlayWithItsSettingsAndTime) {
    device.Play(clip, {.volume = 0.5f, .pitch = 1.5f});
    device.Update(0.25f);
    device.Play(clip, {.volume = 1.0f, .pitch = 0.75f, .loop = true, .muted = true});

    ASSERT_EQ(recorder.Plays().size(), 2u);
    const RecordedPlay& first = recorder.Plays()[0];
    EXPECT_EQ(first.clip, "tone");
    EXPECT_FLOAT_EQ(first.volume, 0.5f);
    EXPECT_FLOAT_EQ(first.pitch, 1.5f);
    EXPECT_FALSE(first.loop);
    EXPECT_FALSE(first.muted);
    EXPECT_DOUBLE_EQ(first.time, 0.0);
    const RecordedPlay& second = recorder.Plays()[1];
    EXPECT_TRUE(second.loop);
    EXPECT_TRUE(second.muted);
    EXPECT_DOUBLE_EQ(second.time, 0.25);
}

TEST_F(NullDeviceTest, ClampsWhatItPlaysAndReportsTheClampedValues) {
    struct Case {
        float volume, pitch;
        float reportedVolume, reportedPitch;
    };
    // Out-of-range values go to the nearest limit. NaN has no nearest limit, so a NaN volume
    // becomes silence and a NaN pitch becomes normal speed.
    const Case cases[] = {
        {2.0f, 100.0f, 1.0f, AudioDevice::MAX_PITCH},
        {-1.0f, 0.0f, 0.0f, AudioDevice::MIN_PITCH},
        {NAN, NAN, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        device.Play(clip, {.volume = c.volume, .pitch = c.pitch});
        ASSERT_EQ(recorder.Plays().size(), 1u);
        EXPECT_EQ(recorder.Plays()[0].volume, c.reportedVolume);
        EXPECT_EQ(recorder.Plays()[0].pitch, c.reportedPitch);
    }
}

TEST_F(NullDeviceTest, AVoiceLastsTheClipLengthOverItsPitch) {
    struct Case {
        float pitch;
        float stillPlayingAt, endedAt;  // seconds
    };
    // The clip lasts 0.1 s, so at pitch 2 it ends at 0.05 s and at pitch 0.5 at 0.2 s. The two
    // times of each case lie 0.01 s to either side of that.
    const Case cases[] = {{1.0f, 0.09f, 0.11f}, {2.0f, 0.04f, 0.06f}, {0.5f, 0.19f, 0.21f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        const VoiceId voice = device.Play(clip, {.pitch = c.pitch});
        device.Update(c.stillPlayingAt);
        EXPECT_TRUE(device.IsPlaying(voice));
        device.Update(c.endedAt - c.stillPlayingAt);
        EXPECT_FALSE(device.IsPlaying(voice));
        EXPECT_EQ(device.PlayingCount(), 0);
    }
}

// The one-shot plays 0.05 s, is held for a second, and plays 0.04 s more. That makes 0.09 s of its
// 0.1 s, so it is still going, and the last 0.02 s end it.
TEST_F(NullDeviceTest, LoopsUntilStoppedAndPauseHoldsThePosition) {
    const VoiceId loop = device.Play(clip, {.loop = true});
    const VoiceId once = device.Play(clip, {});
    device.Update(0.05f);
    device.Pause(once);
    device.Update(1.0f);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_TRUE(device.IsPaused(once));
    EXPECT_FALSE(device.IsPlaying(once));

    device.Resume(once);
    device.Update(0.04f);
    EXPECT_TRUE(device.IsPlaying(once)) << "a paused voice must not have aged";
    device.Update(0.02f);
    EXPECT_FALSE(device.IsPlaying(once));

    device.Stop(loop);
    EXPECT_FALSE(device.IsPlaying(loop));
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST_F(NullDeviceTest, WhenEveryVoiceIsBusyTheOldestOneShotMakesWayNotTheMusic) {
    const VoiceId music = device.Play(clip, {.loop = true});
    const VoiceId oldest = device.Play(clip, {});
    // Starts at 2 because the music and the oldest one-shot already hold two voices. The loop
    // fills the rest exactly, so nothing is stolen yet.
    for (int i = 2; i < AudioDevice::VOICE_COUNT; ++i) device.Play(clip, {});
    EXPECT_EQ(device.PlayingCount(), AudioDevice::VOICE_COUNT);
    EXPECT_EQ(device.StolenCount(), 0);

    const VoiceId newest = device.Play(clip, {});
    EXPECT_TRUE(device.IsPlaying(newest));
    EXPECT_FALSE(device.IsPlaying(oldest));
    EXPECT_TRUE(device.IsPlaying(music));
    EXPECT_EQ(device.StolenCount(), 1);
    EXPECT_EQ(device.PlayingCount(), AudioDevice::VOICE_COUNT);

    // The cut-off play's id now names nothing: using it must not touch the play that took its voice.
    device.Stop(oldest);
    device.SetMuted(oldest, true);
    EXPECT_TRUE(device.IsPlaying(newest));
    EXPECT_EQ(device.AudibleCount(), AudioDevice::VOICE_COUNT);
}

// An owner is just an address used as a tag. Muting one owner's voices leaves them playing, so
// they drop out of the audible count but not out of the playing count.
TEST_F(NullDeviceTest, OwnersAreStoppedAndMutedApart) {
    int a = 0, b = 0;  // any two addresses
    device.Play(clip, {.owner = &a});
    device.Play(clip, {.owner = &a});
    device.Play(clip, {.owner = &b});

    device.SetOwnerMuted(&a, true);
    EXPECT_EQ(device.AudibleCount(), 1);
    EXPECT_EQ(device.PlayingCount(&a), 2);
    device.StopOwner(&a);
    EXPECT_EQ(device.PlayingCount(&a), 0);
    EXPECT_EQ(device.PlayingCount(&b), 1);
}

TEST_F(NullDeviceTest, AnEmptyClipIsReportedButTakesNoVoice) {
    const AudioClip empty("empty", 8000, {});
    // The returned id tests false, as there is nothing to stop or pause later, yet listeners still
    // hear of the play.
    const VoiceId voice = device.Play(empty, {});
    EXPECT_FALSE(voice);
    EXPECT_EQ(device.PlayingCount(), 0);
    EXPECT_EQ(recorder.Count("empty"), 1);
}

TEST_F(NullDeviceTest, RemovedListenersHearNothingMore) {
    int heard = 0;
    const int id = device.AddPlayListener([&](const PlayReport&) { ++heard; });
    device.Play(clip, {});
    device.RemovePlayListener(id);
    device.Play(clip, {});
    EXPECT_EQ(heard, 1);
    // The recorder is a listener of its own and hears both plays, so removing one listener leaves
    // the others in place.
    EXPECT_EQ(recorder.Count("tone"), 2);
}

// Records what the back end was told, as a real mixer would hear it.
class SpyDevice final : public AudioDevice {
  public:
    std::string_view Name() const override { return "spy"; }
    bool Audible() const override { return true; }
    std::vector<std::pair<int, bool>> pauses;  // slot, paused

  protected:
    void PauseVoice(int slot, bool paused) override { pauses.emplace_back(slot, paused); }
};

TEST(AudioDeviceSuspend, HoldsEveryPlayingVoiceAndReleasesOnlyThoseItHeld) {
    SpyDevice device;
    const AudioClip clip = ToneClip("tone", 0.1f);
    const VoiceId music = device.Play(clip, {.loop = true});
    const VoiceId held = device.Play(clip, {});
    device.Pause(held);  // paused by the game before the window went away
    // Drops the call that the game's own pause just made, so that only calls from the suspend on
    // are compared.
    device.pauses.clear();

    device.Suspend(true);
    EXPECT_EQ(device.AudibleCount(), 0);
    EXPECT_TRUE(device.IsPlaying(music)) << "the voice book is untouched";
    const VoiceId during = device.Play(clip, {});
    device.Resume(held);
    // Music has slot 0, the paused voice slot 1 and the new play slot 2. Resuming slot 1 while
    // suspended changes only the bookkeeping, so no call for it appears here.
    EXPECT_EQ(device.pauses, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}}))
        << "the playing voice and the new play are held; the resumed one is not started";

    device.pauses.clear();
    device.Suspend(true);  // a second report of the same state changes nothing
    EXPECT_TRUE(device.pauses.empty());
    device.Suspend(false);
    // The voice resumed during the suspension counts as playing by now, so it is started together
    // with the other two.
    EXPECT_EQ(device.pauses.size(), 3u) << "every voice playing in the book goes on";
    EXPECT_EQ(device.AudibleCount(), 3);
    EXPECT_TRUE(device.IsPlaying(during));
}

}  // namespace
}  // namespace engine
