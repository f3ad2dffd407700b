#include "engine/audio/SynthPresets.h"

namespace engine {

SynthPatch SynthPresets::Bounce() {
    SynthVoice blip;
    blip.waveform = Waveform::Sine;
    blip.startHz = 660.0f;
    blip.endHz = 440.0f;  // down a fifth: it lands instead of asking a question
    blip.sweep = SweepCurve::Exponential;
    blip.seconds = 0.12f;
    blip.envelope = {0.002f, 0.04f, 0.35f, 0.06f};
    blip.volume = 0.6f;
    blip.harmonics = {0.2f};  // a touch of octave so it cuts through on phone speakers
    return SynthPatch{"bounce", 44100, 1.0f, 0.004f, {blip}};
}

SynthPatch SynthPresets::Chime() {
    SynthVoice body;
    body.waveform = Waveform::Triangle;
    body.startHz = 523.25f;  // C5
    body.endHz = 523.25f;
    body.seconds = 0.45f;
    body.envelope = {0.004f, 0.08f, 0.6f, 0.15f};
    body.volume = 0.55f;
    body.steps = {0.0f, 4.0f, 7.0f, 12.0f};  // C E G C: rising, resolved
    body.vibratoHz = 6.0f;
    body.vibratoSemitones = 0.08f;

    SynthVoice sparkle = body;
    sparkle.waveform = Waveform::Sine;
    sparkle.startHz = body.startHz * 2.0f;
    sparkle.endHz = body.endHz * 2.0f;
    sparkle.delay = 0.02f;  // a hair late, so the two layers shimmer instead of fusing
    sparkle.seconds = 0.43f;
    sparkle.volume = 0.2f;
    sparkle.vibratoHz = 0.0f;
    return SynthPatch{"chime", 44100, 1.0f, 0.004f, {body, sparkle}};
}

SynthPatch SynthPresets::NoiseBurst() {
    SynthVoice hiss;
    hiss.waveform = Waveform::Noise;
    hiss.startHz = 9000.0f;
    hiss.endHz = 600.0f;
    hiss.sweep = SweepCurve::Exponential;
    hiss.seconds = 0.25f;
    hiss.envelope = {0.001f, 0.06f, 0.3f, 0.12f};
    hiss.volume = 0.7f;
    hiss.seed = 7;
    return SynthPatch{"noise_burst", 44100, 1.0f, 0.004f, {hiss}};
}

}  // namespace engine
