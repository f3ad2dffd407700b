// The shipped sound designs, rendered as the game renders them at start-up: short, silent at both
// ends, clear of clipping, at levels that sit together (bounces under the arrival cues), every cue
// its own design, and the pass and combo cues climbing as the player chains arrivals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include "game/scene/SceneConfigJson.h"
#include "game/scene/SceneSounds.h"

namespace game {
namespace {

constexpr float MAX_PEAK = 0.9f;
constexpr float MAX_SECONDS = 1.0f;
constexpr float EDGE_LEVEL = 1e-3f;  // first and last sample: a clip that starts or stops loud clicks
// The loudest 30 ms of every cue, in dB of full scale: nothing whispers, nothing shouts.
constexpr float QUIETEST_DB = -23.0f;
constexpr float LOUDEST_DB = -10.0f;
constexpr int COMBO_CLIMB = 9;  // plays of a combo streak that must each sound higher than the last

SceneConfig Shipped() {
    SceneConfig config;
    EXPECT_EQ(LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config), "");
    return config;
}

// Root mean square of the loudest 30 ms window, in dB.
float LoudestDb(const engine::AudioClip& clip) {
    const std::vector<float>& s = clip.Samples();
    const size_t window = std::min(s.size(), static_cast<size_t>(clip.SampleRate() * 30 / 1000));
    const size_t hop = std::max<size_t>(1, static_cast<size_t>(clip.SampleRate() / 400));
    double loudest = 0.0;
    for (size_t start = 0; start + window <= s.size(); start += hop) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(s[i]) * s[i];
        loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    return static_cast<float>(10.0 * std::log10(std::max(loudest, 1e-12)));
}

class ShippedSounds : public ::testing::Test {
  protected:
    SceneConfig config = Shipped();
    float Loudness(const std::string& design) {
        return LoudestDb(engine::Synth::Render(config.soundDesigns.at(design)));
    }
    // The pitch a design sounds at, in hertz, before any play pitch: that of its first voice.
    float Fundamental(const std::string& design) {
        return config.soundDesigns.at(design).voices.front().startHz;
    }
};

TEST_F(ShippedSounds, AreShortSilentAtTheirEndsAndClearOfClipping) {
    ASSERT_FALSE(config.soundDesigns.empty());
    for (const auto& [name, patch] : config.soundDesigns) {
        SCOPED_TRACE(name);
        const engine::AudioClip clip = engine::Synth::Render(patch);
        ASSERT_GT(clip.SampleCount(), 0u);
        if (name != config.BackgroundMusic.music) {
            EXPECT_LE(clip.Length(), MAX_SECONDS);
        }
        EXPECT_LE(clip.Peak(), MAX_PEAK);
        EXPECT_LE(std::abs(clip.Samples().front()), EDGE_LEVEL);
        EXPECT_LE(std::abs(clip.Samples().back()), EDGE_LEVEL);
        const float db = LoudestDb(clip);
        EXPECT_GE(db, QUIETEST_DB);
        EXPECT_LE(db, LOUDEST_DB);
    }
}

// The background track loops: a few seconds long, its joint no rougher than any step inside it, every
// note in C major (the key of the combo cues, whose pitches climb a C pentatonic, and of the pass
// cue's first interval), and at its scene level well under the cues.
TEST_F(ShippedSounds, TheMusicLoopsSeamlesslyInKeyUnderTheCues) {
    const engine::SynthPatch& patch = config.soundDesigns.at(config.BackgroundMusic.music);
    const engine::AudioClip clip = engine::Synth::Render(patch);
    EXPECT_GE(clip.Length(), 4.0f);
    EXPECT_LE(clip.Length(), 12.0f);
    const std::vector<float>& s = clip.Samples();
    float biggestStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), biggestStep);
    EXPECT_LE(std::abs(s.front()), EDGE_LEVEL);
    EXPECT_LE(std::abs(s.back()), EDGE_LEVEL);
    for (const engine::SynthVoice& voice : patch.voices) {
        EXPECT_LE(voice.delay + voice.seconds, clip.Length() + 1e-3f) << "a voice runs past the joint";
        const int semitone = static_cast<int>(std::lround(12.0 * std::log2(voice.startHz / 261.6256)));
        const int pitchClass = ((semitone % 12) + 12) % 12;  // 0 = C
        EXPECT_TRUE(pitchClass == 0 || pitchClass == 2 || pitchClass == 4 || pitchClass == 5 ||
                    pitchClass == 7 || pitchClass == 9 || pitchClass == 11)
            << voice.startHz << " Hz is out of key";
    }
    const float musicDb = LoudestDb(clip) + 20.0f * std::log10(config.BackgroundMusic.volume);
    EXPECT_LT(musicDb, Loudness(config.SoundComponent.PassRoad.S) - 12.0f);
    for (const PitchedSoundRef& combo : config.SoundComponent.Combo)
        EXPECT_LT(musicDb, Loudness(combo.S) - 12.0f);
}

