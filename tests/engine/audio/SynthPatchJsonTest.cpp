/*
 * Checks the reading and writing of synth sound designs as JSON. Reading fills a patch and returns
 * a text that describes the problem if the design is refused. The tests cover a round trip through
 * text, the defaults for fields left out, and the refusals, which must name the exact field and
 * leave the given patch untouched.
 */
#include "engine/audio/SynthPatchJson.h"

#include <gtest/gtest.h>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthPresets.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(SynthPatchJson, PresetsSurviveARoundTripSampleForSample) {
    for (const SynthPatch& preset :
         {SynthPresets::Bounce(), SynthPresets::Chime(), SynthPresets::NoiseBurst()}) {
        SCOPED_TRACE(preset.name);
        SynthPatch read;
        // The design goes through dump and parse, so numbers must survive as text and not just as
        // JSON values in memory.
        ASSERT_EQ(ReadSynthPatch(json::parse(WriteSynthPatch(preset).dump()), read), "");
        EXPECT_EQ(WriteSynthPatch(read), WriteSynthPatch(preset));
        // Equal samples show that no field that affects the sound was lost, even one the writer
        // left out.
        EXPECT_EQ(Synth::Render(read).Samples(), Synth::Render(preset).Samples());
    }
}

TEST(SynthPatchJson, LeftOutFieldsKeepTheirDefaults) {
    SynthPatch read;
    ASSERT_EQ(ReadSynthPatch(json::parse(R"({"name": "tick", "voices": [{"waveform": "square",
        "envelope": {"release": 0.2}, "steps": [0, 12]}]})"),
                             read),
              "");
    // Expected values come from a fresh voice, so the test follows when a default is changed.
    const SynthVoice defaults;
    ASSERT_EQ(read.voices.size(), 1u);
    const SynthVoice& v = read.voices[0];
    EXPECT_EQ(read.name, "tick");
    EXPECT_EQ(read.sampleRate, SynthPatch{}.sampleRate);
    EXPECT_EQ(v.waveform, Waveform::Square);
    EXPECT_EQ(v.startHz, defaults.startHz);
    EXPECT_EQ(v.sweep, defaults.sweep);
    EXPECT_EQ(v.envelope.attack, defaults.envelope.attack);
    EXPECT_FLOAT_EQ(v.envelope.release, 0.2f);
    EXPECT_EQ(v.steps, (std::vector<float>{0.0f, 12.0f}));
}

// Problems are named by path, with list positions counted from 0, so the second voice is
// voices[1]. Misspelt fields such as atack are refused and not skipped, as a skipped one would
// silently leave the default in place.
TEST(SynthPatchJson, RefusesABadDesignNamingTheFieldAndLeavesThePatchAlone) {
    struct Case {
        const char* design;
        const char* problem;
    };
    const Case cases[] = {
        {R"([1, 2])", "the design must be an object"},
        {R"({"name": 3, "voices": [{}]})", "name must be a text"},
        {R"({"name": "a", "sampleRate": 44100.5, "voices": [{}]})", "sampleRate must be a whole number"},
        {R"({"name": "a", "voices": {}})", "voices must be a list of voices"},
        {R"({"name": "a", "voices": [{}, {"waveform": "sawtooth"}]})",
         "voices[1].waveform must be one of sine, square, triangle, saw, noise"},
        {R"({"name": "a", "voices": [{"sweep": "log"}]})",
         "voices[0].sweep must be one of linear, exponential"},
        {R"({"name": "a", "voices": [{"startHz": "high"}]})", "voices[0].startHz must be a number"},
        {R"({"name": "a", "voices": [{"envelope": {"atack": 0.1}}]})",
         "voices[0].envelope.atack is not a known field"},
        {R"({"name": "a", "voices": [{"harmonics": [0.5, "x"]}]})",
         "voices[0].harmonics[1] must be a number"},
        {R"({"name": "a", "voices": [{"seed": -1}]})",
         "voices[0].seed must be a whole number from 0 to 4294967295"},
        {R"({"name": "a", "voices": [{}], "volume": 1})", "volume is not a known field"},
        {R"({"name": "a", "voices": [{"seconds": 0}]})", "voices[0].seconds must be above 0"},
        {R"({"name": "a"})", "voices must hold at least one voice"},
    };
    for (const Case& c : cases) {
        // Starts from a real preset so that a half-read design would show as a difference. Several
        // cases have a good name before the bad field, which must not reach the patch either.
        SynthPatch patch = SynthPresets::Bounce();
        EXPECT_EQ(ReadSynthPatch(json::parse(c.design), patch), c.problem) << c.design;
        EXPECT_EQ(WriteSynthPatch(patch), WriteSynthPatch(SynthPresets::Bounce())) << c.design;
    }
}

}  // namespace
}  // namespace engine
