/*
 * Checks the component that lets a scene object make sounds. It plays in two ways: one clip of its
 * own, which follows later volume and pitch changes, and any number of overlapping one-shots,
 * which keep the pitch they started with. Both go to the audio device found as a scene service,
 * tagged with the source as owner, so stopping, muting or disabling a source reaches just its own
 * voices. The tests step the frame loop by hand and read the results from the device and a
 * recorder.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/NullDevice.h"
#include "engine/audio/PlayRecorder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/TestClips.h"

namespace engine {
namespace {

using testing::ToneClip;

constexpr float FRAME = 1.0f / 60.0f;

// A playing scene with one AudioSource and the null device as its audio service, run frame by frame.
class AudioSourceTest : public ::testing::Test {
  protected:
    // The device is attached to the loop so that running frames moves its clock, and it is
    // registered as a service before play begins.
    AudioSourceTest() {
        device.Attach(loop);
        scene.SetService<AudioDevice>(&device);
        source = &scene.CreateObject("Sound").AddComponent<AudioSource>();
        scene.BeginPlay();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) loop.RunFrame(FRAME);
    }
    // Needs at least one recorded play, since back() on an empty vector is undefined.
    const RecordedPlay& Last() const { return recorder.Plays().back(); }

    NullDevice device;  // outlives the scene, as the contract asks
    Scene scene;
    FrameLoop loop{scene};
    PlayRecorder recorder{device};
    AudioSource* source = nullptr;
    // 0.09 s: ends during the 6th frame of 1/60 s (still playing after 5).
    AudioClip blip = ToneClip("blip", 0.09f);
    AudioClip music = ToneClip("music", 0.5f);
};

// A one-shot's volume is the source's volume times its own, so 0.8 and 0.5 give 0.4. The pitch is
// read at the call, so the first play stays at 1.0 after the source moves to 1.5.
TEST_F(AudioSourceTest, OneShotsOverlapEachWithItsOwnVolumeAndTheirCallTimePitch) {
    source->SetVolume(0.8f);
    source->PlayOneShot(blip, 1.0f);
    source->SetPitch(1.5f);
    source->PlayOneShot(blip, 0.5f);
    source->PlayOneShot(blip, 0.25f);

    ASSERT_EQ(recorder.Plays().size(), 3u);
    EXPECT_FLOAT_EQ(recorder.Plays()[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(recorder.Plays()[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(recorder.Plays()[2].volume, 0.2f);
    EXPECT_FLOAT_EQ(recorder.Plays()[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(recorder.Plays()[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(recorder.Plays()[2].pitch, 1.5f);
    EXPECT_EQ(source->OneShotsPlaying(), 3);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots are not the source's own clip";
}

TEST_F(AudioSourceTest, ALaterPitchChangeLeavesRunningOneShotsAlone) {
    source->PlayOneShot(blip);
    source->SetPitch(4.0f);  // had it reached the one-shot, the blip would end within two frames
    RunFrames(5);
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    RunFrames(1);
    EXPECT_EQ(source->OneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, PlaysAreStampedWithTheFrameTheyHappenedIn) {
    RunFrames(3);
    source->PlayOneShot(blip);
    EXPECT_DOUBLE_EQ(Last().time, scene.GetTime().time);
    EXPECT_NEAR(Last().time, 3 * FRAME, 1e-6);
}

// Mute belongs to the source and not to single plays. It silences voices already running, also
// covers a one-shot started while muted, and is lifted from all of them together.
TEST_F(AudioSourceTest, MuteSilencesEverythingAtOnceAndComesBack) {
    source->SetClip(&music);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(blip);
    source->PlayOneShot(blip);
    ASSERT_EQ(device.AudibleCount(), 3);

    source->SetMute(true);
    EXPECT_EQ(device.AudibleCount(), 0);
    EXPECT_EQ(device.PlayingCount(), 3) << "muting silences, it does not stop";
    source->PlayOneShot(blip);
    EXPECT_TRUE(Last().muted);
    EXPECT_EQ(device.AudibleCount(), 0);

    source->SetMute(false);
    // The own clip, two earlier one-shots and the one started under mute make four. No frame has
    // run, so none has ended.
    EXPECT_EQ(device.AudibleCount(), 4);
    source->PlayOneShot(blip);
    EXPECT_FALSE(Last().muted);
}

TEST_F(AudioSourceTest, OwnClipFollowsVolumeAndPitchLiveAndLoops) {
    source->SetClip(&music);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(Last().loop);

    source->SetPitch(2.0f);  // 0.5 s of clip now lasts 0.25 s
    // Fourteen frames are about 0.233 s, just short of the 0.25 s, and two more bring it to about
    // 0.267 s.
    RunFrames(14);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(2);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    // Two seconds at pitch 2 are eight passes through the clip, all on a single voice.
    RunFrames(120);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(Last().loop);
    EXPECT_EQ(device.PlayingCount(), 1);
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnClipAndPauseHoldsIt) {
    source->SetClip(&music);
    source->Play();
    source->Play();
    EXPECT_EQ(device.PlayingCount(), 1) << "a second Play restarts, it does not stack";

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // A second is twice the length of the clip, so the clip could only go on after this if the
    // pause had held its position.
    RunFrames(60);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopAndDisableEndEverythingTheSourcePlays) {
    AudioSource& other = scene.CreateObject("Other").AddComponent<AudioSource>();
    other.PlayOneShot(blip);

    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(blip);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotsPlaying(), 0);
    EXPECT_EQ(other.OneShotsPlaying(), 1) << "another source's sounds are its own";

    source->Play();
    source->PlayOneShot(blip);
    // Deactivating the object must end both the own clip and the one-shot, with no call to Stop.
    source->Object().SetActive(false);
    EXPECT_EQ(device.PlayingCount(source), 0);

    other.PlayOneShot(blip);
    // Destroying the object cuts off the blip it has just started, so no voice outlives its owner.
    scene.Destroy(other.Object());
    EXPECT_EQ(device.PlayingCount(), 0);
}

// The missing device is met by a one-shot, a play and a mute, yet only one warning may be logged.
// The calls must do nothing else, and the source must not claim to play.
TEST(AudioSourceWithoutDevice, DropsItsSoundsWithOneWarning) {
    Scene scene;
    AudioSource& source = scene.CreateObject("Quiet").AddComponent<AudioSource>();
    scene.BeginPlay();
    const AudioClip blip = ToneClip("blip", 0.1f);
    LogCapture log;
    source.PlayOneShot(blip);
    source.SetClip(&blip);
    source.Play();
    source.SetMute(true);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AudioSource on Quiet: no audio device, its sounds are dropped"));
}

// The device is registered only after play has begun, so the source must look for it when a sound
// is asked for and not just once at the start.
TEST(AudioSourceWithoutDevice, FindsADeviceSetAfterItWoke) {
    NullDevice device;
    Scene scene;
    AudioSource& source = scene.CreateObject("Late").AddComponent<AudioSource>();
    scene.BeginPlay();
    scene.SetService<AudioDevice>(&device);
    PlayRecorder recorder(device);
    source.PlayOneShot(ToneClip("blip", 0.1f));
    EXPECT_EQ(recorder.Count("blip"), 1);
}

}  // namespace
}  // namespace engine