TEST_F(ShippedSounds, BouncesSitUnderTheCuesThatReward) {
    float loudestBounce = -100.0f;
    for (const SoundRef& bounce : config.SoundComponent.TouchPlayer)
        loudestBounce = std::max(loudestBounce, Loudness(bounce));
    EXPECT_LT(loudestBounce, Loudness(config.SoundComponent.PassRoad.S));
    for (const PitchedSoundRef& combo : config.SoundComponent.Combo)
        EXPECT_LT(loudestBounce, Loudness(combo.S));
    EXPECT_LT(loudestBounce, Loudness(config.Diamond.GetCoin));
}

TEST_F(ShippedSounds, GiveEveryCueItsOwnDesign) {
    std::vector<SoundRef> cues{config.Player.PlayerFall,         config.ColorWall.ChangeColorSound,
                               config.BrokenWall.CrackSound.S,   config.BrokenWall.BrokenSound,
                               config.ColorGate.PassRoad,        config.ColorGate.BanRoad,
                               config.ColorGate.BounceSound,     config.Diamond.GetCoin,
                               config.SoundComponent.PassRoad.S, config.UIController.UI,
                               config.UIController.Revive};
    for (const SoundRef& bounce : config.SoundComponent.TouchPlayer) cues.push_back(bounce);
    for (const PitchedSoundRef& combo : config.SoundComponent.Combo) cues.push_back(combo.S);
    std::set<SoundRef> distinct(cues.begin(), cues.end());
    EXPECT_EQ(distinct.size(), cues.size());
}

TEST_F(ShippedSounds, ClimbWithEveryArrivalOfAStreak) {
    const std::vector<float>& pass = config.SoundComponent.PassRoad.Pitches;
    ASSERT_GT(pass.size(), 1u);
    EXPECT_EQ(std::adjacent_find(pass.begin(), pass.end(), [](float a, float b) { return b <= a; }),
              pass.end())
        << "the pass-road pitches rise from one arrival to the next";

    engine::AudioLibrary clips;
    RenderSoundDesigns(config, clips);
    SoundSeqPitch combo = MakeSoundSeqPitch(clips, config.SoundComponent.Combo, "SoundComponent.Combo");
    // Two streaks: the ball rewinds the sequence between them, and the second must climb from the
    // bottom again, whatever positions the entries kept.
    for (int streak = 0; streak < 2; ++streak) {
        SCOPED_TRACE("streak " + std::to_string(streak));
        combo.Reset();
        float previous = 0.0f;
        for (int play = 0; play < COMBO_CLIMB; ++play) {
            const float pitch = combo.Pitch();  // read first, as the sound manager does
            const engine::AudioClip* clip = combo.Sound().clip;
            ASSERT_NE(clip, nullptr);
            const float heard = Fundamental(clip->Name()) * pitch;
            EXPECT_GT(heard, previous * 1.02f) << "play " << play << " (" << clip->Name() << ")";
            previous = heard;
        }
    }
}

}  // namespace
}  // namespace game
