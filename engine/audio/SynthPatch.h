#pragma once
// The parameters the synth turns into a clip: designer data, filled from the scene file.
// A patch mixes its voices; each voice starts at its own delay, so voices with the same delay are
// layered and voices with growing delays are sequenced.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// How the frequency moves from startHz to endHz over a voice.
enum class SweepCurve {
    Linear,       // evenly in hertz
    Exponential,  // evenly in pitch (octaves), what the ear hears as a straight glide
};

// Attack, decay and release in seconds; sustain is a level in [0, 1]. The release ends with the
// voice. When the three times add up to more than the voice, they are shortened in proportion.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct SynthVoice {
    Waveform waveform = Waveform::Sine;
    // Noise has no pitch: its "frequency" is how often it picks a new value (low: rumble, high: hiss).
    float startHz = 440.0f;
    float endHz = 440.0f;
    SweepCurve sweep = SweepCurve::Exponential;
    float seconds = 0.2f;  // length of the voice, release included
    float delay = 0.0f;    // seconds from the start of the patch to the start of this voice
    Envelope envelope;
    float volume = 0.5f;            // peak level of this voice before the patch gain
    float vibratoHz = 0.0f;         // rate of the pitch wobble; 0 for none
    float vibratoSemitones = 0.0f;  // depth of the wobble, either way from the pitch
    float duty = 0.5f;              // share of a square period spent high, in (0, 1)
    // Overtone levels relative to the fundamental: harmonics[0] is the 2nd harmonic, [1] the 3rd...
    std::vector<float> harmonics;
    // Arpeggio: semitone offsets, each held for an equal share of the voice, on top of the sweep.
    std::vector<float> steps;
    uint32_t seed = 1;  // noise only: the same seed makes the same noise
};

struct SynthPatch {
    std::string name;  // becomes the clip's name
    int sampleRate = 44100;
    float gain = 1.0f;           // applied to the mix before soft clipping
    float fadeSeconds = 0.004f;  // ramps at both ends of the clip, so it never starts or stops on a click
    std::vector<SynthVoice> voices;
};

// The first thing wrong with the patch, naming the field ("voices[1].seconds must be above 0"),
// or an empty text when the patch is fine. The synth renders any patch, clamping what is out of
// range; this is for whoever reads patches from a file and wants to refuse a bad one.
std::string ValidatePatch(const SynthPatch& patch);

}  // namespace engine
