#pragma once
// Keeps the signed-in session on disk so that the next launch is signed in at once. The file
// holds tokens, so it is written only with mode 0600, atomically (temp file, fsync, rename) on a
// thread of its own (engine::PrefsWriter), and is never logged beyond its path. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>

#include "game/ranking/AuthSession.h"

namespace engine {
class PrefsWriter;
}

namespace game {

class SessionFile {
  public:
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;  // a session is well under 10 KiB

    // An empty path keeps nothing (every launch signs in afresh).
    explicit SessionFile(std::filesystem::path file);
    ~SessionFile();  // what was saved is on disk before it returns
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;

    // The session kept by an earlier launch. None when there is no file, or (logged as a warning)
    // when it cannot be read or makes no sense: the player then signs in afresh.
    std::optional<AuthSession> Load() const;
    // Keeps session (or, with none, forgets the one kept) soon, without waiting for the disk.
    void Save(const std::optional<AuthSession>& session);
    // Waits until everything saved is on disk.
    void Flush();

    const std::filesystem::path& Path() const { return _file; }

  private:
    std::filesystem::path _file;
    std::unique_ptr<engine::PrefsWriter> _writer;  // none without a path
};

}  // namespace game
