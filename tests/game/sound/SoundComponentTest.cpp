#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"
#include "game/sound/SoundComponent.h"
#include "tests/game/sound/SoundFixture.h"

namespace game::test {
namespace {

// The cue holder on a playing scene, following a run controller and flag holder that live outside
// it, with the sound manager beside it so the cues are heard through the recorder.
class SoundComponentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surrogate.Manager = &flags;
        cues = &launch.scene.CreateObject("SoundComponent").AddComponent<SoundComponent>();
        cues->_surrogate = &surrogate;
        cues->TouchPlayer.Sounds = {Sound{&clips[0]}, Sound{&clips[1]}, Sound{&clips[2]}};
        cues->PassRoad.S = Sound{&clips[3]};
        cues->PassRoad.Pitches = {1.0f, 1.25f, 1.5f};
        cues->Combo.Sounds.resize(2);
        cues->Combo.Sounds[0].S = Sound{&clips[4]};
        cues->Combo.Sounds[0].Pitches = {A, B, C};
        cues->Combo.Sounds[1].S = Sound{&clips[5]};
        cues->Combo.Sounds[1].Pitches = {D, E};
        launch.Frames(1);  // the cue holder's Start
    }

    // A few bounces, pass-road and combo sounds, as a run plays them.
    void PlayARun() {
        for (int i = 0; i < 2; ++i) manager.PlaySound(cues->TouchPlayer.Sound(), true, 1.0f);
        for (int i = 0; i < 2; ++i) manager.PlaySound(cues->PassRoad, true, 1.0f);
        for (int i = 0; i < 5; ++i) manager.PlaySound(cues->Combo, true, 1.0f);
        launch.Frames(30);  // every play has stopped counting
        launch.recorder.Clear();
    }

    // What the next bounce, pass-road and combo sounds are: clip names and pitches.
    std::vector<std::pair<std::string, float>> NextCues() {
        manager.PlaySound(cues->TouchPlayer.Sound(), true, 1.0f);
        manager.PlaySound(cues->PassRoad, true, 1.0f);
        manager.PlaySound(cues->Combo, true, 1.0f);
        std::vector<std::pair<std::string, float>> heard;
        for (const engine::RecordedPlay& play : launch.recorder.Plays())
            heard.emplace_back(play.clip, play.pitch);
        return heard;
    }

    static constexpr float A = 1.0f, B = 1.1f, C = 1.2f, D = 2.0f, E = 2.1f;
    engine::LogCapture log;
    std::vector<engine::AudioClip> clips = [] {
        std::vector<engine::AudioClip> made;
        for (const char* name : {"bounce0", "bounce1", "bounce2", "pass", "combo0", "combo1"})
            made.push_back(SilentClip(name, 0.1f));
        return made;
    }();
    GameFlagManager flags;
    KVSurrogate surrogate;
    engine::Prefs prefs;
    SoundLaunch launch{prefs};
    SoundManager& manager = *launch.manager;
    SoundComponent* cues = nullptr;
};

TEST_F(SoundComponentTest, ARunsEndRewindsTheCuesWhileTheComboEntriesKeepTheirPlace) {
    PlayARun();  // combo: a b c a(E0) d(E1); E0 has handed out 4 pitches, E1 one
    flags.GamePhase.SetValue(KVGamePhase::GameRunning);
    flags.GamePhase.SetValue(KVGamePhase::GameResult);
    EXPECT_EQ(cues->TouchPlayer.index, 0);
    EXPECT_EQ(cues->PassRoad.index, 0);
    EXPECT_EQ(cues->Combo.index, 0);
    EXPECT_EQ(cues->Combo.pitchIndex, 0);
    EXPECT_EQ(cues->Combo.Sounds[0].index, 4);
    EXPECT_EQ(cues->Combo.Sounds[1].index, 1);
    // The first bounce clip, the first pass-road pitch, and the first combo entry where it stopped.
    using Heard = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(NextCues(), (Heard{{"bounce0", 1.0f}, {"pass", 1.0f}, {"combo0", B}}));
}

TEST_F(SoundComponentTest, OtherPhasesLeaveTheCuesWhereTheyAre) {
    PlayARun();
    for (KVGamePhase phase : {KVGamePhase::GameRunning, KVGamePhase::GameRevive, KVGamePhase::GameRunning,
                              KVGamePhase::GameStart}) {
        flags.GamePhase.SetValue(phase);
        EXPECT_EQ(cues->TouchPlayer.index, 2) << KVGamePhaseName(phase);
        EXPECT_EQ(cues->PassRoad.index, 2) << KVGamePhaseName(phase);
        EXPECT_EQ(cues->Combo.index, 1) << KVGamePhaseName(phase);
        EXPECT_EQ(cues->Combo.pitchIndex, 1) << KVGamePhaseName(phase);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SoundComponentTest, AnUnknownPhaseIsRejectedByName) {
    PlayARun();
    flags.GamePhase.SetValue(static_cast<KVGamePhase>(9));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Lines().back().text.find("phase"), std::string::npos);
    EXPECT_EQ(cues->TouchPlayer.index, 2);
}

}  // namespace
}  // namespace game::test
