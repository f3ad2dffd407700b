/*
 * Renders small synth patches and judges the returned samples by measurement: pitch from zero
 * crossings, loudness as RMS over a window, clicks as the largest jump between neighbouring
 * samples. A parameterised suite puts a table of patches, presets among them, through one set of
 * checks on length, level and quiet ends. Further tests build their own voices, render them and
 * compare chosen stretches with figures worked out by hand. The last test renders nothing: it
 * spoils a preset one field at a time and compares the validator's message.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/SynthPresets.h"

namespace engine {
namespace {

// MeasureHz turns seconds into sample indices with this rate, so it fits only clips rendered at
// it; a patch with another sampleRate needs its own arithmetic.
constexpr int RATE = 44100;

SynthPatch OneVoice(SynthVoice voice, std::string name = "test") {
    SynthPatch patch;
    patch.name = std::move(name);
    patch.sampleRate = RATE;
    patch.voices.push_back(std::move(voice));
    return patch;
}

// A voice whose level holds steady, so frequency measurements see a clean wave.
SynthVoice SteadyVoice(Waveform waveform, float startHz, float endHz, float seconds) {
    SynthVoice v;
    v.waveform = waveform;
    v.startHz = startHz;
    v.endHz = endHz;
    v.seconds = seconds;
    // The order is attack, decay, sustain, release: 2 ms ramps, about 88 samples at this rate,
    // around a stretch at full level.
    v.envelope = {0.002f, 0.0f, 1.0f, 0.002f};
    v.volume = 0.5f;
    return v;
}

// Frequency over [from, to) seconds from rising zero crossings, interpolated between samples so a
// short window still measures to well under a percent.
std::optional<double> MeasureHz(const std::vector<float>& s, double from, double to) {
    const size_t begin = static_cast<size_t>(from * RATE),
                 end = std::min(s.size(), static_cast<size_t>(to * RATE));
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        // Strict on one side and not on the other, so a sample of exactly zero counts once: -0.1,
        // 0, 0.1 is one crossing, and silence has none.
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            // The divisor is below zero whenever this branch is taken. From -0.2 to 0.6 the
            // fraction is -0.2 / -0.8 = 0.25, a crossing a quarter of a sample after i - 1.
            const double t = (static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i])) / RATE;
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods. Asking for three gives at least two whole periods and
    // keeps last above first, so the division below is not by zero.
    if (crossings < 3) return std::nullopt;
    return (crossings - 1) / (last - first);
}

// Does not check bounds: end must not pass s.size(). An empty range yields 0 instead of a division
// by zero.
double Rms(const std::vector<float>& s, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

float LargestStep(const std::vector<float>& s) {
    float step = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// The label also becomes the generated test's name, so it must be unique in the table and made of
// letters, digits and underscores.
struct ShapeCase {
    const char* label;
    SynthPatch patch;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace;
// otherwise failures would print raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.label;
}

class SynthShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SynthShapes, LengthRateAndLevelsAreSound) {
    const SynthPatch& patch = GetParam().patch;
    const AudioClip clip = Synth::Render(patch);
    const auto& s = clip.Samples();

    EXPECT_EQ(clip.Name(), patch.name);
    EXPECT_EQ(clip.SampleRate(), patch.sampleRate);
    EXPECT_EQ(clip.SampleCount(), static_cast<size_t>(std::lround(Synth::Length(patch) * patch.sampleRate)));
    EXPECT_NEAR(clip.Length(), Synth::Length(patch), 1.0f / patch.sampleRate);
    EXPECT_LE(clip.Peak(), 1.0f);
    EXPECT_GT(clip.Peak(), 0.05f) << "rendered silence";

    // Both ends come to rest: nothing clicks when the clip starts or is cut off by its own end.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    // One millisecond: 44 samples at 44100 Hz, 11 at 11025 Hz. The clip must be longer, as
    // s.size() - edge is unsigned.
    const size_t edge = static_cast<size_t>(0.001 * patch.sampleRate);
    const double body = Rms(s, 0, s.size());
    EXPECT_LT(Rms(s, 0, edge), body * 0.5);
    EXPECT_LT(Rms(s, s.size() - edge, s.size()), body * 0.5);
}

std::vector<ShapeCase> ShapeCases() {
    std::vector<ShapeCase> cases;
    const std::pair<const char*, Waveform> waves[] = {{"sine", Waveform::Sine},
                                                      {"square", Waveform::Square},
                                                      {"triangle", Waveform::Triangle},
                                                      {"saw", Waveform::Saw},
                                                      {"noise", Waveform::Noise}};
    for (auto [label, wave] : waves) {
        SynthVoice v;
        v.waveform = wave;
        v.startHz = 300.0f;
        v.endHz = 900.0f;
        v.seconds = 0.3f;
        v.volume = 0.9f;
        v.harmonics = {0.5f, 0.25f};
        cases.push_back({label, OneVoice(v, label)});
    }
    cases.push_back({"bounce", SynthPresets::Bounce()});
    cases.push_back({"chime", SynthPresets::Chime()});
    cases.push_back({"noise_burst", SynthPresets::NoiseBurst()});
    SynthPatch lowRate = OneVoice(SteadyVoice(Waveform::Square, 200.0f, 200.0f, 0.2f), "low_rate");
    lowRate.sampleRate = 11025;
    cases.push_back({"low_rate", lowRate});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Patches, SynthShapes, ::testing::ValuesIn(ShapeCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Synth, SweepFollowsItsCurve) {
    struct Case {
        const char* label;
        SweepCurve curve;
        double quarterHz;  // expected a quarter and three quarters of the way through
        double threeQuarterHz;
    };
    // u is the elapsed share of the voice's length. At u = 0.25 the straight line gives 200 + 150
    // = 350 Hz and the exponential 200 * 1.4142 = 282.84 Hz, far enough apart for a 1% tolerance
    // to tell them.
    const Case cases[] = {
        {"linear", SweepCurve::Linear, 350.0, 650.0},              // 200 + 600 u
        {"exponential", SweepCurve::Exponential, 282.84, 565.69},  // 200 * 4^u
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SynthVoice v = SteadyVoice(Waveform::Sine, 200.0f, 800.0f, 1.0f);
        v.sweep = c.curve;
        const AudioClip clip = Synth::Render(OneVoice(v));
        // The pitch moves during the window, so the window is centred on 0.25 s: the lower first
        // half and the higher second half average out near the centre's value.
        auto quarter = MeasureHz(clip.Samples(), 0.22, 0.28);
        auto threeQuarters = MeasureHz(clip.Samples(), 0.72, 0.78);
        ASSERT_TRUE(quarter && threeQuarters);
        EXPECT_NEAR(*quarter, c.quarterHz, c.quarterHz * 0.01);
        EXPECT_NEAR(*threeQuarters, c.threeQuarterHz, c.threeQuarterHz * 0.01);
    }
}

TEST(Synth, StepsPlayAnArpeggioOverTheSweep) {
    SynthVoice v = SteadyVoice(Waveform::Triangle, 300.0f, 300.0f, 0.6f);
    v.steps = {0.0f, 7.0f, 12.0f};  // root, fifth, octave: 0.2 s each
    const AudioClip clip = Synth::Render(OneVoice(v));
    const double expected[] = {300.0, 300.0 * std::exp2(7.0 / 12.0), 600.0};
    for (int step = 0; step < 3; ++step) {
        // Leaves 30 ms free on either side of a step, 0.23 to 0.37 s for the second, so no note
        // change falls into the measurement. That step's 7 semitones make 300 * 2^(7/12) = 449.5
        // Hz.
        auto hz = MeasureHz(clip.Samples(), 0.2 * step + 0.03, 0.2 * step + 0.17);
        ASSERT_TRUE(hz) << "step " << step;
        EXPECT_NEAR(*hz, expected[step], expected[step] * 0.01) << "step " << step;
    }
}

TEST(Synth, EnvelopeRisesHoldsAndReleases) {
    SynthVoice v = SteadyVoice(Waveform::Sine, 500.0f, 500.0f, 0.5f);
    // The peak comes at 0.05 s, the half level at 0.1 s, and the release fills the last 0.1 s,
    // from 0.4 s on. A straight release is down to 0.2 * 0.5 = 0.1 of the peak at 0.48 s, under
    // the 0.15 allowed.
    v.envelope = {0.05f, 0.05f, 0.5f, 0.1f};
    const AudioClip clip = Synth::Render(OneVoice(v));
    const auto& s = clip.Samples();
    auto window = [&](double at) {
        // With whole periods in the window the RMS follows the envelope and not the phase at which
        // the window happens to begin.
        const size_t centre = static_cast<size_t>(at * RATE), half = RATE / 500;  // one period either side
        return Rms(s, centre - half, centre + half);
    };
    const double full = 0.5 / std::sqrt(2.0);            // a sine at the voice's volume
    EXPECT_LT(window(0.01), full * 0.35);                // still rising
    EXPECT_NEAR(window(0.05), full, full * 0.1);         // attack peak
    EXPECT_NEAR(window(0.25), full * 0.5, full * 0.05);  // sustain level
    EXPECT_LT(window(0.48), full * 0.15);                // mostly released
}

TEST(Synth, SequencedVoicesStartAndStopCleanlyAndLeaveGapsSilent) {
    // Designers will write attack and release 0: the synth still ramps, so a voice that starts or
    // stops inside the clip does not click. 437.5 Hz runs 43.75 periods in 0.1 s, so the first voice
    // stops on a trough, where a hard stop would jump by the full 0.7.
    SynthVoice first = SteadyVoice(Waveform::Sine, 437.5f, 437.5f, 0.1f);
    first.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    first.volume = 0.7f;
    SynthVoice second = first;
    second.delay = 0.2f;
    SynthPatch patch = OneVoice(first);
    patch.voices.push_back(second);

    const AudioClip clip = Synth::Render(patch);
    const auto& s = clip.Samples();
    EXPECT_NEAR(clip.Length(), 0.3f, 1e-4f);
    // Begins 1 ms past the first voice's end to stay clear of rounding there; the gap itself must
    // hold exact zeros.
    EXPECT_EQ(Rms(s, static_cast<size_t>(0.101 * RATE), static_cast<size_t>(0.2 * RATE)), 0.0);
    // The wave itself moves at most 2 pi 437.5 / 44100 x 0.7 = 0.044 per sample.
    EXPECT_LT(LargestStep(s), 0.06f);
    // The second voice's first 0.3 ms: a hard start would already be at an RMS of about 0.28.
    const size_t start = static_cast<size_t>(0.2 * RATE);
    EXPECT_LT(Rms(s, start, start + 13), 0.12);
    EXPECT_GT(Rms(s, static_cast<size_t>(0.22 * RATE), static_cast<size_t>(0.28 * RATE)), 0.4);
}

TEST(Synth, SameParametersGiveTheSameSamples) {
    const SynthPatch patch = SynthPresets::NoiseBurst();
    // Compared float for float, so the noise may not depend on state left over from an earlier
    // render.
    EXPECT_EQ(Synth::Render(patch).Samples(), Synth::Render(patch).Samples());

    SynthPatch reseeded = patch;
    // Must differ from the preset's own seed: with equal seeds both renders would match and the
    // check below would fail.
    reseeded.voices[0].seed = 8;
    EXPECT_NE(Synth::Render(reseeded).Samples(), Synth::Render(patch).Samples());
}

TEST(Synth, LoudLayersAreSoftClippedNotWrapped) {
    SynthVoice loud = SteadyVoice(Waveform::Sine, 220.0f, 220.0f, 0.2f);
    loud.volume = 1.0f;
    SynthPatch patch = OneVoice(loud);
    // Replaces the voice OneVoice put in, so there are four and not five. Unlimited, the peak
    // would be 4 * 1.0 * 2.0 = 8.
    patch.voices.assign(4, loud);  // four times full scale in phase
    patch.gain = 2.0f;
    const AudioClip clip = Synth::Render(patch);
    EXPECT_LE(clip.Peak(), 1.0f);
    EXPECT_GT(clip.Peak(), 0.95f);
    // Still a wave of the right pitch, not a mangled one.
    auto hz = MeasureHz(clip.Samples(), 0.05, 0.15);
    ASSERT_TRUE(hz);
    EXPECT_NEAR(*hz, 220.0, 2.0);
}

TEST(Synth, SoftClipKeepsQuietLevelsAndBendsLoudOnes) {
    EXPECT_EQ(Synth::SoftClip(0.5f), 0.5f);
    EXPECT_EQ(Synth::SoftClip(-Synth::SOFT_CLIP_KNEE), -Synth::SOFT_CLIP_KNEE);
    float previous = -1.0f;
    for (float x = -20.0f; x <= 20.0f; x += 0.01f) {
        const float y = Synth::SoftClip(x);
        ASSERT_LE(std::abs(y), 1.0f) << x;
        ASSERT_GE(y, previous) << "not monotonic at " << x;
        ASSERT_EQ(Synth::SoftClip(-x), -y) << x;
        previous = y;
    }
}

TEST(Synth, NonsenseParametersStillRenderWithinBounds) {
    SynthVoice v;
    v.startHz = 1e9f;  // far above Nyquist
    v.endHz = -5.0f;
    v.seconds = 0.1f;
    v.volume = 50.0f;
    v.duty = 3.0f;
    v.harmonics = {NAN, 2.0f};
    v.envelope = {-1.0f, NAN, 7.0f, -1.0f};
    SynthVoice broken;
    // A voice without a usable length must add none: the other voice's 0.1 s at the raised rate of
    // 8000 Hz already makes the 800 samples expected below.
    broken.seconds = NAN;
    SynthPatch patch = OneVoice(v);
    patch.voices.push_back(broken);
    patch.sampleRate = 3;
    patch.fadeSeconds = -1.0f;

    const AudioClip clip = Synth::Render(patch);
    EXPECT_EQ(clip.SampleRate(), Synth::MIN_SAMPLE_RATE);
    EXPECT_EQ(clip.SampleCount(), 800u);
    for (float s : clip.Samples()) ASSERT_TRUE(std::isfinite(s) && std::abs(s) <= 1.0f);

    // Uncut, 1e6 s at 8000 Hz would be 8 billion samples; the lowest rate keeps the render small
    // even at MAX_SECONDS.
    SynthPatch huge = OneVoice(SteadyVoice(Waveform::Sine, 100.0f, 100.0f, 1e6f));
    huge.sampleRate = Synth::MIN_SAMPLE_RATE;
    EXPECT_EQ(Synth::Render(huge).Length(), Synth::MAX_SECONDS);
}

TEST(SynthPatchValidation, NamesTheFirstBadField) {
    struct Case {
        const char* expected;
        void (*spoil)(SynthPatch&);
    };
    // A NaN endHz must get the same message as one at or below 0. Comparisons with NaN are false,
    // so a check written as x <= 0 would let it through.
    const Case cases[] = {
        {"", [](SynthPatch&) {}},
        {"name must not be empty", [](SynthPatch& p) { p.name.clear(); }},
        {"sampleRate must be within 8000..192000", [](SynthPatch& p) { p.sampleRate = 4000; }},
        {"gain must be 0 or more", [](SynthPatch& p) { p.gain = -1.0f; }},
        {"voices must hold at least one voice", [](SynthPatch& p) { p.voices.clear(); }},
        {"voices[1].seconds must be above 0", [](SynthPatch& p) { p.voices[1].seconds = 0.0f; }},
        {"voices[0].endHz must be above 0", [](SynthPatch& p) { p.voices[0].endHz = NAN; }},
        {"voices[1].envelope.sustain must be within 0..1",
         [](SynthPatch& p) { p.voices[1].envelope.sustain = 1.5f; }},
        {"voices[0].duty must be between 0 and 1", [](SynthPatch& p) { p.voices[0].duty = 1.0f; }},
        {"voices[1].steps[1] must be a number",
         [](SynthPatch& p) {
             p.voices[1].steps = {0.0f, INFINITY};
         }},
        {"voices must end within 30 seconds", [](SynthPatch& p) { p.voices[1].delay = 40.0f; }},
    };
    for (const Case& c : cases) {
        // A fresh preset per case keeps one case's damage out of the next. Some cases index
        // voices[1], so Chime must have at least two voices.
        SynthPatch patch = SynthPresets::Chime();
        c.spoil(patch);
        EXPECT_EQ(ValidatePatch(patch), c.expected);
    }
    EXPECT_EQ(ValidatePatch(SynthPresets::Bounce()), "");
    EXPECT_EQ(ValidatePatch(SynthPresets::NoiseBurst()), "");
}

}  // namespace
}  // namespace engine
