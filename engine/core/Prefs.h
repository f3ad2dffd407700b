#pragma once
// Integer preferences by string key, kept in one file (the user's pref path, or --prefs FILE).
// Writes are atomic (temp file + fsync + rename, mode 0600) so a crash never loses the last good
// file. A corrupt or unreadable file is logged, moved aside and read as empty: start-up never fails.
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Prefs {
public:
    // Loads the file if it exists. An empty path keeps everything in memory (tests, tools).
    explicit Prefs(std::filesystem::path file = {});

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);  // stored at once: the player's saves never wait
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    const std::filesystem::path& File() const { return _file; }

private:
    void Load();
    bool Save() const;

    std::filesystem::path _file;
    std::map<std::string, int> _values;
};

}  // namespace engine
