#pragma once
// Integer preferences by string key, kept in one file (the user's pref path, or --prefs FILE).
// Writes are atomic (temp file + fsync + rename, mode 0600) so a crash never loses the last good
// file. A corrupt or unreadable file is logged, moved aside to "<file>.corrupt" and read as empty:
// start-up never fails. Main thread only.
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.json";
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt";

    // Loads the file if it exists. An empty path keeps everything in memory (tests, tools).
    explicit Prefs(std::filesystem::path file = {});

    // The folder used when the platform has no pref path of its own: $XDG_DATA_HOME (when absolute)
    // or ~/.local/share, plus "/ricochet-road". Empty when neither can be found (memory only then).
    // The platform layer prefers SDL's pref path and falls back to this.
    static std::filesystem::path DefaultFolder();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);  // stored at once: the player's saves never wait
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);  // stored at once, like SetInt

    const std::filesystem::path& File() const { return _file; }

private:
    void Load();
    void MoveAside(const std::string& why);
    bool Save() const;

    std::filesystem::path _file;
    std::map<std::string, int> _values;
};

}  // namespace engine
