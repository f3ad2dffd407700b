/*
 * Turns JSON values into checked C++ values, throwing ConfigError with the value's path at the
 * first problem. Keyed reads go through Value, which finds the key and records it in _read; the
 * typed methods then check type before range. Finish compares _read with the object's keys, so it
 * has to come after the last read. Array elements have no key, so their checks take a ready-made
 * path instead.
 */
#include "game/scene/ConfigReader.h"

#include <cmath>
#include <sstream>

namespace game {
namespace {

// Stream formatting keeps limits short in messages: 0.5 prints as 0.5, where std::to_string gives
// 0.500000.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <int N>
glm::vec<N, float> VectorAt(const nlohmann::json& value, const std::string& path) {
    // The length must match exactly: for N = 3, both [1, 2] and [1, 2, 3, 4] are refused.
    if (!value.is_array() || value.size() != N)
        throw ConfigError(path + " must be a list of " + std::to_string(N) + " numbers");
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) v[i] = ConfigReader::NumberAt(value[static_cast<size_t>(i)], path);
    return v;
}

}  // namespace

// _json is a reference, so the JSON must outlive this reader and the readers Object makes from it.
ConfigReader::ConfigReader(const nlohmann::json& json, std::string path)
    : _json(json), _path(std::move(path)) {
    if (!_json.is_object())
        throw ConfigError((_path.empty() ? std::string("the scene file") : _path) + " must be an object");
}

void ConfigReader::Fail(const std::string& key, const std::string& problem) const {
    throw ConfigError(PathOf(key) + " " + problem);
}

const nlohmann::json& ConfigReader::Value(const std::string& key) {
    auto it = _json.find(key);
    if (it == _json.end()) Fail(key, "is missing");
    _read.insert(key);
    return *it;
}

// The child starts with an empty _read of its own. Finish on the parent sees only that this key
// was read, so the child needs its own Finish call.
ConfigReader ConfigReader::Object(const std::string& key) {
    return ConfigReader(Value(key), PathOf(key));
}

bool ConfigReader::Bool(const std::string& key) {
    const nlohmann::json& v = Value(key);
    if (!v.is_boolean()) Fail(key, "must be true or false");
    return v.get<bool>();
}

int ConfigReader::Int(const std::string& key, int min, int max) {
    const nlohmann::json& v = Value(key);
    if (!v.is_number_integer()) Fail(key, "must be a whole number");
    // Compared as 64 bits, so 3000000000 fails the max check instead of being changed by the cast
    // to int.
    const auto value = v.get<int64_t>();
    if (value < min) Fail(key, "must be at least " + std::to_string(min) + ", got " + std::to_string(value));
    if (value > max) Fail(key, "must be at most " + std::to_string(max) + ", got " + std::to_string(value));
    return static_cast<int>(value);
}

float ConfigReader::NumberAt(const nlohmann::json& value, const std::string& path) {
    if (!value.is_number()) throw ConfigError(path + " must be a number");
    const double d = value.get<double>();
    // Checked while still a double: 1e30 lies below the largest float, about 3.4e38, so the cast
    // cannot overflow to infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) throw ConfigError(path + " must be a finite number");
    return static_cast<float>(d);
}

float ConfigReader::Float(const std::string& key, float min, float max) {
    const float value = NumberAt(Value(key), PathOf(key));
    if (value < min) Fail(key, "must be at least " + Number(min) + ", got " + Number(value));
    if (value > max) Fail(key, "must be at most " + Number(max) + ", got " + Number(value));
    return value;
}

std::string ConfigReader::String(const std::string& key) {
    const nlohmann::json& v = Value(key);
    if (!v.is_string()) Fail(key, "must be a text");
    return v.get<std::string>();
}

glm::vec2 ConfigReader::Vec2(const std::string& key) {
    return VectorAt<2>(Value(key), PathOf(key));
}
glm::vec3 ConfigReader::Vec3(const std::string& key) {
    return VectorAt<3>(Value(key), PathOf(key));
}

glm::vec4 ConfigReader::ColorAt(const nlohmann::json& value, const std::string& path) {
    // Checked ahead of VectorAt so that a wrong length is reported as a colour problem.
    if (!value.is_array() || value.size() != 4) throw ConfigError(path + " must be a colour [r, g, b, a]");
    glm::vec4 c = VectorAt<4>(value, path);
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0.0f || c[i] > 1.0f) throw ConfigError(path + " must have every channel in 0..1");
    return c;
}

glm::vec4 ConfigReader::Color(const std::string& key) {
    return ColorAt(Value(key), PathOf(key));
}

std::vector<float> ConfigReader::Floats(const std::string& key, size_t minCount, float min, float max) {
    const nlohmann::json& v = Value(key);
    if (!v.is_array()) Fail(key, "must be a list of numbers");
    if (v.size() < minCount) Fail(key, "needs at least " + std::to_string(minCount) + " entries");
    std::vector<float> out;
    for (size_t i = 0; i < v.size(); ++i) {
        // Indices count from 0: the third entry of "stops" under "Road" is named Road.stops[2].
        const std::string at = PathOf(key) + "[" + std::to_string(i) + "]";
        const float f = NumberAt(v[i], at);
        if (f < min || f > max) throw ConfigError(at + " must be within " + Number(min) + ".." + Number(max));
        out.push_back(f);
    }
    return out;
}

// Both counts are inclusive and settled before any entry is parsed: 2 and 4 admit lists of 2 to 4
// colours.
std::vector<glm::vec4> ConfigReader::Colors(const std::string& key, size_t minCount, size_t maxCount) {
    const nlohmann::json& v = Value(key);
    if (!v.is_array()) Fail(key, "must be a list of colours");
    if (v.size() < minCount) Fail(key, "needs at least " + std::to_string(minCount) + " entries");
    if (v.size() > maxCount) Fail(key, "may have at most " + std::to_string(maxCount) + " entries");
    std::vector<glm::vec4> out;
    for (size_t i = 0; i < v.size(); ++i)
        out.push_back(ColorAt(v[i], PathOf(key) + "[" + std::to_string(i) + "]"));
    return out;
}

void ConfigReader::Finish() const {
    // Walks this object's own keys only, so a misspelt key is reported here instead of being
    // silently ignored.
    for (auto it = _json.begin(); it != _json.end(); ++it)
        if (!_read.count(it.key())) throw ConfigError(PathOf(it.key()) + " is not a known setting");
}

}  // namespace game
