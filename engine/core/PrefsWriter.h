#pragma once
// Puts the preferences file's text on disk on a thread of its own, so a save never waits for the
// disk: on a phone's flash one fsync can take longer than a frame. Each write is atomic (temp file
// with mode 0600 beside the file, fsync, rename, fsync of the folder), so a crash leaves the last
// good file. Texts handed over while a write is under way replace each other: only the newest is
// written next, which holds every value anyway.
//
// The temp file is "<file>.tmp.XXXXXX" (mkstemp's pattern); a write never replaces anything but a
// regular file (or nothing) at the file's path.
//
// Hand and Flush are for one thread (the main thread); the writer thread never logs (the log's
// listeners are main-thread only): the failed writes are handed back by the next Hand or Flush, and
// the next text handed over tries again. Handing over allocates nothing while the text fits the room
// kept for it, and neither does a write that succeeds.
//
// The browser build has no threads (it is built without pthreads): there Hand writes at once, the
// same atomic way, into the page's in-memory file system, which costs no disk wait, and then has
// the browser store it (FS.syncfs into IndexedDB, which the page mounted at the saves' folder).
// That store is asynchronous: one runs at a time, and texts written meanwhile are stored together
// by the next one. A store that fails counts as a failed write, handed back by the next Hand or
// Flush after it ended; Flush cannot wait for a store under way, so it says how the last write and
// the last store that ended came out.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#else
// The page's callback at the end of a store into IndexedDB: error is errno's value, or 0 with text
// saying what went wrong (empty after a success). Main thread.
extern "C" void ricochet_prefs_stored(int error, const char* text);
#endif

namespace engine {

class PrefsWriter {
  public:
    // The file's text for the game's few keys fits in this without a buffer growing.
    static constexpr size_t TEXT_ROOM = 256;

    // What the writes finished since the last Hand or Flush came to: how many failed, and the text of
    // each failure that started a new trouble (the write before it succeeded or failed otherwise).
    struct Failures {
        int count = 0;
        std::vector<std::string> news;
    };

    explicit PrefsWriter(std::filesystem::path file);
    // Writes whatever was handed over and not written yet, then stops the thread. (In the browser
    // everything is written already; a store still to come goes on without it.)
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // The whole file's new text, copied: the caller's buffer is free again when this returns.
    // failures gets what finished before it (empty and allocation-free while writes succeed).
    void Hand(std::string_view text, Failures& failures);
    // Blocks until everything handed over is on disk (or failed); whether the last write succeeded.
    // In the browser it never blocks: whether the last write and the last store that ended did.
    bool Flush(Failures& failures);

  private:
    bool Write(const std::string& bytes, std::string& failure);
    // Counts a failed write (or store) and keeps its text when it starts a new trouble: a folder
    // that stays unwritable fails every write alike, and that is news once.
    void Record(bool ok, std::string failure, std::string& lastFailure);
    void TakeFailures(Failures& failures);  // on the desktop with _mutex held

    // Touched by the writer thread only, once it runs.
    const std::filesystem::path _file;
    const std::filesystem::path _folder;  // made once: a write builds no paths
    std::string _tempName;                // the temp file's mkstemp pattern, beside the file
    std::string _writing;                 // the text being written
    std::string _lastFailure;             // the last write's failure; empty after a success
    Failures _failures;                   // not handed back yet; on the desktop under _mutex

#ifndef __EMSCRIPTEN__
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;  // something handed over, or stopping
    std::condition_variable _done;  // a write finished
    std::string _pending;           // the newest text not taken by the writer yet
    bool _hasPending = false;
    bool _stopping = false;
    uint64_t _handed = 0;   // texts handed over so far
    uint64_t _written = 0;  // of those, how many are written or superseded by a written one
    bool _lastOk = true;

    std::thread _thread;  // last: starts once everything above is made
#else
    friend void ::ricochet_prefs_stored(int error, const char* text);
    // The end of a store that took this writer's last write; failure is empty after a success.
    void Stored(const std::string& failure);

    const uint32_t _serial;  // names this writer to the page's stores, which may outlive it
    bool _writeOk = true;    // how the last write came out
    bool _storeOk = true;    // how the last store that ended came out
    std::string _lastStoreFailure;
#endif
};

}  // namespace engine
