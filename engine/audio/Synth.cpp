/*
 * Renders a patch by adding its voices into one float buffer. RenderInto sizes the buffer from the
 * patch length, runs AddVoice for each voice, then applies gain, soft clipping and the end fades
 * to the finished mix. AddVoice works sample by sample: a phase in [0, 1) advances by frequency
 * over sample rate, Wave or the noise interpolation turns it into a level, and envelope and volume
 * scale that. Sweep, envelope and noise state are built anew for each voice, so voices share
 * nothing but the mix.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Frequencies stay a little under half the sample rate so nothing folds back as a whistle.
constexpr double NYQUIST_SHARE = 0.49;

// Floor, unlike truncation, wraps negative values into the cycle too: -0.2 becomes 0.8, which Wave
// relies on when phase is below duty.
double Fraction(double x) {
    return x - std::floor(x);
}
// Must run before any clamp: NaN compares false with everything, so std::clamp and std::max would
// hand it on.
float Finite(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

// Smooths the jump of a square or saw over one sample (polynomial band-limited step), which takes
// the harsh buzz out of high notes.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    // Just after the jump the correction runs from -1 to 0, and just before it from 0 to 1. A saw
    // therefore meets at 0 from both sides of the wrap instead of leaping from 1 to -1.
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double Wave(Waveform waveform, double phase, double dt, double duty) {
    switch (waveform) {
        case Waveform::Sine:
            return std::sin(TWO_PI * phase);
        case Waveform::Triangle:
            // The quarter shift makes the triangle start at 0 and rise like the sine: phase 0.25
            // gives 1 and phase 0.75 gives -1.
            return 1.0 - 4.0 * std::abs(Fraction(phase + 0.25) - 0.5);
        case Waveform::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Waveform::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            // The pulse jumps up at phase 0 and down at duty, hence one correction added and one
            // subtracted.
            v += PolyBlep(phase, dt) - PolyBlep(Fraction(phase - duty), dt);
            // At duty 0.25 the pulse averages -0.5; taking that away leaves levels of 1.5 and
            // -0.5, which average 0.
            return v - (2.0 * duty - 1.0);  // a narrow pulse carries no offset into the mix
        }
        case Waveform::Noise:
            return 0.0;  // noise has its own path
    }
    return 0.0;
}

// A small xorshift: deterministic on every platform, unlike the standard distributions.
struct NoiseSource {
    // A xorshift whose state is 0 stays at 0 for good, so seed 0 is swapped for a fixed non-zero
    // value.
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
    uint32_t state;
};

// Attack, decay, sustain, release over one voice; the release ends with the voice.
struct EnvelopeShape {
    EnvelopeShape(const Envelope& e, double seconds) {
        attack = std::max<double>(Finite(e.attack, 0.0f), Synth::MIN_RAMP_SECONDS);
        decay = std::max<double>(Finite(e.decay, 0.0f), 0.0);
        release = std::max<double>(Finite(e.release, 0.0f), Synth::MIN_RAMP_SECONDS);
        sustain = std::clamp<double>(Finite(e.sustain, 1.0f), 0.0, 1.0);
        const double total = attack + decay + release;
        // Times of 0.1, 0.2 and 0.1 in a voice of 0.2 seconds add up to 0.4, so each is halved and
        // no sustain remains.
        if (total > seconds && total > 0.0) {
            const double scale = seconds / total;
            attack *= scale;
            decay *= scale;
            release *= scale;
        }
        length = seconds;
    }
    // The scaling above keeps the release from starting before the decay has ended.
    double Level(double t) const {
        if (t < attack) return t / attack;
        // With a decay of 0 this test cannot pass once the attack is over, so the division by
        // decay is never reached.
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        const double releaseStart = length - release;
        if (t < releaseStart) return sustain;
        return sustain * std::max(0.0, (length - t) / release);
    }
    double attack, decay, sustain, release, length;
};

// Frequency along the sweep, stepped sample by sample: an exponential glide multiplies by the same
// ratio every sample, which spares a pow() per sample.
struct Sweep {
    Sweep(const SynthVoice& v, double from, double to, size_t count)
        : linear(v.sweep == SweepCurve::Linear),
          from(from),
          to(to),
          hz(from),
          ratio(count > 0 ? std::pow(to / from, 1.0 / static_cast<double>(count)) : 1.0) {}
    // The exponential curve ignores u and returns the running hz, so Advance has to be called
    // exactly once per sample. From 440 to 880 over 100 samples, the ratio is the 100th root of 2.
    double At(double u) const { return linear ? from + (to - from) * u : hz; }
    void Advance() { hz *= ratio; }
    bool linear;
    double from, to, hz, ratio;
};

void AddVoice(const SynthVoice& voice, int sampleRate, std::vector<float>& mix) {
    const double seconds = std::max<double>(Finite(voice.seconds, 0.0f), 0.0);
    const size_t start =
        static_cast<size_t>(std::lround(std::max<double>(Finite(voice.delay, 0.0f), 0.0) * sampleRate));
    const size_t count = static_cast<size_t>(std::lround(seconds * sampleRate));
    // Leaving on a zero count also keeps the later division by seconds away from zero.
    if (count == 0 || start >= mix.size()) return;
    // Only the loop is cut at the end of the mix; envelope and sweep still span the full voice, so
    // a cut voice stops partway through its shape.
    const size_t end = std::min(mix.size(), start + count);

    const double rate = sampleRate;
    const double nyquist = rate * NYQUIST_SHARE;
    const double from = std::clamp<double>(Finite(voice.startHz, 1.0f), 1.0, nyquist);
    const double to = std::clamp<double>(Finite(voice.endHz, 1.0f), 1.0, nyquist);
    const double duty = std::clamp<double>(Finite(voice.duty, 0.5f), 0.01, 0.99);
    const double volume = std::max<double>(Finite(voice.volume, 0.0f), 0.0);
    const double vibratoHz = std::max<double>(Finite(voice.vibratoHz, 0.0f), 0.0);
    const double vibratoDepth = Finite(voice.vibratoSemitones, 0.0f) / 12.0;
    const bool noise = voice.waveform == Waveform::Noise;
    // The fundamental counts as 1, so harmonics of 0.5 and -0.25 give 1.75. Dividing by this sum
    // keeps added overtones from making the voice louder.
    double harmonicSum = 1.0;
    if (!noise)
        for (float h : voice.harmonics) harmonicSum += std::abs(Finite(h, 0.0f));
    const EnvelopeShape envelope(voice.envelope, seconds);

    NoiseSource rng(voice.seed);
    // Noise glides in a straight line from held to next over one phase cycle, so the frequency
    // sets how many new values come per second.
    double held = rng.Next();
    double next = rng.Next();
    Sweep sweep(voice, from, to, count);
    size_t step = 0;
    double stepRatio = voice.steps.empty() ? 1.0 : std::exp2(Finite(voice.steps[0], 0.0f) / 12.0);
    double phase = 0.0;
    for (size_t i = start; i < end; ++i, sweep.Advance()) {
        const double t = static_cast<double>(i - start) / rate;
        const double u = std::min(t / seconds, 1.0);
        double hz = sweep.At(u);
        if (!voice.steps.empty()) {
            // With 4 steps, u = 0.6 gives 2.4 and so index 2; the min keeps u = 1 on the last
            // step. The ratio is worked out again only when the index changes.
            const size_t now = std::min(static_cast<size_t>(u * voice.steps.size()), voice.steps.size() - 1);
            if (now != step) {
                step = now;
                stepRatio = std::exp2(Finite(voice.steps[step], 0.0f) / 12.0);
            }
            hz *= stepRatio;
        }
        if (vibratoHz > 0.0) hz *= std::exp2(vibratoDepth * std::sin(TWO_PI * vibratoHz * t));
        // The sweep ends were clamped earlier, but steps and vibrato can push the pitch up again.
        // This also keeps dt below 0.5, so a single subtraction is enough to wrap the phase.
        hz = std::min(hz, nyquist);
        const double dt = hz / rate;

        double value;
        if (noise) {
            value = held + (next - held) * phase;
        } else {
            value = Wave(voice.waveform, phase, dt, duty);
            for (size_t h = 0; h < voice.harmonics.size(); ++h) {
                const double n = static_cast<double>(h + 2);
                // Harmonic numbers only grow, so once one reaches the limit the rest would as
                // well.
                if (hz * n >= nyquist) break;
                value += Finite(voice.harmonics[h], 0.0f) *
                         Wave(voice.waveform, Fraction(phase * n), dt * n, duty);
            }
            value /= harmonicSum;
        }
        mix[i] += static_cast<float>(value * envelope.Level(t) * volume);

        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            held = next;
            next = rng.Next();
        }
    }
}

void Fade(std::vector<float>& samples, double seconds, int sampleRate) {
    const size_t ramp =
        std::min(static_cast<size_t>(std::max(seconds, 0.0) * sampleRate), samples.size() / 4);
    if (ramp == 0) return;
    const size_t n = samples.size();
    for (size_t i = 0; i < ramp; ++i) {
        const float level = static_cast<float>(i) / static_cast<float>(ramp);
        samples[i] *= level;
        samples[n - 1 - i] *= level;
    }
}

}  // namespace

float Synth::SoftClip(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= SOFT_CLIP_KNEE) return x;
    const float room = 1.0f - SOFT_CLIP_KNEE;
    // The curve leaves the knee with slope 1, so there is no corner. An input of 1 comes out at
    // about 0.94.
    const float bent = SOFT_CLIP_KNEE + room * std::tanh((magnitude - SOFT_CLIP_KNEE) / room);
    return std::copysign(std::min(bent, 1.0f), x);
}

int Synth::SampleRate(const SynthPatch& patch) {
    return std::clamp(patch.sampleRate, MIN_SAMPLE_RATE, MAX_SAMPLE_RATE);
}

// Voices may overlap, so the latest end counts rather than the sum: one ending at 0.7 and another
// at 0.5 give 0.7.
float Synth::Length(const SynthPatch& patch) {
    float end = 0.0f;
    for (const SynthVoice& v : patch.voices)
        end = std::max(end, std::max(Finite(v.delay, 0.0f), 0.0f) + std::max(Finite(v.seconds, 0.0f), 0.0f));
    return std::min(end, MAX_SECONDS);
}

void Synth::RenderInto(const SynthPatch& patch, std::vector<float>& samples) {
    const int rate = SampleRate(patch);
    samples.assign(static_cast<size_t>(std::lround(static_cast<double>(Length(patch)) * rate)), 0.0f);
    for (const SynthVoice& voice : patch.voices) AddVoice(voice, rate, samples);
    const float gain = std::max(Finite(patch.gain, 1.0f), 0.0f);
    // Clipping needs the full mix, so it waits until every voice is in. The fade comes last,
    // because gain and clipping would otherwise reshape its ramps.
    for (float& s : samples) s = SoftClip(s * gain);
    Fade(samples, Finite(patch.fadeSeconds, 0.0f), rate);
}

AudioClip Synth::Render(const SynthPatch& patch) {
    std::vector<float> samples;
    RenderInto(patch, samples);
    return AudioClip(patch.name, SampleRate(patch), std::move(samples));
}

}  // namespace engine
