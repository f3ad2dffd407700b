#pragma once
// Integer preferences by string key, kept in one file (the user's pref path, or --prefs FILE).
// Writes are atomic (temp file + fsync + rename, mode 0600) so a crash never loses the last good
// file. Start-up never fails, and a player's saves are never lost or overwritten unseen:
// - a file that cannot be read, is not JSON, or holds any value that is not an int within its key's
//   range (the ranges given at construction) is logged and moved aside to the first free name of
//   "<file>.corrupt.1" ... ".corrupt.<MAX_BACKUPS>" (an existing name is never replaced, nothing is
//   ever deleted) before anything is written; the values that were fine are kept and saved again at
//   once. When every backup name is taken, or the move fails, the file stays as it is and the game
//   plays on without saving;
// - a save path that is anything but a regular file (a folder, FIFO, device, socket, symbolic link)
//   is never opened, renamed, replaced or written: the game plays on without saving and says why;
// - temp files that a write killed half-way left behind ("<file>.tmp.XXXXXX", regular files only)
//   are removed at start-up; nothing else in the folder is touched. Two games sharing one file at
//   the same time are not supported (each would also overwrite the other's values).
// Main thread only.
//
// A write changes the values at once (reads see it at once) and hands the file's new text to a
// thread of this store's own (PrefsWriter), so the frame a diamond is picked up in never waits for
// the disk; writes that come faster than the disk coalesce into the newest. (The browser build has
// no threads: there the text is written at once into the page's memory and then stored into
// IndexedDB in the background; PrefsWriter says how.) Flush waits until
// everything handed over is on disk: the application calls it when it goes to the background (a
// phone may end it there without a word) and at quit, and the destructor does too. A failed write is
// counted (SaveErrors) and, when it starts a new trouble, logged on the main thread (by the next
// write or Flush); the values stay in memory and the next write saves them all. The first save that
// cannot be made, for whatever reason, also goes to the reporter (the app prints it once).
//
// Nothing a write does allocates (a diamond's coin is written in the frame it is picked up): the
// store keeps room for a few new keys up front (nodes made when it is created), so even the first
// coin of a player with no saves yet takes none, and the file's text and the buffers it is handed
// over in are kept and reused.
#include <cstddef>
#include <filesystem>
#include <functional>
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
    static constexpr std::string_view BACKUP_INFIX = ".corrupt.";  // then 1 ... MAX_BACKUPS
    static constexpr int MAX_BACKUPS = 10;
    static constexpr std::string_view TEMP_INFIX = ".tmp.";  // then mkstemp's six letters and digits
    static constexpr size_t ROOM_FOR_KEYS = 8;  // new keys written without allocating (the game has 3)
    static constexpr size_t KEY_ROOM = 31;      // characters of a key that fit without allocating

    // The values a key can hold in a file this game wrote; anything else in the file is unreadable.
    struct Range {
        std::string_view key;
        int low;
        int high;
    };
    // Called with why, the first time a save cannot be made. Main thread.
    using Reporter = std::function<void(const std::string& why)>;

    // Loads the file if it exists. An empty path keeps everything in memory (tests, tools). Keys
    // without a range take any int.
    explicit Prefs(std::filesystem::path file = {}, const std::vector<Range>& ranges = {});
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
    // logged). Without a file: true at once; with a file it cannot use (see Saving): false.
    bool Flush();

    // False when this store writes nothing at all: without a file, or when the file given could not
    // be used (not a regular file, or a file it could not read could not be kept aside).
    bool Saving() const { return _saving; }
    // Saves that did not reach the disk so far: writes that failed (as known on this thread, after
    // the next write or Flush) and, while not Saving, every change.
    int SaveErrors() const { return _saveErrors; }
    // Why the first save that could not be made failed; empty while every save went through.
    const std::string& Problem() const { return _problem; }
    // reporter gets the first problem once: at once when there is one already, else when it comes.
    void SetReporter(Reporter reporter);

    // Room for at least keys new keys (counting the room there is already); made now.
    void Reserve(size_t keys);
    size_t RoomForKeys() const { return _room.size(); }  // new keys that can come without allocating

    const std::filesystem::path& File() const { return _file; }

  private:
    using Values = std::map<std::string, int, std::less<>>;

    bool Load(const std::vector<Range>& ranges);  // whether the file must be saved again at once
    bool MoveAside(const std::string& why);       // false: it stays, and nothing is saved
    void StopSaving(const std::string& why);
    void RemoveStaleTemps() const;
    void Failed(const std::string& why);  // the first one is the Problem, and reported
    void Collect(int failedWrites, const std::vector<std::string>& news);  // from the writer
    void Save();
    const std::string& Text();  // what Save hands over, in _text

    std::filesystem::path _file;
    bool _saving = false;
    int _saveErrors = 0;
    std::string _problem;
    Reporter _reporter;
    bool _reported = false;
    std::string _text;
    Values _values;
    std::vector<Values::node_type> _room;  // unused nodes, handed to new keys
    std::unique_ptr<PrefsWriter> _writer;  // none without a file
};

}  // namespace engine
