// The background track: it starts with the scene, loops on a source of its own at the scene's
// level under the cues, falls silent with the mute switch and holds while the game is paused.
#include "tests/e2e/Scenario.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/ui/Button.h"
#include "game/sound/SoundManager.h"

namespace e2e {
namespace {

TEST(E2eMusic, TheTrackLoopsUnderTheCuesOnItsOwnSource) {
    Scenario s;
    s.Frames(2);
    game::SoundManager& sound = s.Game().Sounds();
    const engine::AudioSource* music = sound.musicSource;
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music, sound.audioSource) << "the cues' pitch changes would retune the track";
    ASSERT_NE(music->Clip(), nullptr);
    EXPECT_EQ(music->Clip()->Name(), ShippedConfig().BackgroundMusic.music);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    EXPECT_FLOAT_EQ(music->Volume(), ShippedConfig().BackgroundMusic.volume);
    EXPECT_LT(music->Volume(), sound.audioSource->Volume());
    ASSERT_EQ(s.Count("music"), 1u);
    EXPECT_EQ(s.trace.Named("music")[0].fields["state"], "play");

    // A run's cues retune the cue source; the track keeps its pitch.
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    EXPECT_FLOAT_EQ(music->Pitch(), 1.0f);
    EXPECT_TRUE(music->IsPlaying());
}

TEST(E2eMusic, TheMuteSwitchSilencesTheTrackAndThePauseHoldsIt) {
    Scenario s;
    s.Frames(2);
    game::SoundManager& sound = s.Game().Sounds();
    const engine::AudioSource* music = sound.musicSource;
    ASSERT_NE(music, nullptr);
    ASSERT_FALSE(music->Mute());

    s.PressOn(s.Screens().unMuteButton);
    EXPECT_TRUE(sound.IsMute.Value());
    EXPECT_TRUE(music->Mute());
    EXPECT_TRUE(music->IsPlaying()) << "muted, not stopped: it comes back where it is";
    s.PressOn(s.Screens().muteButton);
    EXPECT_FALSE(music->Mute());

    engine::Application& app = s.runtime->Engine().App();
    app.SetPaused(true);
    EXPECT_FALSE(music->IsPlaying());
    app.SetPaused(false);
    EXPECT_TRUE(music->IsPlaying());
    std::vector<std::string> states;
    for (const Event& e : s.trace.Named("music")) states.push_back(e.fields["state"]);
    EXPECT_EQ(states, (std::vector<std::string>{"play", "pause", "resume"}));
}

}  // namespace
}  // namespace e2e
