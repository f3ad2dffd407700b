#pragma once
// Reads one JSON object of the scene file, value by value, naming every value by its path in the
// file ("Camera.pitch"). A missing, mistyped or out-of-range value throws ConfigError with that name;
// Finish refuses keys nobody read. Internal to the scene-file reader, which turns the throw into
// its returned message.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ConfigReader {
  public:
    static constexpr float NO_LIMIT = std::numeric_limits<float>::infinity();

    // json must be an object; path names it ("" for the file's top level).
    ConfigReader(const nlohmann::json& json, std::string path);

    const std::string& Path() const { return _path; }
    std::string PathOf(const std::string& key) const { return _path.empty() ? key : _path + "." + key; }

    // The raw value (marked read); throws when it is missing.
    const nlohmann::json& Value(const std::string& key);
    ConfigReader Object(const std::string& key);

    bool Bool(const std::string& key);
    int Int(const std::string& key, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max());
    float Float(const std::string& key, float min = -NO_LIMIT, float max = NO_LIMIT);
    std::string String(const std::string& key);
    glm::vec2 Vec2(const std::string& key);
    glm::vec3 Vec3(const std::string& key);
    glm::vec4 Color(const std::string& key);  // [r, g, b, a], each 0..1
    std::vector<float> Floats(const std::string& key, size_t minCount, float min = -NO_LIMIT,
                              float max = NO_LIMIT);
    std::vector<glm::vec4> Colors(const std::string& key, size_t minCount, size_t maxCount = SIZE_MAX);

    // Throws for the first key of the object that no read asked for.
    void Finish() const;

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

    // Free-standing checks of values that are not in an object (array elements).
    static float NumberAt(const nlohmann::json& value, const std::string& path);
    static glm::vec4 ColorAt(const nlohmann::json& value, const std::string& path);

  private:
    const nlohmann::json& _json;
    std::string _path;
    std::set<std::string> _read;
};

}  // namespace game
