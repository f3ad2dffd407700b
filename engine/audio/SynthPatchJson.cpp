/*
 * Converts sound designs between JSON and SynthPatch. ReadSynthPatch fills a fresh patch through
 * ObjectReader, going down into ReadVoice and ReadEnvelope, then runs ValidatePatch and hands the
 * result over only if no problem came up. All readers of one call share a single problem string:
 * the first failure fills it, and from then on lookups return nothing, so no caller has to test
 * for errors after each field. RefuseUnknown must come last in each object, because it relies on
 * the keys looked up before it. WriteSynthPatch goes the other way with the same name tables.
 */
#include "engine/audio/SynthPatchJson.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace engine {
namespace {

using nlohmann::json;

// Reading, writing and the error text all use these tables, so a new enumerator needs its entry
// here; without one, NameOf would write it as the first name.
constexpr std::array<std::pair<std::string_view, Waveform>, 5> WAVEFORMS{{{"sine", Waveform::Sine},
                                                                          {"square", Waveform::Square},
                                                                          {"triangle", Waveform::Triangle},
                                                                          {"saw", Waveform::Saw},
                                                                          {"noise", Waveform::Noise}}};
constexpr std::array<std::pair<std::string_view, SweepCurve>, 2> CURVES{
    {{"linear", SweepCurve::Linear}, {"exponential", SweepCurve::Exponential}}};

template <class Enum, size_t N>
std::string_view NameOf(const std::array<std::pair<std::string_view, Enum>, N>& names, Enum value) {
    // A linear search is enough for tables this short. A value that is not listed falls back to
    // the first entry.
    for (const auto& [name, v] : names)
        if (v == value) return name;
    return names[0].first;
}

template <class Enum, size_t N>
std::string Choices(const std::array<std::pair<std::string_view, Enum>, N>& names) {
    std::string text;
    // The separator goes in front of every name but the first, giving "linear, exponential".
    for (const auto& [name, v] : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// Walks one JSON object, reading the keys it knows and remembering the first problem.
class ObjectReader {
  public:
    // Keeps references to the object and the problem text, so both must outlive the reader; the
    // path is its own copy. A value that is not an object fails here, and the later reads then do
    // nothing.
    ObjectReader(const json& object, std::string path, std::string& problem)
        : _object(object), _path(std::move(path)), _problem(problem) {
        if (!_object.is_object())
            Fail(_path.empty() ? std::string("the design") : _path, "must be an object");
    }

    bool Ok() const { return _problem.empty(); }
    // Builds the full name used in messages: path "voices[0]" and key "startHz" give
    // "voices[0].startHz". The top level has an empty path and so no leading dot.
    std::string Field(std::string_view key) const {
        return _path.empty() ? std::string(key) : _path + "." + std::string(key);
    }
    const json* Find(std::string_view key) {
        // Recorded before any early return, and for absent keys too, so that RefuseUnknown sees
        // every key this object may have.
        _known.emplace_back(key);
        if (!Ok() || !_object.is_object()) return nullptr;
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    void Fail(const std::string& field, const std::string& rule) {
        // Later failures are dropped, so the message names the first problem met in reading order.
        if (_problem.empty()) _problem = field + " " + rule;
    }

    void Number(std::string_view key, float& out) {
        if (const json* v = Find(key)) {
            // A missing key never gets here, so out keeps the value it had, which is the default.
            if (v->is_number())
                out = v->get<float>();
            else
                Fail(Field(key), "must be a number");
        }
    }
    void Integer(std::string_view key, int& out) {
        if (const json* v = Find(key)) {
            // The JSON type decides, not the value: 44100 is accepted, while 44100.0 is a
            // floating-point number and refused.
            if (v->is_number_integer())
                out = v->get<int>();
            else
                Fail(Field(key), "must be a whole number");
        }
    }
    void Unsigned(std::string_view key, uint32_t& out) {
        if (const json* v = Find(key)) {
            // Compared at 64 bits before narrowing, so 4294967296 is refused instead of wrapping
            // to 0. A parsed -1 is stored as signed and fails the first test.
            if (v->is_number_unsigned() && v->get<uint64_t>() <= UINT32_MAX)
                out = v->get<uint32_t>();
            else
                Fail(Field(key), "must be a whole number from 0 to 4294967295");
        }
    }
    void Text(std::string_view key, std::string& out) {
        if (const json* v = Find(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Fail(Field(key), "must be a text");
        }
    }
    void Numbers(std::string_view key, std::vector<float>& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return Fail(Field(key), "must be a list of numbers");
        // Collected aside and moved over at the end, so a bad element leaves out as it was rather
        // than half filled.
        std::vector<float> values;
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number())
                return Fail(Field(key) + "[" + std::to_string(i) + "]", "must be a number");
            values.push_back((*v)[i].get<float>());
        }
        out = std::move(values);
    }
    template <class Enum, size_t N>
    void Choice(std::string_view key, const std::array<std::pair<std::string_view, Enum>, N>& names,
                Enum& out) {
        const json* v = Find(key);
        if (!v) return;
        if (v->is_string())
            for (const auto& [name, value] : names)
                if (name == v->get_ref<const std::string&>()) {
                    out = value;
                    return;
                }
        // Reached both by a value that is not a string and by a string that matches no name;
        // matching is exact, so "Sine" is refused.
        Fail(Field(key), "must be one of " + Choices(names));
    }

    // Call after every key was read: whatever is left is unknown.
    void RefuseUnknown() {
        if (!Ok() || !_object.is_object()) return;
        // Compares the keys present with those looked up, so a Find added after this call would
        // have its key reported as unknown.
        for (auto it = _object.begin(); it != _object.end(); ++it)
            if (std::find(_known.begin(), _known.end(), it.key()) == _known.end())
                return Fail(Field(it.key()), "is not a known field");
    }

  private:
    const json& _object;
    std::string _path;
    std::string& _problem;
    std::vector<std::string> _known;
};

// Works on the voice's existing envelope, so a design that gives only "attack" keeps the default
// decay, sustain and release.
void ReadEnvelope(const json& object, const std::string& path, Envelope& e, std::string& problem) {
    ObjectReader r(object, path, problem);
    r.Number("attack", e.attack);
    r.Number("decay", e.decay);
    r.Number("sustain", e.sustain);
    r.Number("release", e.release);
    r.RefuseUnknown();
}

void ReadVoice(const json& object, const std::string& path, SynthVoice& v, std::string& problem) {
    ObjectReader r(object, path, problem);
    r.Choice("waveform", WAVEFORMS, v.waveform);
    r.Number("startHz", v.startHz);
    r.Number("endHz", v.endHz);
    r.Choice("sweep", CURVES, v.sweep);
    r.Number("seconds", v.seconds);
    r.Number("delay", v.delay);
    // The nested reader writes to the same problem text, so a bad envelope also stops the voice
    // fields that follow. Looking the key up through Find marks it as known.
    if (const json* e = r.Find("envelope")) ReadEnvelope(*e, r.Field("envelope"), v.envelope, problem);
    r.Number("volume", v.volume);
    r.Number("vibratoHz", v.vibratoHz);
    r.Number("vibratoSemitones", v.vibratoSemitones);
    r.Number("duty", v.duty);
    r.Numbers("harmonics", v.harmonics);
    r.Numbers("steps", v.steps);
    r.Unsigned("seed", v.seed);
    r.RefuseUnknown();
}

}  // namespace

std::string ReadSynthPatch(const json& object, SynthPatch& patch) {
    std::string problem;
    // Starts from the defaults and stands in for patch until everything has passed, so a failed
    // read leaves the caller's patch untouched.
    SynthPatch read;
    ObjectReader r(object, "", problem);
    r.Text("name", read.name);
    r.Integer("sampleRate", read.sampleRate);
    r.Number("gain", read.gain);
    r.Number("fadeSeconds", read.fadeSeconds);
    if (const json* voices = r.Find("voices")) {
        if (!voices->is_array()) {
            r.Fail("voices", "must be a list of voices");
        } else {
            // emplace_back adds a default voice and ReadVoice fills it in place; the reference
            // holds because the list does not grow again during that call.
            for (size_t i = 0; i < voices->size() && problem.empty(); ++i)
                ReadVoice((*voices)[i], "voices[" + std::to_string(i) + "]", read.voices.emplace_back(),
                          problem);
        }
    }
    r.RefuseUnknown();
    // Range checks wait until reading has succeeded, so a wrong type is reported before a bad
    // value. An empty object reads without a problem but is refused here, since its name is empty.
    if (problem.empty()) problem = ValidatePatch(read);
    if (problem.empty()) patch = std::move(read);
    return problem;
}

json WriteSynthPatch(const SynthPatch& patch) {
    json voices = json::array();
    for (const SynthVoice& v : patch.voices) {
        // A braced list made up of name and value pairs becomes a JSON object, and the float
        // vectors become arrays. The keys have to match those in ReadVoice and ReadEnvelope, or a
        // written design would be refused as having unknown fields when read back.
        voices.push_back({{"waveform", NameOf(WAVEFORMS, v.waveform)},
                          {"startHz", v.startHz},
                          {"endHz", v.endHz},
                          {"sweep", NameOf(CURVES, v.sweep)},
                          {"seconds", v.seconds},
                          {"delay", v.delay},
                          {"envelope",
                           {{"attack", v.envelope.attack},
                            {"decay", v.envelope.decay},
                            {"sustain", v.envelope.sustain},
                            {"release", v.envelope.release}}},
                          {"volume", v.volume},
                          {"vibratoHz", v.vibratoHz},
                          {"vibratoSemitones", v.vibratoSemitones},
                          {"duty", v.duty},
                          {"harmonics", v.harmonics},
                          {"steps", v.steps},
                          {"seed", v.seed}});
    }
    return {{"name", patch.name},
            {"sampleRate", patch.sampleRate},
            {"gain", patch.gain},
            {"fadeSeconds", patch.fadeSeconds},
            {"voices", std::move(voices)}};
}

}  // namespace engine
