/*
 * Plays records through a SoundManager on a null device and checks what the recorder and the trace
 * caught. The first fixture covers the limit on overlapping plays, the volume and the pitch: the
 * manager counts each play on the record passed in, and frames must run before that count falls
 * again. The second covers mute, which has to agree in the preference, IsMute and the source, and
 * has to carry over to the next launch through a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/sound/SoundPitch.h"
#include "game/sound/SoundSeqPitch.h"
#include "tests/game/sound/SoundFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// The store is declared ahead of the launch and so outlives it, as the scene is handed its
// address. The manager reference comes last because it binds to a pointer that the launch sets in
// its constructor.
class SoundManagerTest : public ::testing::Test {
  protected:
    // Half a second: each play stays counted for 0.3 s, 18 frames.
    engine::AudioClip bounce = SilentClip("bounce", 0.5f);
    engine::AudioClip chime = SilentClip("chime", 0.5f);
    engine::Prefs prefs;  // in memory
    SoundLaunch game{prefs};
    SoundManager& manager = *game.manager;

    // Volumes of the plays that reached the source, in order. A dropped play leaves no entry here,
    // only in the trace.
    std::vector<float> Volumes() const {
        std::vector<float> volumes;
        for (const engine::RecordedPlay& play : game.recorder.Plays()) volumes.push_back(play.volume);
        return volumes;
    }
};

TEST_F(SoundManagerTest, OverlappingPlaysOfOneRecordGetQuieterUpToTheLimitAndFreeUpOneByOne) {
    Sound sound{&bounce, 0, "bounce"};
    manager.PlaySound(sound, true, 1.0f);
    game.Frames(5);
    for (int i = 0; i < 7; ++i) manager.PlaySound(sound, true, 1.0f);  // the last is the 8th
    ASSERT_EQ(game.recorder.Plays().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(Volumes()[i], 1.0f / static_cast<float>(i + 1)) << "play " << i + 1;
    EXPECT_EQ(sound.simultaneousPlayCount, 7);
    // Eight entries for seven plays: the refused one is traced too, marked as dropped and without
    // a volume.
    const std::vector<nlohmann::json> traced = game.trace.Named("sound");
    ASSERT_EQ(traced.size(), 8u);
    EXPECT_EQ(traced[7], (nlohmann::json{{"record", "bounce"}, {"dropped", true}}));
    EXPECT_FLOAT_EQ(traced[6]["volume"].get<float>(), 1.0f / 7.0f);

    game.Frames(10);  // 0.25 s after the first: still seven counted
    manager.PlaySound(sound, true, 1.0f);
    EXPECT_EQ(game.recorder.Plays().size(), 7u);

    // Now 19 frames, 0.317 s, have gone by since the first play but only 14, 0.233 s, since the
    // other six, so just one count is given back.
    game.Frames(4);  // past 0.3 s after the first, not yet after the other six
    EXPECT_EQ(sound.simultaneousPlayCount, 6);
    // The freed place makes this the seventh at once, hence 1/7 although it is the eighth play
    // recorded.
    manager.PlaySound(sound, true, 1.0f);
    ASSERT_EQ(game.recorder.Plays().size(), 8u);
    EXPECT_FLOAT_EQ(Volumes()[7], 1.0f / 7.0f);

    game.Frames(40);
    EXPECT_EQ(sound.simultaneousPlayCount, 0);
}

// Both records share one clip, which shows that the count belongs to the record: counted by clip,
// the second play would come out at 0.5.
TEST_F(SoundManagerTest, DifferentRecordsNeverLimitEachOther) {
    Sound first{&bounce, 0, "first"};
    Sound second{&bounce, 0, "second"};
    manager.PlaySound(first, true, 1.0f);
    manager.PlaySound(second, true, 1.0f);
    EXPECT_EQ(Volumes(), (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(SoundManagerTest, WithoutScalingEveryCopyGetsTheMaximumVolume) {
    Sound sound{&bounce};
    for (int i = 0; i < 3; ++i) manager.PlaySound(sound, false, 0.5f);
    EXPECT_EQ(Volumes(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(SoundManagerTest, ThePitchIsSetOnTheSourceJustBeforeEachPlay) {
    SoundPitch pass;
    pass.S = Sound{&chime, 0, "pass"};
    pass.Pitches = {1.5f, 2.0f};
    Sound plain{&bounce, 0, "plain"};
    manager.PlaySound(pass, true, 1.0f);
    manager.PlaySound(plain, true, 1.0f);  // back to natural pitch
    manager.PlaySound(pass, true, 1.0f);
    const auto& plays = game.recorder.Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].pitch, 1.5f);
    EXPECT_EQ(plays[1].pitch, 1.0f);
    EXPECT_EQ(plays[2].pitch, 2.0f);
    // No frame has run since the first play of this record, so it is still counted and the second
    // gets 0.5. The plain sound in between adds nothing to that count.
    EXPECT_EQ(game.trace.Named("sound")[2],
              (nlohmann::json{{"record", "pass"}, {"pitch", 2.0f}, {"volume", 0.5f}}));
}

// The pitch is read first and the clip taken afterwards, so the read that moves to the next entry
// pairs the old entry's pitch with the new entry's clip: the fourth play is A on E1, the seventh D
// on E0.
TEST_F(SoundManagerTest, APitchedSequencePlaysEachPitchWithTheEntryCurrentAfterTheRead) {
    engine::AudioClip e0Clip = SilentClip("E0", 0.05f), e1Clip = SilentClip("E1", 0.05f);
    constexpr float A = 1.0f, B = 1.1f, C = 1.2f, D = 2.0f, E = 2.1f;
    SoundSeqPitch combo;
    combo.Sounds.resize(2);
    combo.Sounds[0].S = Sound{&e0Clip};
    combo.Sounds[0].Pitches = {A, B, C};
    combo.Sounds[1].S = Sound{&e1Clip};
    combo.Sounds[1].Pitches = {D, E};
    for (int i = 0; i < 8; ++i) {
        manager.PlaySound(combo, true, 1.0f);
        game.Frames(4);  // each play ends its count before the next, so none is dropped
    }
    const std::vector<std::pair<float, std::string>> expected = {{A, "E0"}, {B, "E0"}, {C, "E0"}, {A, "E1"},
                                                                 {D, "E1"}, {E, "E1"}, {D, "E0"}, {B, "E0"}};
    const auto& plays = game.recorder.Plays();
    ASSERT_EQ(plays.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plays[i].pitch, expected[i].first) << "play " << i + 1;
        EXPECT_EQ(plays[i].clip, expected[i].second) << "play " << i + 1;
    }
}

class MuteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep runs side by side off each other's file. Removing
        // it beforehand makes the first launch start with nothing stored.
        file = fs::temp_directory_path() / ("ricochet-mute-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove(file);
    }
    void TearDown() override { fs::remove(file); }

    // A launch of the game: a fresh scene reading the preferences file from disk.
    struct Launch {
        // Has to stay ahead of the launch below, which takes it by reference while being built.
        engine::Prefs prefs;
        SoundLaunch game;
        explicit Launch(const fs::path& file) : prefs(file), game(prefs) {}
    };

    std::vector<std::string> MuteLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.text.rfind("SoundManager::Mute=", 0) == 0) lines.push_back(line.text);
        return lines;
    }

    engine::LogCapture log;
    engine::AudioClip clip = SilentClip("tone", 0.5f);
    fs::path file;
};

TEST_F(MuteTest, FirstLaunchSoundsAndAToggledMuteHoldsAtTheNextLaunch) {
    {
        Launch first(file);
        SoundManager& manager = *first.game.manager;
        EXPECT_FALSE(manager.IsMute.Value());
        EXPECT_FALSE(first.game.source->Mute());
        EXPECT_EQ(MuteLines(), (std::vector<std::string>{"SoundManager::Mute=False"}));

        manager.ToggleMute();
        EXPECT_EQ(first.prefs.GetInt(SoundManager::MUTE_PREF_KEY), SoundManager::MUTED);
        EXPECT_TRUE(manager.IsMute.Value());
        EXPECT_TRUE(first.game.source->Mute());
    }
    log.Clear();

    Launch second(file);
    SoundManager& manager = *second.game.manager;
    EXPECT_TRUE(manager.IsMute.Value());
    EXPECT_TRUE(second.game.source->Mute());
    // Start-up reports False before the stored mute is applied, so a muted launch logs two lines
    // where a sounding one logs a single line.
    EXPECT_EQ(MuteLines(), (std::vector<std::string>{"SoundManager::Mute=False", "SoundManager::Mute=True"}));

    // Everything through the source is silenced: one-shots and music alike.
    Sound sound{&clip};
    manager.PlaySound(sound, true, 1.0f);
    manager.PlayMusic(sound, true);
    const auto& plays = second.game.recorder.Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].muted);
    EXPECT_TRUE(plays[1].muted);
    EXPECT_TRUE(plays[1].loop);
}

TEST_F(MuteTest, TogglingTwiceStoresUnmutedAndSoundsAgain) {
    Launch launch(file);
    SoundManager& manager = *launch.game.manager;
    manager.ToggleMute();
    manager.ToggleMute();
    EXPECT_EQ(launch.prefs.GetInt(SoundManager::MUTE_PREF_KEY), SoundManager::UN_MUTED);
    EXPECT_FALSE(manager.IsMuted());
    EXPECT_FALSE(manager.IsMute.Value());
    EXPECT_FALSE(launch.game.source->Mute());
    EXPECT_EQ(MuteLines(), (std::vector<std::string>{"SoundManager::Mute=False", "SoundManager::Mute=True",
                                                     "SoundManager::Mute=False"}));
    Sound sound{&clip};
    manager.PlaySound(sound, true, 1.0f);
    EXPECT_FALSE(launch.game.recorder.Plays().back().muted);
}

// Mute is a match with MUTED, not a test for non-zero: a stored 7 comes up with sound on. The
// inner block ends the first store before the launch opens the same file.
TEST_F(MuteTest, AStoredValueOtherThanMutedMeansSound) {
    {
        engine::Prefs prefs(file);
        prefs.SetInt(SoundManager::MUTE_PREF_KEY, 7);
    }
    Launch launch(file);
    EXPECT_FALSE(launch.game.manager->IsMute.Value());
    EXPECT_FALSE(launch.game.source->Mute());
}

}  // namespace
}  // namespace game::test
