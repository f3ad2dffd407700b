/*
 * Tests a patch field by field and returns the first broken rule as text. ValidatePatch takes one
 * Checker through the patch's own rules and then through CheckVoice for each voice. The Checker's
 * message is the only state: once written it blocks later ones, so the order of the checks decides
 * which problem is reported.
 */
#include "engine/audio/SynthPatch.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

namespace engine {
namespace {

// Collects the first problem only: one clear message beats a list nobody reads to the end.
class Checker {
  public:
    // An empty message means no failure yet. Callers build the field text even when the rule
    // holds, which costs a few allocations per voice.
    void Require(bool ok, const std::string& field, const char* rule) {
        if (!ok && _problem.empty()) _problem = field + " " + rule;
    }
    bool Failed() const { return !_problem.empty(); }
    // Moves the message out, so this is the last call to make on a Checker.
    std::string Take() { return std::move(_problem); }

  private:
    std::string _problem;
};

bool Finite(float x) {
    return std::isfinite(x);
}

// Each comparison is paired with Finite because infinity would pass a plain "above 0" test. The at
// prefix, such as "voices[1]", leads every field name.
void CheckVoice(const SynthVoice& v, const std::string& at, Checker& check) {
    check.Require(Finite(v.seconds) && v.seconds > 0.0f, at + ".seconds", "must be above 0");
    check.Require(Finite(v.delay) && v.delay >= 0.0f, at + ".delay", "must be 0 or more");
    check.Require(Finite(v.startHz) && v.startHz > 0.0f, at + ".startHz", "must be above 0");
    check.Require(Finite(v.endHz) && v.endHz > 0.0f, at + ".endHz", "must be above 0");
    check.Require(Finite(v.volume) && v.volume >= 0.0f, at + ".volume", "must be 0 or more");
    const Envelope& e = v.envelope;
    check.Require(Finite(e.attack) && e.attack >= 0.0f, at + ".envelope.attack", "must be 0 or more");
    check.Require(Finite(e.decay) && e.decay >= 0.0f, at + ".envelope.decay", "must be 0 or more");
    check.Require(Finite(e.release) && e.release >= 0.0f, at + ".envelope.release", "must be 0 or more");
    check.Require(Finite(e.sustain) && e.sustain >= 0.0f && e.sustain <= 1.0f, at + ".envelope.sustain",
                  "must be within 0..1");
    check.Require(Finite(v.vibratoHz) && v.vibratoHz >= 0.0f, at + ".vibratoHz", "must be 0 or more");
    check.Require(Finite(v.vibratoSemitones) && v.vibratoSemitones >= 0.0f, at + ".vibratoSemitones",
                  "must be 0 or more");
    check.Require(Finite(v.duty) && v.duty > 0.0f && v.duty < 1.0f, at + ".duty", "must be between 0 and 1");
    // Harmonics and steps have no range: a negative harmonic flips the overtone and a negative
    // step lowers the pitch.
    for (size_t i = 0; i < v.harmonics.size(); ++i)
        check.Require(Finite(v.harmonics[i]), at + ".harmonics[" + std::to_string(i) + "]",
                      "must be a number");
    for (size_t i = 0; i < v.steps.size(); ++i)
        check.Require(Finite(v.steps[i]), at + ".steps[" + std::to_string(i) + "]", "must be a number");
}

}  // namespace

std::string ValidatePatch(const SynthPatch& patch) {
    Checker check;
    check.Require(!patch.name.empty(), "name", "must not be empty");
    check.Require(patch.sampleRate >= Synth::MIN_SAMPLE_RATE && patch.sampleRate <= Synth::MAX_SAMPLE_RATE,
                  "sampleRate", "must be within 8000..192000");
    check.Require(Finite(patch.gain) && patch.gain >= 0.0f, "gain", "must be 0 or more");
    check.Require(Finite(patch.fadeSeconds) && patch.fadeSeconds >= 0.0f, "fadeSeconds", "must be 0 or more");
    check.Require(!patch.voices.empty(), "voices", "must hold at least one voice");
    // Stops after the first bad voice, since later messages would be dropped anyway.
    for (size_t i = 0; i < patch.voices.size() && !check.Failed(); ++i)
        CheckVoice(patch.voices[i], "voices[" + std::to_string(i) + "]", check);
    // Runs only after every delay and length is known to be finite and not negative, so the sums
    // mean something. A delay of 29.5 with a length of 1 ends at 30.5 and is refused.
    if (!check.Failed()) {
        float end = 0.0f;
        for (const SynthVoice& v : patch.voices) end = std::max(end, v.delay + v.seconds);
        check.Require(end <= Synth::MAX_SECONDS, "voices", "must end within 30 seconds");
    }
    return check.Take();
}

}  // namespace engine
