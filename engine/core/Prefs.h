#pragma once
// Integer preferences by string key, kept in one file (the user's pref path, or --prefs FILE).
// Writes are atomic (temp file + fsync + rename, mode 0600) so a crash never loses the last good
// file. A corrupt or unreadable file is logged, moved aside to "<file>.corrupt" and read as empty:
// start-up never fails. Main thread only.
//
// A write changes the values at once (reads see it at once) and hands the file's new text to a
// thread of this store's own (PrefsWriter), so the frame a diamond is picked up in never waits for
// the disk; writes that come faster than the disk coalesce into the newest. Flush waits until
// everything handed over is on disk: the application calls it when it goes to the background (a
// phone may end it there without a word) and at quit, and the destructor does too. A failed write is
// logged on the main thread (by the next write or Flush), the values stay in memory and the next write
// saves them all.
//
// Nothing a write does allocates (a diamond's coin is written in the frame it is picked up): the
// store keeps room for a few new keys up front (nodes made when it is created), so even the first
// coin of a player with no saves yet takes none, and the file's text and the buffers it is handed
// over in are kept and reused.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefsWriter;

class Prefs {
  public:
    static constexpr const char* FILE_NAME = "prefs.json";
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt";
    static constexpr size_t ROOM_FOR_KEYS = 8;  // new keys written without allocating (the game has 3)
    static constexpr size_t KEY_ROOM = 31;      // characters of a key that fit without allocating

    // Loads the file if it exists. An empty path keeps everything in memory (tests, tools).
    explicit Prefs(std::filesystem::path file = {});
    ~Prefs();  // everything written is on disk before it returns
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The folder used when the platform has no pref path of its own: $XDG_DATA_HOME (when absolute)
    // or ~/.local/share, plus "/ricochet-road". Empty when neither can be found (memory only then).
    // The platform layer prefers SDL's pref path and falls back to this.
    static std::filesystem::path DefaultFolder();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);  // read back at once; on disk soon after (or Flush)
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);  // like SetInt

    // Blocks until every write so far is on disk; whether the last one succeeded (a failure is
    // logged). Without a file: true at once.
    bool Flush();

    // Room for at least keys new keys (counting the room there is already); made now.
    void Reserve(size_t keys);
    size_t RoomForKeys() const { return _room.size(); }  // new keys that can come without allocating

    const std::filesystem::path& File() const { return _file; }

  private:
    using Values = std::map<std::string, int, std::less<>>;

    void Load();
    void MoveAside(const std::string& why);
    void Save();
    const std::string& Text();  // what Save hands over, in _text

    std::filesystem::path _file;
    std::string _text;
    Values _values;
    std::vector<Values::node_type> _room;  // unused nodes, handed to new keys
    std::unique_ptr<PrefsWriter> _writer;  // none without a file
};

}  // namespace engine
