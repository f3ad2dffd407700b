/*
 * Checks the sound records on their own, with no device or scene: which clip and pitch each read
 * hands out, what a reset rewinds and what the text forms say. On a plain sequence Sound() itself
 * moves on to the next clip. On a pitched sequence only Pitch() moves on, so there the pitch is
 * read first and the clip after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/sound/Sound.h"
#include "game/sound/SoundPitch.h"
#include "game/sound/SoundSeq.h"
#include "game/sound/SoundSeqPitch.h"

namespace game {
namespace {

// Clips are opaque to the records: distinct addresses stand in for distinct clips.
alignas(8) char CLIP_TOKENS[4];
// Takes 0 to 3. The pointer may be compared but not dereferenced, since no AudioClip lives there.
const engine::AudioClip* Clip(int i) {
    return reinterpret_cast<const engine::AudioClip*>(&CLIP_TOKENS[i]);
}

TEST(SoundSeqTest, RotatesThroughItsClipsAndStartsOverAfterReset) {
    SoundSeq seq;
    seq.Sounds = {{Clip(0), 0}, {Clip(1), 0}, {Clip(2), 0}};
    for (int expected : {0, 1, 2, 0, 1}) EXPECT_EQ(seq.Sound().clip, Clip(expected));
    seq.Reset();
    EXPECT_EQ(seq.Sound().clip, Clip(0));
}

TEST(SoundSeqTest, HandsOutTheStoredSoundSoPlayCountsStick) {
    SoundSeq seq;
    seq.Sounds = {{Clip(0), 0}, {Clip(1), 0}};
    seq.Sound().simultaneousPlayCount += 1;
    EXPECT_EQ(seq.Sounds[0].simultaneousPlayCount, 1);
}

TEST(SoundPitchTest, OnePitchIsAlwaysThatPitch) {
    SoundPitch sound;
    sound.Pitches = {1.25f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sound.Pitch(), 1.25f);
}

class SoundSeqPitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundPitch e0, e1;
        e0.S.clip = Clip(0);
        e0.Pitches = {A, B, C};
        e1.S.clip = Clip(1);
        e1.Pitches = {D, E};
        seq.Sounds = {e0, e1};
    }
    static constexpr float A = 1.0f, B = 1.1f, C = 1.2f, D = 2.0f, E = 2.1f;
    SoundSeqPitch seq;
};

// The fourth read still takes its pitch from the first entry, whose own index wraps to A, and then
// moves on, so Sound() already gives the second clip. Back at the first entry, four pitches have
// been handed out and 4 % 3 = 1, so it resumes at B.
TEST_F(SoundSeqPitchTest, EachEntryStaysForOneReadMoreThanItHasPitches) {
    const float pitches[] = {A, B, C, A, D, E, D, B, C, A};
    const int entries[] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(seq.Pitch(), pitches[i]) << "read " << i + 1;
        EXPECT_EQ(seq.Sound().clip, Clip(entries[i])) << "read " << i + 1;
    }
    EXPECT_EQ(seq.allLength, 5);
    EXPECT_EQ(seq.pitchLength, (std::vector<int>{3, 2}));
}

// Reset leaves the entries' own indices alone: the first has handed out four of the seven pitches,
// so B comes next, not A.
TEST_F(SoundSeqPitchTest, ResetGoesBackToTheFirstEntryWhereThatEntryStopped) {
    for (int i = 0; i < 7; ++i) seq.Pitch();
    seq.Reset();
    EXPECT_EQ(seq.Sound().clip, Clip(0));
    EXPECT_EQ(seq.Pitch(), B);
}

TEST_F(SoundSeqPitchTest, SoundDoesNotAdvanceAndTheLengthCacheIgnoresLaterEdits) {
    EXPECT_EQ(&seq.Sound(), &seq.Sound());
    seq.Pitch();
    seq.Sounds[0].Pitches.push_back(9.0f);  // edited after the first read: still 3 for the cache
    for (int i = 0; i < 3; ++i) seq.Pitch();
    // With the cached length of 3, four reads reach the second entry; a length of 4 would need a
    // fifth.
    EXPECT_EQ(seq.Sound().clip, Clip(1));
}

TEST(SoundRecordsTest, EmptyListsStaySilentAtNaturalPitch) {
    SoundSeq seq;
    SoundPitch pitch;
    SoundSeqPitch seqPitch;
    EXPECT_EQ(seq.Sound().clip, nullptr);
    EXPECT_EQ(pitch.Pitch(), 1.0f);
    EXPECT_EQ(seqPitch.Pitch(), 1.0f);
    EXPECT_EQ(seqPitch.Sound().clip, nullptr);
}

TEST(SoundRecordsTest, TextForms) {
    SoundSeq seq;
    seq.Sounds = {{Clip(0), 2}, {nullptr, 0}};
    seq.Sound();
    EXPECT_EQ(seq.Sounds[0].ToString(), "Sound clip:AudioClip simultaneousPlayCount:2");
    EXPECT_EQ(seq.Sounds[1].ToString(), "Sound clip:null simultaneousPlayCount:0");
    EXPECT_EQ(seq.ToString(), "SoundSeq index:1 count:2");
    SoundPitch pitch;
    pitch.Pitches = {1.0f, 2.0f};
    EXPECT_EQ(pitch.ToString(), "SoundPitch index:0 pitches:2");
    SoundSeqPitch seqPitch;
    seqPitch.Sounds = {pitch};
    seqPitch.Pitch();
    EXPECT_EQ(seqPitch.ToString(), "SoundSeqPitch index:0 pitchIndex:1 count:1");
}

}  // namespace
}  // namespace game
