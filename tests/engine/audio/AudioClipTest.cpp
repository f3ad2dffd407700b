/*
 * Checks how sound data is held before it is played. A clip is built from raw samples, which are
 * brought into the range -1 to 1, and gets an id that stays with it through a move. The library
 * then keeps such clips by name at fixed addresses, so references to them stay good as it grows.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/TestClips.h"

namespace engine {
namespace {

TEST(AudioClip, HoldsCleanMonoSamples) {
    const int16_t pcm[] = {0, 32767, -32767, 16384};
    const AudioClip fromInt = AudioClip::FromInt16("pcm", 8000, pcm);
    EXPECT_EQ(fromInt.SampleCount(), 4u);
    EXPECT_FLOAT_EQ(fromInt.Samples()[1], 1.0f);
    EXPECT_FLOAT_EQ(fromInt.Samples()[2], -1.0f);
    // Full scale is 32767, so 16384 comes out near 0.50002, hence the small tolerance.
    EXPECT_NEAR(fromInt.Samples()[3], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(fromInt.Length(), 4.0f / 8000.0f);

    // Samples beyond full scale are clamped, NaN becomes silence and a rate of 0 is raised to 1.
    const AudioClip wild("wild", 0, {2.0f, NAN, -3.0f});
    EXPECT_EQ(wild.Samples(), (std::vector<float>{1.0f, 0.0f, -1.0f}));
    EXPECT_EQ(wild.SampleRate(), 1);
    EXPECT_FLOAT_EQ(wild.Peak(), 1.0f);
}

TEST(AudioClip, EveryClipHasItsOwnId) {
    AudioClip a = testing::ToneClip("a", 0.01f);
    const uint64_t id = a.Id();
    const AudioClip moved = std::move(a);
    EXPECT_EQ(moved.Id(), id);
    EXPECT_NE(testing::ToneClip("a", 0.01f).Id(), id);
}

TEST(AudioLibrary, KeepsClipsInPlaceAndRefusesASecondName) {
    AudioLibrary library;
    const AudioClip& first = library.Add(testing::ToneClip("bounce", 0.1f));
    for (int i = 0; i < 100; ++i) library.Add(testing::ToneClip("filler" + std::to_string(i), 0.01f));
    EXPECT_EQ(library.Find("bounce"), &first) << "growing the library moved a clip";

    LogCapture log;
    const AudioClip& again = library.Add(testing::ToneClip("bounce", 0.5f));
    EXPECT_EQ(&again, &first);
    EXPECT_FLOAT_EQ(library.Find("bounce")->Length(), 0.1f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AudioLibrary: clip bounce is already kept; the first one stays"));
    EXPECT_EQ(library.Find("missing"), nullptr);
    // That is bounce and 100 fillers; the refused second bounce adds nothing.
    EXPECT_EQ(library.Count(), 101u);
}

}  // namespace
}  // namespace engine
